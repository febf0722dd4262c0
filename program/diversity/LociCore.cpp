/*
 * Works out the expected moments in closed form, then draws random genotypes and bins each
 * animal's deviation from that mean. The moments come first because the histogram's edges and bar
 * width are scaled by the expected SD. Nothing is kept between calls.
 */
#include "LociCore.h"

#include <cmath>

namespace tavir {

LociMoments lociMoments(const LociParams& params)
{
    const double p = params.p, q = 1 - p, a = params.a, d = params.d, L = params.loci;
    const double alpha = a + d * (q - p);
    LociMoments m;
    m.mean = L * (a * (p - q) + 2 * p * q * d);
    m.additiveVariance = L * 2 * p * q * alpha * alpha;
    m.dominanceVariance = L * (2 * p * q * d) * (2 * p * q * d);
    m.sd = std::sqrt(m.additiveVariance + m.dominanceVariance);
    return m;
}

LociSample simulateLoci(const LociParams& typed, Random& random)
{
    // Whole animals and loci: the expected values and the sample mean must describe the
    // animals actually simulated.
    LociParams params = typed;
    params.popSize = std::floor(params.popSize);
    params.loci = std::floor(params.loci);
    LociSample s;
    s.expected = lociMoments(params);
    // The SD is 0 when p is 0 or 1, for example; 1 then keeps barWidth a usable divisor.
    s.histogramSd = s.expected.sd == 0 ? 1 : s.expected.sd;
    s.low = -5 * s.histogramSd;
    s.barWidth = 10 * s.histogramSd / LociSample::Bars;
    s.cellHeight = params.popSize > 0 ? 0.6 * std::sqrt(params.loci / params.popSize) : 0;

    const double p = params.p, q = 1 - p;
    // Cumulative cut points for one draw: p = 0.5 gives 0.25 and 0.75, with heterozygotes between.
    const double homFirst = p * p, notHomSecond = p * p + 2 * p * q;
    const long animals = static_cast<long>(std::floor(params.popSize));
    const long loci = static_cast<long>(std::floor(params.loci));
    // A negative count would turn into a huge size_t.
    s.deviations.reserve(static_cast<size_t>(std::max(0L, animals)));
    double sum = 0;
    for (long i = 0; i < animals; ++i) {
        double value = 0;
        for (long l = 0; l < loci; ++l) {
            const double u = random.uniform();
            if (u < homFirst) value += params.a;
            else if (u > notHomSecond) value -= params.a;
            else value += params.d;
        }
        const double dev = value - s.expected.mean;
        double bar = std::floor((dev - s.low) / s.barWidth);
        // Deviation 0 falls in bar 20. Exactly +5 SD gives 40, so it counts as out of range and
        // goes into bar 39; counts thus still add up to the animals.
        if (bar < 0 || bar > LociSample::Bars - 1) {
            ++s.outOfRange;
            bar = bar < 0 ? 0 : LociSample::Bars - 1;
        }
        ++s.counts[static_cast<size_t>(bar)];
        s.deviations.push_back(dev);
        sum += dev;
    }
    s.meanDeviation = params.popSize > 0 ? sum / params.popSize : 0;
    return s;
}

} // namespace tavir
