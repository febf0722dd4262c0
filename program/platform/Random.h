#pragma once
// The program's one uniform random generator (the libraries keep their own).
//
// Generator: MT19937 (Matsumoto and Nishimura 1998) as std::mt19937 gives it, which the
// C++ standard fixes bit for bit, so a seed gives the same sequence on every machine.
// Uniform values are built from the raw 32-bit words here, not by a library distribution.

#include <cstdint>
#include <random>

namespace tavir {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : m_engine(seed) {}

    // The process-wide generator that every module window draws from.
    static Random& global();

    void seed(std::uint32_t value) { m_engine.seed(value); }
    // Seeds from the clock (seconds and sub-second ticks), for a seed of 0.
    void seedFromClock();
    // RunSeed rule: 0 means the clock, any other value restarts at the sequence it fixes.
    void applyRunSeed(long seed);
    // RepeatSeed rule: seed from the clock, draw a whole number 0..99, restart at the
    // sequence that number fixes, and return it so the window can re-apply it.
    int newRepeatSeed();
    void applyRepeatSeed(int seed) { m_engine.seed(static_cast<std::uint32_t>(seed) + 1u); }

    // Uniform in [0, 1), 53-bit resolution.
    double uniform();
    // Uniform strictly inside (0, 1): safe before a logarithm.
    double uniformOpen();
    // Single-precision uniform strictly inside (0, 1).
    float uniformOpenF();
    // Whole number in lo..hi inclusive.
    long uniformInt(long lo, long hi);

    // The three Box-Muller forms; each returns the pair (R sin θ, R cos θ) and takes
    // its two draws u1 then u2 in [0, 1) from this generator.
    struct Pair { double sinPart, cosPart; };
    Pair BoxMullerGuarded();        // R = √(−2 ln((u1 + 0.00001) × 0.99999)), θ = 6.2832 u2
    Pair BoxMullerPlain();          // R = √(−2 ln u1), u1 kept above 0, θ = 6.2832 u2
    Pair BoxMullerFloor(double twoPi = 6.2832);  // u1 = 0 becomes 0.0000001

private:
    std::mt19937 m_engine;
};

} // namespace tavir
