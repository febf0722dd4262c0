/*
 * Turns the six box values into a usable set or a refusal, then simulates selection on them.
 * checkSelInputs corrects the values and lists what happened, the constructor derives the class
 * grid and the two standard deviations, and nextGeneration draws, ranks and selects the animals.
 * Generations are linked through m_base, the mean breeding value of the last selected parents, so
 * none can be computed out of order.
 */
#include "SelCore.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavir {

namespace {

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// Class of a value measured from HistLow: -1 below class 0, NumClasses at or above the top.
int classOf(double value, double width)
{
    const double k = std::floor(value / width);
    // The negated test also sends NaN to -1, and both limits are settled before the cast so that
    // it stays within int.
    if (!(k >= 0)) return -1;
    if (k > SelCore::NumClasses) return SelCore::NumClasses;
    return static_cast<int>(k);
}

} // namespace

int selectedCount(int popSize, double propSel)
{
    const double n = std::floor(popSize * propSel + kSelRoundingSlack);
    if (!(n >= 2)) return 2;
    return static_cast<int>(std::min<double>(n, popSize));
}

SelCheck checkSelInputs(const SelInputs& raw)
{
    using K = SelCheckEvent::Kind;
    SelCheck c;
    SelInputs& in = c.corrected;
    in = raw;
    in.PopSize = finiteOr0(in.PopSize);
    in.PropSel = finiteOr0(in.PropSel);
    in.Heritability = finiteOr0(in.Heritability);
    in.StdDev = finiteOr0(in.StdDev);
    in.InitMean = finiteOr0(in.InitMean);
    in.GenEffect = finiteOr0(in.GenEffect);
    auto warn = [&](const char* key, bool beep = true, bool appendN = false) {
        c.events.push_back({K::Warn, SelField::PopSize, key, beep, appendN});
    };
    auto rewrite = [&](SelField f) { c.events.push_back({K::Rewrite, f, nullptr, false, false}); };

    if (in.PopSize < 2) { in.PopSize = 2; warn("MV026_0004"); }
    if (in.PopSize > 1000) { in.PopSize = 1000; warn("MV026_0005"); }
    // Whole animals only: the means divide by the number simulated.
    in.PopSize = std::floor(in.PopSize);
    rewrite(SelField::PopSize);

    // N is settled first because the smallest allowed p is 2/N: with N = 10 and p = 0.1 only one
    // parent would result, so p becomes 0.2.
    if (std::floor(in.PopSize * in.PropSel + kSelRoundingSlack) < 2) {
        in.PropSel = 2 / in.PopSize;
        warn("MV026_0006", true, true);
    }
    if (in.PropSel > 1) { in.PropSel = 1; warn("MV026_0007"); }
    rewrite(SelField::PropSel);

    if (in.Heritability < 0) { in.Heritability = 0; warn("MV026_0008"); }
    if (in.Heritability > 1) { in.Heritability = 1; warn("MV026_0009"); }
    rewrite(SelField::Heritability);

    if (in.StdDev == 0) {
        in.StdDev = 1;
        rewrite(SelField::StdDev);
        warn("MV026_0010");
    } else if (in.StdDev < 0) {
        in.StdDev = -in.StdDev;
        rewrite(SelField::StdDev);
    }

    // StdDev is positive here, so a mean that passes is positive too, which the constructor's
    // class width relies on.
    if (!(in.InitMean / in.StdDev >= 1)) {
        c.events.push_back({K::Refuse, SelField::InitMean, "MV026_0011", false, false});
        return c;
    }
    c.accepted = true;
    return c;
}

SelCore::SelCore(const SelInputs& inputs, int seed) : m_in(inputs)
{
    m_n = static_cast<int>(std::clamp(std::floor(inputs.PopSize), 2.0, 1000.0));
    m_selected = selectedCount(m_n, inputs.PropSel);
    m_random.applyRepeatSeed(seed);
    const double M = inputs.InitMean, s = inputs.StdDev;
    m_histLow = M / 2;
    // The classes span M/2 to 2M: M = 200 gives 100 to 400 in steps of 7.5.
    m_width = 1.5 * M / NumClasses;
    m_barScale = 4 * std::pow(s / (0.1 * std::fabs(M + 0.1)), 0.7) / m_n;
    // Below 50 animals N cancels out, so one animal adds 1/50 of the scale instead of 1/N.
    if (m_n < 50) m_barScale = m_barScale * m_n / 50;
    const double h2 = std::clamp(inputs.Heritability, 0.0, 1.0);
    // The two variances add up to s²: s = 10 and h² = 0.36 give 6 and 8.
    m_sigmaA = s * std::sqrt(h2);
    m_sigmaE = s * std::sqrt(1 - h2);
    m_base = M - m_histLow;
}

bool SelCore::nextGeneration()
{
    if (finished()) return false;
    SelGeneration gen;
    gen.counts.assign(NumClasses + 2, 0);

    // The year effect takes one pair of draws even when its SD is 0, so the animals do not
    // depend on it.
    gen.yearEffect = m_in.GenEffect * m_random.BoxMullerGuarded().sinPart;

    std::vector<double> P(static_cast<size_t>(m_n)), A(static_cast<size_t>(m_n));
    double sumP = 0, sumA = 0;
    for (int i = 0; i < m_n; ++i) {
        const Random::Pair z = m_random.BoxMullerGuarded();
        A[i] = m_sigmaA * z.sinPart + m_base;
        P[i] = A[i] + m_sigmaE * z.cosPart + gen.yearEffect;
        ++gen.counts[static_cast<size_t>(classOf(P[i], m_width) + 1)];
        sumP += P[i];
        sumA += A[i];
    }
    gen.phenMean = sumP / m_n;
    gen.genoMean = sumA / m_n;

    // Truncation selection: best phenotypes first, the later animal first among equals.
    std::vector<int> order(static_cast<size_t>(m_n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return P[a] > P[b] || (P[a] == P[b] && a > b); });
    double selP = 0, selA = 0;
    for (int j = 0; j < m_selected; ++j) {
        selP += P[order[j]];
        selA += A[order[j]];
    }
    gen.selectedMean = selP / m_selected;
    // The next generation is drawn around this value, so it may change only after the current
    // animals are complete.
    m_base = selA / m_selected;

    // The class of the last selected animal and how many selected share it.
    const int last = order[m_selected - 1];
    gen.truncationClass = std::max(0, classOf(P[last], m_width));
    gen.partialCount = 1;
    // Phenotypes rise on this backward walk, so the first different class ends the count.
    for (int j = m_selected - 2; j >= 0; --j) {
        if (std::max(0, classOf(P[order[j]], m_width)) != gen.truncationClass) break;
        ++gen.partialCount;
    }
    m_history.push_back(std::move(gen));
    // False already comes with the last generation, so a caller looping on the result makes no
    // extra call.
    return !finished();
}

} // namespace tavir
