#include "LociCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tavir;

// Expected mean and variances against Falconer and Mackay (1996), ch. 7-8:
// M = a(p - q) + 2pqd, alpha = a + d(q - p), V_A = 2pq alpha^2, V_D = (2pqd)^2, times L.
TEST(LociCore, MomentsFollowFalconerAndMackay)
{
    struct Row { double L, a, d, p, mean, va, vd; } rows[] = {
        {1, 1, 0, 0.5, 0, 0.5, 0},                 // defaults: SD .7071
        {3, 2, 0, 0, -6, 0, 0},                    // fixed for the second allele
        {3, 2, 0, 1, 6, 0, 0},                     // fixed for the first
        {1, 1, 2, 0.5, 1, 0.5, 1},                 // d = 2a, p = .5: alpha = a, M = d / 2
        {10, 1, 0.5, 0.6, 4.4, 3.888, 0.576},      // alpha = .9
        {4, 0, 1, 0.25, 1.5, 4 * 2 * 0.1875 * 0.25, 4 * 0.375 * 0.375},   // pure dominance
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "L " << r.L << " a " << r.a << " d " << r.d << " p " << r.p);
        const LociMoments m = lociMoments({25, r.L, r.a, r.d, r.p});
        EXPECT_NEAR(m.mean, r.mean, 1e-12);
        EXPECT_NEAR(m.additiveVariance, r.va, 1e-12);
        EXPECT_NEAR(m.dominanceVariance, r.vd, 1e-12);
        EXPECT_NEAR(m.sd, std::sqrt(r.va + r.vd), 1e-12);
    }
}

// Second route: the variance of the genotypic values taken straight from the genotype
// frequencies equals V_A + V_D per locus.
TEST(LociCore, VarianceEqualsThatOfTheGenotypeTable)
{
    for (double p : {0.0, 0.1, 0.37, 0.5, 0.92, 1.0})
        for (double d : {-3.0, 0.0, 0.4, 2.5}) {
            const double q = 1 - p, a = 1.7;
            const double f[3] = {p * p, 2 * p * q, q * q}, g[3] = {a, d, -a};
            double mean = 0, sq = 0;
            for (int k = 0; k < 3; ++k) { mean += f[k] * g[k]; sq += f[k] * g[k] * g[k]; }
            const LociMoments m = lociMoments({25, 1, a, d, p});
            EXPECT_NEAR(m.mean, mean, 1e-12) << p << ' ' << d;
            EXPECT_NEAR(m.sd * m.sd, sq - mean * mean, 1e-12) << p << ' ' << d;
        }
}

TEST(LociCore, SampleAgreesWithExpectationStatistically)
{
    Random random(2024);
    const LociParams params{5000, 10, 1, 0.5, 0.3};
    const LociSample s = simulateLoci(params, random);
    ASSERT_EQ(s.deviations.size(), 5000u);
    const double n = 5000;
    const double mean = std::accumulate(s.deviations.begin(), s.deviations.end(), 0.0) / n;
    double ss = 0;
    for (double x : s.deviations) ss += (x - mean) * (x - mean);
    const double var = ss / (n - 1), sd = s.expected.sd;
    EXPECT_NEAR(mean, 0, 4 * sd / std::sqrt(n));                       // 4 standard errors
    EXPECT_NEAR(var / (sd * sd), 1, 4 * std::sqrt(2 / (n - 1)));        // about 8 %
    EXPECT_NEAR(s.meanDeviation, mean, 1e-9);
    EXPECT_EQ(std::accumulate(s.counts.begin(), s.counts.end(), 0), 5000);
}

TEST(LociCore, DefaultsFillThreeBarsAndFixedLociOneBar)
{
    Random random(7);
    LociSample s = simulateLoci(LociParams{}, random);
    for (int b = 0; b < LociSample::Bars; ++b) {
        const bool used = b == 14 || b == 20 || b == 25;   // -1.41, 0, +1.41 SD
        EXPECT_TRUE(used || s.counts[b] == 0) << b;
    }
    EXPECT_EQ(s.counts[14] + s.counts[20] + s.counts[25], 25);

    s = simulateLoci({30, 4, 1, 0, 0}, random);
    EXPECT_EQ(s.expected.sd, 0);
    EXPECT_EQ(s.histogramSd, 1);
    EXPECT_EQ(s.counts[20], 30);
    EXPECT_EQ(s.outOfRange, 0);
}

TEST(LociCore, RareHeterozygotesPileIntoTheEndBarAndAreCounted)
{
    Random random(3);
    // p = .01, a = 5: a heterozygote lies 7 SD above the mean.
    const LociSample s = simulateLoci({2000, 1, 5, 0, 0.01}, random);
    int beyond = 0;
    for (double x : s.deviations) beyond += x >= 5 * s.expected.sd;
    EXPECT_GT(beyond, 1);
    EXPECT_EQ(s.outOfRange, beyond);
    EXPECT_GE(s.counts[LociSample::Bars - 1], beyond);
}

// Regression: 2.5 animals of 1.9 loci simulated 2 animals of 1 locus but divided the sample
// mean by 2.5 and printed the expected SD of 1.9 loci, so the marker and the text did not
// describe the histogram.
TEST(LociCore, FractionalSizesAreRoundedDownEverywhere)
{
    Random random(1);
    const LociSample s = simulateLoci({2.5, 1.9, 1, 0.5, 0.3}, random);
    EXPECT_EQ(s.deviations.size(), 2u);
    const LociMoments whole = lociMoments({2, 1, 1, 0.5, 0.3});
    EXPECT_DOUBLE_EQ(s.expected.mean, whole.mean);
    EXPECT_DOUBLE_EQ(s.expected.sd, whole.sd);
    EXPECT_NEAR(s.meanDeviation, (s.deviations[0] + s.deviations[1]) / 2, 1e-12);
    EXPECT_NEAR(s.cellHeight, 0.6 * std::sqrt(1.0 / 2.0), 1e-12);
}
