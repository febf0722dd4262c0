#pragma once
// Year-by-year simulation of four correlated traits in the age-structured population of
// the shared engine: breeding values and residuals drawn as correlated vectors, selection
// on a random number, a phenotype index or an index of four-trait BLUP breeding values
// from the evsolve library. The window drives it a year at a time.

#include "CorrelatedNormals.h"
#include "EvsolveExchange.h"
#include "PopsimMTInput.h"
#include "PopulationEngine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace tavir {

class UiServices;
struct CoreData;

constexpr int kMTTraits = 4;
using Traits = std::array<double, kMTTraits>;
using TraitsF = std::array<float, kMTTraits>;
using Matrix4 = TraitMatrix<kMTTraits>;

// The evsolve library numbers animals in six digits.
constexpr int kPopsimMTMaxAnimals = 999999;

struct PopsimMTSettings : PopulationSettings {
    Traits YSD{}, SexEff{};
    std::array<double, 5> LitterProbMaiden{}, LitterProbAdult{};
    // Trait parameters, from the core data at the run start (first breed).
    Traits DirectMeans{}, MaternalDeviations{}, PhenSD{}, Heritabilities{}, IndexWeights{}, EconWeights{};
    Matrix4 GenCorr{}, PhenCorr{};

    void takeInput(const PopsimMTInput& in);
    void takeTraits(const CoreData& d);
    void giveTraits(CoreData& d) const;   // the reverse, after a results file is read
};

struct PopsimMTAnimal : PopulationAnimal {
    Traits TrueBV{}, EBV{}, ReservedTraitValue{};
    TraitsF Phenotype{};
    double CriterionCopy = 0;   // the criterion as computed (the selection reorders it)
    bool operator==(const PopsimMTAnimal&) const = default;
};

struct PopsimMTYear : PopulationYear {
    Traits YearMeanMale{}, YearMeanFemale{};
    bool operator==(const PopsimMTYear&) const = default;
};

class PopsimMTCore : public PopulationEngine<PopsimMTAnimal, PopsimMTYear> {
public:
    PopsimMTCore(Random& random, UiServices& engineUi);

    // Derived parameters and the refusals of a run start, in their order: a trait with no
    // residual variance, a correlation matrix that cannot be factored, the four checks of
    // the litters and ages, the capacity. Residual correlations outside -1..1 are set to
    // the limit and told in warnings.
    std::optional<PopulationRefusal> prepare(const PopsimMTSettings& s, QStringList* warnings);
    // Seeds, checks and builds the base population; on a refusal nothing of an earlier run
    // changes.
    std::optional<PopulationRefusal> startRun(const PopsimMTSettings& s, YearReport& warnings);
    YearReport computeBaseCriterion();
    YearReport simulateYear();

    bool hasRun() const { return m_hasRun; }
    bool runComplete() const { return m_hasRun && CurrentYear >= s.YearGo + s.NumYears; }
    bool halted() const { return m_halted; }

    void adoptResults(const PopsimMTSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                      std::vector<PopsimMTAnimal> animals, std::vector<PopsimMTYear> years);

    PopsimMTSettings s;
    Traits GenSD{}, ResSD{};
    Matrix4 ResCorr{}, GenCholesky{}, ResCholesky{};
    EvsolveExchange library;
    std::function<void(const QString&)> progress;

    // The multi-trait BLUP work file of the current state; exposed for tests.
    QStringList blupLines(const QString& yearName, const QString& sexName) const;

private:
    void buildCohort(int y, int& sireCount, int& damCount);
    void breedOffspring(YearReport& report);
    bool inbreedingStep(YearReport& report);
    void computeCriterion(YearReport& report);
    bool evsolveBlup(YearReport& report);
    void selectParents(YearReport& report);
    PopsimMTAnimal makeAnimal(const Traits& parentMean, double mendelian, const Traits& yearEffect, int sex, bool base);
    void say(const char* key);

    Random& m_random;
    UiServices& m_engineUi;
    bool m_hasRun = false;
    bool m_halted = false;
    PopsimMTSettings m_prepared;   // settings and derived values of the last prepare()
    Traits m_genSD{}, m_resSD{};
    Matrix4 m_resCorr{}, m_genL{}, m_resL{};
};

QStringList popsimMTPedigreeLines(const std::vector<PopsimMTAnimal>& animals);

} // namespace tavir
