#pragma once
// The results-file layout the four-trait simulations share: the trait parameters of the
// core data (first breed), the run's settings, the years line, what a module adds after it,
// the yearly means per trait, the animal ranges, and per animal one line with its pedigree,
// status, inbreeding, criterion and what the module adds, then one line per trait. PopsimMT
// adds nothing; PopQTL adds its QTL lines and each animal's genotype. The reader fills a
// fresh record and checks it whole before a window or the core data take anything from it.

#include "FourTraitCore.h"
#include "ResultItems.h"
#include "TextFile.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace tavir {

template <class Settings, class Animal, class Year>
struct MultiTraitResults {
    Settings settings;   // trait parameters and ages included
    int FirstYear = 0, FirstAliveYear = 0, CurrentYear = 0;
    std::vector<Animal> animals{1};
    std::vector<Year> years;
};

struct MultiTraitResultsError {
    int line = 0;
    QString text;
};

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
    out << itemWhole(s.nSires) + itemWhole(s.nDams) + itemWhole(s.Rseed);
    out << itemWhole(s.CriterionCode) + itemWhole(s.MatingCode) + itemWhole(s.ReplacementPolicy);
    QString l;
    for (double v : s.LitterSize) l += itemReal(v);
    out << l;
    l.clear();
    for (double v : s.LitterProbMaiden) l += itemReal(v);
    for (double v : s.LitterProbAdult) l += itemReal(v);
    out << l;
    out << itemSingle(s.MaleFirstDrop) + itemSingle(s.FemaleFirstDrop) + itemSingle(s.MaleLastDrop)
            + itemSingle(s.FemaleLastDrop) + itemSingle(s.MaleSurvival) + itemSingle(s.FemaleSurvival);
    out << itemWhole(core.FirstYear) + itemWhole(core.FirstAliveYear) + itemWhole(s.YearGo) + itemWhole(s.NumYears)
            + itemWhole(core.CurrentYear) + itemWhole(core.AnimalCount());
    if (f.writeSettings) f.writeSettings(out, s);
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y) {
        l.clear();
        for (size_t t = 0; t < kMTTraits; ++t) l += itemReal(core.year(y).YearMeanMale[t]) + itemReal(core.year(y).YearMeanFemale[t]);
        out << l;
    }
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y)
        out << itemWhole(core.year(y).YearFirstAnimal) + itemWhole(core.year(y).YearLastAnimal);
    for (int i = 1; i <= core.AnimalCount(); ++i) {
        const Animal& a = core.animals[static_cast<size_t>(i)];
        l = itemWhole(i) + itemWhole(a.AnimalSire) + itemWhole(a.AnimalDam) + itemWhole(a.BirthYear)
            + itemWhole(a.AnimalSex) + itemWhole(a.AnimalStatus) + itemSingle(a.Inbreeding) + itemReal(a.CriterionCopy);
        if (f.writeAnimal) l += f.writeAnimal(a);
        out << l;
        for (size_t t = 0; t < kMTTraits; ++t)
            out << itemReal(a.TrueBV[t]) + itemSingle(a.Phenotype[t]) + itemReal(a.ReservedTraitValue[t])
                    + (f.singleEBV ? itemSingle(static_cast<float>(a.EBV[t])) : itemReal(a.EBV[t]));
    }
    return out;
}

template <class Results, class Settings, class Animal>
std::optional<Results> parseMultiTraitResults(const QString& content, MultiTraitResultsError& err,
                                              const MultiTraitFormat<Settings, Animal>& f)
{
    using Year = typename decltype(Results::years)::value_type;
    const int maxAnimals = f.maxAnimals;
    ItemReader r(content);
    Results res;
    Settings& s = res.settings;
    auto failed = [&] {
        err = {r.error().line, r.error().text};
        return std::nullopt;
    };
    r.whole("TraitCount", kMTTraits, kMTTraits);   // the windows have four traits
    for (size_t t = 0; t < kMTTraits && r.ok(); ++t) {
        s.DirectMeans[t] = r.single("DirectMeans");
        s.PhenSD[t] = r.single("PhenSD");
        s.Heritabilities[t] = r.single("Heritabilities");
        s.YSD[t] = r.real("YSD");
        s.SexEff[t] = r.real("SexEff");
        if (r.ok() && !(s.PhenSD[t] >= 0 && s.Heritabilities[t] >= 0 && s.Heritabilities[t] <= 1))
            r.fail(QStringLiteral("trait %1: a standard deviation below 0 or a heritability outside 0..1").arg(t + 1), "Heritabilities");
    }
    for (size_t i = 0; i < kMTTraits && r.ok(); ++i) {
        for (size_t j = 0; j < kMTTraits; ++j) {
            s.GenCorr[i][j] = r.single("GenCorr");
            s.PhenCorr[i][j] = r.single("PhenCorr");
            if (r.ok() && !(std::fabs(s.GenCorr[i][j]) <= 1 && std::fabs(s.PhenCorr[i][j]) <= 1))
                r.fail(QStringLiteral("a correlation outside -1..1"), "GenCorr/PhenCorr");
        }
    }
    s.nSires = r.whole("nSires", 1, maxAnimals);
    s.nDams = r.whole("nDams", 1, maxAnimals);
    s.Rseed = r.whole("Rseed");
    if (r.ok() && double(s.nSires) * s.nDams > maxAnimals) r.fail(QStringLiteral("too many dams"), "nDams");
    s.CriterionCode = r.whole("CriterionCode", 1, 4);
    if (r.ok() && s.CriterionCode == 3) r.fail(QStringLiteral("criterion 3 is not one of this window's"), "CriterionCode");
    s.MatingCode = r.whole("MatingCode", 1, 2);
    s.ReplacementPolicy = r.whole("ReplacementPolicy", 1, 2);
    for (double& v : s.LitterSize) v = r.real("LitterSize");
    for (double& v : s.LitterProbMaiden) v = r.real("LitterProbMaiden");
    for (double& v : s.LitterProbAdult) v = r.real("LitterProbAdult");
    s.MaleFirstDrop = r.single("MaleFirstDrop");
    s.FemaleFirstDrop = r.single("FemaleFirstDrop");
    s.MaleLastDrop = r.single("MaleLastDrop");
    s.FemaleLastDrop = r.single("FemaleLastDrop");
    s.MaleSurvival = r.single("MaleSurvival");
    s.FemaleSurvival = r.single("FemaleSurvival");
    if (r.ok() && !(s.MaleFirstDrop >= 1 && s.FemaleFirstDrop >= 1 && s.MaleLastDrop >= s.MaleFirstDrop
                    && s.FemaleLastDrop >= s.FemaleFirstDrop && s.MaleLastDrop <= 100 && s.FemaleLastDrop <= 100))
        r.fail(QStringLiteral("the breeding ages do not fit together"));
    if (r.ok() && !(s.MaleSurvival >= 0 && s.MaleSurvival <= 1 && s.FemaleSurvival >= 0 && s.FemaleSurvival <= 1))
        r.fail(QStringLiteral("a survival rate is outside 0..1"));
    res.FirstYear = r.whole("FirstYear");
    res.FirstAliveYear = r.whole("FirstAliveYear");
    s.YearGo = r.whole("YearGo");
    s.NumYears = r.whole("NumYears", 1);
    res.CurrentYear = r.whole("CurrentYear");
    const int n = r.whole("AnimalCount", 0, maxAnimals);
    if (r.ok()) {
        const long lastYear = static_cast<long>(s.YearGo) + s.NumYears;
        if (!(res.FirstYear <= s.YearGo - 1 && s.YearGo - res.FirstYear <= 100 && lastYear <= 32767
              && res.CurrentYear >= s.YearGo - 1 && res.CurrentYear <= lastYear && res.FirstAliveYear >= res.FirstYear
              && res.FirstAliveYear <= res.CurrentYear))
            r.fail(QStringLiteral("the years do not fit together"));
    }
    if (r.ok() && f.readSettings) f.readSettings(r, s);
    if (!r.ok()) return failed();
    res.years.assign(static_cast<size_t>(s.YearGo + s.NumYears - res.FirstYear + 1), Year{});
    const int spanned = res.CurrentYear - res.FirstYear + 1;
    for (int k = 0; k < spanned && r.ok(); ++k) {
        Year& y = res.years[static_cast<size_t>(k)];
        for (size_t t = 0; t < kMTTraits; ++t) {
            y.YearMeanMale[t] = r.real("YearMeanMale");
            y.YearMeanFemale[t] = r.real("YearMeanFemale");
        }
    }
    for (int k = 0; k < spanned && r.ok(); ++k) {
        Year& y = res.years[static_cast<size_t>(k)];
        y.YearFirstAnimal = r.whole("YearFirstAnimal", -maxAnimals, maxAnimals + 1);
        y.YearLastAnimal = r.whole("YearLastAnimal", -maxAnimals, maxAnimals);
        if (r.ok() && !(y.YearLastAnimal <= n && y.YearFirstAnimal <= y.YearLastAnimal + 1))
            r.fail(QStringLiteral("the animal range %1..%2 does not fit %3 animals").arg(y.YearFirstAnimal).arg(y.YearLastAnimal).arg(n));
    }
    // Records are taken as they are read: a damaged count cannot claim memory the file does not fill.
    res.animals.assign(1, Animal{});
    res.animals.reserve(static_cast<size_t>(std::min<qsizetype>(n, content.size() / 40)) + 1);
    for (int i = 1; i <= n && r.ok(); ++i) {
        Animal& a = res.animals.emplace_back();
        const int number = r.whole("animal number", 0, maxAnimals);
        const int line = r.line();
        a.AnimalSire = r.whole("AnimalSire", 0, i - 1);
        a.AnimalDam = r.whole("AnimalDam", 0, i - 1);
        a.BirthYear = r.whole("BirthYear", res.FirstYear, res.CurrentYear);
        a.AnimalSex = r.whole("AnimalSex", 0, 1);
        a.AnimalStatus = r.whole("AnimalStatus", 0, 2);
        a.Inbreeding = r.single("Inbreeding");
        a.CriterionCopy = r.real("CriterionCopy");
        if (f.readAnimal) f.readAnimal(r, a);
        for (size_t t = 0; t < kMTTraits; ++t) {
            a.TrueBV[t] = r.real("TrueBV");
            a.Phenotype[t] = r.single("Phenotype");
            a.ReservedTraitValue[t] = r.real("ReservedTraitValue");
            a.EBV[t] = f.singleEBV ? r.single("EBV") : r.real("EBV");
        }
        // Parents are checked against the animal's place: records out of order would
        // point parents at the wrong animals.
        if (r.ok() && number != i) r.fail(QStringLiteral("animal number %1 where %2 was due").arg(number).arg(i), "animal number", line);
    }
    if (!r.ok()) return failed();
    return res;
}

template <class Results, class Settings, class Animal>
std::optional<Results> readMultiTraitResults(const QString& path, MultiTraitResultsError& err,
                                             const MultiTraitFormat<Settings, Animal>& f)
{
    QString content, why;
    if (!readTextFile(path, content, &why)) {
        err = {0, why};
        return std::nullopt;
    }
    return parseMultiTraitResults<Results>(content, err, f);
}

} // namespace tavir
