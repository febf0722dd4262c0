#include "NucleusModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavir;

namespace {

double exactIntensity(double p)
{
    double lo = -10, hi = 10;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2;
        (0.5 * std::erfc(mid / std::sqrt(2.0)) > p ? lo : hi) = mid;
    }
    const double x = (lo + hi) / 2;
    return std::exp(-x * x / 2) / std::sqrt(2 * M_PI) / p;
}

NucleusInputs withFlags(bool upm, bool dnm, bool upf, bool dnf)
{
    NucleusInputs in;
    in.malesUp = upm;
    in.malesDown = dnm;
    in.femalesUp = upf;
    in.femalesDown = dnf;
    return in;
}

double populationMean(const NucleusModel& m, int g)
{
    const double p = m.inputs().nucleusShare;
    return p * m.nucleusMean(g) + (1 - p) * m.baseMean(g);
}

} // namespace

TEST(NucleusModel, ClosedNucleusGivesTextbookGains)
{
    // Each closed tier: gain per generation = sigma (i_m r_m + i_f r_f) / 2.
    NucleusModel m(withFlags(false, false, false, false));
    EXPECT_NEAR(m.curveScale(), 0.4375, 1e-12);
    ASSERT_TRUE(m.step());
    const double im = exactIntensity(0.1), iff = exactIntensity(0.6);
    EXPECT_NEAR(m.nucleusMean(2), 2 * (im + iff) * 0.75 / 2, 0.025 * 2 * (im + iff) * 0.75 / 2);
    EXPECT_NEAR(m.baseMean(2), 2 * (im + iff) * 0.5 / 2, 0.025 * 2 * (im + iff) * 0.5 / 2);
    EXPECT_EQ(m.nucSiresFromBase(1), 0);
    EXPECT_EQ(m.baseDamsFromNuc(1), 0);
    EXPECT_FALSE(m.anyQuotaShort());
}

TEST(NucleusModel, OpenSchemeBeatsClosedWithEqualAccuracies)
{
    auto equal = [](NucleusInputs in) {
        in.nucleusMaleAccuracy = in.nucleusFemaleAccuracy = in.baseMaleAccuracy = in.baseFemaleAccuracy = 0.6;
        return in;
    };
    NucleusModel closed(equal(withFlags(false, false, false, false)));
    NucleusModel open(equal(withFlags(true, true, true, true)));
    for (int g = 0; g < 6; ++g) {
        ASSERT_TRUE(closed.step());
        ASSERT_TRUE(open.step());
    }
    // Closed tiers with equal accuracies move together; the open nucleus leads and the
    // population as a whole gains more.
    EXPECT_NEAR(closed.nucleusMean(7), closed.baseMean(7), 1e-9);
    EXPECT_GT(open.nucleusMean(7), open.baseMean(7));
    EXPECT_GT(populationMean(open, 7), populationMean(closed, 7));
}

TEST(NucleusModel, PolicyTable)
{
    EXPECT_EQ(nucleusPolicy(false, false), NucleusPolicy::Closed);
    EXPECT_EQ(nucleusPolicy(false, true), NucleusPolicy::DownOnly);
    EXPECT_EQ(nucleusPolicy(true, false), NucleusPolicy::UpOnly);
    EXPECT_EQ(nucleusPolicy(true, true), NucleusPolicy::BothWays);

    // Equal accuracies and equal means in generation 1: a pooled ranking takes the nucleus
    // sires in proportion to the tiers' sizes, 80 % from the base.
    struct Row { bool up, down; double nucFromBase; bool baseFromNucZero; } rows[] = {
        {false, false, 0, true},
        {false, true, 0, false},
        {true, false, 80, true},
        {true, true, 80, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.up << r.down);
        NucleusInputs in = withFlags(r.up, r.down, r.up, r.down);
        in.nucleusMaleAccuracy = in.baseMaleAccuracy = in.nucleusFemaleAccuracy = in.baseFemaleAccuracy = 0.6;
        NucleusModel m(in);
        const auto s = m.step();
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->sires.nucleusFromBase, r.nucFromBase, 1.0);
        if (r.baseFromNucZero) {
            EXPECT_EQ(s->sires.baseFromNucleus, 0);
        } else {
            EXPECT_GE(s->sires.baseFromNucleus, 0);
        }
        EXPECT_FALSE(s->sires.quotaShort);
    }
}

TEST(NucleusModel, SelectionProportionOneRunsToTheEnd)
{
    NucleusInputs in;
    in.maleProportion = 1;
    in.femaleProportion = 1;
    for (bool open : {false, true}) {
        in.malesUp = in.malesDown = in.femalesUp = in.femalesDown = open;
        NucleusModel m(in);
        int steps = 0;
        while (m.step()) ++steps;
        EXPECT_EQ(steps, NucleusModel::MaxGeneration - 1);
        EXPECT_EQ(m.canStep(), NucleusModel::Refusal::LastGeneration);
        for (int g = 1; g <= NucleusModel::MaxGeneration; ++g) EXPECT_TRUE(std::isfinite(m.nucleusMean(g)));
        // Every candidate used: each quota, nucleus and base, a shade below the whole mass,
        // fills within the scale and no shortfall is reported.
        EXPECT_FALSE(m.anyQuotaShort());
    }
}

TEST(NucleusModel, MeansOffTheGridRefuseTheStep)
{
    NucleusInputs in;
    in.maleProportion = 0.01;
    in.femaleProportion = 0.05;
    in.nucleusMaleAccuracy = in.nucleusFemaleAccuracy = 1;
    NucleusModel m(in);
    while (m.step()) {}
    EXPECT_EQ(m.canStep(), NucleusModel::Refusal::MalesOffGrid);
    const int g = m.generation();
    EXPECT_FALSE(m.step());
    EXPECT_EQ(m.generation(), g);
}

TEST(NucleusModel, InputsCheckedAtStart)
{
    EXPECT_FALSE(NucleusInputs{}.problem());
    struct Row { const char* what; void (*set)(NucleusInputs&); } rows[] = {
        {"share 0", [](NucleusInputs& i) { i.nucleusShare = 0; }},
        {"share 1", [](NucleusInputs& i) { i.nucleusShare = 1; }},
        {"male proportion 0", [](NucleusInputs& i) { i.maleProportion = 0; }},
        {"female proportion above 1", [](NucleusInputs& i) { i.femaleProportion = 1.2; }},
        {"accuracy 0", [](NucleusInputs& i) { i.baseFemaleAccuracy = 0; }},
        {"accuracy above 1", [](NucleusInputs& i) { i.nucleusMaleAccuracy = 1.5; }},
        {"sigma 0", [](NucleusInputs& i) { i.geneticSD = 0; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NucleusInputs in;
        r.set(in);
        EXPECT_TRUE(in.problem());
    }
}

// Dams of accuracy 1 reach below -4 SD, the scale's left end, and every female is wanted: the
// base quota stays open at the end of the scan. The tier takes every candidate scanned (the
// dams' mean a little above that of all females) and the step goes on.
TEST(NucleusModel, AQuotaOpenAtTheScalesEndTakesWhatItScanned)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        NucleusInputs in = withFlags(open, open, open, open);
        in.femaleProportion = 1;
        in.nucleusFemaleAccuracy = in.baseFemaleAccuracy = 1;
        NucleusModel m(in);
        const auto s = m.step();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->dams.quotaShort);
        EXPECT_FALSE(s->sires.quotaShort);
        EXPECT_TRUE(m.anyQuotaShort());
        const double p = in.nucleusShare;
        const double all = p * s->dams.nucleusParentsMean + (1 - p) * s->dams.baseParentsMean;
        EXPECT_GT(all, 0);
        EXPECT_LT(all, 1e-3 * in.geneticSD);
        EXPECT_TRUE(m.step());
    }
}
