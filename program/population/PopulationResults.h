#pragma once
// The results-file items every population simulation writes, in their order: the herd
// (sires, dams per sire, seed), the options, the litters, the breeding ages and survival,
// the years line, the yearly animal ranges and the head of each animal's record. A
// simulation writes and reads its own items around them. The reader takes only what a run
// could have written (the run start's limits, coefficients 0..1, means and animal values
// within the single-precision range the phenotypes are drawn in) into a fresh record and
// refuses the whole file with the line and field of the first problem.

#include "PopulationEngine.h"
#include "ResultItems.h"
#include "TextFile.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace tavir {

template <class Settings, class Animal, class Year>
struct PopulationResults {
    Settings settings;
    int FirstYear = 0, FirstAliveYear = 0, CurrentYear = 0;
    std::vector<Animal> animals{1};
    std::vector<Year> years;    // FirstYear .. YearGo + NumYears
};

struct PopulationResultsError {
    int line = 0;
    QString text;               // "Inbreeding: '7' is outside 0..1"
    // An animal record out of its place: the number it carries and its place (0: no such fault).
    int numberRead = 0, numberDue = 0;
};

// Year effects, sex effects and means are kept in single-precision records: a run start
// refuses them above this size.
constexpr double kMaxTraitValue = 1e30;

// nSires, nDams and Rseed.
QString herdItems(const PopulationSettings& s);
// Animal number, sire, dam, year of birth, sex and status.
QString animalHead(int number, const PopulationAnimal& a);

// The options, litter sizes, litter probabilities (in the precision of the module's field)
// and the breeding ages and survival rates, a line each.
template <class P>
void writeBreedingLines(QStringList& out, const PopulationSettings& s, const std::array<P, 5>& maiden,
                        const std::array<P, 5>& adult)
{
    auto item = [](P v) { return std::is_same_v<P, float> ? itemSingle(float(v)) : itemReal(double(v)); };
    out << itemWhole(s.CriterionCode) + itemWhole(s.MatingCode) + itemWhole(s.ReplacementPolicy);
    QString l;
    for (double v : s.LitterSize) l += itemReal(v);
    out << l;
    l.clear();
    for (P v : maiden) l += item(v);
    for (P v : adult) l += item(v);
    out << l;
    out << itemSingle(s.MaleFirstDrop) + itemSingle(s.FemaleFirstDrop) + itemSingle(s.MaleLastDrop)
            + itemSingle(s.FemaleLastDrop) + itemSingle(s.MaleSurvival) + itemSingle(s.FemaleSurvival);
}

template <class Core>
QString yearsLine(const Core& core)
{
    return itemWhole(core.FirstYear) + itemWhole(core.FirstAliveYear) + itemWhole(core.s.YearGo)
        + itemWhole(core.s.NumYears) + itemWhole(core.CurrentYear) + itemWhole(core.AnimalCount());
}

template <class Core>
void writeAnimalRanges(QStringList& out, const Core& core)
{
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y)
        out << itemWhole(core.year(y).YearFirstAnimal) + itemWhole(core.year(y).YearLastAnimal);
}

void readHerd(ItemReader& r, PopulationSettings& s, int maxAnimals);

// The reverse of writeBreedingLines, with the run start's limits: litter sizes 0..1000,
// probabilities 0..1 summing to 1, ages from 1 to 100 with the last not before the first,
// survival 0..1. The mating and replacement codes are taken as a run holds them (any code
// an input file gives); criteria: the codes a run of the simulation can hold, empty for any.
template <class P>
void readBreedingItems(ItemReader& r, PopulationSettings& s, std::array<P, 5>& maiden, std::array<P, 5>& adult,
                       std::initializer_list<int> criteria = {})
{
    s.CriterionCode = r.whole("CriterionCode");
    if (r.ok() && criteria.size() && std::find(criteria.begin(), criteria.end(), s.CriterionCode) == criteria.end())
        r.fail(QStringLiteral("'%1' is not one of this window's criteria").arg(r.item()), "CriterionCode");
    s.MatingCode = r.whole("MatingCode");
    s.ReplacementPolicy = r.whole("ReplacementPolicy");
    for (double& v : s.LitterSize) v = r.real("LitterSize", 0, 1000);
    auto probabilities = [&](std::array<P, 5>& p, const char* field) {
        P sum = 0;
        for (P& v : p) {
            v = std::is_same_v<P, float> ? P(r.single(field, 0, 1)) : P(r.real(field, 0, 1));
            sum += v;
        }
        if (r.ok() && std::fabs(sum - P(1)) > P(0.00001))
            r.fail(QStringLiteral("the probabilities add up to %1, not 1").arg(double(sum), 0, 'g', 10), field);
    };
    probabilities(maiden, "LitterProbMaiden");
    probabilities(adult, "LitterProbAdult");
    s.MaleFirstDrop = r.single("MaleFirstDrop");
    s.FemaleFirstDrop = r.single("FemaleFirstDrop");
    s.MaleLastDrop = r.single("MaleLastDrop");
    s.FemaleLastDrop = r.single("FemaleLastDrop");
    s.MaleSurvival = r.single("MaleSurvival", 0, 1);
    s.FemaleSurvival = r.single("FemaleSurvival", 0, 1);
    if (r.ok() && !(s.MaleFirstDrop >= 1 && s.FemaleFirstDrop >= 1 && s.MaleLastDrop >= s.MaleFirstDrop
                    && s.FemaleLastDrop >= s.FemaleFirstDrop && s.MaleLastDrop <= 100 && s.FemaleLastDrop <= 100))
        r.fail(QStringLiteral("the breeding ages do not fit together"));
}

// The years line; returns the number of animals.
template <class Results>
int readYearsLine(ItemReader& r, Results& res, int maxAnimals)
{
    auto& s = res.settings;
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
    if (r.ok()) res.years.assign(static_cast<size_t>(s.YearGo + s.NumYears - res.FirstYear + 1), {});
    return n;
}

// The yearly means, a line a year, each read by readMeans(reader, year).
template <class Results, class ReadMeans>
void readYearMeans(ItemReader& r, Results& res, ReadMeans readMeans)
{
    for (int y = res.FirstYear; y <= res.CurrentYear && r.ok(); ++y) readMeans(r, res.years[static_cast<size_t>(y - res.FirstYear)]);
}

// The years' animal ranges. The pedigree window lowers the ranges of the years it dropped
// every year (a long run takes them far below zero): any whole number below the animals is
// taken.
template <class Results>
void readAnimalRanges(ItemReader& r, Results& res, int n, int maxAnimals)
{
    constexpr long lowest = -std::numeric_limits<int>::max();
    for (int y = res.FirstYear; y <= res.CurrentYear && r.ok(); ++y) {
        auto& yr = res.years[static_cast<size_t>(y - res.FirstYear)];
        yr.YearFirstAnimal = r.whole("YearFirstAnimal", lowest, maxAnimals + 1);
        yr.YearLastAnimal = r.whole("YearLastAnimal", lowest, maxAnimals);
        if (r.ok() && !(yr.YearLastAnimal <= n && yr.YearFirstAnimal <= yr.YearLastAnimal + 1))
            r.fail(QStringLiteral("the animal range %1..%2 does not fit %3 animals").arg(yr.YearFirstAnimal).arg(yr.YearLastAnimal).arg(n));
    }
}

// n animal records: each one's head, then readRest(reader, animal) for the module's items.
// bytesPerRecord: the least a record takes in the file (content.size() / it bounds the
// memory claimed up front, so a damaged count cannot claim what the file does not fill).
// An animal numbered other than its place is refused and named in err.
template <class Results, class ReadRest>
void readAnimals(ItemReader& r, Results& res, int n, int maxAnimals, qsizetype contentSize, int bytesPerRecord,
                 PopulationResultsError& err, ReadRest readRest)
{
    using Animal = typename decltype(res.animals)::value_type;
    res.animals.assign(1, Animal{});
    res.animals.reserve(static_cast<size_t>(std::min<qsizetype>(n, contentSize / bytesPerRecord)) + 1);
    for (int i = 1; i <= n && r.ok(); ++i) {
        Animal& a = res.animals.emplace_back();
        const int number = r.whole("animal number", 0, maxAnimals);
        const int line = r.line();
        const QString written = r.item();
        a.AnimalSire = r.whole("AnimalSire", 0, i - 1);
        a.AnimalDam = r.whole("AnimalDam", 0, i - 1);
        a.BirthYear = r.whole("BirthYear", res.FirstYear, res.CurrentYear);
        a.AnimalSex = r.whole("AnimalSex", 0, 1);
        a.AnimalStatus = r.whole("AnimalStatus", 0, 2);
        readRest(r, a);
        // Parents are checked against the animal's place: records out of order would point
        // parents at the wrong animals.
        if (r.ok() && number != i) {
            err.numberRead = number;
            err.numberDue = i;
            r.fail(QStringLiteral("'%1' where %2 was due").arg(written).arg(i), "animal number", line);
        }
    }
}

// An inbreeding coefficient, 0..1.
inline float readInbreeding(ItemReader& r) { return r.single("Inbreeding", 0, 1); }

// err from the reader's first failure; false when there was one.
bool resultsRead(const ItemReader& r, PopulationResultsError& err);

// The file's text parsed by parse(content, err).
template <class Parse>
auto readResultsFile(const QString& path, PopulationResultsError& err, Parse parse) -> decltype(parse(QString(), err))
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::ResultsFile, content, &why)) {
        err = {0, why};
        return std::nullopt;
    }
    return parse(content, err);
}

} // namespace tavir
