#pragma once

#include <array>
#include <ostream>
#include <vector>

namespace pedflow {

struct PedflowSettings;

// Optimum first-generation sib-index weights (b1 within full-sib family,
// b2 full-sib mean within half-sib family, b3 half-sib mean).
std::array<float, 3> opt_sib_weights(float h, int M, int F, int n_moff, int n_foff);

struct Truncation {
    float x = 0, z = 0, i = 0, k = 0;   // truncation point, density there, intensity, variance reduction
};
// Truncation selection of the proportion p on a standard normal variable.
Truncation TRUNC(float p);

// In-place inverse of the n x n matrix a, stored by columns with leading
// dimension ndim (Gauss-Jordan exchange with row pivoting).
void INVERT(std::vector<double>& a, int ndim, int n);

using Weights6 = std::array<float, 6>;

struct BlupWeights {
    Weights6 self{}, sire{}, dam{};
    // Set-up values the tests and the trace look at.
    float va = 0, acac = 0;
    std::array<float, 9> index_cov{};      // 3 x 3 by rows: self, sire, dam
    std::array<float, 4> predicted_beta{};
};

// BLUP index weights after six passes of the equilibrium variances under
// selection (Wray and Hill 1989). The diagnostic trace goes to trace26 and trace27.
BlupWeights qtkplv_set(const PedflowSettings& s, std::ostream& trace26, std::ostream& trace27);

} // namespace pedflow
