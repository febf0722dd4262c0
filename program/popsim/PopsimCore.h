#pragma once
// Year-by-year simulation of one trait in an age-structured population: base cohorts,
// litters from listed sires and dams, culling by age and survival, an optional window of
// the newest animals, selection on a random, phenotypic, corrected-phenotype or BLUP
// criterion, and inbreeding through the evsolve library. The window drives it a year at a
// time; it never shows anything itself and returns what the user should be told.

#include "EvsolveExchange.h"
#include "PopsimInput.h"
#include "PopulationRun.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tavir {

class Random;
class UiServices;

// The most animals on record (16-bit animal numbers in the results file).
constexpr int kPopsimMaxAnimals = 32767;

// Everything a run start reads: the boxes, the options and the core-data ages.
struct PopsimSettings : PopulationSettings {
    double MeanPop = 0, herit = 0, StdDev = 0, YSD = 0;
    float SexEff = 0;
    std::array<float, 5> LitterProbMaiden{}, LitterProbAdult{};
    int BlupRoute = 0;                          // 0 in-program engine, 1 evsolve library

    // Settings and options from the input file (the rest stays as it is).
    void takeInput(const PopsimInput& in);
    // The options a results file does not hold, the BLUP route among them, stay as kept has them.
    void keepRunOptions(const PopsimSettings& kept);
};

struct PopsimAnimal : PopulationAnimal {
    double TrueBV = 0;
    float Phenotype = 0;
    double CorrPhenotype = 0, EBV = 0;
    bool operator==(const PopsimAnimal&) const = default;
};

struct PopsimYear : PopulationYear {
    double YearMeanMale = 0, YearMeanFemale = 0;
    bool operator==(const PopsimYear&) const = default;
};

using PopsimRefusal = PopulationRefusal;
using PopsimYearReport = YearReport;

class PopsimCore : public PopulationRun<PopsimCore, PopsimAnimal, PopsimYear, PopsimSettings> {
public:
    PopsimCore(Random& random, UiServices& engineUi);

    // The refusals of a run start, in their order; nullopt when the run can start.
    static std::optional<PopsimRefusal> checkSettings(const PopsimSettings& s);
    // Why a trait mean, heritability and standard deviation cannot be a run's; nothing when
    // they can.
    static std::optional<QString> traitProblem(double mean, double herit, double stdDev);
    // The trait chosen anew: the run's mean, heritability and standard deviation from here
    // on (its BLUP and results file use them; the genetic and residual standard deviations
    // keep their run-start values). Values a run start refuses are not taken: why comes back.
    std::optional<QString> takeTraitFields(double mean, double herit, double stdDev);
    // Seeds the generator, checks, and builds the base population. On a refusal nothing
    // of an earlier run changes. The criterion of the base comes from computeBaseCriterion.
    std::optional<PopsimRefusal> startRun(const PopsimSettings& s);
    using PopulationRun::startRun;

    // Replaces the whole state with one read from a results file (already validated).
    void adoptResults(const PopsimSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                      std::vector<PopsimAnimal> animals, std::vector<PopsimYear> years);

    // Level texts of the two fixed effects: " 1995", " 1".
    static QString levelText(int value);

    double GenSD = 0, ResSD = 0;

private:
    friend class PopulationRun<PopsimCore, PopsimAnimal, PopsimYear, PopsimSettings>;
    std::optional<PopulationRefusal> prepareTraits(const PopsimSettings&, YearReport*) const { return std::nullopt; }
    std::optional<PopulationRefusal> checkStart(const PopsimSettings& s) const { return checkSettings(s); }
    void takePrepared();
    double youngPerClass() const;
    double maxAnimals() const;
    void buildCohort(int y, int& sireCount, int& damCount);
    void breedOffspring(PopsimYearReport& report);
    void computeCriterion(PopsimYearReport& report);
    // The program's BLUP into EBV (fitAnimal) or CorrPhenotype; false when it gave no values,
    // and the earlier ones stay.
    bool blupEngine(bool fitAnimal, PopsimYearReport& report);
    // The library's BLUP into EBV and Inbreeding, as far as its result is sound; the breeding
    // values beyond that become 0.
    void evsolveBlup(PopsimYearReport& report);
    void say(const char* key);
};

// The evsolve work files, written and read by the core; exposed for tests.
namespace evsolvefiles {
QStringList pedigreeLines(const std::vector<PopsimAnimal>& animals);
QStringList blupLines(const PopsimCore& core, const QString& yearName, const QString& sexName);
}

} // namespace tavir
