/*
 * Derives the weights that combine an animal's own record with information on its relatives into a
 * selection index. opt_sib_weights is a closed formula that stands alone, while qtkplv_set
 * iterates: TRUNC turns selected fractions into selection effects, these update the genetic
 * variance, and INVERT and product solve for new weights, whose accuracy feeds the next round. The
 * final weights then give the covariances of the indices and the predicted regressions. Matrices
 * held in vectors are stored column by column. A PedflowStop from TRUNC or INVERT passes through
 * qtkplv_set, leaving whatever was already written on the two streams.
 */
#include "PedflowIndex.h"

#include "PedflowNumerics.h"
#include "PedflowSettings.h"
#include "PedflowStop.h"
#include "PedflowText.h"

#include <cmath>
#include <utility>

namespace pedflow {

// Each weight is a genetic covariance over a variance, for one animal, a mean of n and a mean of
// dn in turn. With h = 0.4, M = 10, F = 50 and 2 + 2 offspring, n = 4, d = 5 and dn = 20, giving
// 0.2 / 0.8 = 0.25, 0.15 / 0.3 = 0.5 and 0.13 / 0.16 = 0.8125. M, F and n must be above zero,
// since all three end up in divisors.
std::array<float, 3> opt_sib_weights(float h, int M, int F, int n_moff, int n_foff)
{
    const float n = static_cast<float>(n_moff + n_foff);
    const float d = static_cast<float>(F) * (1.0f / static_cast<float>(M));
    // The order of these float operations fixes the rounding; writing it as d * n can change the
    // last digit.
    const float dn = (1.0f / static_cast<float>(M)) * static_cast<float>(F) * n;
    std::array<float, 3> b{};
    b[0] = 0.5f * h / (1.0f - 0.5f * h);
    b[1] = (0.25f * h + 0.5f * h / n) / ((1.0f - 0.5f * h) / n + 0.25f * h);
    b[2] = (0.5f * h / dn + 0.25f * h / d + 0.25f * h) / ((1.0f - 0.5f * h) / dn + 0.25f * h / d + 0.25f * h);
    return b;
}

// For selected fraction p, z is the standard normal density at the truncation point x, i = z / p
// is the selection intensity and k = i (i - x) the share of variance that selection removes. At p
// = 0.5 with x = 0: z = 0.399, i = 0.798, k = 0.637.
Truncation TRUNC(float p)
{
    // NaN makes both comparisons false, so it needs its own test.
    if (p < 0.0f || p > 1.0f || std::isnan(p))
        throw PedflowStop("TRUNC: pval out of bounds; terminating");
    const float pi = 2.0f * std::acos(0.0f);
    Truncation t;
    t.x = static_cast<float>(-GCEF(p));
    t.z = std::exp(-t.x * t.x / 2.0f) / std::sqrt(2.0f * pi);
    t.i = t.z * (1.0f / p);
    t.k = (t.i - t.x) * t.i;
    return t;
}

// Replaces the leading n by n part of a with its inverse, by exchange steps with row pivoting and
// no second matrix. For rows (2, 1) and (1, 1) the first step leaves (0.5, -0.5) and (0.5, 0.5),
// the second (1, -1) and (-1, 2). If it throws as singular, a may already be partly overwritten.
void INVERT(std::vector<double>& a, int ndim, int n)
{
    if (n > 49)
        throw PedflowStop("ROUTINE INVERT : PROGRAM DIMENSIONS EXCEEDED");
    // Rows and columns count from 1 here, while the other helpers count from 0. With ndim 6, at(2,
    // 1) is element 1 and at(1, 2) is element 6.
    auto at = [&](int row, int col) -> double& { return a.at(static_cast<std::size_t>((col - 1) * ndim + (row - 1))); };
    std::vector<std::pair<int, int>> swaps;
    for (int k = 1; k <= n; ++k) {
        // 1. Pivot row: the largest magnitude in column k, the first of equals.
        int l = k;
        double big = std::fabs(at(k, k));
        for (int j = k + 1; j <= n; ++j) {
            if (std::fabs(at(j, k)) > big) {
                big = std::fabs(at(j, k));
                l = j;
            }
        }
        // Written as a negation so that a NaN on the diagonal is refused as well. The limit is
        // absolute, so a matrix of very small entries fails even if it has an inverse.
        if (!(big >= 1e-12))
            throw PedflowStop("SUBROUTINE INVERT : MATRIX IS SINGULAR");
        // 2. Row exchange, recorded so the columns can be put back.
        if (l != k) {
            for (int i = 1; i <= n; ++i)
                std::swap(at(k, i), at(l, i));
            swaps.emplace_back(k, l);
        }
        // 3. Exchange step.
        const double p = 1.0 / at(k, k);
        // The pivot column is scaled first because the update below needs it divided by the pivot,
        // together with the pivot row still unscaled. Scaling the row earlier would apply p twice.
        for (int j = 1; j <= n; ++j)
            if (j != k)
                at(j, k) *= p;
        for (int j = 1; j <= n; ++j) {
            if (j == k)
                continue;
            for (int i = 1; i <= n; ++i)
                if (i != k)
                    at(j, i) -= at(k, i) * at(j, k);
        }
        for (int i = 1; i <= n; ++i)
            if (i != k)
                at(k, i) = -p * at(k, i);
        at(k, k) = p;
    }
    // Exchanging rows of the matrix exchanges the matching columns of its inverse, so the swaps
    // are undone on columns, last one first.
    for (auto it = swaps.rbegin(); it != swaps.rend(); ++it)
        for (int j = 1; j <= n; ++j)
            std::swap(at(j, it->first), at(j, it->second));
}

namespace {

std::string rowOf(const float* v, int count, int width, int decimals)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += "  " + fmtF(v[i], width, decimals);
    return line;
}

std::string row6(const std::array<float, 6>& v) { return rowOf(v.data(), 6, 8, 5); }

std::string row6(const std::vector<double>& v, int row)
{
    std::array<float, 6> r{};
    for (int c = 0; c < 6; ++c)
        r[static_cast<std::size_t>(c)] = static_cast<float>(v[static_cast<std::size_t>(c * 6 + row)]);
    return row6(r);
}

// Multiplies a 6 by 6 matrix by g, summing in double and rounding to float only at the end.
Weights6 product(const std::vector<double>& m, const std::array<float, 6>& g)
{
    Weights6 w{};
    for (int r = 0; r < 6; ++r) {
        double sum = 0.0;
        for (int c = 0; c < 6; ++c)
            sum += m[static_cast<std::size_t>(c * 6 + r)] * g[static_cast<std::size_t>(c)];
        w[static_cast<std::size_t>(r)] = static_cast<float>(sum);
    }
    return w;
}

} // namespace

// Runs a fixed six rounds with no convergence test. t26 receives the progress of the rounds, t27
// the final tables. The counts in s must be above zero, and n_moff x F / M at least 1, or TRUNC
// refuses the male fraction.
BlupWeights qtkplv_set(const PedflowSettings& s, std::ostream& t26, std::ostream& t27)
{
    const float h = s.heritab;
    const float vaa = 0.5f * h;
    const float noff = static_cast<float>(s.n_moff + s.n_foff);
    const float ve = 1.0f - h;
    const float d = static_cast<float>(s.F) * (1.0f / static_cast<float>(s.M));
    // With M = 10, F = 50 and n_moff = 2, d is 5 and the selected male fraction 1 / (2 x 5) = 0.1.
    const float pm = 1.0f / (static_cast<float>(s.n_moff) * d);
    float va = h;
    float acac = h;
    const Truncation male = TRUNC(pm);
    const float pf = 1.0f / static_cast<float>(s.n_foff);
    const Truncation female = TRUNC(pf);
    const float im = male.i, km = male.k, iff = female.i, kf = female.k;

    t26 << "va,vaa,ve,acac " << freeForm(va) << ' ' << freeForm(vaa) << ' ' << freeForm(ve) << ' '
        << freeForm(acac) << '\n';
    t27 << "pm,pf,im,if,km,kf " << freeForm(pm) << ' ' << freeForm(pf) << ' ' << freeForm(im) << ' '
        << freeForm(iff) << ' ' << freeForm(km) << ' ' << freeForm(kf) << '\n';

    std::vector<double> v(36), vKeep(36);
    std::array<float, 6> g1{}, g2{}, g5{};
    BlupWeights out;
    const float rd = 1.0f / d;
    for (int iteration = 1; iteration <= 6; ++iteration) {
        // 1. Selection update.
        const float vas = 0.25f * va * (1.0f - km * acac);
        const float vad = 0.25f * va * (1.0f - kf * acac);
        const float vam = va * acac * (1.0f - km);
        const float vaf = va * acac * (1.0f - kf);
        // Overwritten only after the four parts above have read the previous round's va. Without
        // selection (k = 0) a start at h stays there: h/4 + h/4 + h/2.
        va = vas + vad + vaa;
        t26 << "iteration " << iteration << '\n';
        t26 << "vas,vad,vam,vaf " << freeForm(vas) << ' ' << freeForm(vad) << ' ' << freeForm(vam) << ' '
            << freeForm(vaf) << '\n';
        t26 << "va " << freeForm(va) << '\n';

        // 2. Covariances of the six sources, and with the three breeding values.
        const float s4 = vas + vad * rd + (ve + vaa) * (1.0f / (noff * d));
        // s4, s5 and s6 are the variances of a mean over d full-sib families, of one family's mean
        // and of a single record; averaging shrinks only the parts that differ between the
        // members.
        const float s5 = vas + vad + (ve + vaa) * (1.0f / noff);
        const float s6 = ve + va;
        const float table[6][6] = {
            {vam, 0, 0, 0.5f * vam, 0.5f * vam, 0.5f * vam},
            {0, vaf, vaf * rd, 0.5f * vaf * rd, 0.5f * vaf, 0.5f * vaf},
            {0, vaf * rd, vaf * rd, 0.5f * vaf * rd, 0.5f * vaf * rd, 0.5f * vaf * rd},
            {0.5f * vam, 0.5f * vaf * rd, 0.5f * vaf * rd, s4, s4, s4},
            {0.5f * vam, 0.5f * vaf, 0.5f * vaf * rd, s4, s5, s5},
            {0.5f * vam, 0.5f * vaf, 0.5f * vaf * rd, s4, s5, s6},
        };
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                v[static_cast<std::size_t>(c * 6 + r)] = table[r][c];
        // vas is a quarter of the sire's remaining variance, so 2 * vas is the half he shares with
        // his offspring; vad does the same for the dam.
        g1 = {vam, 0, 0, 2 * vas, 2 * vas, 2 * vas};
        g2 = {0, vaf, vaf * rd, 2 * vad * rd, 2 * vad, 2 * vad};
        g5 = {0.5f * vam, 0.5f * vaf, 0.5f * vaf * rd, vas + vad * rd + vaa * (1.0f / (d * noff)),
              vas + vad + vaa * (1.0f / noff), va};
        if (iteration == 3) {
            t26 << "v and g1,g2,g5\n";
            for (int r = 0; r < 6; ++r)
                t26 << row6(v, r) << '\n';
            t26 << row6(g1) << '\n' << row6(g2) << '\n' << row6(g5) << '\n';
        }

        // 3. Weights of the newborn's own index and its squared accuracy.
        vKeep = v;
        // From here v holds the inverse, which is why vKeep was copied first. The inverse of the
        // last round is used again after the loop for the sire and dam weights.
        INVERT(v, 6, 6);
        out.self = product(v, g5);
        float acc = 0.0f;
        for (std::size_t k = 0; k < 6; ++k)
            acc += g5[k] * out.self[k];
        // Squared accuracy is the index's covariance with the breeding value over va; the next
        // round's selection update reads it.
        acac = acc * (1.0f / va);
        t26 << "b5\n" << row6(out.self) << '\n';
        t26 << "acac " << freeForm(acac) << '\n';
    }
    out.sire = product(v, g1);
    out.dam = product(v, g2);
    out.va = va;
    out.acac = acac;

    t27 << "additive gen. variance; " << freeForm(va) << '\n';
    t27 << "vc matrix of information sources\n";
    for (int r = 0; r < 6; ++r)
        t27 << row6(vKeep, r) << '\n';
    t27 << "b vectors for sire,dam and self\n"
        << row6(out.sire) << '\n' << row6(out.dam) << '\n' << row6(out.self) << '\n';

    // Covariances of the three indices: self, sire, dam.
    const Weights6* idx[3] = {&out.self, &out.sire, &out.dam};
    // Computes b'Va from the saved covariances; the result is symmetric, so the loop below fills
    // only half and mirrors it.
    auto cov = [&](const Weights6& a, const Weights6& b) {
        double sum = 0.0;
        for (int r = 0; r < 6; ++r) {
            double va_r = 0.0;
            for (int c = 0; c < 6; ++c)
                va_r += vKeep[static_cast<std::size_t>(c * 6 + r)] * a[static_cast<std::size_t>(c)];
            sum += b[static_cast<std::size_t>(r)] * va_r;
        }
        return static_cast<float>(sum);
    };
    float c[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b)
            c[a][b] = c[b][a] = cov(*idx[a], *idx[b]);
    t27 << "Variance cov matrix of indices: self,sire,dam\n";
    for (int r = 0; r < 3; ++r) {
        t27 << rowOf(c[r], 3, 10, 6) << '\n';
        for (int k = 0; k < 3; ++k)
            out.index_cov[static_cast<std::size_t>(r * 3 + k)] = c[r][k];
    }
    enum { Self = 0, Sire = 1, Dam = 2 };

    float gl[2][4] = {};
    const float rootSelf = std::sqrt(c[Self][Self]);
    // Row 0 uses the male intensity and row 1 the female one. Columns 1 and 3 stay zero.
    gl[0][0] = 0.5f * im * c[Sire][Self] / (rootSelf * c[Sire][Sire]);
    gl[0][2] = 0.5f * im * c[Dam][Self] / (rootSelf * c[Dam][Dam]);
    gl[1][0] = 0.5f * iff * c[Sire][Self] / (rootSelf * c[Sire][Sire]);
    gl[1][2] = 0.5f * iff * c[Dam][Self] / (rootSelf * c[Dam][Dam]);
    t27 << "G*LAMBDA matrix\n" << rowOf(gl[0], 4, 10, 6) << '\n' << rowOf(gl[1], 4, 10, 6) << '\n';

    float gp[4][4] = {};
    // Needs the variance of the own index to stay below va, as the difference is the divisor.
    const float q = 1.0f / (va - c[Self][Self]);
    gp[0][0] = gp[0][2] = 0.25f * (1.0f - km);
    gp[2][0] = gp[2][2] = 0.25f * (1.0f - kf);
    gp[0][1] = gp[0][3] = 0.25f * q * (c[Sire][Sire] - c[Self][Self] * (1.0f - km));
    gp[1][1] = gp[1][3] = 0.25f * q * ((va - c[Self][Self] * km) - c[Sire][Sire]);
    gp[2][1] = gp[2][3] = 0.25f * q * (c[Dam][Dam] - c[Self][Self] * (1.0f - kf));
    gp[3][1] = gp[3][3] = 0.25f * q * ((va - c[Self][Self] * kf) - c[Dam][Dam]);
    t27 << "G*PI matrix\n";
    for (auto& row : gp)
        t27 << rowOf(row, 4, 10, 6) << '\n';

    // Predicted regressions: (I - G*PI') inverse times G*LAMBDA' times (0.5, 0.5)'.
    std::vector<double> X(16);
    // gp is read with its indices exchanged because the equation uses its transpose.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            X[static_cast<std::size_t>(k * 4 + r)] = (r == k ? 1.0 : 0.0) - gp[k][r];
    INVERT(X, 4, 4);
    for (int j = 0; j < 4; ++j) {
        double y = 0.0;
        for (int l = 0; l < 4; ++l)
            y += X[static_cast<std::size_t>(l * 4 + j)] * 0.5 * (static_cast<double>(gl[0][l]) + gl[1][l]);
        // The first two regressions are divided by M, the last two by F.
        const double scale = j < 2 ? 1.0 / s.M : 1.0 / s.F;
        out.predicted_beta[static_cast<std::size_t>(j)] = static_cast<float>(y * scale);
    }
    t27 << "predicted beta\n" << rowOf(out.predicted_beta.data(), 4, 10, 6) << '\n';

    // Prints vKeep because v now holds the inverse.
    t26 << "v and g1,g2,g5,b1,b2 and b5\n";
    for (int r = 0; r < 6; ++r)
        t26 << row6(vKeep, r) << '\n';
    t26 << row6(g1) << '\n' << row6(g2) << '\n' << row6(g5) << '\n'
        << row6(out.sire) << '\n' << row6(out.dam) << '\n' << row6(out.self) << '\n';
    return out;
}

} // namespace pedflow
