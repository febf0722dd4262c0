#pragma once
// Year-by-year simulation of four correlated traits on the shared four-trait run: selection
// on a random number, a phenotype index or an index of four-trait BLUP breeding values from
// the evsolve library. The window drives it a year at a time.

#include "FourTraitCore.h"
#include "PopsimMTInput.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

class UiServices;

constexpr int kPopsimMTMaxAnimals = kFourTraitMaxAnimals;

using PopsimMTSettings = FourTraitSettings;
using PopsimMTAnimal = FourTraitAnimal;
using PopsimMTYear = FourTraitYear;

class PopsimMTCore : public FourTraitRun<PopsimMTCore, PopsimMTAnimal, PopsimMTSettings> {
public:
    PopsimMTCore(Random& random, UiServices& engineUi);

private:
    friend class FourTraitRun<PopsimMTCore, PopsimMTAnimal, PopsimMTSettings>;
    friend class PopulationRun<PopsimMTCore, PopsimMTAnimal, PopsimMTYear, PopsimMTSettings>;
    // PopsimMT has no genes of its own.
    void baseGenes(PopsimMTAnimal&) {}
    void inheritGenes(PopsimMTAnimal&, const PopsimMTAnimal&, const PopsimMTAnimal&) {}
    float geneEffect(const PopsimMTAnimal&, size_t) const { return 0.0f; }
    std::optional<PopulationRefusal> checkOwn(const PopsimMTSettings&) const { return std::nullopt; }
    void criterionStart() {}
    double indexValue(const PopsimMTAnimal& a) const { return phenotypeIndex(a); }
    float workRecord(const PopsimMTAnimal& a, size_t t) const { return a.Phenotype[t]; }
    double ebvFrom(const PopsimMTAnimal&, size_t, double value) const { return value; }
};

QStringList popsimMTPedigreeLines(const std::vector<PopsimMTAnimal>& animals);

} // namespace tavir
