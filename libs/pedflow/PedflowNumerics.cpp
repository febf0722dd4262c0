/*
 * Supplies the random draws, summary statistics and inbreeding coefficients for the simulation.
 * Normal deviates and random orders both advance the Uniform the caller passes in, so the order of
 * calls decides every later value of a seeded run. Sums are kept in double, though several
 * products and results are rounded to float. Unusable input ends in PedflowStop, except in GCEF,
 * which reports through ifail.
 */
#include "PedflowNumerics.h"

#include "PedflowStop.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace pedflow {

void Uniform::seed(std::int32_t a, std::int32_t b)
{
    std::seed_seq seq{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
    m_gen.seed(seq);
}

double Uniform::next()
{
    // Separate statements fix which output supplies the high bits. The joined integer is at most
    // 2^53 - 1, so dividing by 2^53 stays below 1.
    const std::uint64_t hi = m_gen() >> 5;   // 27 bits
    const std::uint64_t lo = m_gen() >> 6;   // 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

// Approximates the deviate for the smaller tail q, then sets the sign by the half p lies in. For p
// = 0.975, q = 0.025, t is about 2.716 and c about 0.756, giving 1.960.
double GCEF(float pIn, int* ifail)
{
    const double p = pIn;
    // Written as a negated range test so that NaN is rejected too.
    if (!(p >= 0.0 && p <= 1.0)) {
        if (ifail)
            *ifail = 1;
        consoleLine("GCEF: probability out of bounds; ignore results");
        return 0.0;
    }
    if (ifail)
        *ifail = 0;
    // The ends are cut to 7 and -7, because q = 0 would make the logarithm infinite.
    if (p >= 1.0)
        return 7.0;
    if (p < 1e-10)
        return -7.0;
    const double q = p <= 0.5 ? p : 1.0 - p;
    const double t = std::sqrt(std::log(1.0 / (q * q)));
    const double c = (2.515517 + 0.802853 * t + 0.010328 * t * t)
                   / (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
    return p > 0.5 ? t - c : c - t;
}

// Uses one uniform draw per deviate. Rounding to float can turn a draw just below 1 into exactly
// 1, which GCEF accepts and maps to 7.
double rand_normal(Uniform& u)
{
    const float p = static_cast<float>(u.next());
    int ifail = 0;
    const double z = GCEF(p, &ifail);
    if (ifail != 0)
        throw PedflowStop("gcef fail");
    return z;
}

// Needs at least as many keys as perm has entries. Keys 0.2, 0.9, 0.2 give the order 2, 1, 3.
void orderByKeys(std::span<const float> keys, std::span<std::int32_t> perm)
{
    std::iota(perm.begin(), perm.end(), 1);
    std::stable_sort(perm.begin(), perm.end(),
                     [&](std::int32_t a, std::int32_t b) { return keys[a - 1] > keys[b - 1]; });
}

void rand_permutation(Uniform& u, std::span<std::int32_t> perm)
{
    std::vector<float> keys(perm.size());
    for (float& k : keys)
        k = static_cast<float>(u.next());
    orderByKeys(keys, perm);
}

double real_mean(std::span<const float> x)
{
    if (x.empty())
        throw PedflowStop("ERROR!!, attempt to calculate mean of zero elements in FUNCTION real_mean");
    double sum = 0.0;
    for (float v : x)
        sum += v;
    return sum * (1.0 / static_cast<double>(x.size()));
}

double dp_mean(std::span<const double> x)
{
    if (x.empty())
        throw PedflowStop("ERROR!!, attempt to calculate mean of zero elements in FUNCTION dp_mean");
    double sum = 0.0;
    for (double v : x)
        sum += v;
    return sum * (1.0 / static_cast<double>(x.size()));
}

// Uses the n - 1 divisor: for 1, 2, 3 the sums are 6 and 14, so the result is (14 - 36/3) / 2 = 1.
double real_var(std::span<const float> x)
{
    if (x.size() < 2)
        throw PedflowStop("ERROR!!, attempt to calculate variance of only one element in FUNCTION real_var");
    double sum = 0.0, sumSq = 0.0;
    for (float v : x) {
        sum += v;
        sumSq += static_cast<float>(v * v);
    }
    const double n = static_cast<double>(x.size());
    return (sumSq - sum * sum * (1.0 / n)) * (1.0 / (n - 1.0));
}

float real_sem(std::span<const float> x)
{
    if (x.size() < 2)
        throw PedflowStop("ERROR!!, attempt to calculate s.e. mean of only one element in FUNCTION real_sem");
    return std::sqrt(static_cast<float>(real_var(x)) * (1.0f / static_cast<float>(x.size())));
}

// Returns the slope of y on x as covariance over variance: x = 1, 2, 3 with y = 2, 4, 6 gives 2 /
// 1 = 2.
float real_reg_n(std::span<const float> y, std::span<const float> x, std::optional<int> nIn)
{
    std::size_t n = 0;
    if (nIn) {
        // A negative count becomes 0, so the check for fewer than two pairs stops it instead of a
        // huge unsigned number passing on.
        n = *nIn < 0 ? 0 : static_cast<std::size_t>(*nIn);
    } else {
        n = std::min(y.size(), x.size());
        if (y.size() != x.size())
            consoleLine("WARNING, unequal numbers in y (" + std::to_string(y.size()) + ") and x ("
                        + std::to_string(x.size()) + "): FUNCTION real_reg_n continues with "
                        + std::to_string(n) + " points");
    }
    if (n < 2)
        throw PedflowStop("ERROR!!, attempt to calculate regression of only one pair in FUNCTION real_reg_n");
    if (y.size() < n || x.size() < n)
        throw PedflowStop("ERROR!!, arrays smaller than number of elements for regression in"
                          " FUNCTION real_reg_n");
    double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxy += static_cast<float>(y[i] * x[i]);
        sxx += static_cast<float>(x[i] * x[i]);
    }
    const double dn = static_cast<double>(n);
    const float cov = static_cast<float>((sxy - (1.0 / dn) * sx * sy) * (1.0 / (dn - 1.0)));
    const float var = static_cast<float>((sxx - sx * sx * (1.0 / dn)) * (1.0 / (dn - 1.0)));
    return (1.0f / var) * cov;
}

BigVector<double> calc_fcoef(std::span<const std::int32_t> sire, std::span<const std::int32_t> dam)
{
    const std::size_t n = sire.size();
    BigVector<double> fcoef(n + 1, 0.0);
    // With -1 for the unknown parent, D becomes 1 when both parents are unknown and 0.75 when one
    // is unknown and the other is not inbred.
    fcoef[0] = -1.0;
    BigVector<std::int32_t> high(n + 1, 0), low(n + 1, 0), point(n + 1, 0);
    BigVector<double> D(n + 1, 0.0), L(n + 1, 0.0);

    for (std::size_t i = 1; i <= n; ++i) {
        const std::int32_t s = sire[i - 1], d = dam[i - 1];
        // Parents must have lower numbers, so their coefficients are ready here and the ancestor
        // walk below runs strictly downwards to 0.
        if (s < 0 || d < 0 || static_cast<std::size_t>(s) >= i || static_cast<std::size_t>(d) >= i)
            throw PedflowStop("pedigree error: animal " + std::to_string(i) + " has a parent that is not older");
        high[i] = std::max(s, d);
        low[i] = std::min(s, d);
        D[i] = 0.5 - 0.25 * (fcoef[s] + fcoef[d]);
        // One unknown parent means no inbreeding, but high, low and D are already stored because
        // descendants' walks need them.
        if (s == 0 || d == 0) {
            fcoef[i] = 0.0;
            continue;
        }
        // Full sibs have equal coefficients, so a sib directly after another skips the walk.
        if (i > 1 && high[i - 1] == high[i] && low[i - 1] == low[i]) {
            fcoef[i] = fcoef[i - 1];
            continue;
        }
        // Walk the ancestors from the highest id down; each is processed once,
        // after all its descendants on the paths from i have added their weight.
        double F = -1.0;
        // point links the waiting ancestors in decreasing id, ending at 0. If 3 and 4 are both
        // offspring of founders 1 and 2, their offspring 5 gets -1 + 0.5 + 2(0.25 x 0.5) + 2(0.25
        // x 1) = 0.25.
        L[i] = 1.0;
        std::size_t j = i;
        while (j != 0) {
            const double w = 0.5 * L[j];
            const std::int32_t ks = high[j], kd = low[j];
            std::size_t k = j;
            if (ks > 0) {
                while (point[k] > ks)
                    k = static_cast<std::size_t>(point[k]);
                L[ks] += w;
                // An ancestor already in the list only gains weight; linking it again would count
                // it twice.
                if (ks != point[k]) {
                    point[ks] = point[k];
                    point[k] = ks;
                }
                if (kd > 0) {
                    // The search goes on from k because kd is not above ks. If both are the same
                    // animal, it receives the weight twice and stays linked once.
                    while (point[k] > kd)
                        k = static_cast<std::size_t>(point[k]);
                    L[kd] += w;
                    if (kd != point[k]) {
                        point[kd] = point[k];
                        point[k] = kd;
                    }
                }
            }
            F += L[j] * L[j] * D[j];
            // Clearing L and point on leaving j hands the next animal zeroed work arrays without a
            // full refill.
            L[j] = 0.0;
            const std::size_t next = static_cast<std::size_t>(point[j]);
            point[j] = 0;
            j = next;
        }
        fcoef[i] = F;
    }
    return fcoef;
}

} // namespace pedflow
