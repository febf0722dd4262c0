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
    // An animal record out of its place: its place (0: no such fault) and the number it carries,
    // with its sign position (" 7", "-1"), or quoted after a blank when it is beyond any whole
    // number (" '1E400'").
    int numberDue = 0;
    QString numberRead = {};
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

// Another field and its item as written, for a refusal that compares fields: "YearGo '2000'".
QString fieldAsWritten(const char* field, QStringView item);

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
        r.fail(quotedNumber(r.item()) + QStringLiteral(" is not one of this window's criteria"), "CriterionCode");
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
    s.MaleFirstDrop = r.single("MaleFirstDrop", 1, 100);
    const QStringView maleFirst = r.item();
    s.FemaleFirstDrop = r.single("FemaleFirstDrop", 1, 100);
    const QStringView femaleFirst = r.item();
    // The last drop not before the first, each named as written.
    auto lastDrop = [&r](float& last, const char* field, float first, const char* firstField, QStringView firstItem) {
        last = r.single(field, 1, 100);
        if (r.ok() && last < first)
            r.fail(quotedNumber(r.item()) + QStringLiteral(" is before ") + fieldAsWritten(firstField, firstItem), field);
    };
    lastDrop(s.MaleLastDrop, "MaleLastDrop", s.MaleFirstDrop, "MaleFirstDrop", maleFirst);
    lastDrop(s.FemaleLastDrop, "FemaleLastDrop", s.FemaleFirstDrop, "FemaleFirstDrop", femaleFirst);
    s.MaleSurvival = r.single("MaleSurvival", 0, 1);
    s.FemaleSurvival = r.single("FemaleSurvival", 0, 1);
}

// The years line; returns the number of animals.
template <class Results>
int readYearsLine(ItemReader& r, Results& res, int maxAnimals)
{
    auto& s = res.settings;
    // Each year as written, for the refusals that compare them.
    QStringView firstYear, firstAlive, yearGo, numYears, currentYear;
    auto year = [&r](const char* field, QStringView& written, long lo = -32768) {
        const int v = r.whole(field, lo);
        written = r.item();
        return v;
    };
    res.FirstYear = year("FirstYear", firstYear);
    res.FirstAliveYear = year("FirstAliveYear", firstAlive);
    s.YearGo = year("YearGo", yearGo);
    s.NumYears = year("NumYears", numYears, 1);
    res.CurrentYear = year("CurrentYear", currentYear);
    const int n = r.whole("AnimalCount", 0, maxAnimals);
    if (!r.ok()) return 0;
    const long lastYear = static_cast<long>(s.YearGo) + s.NumYears;
    auto check = [&r](bool holds, const char* field, QStringView item, const QString& why) {
        if (r.ok() && !holds) r.fail(quotedNumber(item) + QLatin1Char(' ') + why, field);
    };
    const QString goes = fieldAsWritten("YearGo", yearGo);
    check(res.FirstYear < s.YearGo, "FirstYear", firstYear, QStringLiteral("is not before ") + goes);
    check(s.YearGo - res.FirstYear <= 100, "FirstYear", firstYear, QStringLiteral("is more than 100 years before ") + goes);
    check(lastYear <= 32767, "NumYears", numYears, QStringLiteral("from ") + goes + QStringLiteral(" runs beyond the year 32767"));
    check(res.CurrentYear >= s.YearGo - 1, "CurrentYear", currentYear, QStringLiteral("is before ") + goes + QStringLiteral(" - 1"));
    check(res.CurrentYear <= lastYear, "CurrentYear", currentYear,
          QStringLiteral("is beyond ") + goes + QStringLiteral(" + ") + fieldAsWritten("NumYears", numYears));
    check(res.FirstAliveYear >= res.FirstYear, "FirstAliveYear", firstAlive,
          QStringLiteral("is before ") + fieldAsWritten("FirstYear", firstYear));
    check(res.FirstAliveYear <= res.CurrentYear, "FirstAliveYear", firstAlive,
          QStringLiteral("is beyond ") + fieldAsWritten("CurrentYear", currentYear));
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
        const QStringView first = r.item();
        yr.YearLastAnimal = r.whole("YearLastAnimal", lowest, maxAnimals);
        if (r.ok() && yr.YearLastAnimal > n)
            r.fail(quotedNumber(r.item()) + QStringLiteral(" is beyond the %1 animals of AnimalCount").arg(n), "YearLastAnimal");
        if (r.ok() && yr.YearFirstAnimal > yr.YearLastAnimal + 1)
            r.fail(quotedNumber(first) + QStringLiteral(" is beyond ") + fieldAsWritten("YearLastAnimal", r.item())
                       + QStringLiteral(" + 1"),
                   "YearFirstAnimal");
    }
}

// n animal records: each one's head, then readRest(reader, animal) for the module's items.
// bytesPerRecord: the least a record takes in the file (content.size() / it bounds the
// memory claimed up front, so a damaged count cannot claim what the file does not fill).
// An animal numbered other than its place is refused and named in err (the number read and
// the one due).
template <class Results, class ReadRest>
void readAnimals(ItemReader& r, Results& res, int n, qsizetype contentSize, int bytesPerRecord,
                 PopulationResultsError& err, ReadRest readRest)
{
    using Animal = typename decltype(res.animals)::value_type;
    res.animals.assign(1, Animal{});
    res.animals.reserve(static_cast<size_t>(std::min<qsizetype>(n, contentSize / bytesPerRecord)) + 1);
    for (int i = 1; i <= n && r.ok(); ++i) {
        Animal& a = res.animals.emplace_back();
        // The number first, before anything else of the record: a record out of its place
        // would point its parents at the wrong animals. A number beyond any whole number is
        // out of place too.
        double number = 0;
        const bool read = r.animalNumber("animal number", NumberField::Whole, i, number);
        if (read && number != i) r.failNotDue("animal number", i);
        if (r.error().notDue) {
            err.numberDue = i;
            err.numberRead = read ? (number < 0 ? QString() : QStringLiteral(" ")) + QString::number(static_cast<long>(number))
                                  : QLatin1Char(' ') + quotedItem(r.item());
            return;
        }
        a.AnimalSire = r.whole("AnimalSire", 0, i - 1);
        a.AnimalDam = r.whole("AnimalDam", 0, i - 1);
        a.BirthYear = r.whole("BirthYear", res.FirstYear, res.CurrentYear);
        a.AnimalSex = r.whole("AnimalSex", 0, 1);
        a.AnimalStatus = r.whole("AnimalStatus", 0, 2);
        readRest(r, a);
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
