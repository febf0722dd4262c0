/*
 * Solves for the index weights of the ticked traits, then derives the index's standard deviation
 * and the response of all four traits. Ticked traits are packed into rows 1 to n, and the results
 * are spread back to their trait numbers. A refusal returns early with its status, leaving weights
 * and statistics at zero.
 */
#include "SelectionIndex.h"

#include "Matrix.h"

#include <cmath>

namespace tavir {

IndexWeightsResult ComputeIndexWeights(const CoreData& d, const std::array<bool, 5>& chosen)
{
    IndexWeightsResult r;
    int c[5] = {};
    int n = 0;
    // Ticks on traits 2 and 4 give c[1] = 2, c[2] = 4 and n = 2.
    for (int t = 1; t <= 4; ++t)
        if (chosen[static_cast<size_t>(t)]) c[++n] = t;
    if (n == 0) {
        r.status = IndexWeightsResult::Status::NoTraitChosen;
        return r;
    }
    for (int t = 1; t <= 4; ++t)
        if (!(d.Heritabilities[t] >= 0)) {
            r.status = IndexWeightsResult::Status::NegativeHeritability;
            return r;
        }
    // G keeps a column for each trait, ticked or not, because unticked traits also respond and
    // carry economic weight.
    Matrix P(n, n), G(n, 4), a(4, 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            P(i, j) = static_cast<float>(d.PhenSD[c[i]] * d.PhenCorr[c[i]][c[j]] * d.PhenSD[c[j]]);
    auto gsd = [&](int t) { return d.PhenSD[t] * std::sqrt(static_cast<double>(d.Heritabilities[t])); };
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= 4; ++j) G(i, j) = gsd(c[i]) * d.GenCorr[c[i]][j] * gsd(j);
    for (int j = 1; j <= 4; ++j) a(j, 1) = d.EconWeights[j];

    Matrix Pinv(n, n);
    int ierr = 0;
    // P's elements are single-precision values: a pivot within their rounding is zero.
    inv(P, Pinv, ierr, 0, SinglePrecisionPivot);
    if (ierr == 1) {
        r.status = IndexWeightsResult::Status::Singular;
        return r;
    }
    Matrix PinvG(n, 4), b(n, 1);
    mult(PinvG, Pinv, G);
    mult(b, PinvG, a);
    for (int k = 1; k <= n; ++k) r.weights[c[k]] = b(k, 1);

    double var = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) var += b(i, 1) * P(i, j) * b(j, 1);
    // A zero-variance index (all weights 0) has no standard deviation and no response.
    r.indexSD = var > 0 && std::isfinite(var) ? std::sqrt(var) : 0;
    for (int j = 1; j <= 4; ++j) {
        double bg = 0;
        for (int i = 1; i <= n; ++i) bg += b(i, 1) * G(i, j);
        r.response[j] = r.indexSD > 0 ? bg / r.indexSD : 0;
    }
    return r;
}

} // namespace tavir
