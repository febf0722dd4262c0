/*
 * Checks the 1-based matrix routines and, built on them, the selection index arithmetic, against
 * tables worked by hand or held as reference figures. The inverse is tried first with sound,
 * singular and rescaled input, because the index weights b = P⁻¹·G·a rest on its verdict about
 * dependent rows. The later tests fill a CoreData record, pass it with a flag for each trait to
 * ComputeIndexWeights, and read back a status, the weights and the index SD. Slot 0 of the trait
 * arrays is a filler, since traits count from 1.
 */
#include "Matrix.h"
#include "SelectionIndex.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {
// Builds a matrix from nested braces, filling it through the 1-based operator. The width is taken
// from the first row, so there must be at least one row and the rows must be equally long.
Matrix make(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    const int m = static_cast<int>(rows.begin()->size());
    Matrix a(n, m);
    int i = 1;
    for (const auto& r : rows) {
        int j = 1;
        for (double v : r) a(i, j++) = v;
        ++i;
    }
    return a;
}
}

TEST(Matrix, InverseCases)
{
    // A refused pivot sets ierr to 1 and leaves zeros in its row and column, while the remaining
    // traits are still inverted. In {{1,2},{2,4}} the second pivot is 4 - 2·2/1 = 0, so only 1/1
    // remains. In {{-2,1},{1,3}} the negative first pivot is refused and 1/3 is left for the
    // second. The last row is not symmetric (determinant 25), so swapped indices would show.
    struct Row { Matrix a; Matrix expected; int ierr; } rows[] = {
        {make({{4}}), make({{0.25}}), 0},
        {make({{0}}), make({{0}}), 1},
        {make({{1, 1, 0}, {1, 1, 0}, {0, 0, 2}}), make({{1, 0, 0}, {0, 0, 0}, {0, 0, 0.5}}), 1},
        {make({{4, 2}, {2, 3}}), make({{0.375, -0.25}, {-0.25, 0.5}}), 0},
        {make({{1, 2}, {2, 4}}), make({{1, 0}, {0, 0}}), 1},
        {make({{-2, 1}, {1, 3}}), make({{0, 0}, {0, 1.0 / 3}}), 1},
        {make({{2, 1, 0}, {0, 3, 1}, {1, 0, 4}}), make({{12.0 / 25, -4.0 / 25, 1.0 / 25}, {1.0 / 25, 8.0 / 25, -2.0 / 25}, {-3.0 / 25, 1.0 / 25, 6.0 / 25}}), 0},
    };
    for (const Row& r : rows) {
        // The copy shows afterwards that inv leaves its input alone.
        const Matrix before = r.a;
        Matrix ainv(r.a.rows(), r.a.rows());
        int ierr = 0;
        inv(r.a, ainv, ierr);
        EXPECT_EQ(ierr, r.ierr);
        EXPECT_EQ(r.a, before);
        for (int i = 1; i <= r.a.rows(); ++i)
            for (int j = 1; j <= r.a.rows(); ++j) EXPECT_NEAR(ainv(i, j), r.expected(i, j), 1e-12) << i << "," << j;
    }
    Matrix out(1, 1);
    // The flag goes in already set, and a matrix that inverts well must not clear it.
    int ierr = 1;
    inv(make({{4}}), out, ierr);
    EXPECT_EQ(ierr, 1);   // a set flag stays set
    // A floor on the pivots is strict: a pivot equal to it is refused.
    for (const auto& [pivot, refused] : {std::pair{1e-4, 1}, std::pair{1.1e-4, 0}}) {
        // inv does not clear the flag, so without this the refusal of 1e-4 would carry over to
        // 1.1e-4.
        ierr = 0;
        inv(make({{pivot}}), out, ierr, 1e-4);
        EXPECT_EQ(ierr, refused) << pivot;
    }
}

TEST(Matrix, InverseJudgesDependenceByTheMatrixScale)
{
    // Traits in small units (variances near 1e-6) are as invertible as in large ones.
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        Matrix a = make({{4, 2}, {2, 3}});
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) a(i, j) *= scale;
        Matrix ainv(2, 2);
        int ierr = 0;
        inv(a, ainv, ierr);
        EXPECT_EQ(ierr, 0);
        // Scaling a matrix by s divides its inverse by s, so multiplying back by the scale lets
        // one table and one tolerance serve the three sizes.
        const double expected[2][2] = {{0.375, -0.25}, {-0.25, 0.5}};
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) EXPECT_NEAR(ainv(i, j) * scale, expected[i - 1][j - 1], 1e-12);
    }
    // Small and truly dependent: the second pivot is 4e-6 - 2e-6·2e-6/1e-6 = 0. Judging by scale
    // must still refuse it.
    Matrix singular = make({{1e-6, 2e-6}, {2e-6, 4e-6}});
    Matrix out(2, 2);
    int ierr = 0;
    inv(singular, out, ierr);
    EXPECT_EQ(ierr, 1);
}

TEST(Matrix, ProductWritesOnlyItsRowsAndColumns)
{
    // The target is larger than the 2 by 1 product, and two cells outside it hold marks that must
    // survive. The product itself is 1·1 + 2·0 + 3·2 = 7 and 4·1 + 5·0 + 6·2 = 16.
    Matrix c(3, 3);
    c(3, 3) = 7;
    c(1, 2) = 9;
    mult(c, make({{1, 2, 3}, {4, 5, 6}}), make({{1}, {0}, {2}}));
    EXPECT_EQ(c(1, 1), 7);
    EXPECT_EQ(c(2, 1), 16);
    EXPECT_EQ(c(1, 2), 9);
    EXPECT_EQ(c(3, 3), 7);
    Matrix t(3, 2);
    trans(make({{1, 2, 3}, {4, 5, 6}}), t);
    EXPECT_EQ(t(3, 2), 6);
    EXPECT_EQ(MaxOf(2, 5), 5);
    EXPECT_EQ(MaxOf(-1, -4), -1);
    EXPECT_THROW(c(4, 1), std::out_of_range);
}

TEST(SelectionIntensity, ReferenceRows)
{
    // The points are those of an approximation to the normal quantile: the exact value at 0.01 is
    // about 2.32635, which the 5e-6 tolerance would reject. The two tails mirror each other: x
    // changes sign, and p·i agrees, as in 0.1·1.75458 ≈ 0.9·0.19496.
    struct Row { double p; double x; double i; } rows[] = {
        {0.01, 2.32679, 2.66250}, {0.1, 1.28173, 1.75458}, {0.2, 0.84146, 1.40000},
        {0.5, 0.0, 0.79788}, {0.9, -1.28173, 0.19496}, {0.99, -2.32679, 0.02689}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.p);
        EXPECT_NEAR(TruncationPoint(r.p), r.x, 5e-6);
        EXPECT_NEAR(SelIntensity(r.p), r.i, 5e-5);
    }
    // Proportions at or beyond the ends 0 and 1 give exactly zero.
    for (double p : {0.0, 1.0, 1.5, -0.2}) EXPECT_EQ(SelIntensity(p), 0);
    // The positive figures lie 0.25/sel below the intensity for the plain proportion: 1 of 10
    // gives 1.75458 - 0.25 = 1.50458, and 10 of 100 gives 1.75458 - 0.025 = 1.72958. Selecting
    // none, all, or more than there are gives 0.
    struct NRow { double sel, cand, i; } nrows[] = {
        {1, 10, 1.50458}, {10, 100, 1.72958}, {1, 2, 0.54788}, {5, 5, 0}, {0, 10, 0}, {1, 0.5, 0}, {1, 1.5, 0.29550}};
    for (const NRow& r : nrows) {
        // Starts at a value no row expects, so a call that left it unwritten would fail the zero
        // rows too.
        double i = -1;
        SelIntensityN(r.sel, r.cand, i);
        EXPECT_NEAR(i, r.i, 5e-5) << r.sel << " of " << r.cand;
    }
}

TEST(SelectionIndex, IdentityCorrelationsGiveHeritabilityTimesWeight)
{
    // With no correlations P and G are diagonal, so each weight reduces to h²·SD²·a / SD² = h²·a
    // and the SD cancels.
    CoreData d = CoreData::builtInDefault();
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) d.PhenCorr[i][j] = d.GenCorr[i][j] = i == j ? 1.0f : 0.0f;
    const auto r = ComputeIndexWeights(d, {false, true, true, true, true});
    ASSERT_EQ(r.status, IndexWeightsResult::Status::Ok);
    for (int t = 1; t <= 4; ++t) EXPECT_NEAR(r.weights[t], d.Heritabilities[t] * d.EconWeights[t], 1e-6);
}

TEST(SelectionIndex, TwoTraitsByHandAndRefusals)
{
    CoreData d;
    d.PhenSD = {0, 2, 1, 1, 1};
    d.Heritabilities = {0, 0.25f, 0.5f, 0, 0};
    d.EconWeights = {0, 1, 2, 0, 0};
    d.symmetriseCorrelations();
    // Both halves of each correlation matrix are set by hand, to keep them symmetric. The
    // phenotypic covariance becomes 0.5·2·1 = 1, the off-diagonal of P below.
    d.PhenCorr[1][2] = d.PhenCorr[2][1] = 0.5f;
    d.GenCorr[1][2] = d.GenCorr[2][1] = 0.0f;
    // P = [[4,1],[1,1]], G·a = [σA1²·1, σA2²·2] = [1, 1] -> b = P⁻¹ (1,1)' = (0, 1)
    auto r = ComputeIndexWeights(d, {false, true, true, false, false});
    ASSERT_EQ(r.status, IndexWeightsResult::Status::Ok);
    EXPECT_NEAR(r.weights[1], 0.0, 1e-9);
    EXPECT_NEAR(r.weights[2], 1.0, 1e-9);
    EXPECT_NEAR(r.indexSD, 1.0, 1e-9);
    EXPECT_EQ(ComputeIndexWeights(d, {}).status, IndexWeightsResult::Status::NoTraitChosen);
    // A trait without variance makes the 1 by 1 P zero, so there is no pivot to divide by.
    d.PhenSD[3] = 0;
    EXPECT_EQ(ComputeIndexWeights(d, {false, false, false, true, false}).status, IndexWeightsResult::Status::Singular);
    // Without economic weights the index has no variance. The response must then be a plain 0: a
    // division by the index SD would give NaN, which fails the comparison.
    d.EconWeights = {};
    r = ComputeIndexWeights(d, {false, true, true, false, false});
    EXPECT_EQ(r.indexSD, 0);
    EXPECT_EQ(r.response[1], 0);
}

TEST(SelectionIndex, PerfectlyCorrelatedTraitsAreRefusedWhateverTheirUnits)
{
    // P holds single-precision values: their rounding is no pivot. Traits of 1.7 and 2.9 with a
    // phenotypic correlation of 1 gave weights of about 1.95E+07 and -1.14E+07.
    const std::pair<float, float> sds[] = {{1.7f, 2.9f}, {36.1f, 0.37f}, {0.001f, 1000}, {3e-4f, 7e-4f},
                                           {12345.6f, 0.0123f}, {2, 2}, {0.3f, 0.7f}, {98.7f, 6.54f}};
    const std::pair<int, int> pairs[] = {{1, 2}, {2, 4}, {1, 3}};
    for (const auto& [sd1, sd2] : sds)
        for (const auto& [t1, t2] : pairs) {
            SCOPED_TRACE(::testing::Message() << sd1 << " and " << sd2 << ", traits " << t1 << " and " << t2);
            CoreData d = CoreData::builtInDefault();
            d.PhenSD[t1] = sd1;
            d.PhenSD[t2] = sd2;
            // Trait t2 is trait t1 in other units: it correlates with the others as t1 does.
            for (int t = 1; t <= 4; ++t) d.PhenCorr[t2][t] = d.PhenCorr[t][t2] = d.PhenCorr[t1][t];
            // At t = t1 the loop copied the diagonal of t1 into the pair's correlation, which
            // makes the two perfectly correlated. The diagonal of t2 must be 1 as well.
            d.PhenCorr[t2][t2] = 1;
            std::array<bool, 5> two{};
            two[static_cast<size_t>(t1)] = two[static_cast<size_t>(t2)] = true;
            // The dependence must be found for the pair alone and also among all four traits,
            // where other pivots are taken around it.
            for (const auto& chosen : {two, std::array<bool, 5>{false, true, true, true, true}})
                EXPECT_EQ(ComputeIndexWeights(d, chosen).status, IndexWeightsResult::Status::Singular);
            // Nearly one trait is still an index.
            for (float r : {0.9999f, 0.99999f}) {
                // What is left of the second variance is the share 1 - r², about 2e-4 and 2e-5
                // here. Both are well above single-precision rounding, near 1e-7, so the refusal
                // limit must lie below them.
                d.PhenCorr[t1][t2] = d.PhenCorr[t2][t1] = r;
                const auto nearly = ComputeIndexWeights(d, two);
                ASSERT_EQ(nearly.status, IndexWeightsResult::Status::Ok) << r;
                EXPECT_GT(nearly.indexSD, 0) << r;
            }
        }
}
