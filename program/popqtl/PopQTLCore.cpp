/*
 * Adds one gene with two alleles to the four-trait run, each animal holding 0, 1 or 2 copies of
 * the counted allele. Base animals draw their copies from QtlFreq, and later ones get one draw
 * from each parent. criterionStart turns the allele frequency among living animals into the
 * GenoValue table, which indexValue and ebvFrom read, so it must run before them. Starting a run
 * or adopting results clears that table.
 */
#include "PopQTLCore.h"

#include "CoreData.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

const FourTraitKeys kKeys{{"MV022_0077", "MV022_0078", "MV022_0079", "MV022_0080", "MV022_0082", "MV022_0083",
                           "MV022_0081", "MV022_0084", "MV022_0021", "MV022_0022", " (%1 correlations, trait %2)", 85},
                          // A negative seed continues the generator's current sequence.
                          RunKeys{.family = "MV022", .maxAnimals = kPopQTLMaxAnimals, .selecting = 116, .shortfall = 117, .years = 134,
                                  .negativeSeedContinues = true, .spacedCounts = true},
                          15, 133, 129, 127, 128, 130, 131, true, true};

// Testing q < 0 instead would let NaN through, since std::min(NaN, 1.0) returns NaN.
double clampedFrequency(double q) { return q >= 0 ? std::min(q, 1.0) : 0.0; }   // NaN gives 0

} // namespace

void PopQTLSettings::takeInput(const PopQTLInput& in)
{
    FourTraitSettings::takeInput(in);
    QtlFreq = in.QtlFreq;
    QtlEffect1 = in.QtlEffect1;
    QtlEffect2 = in.QtlEffect2;
    QtlWeight = in.QtlWeight;
}

// Gives, per trait and copy count, twice the mean QTL effect in offspring whose other parent
// passes the allele with probability q. With q 0.25 and effects 1 and 2, no copies give 0.5 and
// two give 2.5; one copy is their mean, 1.5, so it is computed last.
GenotypeValues genotypeValues(double q, const QtlEffects& e1, const QtlEffects& e2)
{
    GenotypeValues g{};
    for (size_t t = 0; t < 4; ++t) {
        g[t][0] = static_cast<float>(2 * q * e1[t]);
        g[t][2] = static_cast<float>(2 * ((1 - q) * e1[t] + q * e2[t]));
        g[t][1] = static_cast<float>((double(g[t][0]) + g[t][2]) / 2);
    }
    return g;
}

PopQTLCore::PopQTLCore(Random& random, UiServices& engineUi) : FourTraitRun(random, engineUi, kKeys) {}

float PopQTLCore::qtlEffect(const PopQTLAnimal& a, size_t t) const
{
    return a.QtlGenotype == 1 ? s.QtlEffect1[t] : a.QtlGenotype == 2 ? s.QtlEffect2[t] : 0.0f;
}

double PopQTLCore::livingAlleleFrequency() const
{
    long n = 0, copies = 0;
    // Starts at 1 at the lowest, so slot 0 is never counted. Living animals with 2, 1 and 0 copies
    // give 3 / 6 = 0.5.
    for (int i = std::max(1, FirstAliveAnimal); i <= AnimalCount(); ++i) {
        const PopQTLAnimal& a = animals[static_cast<size_t>(i)];
        if (a.AnimalStatus != 1) continue;
        ++n;
        copies += a.QtlGenotype;
    }
    return n > 0 ? double(copies) / (2.0 * n) : 0.0;
}

std::optional<PopulationRefusal> PopQTLCore::checkOwn(const PopQTLSettings& s) const
{
    // Like the other effects they must leave the single-precision records finite.
    for (size_t t = 0; t < 4; ++t)
        if (!(std::fabs(s.QtlEffect1[t]) <= 1e30f && std::fabs(s.QtlEffect2[t]) <= 1e30f && std::fabs(s.QtlWeight) <= 1e30f))
            return plainRefusal(QStringLiteral("The QTL effects and weight must be numbers no larger than 1E+30 in size."));
    return std::nullopt;
}

std::optional<PopulationRefusal> PopQTLCore::startRun(const PopQTLSettings& settings, YearReport& warnings,
                                                     const std::function<void()>& traitsTaken)
{
    // Clamps a copy, leaving the caller's settings alone; baseGenes needs a frequency from 0 to 1.
    PopQTLSettings clamped = settings;
    clamped.QtlFreq = clampedFrequency(settings.QtlFreq);
    GenoValue = {};
    return FourTraitRun::startRun(clamped, warnings, traitsTaken);
}

void PopQTLCore::baseGenes(PopQTLAnimal& a)
{
    // Each copy is the allele with probability QtlFreq.
    const double u1 = m_random.uniform(), u2 = m_random.uniform();
    // With QtlFreq 0.3, a draw of 0.75 gives floor(1.05) = 1 copy and 0.6 gives floor(0.9) = 0.
    const int genotype = static_cast<int>(std::floor(u1 + s.QtlFreq)) + static_cast<int>(std::floor(u2 + s.QtlFreq));
    a.QtlGenotype = std::clamp(genotype, 0, 2);
}

int PopQTLCore::passedAllele(int parentGenotype)
{
    // A parent with one copy passes it on a draw of at least 0.5; two copies always pass.
    const double u = m_random.uniform();
    return std::clamp(static_cast<int>(std::floor(u + parentGenotype / 2.0)), 0, 1);
}

void PopQTLCore::inheritGenes(PopQTLAnimal& a, const PopQTLAnimal& sire, const PopQTLAnimal& dam)
{
    // Drawn in its own statement because C++ does not fix the order of operands in a sum; the sire
    // must draw first for a seed to repeat.
    const int fromSire = passedAllele(sire.QtlGenotype);
    a.QtlGenotype = fromSire + passedAllele(dam.QtlGenotype);
}

void PopQTLCore::criterionStart()
{
    // Clearing first keeps values from an earlier call out of criteria that do not use the QTL.
    GenoValue = {};
    if (s.QtlKnown && (s.CriterionCode == 2 || s.CriterionCode == 4))
        GenoValue = genotypeValues(livingAlleleFrequency(), s.QtlEffect1, s.QtlEffect2);
}

double PopQTLCore::indexValue(const PopQTLAnimal& a) const
{
    if (!s.QtlKnown) return phenotypeIndex(a);
    double v = 0;
    for (size_t t = 0; t < kMTTraits; ++t) {
        // The record without the animal's own QTL effect, and the QTL once as the breeding
        // value of its genotype.
        const float corrected = a.Phenotype[t] - qtlEffect(a, t);
        // A record of 10 with own effect 2 enters as 8; with index weight 0.5, both other weights
        // 1 and GenoValue 1.5, the trait adds 4 + 1.5 = 5.5.
        v += s.IndexWeights[t] * corrected
            + s.EconWeights[t] * s.QtlWeight * GenoValue[t][static_cast<size_t>(std::clamp(a.QtlGenotype, 0, 2))];
    }
    return v;
}

// The levels come from each animal's own birth year and sex, so every animal has them
// whatever criterion was in use when it was born.
float PopQTLCore::workRecord(const PopQTLAnimal& a, size_t t) const
{
    return s.QtlKnown ? a.Phenotype[t] - qtlEffect(a, t) : a.Phenotype[t];
}

double PopQTLCore::ebvFrom(const PopQTLAnimal& a, size_t t, double value) const
{
    float ebv = static_cast<float>(value);
    // Unlike indexValue, this applies no economic weight. The sum is rounded to single precision
    // again before it is returned.
    if (s.QtlKnown) ebv = static_cast<float>(ebv + s.QtlWeight * GenoValue[t][static_cast<size_t>(std::clamp(a.QtlGenotype, 0, 2))]);
    return ebv;
}

void PopQTLCore::adoptResults(const PopQTLSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                              std::vector<PopQTLAnimal> animalsIn, std::vector<PopQTLYear> yearsIn)
{
    FourTraitRun::adoptResults(settings, firstYear, firstAliveYear, currentYear, std::move(animalsIn), std::move(yearsIn));
    // The table is not among the adopted data; the next criterionStart builds it anew.
    GenoValue = {};
}

QStringList popQTLPedigreeLines(const std::vector<PopQTLAnimal>& animals)
{
    return pedigreeWorkLines(animals);
}

} // namespace tavir
