/*
 * Turns breed means, maternal deviations, heterosis and economic weights into tables of cross
 * values, and these into rows of figures and pages of placed, coloured text. calcCrossTables has
 * to run first: its result feeds the formulas of crossSystemRows, the shades of meritColour and
 * the grid search of searchBestComposite. crossSystemPage joins them for one system, except that
 * system 15 prints the outcome of the search instead of rows. The tables are a snapshot passed by
 * const reference, so changed core data shows only after they are built again.
 */
#include "CrossCore.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "StrN.h"

#include <cmath>

namespace tavir {
namespace {

const QString Times = QString(QChar(0xD7));   // the multiplication sign of the row labels

// A breed number printed as a number: a blank for the sign, the digit, a trailing blank.
QString num(int b) { return QStringLiteral(" %1 ").arg(b); }
QString dig(int b) { return QString::number(b); }
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Both lists hold breeds in ascending order without repeats, and their order is the order of the
// printed rows.
constexpr std::array<std::array<int, 2>, 6> Pairs{{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}};
constexpr std::array<std::array<int, 3>, 4> Triples{{{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}}};

// Title blanks and key of systems 0..14 (system 11's title follows its page).
struct SystemTitle { int blanks; const char* key; };
constexpr SystemTitle Titles[15] = {
    {45, "MV006_0027"}, {45, "MV006_0028"}, {45, "MV006_0029"}, {45, "MV006_0030"}, {42, "MV006_0031"},
    {42, "MV006_0034"}, {42, "MV006_0036"}, {38, "MV006_0038"}, {38, "MV006_0041"}, {38, "MV006_0043"},
    {50, "MV006_0045"}, {45, "MV006_0049"}, {42, "MV006_0052"}, {38, "MV006_0053"}, {38, "MV006_0055"},
};

CrossLine textLine(const QString& text, CrossRgb colour = CrossWhite) { return {CrossPiece{0, text, colour}}; }

} // namespace

// Works in dependent steps: the purebred diagonals, then the crosses derived from them, then the
// totals with their extremes. Layer 5 of each table is a running weighted sum over the traits and
// relies on the tables starting at zero.
CrossTables calcCrossTables(const CoreData& data, bool shadeOn)
{
    CrossTables x;
    for (int b = 1; b <= CrossBreeds; ++b)
        for (int t = 1; t <= 4; ++t) {
            x.direct.at(t).at(b).at(b) = data.DirectMeans.at(t).at(b);
            x.maternal.at(t).at(b).at(b) = data.MaternalDeviations.at(t).at(b);
        }
    for (int t = 1; t <= 4; ++t) {
        const double w = data.EconWeights.at(t);
        x.max.at(t) = -999999;
        x.min.at(t) = 999999;
        for (int s = 1; s <= CrossBreeds; ++s)
            for (int d = 1; d <= CrossBreeds; ++d) {
                if (d != s) {
                    // A cross is the mean of its two purebreds plus heterosis: purebreds of 100
                    // and 120 with heterosis 5 give 115, whichever breed is the sire. Writing off
                    // the diagonal only keeps the purebred values intact for the crosses still to
                    // come.
                    x.direct[t][s][d] = (x.direct[t][s][s] + x.direct[t][d][d]) / 2 + data.HeterosisDirect.at(t);
                    x.maternal[t][s][d] = (x.maternal[t][s][s] + x.maternal[t][d][d]) / 2 + data.HeterosisMaternal.at(t);
                }
                x.direct[5][s][d] += w * x.direct[t][s][d];
                x.maternal[5][s][d] += w * x.maternal[t][s][d];
            }
        // Totals are symmetric in s and d, so only the ten combinations with d >= s are stored;
        // the others stay 0 and must not be read directly.
        for (int s = 1; s <= CrossBreeds; ++s)
            for (int d = s; d <= CrossBreeds; ++d) {
                const double v = x.direct[t][s][d] + x.maternal[t][s][d];
                x.total[t][s][d] = v;
                x.total[5][s][d] += w * v;
                if (v > x.max[t]) x.max[t] = v;
                if (v < x.min[t]) x.min[t] = v;
            }
    }
    // The extremes of economic merit need the finished sums, so they wait until all four traits
    // are added. They cannot be combined from the trait extremes, which may belong to different
    // crosses.
    x.max[5] = -999999;
    x.min[5] = 999999;
    for (int s = 1; s <= CrossBreeds; ++s)
        for (int d = s; d <= CrossBreeds; ++d) {
            if (x.total[5][s][d] > x.max[5]) x.max[5] = x.total[5][s][d];
            if (x.total[5][s][d] < x.min[5]) x.min[5] = x.total[5][s][d];
        }
    for (int k = 1; k <= CrossColumns; ++k) x.shadeRange[k] = shadeOn ? x.max[k] - x.min[k] : 0;
    return x;
}

CrossRgb meritColour(const CrossTables& tables, double value, int k)
{
    const double range = tables.shadeRange.at(k);
    double shade = 255;
    // With a lowest total of 10 and a range of 20, a value of 20 gives 72 + 183 * 0.5 = 163.5,
    // rounded to 164.
    if (range != 0) shade = std::nearbyint(72 + 183 * (value - tables.min.at(k)) / range);   // halves to even
    // The range comes from the totals alone, while a system's row can mix direct and maternal
    // values of different crosses and fall outside it, hence the clamp. A result that is not
    // finite is caught before the cast, which would be undefined for it.
    const int c = std::isfinite(shade) ? static_cast<int>(std::clamp(shade, 0.0, 255.0)) : 255;
    switch (k) {
    case 1: return {c, 0, 0};
    case 2: return {0, c, 0};
    case 3: return {c, 0, c};
    case 4: return {0, c, c};
    default: return {c, c, 0};
    }
}

// Weights each breed combination by the chance of drawing its two genes under random mating. The
// factor 2 covers both orders of a pair, so half breed 1 and half breed 2 give 0.25 T11 + 0.25 T22
// + 0.5 T12. The shares are expected to sum to 1.
double compositeMerit(const CrossTables& tables, const std::array<double, 4>& p, int k)
{
    double m = 0;
    for (int i = 1; i <= 4; ++i) {
        m += p[i - 1] * p[i - 1] * tables.T(k, i, i);
        for (int j = i + 1; j <= 4; ++j) m += 2 * p[i - 1] * p[j - 1] * tables.T(k, i, j);
    }
    return m;
}

double CompositeSearch::heterosisRetained() const
{
    // Reads the finest level, so the search must have run. Two equal breeds give 1 - 0.25 - 0.25 =
    // 0.5, four equal breeds 0.75 and a single breed 0.
    const auto& b = levels[2].share;
    return 1 - b[0] * b[0] - b[1] * b[1] - b[2] * b[2] - b[3] * b[3];
}

CompositeSearch searchBestComposite(const CrossTables& tables)
{
    // Each level walks 21 steps either side of the last choice, ten times finer than before.
    CompositeSearch result;
    std::array<double, 4> chosen{};
    // With steps of 0.1 the first level runs from -0.5 to 1.5, which covers every share from 0 to
    // 1; points outside are skipped.
    double o1 = -0.5, o2 = -0.5, o3 = -0.5;
    constexpr double Noise = -0.000001;   // shares this far below 0 are rounding noise
    for (int level = 1; level <= 3; ++level) {
        const double S = std::pow(10.0, level);
        // The best merit starts afresh at each level, so the shares and merit recorded for a level
        // come from its own grid.
        double best = -99999;
        for (int i = 0; i <= 20; ++i) {
            const double p1 = i / S + o1;
            if (p1 < Noise) continue;
            for (int j = 0; j <= 20; ++j) {
                const double p2 = j / S + o2;
                if (p2 < Noise) continue;
                for (int k = 0; k <= 20; ++k) {
                    const double p3 = k / S + o3;
                    // The fourth share is the remainder, so the four sum to 1 and only three need
                    // a loop.
                    const double p4 = 1 - p1 - p2 - p3;
                    if (p3 < Noise || p4 < Noise) continue;
                    const std::array<double, 4> p{p1, p2, p3, p4};
                    const double m = compositeMerit(tables, p);
                    if (m >= best) {
                        best = m;
                        chosen = p;
                    }
                }
            }
        }
        result.levels[level - 1] = {chosen, best};
        // The next grid starts one current step below the choice. After 0.3 at the first level,
        // the second runs from 0.2 to 0.4 in steps of 0.01, with index 10 back on 0.3.
        const double step = 1 / S;
        o1 = chosen[0] - step;
        o2 = chosen[1] - step;
        o3 = chosen[2] - step;
    }
    return result;
}

// Each case supplies labels and a formula, which add evaluates at once for all five columns. The
// formulas are linear in D, M and T with the same weights in each column, so economic merit stays
// the weighted sum of the trait columns; a nonlinear formula would break that. A system without a
// case, 15 included, gives no rows.
std::vector<CrossRow> crossSystemRows(int system, const CrossTables& x, const CoreData& data, int page)
{
    std::vector<CrossRow> rows;
    auto add = [&](const QString& label, auto value) {
        CrossRow r;
        r.label = label;
        for (int k = 1; k <= CrossColumns; ++k) r.value[k] = value(k);
        rows.push_back(r);
    };
    auto D = [&](int k, int s, int d) { return x.D(k, s, d); };
    auto M = [&](int k, int s, int d) { return x.M(k, s, d); };
    // Swaps the breeds into the stored half of the totals. D and M need no swap, as both of their
    // halves are filled.
    auto T = [&](int k, int s, int d) { return s <= d ? x.T(k, s, d) : x.T(k, d, s); };
    const QString two = blanks(2);
    switch (system) {
    case 0:
        for (int b = 1; b <= 4; ++b) add(two + data.BreedNames.at(b), [&](int k) { return T(k, b, b); });
        break;
    case 1:
        for (int s = 1; s <= 4; ++s)
            for (int d = 1; d <= 4; ++d)
                if (d != s) add(two + num(s) + ' ' + Times + ' ' + num(d), [&](int k) { return D(k, s, d) + M(k, d, d); });
        break;
    case 2:
    case 13:
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 3; ++b) {
                if (b == a) continue;
                for (int c = b + 1; c <= 4; ++c) {
                    if (c == a) continue;
                    if (system == 2)
                        add(two + num(a) + ' ' + Times + ' ' + dig(b) + dig(c),
                            [&](int k) { return (D(k, a, b) + D(k, a, c)) * 0.5 + M(k, b, c); });
                    else
                        add(two + num(a) + blanks(4) + num(b) + num(c), [&](int k) {
                            // A purebred sire over dams from a two-breed rotation: the maternal
                            // weights are 1/6, 1/6 and 4/6, the same as in system 4.
                            return (D(k, a, b) + D(k, a, c)) * 0.5 + (M(k, b, b) + M(k, c, c) + 4 * M(k, b, c)) / 6;
                        });
                }
            }
        break;
    case 3:
        for (const auto& pair : Pairs) {
            const int a = pair[0], b = pair[1];
            int c = 0;
            for (int i = 1; i <= 4 && !c; ++i)
                if (i != a && i != b) c = i;
            // The four breed numbers sum to 10, so the last breed is what remains: for the pair 1
            // and 3, c is 2 and d is 10 - 1 - 3 - 2 = 4.
            const int d = 10 - a - b - c;
            add(two + dig(a) + dig(b) + ' ' + Times + ' ' + dig(c) + dig(d), [&](int k) {
                return (D(k, a, c) + D(k, a, d) + D(k, b, c) + D(k, b, d)) * 0.25 + M(k, c, d);
            });
        }
        break;
    case 4:
        for (const auto& pair : Pairs) {
            const int a = pair[0], b = pair[1];
            add(LT("MV006_0032") + num(a) + LT("MV006_0033") + num(b),
                [&](int k) { return (T(k, a, a) + T(k, b, b) + 4 * T(k, a, b)) / 6; });
        }
        break;
    case 5:
    case 8:
        for (const auto& triple : Triples) {
            const int a = triple[0], b = triple[1], c = triple[2];
            const QString label = LT(system == 5 ? "MV006_0035" : "MV006_0042") + dig(a) + QStringLiteral(", ") + dig(b)
                                  + QStringLiteral(", ") + dig(c);
            // The divisor is the sum of the weights: 3 + 6 * 3 = 21 and 3 + 2 * 3 = 9. The second
            // case equals compositeMerit with three shares of 1/3.
            const double cross = system == 5 ? 6 : 2, divisor = system == 5 ? 21 : 9;
            add(label, [&](int k) {
                return (T(k, a, a) + T(k, b, b) + T(k, c, c) + cross * (T(k, a, b) + T(k, a, c) + T(k, b, c))) / divisor;
            });
        }
        break;
    case 6:
    case 9: {
        // Sums four purebred and six crossed totals. The divisors below again match the weights: 3
        // * 4 + 28 * 6 = 180 and 4 + 2 * 6 = 16, the latter being compositeMerit with four shares
        // of 0.25.
        auto sums = [&](int k, double& pure, double& crosses) {
            pure = crosses = 0;
            for (int i = 1; i <= 4; ++i) {
                pure += T(k, i, i);
                for (int j = i + 1; j <= 4; ++j) crosses += T(k, i, j);
            }
        };
        if (system == 6)
            add(LT("MV006_0037"), [&](int k) { double p, c; sums(k, p, c); return (3 * p + 28 * c) / 180; });
        else
            add(LT("MV006_0044"), [&](int k) { double p, c; sums(k, p, c); return (p + 2 * c) / 16; });
        break;
    }
    case 7:
        for (const auto& pair : Pairs) {
            const int a = pair[0], b = pair[1];
            add(LT("MV006_0039") + num(a) + LT("MV006_0040") + num(b),
                [&](int k) { return (T(k, a, a) + T(k, b, b) + 2 * T(k, a, b)) / 4; });
        }
        break;
    case 10:
        for (const auto& pair : Pairs) {
            const int a = pair[0], b = pair[1];
            // The offspring's own genes segregate as 1/4, 1/4 and 1/2, but the dam is a first
            // cross and so counts with the full crossbred maternal value.
            add(LT("MV006_0046") + num(a) + LT("MV006_0047") + num(b),
                [&](int k) { return (D(k, a, a) + D(k, b, b) + 2 * D(k, a, b)) * 0.25 + M(k, a, b); });
        }
        break;
    case 11:
        // Page 0 gives breeds 3 and 4, page 1 breeds 1 and 2. Another page would take a outside
        // 1..4, where the checked table access throws.
        for (int a = 3 - 2 * page; a <= 4 - 2 * page; ++a)
            for (int b = 1; b <= 3; ++b) {
                if (b == a) continue;
                for (int c = b + 1; c <= 4; ++c) {
                    if (c == a) continue;
                    // Sire b-a and dam a-c share breed a, so one of the four equally likely gene
                    // pairs is purebred aa. The second row swaps the roles of b and c.
                    add(two + dig(b) + dig(a) + ' ' + Times + ' ' + dig(a) + dig(c),
                        [&](int k) { return (D(k, a, b) + D(k, b, c) + D(k, a, a) + D(k, a, c)) * 0.25 + M(k, a, c); });
                    add(two + dig(c) + dig(a) + ' ' + Times + ' ' + dig(a) + dig(b),
                        [&](int k) { return (D(k, a, c) + D(k, c, b) + D(k, a, a) + D(k, a, b)) * 0.25 + M(k, a, b); });
                }
            }
        break;
    case 12:
        for (const auto& pair : Pairs) {
            const int a = pair[0], b = pair[1];
            add(blanks(3) + num(a) + ' ' + Times + ' ' + dig(a) + dig(b),
                [&](int k) { return (D(k, a, a) + D(k, a, b)) * 0.5 + M(k, a, b); });
            add(blanks(3) + num(b) + ' ' + Times + ' ' + dig(a) + dig(b),
                [&](int k) { return (D(k, b, b) + D(k, a, b)) * 0.5 + M(k, a, b); });
        }
        break;
    case 14:
        for (const auto& triple : Triples) {
            const int a = triple[0], b = triple[1], c = triple[2];
            // The sire breed is the one missing from the triple: 1, 2 and 4 leave 10 - 7 = 3. The
            // maternal weights are those of system 5.
            const int t = 10 - a - b - c;
            add(QStringLiteral(" ") + num(t) + blanks(3) + num(a) + num(b) + num(c), [&](int k) {
                return (D(k, t, a) + D(k, t, b) + D(k, t, c)) / 3
                       + (M(k, a, a) + M(k, b, b) + M(k, c, c) + 6 * (M(k, a, b) + M(k, a, c) + M(k, b, c))) / 21;
            });
        }
        break;
    default:
        break;
    }
    return rows;
}

CrossPage crossSystemPage(int system, const CrossTables& x, const CoreData& data, int page)
{
    CrossPage out;
    // Handled before the title lookup, because the title table ends at 14. The search is repeated
    // on each call and tries up to 21 * 21 * 21 points on each of three levels.
    if (system == 15) {
        const CompositeSearch search = searchBestComposite(x);
        out.lines.push_back({});
        out.lines.push_back(textLine(blanks(10) + LT("MV006_0057")));
        out.lines.push_back({});
        out.lines.push_back(textLine(blanks(40) + LT("MV006_0058")));
        out.lines.push_back({});
        out.lines.push_back(textLine(blanks(18) + LT("MV006_0059")));
        out.lines.push_back({});
        for (const CompositeLevel& level : search.levels) {
            CrossLine line;
            for (int b = 0; b < 4; ++b) line.push_back({1000 * (b + 1), strNLeft(5, level.share[b]), CrossWhite});
            line.push_back({5200, strNLeft(8, level.merit), CrossYellow});
            out.lines.push_back(line);
        }
        out.lines.push_back({});
        out.lines.push_back({CrossPiece{0, blanks(35) + LT("MV006_0060"), CrossWhite},
                             CrossPiece{-1, strN(5, search.heterosisRetained()), CrossWhite}});
        return out;
    }
    // Guards the index into the title table; an unknown system gives an empty page.
    if (system < 0 || system > 14) return out;
    const SystemTitle title = Titles[system];
    const char* titleKey = system == 11 ? (page == 0 ? "MV006_0049" : "MV006_0051") : title.key;
    out.lines.push_back(textLine(blanks(title.blanks) + LT(titleKey)));
    // The header is one text, set off by a line break before and after it.
    out.lines.push_back({});
    out.lines.push_back(textLine(crossHeaderText(data)));
    out.lines.push_back({});
    if (system == 13) out.lines.push_back(textLine(LT("MV006_0054")));
    if (system == 14) out.lines.push_back(textLine(LT("MV006_0056")));
    for (const CrossRow& row : crossSystemRows(system, x, data, page)) {
        CrossLine line{CrossPiece{0, row.label, CrossWhite}};
        // The unrounded value picks the colour, and the text is formatted separately. The columns
        // start at 1500, 2500 and so on up to 5500 twips.
        for (int k = 1; k <= CrossColumns; ++k)
            line.push_back({CrossFirstColumn + 1000 * (k - 1), strNLeft(6, row.value[k]), meritColour(x, row.value[k], k)});
        out.lines.push_back(line);
    }
    return out;
}

QString crossHeaderText(const CoreData& data)
{
    QString header = LT("MV006_0025");
    // Padding before cutting fills short names from the left: a name of four letters gets ten
    // blanks. A name longer than 14 characters keeps its end and loses its beginning.
    for (int t = 1; t <= 4; ++t) header += (blanks(14) + data.TraitNames.at(t).at(0)).right(14);
    return header + blanks(5) + LT("MV006_0026");
}

CrossPage crossStartPage()
{
    CrossPage out;
    out.top = 1000;
    out.lines = {{CrossPiece{400, LT("MV006_0018"), CrossWhite}}, {}, {CrossPiece{600, LT("MV006_0019"), CrossWhite}}, {},
                 {CrossPiece{1400, LT("MV006_0020"), CrossWhite}}};
    return out;
}

QString crossButtonCaption(int system, int page)
{
    // Button 11 has one caption for each of its two pages and a joint one for any other page
    // value, such as the default -1.
    if (system == 11) {
        if (page == 0) return LT("MV006_0048");
        if (page == 1) return LT("MV006_0050");
        return LT("MV006_0012") + Times + LT("MV006_0013");
    }
    // Buttons 0..10 show keys 1..11, buttons 12..15 keys 14..17.
    const int key = system <= 10 ? system + 1 : system + 2;
    if (system < 0 || system > 15) return {};
    // The key number is padded to four digits, so button 0 reads MV006_0001 and button 12 reads
    // MV006_0014.
    return LangTexts::instance().text(QStringLiteral("MV006_%1").arg(key, 4, 10, QLatin1Char('0')));
}

} // namespace tavir
