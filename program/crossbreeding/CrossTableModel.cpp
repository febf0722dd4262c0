#include "CrossTableModel.h"

#include "LangTexts.h"
#include "Matrix.h"
#include "NumberText.h"

#include <cmath>
#include <limits>

namespace tavir {
namespace {

const QChar Times(0xD7);

// The four grandparent breeds of a part of 1..4 digits: a -> aaaa, ab -> aabb, abc -> abcc.
void expandPart(const QString& part, int* g)
{
    auto digit = [&](int i) { return part.at(i).unicode() - '0'; };
    switch (part.size()) {
    case 1: g[0] = g[1] = g[2] = g[3] = digit(0); break;
    case 2: g[0] = g[1] = digit(0); g[2] = g[3] = digit(1); break;
    case 3: g[0] = digit(0); g[1] = digit(1); g[2] = g[3] = digit(2); break;
    default: for (int i = 0; i < 4; ++i) g[i] = digit(i); break;
    }
}

QString writePart(const int* g)
{
    auto c = [](int b) { return QChar(char16_t('0' + b)); };
    if (g[0] == g[1] && g[1] == g[2] && g[2] == g[3]) return QString(c(g[0]));
    if (g[0] == g[1] && g[2] == g[3]) return QString(c(g[0])) + c(g[2]);
    return QString(c(g[0])) + c(g[1]) + c(g[2]) + c(g[3]);
}

} // namespace

bool crossCharsValid(const QString& text, int breeds)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool ok = u == 'x' || u == 'X' || u == ' ' || ch == Times || (u >= '1' && u <= '0' + std::clamp(breeds, 2, 4));
        if (!ok) return false;
    }
    return true;
}

GrandparentBreeds parseCross(const QString& text, int breeds)
{
    GrandparentBreeds g{};
    const char16_t top = static_cast<char16_t>('0' + std::clamp(breeds, 2, 4));
    // 1. Only separators and the breed digits in use remain ("X" counts as "x").
    QString t;
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u == 'X') u = 'x';
        if (u == 'x' || u == ' ' || (u >= '1' && u <= top)) t += QChar(u);
    }
    // 2. Separators at either end go.
    auto isSep = [](QChar c) { return c == u'x' || c == u' '; };
    while (!t.isEmpty() && isSep(t.front())) t.remove(0, 1);
    while (!t.isEmpty() && isSep(t.back())) t.chop(1);
    // 3. One separator: the first "x", else the first blank.
    const bool hasX = t.contains(u'x');
    const QChar sep = hasX ? QChar(u'x') : QChar(u' ');
    QString one;
    bool seen = false;
    for (QChar ch : t) {
        if (hasX && ch == u' ') continue;
        if (ch == sep) {
            if (seen) continue;
            seen = true;
            one += u'x';
            continue;
        }
        one += ch;
    }
    if (!seen) return g;
    // 4. At most four digits each side, those nearest the separator.
    int s = one.indexOf(u'x');
    int d = one.size() - s - 1;
    if (s > 4) one = one.mid(s - 4);
    if (d > 4) one.chop(d - 4);
    s = one.indexOf(u'x');
    d = one.size() - s - 1;
    if (s < 1 || d < 1) return GrandparentBreeds{};
    expandPart(one.left(s), g.data());
    expandPart(one.mid(s + 1), g.data() + 4);
    return g;
}

bool isComplete(const GrandparentBreeds& g)
{
    for (int b : g)
        if (b == 0) return false;
    return true;
}

QString writeCrossText(const GrandparentBreeds& g)
{
    return writePart(g.data()) + u' ' + Times + u' ' + writePart(g.data() + 4);
}

bool breedsOutOfRange(const GrandparentBreeds& g, int breeds)
{
    for (int b : g)
        if (b < 1 || b > breeds) return true;
    return false;
}

Effects calcCoefficients(const GrandparentBreeds& g)
{
    std::array<double, 5> S{}, D{}, DS{}, DD{};
    for (int i = 0; i < 4; ++i) {
        S.at(static_cast<size_t>(g[i])) += 0.25;
        D.at(static_cast<size_t>(g[i + 4])) += 0.25;
    }
    DS.at(static_cast<size_t>(g[4])) += 0.5;
    DS.at(static_cast<size_t>(g[5])) += 0.5;
    DD.at(static_cast<size_t>(g[6])) += 0.5;
    DD.at(static_cast<size_t>(g[7])) += 0.5;
    Effects x{};
    for (int b = 1; b <= 4; ++b) {
        x[b - 1] = (S[b] + D[b]) / 2;
        x[b + 3] = D[b];
    }
    // Heterosis: the chance that the two genes at a locus come from different breeds.
    for (int a = 1; a <= 4; ++a)
        for (int c = a + 1; c <= 4; ++c) {
            x[8] += S[a] * D[c] + S[c] * D[a];
            x[9] += DS[a] * DD[c] + DS[c] * DD[a];
        }
    return x;
}

QString coefficientText(double v) { return QLatin1Char(' ') + numberText(v, 7); }
bool meritFits(double v)
{
    // Fifteen digits can round the largest doubles up past the range.
    double back = 0;
    return std::isfinite(v) && parseNumber(numberText(v, 15), back);
}

QString meritText(double v)
{
    if (!meritFits(v)) return LT(v < 0 ? "MV029_0036" : "MV029_0035");
    return v < 0 ? numberText(v, 15) : QLatin1Char(' ') + numberText(v, 15);
}
QString effectText(double v) { return v < 0 ? numberText(v, 7) : QLatin1Char(' ') + numberText(v, 7); }

int effectGroup(int column) { return column < 4 ? 0 : column < 8 ? 1 : column == 8 ? 2 : 3; }

bool columnShown(int column, int breeds)
{
    if (column >= 8) return true;
    return column % 4 < breeds;
}

double rowMerit(const Effects& coefficients, const Effects& effects)
{
    double m = 0;
    for (int c = 0; c < EffectCount; ++c) m += coefficients[c] * effects[c];
    return m;
}

EffectEstimate estimateEffects(const std::vector<ObservedCross>& observed, const std::array<bool, EffectCount>& inUse)
{
    EffectEstimate out;
    // 1. Parameters: the columns in use, less the first maternal one, which follows from the
    //    sum-to-zero constraint on the maternal effects in use.
    int f = -1;
    for (int c = 4; c < 8 && f < 0; ++c)
        if (inUse[c]) f = c;
    std::vector<int> columns;
    for (int c = 0; c < EffectCount; ++c)
        if (inUse[c] && c != f) columns.push_back(c);
    const int p = static_cast<int>(columns.size()), q = static_cast<int>(observed.size());
    if (p == 0 || q == 0) return out;

    // 2. y the observed merits; X the coefficients of the columns in use, each other maternal
    //    column as x_j - x_f (with m_f = -sum of the other maternal m).
    Matrix X(q, p), y(q, 1);
    for (int k = 0; k < q; ++k) {
        const ObservedCross& o = observed[static_cast<size_t>(k)];
        y(k + 1, 1) = o.y;
        const double xf = f >= 0 ? o.x[f] : 0;
        for (int j = 0; j < p; ++j) {
            const int c = columns[static_cast<size_t>(j)];
            X(k + 1, j + 1) = o.x[c] - (f >= 0 && c >= 4 && c < 8 ? xf : 0);
        }
    }
    // 3. Normal equations: b = (X'X)^-1 X'y.
    Matrix Xt(p, q), A(p, p), Ai(p, p), c(p, 1), b(p, 1);
    trans(X, Xt);
    mult(A, Xt, X);
    // A pivot of 0.0001 or less counts as singular, whatever the scale of the coefficients.
    int singular = 0;
    inv(A, Ai, singular, 1e-4);
    if (singular) {
        out.singular = true;
        return out;
    }
    mult(c, Xt, y);
    mult(b, Ai, c);
    double maternalSum = 0;
    for (int j = 0; j < p; ++j) {
        const int col = columns[static_cast<size_t>(j)];
        out.value[col] = b(j + 1, 1);
        if (col >= 4 && col < 8) maternalSum += b(j + 1, 1);
    }
    if (f >= 0) out.value[f] = -maternalSum;
    return out;
}

std::vector<int> bestMeritRows(const std::vector<std::optional<double>>& merits)
{
    double best = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (const auto& m : merits)
        if (m && (!any || *m > best)) {
            best = *m;
            any = true;
        }
    std::vector<int> rows;
    if (!any) return rows;
    for (size_t r = 0; r < merits.size(); ++r)
        if (merits[r] && *merits[r] == best) rows.push_back(static_cast<int>(r));
    return rows;
}

} // namespace tavir
