#pragma once
// Correlated normal deviates for the multi-trait simulations: the lower Cholesky factor of
// a correlation matrix, and deviates L × z from independent standard normal z.

#include "Random.h"

#include <array>
#include <cmath>
#include <optional>

namespace tavir {

template <int N>
using TraitMatrix = std::array<std::array<double, N>, N>;

// Factors a (lower triangle read) into L with L Lᵀ = a, row by row. Returns the first row
// (1-based) whose pivot is not positive; L is then not usable.
template <int N>
std::optional<int> choleskyFactor(const TraitMatrix<N>& a, TraitMatrix<N>& L)
{
    L = {};
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j <= i; ++j) {
            double s = a[i][j];
            for (int k = 0; k < j; ++k) s -= L[i][k] * L[j][k];
            if (j < i) L[i][j] = s / L[j][j];
            else if (s <= 0) return i + 1;
            else L[i][i] = std::sqrt(s);
        }
    }
    return std::nullopt;
}

// One vector of deviates: per trait two uniform draws (the cosine half of BoxMullerFloor
// with 2π = 6.2831853), then the row of L applied to the deviates drawn so far.
template <int N>
std::array<double, N> correlatedNormals(Random& random, const TraitMatrix<N>& L)
{
    std::array<double, N> z{}, out{};
    for (int i = 0; i < N; ++i) {
        z[i] = random.BoxMullerFloor(6.2831853).cosPart;
        double s = 0;
        for (int j = 0; j <= i; ++j) s += L[i][j] * z[j];
        out[i] = s;
    }
    return out;
}

} // namespace tavir
