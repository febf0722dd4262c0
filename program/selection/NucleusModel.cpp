/*
 * Simulates selection over generations in a population split into a nucleus and a base, with
 * optional movement of parents between the two. Each step lays a normal curve per tier and sex
 * over a grid of breeding values, and selectSex scans the grid from its top end until the parent
 * quotas are filled. The means of the chosen parents become the tier means of the next generation.
 * The constructor divides by the inputs without checking them, so problem has to return nullopt
 * first.
 */
#include "NucleusModel.h"

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {
constexpr double SqrtTwoPi = 2.506628;
}

// Reports the first failing input. The share must stay off 0 and 1 because the constructor divides
// by both p and 1 - p, and density divides by an SD built from accuracy and genetic SD.
std::optional<QString> NucleusInputs::problem() const
{
    auto finite = [](double v) { return std::isfinite(v); };
    if (!finite(nucleusShare) || !(nucleusShare > 0 && nucleusShare < 1))
        return QStringLiteral("The proportion in the nucleus must lie strictly between 0 and 1.");
    if (!finite(maleProportion) || !(maleProportion > 0 && maleProportion <= 1))
        return QStringLiteral("The male selection proportion must be above 0 and at most 1.");
    if (!finite(femaleProportion) || !(femaleProportion > 0 && femaleProportion <= 1))
        return QStringLiteral("The female selection proportion must be above 0 and at most 1.");
    for (double a : {nucleusMaleAccuracy, nucleusFemaleAccuracy, baseMaleAccuracy, baseFemaleAccuracy})
        if (!finite(a) || !(a > 0 && a <= 1)) return QStringLiteral("Each accuracy must be above 0 and at most 1.");
    if (!finite(geneticSD) || !(geneticSD > 0)) return QStringLiteral("The genetic standard deviation must be above 0.");
    return std::nullopt;
}

// Up lets base animals become nucleus parents, down lets nucleus animals become base parents.
NucleusPolicy nucleusPolicy(bool up, bool down)
{
    if (up && down) return NucleusPolicy::BothWays;
    if (up) return NucleusPolicy::UpOnly;
    if (down) return NucleusPolicy::DownOnly;
    return NucleusPolicy::Closed;
}

NucleusModel::NucleusModel(const NucleusInputs& in) : m_in(in)
{
    const double p = in.nucleusShare;
    // A proportion of (nearly) 1 would need every candidate down to the grid's end: both
    // tiers ask a shade less.
    const double maleFactor = in.maleProportion > 0.99999 ? 0.99999 : 1.0;
    const double femaleFactor = in.femaleProportion > 0.99999 ? 0.99999 : 1.0;
    // Quotas are fractions of the whole sex, not of the tier: a male proportion of 0.1 with a
    // nucleus share of 0.2 gives 0.02 for the nucleus and 0.08 for the base.
    m_nucSireShare = in.maleProportion * p * maleFactor;
    m_baseSireShare = in.maleProportion * (1 - p) * maleFactor;
    m_nucDamShare = in.femaleProportion * p * femaleFactor;
    m_baseDamShare = in.femaleProportion * (1 - p) * femaleFactor;
    // The smallest ratio wins, so scale * share / accuracy is at most 0.7 in each group and no
    // curve peaks above 0.7 / 2.506628, about 0.279.
    m_curveScale = std::min({0.7 * in.baseFemaleAccuracy / (1 - p), 0.7 * in.baseMaleAccuracy / (1 - p),
                             0.7 * in.nucleusFemaleAccuracy / p, 0.7 * in.nucleusMaleAccuracy / p});
    // Both tiers start at 0; the male mass of generation 1 scales every later quota.
    for (int i = 0; i < GridPoints; ++i)
        m_maleMass += density(NucleusMales, i, 0) + density(BaseMales, i, 0);
}

double NucleusModel::groupSD(Group g) const
{
    switch (g) {
    case NucleusMales: return m_in.geneticSD * m_in.nucleusMaleAccuracy;
    case BaseMales: return m_in.geneticSD * m_in.baseMaleAccuracy;
    case NucleusFemales: return m_in.geneticSD * m_in.nucleusFemaleAccuracy;
    case BaseFemales: return m_in.geneticSD * m_in.baseFemaleAccuracy;
    }
    return 0;
}

double NucleusModel::groupShare(Group g) const
{
    return g == NucleusMales || g == NucleusFemales ? m_in.nucleusShare : 1 - m_in.nucleusShare;
}

double NucleusModel::density(Group g, int i, double mean) const
{
    const double sd = groupSD(g);
    const double accuracy = sd / m_in.geneticSD;
    // Dividing by the accuracy offsets the wider spread of a more accurate group, so the area
    // under a curve depends on its share and the genetic SD but not on the accuracy.
    const double a = m_curveScale * groupShare(g) / (SqrtTwoPi * accuracy);
    const double z = (breedingValue(i) - mean) / sd;
    return a * std::exp(-0.5 * z * z);
}

// The nucleus curves must keep 3 SDs below 8 genetic SDs. With a genetic SD of 10 and a male
// accuracy of 0.8, 3 * 8 = 24 is added to the mean, so a nucleus mean above 56 is refused.
NucleusModel::Refusal NucleusModel::canStep() const
{
    if (m_generation >= MaxGeneration) return Refusal::LastGeneration;
    const double top = 8 * m_in.geneticSD;
    const double mean = nucleusMean(m_generation);
    if (mean + 3 * groupSD(NucleusMales) > top) return Refusal::MalesOffGrid;
    if (mean + 3 * groupSD(NucleusFemales) > top) return Refusal::FemalesOffGrid;
    return Refusal::None;
}

std::optional<NucleusModel::Step> NucleusModel::step()
{
    if (canStep() != Refusal::None) return std::nullopt;
    Step s;
    s.generation = m_generation;
    // Both sexes of a tier start from the same mean, read before the generation is advanced below.
    const double nm = nucleusMean(m_generation), bm = baseMean(m_generation);
    for (int i = 0; i < GridPoints; ++i) {
        s.density[NucleusMales][i] = density(NucleusMales, i, nm);
        s.density[BaseMales][i] = density(BaseMales, i, bm);
        s.density[NucleusFemales][i] = density(NucleusFemales, i, nm);
        s.density[BaseFemales][i] = density(BaseFemales, i, bm);
    }
    s.sires = selectSex(s.density[NucleusMales], s.density[BaseMales], m_nucSireShare, m_baseSireShare,
                        m_in.malesUp, m_in.malesDown, nm, bm);
    s.dams = selectSex(s.density[NucleusFemales], s.density[BaseFemales], m_nucDamShare, m_baseDamShare,
                       m_in.femalesUp, m_in.femalesDown, nm, bm);
    // The movement percentages belong to the generation the parents came from, the new means to
    // the one after it. The check in canStep keeps g + 1 within MaxGeneration.
    const auto g = static_cast<size_t>(m_generation);
    m_nucSiresFromBase[g] = s.sires.nucleusFromBase;
    m_baseSiresFromNuc[g] = s.sires.baseFromNucleus;
    m_nucDamsFromBase[g] = s.dams.nucleusFromBase;
    m_baseDamsFromNuc[g] = s.dams.baseFromNucleus;
    ++m_generation;
    // Sires and dams count half each, however many were selected: parent means of 12 and 4 give 8.
    m_nucleusMean[g + 1] = (s.sires.nucleusParentsMean + s.dams.nucleusParentsMean) / 2;
    m_baseMean[g + 1] = (s.sires.baseParentsMean + s.dams.baseParentsMean) / 2;
    m_anyShort = m_anyShort || s.sires.quotaShort || s.dams.quotaShort;
    return s;
}

NucleusModel::SexSelection NucleusModel::selectSex(const std::array<double, GridPoints>& dN,
                                                   const std::array<double, GridPoints>& dB, double N, double B,
                                                   bool up, bool down, double nucMean, double baseMean) const
{
    SexSelection r;
    const NucleusPolicy policy = nucleusPolicy(up, down);
    // The male mass serves the dams as well: curve areas do not depend on accuracy, so the female
    // curves add up to nearly the same total.
    const double QN = m_maleMass * N, QB = m_maleMass * B, QT = m_maleMass * (N + B);
    bool nucOpen = true, baseOpen = true;
    double nN = 0, nB = 0, tot = 0, sN = 0, sB = 0, sAll = 0;
    double U = 0, V = 0, mUp = 0, mN = 0;
    // A mean over an empty selection keeps the tier where it was.
    auto ratio = [](double s, double n, double fallback) { return n > 0 ? s / n : fallback; };

    // Closes the nucleus and freezes what fillBase needs later: U, the nucleus animals counted so
    // far, V, the base animals taken up with them, and the means mN and mUp. It therefore has to
    // run before a fillBase that uses them.
    auto fillNucleus = [&] {
        nucOpen = false;
        switch (policy) {
        case NucleusPolicy::Closed:
        case NucleusPolicy::DownOnly:
            mN = ratio(sN, nN, nucMean);
            U = nN;
            r.nucleusFromBase = 0;
            break;
        case NucleusPolicy::UpOnly:
            U = tot - nB;
            mUp = ratio(sB, nB, baseMean);
            mN = ratio(sN + sB, tot, nucMean);
            r.nucleusFromBase = tot > 0 ? 100 * nB / tot : 0;
            break;
        case NucleusPolicy::BothWays:
            U = nN;
            V = tot - nN;
            mN = ratio(sAll, tot, nucMean);
            r.nucleusFromBase = tot > 0 ? 100 * (tot - nN) / tot : 0;
            break;
        }
        r.nucleusParentsMean = mN;
    };
    // pooled: the base filled from the pooled candidates (down-only after the nucleus filled).
    auto fillBase = [&](bool pooled) {
        baseOpen = false;
        switch (policy) {
        case NucleusPolicy::Closed:
            r.baseParentsMean = ratio(sB, nB, baseMean);
            r.baseFromNucleus = 0;
            break;
        case NucleusPolicy::DownOnly:
            if (pooled) {
                // Takes the nucleus parents out of the pooled mean. With N = 0.1, B = 0.4, a
                // pooled mean of 8 and mN = 12 the base mean is (8 * 0.5 - 12 * 0.1) / 0.4 = 7.
                r.baseParentsMean = tot > 0 ? (((sN + sB) / tot) * (N + B) - mN * N) / B : baseMean;
                // Nucleus animals passed since the nucleus filled, out of the base's parents: U =
                // 20, nN = 30 and tot = 100 give 100 * 10 / 80 = 12.5 %.
                r.baseFromNucleus = nN == U || tot - U <= 0 ? 0 : 100 * (nN - U) / (tot - U);
            } else {
                r.baseParentsMean = ratio(sB, nB, baseMean);
                r.baseFromNucleus = 0;
            }
            break;
        case NucleusPolicy::UpOnly: {
            // The part of the nucleus quota met by base animals, which sB and nB still include.
            // With N = 0.2, B = 0.4 and 50 % from the base, u is 0.1; a base mean of 10 and mUp =
            // 14 then leave (10 * 0.5 - 14 * 0.1) / 0.4 = 9.
            const double u = N * r.nucleusFromBase / 100;
            r.baseParentsMean = nB > 0 ? ((sB / nB) * (u + B) - mUp * u) / B : baseMean;
            r.baseFromNucleus = 0;
            break;
        }
        case NucleusPolicy::BothWays: {
            r.baseParentsMean = tot > 0 ? ((sAll / tot) * (N + B) - mN * N) / B : baseMean;
            // Filled in the same grid step as the nucleus: no nucleus animal was added.
            const double rest = (tot - U) - V;
            // If the nucleus filled at nN = 40 and tot = 50, then U = 40 and V = 10; at nN = 70
            // and tot = 200 the rest is 150, of which 30 are nucleus animals, so 20 %.
            r.baseFromNucleus = rest > 0 ? 100 * (nN - U) / rest : 0;
            break;
        }
        }
    };
    auto hatch = [&](bool open) { return open ? NucleusHatch::Nucleus : NucleusHatch::None; };

    // Quotas are tested after a whole grid step is added, so a selection can overshoot its quota
    // by part of one step.
    for (int i = GridPoints - 1; i >= 0 && (nucOpen || baseOpen); --i) {
        const double g = breedingValue(i);
        nN += dN[i];
        nB += dB[i];
        tot += dN[i] + dB[i];
        sN += dN[i] * g;
        sB += dB[i] * g;
        sAll += (dN[i] + dB[i]) * g;

        // Hatching is set before the quota tests, so the grid step that fills a tier still carries
        // that tier's hatch.
        const NucleusHatch baseColour = baseOpen ? NucleusHatch::Base : NucleusHatch::None;
        switch (policy) {
        case NucleusPolicy::Closed:
            r.hatchNucleus[i] = hatch(nucOpen);
            r.hatchBase[i] = baseColour;
            break;
        case NucleusPolicy::DownOnly:
            r.hatchNucleus[i] = nucOpen ? NucleusHatch::Nucleus : baseColour;
            r.hatchBase[i] = baseColour;
            break;
        case NucleusPolicy::UpOnly:
            r.hatchNucleus[i] = hatch(nucOpen);
            r.hatchBase[i] = nucOpen ? NucleusHatch::Nucleus : baseColour;
            break;
        case NucleusPolicy::BothWays:
            r.hatchNucleus[i] = nucOpen ? NucleusHatch::Nucleus : baseColour;
            r.hatchBase[i] = r.hatchNucleus[i];
            break;
        }

        switch (policy) {
        case NucleusPolicy::Closed:
            if (nucOpen && nN >= QN) fillNucleus();
            if (baseOpen && nB >= QB) fillBase(false);
            break;
        case NucleusPolicy::DownOnly:
            if (nucOpen && nN >= QN) fillNucleus();
            // Once the nucleus is full, its further animals compete for base places, so the pooled
            // total counts. While it is still open, the test below lets the base fill from its own
            // animals alone.
            if (!nucOpen && baseOpen && tot >= QT) fillBase(true);
            if (nucOpen && baseOpen && nB >= QB) fillBase(false);
            break;
        case NucleusPolicy::UpOnly:
            if (nucOpen && tot >= QN) fillNucleus();
            // U is 0 until the nucleus fills, but the base cannot close first: nB reaching QT
            // means tot has already passed the smaller QN.
            if (baseOpen && nB + U >= QT) fillBase(false);
            break;
        case NucleusPolicy::BothWays:
            if (nucOpen && tot >= QN) fillNucleus();
            if (baseOpen && tot >= QT) fillBase(false);
            break;
        }
    }
    // The grid ran out with a quota open: the tier takes what was scanned.
    if (nucOpen) {
        r.quotaShort = true;
        fillNucleus();
    }
    if (baseOpen) {
        r.quotaShort = true;
        fillBase(policy == NucleusPolicy::DownOnly);
    }
    return r;
}

} // namespace tavir
