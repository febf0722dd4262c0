#pragma once
// The two-trait selection-index exercise: the student enters P and then G element by
// element, each checked to 1 %, with up to three hints per element (the third fills it in);
// then P⁻¹, P⁻¹G and the index weights b = P⁻¹G a with the index SD and the responses are
// revealed in three steps. The results use the matrices as entered.

#include "Matrix.h"

#include <QString>
#include <optional>

namespace tavir {

struct IndexTraits {
    double sd1 = 0, sd2 = 0;     // phenotypic SDs
    double h1 = 0, h2 = 0;       // heritabilities h²
    double rP = 0, rG = 0;       // phenotypic and genetic correlation
    double a1 = 0, a2 = 0;       // economic values
};

// Names the hints use.
struct IndexTraitNames {
    QString full1, full2, short1, short2;
};

// The number at the start of a cell's text ("12", "-0", "0.", ".5e1x"); nullopt when the text
// does not begin with a number.
std::optional<double> leadingNumber(const QString& text);

class IndexExercise {
public:
    // EnterP and EnterG: a cell at a time; ShowInverse, ShowProduct, ShowWeights: the next
    // press of the result button reveals that stage; Finished: nothing more to do.
    enum class Stage { EnterP, EnterG, ShowInverse, ShowProduct, ShowWeights, Finished };
    enum class Entry { NotANumber, Wrong, Right };
    enum class Reveal { Done, Singular, NoVariance, NotNow };

    explicit IndexExercise(const IndexTraits& traits);

    const IndexTraits& traits() const { return m_t; }
    Stage stage() const { return m_stage; }
    // The cell being entered, 1..2 each.
    int row() const { return m_row; }
    int col() const { return m_col; }
    // Cell number in a 2 × 2 grid of cells, row-major from 0.
    int cellIndex() const { return 2 * (m_row - 1) + (m_col - 1); }
    int errors() const { return m_errors; }
    int helps() const { return m_helps; }
    int cellHints() const { return m_cellHints; }
    // The last checked entry was wrong (a hint then starts a fresh message area).
    bool lastWrong() const { return m_lastWrong; }

    double trueP(int i, int j) const;
    double trueG(int i, int j) const;
    const Matrix& enteredP() const { return m_P; }
    const Matrix& enteredG() const { return m_G; }

    // Enter on the current cell of P or G with the cell's text; the stage and cell move on
    // after a right entry. Once G is complete, until the product is shown (ShowInverse,
    // ShowProduct), it checks G(2,2) again: a right value sets the stage to ShowInverse, a
    // wrong one is counted but the accepted one is kept. In the later stages nothing happens
    // (NotANumber is not shown).
    Entry enter(const QString& text);

    // A hint on the current cell: its level (1..3) and text. Level 3 fills in the true value
    // and moves on as a right entry does. nullopt outside the entry stages.
    struct Hint { int level = 0; bool onP = true; int i = 1, j = 1; double filled = 0; QString text; };
    std::optional<Hint> hint(const IndexTraitNames& names);

    // The result button.
    Reveal revealNext();
    const Matrix& Pinv() const { return m_Pinv; }
    const Matrix& PinvG() const { return m_PinvG; }
    double b(int i) const { return m_b(i, 1); }
    double indexSD() const { return m_sigmaI; }
    double response(int i) const { return i == 1 ? m_R1 : m_R2; }

private:
    void advance(bool byHint);

    IndexTraits m_t;
    Stage m_stage = Stage::EnterP;
    int m_row = 1, m_col = 1;
    int m_errors = 0, m_helps = 0, m_cellHints = 0;
    bool m_lastWrong = false;
    Matrix m_P{2, 2}, m_G{2, 2}, m_Pinv{2, 2}, m_PinvG{2, 2}, m_b{2, 1};
    double m_sigmaI = 0, m_R1 = 0, m_R2 = 0;
};

} // namespace tavir
