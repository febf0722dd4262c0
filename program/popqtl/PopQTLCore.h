#pragma once
// Year-by-year simulation of four correlated traits and one two-allele QTL in the age-
// structured population of the shared engine. The QTL genotype (0, 1 or 2 copies of the
// allele) passes from parents to young by Mendelian segregation and adds a fixed amount per
// trait to the phenotype, never to the polygenic breeding value. Selection is random, on a
// phenotype index or on four-trait BLUP breeding values from the evsolve library; with the
// genotypes known, the index and BLUP take the animal's own QTL effect out of its records
// and add back the breeding value of its genotype at the current allele frequency.

#include "CorrelatedNormals.h"
#include "EvsolveExchange.h"
#include "PopQTLInput.h"
#include "PopsimMTCore.h"
#include "PopulationEngine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace tavir {

class UiServices;

// The evsolve library numbers animals in six digits.
constexpr int kPopQTLMaxAnimals = 999999;

struct PopQTLSettings : PopsimMTSettings {
    double QtlFreq = 0;                       // starting allele frequency, 0..1
    QtlEffects QtlEffect1{}, QtlEffect2{};    // trait units
    float QtlWeight = 0;
    bool QtlKnown = false;                    // the genotypes are used in selection and BLUP

    void takeInput(const PopQTLInput& in);
};

struct PopQTLAnimal : PopsimMTAnimal {
    int QtlGenotype = 0;                      // copies of the allele, 0..2
    bool operator==(const PopQTLAnimal&) const = default;
};

using PopQTLYear = PopsimMTYear;

// Breeding values of the three genotypes per trait at allele frequency q: genotype 2 less
// genotype 0 is twice the average effect of the allele, 2((1 - 2q) e1 + q e2) (Falconer and
// Mackay, ch. 7), and genotype 1 lies halfway.
using GenotypeValues = std::array<std::array<float, 3>, 4>;
GenotypeValues genotypeValues(double q, const QtlEffects& e1, const QtlEffects& e2);

class PopQTLCore : public PopulationEngine<PopQTLAnimal, PopQTLYear> {
public:
    PopQTLCore(Random& random, UiServices& engineUi);

    // Derived parameters and the refusals of a run start, in their order: a heritability
    // outside 0..1, a trait without residual variance, correlations that cannot be factored,
    // the four checks of the litters and ages, the capacity and the pedigree window.
    // Residual correlations outside -1..1 are set to the limit and told in warnings.
    std::optional<PopulationRefusal> prepare(const PopQTLSettings& s, QStringList* warnings);
    // Seeds, checks and builds the base population; on a refusal nothing of an earlier run
    // changes.
    std::optional<PopulationRefusal> startRun(const PopQTLSettings& s, YearReport& warnings);
    YearReport computeBaseCriterion();
    YearReport simulateYear();

    bool hasRun() const { return m_hasRun; }
    bool runComplete() const { return m_hasRun && CurrentYear >= s.YearGo + s.NumYears; }
    bool halted() const { return m_halted; }

    void adoptResults(const PopQTLSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                      std::vector<PopQTLAnimal> animals, std::vector<PopQTLYear> years);

    // The phenotypic effect of an animal's genotype on trait t (0-based).
    float qtlEffect(const PopQTLAnimal& a, size_t t) const;
    // Frequency of the allele among the living animals from FirstAliveAnimal (0 when none).
    double livingAlleleFrequency() const;
    // The multi-trait BLUP work file of the current state; exposed for tests.
    QStringList blupLines() const;

    PopQTLSettings s;
    Traits GenSD{}, ResSD{};
    Matrix4 ResCorr{}, GenCholesky{}, ResCholesky{};
    GenotypeValues GenoValue{};
    EvsolveExchange library;
    std::function<void(const QString&)> progress;

private:
    void buildCohort(int y, int& sireCount, int& damCount);
    void breedOffspring(YearReport& report);
    bool inbreedingStep(YearReport& report);
    bool keepPedigreeWindow(YearReport& report);
    void computeCriterion(YearReport& report);
    bool evsolveBlup(YearReport& report);
    void selectParents(YearReport& report);
    int passedAllele(int parentGenotype);
    PopQTLAnimal makeAnimal(const Traits& parentMean, double mendelian, const Traits& yearEffect, double extraSign);
    void halt(YearReport& report, const QString& why);
    void say(const char* key);

    Random& m_random;
    UiServices& m_engineUi;
    bool m_hasRun = false;
    bool m_halted = false;
    Traits m_genSD{}, m_resSD{};
    Matrix4 m_resCorr{}, m_genL{}, m_resL{};
};

QStringList popQTLPedigreeLines(const std::vector<PopQTLAnimal>& animals);

} // namespace tavir
