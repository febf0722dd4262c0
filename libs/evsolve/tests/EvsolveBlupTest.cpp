/*
 * Checks the solver in memory, without work files: first the small-matrix routines on matrices
 * whose answers can be worked out by hand, then whole evaluations through solveEvsolve. The
 * evaluations fill an EvsolveInput by hand or from generated data with a fixed seed, and compare
 * the result with a closed form, with a separate direct solve or with a second run of the solver.
 * Where whole solution vectors are compared, the tolerance follows the size of the solutions.
 */
#include "EvsolveSolver.h"
#include "EvsolveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tavir;

namespace {

// Genetic and residual covariances from standard deviations and correlations.
std::vector<double> covariance(const std::vector<double>& sd, double corr)
{
    const std::size_t n = sd.size();
    std::vector<double> c(n * n);
    // Only traits 0 and 1 have i + j == 1 and take corr in full; other pairs take 0.6 of it. With
    // sd {2, 1, 3, 0.5} and corr 0.4, element (0, 1) is 2 * 1 * 0.4 = 0.8 and element (0, 2) is 2
    // * 3 * 0.24 = 1.44.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            c[i * n + j] = sd[i] * sd[j] * (i == j ? 1.0 : corr * (i + j == 1 ? 1.0 : 0.6));
    return c;
}

void expectSameSolutions(const std::vector<double>& got, const std::vector<double>& want)
{
    // A size mismatch leaves this helper before the loop could index past want; the calling test
    // still goes on.
    ASSERT_EQ(got.size(), want.size());
    double scale = 0;
    // The largest wanted value sets the tolerance for all: at 5 each may be off by 5e-7. If all
    // are zero, only exact zeros pass.
    for (double w : want)
        scale = std::max(scale, std::abs(w));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-7 * scale) << "value " << i;
}

}  // namespace

TEST(EvsolveNumerics, CanonicalTransformDiagonalisesBothMatrices)
{
    const std::vector<double> g = covariance({2.0, 1.0, 3.0, 0.5}, 0.4), r = covariance({4.0, 2.0, 5.0, 1.5}, -0.2);
    const auto ct = CANTRANS(SmallMatrix::fromRows(4, g), SmallMatrix::fromRows(4, r));
    ASSERT_TRUE(ct);
    const SmallMatrix qr = ct->q * SmallMatrix::fromRows(4, r) * ct->q.transposed();
    const SmallMatrix qg = ct->q * SmallMatrix::fromRows(4, g) * ct->q.transposed();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(qr(i, j), i == j ? 1.0 : 0.0, 1e-12);
            EXPECT_NEAR(qg(i, j), i == j ? ct->d[i] : 0.0, 1e-12);
        }

    // One trait: Q = 1/√RCOV, d = GCOV/RCOV.
    const auto one = CANTRANS(SmallMatrix::fromRows(1, {3.0}), SmallMatrix::fromRows(1, {12.0}));
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->q(0, 0), 1.0 / std::sqrt(12.0));
    EXPECT_DOUBLE_EQ(one->d[0], 0.25);
}

TEST(EvsolveNumerics, JacobiRotatesEqualDiagonalBy45Degrees)
{
    // Equal diagonal elements: h is 0 at the first rotation and the angle formula gives t = 1.
    SmallMatrix a = SmallMatrix::fromRows(2, {2.0, 0.5, 0.5, 2.0});
    std::vector<double> d;
    SmallMatrix v;
    int nrot = 0;
    EIGJACOBI(a, d, v, nrot);
    // A matrix of order 2 has one off-diagonal pair, so one rotation finishes it, with eigenvalues
    // 2 - 0.5 and 2 + 0.5. The checks take min, max and the absolute value because neither the
    // order of the eigenvalues nor the sign of an eigenvector is fixed.
    EXPECT_EQ(nrot, 1);
    EXPECT_DOUBLE_EQ(std::min(d[0], d[1]), 1.5);
    EXPECT_DOUBLE_EQ(std::max(d[0], d[1]), 2.5);
    EXPECT_NEAR(std::abs(v(0, 0)), std::sqrt(0.5), 1e-15);

    // Diagonal elements a hair apart: the shortcut t = a/h would blow up; the rotation stays sound.
    a = SmallMatrix::fromRows(2, {2.0, 0.5, 0.5, 2.0 + 1e-12});
    // The matrix had to be set again because the first call destroyed its upper triangle. The
    // extra 1e-12 moves each eigenvalue by about 5e-13, so 1.5 and 2.5 still hold within the
    // tolerance.
    EIGJACOBI(a, d, v, nrot);
    EXPECT_NEAR(std::min(d[0], d[1]), 1.5, 1e-12);
    EXPECT_NEAR(std::max(d[0], d[1]), 2.5, 1e-12);
}

TEST(EvsolveNumerics, InvertAndItsRefusals)
{
    SmallMatrix a = SmallMatrix::fromRows(3, {0.0, 2.0, 1.0, 1.0, 1.0, 0.0, 3.0, 0.0, 2.0});  // needs pivoting
    // INVERT overwrites its argument, so the product check needs this copy.
    const SmallMatrix orig = a;
    ASSERT_TRUE(INVERT(a));
    const SmallMatrix id = orig * a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(id(i, j), i == j ? 1.0 : 0.0, 1e-14);

    ::testing::internal::CaptureStdout();
    // The second row is twice the first, so elimination leaves 0 as the second pivot.
    SmallMatrix singular = SmallMatrix::fromRows(2, {1.0, 2.0, 2.0, 4.0});
    EXPECT_FALSE(INVERT(singular));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " SUBROUTINE INVERT : MATRIX IS SINGULAR\n");

    ::testing::internal::CaptureStdout();
    // The identity is invertible; only its order can be the reason for this refusal.
    SmallMatrix five = SmallMatrix::identity(5);
    EXPECT_FALSE(INVERT(five));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    SmallMatrix l;
    // Second pivots by hand: 2 - 1/4 = 1.75 is accepted, 1 - 4 = -3 is refused, and 1e-9 is
    // positive but below 1e-6 of its diagonal element.
    EXPECT_TRUE(CHOLFAC(SmallMatrix::fromRows(2, {4.0, 1.0, 1.0, 2.0}), l));
    EXPECT_FALSE(CHOLFAC(SmallMatrix::fromRows(2, {1.0, 2.0, 2.0, 1.0}), l));        // indefinite
    EXPECT_FALSE(CHOLFAC(SmallMatrix::fromRows(2, {1.0, 1.0, 1.0, 1.0 + 1e-9}), l));  // nearly singular
}

TEST(EvsolveBlup, OneTraitWithoutPedigreeMatchesClosedForm)
{
    // No parents, no fixed effects: mean = average y, x(a) = (y(a) − mean) / (1 + α).
    EvsolveInput in;
    in.nanim = 5;
    in.ntrt = 1;
    in.gcov = {3.0};
    in.rcov = {9.0};
    in.sire.assign(5, 0);
    in.dam.assign(5, 0);
    in.yobs = {10.0, 12.0, 7.0, 15.0, 11.0};
    const EvsolveResult r = solveEvsolve(in);
    ASSERT_TRUE(r.ok) << r.problem;
    // The average of the five records is 55 / 5, and alpha is RCOV/GCOV = 9 / 3. The record 15
    // therefore gives a solution of (15 - 11) / 4 = 1.
    const double mean = 11.0, alpha = 3.0;
    for (int a = 0; a < 5; ++a)
        EXPECT_NEAR(r.soln[a], (in.yobs[a] - mean) / (1.0 + alpha), 1e-9);
}

TEST(EvsolveBlup, AgreesWithDirectSolve)
{
    struct Row {
        const char* name;
        int ntrt;
        std::vector<double> gcov, rcov;
        bool covariate;
    } rows[] = {
        {"one trait, covariate", 1, {2.0}, {6.0}, true},
        {"two traits", 2, covariance({1.5, 0.8}, 0.5), covariance({3.0, 2.0}, 0.3), false},
        {"four traits", 4, covariance({1.0, 2.0, 0.7, 1.3}, 0.45), covariance({2.0, 3.0, 1.5, 2.5}, -0.25), false},
        {"four traits, covariate, low heritability", 4, covariance({0.3, 0.4, 0.2, 0.5}, 0.7),
         covariance({3.0, 3.0, 2.5, 2.0}, 0.2), true},
    };
    std::uint32_t seed = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row draws its data from a seed of its own, 2 to 5, so a failure repeats on the same
        // data.
        const EvsolveInput in = evtest::generatedData(60, row.ntrt, row.gcov, row.rcov, row.covariate, ++seed);
        const EvsolveResult r = solveEvsolve(in);
        ASSERT_TRUE(r.ok) << r.problem;
        expectSameSolutions(r.soln, evtest::directMultiTraitSolve(in));
        const auto a = evtest::tabularRelationship(in.sire, in.dam);
        for (int i = 0; i < in.nanim; ++i)
            EXPECT_NEAR(r.fcoef[i], a[i][i] - 1.0, 1e-12);
    }
}

TEST(EvsolveBlup, UnusedLevelKeepsModelIntact)
{
    // Declaring more levels than the data carries changes nothing for the animals.
    EvsolveInput in = evtest::generatedData(40, 2, covariance({1.0, 1.0}, 0.3), covariance({2.0, 2.0}, 0.1), false, 5);
    const EvsolveResult plain = solveEvsolve(in);
    // Only the declared count grows; the level codes in the records stay as generated.
    in.fixed[0].nlevel = 40;
    const EvsolveResult wider = solveEvsolve(in);
    ASSERT_TRUE(plain.ok && wider.ok);
    expectSameSolutions(wider.soln, plain.soln);
}

TEST(EvsolveBlup, ManyLevelsAgreeWithDirectSolve)
{
    // More non-animal equations than the preconditioner's coarse space takes: the diagonal
    // alone steers the search, and the solutions are the same.
    EvsolveInput in = evtest::generatedData(170, 1, {2.0}, {5.0}, true, 9);
    in.fixed[0].nlevel = 160;
    // 7 and 160 have no common factor, so the first 160 animals meet each level once and later
    // animals start over: animal index 160 gets level 1 again.
    for (int a = 0; a < in.nanim; ++a)
        in.fixlev[static_cast<std::size_t>(a) * in.nfix()] = 1 + (a * 7) % 160;
    const EvsolveResult r = solveEvsolve(in);
    ASSERT_TRUE(r.ok) << r.problem;
    expectSameSolutions(r.soln, evtest::directMultiTraitSolve(in));
}

// A mode-1 run with no trait has nothing to solve.
TEST(EvsolveBlup, NoTraitIsRefused)
{
    // The pedigree below is valid, and ntrt is left unset, so the missing trait is what gets
    // refused.
    EvsolveInput none;
    none.fileMode = 1;
    none.nanim = 2;
    none.sire = {0, 0};
    none.dam = {0, 1};
    EXPECT_FALSE(solveEvsolve(none).ok);
}
