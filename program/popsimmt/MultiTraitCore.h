#pragma once
// What the four-trait simulations (PopsimMT and PopQTL, which extends it) share: the
// expected litter and the animal capacity, the genetic and residual standard deviations and
// correlations with their factors, the run-start checks of the litters, ages and population
// size, the year effects and yearly means, the pedigree and BLUP work files and the report
// of a library run. Each module's message family comes in through MultiTraitKeys.

#include "EvsolveExchange.h"
#include "NumberText.h"
#include "PopsimMTCore.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavir {

class Random;

// Keys of the messages the shared checks show, in the window's family.
struct MultiTraitKeys {
    const char* noResidualBefore;       // "... trait" N "... residual"
    const char* noResidualAfter;
    const char* belowLimitBefore;       // residual correlation below -1: ... trait N ... trait M
    const char* belowLimitAfter;
    const char* aboveLimitBefore;       // and above 1
    const char* aboveLimitAfter;
    const char* notFactored;            // a correlation matrix that cannot be factored
    const char* notFactoredDetail;      // format: %1 which correlations, %2 the trait
    const char* maidenSumCaption;       // the two-key refusals: caption, text
    const char* maidenSumText;
    const char* adultSumCaption;
    const char* adultSumText;
    const char* firstDropCaption;
    const char* firstDropText;
    const char* lastDropCaption;
    const char* lastDropText;
};

// Genetic and residual standard deviations, the residual correlations and the factors of
// both correlation matrices, derived from the settings' trait parameters.
struct MultiTraitFactors {
    Traits genSD{}, resSD{};
    Matrix4 resCorr{}, genL{}, resL{};
};

double multiTraitExpectedLitter(const PopsimMTSettings& s);
// Records a run may need, for planning the base population and the capacity check.
double multiTraitMaxAnimals(const PopsimMTSettings& s);
// Animals of the base population (sires, dams and the young below breeding age).
double multiTraitBaseAnimals(const PopsimMTSettings& s);

// Heritabilities, standard deviations and correlations; residual correlations outside -1..1
// are set to the limit and told in warnings.
std::optional<PopulationRefusal> prepareTraits(const PopsimMTSettings& s, const MultiTraitKeys& keys,
                                               MultiTraitFactors& out, QStringList* warnings);
// Litter probabilities, breeding ages, survival rates and year effects.
std::optional<PopulationRefusal> checkLittersAndAges(const PopsimMTSettings& s, const MultiTraitKeys& keys);
// Sires, dams, litter sizes, years and the number of animals on record.
std::optional<PopulationRefusal> checkCapacity(const PopsimMTSettings& s, int maxAnimals);

// One year's effect per trait.
Traits drawYearEffects(Random& random, const Traits& ysd);
// The yearly means of both sexes from their sums and counts.
void setYearMeans(PopsimMTYear& yr, const Traits& sumMale, int males, const Traits& sumFemale, int females);

// The head of the multi-trait BLUP work file: sizes, the two fixed effects with their level
// counts, and the genetic and residual covariance matrices.
QStringList multiTraitBlupHead(int animals, const QString& yearName, int yearLevels, const QString& sexName,
                               const Matrix4& genCorr, const Traits& genSD, const Matrix4& resCorr, const Traits& resSD);

// Tells a failed library run in the report: the library's own error, a result that does not
// match (mismatchLead before the animal number) or the exchange's reason.
void reportLibraryFailure(const EvsolveOutcome& r, YearReport& report, const QString& libraryError,
                          const QString& mismatchLead);

// The inbreeding work file: sire and dam of every animal.
template <class Animal>
QStringList multiTraitPedigreeLines(const std::vector<Animal>& animals)
{
    QStringList lines;
    const int n = static_cast<int>(animals.size()) - 1;
    lines.reserve(n + 2);
    lines << printNumber(2) << printNumber(n);
    for (int i = 1; i <= n; ++i)
        lines << printNumber(animals[static_cast<size_t>(i)].AnimalSire) + printNumber(animals[static_cast<size_t>(i)].AnimalDam);
    return lines;
}

} // namespace tavir
