// Sel simulation: the run-start checks, reproducible runs, and the response to truncation
// selection against R = i h² σP with the finite-population intensity.

#include "SelCore.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>

using namespace tavir;

namespace {

// Joins the message keys of a check in the order they were raised, so that a row can compare them
// as one string.
std::string keysOf(const SelCheck& c)
{
    std::string out;
    for (const SelCheckEvent& e : c.events) {
        // A Rewrite only puts a corrected value back into its box and tells the user nothing, so
        // it does not belong among the messages.
        if (e.kind == SelCheckEvent::Kind::Rewrite) continue;
        if (!out.empty()) out += ' ';
        // Drops the six characters before the number; a shorter key would make substr throw.
        out += std::string(e.key).substr(6);   // "0004"
    }
    return out;
}

} // namespace

TEST(SelCore, RunStartChecks)
{
    // The inputs stand in the order N, p, h², SD, starting mean, year effect; N, p, h2 and sd are
    // the values expected after correction. N is corrected before p, since the least p is 2/N: N =
    // 1 becomes 2, and p = .1 then has to rise to 2/2 = 1. The upper limit is compared before
    // rounding down, so 1000.5 is reported while 10.5 silently becomes 10.
    struct Row {
        const char* what;
        SelInputs in;
        double N, p, h2, sd;
        bool accepted;
        const char* keys;
    } rows[] = {
        {"defaults", {100, 0.1, 0.25, 20, 200, 0}, 100, 0.1, 0.25, 20, true, ""},
        {"N 1 becomes 2, both selected", {1, 0.1, 0.3, 1, 10, 0}, 2, 1, 0.3, 1, true, "0004 0006"},
        {"N above 1000", {2000, 0.1, 0.3, 1, 10, 0}, 1000, 0.1, 0.3, 1, true, "0005"},
        {"N 1000.5 is above 1000", {1000.5, 0.1, 0.3, 1, 10, 0}, 1000, 0.1, 0.3, 1, true, "0005"},
        {"N 49 with p = 2/49 selects two, no warning", {49, 2.0 / 49, 0.3, 1, 10, 0}, 49, 2.0 / 49, 0.3, 1, true, ""},
        {"fractional N rounded down", {10.5, 0.1, 0.3, 1, 10, 0}, 10, 0.2, 0.3, 1, true, "0006"},
        {"p 0.01 of 100 becomes 0.02", {100, 0.01, 0.3, 1, 10, 0}, 100, 0.02, 0.3, 1, true, "0006"},
        {"p 0 (empty box)", {100, 0, 0.3, 1, 10, 0}, 100, 0.02, 0.3, 1, true, "0006"},
        {"p above 1", {100, 1.5, 0.3, 1, 10, 0}, 100, 1, 0.3, 1, true, "0007"},
        {"h² below 0", {100, 0.1, -0.5, 1, 10, 0}, 100, 0.1, 0, 1, true, "0008"},
        {"h² above 1", {100, 0.1, 1.5, 1, 10, 0}, 100, 0.1, 1, 1, true, "0009"},
        {"SD 0 becomes 1", {100, 0.1, 0.3, 0, 10, 0}, 100, 0.1, 0.3, 1, true, "0010"},
        {"SD -5 becomes 5 silently", {100, 0.1, 0.3, -5, 10, 0}, 100, 0.1, 0.3, 5, true, ""},
        {"mean below one SD refused", {100, 0.1, 0.3, 20, 10, 0}, 100, 0.1, 0.3, 20, false, "0011"},
        {"mean 0 refused", {100, 0.1, 0.3, 1, 0, 0}, 100, 0.1, 0.3, 1, false, "0011"},
        {"not finite reads as 0", {NAN, 0.1, 0.3, 1, 10, 0}, 2, 1, 0.3, 1, true, "0004 0006"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const SelCheck c = checkSelInputs(r.in);
        EXPECT_EQ(c.accepted, r.accepted);
        EXPECT_EQ(keysOf(c), r.keys);
        EXPECT_DOUBLE_EQ(c.corrected.PopSize, r.N);
        EXPECT_DOUBLE_EQ(c.corrected.PropSel, r.p);
        EXPECT_DOUBLE_EQ(c.corrected.Heritability, r.h2);
        EXPECT_DOUBLE_EQ(c.corrected.StdDev, r.sd);
        // An accepted run has at least two parents, whatever was typed.
        if (r.accepted) { EXPECT_GE(selectedCount(static_cast<int>(c.corrected.PopSize), c.corrected.PropSel), 2); }
    }
    // The proportion warning is followed by N; the population box is always rewritten.
    const SelCheck c = checkSelInputs({1, 0.1, 0.3, 1, 10, 0});
    // The events come in the order message 0004, rewrite of N, message 0006; the number appended
    // to the last is therefore the corrected N.
    EXPECT_TRUE(c.events.at(2).appendPopSize);
    EXPECT_EQ(c.events.at(1).kind, SelCheckEvent::Kind::Rewrite);
    EXPECT_EQ(c.events.at(1).field, SelField::PopSize);
}

// N·(2/N) comes out just below 2 for many N; the slack keeps two parents selected.
TEST(SelCore, TwoOverNSelectsTwoForEveryPopulationSize)
{
    int below = 0;
    for (int n = 2; n <= 1000; ++n) {
        // An example is 49 · (2/49), which gives 1.9999999999999998; plain truncation would select
        // one parent.
        if (n * (2.0 / n) < 2) ++below;
        EXPECT_EQ(selectedCount(n, 2.0 / n), 2) << n;
        const SelCheck c = checkSelInputs({double(n), 2.0 / n, 0.3, 1, 10, 0});
        EXPECT_EQ(keysOf(c), "") << n;
    }
    EXPECT_GT(below, 0);   // the case is real in double arithmetic
}

TEST(SelCore, SameSeedSameHistoryAndTheYearEffectDoesNotChangeTheAnimals)
{
    const SelInputs in{100, 0.1, 0.4, 20, 200, 0};
    SelInputs withYear = in;
    withYear.GenEffect = 15;
    // y shares a's seed and differs only in the year effect. That effect shifts a whole generation
    // alike, so the ranking and with it the choice of parents stay the same.
    SelCore a(in, 17), b(in, 17), c(in, 18), y(withYear, 17);
    while (a.nextGeneration()) {}
    while (b.nextGeneration()) {}
    while (c.nextGeneration()) {}
    while (y.nextGeneration()) {}
    ASSERT_EQ(a.history().size(), size_t(SelCore::NumGenerations));
    EXPECT_EQ(a.history(), b.history());
    EXPECT_NE(a.history(), c.history());
    for (int g = 1; g <= SelCore::NumGenerations; ++g) {
        EXPECT_NEAR(y.genoMean(g), a.genoMean(g), 1e-9) << g;
        // history() starts with generation 1 at index 0, whereas genoMean() also accepts 0 for the
        // starting population.
        EXPECT_DOUBLE_EQ(a.history()[g - 1].yearEffect, 0);
    }
    EXPECT_FALSE(a.nextGeneration());
}

TEST(SelCore, NoHeritabilityNoGeneticChange)
{
    SelCore s({100, 0.1, 0, 20, 200, 0}, 3);
    while (s.nextGeneration()) {}
    // The means are counted from histLow(), which has to be added to get the trait's own scale; a
    // starting mean of 200 therefore reads 100 here.
    for (int g = 0; g <= SelCore::NumGenerations; ++g) EXPECT_NEAR(s.genoMean(g), 100, 1e-9) << g;
}

TEST(SelCore, HistogramCountsEveryAnimalAndSelectedBarsStayInTheirClasses)
{
    SelCore s({500, 0.2, 0.5, 20, 100, 30}, 5);
    while (s.nextGeneration()) {}
    for (const SelGeneration& g : s.history()) {
        int total = 0;
        // The loop goes one place beyond the classes at both ends, so animals outside the
        // histogram's range are in the total too.
        for (int k = -1; k <= SelCore::NumClasses; ++k) total += g.count(k);
        EXPECT_EQ(total, 500);
        EXPECT_GE(g.truncationClass, 0);
        EXPECT_GE(g.partialCount, 1);
        // The class in which the truncation point falls can be selected in part: at least one and
        // at most all of the .2 · 500 = 100 parents stand in it.
        EXPECT_LE(g.partialCount, s.selected());
        EXPECT_GE(g.selectedMean, g.phenMean);
    }
}

// Mean response per generation over seeded replicates: R = i h² σP, where i is the expected
// mean of the best 10 of 100 standard normal order statistics, 1.7298 (the infinite-population
// 1.7550 would show as a bias of 1.5 %).
TEST(SelCore, ResponseAgreesWithFiniteSampleTheory)
{
    const double h2 = 0.5, sd = 1, i = 1.7298;
    const SelInputs in{100, 0.1, h2, sd, 10, 0};
    const int replicates = 4000;
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int r = 0; r < replicates; ++r) {
        // Fixed seeds, a different one for each replicate, give the same mean on every run, so the
        // test cannot fail by chance now and then.
        SelCore s(in, 1000 + r);
        while (s.nextGeneration()) {}
        // Generation 1 comes from unselected parents; each later one from selected parents.
        for (int g = 2; g <= SelCore::NumGenerations; ++g) {
            const double d = s.genoMean(g) - s.genoMean(g - 1);
            sum += d;
            sumSq += d * d;
            ++n;
        }
    }
    const double mean = sum / n;
    const double se = std::sqrt((sumSq / n - mean * mean) / n) * 1.5;   // generations within a run are correlated
    // 1.7298 · .5 · 1 = 0.8649 per generation; the infinite-population intensity would give
    // 0.8775.
    const double expected = i * h2 * sd;
    EXPECT_NEAR(mean, expected, 3 * se) << "se " << se;
    // Keeps the check above sharp: three standard errors must be smaller than the gap of 0.0126
    // between the two theories, or a response following the wrong one could pass. Fewer replicates
    // widen the error and can break this.
    EXPECT_LT(3 * se, (1.7550 - 1.7298) * h2 * sd);
}
