/*
 * Checks the numerical groundwork of selection against worked values: sib index weights,
 * truncation selection, matrix inversion and the BLUP weights. The BLUP set-up is tested last and
 * depends on the others, as its refusals carry the messages of the inversion and truncation
 * routines. Its trace output goes to string streams, so layout is checked without files.
 */
#include "PedflowIndex.h"
#include "PedflowSettings.h"
#include "PedflowStop.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pedflow;

namespace {

// Ten sires and twenty dams in one age class. Two sons per dam make 40 male candidates, of which
// 10, or 0.25, are selected.
PedflowSettings blupExample(float h = 0.25f)
{
    PedflowSettings s;
    s.heritab = h;
    s.n_ageclass = 1;
    s.n_males = {10};
    s.n_females = {20};
    s.M = s.m = 10;
    s.F = s.f = 20;
    s.n_moff = s.n_foff = 2;
    s.sel_method = 3;
    return s;
}

// Blank lines inside the text are kept, but a final newline adds no empty entry, so the counts
// below are counts of written lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

// In these rows the first weight equals 0.5h / (1 - 0.5h): h = 0.5 gives 0.25 / 0.75 = 0.333333.
// The last two rows hold the limits, where all weights become 1 or 0 whatever the family sizes.
TEST(PedflowIndex, OptimumSibWeightsWorkedValues)
{
    struct Row { float h; int M, F, nm, nf; std::array<float, 3> b; } rows[] = {
        {0.5f, 1, 2, 1, 1, {0.333333f, 0.5f, 0.666667f}},
        {0.7f, 1, 2, 2, 2, {0.538462f, 0.777778f, 0.890909f}},
        {0.25f, 2, 10, 1, 1, {0.142857f, 0.25f, 0.538462f}},
        {1.0f, 3, 6, 1, 1, {1.0f, 1.0f, 1.0f}},
        {0.0f, 3, 6, 1, 1, {0.0f, 0.0f, 0.0f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.h);
        const auto b = opt_sib_weights(r.h, r.M, r.F, r.nm, r.nf);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(b[i], r.b[i], 1e-6);   // values given to six decimals
    }
}

TEST(PedflowIndex, TruncationSelection)
{
    // The columns are linked: i is the normal density at x divided by p, and k = i(i - x), so p =
    // 0.5 gives 0.3989 / 0.5 = 0.7979 and 0.7979 squared = 0.6366. The x values belong to an
    // approximation: the exact normal point for p = 0.25 is 0.6745, which would miss 0.6742 by
    // more than the tolerance.
    struct Row { float p, x, i, k; } rows[] = {
        {0.5f, 0.0f, 0.7979f, 0.6366f},
        {0.25f, 0.6742f, 1.2714f, 0.7592f},
        {0.1f, 1.2817f, 1.7546f, 0.8297f},
    };
    for (const Row& r : rows) {
        const Truncation t = TRUNC(r.p);
        EXPECT_NEAR(t.x, r.x, 1e-4) << r.p;   // four decimals as published
        EXPECT_NEAR(t.i, r.i, 1e-4) << r.p;
        EXPECT_NEAR(t.k, r.k, 1e-4) << r.p;
    }
    // Selecting everything has no finite threshold, so -7 stands for it exactly. The density there
    // is about 9e-12, which leaves i and k close to zero but not equal to it.
    const Truncation none = TRUNC(1.0f);
    EXPECT_EQ(none.x, -7.0f);
    EXPECT_NEAR(none.i, 0.0f, 1e-10);
    EXPECT_NEAR(none.k, 0.0f, 1e-9);
    EXPECT_THROW(TRUNC(1.5f), PedflowStop);
    EXPECT_THROW(TRUNC(-0.1f), PedflowStop);
}

TEST(PedflowIndex, InvertPivotsAndRefusesSingular)
{
    // Columns (1, 3) and (2, 4): the first pivot is the second row.
    std::vector<double> a = {1, 3, 2, 4};
    INVERT(a, 2, 2);
    const double inv[] = {-2, 1.5, 1, -0.5};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], inv[i], 1e-12);

    // An unsymmetric 4 x 4 with row exchanges: A * inverse = I.
    const std::vector<double> m = {0, 2, 1, 3, 1, 0, 4, 1, 2, 1, 0, 5, 3, 1, 2, 0};
    // INVERT overwrites its argument, so the original is kept for the product. Its top left
    // element is 0, which forces a row exchange at the first step.
    std::vector<double> b = m;
    INVERT(b, 4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            // Storage is by columns: k * 4 + r is row r, column k of the original, and c * 4 + k
            // is row k, column c of the inverse.
            for (int k = 0; k < 4; ++k)
                sum += m[static_cast<std::size_t>(k * 4 + r)] * b[static_cast<std::size_t>(c * 4 + k)];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }

    // The first column is all zeros, so no row can supply a pivot.
    std::vector<double> zeroColumn = {0, 0, 1, 2};
    try {
        INVERT(zeroColumn, 2, 2);
        ADD_FAILURE();
    } catch (const PedflowStop& stop) {
        EXPECT_STREQ(stop.what(), "SUBROUTINE INVERT : MATRIX IS SINGULAR");
    }
    // All ones has rank one: a first pivot exists, and the singularity appears only after
    // elimination.
    std::vector<double> big(50 * 50, 1.0);
    EXPECT_THROW(INVERT(big, 50, 50), PedflowStop);
}

TEST(PedflowIndex, BlupWeightsWorkedExample)
{
    std::ostringstream t26, t27;
    const BlupWeights w = qtkplv_set(blupExample(), t26, t27);
    EXPECT_NEAR(w.va, 0.207, 5e-4);      // published to three decimals
    EXPECT_NEAR(w.acac, 0.298, 5e-4);
    // The published values have three decimals, so 5e-4 is half a unit in the last place.
    const Weights6 self = {0.286f, 0.368f, -0.081f, 0.163f, 0.122f, 0.143f};
    const Weights6 sire = {0.778f, 0.0f, -0.222f, 0.443f, 0.0f, 0.0f};
    const Weights6 dam = {-0.111f, 0.858f, 0.032f, -0.063f, 0.285f, 0.0f};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(w.self[k], self[k], 5e-4) << k;
        EXPECT_NEAR(w.sire[k], sire[k], 5e-4) << k;
        EXPECT_NEAR(w.dam[k], dam[k], 5e-4) << k;
    }
    // A symmetric 3 x 3 table in the order self, sire, dam; 0.0385 for self with sire therefore
    // appears twice.
    const float cov[] = {0.0617f, 0.0385f, 0.0364f, 0.0385f, 0.0471f, 0.0161f, 0.0364f, 0.0161f, 0.0408f};
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_NEAR(w.index_cov[k], cov[k], 5e-5) << k;
    const float beta[] = {0.2024f, 0.0309f, 0.1088f, 0.0154f};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(w.predicted_beta[k], beta[k], 5e-5) << k;

    // Trace: stream 26 has records 1, 3 and 5 per pass, 4 in the third pass, 13 last.
    const auto l26 = lines(t26.str());
    // One heading, six passes of six lines, ten extra lines in the third pass and thirteen at the
    // end: 60 lines.
    ASSERT_EQ(l26.size(), 1u + 6 * (3 + 3) + 10 + 13);
    EXPECT_EQ(l26[0].rfind("va,vaa,ve,acac", 0), 0u);
    EXPECT_EQ(l26[1], "iteration 1");
    // The heading and two full passes take 13 lines; three lines into the third pass, its extra
    // record starts at index 16.
    EXPECT_EQ(l26[1 + 2 * 6 + 3], "v and g1,g2,g5");
    EXPECT_EQ(l26[l26.size() - 13], "v and g1,g2,g5,b1,b2 and b5");
    for (std::size_t i = l26.size() - 12; i < l26.size(); ++i)
        EXPECT_EQ(l26[i].size(), 60u);
    const auto l27 = lines(t27.str());
    ASSERT_EQ(l27.size(), 2u + 7 + 4 + 4 + 3 + 5 + 2);
    EXPECT_EQ(l27[9], "b vectors for sire,dam and self");
    EXPECT_EQ(l27[13], "Variance cov matrix of indices: self,sire,dam");
    EXPECT_EQ(l27[14].size(), 36u);
    EXPECT_EQ(l27[18].size(), 48u);
    EXPECT_EQ(l27[l27.size() - 2], "predicted beta");
}

TEST(PedflowIndex, BlupWeightsRefuseZeroHeritabilityAndTooFewSons)
{
    // With zero heritability the set-up stops inside the inversion, whose message reaches the
    // caller unchanged.
    std::ostringstream t26, t27;
    try {
        qtkplv_set(blupExample(0.0f), t26, t27);
        ADD_FAILURE();
    } catch (const PedflowStop& stop) {
        EXPECT_STREQ(stop.what(), "SUBROUTINE INVERT : MATRIX IS SINGULAR");
    }
    // The selected fraction would be 30 / (20 * 1) = 1.5, which TRUNC refuses because it exceeds
    // 1.
    PedflowSettings few = blupExample();
    few.M = few.m = 30;   // 20 dams with 1 son each cannot supply 30 sires
    few.F = few.f = 20;
    few.n_moff = 1;
    try {
        qtkplv_set(few, t26, t27);
        ADD_FAILURE();
    } catch (const PedflowStop& stop) {
        EXPECT_STREQ(stop.what(), "TRUNC: pval out of bounds; terminating");
    }
}
