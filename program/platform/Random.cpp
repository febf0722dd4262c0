/*
 * Draws random values from one engine per object. Seeding restarts the engine's sequence, so a run
 * repeats only with the same seed and the same order of draws. Nearly all draws go through
 * uniform(), which uses two engine words; uniformOpenF() takes its words directly.
 */
#include "Random.h"

#include <chrono>
#include <cmath>

namespace tavir {

Random& Random::global()
{
    static Random instance;
    return instance;
}

void Random::seedFromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

void Random::applyRunSeed(long seed)
{
    if (seed == 0)
        seedFromClock();
    else
        m_engine.seed(static_cast<std::uint32_t>(seed));
}

int Random::newRepeatSeed()
{
    seedFromClock();
    // A draw of 0.374 gives 37, which applyRepeatSeed() turns into engine seed 38.
    int s = static_cast<int>(std::floor(100.0 * uniform()));
    if (s > 99) s = 99;
    applyRepeatSeed(s);
    return s;
}

double Random::uniform()
{
    const std::uint64_t a = m_engine() >> 5;   // 27 bits
    const std::uint64_t b = m_engine() >> 6;   // 26 bits
    // Computes (a × 2^26 + b) / 2^53; the largest value is (2^53 - 1) / 2^53, still below 1.
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
}

double Random::uniformOpen()
{
    double u;
    do u = uniform(); while (u == 0.0);
    return u;
}

float Random::uniformOpenF()
{
    // 24-bit values k/2^24 with k in 1..2^24-1 are exact in single precision.
    std::uint32_t k;
    do k = m_engine() >> 8; while (k == 0);
    return static_cast<float>(k) / 16777216.0f;
}

long Random::uniformInt(long lo, long hi)
{
    // An empty or one-value range returns lo without using a draw.
    if (hi <= lo) return lo;
    const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
    long v = lo + static_cast<long>(std::floor(uniform() * span));
    return v > hi ? hi : v;
}

Random::Pair Random::BoxMullerGuarded()
{
    const double u1 = uniform();
    const double u2 = uniform();
    // Keeps the logarithm finite and never positive: u1 = 0 gives 0.0000099999, and u1 near 1
    // stays just under 1.
    const double r = std::sqrt(-2.0 * std::log((u1 + 0.00001) * 0.99999));
    const double t = 6.2832 * u2;
    return {r * std::sin(t), r * std::cos(t)};
}

Random::Pair Random::BoxMullerPlain()
{
    // A draw of exactly 0 has no logarithm; it is redrawn rather than giving an infinity.
    const double u1 = uniformOpen();
    const double u2 = uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double t = 6.2832 * u2;
    return {r * std::sin(t), r * std::cos(t)};
}

Random::Pair Random::BoxMullerFloor(double twoPi)
{
    double u1 = uniform();
    // Replaced rather than redrawn, so each pair uses exactly two uniform draws.
    if (u1 == 0.0) u1 = 0.0000001;
    const double u2 = uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double t = twoPi * u2;
    return {r * std::sin(t), r * std::cos(t)};
}

} // namespace tavir
