#pragma once
// Mass selection over discrete generations for the Sel window: the checks of the six
// inputs and a simulation that advances one generation per call. Each generation's animals
// are drawn around the mean breeding value of the previous generation's selected parents,
// so the response can be set against the selection differential. No widgets, no messages:
// the checks return what the user should be told, in order.

#include "Random.h"

#include <optional>
#include <vector>

namespace tavir {

// The six inputs, as the boxes hold them.
struct SelInputs {
    double PopSize = 100;        // N, animals per generation, 2..1000
    double PropSel = 0.1;        // p, proportion selected, 2/N..1
    double Heritability = 0;     // h², 0..1
    double StdDev = 1;           // phenotypic SD, > 0
    double InitMean = 0;         // M, at least one SD
    double GenEffect = 0;        // SD of the year effect (a negative value flips its sign)
    bool operator==(const SelInputs&) const = default;
};

enum class SelField { PopSize, PropSel, Heritability, StdDev, InitMean, GenEffect };

// One thing the run start does in order: tell the user, rewrite a box, or refuse the run.
struct SelCheckEvent {
    enum class Kind { Warn, Rewrite, Refuse } kind = Kind::Warn;
    SelField field = SelField::PopSize;   // for Rewrite
    const char* key = nullptr;            // message key for Warn and Refuse
    bool beep = true;
    bool appendPopSize = false;           // the message is followed by N as text
    bool operator==(const SelCheckEvent&) const = default;
};

struct SelCheck {
    SelInputs corrected;
    std::vector<SelCheckEvent> events;
    bool accepted = false;
};

// Tolerance of the number-selected rounding: N·p computed as 1.9999999999999998 still
// selects two parents.
inline constexpr double kSelRoundingSlack = 1e-9;

// Corrects the inputs as the run start does: N is rounded down to whole animals and kept
// in 2..1000; at least two parents are selected; h² in 0..1; an SD of 0 becomes 1 and a
// negative SD its absolute value; a mean below one SD refuses the run.
SelCheck checkSelInputs(const SelInputs& in);

// The number of selected parents: max(2, ⌊N·p⌋) with the rounding slack.
int selectedCount(int popSize, double propSel);

// One generation as the window draws it; values measured from HistLow.
struct SelGeneration {
    std::vector<int> counts;          // classes -1..NC at index 0..NC+1
    double phenMean = 0;              // PhenMeans(g)
    double genoMean = 0;              // GenoMeans(g)
    double yearEffect = 0;            // YearEffects(g)
    double selectedMean = 0;          // mean phenotype of the selected
    int truncationClass = 0;          // class of the last selected animal (at least 0)
    int partialCount = 0;             // selected animals in that class
    int count(int k) const { return counts.at(static_cast<size_t>(k + 1)); }
    bool operator==(const SelGeneration&) const = default;
};

class SelCore {
public:
    static constexpr int NumGenerations = 5;
    static constexpr int NumClasses = 40;

    // inputs must have passed checkSelInputs; seed is the window's repeat seed, so the same
    // seed and inputs draw the same animals whatever other windows draw meanwhile.
    SelCore(const SelInputs& inputs, int seed);

    // Simulates the next generation; false once all generations are done.
    bool nextGeneration();
    bool finished() const { return static_cast<int>(m_history.size()) >= NumGenerations; }

    const SelInputs& inputs() const { return m_in; }
    int popSize() const { return m_n; }
    int selected() const { return m_selected; }
    double histLow() const { return m_histLow; }
    double classWidth() const { return m_width; }
    double barScale() const { return m_barScale; }
    // Generation g = 1..done; generation 0 is the base (GenoMeans(0) = M/2).
    const std::vector<SelGeneration>& history() const { return m_history; }
    double genoMean(int g) const { return g == 0 ? m_histLow : m_history.at(static_cast<size_t>(g - 1)).genoMean; }

private:
    SelInputs m_in;
    int m_n = 2;
    int m_selected = 2;
    Random m_random;
    double m_histLow = 0, m_width = 1, m_barScale = 1;
    double m_sigmaA = 0, m_sigmaE = 0;
    double m_base = 0;                // mean breeding value of the current parents
    std::vector<SelGeneration> m_history;
};

} // namespace tavir
