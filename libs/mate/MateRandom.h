#pragma once
// Random and matrix routines of the mate simulation.
//
// Uniform generator: MT19937 (Matsumoto and Nishimura 1998) as std::mt19937, started
// through std::seed_seq from kSeedWords words; both are fixed bit for bit by the C++
// standard, so a seed repeats its run on every machine. A uniform value is the top 24 bits
// of one 32-bit word, plus one, times 2^-24: a float in (0, 1], never 0.

#include <cstdint>
#include <random>
#include <vector>

namespace tavir::mate {

class MateRandom {
public:
    static constexpr int kSeedWords = 4;

    explicit MateRandom(std::int32_t seed = 1) { reseed(seed); }
    // Every seed word gets the same value; the same value restarts the same sequence.
    void reseed(std::int32_t seed);

    float uniform();
    // Two independent standard normal deviates (Box-Muller, single precision).
    void NORAN(float& AA, float& B);
    // rvec(i) = sum over j <= i of z(j) * lamda(i, j); each z costs one NORAN call.
    void RANVEC(std::vector<double>& rvec, const std::vector<double>& lamda, int n);
    // A random order of 1..n: order[j] is the place of the j-th largest of n uniform
    // numbers, equal numbers keeping their places' order. order gets n entries.
    void VECRAN(int n, std::vector<std::int32_t>& order);

private:
    std::mt19937 m_engine;
    std::vector<float> m_rand;
    std::vector<float> m_z;
};

// Lower Cholesky factor (row by row, single-precision accumulator) of the n by n matrix r,
// both stored row-major; false when r is not positive definite.
bool DECOMP(std::vector<double>& lamda, const std::vector<double>& r, int n);

} // namespace tavir::mate
