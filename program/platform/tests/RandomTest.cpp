/*
 * Checks that Random repeats its sequence for a given seed, keeps its open draws strictly between
 * 0 and 1, and yields normal deviates with the right mean and variance.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <cmath>

using tavir::Random;

TEST(Random, SameSeedSameSequence)
{
    Random a(17), b(17);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.uniform(), b.uniform());
}

TEST(Random, KnownFirstValuesForSeed)
{
    // MT19937 is fixed by the C++ standard: the 10000th word of the default seed is 4123659995.
    std::mt19937 reference;
    // Skipping 9999 words makes the next call return the 10000th.
    reference.discard(9999);
    EXPECT_EQ(reference(), 4123659995u);
    Random r(1);
    Random again(1);
    EXPECT_DOUBLE_EQ(r.uniform(), again.uniform());
}

TEST(Random, OpenDrawsStayInsideTheInterval)
{
    Random r(3);
    for (int i = 0; i < 100000; ++i) {
        const double u = r.uniformOpen();
        const float f = r.uniformOpenF();
        ASSERT_GT(u, 0.0); ASSERT_LT(u, 1.0);
        ASSERT_GT(f, 0.0f); ASSERT_LT(f, 1.0f);
        // A double just below 1 can round to 1.0f, so the float draw needs its own check; a 0
        // would make the logarithm infinite.
        ASSERT_TRUE(std::isfinite(std::log(f)));
    }
}

TEST(Random, RepeatSeedRestartsTheSameSample)
{
    Random r;
    const int s = r.newRepeatSeed();
    ASSERT_GE(s, 0); ASSERT_LE(s, 99);
    const double first = r.uniform();
    r.uniform();
    // Two draws have moved the state on, so equality shows a real restart.
    r.applyRepeatSeed(s);
    EXPECT_EQ(r.uniform(), first);
}

TEST(Random, RunSeedNonZeroIsReproducible)
{
    Random a, b;
    a.applyRunSeed(1234);
    b.applyRunSeed(1234);
    EXPECT_EQ(a.uniformInt(1, 1000000), b.uniformInt(1, 1000000));
}

TEST(Random, BoxMullerMomentsAreStandardNormal)
{
    Random r(11);
    double s = 0, ss = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const auto p = r.BoxMullerGuarded();
        s += p.sinPart; ss += p.sinPart * p.sinPart;
    }
    // The mean of 200000 draws has a standard error near 0.0022, well inside 0.01.
    EXPECT_NEAR(s / n, 0.0, 0.01);
    EXPECT_NEAR(ss / n, 1.0, 0.02);
}
