#pragma once
// Year-by-year simulation of four correlated traits and one two-allele QTL in the age-
// structured population of the shared engine. The QTL genotype (0, 1 or 2 copies of the
// allele) passes from parents to young by Mendelian segregation and adds a fixed amount per
// trait to the phenotype, never to the polygenic breeding value. Selection is random, on a
// phenotype index or on four-trait BLUP breeding values from the evsolve library; with the
// genotypes known, the index and BLUP take the animal's own QTL effect out of its records
// and add back the breeding value of its genotype at the current allele frequency.

#include "FourTraitCore.h"
#include "PopQTLInput.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace tavir {

class UiServices;

constexpr int kPopQTLMaxAnimals = kFourTraitMaxAnimals;

struct PopQTLSettings : FourTraitSettings {
    double QtlFreq = 0;                       // starting allele frequency, 0..1
    QtlEffects QtlEffect1{}, QtlEffect2{};    // trait units
    float QtlWeight = 0;
    bool QtlKnown = false;                    // the genotypes are used in selection and BLUP

    void takeInput(const PopQTLInput& in);
};

struct PopQTLAnimal : FourTraitAnimal {
    int QtlGenotype = 0;                      // copies of the allele, 0..2
    bool operator==(const PopQTLAnimal&) const = default;
};

using PopQTLYear = FourTraitYear;

// Breeding values of the three genotypes per trait at allele frequency q: genotype 2 less
// genotype 0 is twice the average effect of the allele, 2((1 - 2q) e1 + q e2) (Falconer and
// Mackay, ch. 7), and genotype 1 lies halfway.
using GenotypeValues = std::array<std::array<float, 3>, 4>;
GenotypeValues genotypeValues(double q, const QtlEffects& e1, const QtlEffects& e2);

class PopQTLCore : public FourTraitRun<PopQTLCore, PopQTLAnimal, PopQTLSettings> {
public:
    PopQTLCore(Random& random, UiServices& engineUi);

    // The run start of the four-trait run, with the QTL's frequency taken into 0..1.
    std::optional<PopulationRefusal> startRun(const PopQTLSettings& s, YearReport& warnings,
                                              const std::function<void()>& traitsTaken = {});
    void adoptResults(const PopQTLSettings& settings, int firstYear, int firstAliveYear, int currentYear,
                      std::vector<PopQTLAnimal> animals, std::vector<PopQTLYear> years);

    // The phenotypic effect of an animal's genotype on trait t (0-based).
    float qtlEffect(const PopQTLAnimal& a, size_t t) const;
    // Frequency of the allele among the living animals from FirstAliveAnimal (0 when none).
    double livingAlleleFrequency() const;

    GenotypeValues GenoValue{};

private:
    friend class FourTraitRun<PopQTLCore, PopQTLAnimal, PopQTLSettings>;
    friend class PopulationRun<PopQTLCore, PopQTLAnimal, PopQTLYear, PopQTLSettings>;
    void baseGenes(PopQTLAnimal& a);
    void inheritGenes(PopQTLAnimal& a, const PopQTLAnimal& sire, const PopQTLAnimal& dam);
    float geneEffect(const PopQTLAnimal& a, size_t t) const { return qtlEffect(a, t); }
    std::optional<PopulationRefusal> checkOwn(const PopQTLSettings& s) const;
    void criterionStart();
    double indexValue(const PopQTLAnimal& a) const;
    float workRecord(const PopQTLAnimal& a, size_t t) const;
    double ebvFrom(const PopQTLAnimal& a, size_t t, double value) const;
    int passedAllele(int parentGenotype);
};

QStringList popQTLPedigreeLines(const std::vector<PopQTLAnimal>& animals);

} // namespace tavir
