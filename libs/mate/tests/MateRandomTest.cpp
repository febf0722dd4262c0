/*
 * Pins down a matrix factorisation, seeded random streams, scaled normal deviates and random
 * orderings by their numerical results. Generators started from equal seeds run side by side, so a
 * twin must consume its stream in the same order to agree. The variance test has a fixed seed, so
 * its tolerances meet the same sample on each run.
 */
#include "MateRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace tavir::mate;

TEST(MateDecomp, FactorsPositiveDefiniteMatrices)
{
    std::vector<double> l;
    ASSERT_TRUE(DECOMP(l, {1}, 1));
    EXPECT_DOUBLE_EQ(l[0], 1);
    ASSERT_TRUE(DECOMP(l, {0.36}, 1));
    EXPECT_FLOAT_EQ(static_cast<float>(l[0]), 0.6f);

    // 1 on the diagonal, 0.5 below it: 1, 0.5 and sqrt(0.75) to single precision.
    ASSERT_TRUE(DECOMP(l, {1, 0.5, 0.5, 1}, 2));
    EXPECT_DOUBLE_EQ(l[0], 1);
    // Storage is row by row: index 2 is row 1, column 0, and index 1 lies above the diagonal.
    EXPECT_DOUBLE_EQ(l[2], 0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(l[3]), std::sqrt(0.75f));
    EXPECT_DOUBLE_EQ(l[1], 0);   // nothing above the diagonal

    // L L' gives back a 3 by 3 matrix to single precision.
    const std::vector<double> r = {4, 2, 0.4, 2, 3, 0.5, 0.4, 0.5, 2};
    ASSERT_TRUE(DECOMP(l, r, 3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += l[i * 3 + k] * l[j * 3 + k];
            EXPECT_NEAR(sum, r[i * 3 + j], 1e-6);
        }
}

TEST(MateDecomp, RefusesMatricesNotPositiveDefinite)
{
    std::vector<double> l;
    EXPECT_FALSE(DECOMP(l, {0}, 1));
    EXPECT_FALSE(DECOMP(l, {-0.2}, 1));
    // The second pivot is 1 - 1 x 1 = 0 here and 1 - 2 x 2 = -3 in the next case.
    EXPECT_FALSE(DECOMP(l, {1, 1, 1, 1}, 2));       // singular
    EXPECT_FALSE(DECOMP(l, {1, 2, 2, 1}, 2));       // indefinite
}

TEST(MateRandom, UniformStaysInOpenZeroClosedOneAndRepeats)
{
    MateRandom a(4711), b(4711), c(4712);
    bool differs = false;
    for (int i = 0; i < 100000; ++i) {
        const float u = a.uniform();
        ASSERT_GT(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_EQ(u, b.uniform());
        differs = differs || u != c.uniform();
    }
    EXPECT_TRUE(differs);
    a.reseed(4711);
    b.reseed(4711);
    float x = 0, y = 0, x2 = 0, y2 = 0;
    a.NORAN(x, y);
    b.NORAN(x2, y2);
    EXPECT_EQ(x, x2);
    EXPECT_EQ(y, y2);
}

TEST(MateRandom, NormalDeviatesHaveUnitVariance)
{
    MateRandom r(99);
    const std::vector<double> lamda = {2};   // deviates with variance 4
    std::vector<double> v;
    double sum = 0, sq = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        r.RANVEC(v, lamda, 1);
        sum += v[0];
        sq += v[0] * v[0];
    }
    EXPECT_NEAR(sum / n, 0, 0.02);           // 4.5 standard errors
    // The mean square has standard error 4 x sqrt(2 / 200000) = 0.0126, so 0.06 is about 4.7 of
    // them.
    EXPECT_NEAR(sq / n, 4, 0.06);
}

TEST(MateRandom, VecranIsTheOrderOfSelectingTheLargest)
{
    // The leftover 7 makes the test notice if a count of 0 does not empty the vector.
    std::vector<std::int32_t> order = {7};
    MateRandom r(5);
    r.VECRAN(0, order);
    EXPECT_TRUE(order.empty());
    r.VECRAN(1, order);
    EXPECT_EQ(order, std::vector<std::int32_t>{1});

    // The original quadratic selection on the same uniform numbers gives the same order.
    for (int n : {2, 17, 500}) {
        SCOPED_TRACE(n);
        // Equal seeds let b replay the numbers a draws, which holds only while VECRAN takes one
        // uniform per position, in index order.
        MateRandom a(n), b(n);
        a.VECRAN(n, order);
        std::vector<float> rand(n);
        for (float& u : rand)
            u = b.uniform();
        std::vector<std::int32_t> expected(n);
        for (int j = 0; j < n; ++j) {
            float top = -999.0f;
            int kept = 0;
            for (int k = 0; k < n; ++k)
                if (rand[k] > top) {
                    top = rand[k];
                    kept = k;
                }
            expected[j] = kept + 1;
            // -999 lies below every uniform, so a taken position cannot win again: 0.2, 0.9, 0.5
            // gives the order 2, 3, 1.
            rand[kept] = -999.0f;
        }
        EXPECT_EQ(order, expected);
        std::vector<std::int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(sorted[j], j + 1);
    }
}
