#pragma once

#include "PedflowBigAllocator.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace pedflow {

// The run's one uniform stream on [0, 1): a 32-bit Mersenne Twister (std::mt19937)
// seeded with the pair of integers through std::seed_seq; each draw joins two
// outputs into a 53-bit fraction.
class Uniform {
public:
    void seed(std::int32_t a, std::int32_t b);
    double next();

private:
    std::mt19937 m_gen;
};

// Inverse normal distribution function, Abramowitz and Stegun 26.2.23.
// ifail = 1 (and result 0) when p lies outside 0 .. 1.
double GCEF(float p, int* ifail = nullptr);

double rand_normal(Uniform& u);

// A random order of 1 .. perm.size(): decreasing uniform keys drawn for 1, 2, ...
// in turn, the earlier index first among equal keys.
void rand_permutation(Uniform& u, std::span<std::int32_t> perm);
// The ordering step alone, for given keys (keys[i] belongs to index i + 1).
void orderByKeys(std::span<const float> keys, std::span<std::int32_t> perm);

// Summary statistics; each throws PedflowStop on a list too short for it.
double real_mean(std::span<const float> x);
double real_var(std::span<const float> x);
double dp_mean(std::span<const double> x);
float real_sem(std::span<const float> x);
float real_reg_n(std::span<const float> y, std::span<const float> x, std::optional<int> n = std::nullopt);

// Inbreeding coefficients of a pedigree (Meuwissen and Luo 1992). sire[j - 1] and
// dam[j - 1] belong to animal j (0 = unknown, parents before offspring);
// returns fcoef indexed 0 .. n with fcoef[0] = -1.
BigVector<double> calc_fcoef(std::span<const std::int32_t> sire, std::span<const std::int32_t> dam);

} // namespace pedflow
