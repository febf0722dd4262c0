/*
 * Checks, generates, measures and adjusts a conservation scenario, and works out the scale of its
 * graph. setScenario or generate fills the shared scenario s and brings the fixed flags and
 * totalAvailable into step with it; the measures then read s without changing it. rebalance works
 * on the allocation it is handed, which may be s.saved or a candidate from outside. The graph's
 * state is separate: takeMeritRange sets the raw merit range, and graphAxes rounds it and stores
 * the scale for the drawing.
 */
#include "DiversityModel.h"

#include "NumberText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tavir {

// Earlier contents are lost, and a negative size counts as 0 instead of wrapping to a huge
// unsigned one.
void DiversityScenario::resizeZeroed()
{
    const auto pops = static_cast<size_t>(std::max(numPops, 0));
    merit.assign(pops, 0);
    available.assign(pops, 0);
    saved.assign(pops, 0);
    freq.assign(pops * static_cast<size_t>(std::max(numLoci, 0)), 0);
}

// Reports the first problem found. The table sizes are compared before any row is looked at,
// because the row checks use at(), which throws on a short table.
std::optional<QString> DiversityScenario::problem() const
{
    if (numPops < DiversityMinPops || numPops > DiversityMaxPops)
        return QStringLiteral("the number of populations must lie between %1 and %2").arg(DiversityMinPops).arg(DiversityMaxPops);
    if (numLoci < DiversityMinLoci || numLoci > DiversityMaxLoci)
        return QStringLiteral("the number of marker loci must lie between %1 and %2").arg(DiversityMinLoci).arg(DiversityMaxLoci);
    if (numConserve < 0 || numConserve > DiversityMaxCount)
        return QStringLiteral("the number to conserve must lie between 0 and %1").arg(DiversityMaxCount);
    if (!fitsSingle(weight)) return QStringLiteral("the weighting is beyond the range of a single-precision number");
    const auto pops = static_cast<size_t>(numPops);
    if (merit.size() != pops || available.size() != pops || saved.size() != pops
        || freq.size() != pops * static_cast<size_t>(numLoci))
        return QStringLiteral("the tables do not match the number of populations and loci");
    for (int i = 0; i < numPops; ++i)
        if (auto why = rowProblem(i)) return why;
    for (int i = 0; i < numPops; ++i)
        for (int l = 0; l < numLoci; ++l)
            if (auto why = freqProblem(i, l)) return why;
    return std::nullopt;
}

std::optional<QString> DiversityScenario::rowProblem(int i) const
{
    const auto k = static_cast<size_t>(i);
    if (!fitsSingle(merit.at(k)))
        return QStringLiteral("the merit of population %1 is beyond the range of a single-precision number").arg(i + 1);
    if (available.at(k) < 0 || available.at(k) > DiversityMaxCount)
        return QStringLiteral("the number available in population %1 must lie between 0 and %2").arg(i + 1).arg(DiversityMaxCount);
    // Negative numbers saved pass here; rebalance later lifts them to 0.
    if (std::abs(saved.at(k)) > DiversityMaxCount)
        return QStringLiteral("the number saved from population %1 is out of range").arg(i + 1);
    return std::nullopt;
}

std::optional<QString> DiversityScenario::freqProblem(int i, int l) const
{
    const double f = freqAt(i, l);
    // Negating the whole test also refuses NaN, for which both comparisons are false.
    if (!(f >= 0 && f <= 1))
        return QStringLiteral("the allele frequency of population %1 at locus %2 must lie between 0 and 1").arg(i + 1).arg(l + 1);
    return std::nullopt;
}

// Does not call problem(), so the sizes must already be valid. The graph's ranges are left as they
// were.
void DiversityModel::setScenario(const DiversityScenario& scenario)
{
    s = scenario;
    fixed.assign(static_cast<size_t>(s.numPops), 0);
    sumAvailable();
}

void DiversityModel::sumAvailable()
{
    totalAvailable = 0;
    for (int a : s.available) totalAvailable += a;
}

void DiversityModel::generate(Random& random)
{
    s.resizeZeroed();
    fixed.assign(static_cast<size_t>(s.numPops), 0);
    for (int i = 0; i < s.numPops; ++i) {
        const double u1 = random.uniform(), u2 = random.uniform();
        s.merit[i] = std::floor(20 * u1 + 91);
        s.available[i] = static_cast<int>(std::floor(100 * u2 + 50));
    }
    // The shares below divide by this total, so it must be brought up to date first.
    sumAvailable();
    // Each share is rounded by itself, so the sum can miss the target: three equal populations and
    // 100 to conserve give 33 each, 99 in all. Nothing is rebalanced here.
    for (int i = 0; i < s.numPops; ++i)
        s.saved[i] = static_cast<int>(std::floor(double(s.available[i]) / totalAvailable * s.numConserve + 0.5));
    for (int i = 0; i < s.numPops; ++i)
        for (int l = 0; l < s.numLoci; ++l) {
            // All three numbers are drawn whatever the outcome, so each frequency uses up the same
            // amount of the random sequence. The test for 0 comes last and overrides a 1.
            const double u1 = random.uniform(), u2 = random.uniform(), u3 = random.uniform();
            double f = std::floor(100 * u1) / 100;
            if (u2 < 0.1) f = 1;
            if (u3 < 0.3) f = 0;
            s.freqAt(i, l) = f;
        }
}

// n needs an entry for every population. With one locus, 100 to conserve, 50 from each of two
// populations with frequencies 0 and 1: within is 0, the pooled frequency 0.5, total 2 x 0.25 =
// 0.5 and between 0.5. A weight of 1 makes weighted equal to total.
DiversityMeasures DiversityModel::measure(const std::vector<int>& n) const
{
    DiversityMeasures m;
    const double N = s.numConserve;
    if (N <= 0 || s.numLoci <= 0) return m;   // nothing conserved: every measure 0
    double meritSum = 0;
    for (int i = 0; i < s.numPops; ++i) meritSum += n[i] * s.merit[i];
    m.meanMerit = meritSum / N;
    double within = 0, total = 0;
    for (int l = 0; l < s.numLoci; ++l) {
        double w = 0, pooled = 0;
        for (int i = 0; i < s.numPops; ++i) {
            const double p = s.freq[static_cast<size_t>(i * s.numLoci + l)];
            w += n[i] * p * (1 - p);
            pooled += n[i] * p;
        }
        within += w / N;
        pooled /= N;
        total += pooled * (1 - pooled);
    }
    m.within = 2.0 / s.numLoci * within;
    m.total = 2.0 / s.numLoci * total;
    m.between = m.total - m.within;
    m.weighted = m.within + s.weight * m.between;
    return m;
}

int DiversityModel::savedSum() const
{
    int sum = 0;
    for (int v : s.saved) sum += v;
    return sum;
}

// Lacks the factor 2 of measure(): a population adds 2 x n x this value / N to the variance
// within. Needs at least one locus.
std::vector<double> DiversityModel::varWithin() const
{
    std::vector<double> v(static_cast<size_t>(s.numPops), 0);
    for (int i = 0; i < s.numPops; ++i) {
        double sum = 0;
        for (int l = 0; l < s.numLoci; ++l) {
            const double p = s.freqAt(i, l);
            sum += p * (1 - p);
        }
        v[i] = sum / s.numLoci;
    }
    return v;
}

void DiversityModel::rebalance(std::vector<int>& n, int changed, Random& random) const
{
    const int pops = s.numPops;
    std::vector<int> freeList;
    freeList.reserve(static_cast<size_t>(pops));
    long total = 0, room = 0, freeSum = 0;
    for (int i = 0; i < pops; ++i) {
        const int avail = std::max(s.available[i], 0);
        n[i] = std::clamp(n[i], 0, avail);
        total += n[i];
        // room is what the free populations can still take, freeSum what they can still give.
        if (i != changed && !fixed[i]) {
            room += avail - n[i];
            freeSum += n[i];
            freeList.push_back(i);
        }
    }
    long deficit = s.numConserve - total;
    const int F = static_cast<int>(freeList.size());
    const double u = random.uniform();   // drawn even without free populations
    int pos = static_cast<int>(std::floor(u * F));
    const int step = deficit > 0 ? 1 : -1;
    // More is wanted than the free populations can take, so they are filled and the excess goes to
    // the changed one, to be cut to its limit at the end.
    if (deficit > room) {
        if (changed >= 0) n[changed] += static_cast<int>(deficit - room);
        deficit = room;
    }

    // One individual at a time to the next free population in turn. Whole turns in which
    // every population that can move moves are taken at once; a turn in which none can move
    // ends the walk.
    const auto capacity = [&](int i) { return step > 0 ? std::max(s.available[i], 0) - n[i] : n[i]; };
    while (F > 0 && deficit != 0 && (deficit > 0 || freeSum > 0)) {
        long movable = 0, minCap = LONG_MAX;
        for (int i : freeList) {
            const long cap = capacity(i);
            if (cap > 0) { ++movable; minCap = std::min(minCap, cap); }
        }
        if (movable == 0) break;
        // Ten to add with capacities 2, 5 and 9: two turns fill the first and leave 4, then two
        // turns of the other two finish. Whole turns bring the walk back to where it stood, so pos
        // stays put.
        const long turns = std::min(std::labs(deficit) / movable, minCap);
        if (turns > 0) {
            for (int i : freeList)
                if (capacity(i) > 0) n[i] += static_cast<int>(step * turns);
            deficit -= step * turns * movable;
            freeSum += step * turns * movable;
            continue;
        }
        // Reached only when fewer individuals are left than populations that can move, so one
        // partial turn from the random start settles the rest.
        for (int m = 0; m < F && deficit != 0 && (deficit > 0 || freeSum > 0); ++m) {
            pos = (pos + 1) % F;
            const int i = freeList[static_cast<size_t>(pos)];
            const int v = n[i] + step;
            if (v < 0 || v > std::max(s.available[i], 0)) continue;
            n[i] = v;
            deficit -= step;
            freeSum += step;
        }
    }
    // When the free populations are empty and there are still too many, the negative remainder
    // comes off the changed one.
    if (freeSum == 0 && changed >= 0) n[changed] += static_cast<int>(deficit);
    if (changed >= 0) n[changed] = std::clamp(n[changed], 0, std::max(s.available[changed], 0));
}

// Starts again from the merits, dropping the rounded ends graphAxes stored.
void DiversityModel::takeMeritRange()
{
    graph.minMerit = 9999;
    graph.maxMerit = -9999;
    for (double m : s.merit) {
        if (m > graph.maxMerit) graph.maxMerit = m;
        if (m < graph.minMerit) graph.minMerit = m;
    }
}

double roundAxisEnd(double a, double span, bool up)
{
    const double b = up ? a + 0.1 * span : a - 0.1 * span;
    int k = 5;
    const auto cut = [](double v, double unit) { return std::floor(v / unit) * unit; };
    while (cut(a, std::pow(10.0, k)) == cut(b, std::pow(10.0, k)) && k > -5) --k;
    const double unit = std::pow(10.0, k);
    const double down = cut(a, unit);
    if (!up) return down;
    // The tolerance keeps an end that is already a multiple from being pushed out by a further
    // unit.
    return std::abs(down - a) > 0.000001 ? down + unit : a;
}

DiversityGraphAxes diversityGraphAxes(double minMerit, double maxMerit, double varMin, double varMax,
                                      double boardWidthTwips, double boardHeightTwips)
{
    DiversityGraphAxes g;
    double lo = varMin, hi = varMax;
    if (lo > 0.99 * hi) lo = 0.95 * hi;   // a range under 1 % of its top is widened to 5 %
    // Both spans are fixed before any end is rounded, so the upper ends do not depend on how the
    // lower ones moved.
    const double varSpan = hi - lo, meritSpan = maxMerit - minMerit;
    g.minMerit = roundAxisEnd(minMerit, meritSpan, false);
    lo = roundAxisEnd(lo, varSpan, false);
    g.maxMerit = maxMerit == 1 ? 1 : roundAxisEnd(maxMerit, meritSpan, true);
    hi = roundAxisEnd(hi, varSpan, true);
    // Equal ends are spread to one unit either side, so the span divided up below is not zero.
    if (g.minMerit == g.maxMerit) { g.minMerit = g.maxMerit - 1; g.maxMerit += 1; }
    if (lo == hi) { lo = hi - 1; hi += 1; }
    g.lo = lo;
    g.hi = hi;
    const double ms = g.maxMerit - g.minMerit, vs = hi - lo;
    g.markRadius = vs / 150;
    // The larger margins lie left and below. Merits 90 to 110 give bottom 85.4 and top 110.9.
    g.left = lo - 0.18 * vs;
    g.right = g.left + 1.23 * vs;
    g.bottom = g.minMerit - 0.23 * ms;
    g.top = g.bottom + 1.275 * ms;
    g.meritPerTwip = (g.top - g.bottom) / std::max(boardHeightTwips, 1.0);
    g.varPerTwip = (g.right - g.left) / std::max(boardWidthTwips, 1.0);
    return g;
}

// Only the merit ends are written back; the variance range keeps its unrounded values. The
// reference points into graph.drawn, so the next call overwrites what it shows.
const DiversityGraphAxes& DiversityModel::graphAxes()
{
    graph.drawn = diversityGraphAxes(graph.minMerit, graph.maxMerit, graph.varAxisMin, graph.varAxisMax,
                                     graph.boardWidthTwips, graph.boardHeightTwips);
    graph.minMerit = graph.drawn->minMerit;
    graph.maxMerit = graph.drawn->maxMerit;
    return *graph.drawn;
}

} // namespace tavir
