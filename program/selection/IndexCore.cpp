/*
 * Runs the arithmetic and the step order of the two-trait exercise. The values to check against
 * are computed on demand from the trait parameters, while the student's own values are stored in
 * m_P and m_G and feed the later results. A right entry or a level 3 hint moves the current cell
 * through advance, which also switches from P to G and from G to the reveals. The reveals have to
 * run in order, because the product needs the inverse and the weights need the product.
 */
#include "IndexCore.h"

#include "LangTexts.h"
#include "NumberText.h"
#include "StrN.h"

#include <QRegularExpression>
#include <cmath>

namespace tavir {

std::optional<double> leadingNumber(const QString& text)
{
    // The pattern only decides whether the text opens with a number, so that enter can refuse
    // "abc" or an empty cell; Val then gets the whole text to convert.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    return Val(text);
}

IndexExercise::IndexExercise(const IndexTraits& traits) : m_t(traits) {}

// Variances on the diagonal, covariances off it: SDs 10 and 4 with rP 0.5 give P(1,1) = 100 and
// P(1,2) = 0.5 * 10 * 4 = 20.
double IndexExercise::trueP(int i, int j) const
{
    const double sdi = i == 1 ? m_t.sd1 : m_t.sd2, sdj = j == 1 ? m_t.sd1 : m_t.sd2;
    return i == j ? sdi * sdi : m_t.rP * sdi * sdj;
}

double IndexExercise::trueG(int i, int j) const
{
    if (i == j) {
        const double sd = i == 1 ? m_t.sd1 : m_t.sd2, h = i == 1 ? m_t.h1 : m_t.h2;
        return h * sd * sd;
    }
    // h1 and h2 already hold h², so they are not squared. With h² 0.25 and 0.36 and SDs 4 and 5
    // the genetic variances are 4 and 9, and rG 0.5 gives 0.5 * sqrt(36) = 3. The max keeps a
    // negative product away from the square root.
    const double product = m_t.h1 * m_t.sd1 * m_t.sd1 * m_t.h2 * m_t.sd2 * m_t.sd2;
    return m_t.rG * std::sqrt(std::max(0.0, product));
}

IndexExercise::Entry IndexExercise::enter(const QString& text)
{
    // With G complete and G still shown, Enter checks G(2,2) again: the cell stays the last one
    // of G until the product replaces it.
    const bool recheck = m_stage == Stage::ShowInverse || m_stage == Stage::ShowProduct;
    if (m_stage != Stage::EnterP && m_stage != Stage::EnterG && !recheck) return Entry::NotANumber;
    const std::optional<double> value = leadingNumber(text);
    if (!value) return Entry::NotANumber;
    const bool onP = m_stage == Stage::EnterP;
    m_lastWrong = false;
    // On a re-check row and column still stand at 2,2, so the comparison is with G(2,2). A true
    // value of 20 accepts 20.1 (0.5 % off) and rejects 20.3 (1.5 %).
    const double truth = onP ? trueP(m_row, m_col) : trueG(m_row, m_col);
    // More than 1 % off is wrong; 0.0001 guards a true value of 0.
    const bool wrong = std::fabs(*value - truth) / (std::fabs(truth) + 0.0001) > 0.01;
    // A wrong value on a re-check would replace the accepted one the results are built from.
    if (!(wrong && recheck)) (onP ? m_P : m_G)(m_row, m_col) = *value;
    // A wrong first entry has been stored too, but the cell does not move on, so a right entry or
    // the third hint overwrites it before the results are built.
    if (wrong) {
        m_lastWrong = true;
        ++m_errors;
        return Entry::Wrong;
    }
    if (recheck) {
        // Right again: the result button goes back to its first reveal.
        m_cellHints = 0;
        m_stage = Stage::ShowInverse;
    } else {
        advance(false);
    }
    return Entry::Right;
}

// Cells run row-major: index 1 is (1,2), index 2 is (2,1). After G(2,2) the row and column stay
// put, which the re-check in enter relies on.
void IndexExercise::advance(bool)
{
    m_cellHints = 0;
    if (cellIndex() < 3) {
        const int k = cellIndex() + 1;
        m_row = k / 2 + 1;
        m_col = k % 2 + 1;
        return;
    }
    if (m_stage == Stage::EnterP) {
        m_stage = Stage::EnterG;
        m_row = m_col = 1;
    } else {
        m_stage = Stage::ShowInverse;
        m_lastWrong = false;
    }
}

std::optional<IndexExercise::Hint> IndexExercise::hint(const IndexTraitNames& names)
{
    if (m_stage != Stage::EnterP && m_stage != Stage::EnterG) return std::nullopt;
    ++m_helps;
    // A wrong entry does not reset this count, so the next hint on the same cell goes one level
    // deeper.
    ++m_cellHints;
    Hint h;
    h.level = std::min(m_cellHints, 3);
    // Stage and cell are copied now because advance changes them at level 3, before the hint is
    // returned.
    h.onP = m_stage == Stage::EnterP;
    h.i = m_row;
    h.j = m_col;
    const QString si = QString::number(h.i), sj = QString::number(h.j);
    const QString cell = (h.onP ? QStringLiteral("P(") : QStringLiteral("G(")) + si + u',' + sj + QStringLiteral(") = ");
    const QString& shortI = h.i == 1 ? names.short1 : names.short2;
    const QString& shortJ = h.j == 1 ? names.short1 : names.short2;
    const QString& fullI = h.i == 1 ? names.full1 : names.full2;
    const double sdi = h.i == 1 ? m_t.sd1 : m_t.sd2, sdj = h.j == 1 ? m_t.sd1 : m_t.sd2;
    const double hi = h.i == 1 ? m_t.h1 : m_t.h2;
    auto n = [](double v) { return strN(5, v); };
    const bool diag = h.i == h.j;
    const QString name = diag ? (h.onP ? QStringLiteral("Vp") : QStringLiteral("Va")) + si
                              : (h.onP ? QStringLiteral("COVp(") : QStringLiteral("COVa(")) + si + u',' + sj + u')';
    QString t = cell + name;
    if (h.onP) {
        if (h.level == 1) t += diag ? LT("MV014_0012") + shortI : LT("MV014_0013") + shortI + QStringLiteral(" & ") + shortJ;
        else if (h.level == 2) t += diag ? LT("MV014_0014") + si + LT("MV014_0015") + si + QStringLiteral(" = ") + n(sdi) + QStringLiteral(" * ")
                                               + n(sdj) + u' '
                                         : LT("MV014_0016");
        else t += diag ? QStringLiteral(" = ") + n(trueP(h.i, h.j))
                       : QStringLiteral(" = ") + n(m_t.rP) + QStringLiteral("  *") + n(sdi) + QStringLiteral("  *") + n(sdj)
                             + QStringLiteral(" = ") + n(trueP(h.i, h.j));
    } else {
        if (h.level == 1) t += diag ? LT("MV014_0008") + fullI : LT("MV014_0009") + shortI + QStringLiteral(" & ") + shortJ;
        else if (h.level == 2) t += diag ? QStringLiteral(" =  h2(") + si + QStringLiteral(") * Vp") + si : LT("MV014_0010");
        else t += diag ? QStringLiteral(" = ") + n(hi) + QStringLiteral(" *") + n(sdi * sdj) + QStringLiteral(" = ") + n(trueG(h.i, h.j))
                       : QStringLiteral(" = ") + n(m_t.rG) + QStringLiteral("  * SQR(") + n(m_t.h1) + QStringLiteral(" *")
                             + n(m_t.sd1 * m_t.sd1) + QStringLiteral("  *") + n(m_t.h2) + QStringLiteral(" *")
                             + n(m_t.sd2 * m_t.sd2) + QStringLiteral(") = ") + n(trueG(h.i, h.j));
    }
    h.text = t;
    // A caller that needs lastWrong for this hint has to read it before the call.
    m_lastWrong = false;
    if (h.level == 3) {
        h.filled = h.onP ? trueP(h.i, h.j) : trueG(h.i, h.j);
        (h.onP ? m_P : m_G)(h.i, h.j) = h.filled;
        advance(true);
    }
    return h;
}

IndexExercise::Reveal IndexExercise::revealNext()
{
    switch (m_stage) {
    case Stage::ShowInverse: {
        int flag = 0;
        Matrix pinv(2, 2);
        inv(m_P, pinv, flag);
        // The inverse went to a local matrix, so a singular P leaves m_Pinv and the stage as they
        // were.
        if (flag) return Reveal::Singular;
        m_Pinv = pinv;
        m_stage = Stage::ShowProduct;
        return Reveal::Done;
    }
    case Stage::ShowProduct:
        mult(m_PinvG, m_Pinv, m_G);
        m_stage = Stage::ShowWeights;
        return Reveal::Done;
    case Stage::ShowWeights: {
        Matrix a(2, 1);
        a(1, 1) = m_t.a1;
        a(2, 1) = m_t.a2;
        mult(m_b, m_PinvG, a);
        // Set before the variance test, so NoVariance also ends the exercise, with m_b filled but
        // the SD and responses at 0.
        m_stage = Stage::Finished;
        const double b1 = m_b(1, 1), b2 = m_b(2, 1);
        // The index variance b'Pb. With P = diag(4, 9) and b = (2, 1) it is 16 + 9 = 25, so the SD
        // is 5; a first G column of (1, 0.5) then gives the response (2 + 0.5) / 5 = 0.5.
        const double var = b1 * (m_P(1, 1) * b1 + m_P(1, 2) * b2) + b2 * (m_P(2, 1) * b1 + m_P(2, 2) * b2);
        // Both economic values 0 (or a P that is not positive definite) leave no index.
        if (!(var > 0) || !std::isfinite(var)) {
            m_sigmaI = 0;
            m_R1 = m_R2 = 0;
            return Reveal::NoVariance;
        }
        m_sigmaI = std::sqrt(var);
        m_R1 = (b1 * m_G(1, 1) + b2 * m_G(2, 1)) / m_sigmaI;
        m_R2 = (b1 * m_G(1, 2) + b2 * m_G(2, 2)) / m_sigmaI;
        return Reveal::Done;
    }
    default:
        return Reveal::NotNow;
    }
}

} // namespace tavir
