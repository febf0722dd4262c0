// Cross tables and crossing systems: heterosis retained by each system, the shading rule,
// and the best-composite search against its closed-form optimum.

#include "CoreData.h"
#include "CrossCore.h"
#include "LangTexts.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {

// Four equal breeds (direct mean 10, maternal 2 in trait 1), only trait 1 in economic merit.
CoreData equalBreeds(double hetDirect, double hetMaternal)
{
    CoreData d;
    for (int t = 1; t <= 4; ++t)
        for (int b = 1; b <= 4; ++b) {
            d.DirectMeans[t][b] = 10;
            d.MaternalDeviations[t][b] = 2;
        }
    d.HeterosisDirect[1] = static_cast<float>(hetDirect);
    d.HeterosisMaternal[1] = static_cast<float>(hetMaternal);
    d.EconWeights = {0, 1, 0, 0, 0};
    return d;
}

class CrossCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish()); }
};

TEST_F(CrossCoreTest, HeterosisRetainedBySystem)
{
    // With heterosis h in both direct and maternal value, every row of a system shows the
    // pure value 12 plus the shares of h the system retains.
    struct Row { int system; double direct, maternal; } rows[] = {
        {0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 1, 1}, {4, 2. / 3, 2. / 3}, {5, 6. / 7, 6. / 7}, {6, 14. / 15, 14. / 15},
        {7, .5, .5}, {8, 2. / 3, 2. / 3}, {9, .75, .75}, {10, .5, 1}, {11, .75, 1}, {12, .5, 1}, {13, 1, 2. / 3},
        {14, 1, 6. / 7},
    };
    const CoreData direct = equalBreeds(1, 0), maternal = equalBreeds(0, 1);
    const CrossTables xd = calcCrossTables(direct, false), xm = calcCrossTables(maternal, false);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.system);
        for (int page : {0, 1}) {
            const auto d = crossSystemRows(r.system, xd, direct, page), m = crossSystemRows(r.system, xm, maternal, page);
            ASSERT_FALSE(d.empty());
            for (const CrossRow& row : d) {
                EXPECT_NEAR(row.value[1] - 12, r.direct, 1e-12) << row.label.toStdString();
                EXPECT_DOUBLE_EQ(row.value[5], row.value[1]);   // economic weight 1 on trait 1 only
            }
            for (const CrossRow& row : m) EXPECT_NEAR(row.value[1] - 12, r.maternal, 1e-12) << row.label.toStdString();
        }
    }
}

TEST_F(CrossCoreTest, RowsInTheirOrder)
{
    const CoreData d = equalBreeds(0, 0);
    const CrossTables x = calcCrossTables(d, false);
    const QString times(QChar(0xD7));
    QStringList four;
    for (const CrossRow& r : crossSystemRows(3, x, d)) four << r.label.trimmed();
    EXPECT_EQ(four, (QStringList{"12 " + times + " 34", "13 " + times + " 24", "14 " + times + " 23",
                                 "23 " + times + " 14", "24 " + times + " 13", "34 " + times + " 12"}));
    QStringList sires;
    for (const CrossRow& r : crossSystemRows(14, x, d)) sires << r.label.left(4);
    EXPECT_EQ(sires, (QStringList{"  4 ", "  3 ", "  2 ", "  1 "}));
    // System 11: page 1 shares breeds 1 and 2, page 0 breeds 3 and 4; twelve rows each.
    EXPECT_EQ(crossSystemRows(11, x, d, 1).front().label.trimmed(), "21 " + times + " 13");
    EXPECT_EQ(crossSystemRows(11, x, d, 0).front().label.trimmed(), "13 " + times + " 32");
    EXPECT_EQ(crossSystemRows(11, x, d, 0).size(), 12u);
}

TEST_F(CrossCoreTest, ShadingSpansEachColumn)
{
    CoreData d = equalBreeds(0, 0);
    for (int b = 1; b <= 4; ++b) d.DirectMeans[1][b] = static_cast<float>(10 * b);
    const CrossTables x = calcCrossTables(d, true);
    EXPECT_EQ(meritColour(x, x.min[1], 1), (CrossRgb{72, 0, 0}));
    EXPECT_EQ(meritColour(x, x.max[1], 1), (CrossRgb{255, 0, 0}));
    EXPECT_EQ(meritColour(x, (x.min[1] + x.max[1]) / 2, 1), (CrossRgb{164, 0, 0}));   // 163.5 to even
    EXPECT_EQ(meritColour(x, x.max[1] + 100, 1), (CrossRgb{255, 0, 0}));             // limited to 255
    EXPECT_EQ(meritColour(x, 5, 2), (CrossRgb{0, 255, 0}));                          // equal column: full
    const CrossTables off = calcCrossTables(d, false);
    EXPECT_EQ(meritColour(off, x.min[1], 5), (CrossRgb{255, 255, 0}));
}

TEST_F(CrossCoreTest, BestCompositeMatchesClosedForm)
{
    // Totals T = 10, 11, 12, 13 and heterosis h = 7: merit = sum p T + h (1 - sum p^2) is
    // largest at p_i = (T_i - lambda) / 2h with lambda = (sum T - 2h) / 4 = 8.
    CoreData d;
    for (int b = 1; b <= 4; ++b) d.DirectMeans[1][b] = static_cast<float>(9 + b);
    d.HeterosisDirect[1] = 7;
    d.EconWeights = {0, 1, 0, 0, 0};
    const CrossTables x = calcCrossTables(d, false);
    const CompositeSearch s = searchBestComposite(x);
    const std::array<double, 4> best{2. / 14, 3. / 14, 4. / 14, 5. / 14};
    EXPECT_NEAR(s.levels[2].merit, compositeMerit(x, best), 1e-5);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(s.levels[2].share[b], best[b], 1e-3);
    EXPECT_LE(s.levels[0].merit, s.levels[1].merit);
    EXPECT_LE(s.levels[1].merit, s.levels[2].merit);
}

TEST_F(CrossCoreTest, BestCompositeEdgeCases)
{
    // One breed best and no heterosis: all of that breed.
    CoreData d = equalBreeds(0, 0);
    d.DirectMeans[1][3] = 20;
    CompositeSearch s = searchBestComposite(calcCrossTables(d, false));
    EXPECT_NEAR(s.levels[2].share[2], 1, 1e-9);
    EXPECT_NEAR(s.heterosisRetained(), 0, 1e-9);
    // Equal breeds with heterosis: a quarter each, three quarters retained.
    s = searchBestComposite(calcCrossTables(equalBreeds(1, 0), false));
    for (double p : s.levels[2].share) EXPECT_NEAR(p, .25, 1e-9);
    EXPECT_NEAR(s.heterosisRetained(), .75, 1e-9);
}

TEST_F(CrossCoreTest, PagesHoldTitleHeaderAndRows)
{
    const CoreData d = CoreData::builtInDefault();
    const CrossTables x = calcCrossTables(d, false);
    const CrossPage p = crossSystemPage(1, x, d);
    ASSERT_EQ(p.lines.size(), 4u + 12u);
    EXPECT_EQ(p.lines[0][0].text.trimmed(), LT("MV006_0028").trimmed());
    EXPECT_EQ(p.lines[4].size(), 6u);
    EXPECT_EQ(p.lines[4][1].x, 1500);
    EXPECT_EQ(p.lines[4][5].x, 5500);
    const CrossPage c = crossSystemPage(15, x, d);
    EXPECT_EQ(c.lines.size(), 12u);
    ASSERT_EQ(c.lines[5].size(), 1u);
    EXPECT_EQ(c.lines[5][0].text, QString(18, ' ') + LT("MV006_0059"));   // no breed names over the shares
    for (int s = 0; s <= 15; ++s) EXPECT_FALSE(crossButtonCaption(s).isEmpty()) << s;
}

TEST_F(CrossCoreTest, HeaderRightAlignsTheTraitNames)
{
    // Each short name right-aligned in 14 characters as it stands; a longer one keeps its
    // last 14.
    CoreData d = CoreData::builtInDefault();
    d.TraitNames[1][0] = "Wean wt";
    d.TraitNames[2][0] = "Fourteen chars";
    d.TraitNames[3][0] = "A name of twenty chr";
    d.TraitNames[4][0] = "Fat ";
    const QString header = LT("MV006_0025") + "       Wean wt" + "Fourteen chars" + " of twenty chr"
                           + "          Fat " + "     " + LT("MV006_0026");
    EXPECT_EQ(crossHeaderText(d), header);
    const CrossPage p = crossSystemPage(4, calcCrossTables(d, false), d);
    ASSERT_GE(p.lines.size(), 4u);
    EXPECT_TRUE(p.lines[1].empty());
    ASSERT_EQ(p.lines[2].size(), 1u);
    EXPECT_EQ(p.lines[2][0].x, 0);
    EXPECT_EQ(p.lines[2][0].text, header);
    EXPECT_TRUE(p.lines[3].empty());
}

} // namespace
