// Cross table arithmetic: the notation examples, coefficients against an enumeration of
// gene origins, merit prediction, the least-squares estimates (the worked examples,
// recovery of known effects, and groups not in use left out of the fit), and the best-merit mark.

#include "CrossTableModel.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {

GrandparentBreeds G(const char* digits)
{
    GrandparentBreeds g{};
    for (int i = 0; i < 8; ++i) g[i] = digits[i] - '0';
    return g;
}

TEST(CrossNotation, ReadsEveryExample)
{
    struct Row { const char* text; int breeds; const char* g; } rows[] = {
        {"1111x2222", 4, "11112222"}, {"1 x 2", 4, "11112222"}, {"1x 2", 4, "11112222"}, {"12x3", 4, "11223333"},
        {"123x4", 4, "12334444"}, {"1X23", 4, "11112233"}, {"11 22", 4, "11112222"}, {"1 2 3", 4, "11112233"},
        {"1x2x3", 4, "11112233"}, {"1122", 4, "00000000"}, {"", 4, "00000000"}, {"12341x2", 4, "23412222"},
        {"1x23412", 4, "11112341"}, {"1133x1122", 2, "11111122"}, {"1234x1", 4, "12341111"}, {"x12", 4, "00000000"},
        {"12x", 4, "00000000"}, {"  1  x  2  ", 4, "11112222"}, {"1  2", 4, "11112222"}, {"12345x6", 4, "00000000"},
        {"12 \xC3\x97 3", 4, "11223333"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parseCross(QString::fromUtf8(r.text), r.breeds), G(r.g));
    }
    EXPECT_FALSE(crossCharsValid("1234x1", 3));
    EXPECT_TRUE(crossCharsValid("1234x1", 4));
    EXPECT_TRUE(crossCharsValid("", 2));
    EXPECT_TRUE(crossCharsValid(writeCrossText(G("11223333")), 3));
    EXPECT_FALSE(crossCharsValid("1a", 4));
}

TEST(CrossNotation, WritesTheShortestForm)
{
    const QString times(QChar(0xD7));
    EXPECT_EQ(writeCrossText(G("11223333")), "12 " + times + " 3");
    EXPECT_EQ(writeCrossText(G("12334444")), "1233 " + times + " 4");
    for (const char* g : {"11223333", "12334444", "12341111", "11111122"})
        EXPECT_EQ(parseCross(writeCrossText(G(g)), 4), G(g)) << g;   // the canonical text reads back
    EXPECT_TRUE(breedsOutOfRange(G("11113333"), 2));
    EXPECT_FALSE(breedsOutOfRange(G("11113333"), 3));
}

TEST(CrossCoefficients, WorkedValues)
{
    struct Row { const char* g; Effects x; } rows[] = {
        {"11111111", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"11112222", {.5, .5, 0, 0, 0, 1, 0, 0, 1, 0}},
        {"11111122", {.75, .25, 0, 0, .5, .5, 0, 0, .5, 1}},
        {"33331122", {.25, .25, .5, 0, .5, .5, 0, 0, 1, 1}},
        {"11221122", {.5, .5, 0, 0, .5, .5, 0, 0, .5, 1}},
        {"11223344", {.25, .25, .25, .25, 0, 0, .5, .5, 1, 1}},
        {"12334444", {.125, .125, .25, .5, 0, 0, 0, 1, 1, 0}},
        {"12331233", {.25, .25, .5, 0, .25, .25, .5, 0, .625, 1}},
    };
    for (const Row& r : rows) EXPECT_EQ(calcCoefficients(G(r.g)), r.x) << r.g;
    EXPECT_EQ(coefficientText(.375), " .375");
    EXPECT_EQ(coefficientText(0), " 0");
    EXPECT_EQ(meritText(-.75), "-.75");
    EXPECT_EQ(meritText(12.5), " 12.5");
}

TEST(CrossCoefficients, AgreeWithGeneOriginEnumeration)
{
    // Every list of eight breeds: the cross takes one gene from one of the sire's four
    // grandparents and one from the dam's; the dam one from her sire's two parents and one
    // from her dam's two.
    for (int code = 0; code < 65536; ++code) {
        GrandparentBreeds g;
        for (int i = 0, c = code; i < 8; ++i, c /= 4) g[i] = c % 4 + 1;
        Effects e{};
        for (int i = 0; i < 4; ++i)
            for (int j = 4; j < 8; ++j) {
                e[g[i] - 1] += 1. / 32;
                e[g[j] - 1] += 1. / 32;
                if (g[i] != g[j]) e[8] += 1. / 16;
            }
        for (int j = 4; j < 8; ++j) e[g[j] + 3] += .25;
        for (int s = 4; s < 6; ++s)
            for (int d = 6; d < 8; ++d)
                if (g[s] != g[d]) e[9] += .25;
        const Effects x = calcCoefficients(g);
        for (int c = 0; c < EffectCount; ++c) ASSERT_NEAR(x[c], e[c], 1e-12) << code << " column " << c;
    }
}

std::vector<ObservedCross> observe(std::initializer_list<std::pair<const char*, double>> crosses)
{
    std::vector<ObservedCross> out;
    for (const auto& [text, y] : crosses) out.push_back({calcCoefficients(parseCross(text, 4)), y});
    return out;
}

std::array<bool, EffectCount> groups(bool pure, bool maternal, bool het, bool matHet, int breeds)
{
    std::array<bool, EffectCount> use{};
    const bool on[4] = {pure, maternal, het, matHet};
    for (int c = 0; c < EffectCount; ++c) use[c] = columnShown(c, breeds) && on[effectGroup(c)];
    return use;
}

TEST(CrossEstimate, WorkedExamples)
{
    // Crosses 1x1, 2x2, 1x2, 2x1 with two breeds; the effects of the groups in use, the
    // others not estimated.
    struct Case {
        const char* name;
        double merits[4];
        bool groups[4];
        std::array<std::optional<double>, EffectCount> effects;
    };
    constexpr std::nullopt_t None = std::nullopt;
    const Case cases[] = {
        // Purebred group only: a least-squares fit on the breed fractions.
        {"purebred", {10, 20, 16, 16}, {true, false, false, false}, {10.5, 20.5}},
        // Purebred and maternal: the maternal effects sum to zero.
        {"purebred and maternal", {10, 20, 17, 15}, {true, true, false, false}, {11.5, 19.5, None, None, -1., 1.}},
        // Maternal group alone: still summing to zero, the purebred effects absent.
        {"maternal", {10, 20, 17, 15}, {false, true, false, false}, {None, None, None, None, -3., 3.}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const EffectEstimate e = estimateEffects(observe({{"1x1", k.merits[0]}, {"2x2", k.merits[1]}, {"1x2", k.merits[2]},
                                                          {"2x1", k.merits[3]}}),
                                                 groups(k.groups[0], k.groups[1], k.groups[2], k.groups[3], 2));
        ASSERT_FALSE(e.singular);
        for (int c = 0; c < EffectCount; ++c) {
            ASSERT_EQ(e.value[c].has_value(), k.effects[c].has_value()) << c;
            if (k.effects[c]) {
                EXPECT_NEAR(*e.value[c], *k.effects[c], 1e-9) << c;
            }
        }
    }
    // Typed coefficients: two crosses each with one small purebred coefficient. A pivot of
    // 0.0001 or less is singular, even where the system could be solved.
    for (const double x : {.005, .01, .0101}) {
        SCOPED_TRACE(x);
        Effects a{}, b{};
        a[0] = x;
        b[1] = x;
        const EffectEstimate e = estimateEffects({{a, 1}, {b, 2}}, groups(true, false, false, false, 2));
        ASSERT_EQ(e.singular, x * x <= 1e-4);
        if (!e.singular) {
            EXPECT_NEAR(*e.value[0], 1 / x, 1e-6);
            EXPECT_NEAR(*e.value[1], 2 / x, 1e-6);
        }
    }
    // Two crosses for three parameters.
    EXPECT_TRUE(estimateEffects(observe({{"1x1", 10}, {"2x2", 20}}), groups(true, true, false, false, 2)).singular);
    // Nothing observed or nothing in use: nothing estimated.
    EXPECT_FALSE(estimateEffects({}, groups(true, false, false, false, 2)).value[0].has_value());
    EXPECT_FALSE(estimateEffects(observe({{"1x1", 1}}), groups(false, false, false, false, 2)).value[0]);
}

TEST(CrossEstimate, GroupsNotInUseAreAbsentFromTheFit)
{
    // Direct heterosis alone: the merits are regressed on its coefficients (0, 0, 1, 1) as
    // they stand, so the crosses' mean 16, not the 1 left after taking the breeds off.
    const EffectEstimate e = estimateEffects(observe({{"1x1", 10}, {"2x2", 20}, {"1x2", 16}, {"2x1", 16}}),
                                             groups(false, false, true, false, 2));
    ASSERT_FALSE(e.singular);
    EXPECT_NEAR(*e.value[8], 16, 1e-9);
    for (int c = 0; c < EffectCount; ++c)
        if (c != 8) {
            EXPECT_FALSE(e.value[c].has_value()) << c;
        }
}

TEST(CrossEstimate, RecoversKnownEffects)
{
    // Three breeds, maternal effects summing to zero: merits generated from known effects
    // give those effects back.
    const Effects truth{10, 14, 12, 0, -1, .5, .5, 0, 2, 1.5};
    std::vector<ObservedCross> crosses;
    const char* parts[] = {"1", "2", "3", "12", "13", "23", "21", "123"};
    for (const char* s : parts)
        for (const char* d : parts) {
            const Effects x = calcCoefficients(parseCross(QString::fromLatin1(s) + 'x' + d, 3));
            crosses.push_back({x, rowMerit(x, truth)});
        }
    const EffectEstimate e = estimateEffects(crosses, groups(true, true, true, true, 3));
    ASSERT_FALSE(e.singular);
    for (int c = 0; c < EffectCount; ++c)
        if (columnShown(c, 3)) {
            EXPECT_NEAR(*e.value[c], truth[c], 1e-8) << c;
        }
}

TEST(CrossTableMarks, BestMerit)
{
    using M = std::vector<std::optional<double>>;
    EXPECT_EQ(bestMeritRows(M{3, 3, 2}), (std::vector<int>{0, 1}));
    EXPECT_EQ(bestMeritRows(M{-2, -5}), (std::vector<int>{0}));   // negative merits count too
    EXPECT_EQ(bestMeritRows(M{-.5, -2}), (std::vector<int>{0}));
    EXPECT_EQ(bestMeritRows(M{std::nullopt, -1}), (std::vector<int>{1}));   // an empty cell is no merit
    EXPECT_TRUE(bestMeritRows(M{std::nullopt}).empty());
}

} // namespace
