/*
 * Checks the numeric building blocks against known values: the inverse normal, ranking by keys,
 * the random stream, summary statistics and inbreeding coefficients. The tests share no state, so
 * their order does not matter. Bad input shows up in two ways: GCEF sets ifail and returns 0,
 * while the statistics throw PedflowStop, whose text is compared word for word.
 */
#include "PedflowNumerics.h"
#include "PedflowStop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pedflow;

TEST(PedflowNumerics, GcefReferenceValues)
{
    // Probabilities 0 and 1 must give exactly -7 and 7, hence the tolerance of 0; the other rows
    // allow for the approximation and the float argument.
    struct Row { float p; double z; double tol; } rows[] = {
        {0.5f, 1.01e-7, 1e-8}, {0.975f, 1.96039, 2e-5}, {0.025f, -1.96039, 2e-5},
        {0.0f, -7.0, 0.0}, {1.0f, 7.0, 0.0}, {1e-10f, -6.361, 1e-3},
    };
    for (const Row& r : rows) {
        // Starts at a value other than the expected one, here and in the loop below, so the check
        // fails if GCEF leaves ifail unwritten.
        int ifail = -1;
        EXPECT_NEAR(GCEF(r.p, &ifail), r.z, r.tol) << r.p;
        EXPECT_EQ(ifail, 0);
    }
    for (float p : {-0.1f, 1.5f}) {
        int ifail = 0;
        EXPECT_EQ(GCEF(p, &ifail), 0.0);
        EXPECT_EQ(ifail, 1);
    }
}

TEST(PedflowNumerics, PermutationOrdersByDecreasingKeyEarlierIndexFirstOnTies)
{
    const float keys[] = {0.3f, 0.9f, 0.3f, 0.1f, 0.9f};
    std::int32_t perm[5];
    orderByKeys(keys, perm);
    // Positions count from 1: the two keys 0.9 stand at 2 and 5, the two 0.3 at 1 and 3, and 0.1
    // at 4.
    EXPECT_EQ(std::vector<std::int32_t>(perm, perm + 5), (std::vector<std::int32_t>{2, 5, 1, 3, 4}));

    // Empty: nothing drawn; one element: one draw.
    Uniform a, b;
    a.seed(-3, 4);
    b.seed(-3, 4);
    rand_permutation(a, std::span<std::int32_t>());
    std::int32_t one[1] = {0};
    rand_permutation(a, one);
    EXPECT_EQ(one[0], 1);
    // One draw on b makes up for the single-element call on a; the next values agree only if the
    // empty call drew nothing.
    b.next();
    EXPECT_EQ(a.next(), b.next());

    // Many equal keys do not deepen anything: a large permutation of all-equal keys.
    std::vector<float> equal(200000, 0.5f);
    std::vector<std::int32_t> big(equal.size());
    orderByKeys(equal, big);
    EXPECT_EQ(big.front(), 1);
    EXPECT_EQ(big.back(), 200000);
}

TEST(PedflowNumerics, UniformStreamIsInUnitIntervalAndRepeatsForASeedPair)
{
    Uniform a, b;
    a.seed(-12345678, 87654321);
    b.seed(-12345678, 87654321);
    for (int i = 0; i < 1000; ++i) {
        const double u = a.next();
        EXPECT_EQ(u, b.next());
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
    b.seed(-12345678, 87654322);
    EXPECT_NE(a.next(), b.next());
}

TEST(PedflowNumerics, SummaryStatistics)
{
    const float x[] = {1, 2, 3, 4};
    // Squared deviations from the mean 2.5 sum to 5; divided by n - 1 = 3 that is 1.6667, and the
    // standard error is sqrt(1.6667 / 4) = 0.6455.
    EXPECT_NEAR(real_var(x), 1.6666667, 1e-6);
    EXPECT_NEAR(real_sem(x), 0.6454972, 1e-6);
    EXPECT_EQ(real_mean(std::span<const float>(x, 1)), 1.0);
    const double d[] = {0.25, 0.75};
    EXPECT_EQ(dp_mean(d), 0.5);
    const float y3[] = {2, 4, 6}, x3[] = {1, 2, 3}, x4[] = {1, 2, 3, 9};
    EXPECT_FLOAT_EQ(real_reg_n(y3, x3, 3), 2.0f);
    EXPECT_FLOAT_EQ(real_reg_n(y3, x4), 2.0f);   // unequal lengths: a warning, 3 pairs

    struct Refusal { std::function<void()> call; const char* line; } refusals[] = {
        {[] { real_mean({}); }, "ERROR!!, attempt to calculate mean of zero elements in FUNCTION real_mean"},
        {[] { dp_mean({}); }, "ERROR!!, attempt to calculate mean of zero elements in FUNCTION dp_mean"},
        {[&] { real_var(std::span<const float>(x, 1)); },
         "ERROR!!, attempt to calculate variance of only one element in FUNCTION real_var"},
        {[&] { real_sem(std::span<const float>(x, 1)); },
         "ERROR!!, attempt to calculate s.e. mean of only one element in FUNCTION real_sem"},
        {[&] { real_reg_n(y3, x3, 1); },
         "ERROR!!, attempt to calculate regression of only one pair in FUNCTION real_reg_n"},
        {[&] { real_reg_n(x, x4, 5); },
         "ERROR!!, arrays smaller than number of elements for regression in FUNCTION real_reg_n"},
    };
    for (const Refusal& r : refusals) {
        try {
            r.call();
            ADD_FAILURE() << "accepted: " << r.line;
        } catch (const PedflowStop& stop) {
            EXPECT_STREQ(stop.what(), r.line);
        }
    }
}

TEST(PedflowNumerics, InbreedingOnTextbookPedigrees)
{
    // 1, 2, 3 base; 4, 5 full sibs of 1 x 2; 6 half sib of 4 (1 x 3);
    // 7 = 4 x 5 (full sibs), 8 = 4 x 6 (half sibs), 9 = 1 x 4 (parent x offspring),
    // 10 = 7 x 3 then 11 = 4 x 5 again after a different pair, 12 one parent known.
    const std::int32_t sire[] = {0, 0, 0, 1, 1, 1, 4, 4, 1, 7, 4, 4, 4};
    const std::int32_t dam[] = {0, 0, 0, 2, 2, 3, 5, 6, 4, 3, 5, 5, 0};
    // Parents are numbered from 1 with 0 for unknown, so the result has one slot more than the 13
    // animals and animal i is read at f[i]. By the arrays, 11 and 12 are both 4 x 5, and 13 has
    // only a sire.
    const auto f = calc_fcoef(sire, dam);
    ASSERT_EQ(f.size(), 14u);
    EXPECT_EQ(f[0], -1.0);
    const double expected[] = {0, 0, 0, 0, 0, 0, 0.25, 0.125, 0.25, 0, 0.25, 0.25, 0};
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_NEAR(f[i + 1], expected[i], 1e-12) << "animal " << i + 1;

    // Offspring of two inbred full sibs: F = 0.375 (full-sib mating, second generation).
    const std::int32_t s2[] = {0, 0, 1, 1, 3, 3, 5};
    const std::int32_t d2[] = {0, 0, 2, 2, 4, 4, 6};
    // Animals 5 and 6 come from the full sibs 3 and 4. Their coancestry, the F of animal 7, is
    // (0.5 + 0.5 + 2 x 0.25) / 4 = 0.375.
    EXPECT_NEAR(calc_fcoef(s2, d2)[7], 0.375, 1e-12);
}
