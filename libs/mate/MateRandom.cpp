/*
 * Supplies the random numbers of a run and the matrix factor that shapes them. NORAN, RANVEC and
 * VECRAN all draw through uniform() from one engine, so the number and order of calls decide each
 * later value. DECOMP draws nothing; its factor is what RANVEC multiplies its deviates by.
 */
#include "MateRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tavir::mate {

void MateRandom::reseed(std::int32_t seed)
{
    std::array<std::uint32_t, kSeedWords> words;
    words.fill(static_cast<std::uint32_t>(seed));
    std::seed_seq seq(words.begin(), words.end());
    m_engine.seed(seq);
}

float MateRandom::uniform()
{
    const std::uint32_t top = (m_engine() >> 8) + 1u;   // 1 .. 2^24, exact in a float
    return static_cast<float>(top) * 0x1.0p-24f;
}

void MateRandom::NORAN(float& AA, float& B)
{
    // The value is above 0, so the logarithm is finite, and at most 1, so the root is real.
    // Drawing u1 before u2 is part of the repeatable sequence.
    const float u1 = uniform();
    const float r = std::sqrt(-2.0f * std::log(u1));
    const float u2 = uniform();
    const float angle = u2 * 6.2831855f;
    AA = r * std::cos(angle);
    B = r * std::sin(angle);
}

void MateRandom::RANVEC(std::vector<double>& rvec, const std::vector<double>& lamda, int n)
{
    m_z.assign(static_cast<std::size_t>(n), 0.0f);
    rvec.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        float second = 0;
        NORAN(m_z[i], second);
        double sum = 0;
        for (int j = 0; j <= i; ++j)
            sum += static_cast<double>(m_z[j]) * lamda[static_cast<std::size_t>(i * n + j)];
        rvec[i] = sum;
    }
}

void MateRandom::VECRAN(int n, std::vector<std::int32_t>& order)
{
    if (n <= 0) {
        order.clear();
        return;
    }
    // The numbers are drawn in place order before any sorting: 0.2, 0.9, 0.5 give the order 2, 3,
    // 1.
    m_rand.resize(static_cast<std::size_t>(n));
    for (float& r : m_rand)
        r = uniform();
    // A stable descending sort gives the same order as picking the strictly largest
    // remaining number n times, in n log n instead of n^2.
    order.resize(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(),
                     [this](std::int32_t a, std::int32_t b) { return m_rand[a - 1] > m_rand[b - 1]; });
}

bool DECOMP(std::vector<double>& lamda, const std::vector<double>& r, int n)
{
    lamda.assign(static_cast<std::size_t>(n) * n, 0.0);
    auto at = [n](int i, int j) { return static_cast<std::size_t>(i * n + j); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            float s = static_cast<float>(r[at(i, j)]);
            // The sum is cut back to single precision after each term, so a wider accumulator
            // would change the factor's last digits.
            for (int k = 0; k < j; ++k)
                s = static_cast<float>(s - lamda[at(i, k)] * lamda[at(j, k)]);
            if (i == j) {
                // Written as a negation so that a NaN is refused too, as well as zero and negative
                // pivots.
                if (!(s > 0))
                    return false;
                lamda[at(i, i)] = std::sqrt(s);
            } else {
                lamda[at(i, j)] = s / lamda[at(j, j)];
            }
        }
    }
    return true;
}

} // namespace tavir::mate
