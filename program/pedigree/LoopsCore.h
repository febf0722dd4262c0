#pragma once
// The numbers of the Loops module: a pedigree with every animal's inbreeding coefficient,
// the paths that join an animal's sire and dam through a common ancestor (Wright 1922),
// and the hand-drawn pedigree of the editor.

#include "PedigreeFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavir {

// Inbreeding coefficient of every animal (element 0 unused), whatever the order of the
// animals: parents listed after their offspring are handled. The pedigree must be usable
// (Pedigree::problem() empty).
std::vector<double> inbreedingOf(const Pedigree& pedigree);

// One path through a common ancestor: up the sire's side to the ancestor and down the
// dam's side; it adds 0.5^n (1 + F(ancestor)) to the animal's inbreeding.
struct InbreedingPath {
    int ancestor = 0;
    int n = 0;                  // n1 + n2 + 1
    double contribution = 0;
    std::vector<int> loop;      // the animal, up to the ancestor, down to the other parent, the animal
};

class LoopsCore {
public:
    // Takes a usable pedigree and computes its inbreeding coefficients.
    void setPedigree(Pedigree pedigree);
    const Pedigree& pedigree() const { return m_pedigree; }
    int count() const { return m_pedigree.count(); }
    double inbreeding(int animal) const { return m_f.at(animal); }

    // The paths of an animal through common ancestors at most `generations` back from it,
    // ancestors in the order they are first met twice (sire's side first, depth first).
    std::vector<InbreedingPath> paths(int animal, int generations = 4) const;

private:
    Pedigree m_pedigree;
    std::vector<double> m_f{0.0};
};

// The editor's 10 by 10 grid: animals are placed in cells (numbered in order of placing),
// then linked to their parents, each link from an offspring to a lower-numbered animal.
class PedigreeEditor {
public:
    static constexpr int GridSize = 10;
    static constexpr int MaxAnimals = 20;

    struct Cell { int column = 0, row = 0; };
    // Outcome of a press or release: a log line for the list, or a refusal for the error label.
    struct Outcome {
        bool linked = false;
        QString log;
        QString refusal;
    };

    void start();
    // Places the next animal in a cell; false (silently) when the cell is taken, lies
    // outside the grid, or a neighbouring row holds an animal.
    bool place(int column, int row);
    int count() const { return static_cast<int>(m_cells.size()); }
    bool full() const { return count() >= MaxAnimals; }
    const Cell& cell(int animal) const { return m_cells.at(animal - 1); }
    int animalIn(int column, int row) const;

    // Starts linking: every animal's parents are cleared.
    void startLinking();
    // Press on an animal that is to get a parent: refusal when it has both parents already.
    Outcome selectChild(int child) const;
    // Release on a parent: the link rules (a parent serves as sire or as dam throughout).
    Outcome link(int child, int parent);

    int sire(int animal) const { return m_sire.at(animal); }
    int dam(int animal) const { return m_dam.at(animal); }
    Pedigree pedigree() const;

private:
    std::vector<Cell> m_cells;
    std::vector<int> m_sire{0}, m_dam{0};
};

} // namespace tavir
