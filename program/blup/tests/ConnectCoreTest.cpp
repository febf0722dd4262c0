#include "ConnectCore.h"
#include "ConnectLayout.h"
#include "Random.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace tavir;

namespace {

double meanTbv(const ConnectCore& c, int first, int last)
{
    double s = 0;
    for (int i = first; i <= last; ++i) s += c.trueBV(i);
    return s / (last - first + 1);
}

// Sire 6 of herd 2 fathers slot 1 of herd 1 and sire 1 slot 1 of herd 2, in every set.
void linkHerds(ConnectCore& c)
{
    for (int p = 0; p < c.setCount(); ++p) {
        c.clearSlot(1, p, 1);
        c.setSlotSire(1, p, 1, 6);
        c.clearSlot(2, p, 1);
        c.setSlotSire(2, p, 1, 1);
    }
}

}

TEST(ConnectCore, GroupMeansAreExactlyHalfTheGeneticDifference)
{
    Random random(11);
    for (int sets : {1, 5, 10}) {
        SCOPED_TRACE(sets);
        ConnectCore c(sets);
        c.simulate({10, -20, 0.3, 4}, random);
        // Exact up to the single precision the values are kept in.
        const double eps = 1e-5;
        EXPECT_NEAR(meanTbv(c, 1, 5), -5.0, eps);
        EXPECT_NEAR(meanTbv(c, 6, 10), 5.0, eps);
        // With the original design the progeny of each herd average as their sires do.
        const int half = 5 * sets;
        EXPECT_NEAR(meanTbv(c, 11, 10 + half), -5.0, eps);
        EXPECT_NEAR(meanTbv(c, 11 + half, 10 + 2 * half), 5.0, eps);
        EXPECT_EQ(c.phenotype(3), 0.0);
    }
}

TEST(ConnectCore, OriginalDesignFitsNoCovariate)
{
    ScriptedUi ui;
    Random random(3);
    ConnectCore c;
    EXPECT_TRUE(c.isOriginal());
    EXPECT_EQ(c.slotSire(2, 0, 1), 10);
    EXPECT_EQ(c.slotSire(2, 4, 5), 6);
    c.simulate({10, -20, 0.25, 10}, random);
    const ConnectEvaluation ev = c.evaluate(0.25, ui);
    ASSERT_EQ(ev.status, BlupStatus::Solved);
    EXPECT_FALSE(ev.covariateFitted);
    EXPECT_FALSE(ev.dependent);
    EXPECT_EQ(ev.estGenetic, 0.0);
    // Herd and genetic difference are confounded in the environmental estimate.
    EXPECT_TRUE(std::isfinite(ev.estEnvironmental));
    for (int i = 11; i <= c.animalCount(); ++i) EXPECT_TRUE(c.geneFraction(i) == 0.0 || c.geneFraction(i) == 1.0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ConnectCore, SwapShiftsProgenyByHalfTheSireDifference)
{
    ScriptedUi ui;
    Random random(5);
    ConnectCore c(2);
    c.simulate({10, -20, 0.4, 10}, random);
    c.evaluate(0.4, ui);
    const int moved = c.animalOf(1, 1, 2);   // set 1, slot 2 of herd 1: sire 2
    const int kept = c.animalOf(1, 1, 3);
    const double tbv = c.trueBV(moved), phen = c.phenotype(moved);
    const double keptTbv = c.trueBV(kept), keptPhen = c.phenotype(kept);

    c.clearSlot(1, 1, 2);
    EXPECT_FALSE(c.isOriginal());
    c.setSlotSire(1, 1, 2, 9);
    const ConnectEvaluation ev = c.evaluate(0.4, ui);
    // Values are kept in single precision.
    const double d = (c.trueBV(9) - c.trueBV(2)) / 2, eps = 1e-5 * (1 + std::fabs(phen));
    EXPECT_NEAR(c.trueBV(moved) - tbv, d, eps);
    EXPECT_NEAR(c.phenotype(moved) - phen, d, eps);
    EXPECT_EQ(c.trueBV(kept), keptTbv);
    EXPECT_EQ(c.phenotype(kept), keptPhen);
    EXPECT_EQ(c.geneFraction(moved), 0.5);
    EXPECT_TRUE(ev.covariateFitted);
    EXPECT_NE(ev.estGenetic, 0.0);

    c.clearSlot(1, 1, 2);
    c.setSlotSire(1, 1, 2, 2);
    const ConnectEvaluation back = c.evaluate(0.4, ui);
    EXPECT_NEAR(c.trueBV(moved), tbv, eps);
    EXPECT_NEAR(c.phenotype(moved), phen, eps);
    EXPECT_FALSE(back.covariateFitted);
    EXPECT_FALSE(c.isOriginal());   // a slot once cleared stays edited
}

TEST(ConnectCore, ConfoundedDesignReportsItsDependency)
{
    ScriptedUi ui;
    Random random(8);
    ConnectCore c(3);
    c.simulate({10, -20, 0.25, 10}, random);
    // Every herd-1 progeny has a herd-2 sire: the gene fraction is 0.5 in herd 1 and 1 in
    // herd 2, the same contrast as the herd factor.
    for (int p = 0; p < 3; ++p)
        for (int j = 1; j <= 5; ++j) {
            c.clearSlot(1, p, j);
            c.setSlotSire(1, p, j, 5 + j);
        }
    const ConnectEvaluation ev = c.evaluate(0.25, ui);
    EXPECT_TRUE(ev.covariateFitted);
    EXPECT_TRUE(ev.dependent);
    EXPECT_FALSE(ui.messages.empty());        // the engine names the dependent equations
    EXPECT_LT(std::fabs(ev.estGenetic), 1000.0);
    EXPECT_LT(std::fabs(ev.estEnvironmental), 1000.0);
    for (int i = 1; i <= c.animalCount(); ++i) EXPECT_LT(std::fabs(c.ebv(i)), 1000.0);
}

// An evaluation the engine refuses (here a heritability outside 0..1, which the window never
// passes) leaves the core as the last evaluation left it: the design, the values and the
// results. Made again later, the change of sire shifts the progeny by half the difference once.
TEST(ConnectCore, RefusedEvaluationKeepsThePreviousDesignAndResults)
{
    ScriptedUi ui;
    Random random(5);
    ConnectCore c(2);
    c.simulate({10, -20, 0.4, 10}, random);
    EXPECT_FALSE(c.evaluated());
    ASSERT_EQ(c.evaluate(0.4, ui).status, BlupStatus::Solved);
    EXPECT_TRUE(c.evaluated());
    const int moved = c.animalOf(1, 1, 2);
    auto values = [&] {
        std::vector<double> v;
        for (int i = 1; i <= c.animalCount(); ++i) v.insert(v.end(), {c.trueBV(i), c.phenotype(i), c.ebv(i), c.geneFraction(i)});
        v.insert(v.end(), {c.lastEvaluation().estGenetic, c.lastEvaluation().estEnvironmental});
        return v;
    };
    const std::vector<double> before = values();

    c.clearSlot(1, 1, 2);
    c.setSlotSire(1, 1, 2, 9);
    EXPECT_EQ(c.evaluate(1.5, ui).status, BlupStatus::InvalidInput);
    EXPECT_TRUE(c.evaluated());
    EXPECT_EQ(c.slotSire(1, 1, 2), 2);
    EXPECT_EQ(c.animalSire(moved), 2);
    EXPECT_TRUE(c.isOriginal());
    EXPECT_EQ(values(), before);
    EXPECT_EQ(c.lastEvaluation().status, BlupStatus::Solved);

    c.clearSlot(1, 1, 2);
    c.setSlotSire(1, 1, 2, 9);
    const ConnectEvaluation ev = c.evaluate(0.4, ui);
    ASSERT_EQ(ev.status, BlupStatus::Solved);
    EXPECT_TRUE(ev.covariateFitted);
    EXPECT_NEAR(c.trueBV(moved) - before[4 * (moved - 1)], (c.trueBV(9) - c.trueBV(2)) / 2, 1e-4);
    EXPECT_EQ(c.geneFraction(moved), 0.5);
    EXPECT_TRUE(ui.messages.empty());
}

// The largest superiorities and standard deviation taken, all at once and either sign, give
// values, EBVs and estimates that are numbers, linked or not; a little more is refused by name.
TEST(ConnectCore, ParametersAtTheirLimitsKeepEveryValueANumber)
{
    for (const double g : {1e30, -1e30})
        for (const double e : {1e30, -1e30}) {
            SCOPED_TRACE(g);
            SCOPED_TRACE(e);
            const ConnectParams p{g, e, 0.5, 1e30};
            ASSERT_FALSE(p.problem());
            ScriptedUi ui;
            Random random(7);
            ConnectCore c(10);
            c.simulate(p, random);
            for (bool linked : {false, true}) {
                if (linked) linkHerds(c);
                const ConnectEvaluation ev = c.evaluate(p.heritability, ui);
                ASSERT_TRUE(ConnectCore::answered(ev.status));
                EXPECT_TRUE(std::isfinite(ev.estGenetic) && std::isfinite(ev.estEnvironmental));
                for (int i = 1; i <= c.animalCount(); ++i)
                    ASSERT_TRUE(std::isfinite(c.trueBV(i)) && std::isfinite(c.phenotype(i)) && std::isfinite(c.ebv(i))) << i;
            }
        }
    const struct { ConnectParams p; const char* named; } refused[] = {
        {{1.01e30, -20, 0.25, 10}, "genetic"},
        {{10, -1.01e30, 0.25, 10}, "environmental"},
        {{10, -20, 0.25, -1.01e30}, "standard deviation"},
    };
    for (const auto& r : refused) EXPECT_TRUE(r.p.problem().value_or(QString()).contains(QLatin1String(r.named))) << r.named;
}

// Nothing is evaluated before every slot has a sire, nor before values are simulated.
TEST(ConnectCore, EvaluationWaitsForEverySlotAndForValues)
{
    ScriptedUi ui;
    ConnectCore c(1);
    c.clearSlot(2, 0, 4);
    EXPECT_FALSE(c.isComplete());
    EXPECT_EQ(c.evaluate(0.25, ui).status, BlupStatus::InvalidInput);
    c.setSlotSire(2, 0, 4, 7);
    EXPECT_EQ(c.evaluate(0.25, ui).status, BlupStatus::NotSolved);
    EXPECT_FALSE(c.evaluated());
    EXPECT_EQ(c.slotSire(2, 0, 4), 7);
    EXPECT_TRUE(ui.messages.empty());
}

// Replicated simulations of a linked design: the estimates average the entered differences.
TEST(ConnectCore, LinkedDesignEstimatesAreUnbiased)
{
    ScriptedUi ui;
    Random random(2024);
    const int runs = 400;
    double sumG = 0, sumE = 0;
    for (int r = 0; r < runs; ++r) {
        ConnectCore c(5);
        linkHerds(c);
        c.simulate({10, -20, 0.3, 10}, random);
        const ConnectEvaluation ev = c.evaluate(0.3, ui);
        ASSERT_EQ(ev.status, BlupStatus::Solved);
        ASSERT_TRUE(ev.covariateFitted);
        sumG += ev.estGenetic;
        sumE += ev.estEnvironmental;
    }
    // The standard error of each mean is well below 1 here; a bias of G/2 would show as 5.
    EXPECT_NEAR(sumG / runs, 10.0, 1.5);
    EXPECT_NEAR(sumE / runs, -20.0, 1.5);
}

TEST(ConnectLayout, HitsLandOnWhatIsDrawn)
{
    for (double w : {9900.0, 15000.0}) {
        SCOPED_TRACE(w);
        const ConnectLayout l(w, 7500, 5, 2);
        for (int s = 1; s <= 10; ++s) {
            const ConnectHit h = l.hit((l.sireLeft(s) + l.sireRight(s)) / 2, 1000, false, false);
            EXPECT_EQ(h.kind, ConnectHit::Kind::Sire);
            EXPECT_EQ(h.index, s);
        }
        for (int herd = 1; herd <= 2; ++herd)
            for (int j = 1; j <= 5; ++j) {
                const ConnectHit h = l.hit((l.slotLeft(herd, j) + l.slotRight(herd, j)) / 2, l.currentTop() + 100, false, false);
                EXPECT_EQ(h.kind, ConnectHit::Kind::Slot);
                EXPECT_EQ(h.herd, herd);
                EXPECT_EQ(h.index, j);
                // With a slot pending only sires count.
                EXPECT_EQ(l.hit((l.slotLeft(herd, j) + l.slotRight(herd, j)) / 2, l.currentTop() + 100, true, false).kind,
                          ConnectHit::Kind::None);
            }
        // Lower row at position 1 holds set 3; herd rows need the links shown.
        const double y = l.lowerRowTop(1) + 150;
        EXPECT_EQ(l.hit(w / 2 - 75, y, false, false).kind, ConnectHit::Kind::LowerRow);
        EXPECT_EQ(l.hit(w / 2 - 75, y, false, false).set, 3);
        EXPECT_EQ(l.hit(200, y, false, false).kind, ConnectHit::Kind::None);
        const ConnectHit row = l.hit(w - 400, y, false, true);
        EXPECT_EQ(row.kind, ConnectHit::Kind::HerdRow);
        EXPECT_EQ(row.herd, 2);
        EXPECT_EQ(row.set, 3);
    }
}

// A press picks a row band of the lower half, a slot span of the current set or a sire
// column; the last band, r = S, is the current set itself.
TEST(ConnectLayout, PressesHitBandsSpansAndSires)
{
    using K = ConnectHit::Kind;
    const double W = 9900, H = 7500;
    // Middle of row band r of S sets, in the lower half.
    auto band = [&](int r, int sets) { return H * (0.9 + (r - 0.1) / (sets + 2)) / 2; };
    const double left = 500, middle = W / 2 - 75, right = W - 400;
    struct Row {
        const char* name; int sets, current; double x, y; bool pending, links; K kind; int herd, set, index;
    } rows[] = {
        {"lower row between the herds", 5, 2, middle, band(1, 5), false, false, K::LowerRow, 0, 3, 0},
        {"the last row wraps round", 5, 2, middle, band(3, 5), false, false, K::LowerRow, 0, 0, 0},
        {"band S is the current set", 5, 2, middle, band(5, 5), false, false, K::LowerRow, 0, 2, 0},
        {"herd 1's row of band S", 5, 2, left, band(5, 5), false, true, K::HerdRow, 1, 2, 0},
        {"herd 2's row of band S", 5, 2, right, band(5, 5), false, true, K::HerdRow, 2, 2, 0},
        {"a herd's row needs the links shown", 5, 2, right, band(5, 5), false, false, K::None, 0, 0, 0},
        {"one set: its only band", 1, 0, left, band(1, 1), false, true, K::HerdRow, 1, 0, 0},
        {"one set, between the herds", 1, 0, middle, band(1, 1), false, false, K::LowerRow, 0, 0, 0},
        {"between two bands", 5, 2, middle, H * (0.9 + 1.4 / 7) / 2, false, false, K::None, 0, 0, 0},
        {"a row pending: rows do nothing", 5, 2, middle, band(1, 5), true, true, K::None, 0, 0, 0},
        {"a slot pending: slots do nothing", 5, 2, 400, H / 3 + 150, true, false, K::None, 0, 0, 0},
        {"herd 1 slot 1", 5, 2, 400, H / 3 + 150, false, false, K::Slot, 1, 0, 1},
        {"herd 1: the gap before slot 5 is slot 5", 5, 2, 3700, H / 3 - 500, false, false, K::Slot, 1, 0, 5},
        {"herd 2 slot 1, at the right", 5, 2, W - 600, H / 3 + 850, false, false, K::Slot, 2, 0, 1},
        {"left of herd 1's first slot", 5, 2, 60, H / 3 + 150, false, false, K::None, 0, 0, 0},
        {"sire 1", 5, 2, 500, 1000, false, false, K::Sire, 0, 0, 1},
        {"sire 10, at the anchors", 5, 2, 9300, 1700, true, false, K::Sire, 0, 0, 10},
        {"between sires 3 and 4", 5, 2, 2980, 1000, true, false, K::None, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ConnectHit h = ConnectLayout(W, H, r.sets, r.current).hit(r.x, r.y, r.pending, r.links);
        EXPECT_EQ(h.kind, r.kind);
        EXPECT_EQ(h.herd, r.herd);
        EXPECT_EQ(h.set, r.set);
        EXPECT_EQ(h.index, r.index);
    }
}

// At every size the window allows (its drawing area is at least 9900 x 7500 twips) the lower
// rows keep clear of each other, of the current set above and of the herd means below.
TEST(ConnectLayout, LowerRowsKeepClearAtEverySizeTheWindowAllows)
{
    for (double height : {7500.0, 9000.0, 15000.0}) {
        for (int sets = 2; sets <= ConnectCore::MaxSets; ++sets) {
            SCOPED_TRACE(testing::Message() << "height " << height << ", sets " << sets);
            const ConnectLayout l(9900, height, sets, 0);
            const double rowHeight = 3 * ConnectLayout::LowerRowHeight;
            EXPECT_GT(l.lowerRowTop(1), l.currentTop() + 3 * ConnectLayout::RowHeight);
            for (int k = 2; k < sets; ++k) EXPECT_GT(l.lowerRowTop(k), l.lowerRowTop(k - 1) + rowHeight);
            EXPECT_LT(l.lowerRowTop(sets - 1) + rowHeight, l.meansTop());
            EXPECT_LT(l.meansTop() + ConnectLayout::RowHeight, l.legendTop() - 40);
        }
    }
}
