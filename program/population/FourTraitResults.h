#pragma once
// The results-file layout the four-trait simulations share: the trait parameters of the
// core data (first breed), the items every population simulation writes (PopulationResults),
// what a module adds after the years line, the yearly means per trait, the animal ranges,
// and per animal one line with its pedigree, status, inbreeding, criterion and what the
// module adds, then one line per trait. PopsimMT adds nothing; PopQTL adds its QTL lines and
// each animal's genotype. The reader fills a fresh record and checks it whole before a
// window or the core data take anything from it.

#include "FourTraitCore.h"
#include "PopulationResults.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace tavir {

template <class Settings, class Animal, class Year>
using MultiTraitResults = PopulationResults<Settings, Animal, Year>;

// What a module's results file adds to the shared layout.
template <class Settings, class Animal>
struct MultiTraitFormat {
    int maxAnimals = 0;
    bool singleEBV = false;                                            // EBVs in single precision
    std::function<void(QStringList&, const Settings&)> writeSettings;  // lines after the years line
    std::function<QString(const Animal&)> writeAnimal;                 // items after the criterion
    std::function<void(ItemReader&, Settings&)> readSettings;
    std::function<void(ItemReader&, Animal&)> readAnimal;
};

template <class Core, class Settings, class Animal>
QStringList multiTraitResultsLines(const Core& core, const MultiTraitFormat<Settings, Animal>& f)
{
    const Settings& s = core.s;
    QStringList out;
    out << itemWhole(kMTTraits);
    for (size_t t = 0; t < kMTTraits; ++t)
        out << itemSingle(static_cast<float>(s.DirectMeans[t])) + itemSingle(static_cast<float>(s.PhenSD[t]))
                + itemSingle(static_cast<float>(s.Heritabilities[t])) + itemReal(s.YSD[t]) + itemReal(s.SexEff[t]);
    for (size_t i = 0; i < kMTTraits; ++i) {
        QString l;
        for (size_t j = 0; j < kMTTraits; ++j)
            l += itemSingle(static_cast<float>(s.GenCorr[i][j])) + itemSingle(static_cast<float>(s.PhenCorr[i][j]));
        out << l;
    }
    out << herdItems(s);
    writeBreedingLines(out, s, s.LitterProbMaiden, s.LitterProbAdult);
    out << yearsLine(core);
    if (f.writeSettings) f.writeSettings(out, s);
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y) {
        QString l;
        for (size_t t = 0; t < kMTTraits; ++t) l += itemReal(core.year(y).YearMeanMale[t]) + itemReal(core.year(y).YearMeanFemale[t]);
        out << l;
    }
    writeAnimalRanges(out, core);
    for (int i = 1; i <= core.AnimalCount(); ++i) {
        const Animal& a = core.animals[static_cast<size_t>(i)];
        QString l = animalHead(i, a) + itemSingle(a.Inbreeding) + itemReal(a.CriterionCopy);
        if (f.writeAnimal) l += f.writeAnimal(a);
        out << l;
        for (size_t t = 0; t < kMTTraits; ++t)
            out << itemReal(a.TrueBV[t]) + itemSingle(a.Phenotype[t]) + itemReal(a.ReservedTraitValue[t])
                    + (f.singleEBV ? itemSingle(static_cast<float>(a.EBV[t])) : itemReal(a.EBV[t]));
    }
    return out;
}

template <class Results, class Settings, class Animal>
std::optional<Results> parseMultiTraitResults(const QString& content, PopulationResultsError& err,
                                              const MultiTraitFormat<Settings, Animal>& f)
{
    const int maxAnimals = f.maxAnimals;
    ItemReader r(content);
    Results res;
    Settings& s = res.settings;
    r.whole("TraitCount", kMTTraits, kMTTraits);   // the windows have four traits
    for (size_t t = 0; t < kMTTraits && r.ok(); ++t) {
        s.DirectMeans[t] = r.single("DirectMeans");
        s.PhenSD[t] = r.single("PhenSD");
        if (r.ok() && !(s.PhenSD[t] >= 0)) r.fail(quotedNumber(r.item()) + QStringLiteral(" is below 0"), "PhenSD");
        s.Heritabilities[t] = r.single("Heritabilities", 0, 1);
        s.YSD[t] = r.real("YSD", 0, kMaxTraitValue);
        s.SexEff[t] = r.real("SexEff", -kMaxTraitValue, kMaxTraitValue);
    }
    for (size_t i = 0; i < kMTTraits && r.ok(); ++i) {
        for (size_t j = 0; j < kMTTraits; ++j) {
            s.GenCorr[i][j] = r.single("GenCorr", -1, 1);
            s.PhenCorr[i][j] = r.single("PhenCorr", -1, 1);
        }
    }
    readHerd(r, s, maxAnimals);
    readBreedingItems(r, s, s.LitterProbMaiden, s.LitterProbAdult, {1, 2, 4});
    const int n = readYearsLine(r, res, maxAnimals);
    if (r.ok() && f.readSettings) f.readSettings(r, s);
    readYearMeans(r, res, [](ItemReader& r, FourTraitYear& y) {
        for (size_t t = 0; t < kMTTraits; ++t) {
            y.YearMeanMale[t] = r.realInSingleRange("YearMeanMale");
            y.YearMeanFemale[t] = r.realInSingleRange("YearMeanFemale");
        }
    });
    readAnimalRanges(r, res, n, maxAnimals);
    readAnimals(r, res, n, content.size(), 40, err, [&f](ItemReader& r, Animal& a) {
        a.Inbreeding = readInbreeding(r);
        a.CriterionCopy = r.realInSingleRange("CriterionCopy");
        if (f.readAnimal) f.readAnimal(r, a);
        for (size_t t = 0; t < kMTTraits; ++t) {
            a.TrueBV[t] = r.realInSingleRange("TrueBV");
            a.Phenotype[t] = r.single("Phenotype");
            a.ReservedTraitValue[t] = r.realInSingleRange("ReservedTraitValue");
            a.EBV[t] = f.singleEBV ? r.single("EBV") : r.realInSingleRange("EBV");
        }
    });
    if (!resultsRead(r, err)) return std::nullopt;
    return res;
}

} // namespace tavir
