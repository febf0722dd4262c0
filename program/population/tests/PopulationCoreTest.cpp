// Shared population machinery: litter classes at their boundaries, ranking with real ties,
// the records a pedigree window must keep, the evsolve result reader and the single-precision
// items of the results files.

#include "EvsolveExchange.h"
#include "PopulationEngine.h"
#include "PopulationResults.h"
#include "PopulationRun.h"
#include "ResultItems.h"
#include "StandInClock.h"
#include "TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <limits>

using namespace tavir;

namespace {

struct Engine : PopulationEngine<PopulationAnimal, PopulationYear> {};

// Year 1999 after breeding, first breeding age 2: cohort 1997 bred this year (kept under
// progeny selection), cohort 1998 reaches breeding age next year, cohort 1999 is too young.
Engine tiedPopulation(int policy, PopulationSettings& s)
{
    s.nSires = 2; s.nDams = 1;
    s.MaleFirstDrop = s.FemaleFirstDrop = 2;
    s.MaleLastDrop = s.FemaleLastDrop = 5;
    s.ReplacementPolicy = policy;
    Engine e;
    e.FirstYear = 1997;
    e.CurrentYear = 1999;
    e.DamCount = 2;
    e.years.assign(3, PopulationYear{});
    e.SireList.assign(3, 0);
    e.DamList.assign(3, 0);
    // number: year, sex, criterion
    const struct { int year, sex; double crit; } animals[] = {
        {1997, 1, 1.0}, {1997, 1, 1.5},            // 1, 2: kept breeders
        {1998, 1, 3.0}, {1998, 1, 3.0}, {1998, 1, 9.0},   // 3, 4 tie; 5 best young male
        {1998, 0, 2.0}, {1998, 0, 2.0}, {1998, 0, 2.0},   // 6, 7, 8: three tied females
        {1999, 1, 99.0},                           // 9: too young to breed
    };
    for (const auto& a : animals) {
        PopulationAnimal p;
        p.BirthYear = a.year; p.AnimalSex = a.sex; p.AnimalStatus = 1; p.SelCriterion = a.crit;
        e.animals.push_back(p);
    }
    e.year(1997) = {1, 2, 0, 0};
    e.year(1998) = {3, 8, 0, 0};
    e.year(1999) = {9, 9, 0, 0};
    return e;
}

} // namespace

TEST(PopulationEngine, LitterClassAtTheCumulativeBoundaries)
{
    const std::array<float, 5> p{0.1f, 0.4f, 0.3f, 0.1f, 0.1f};
    const float s1 = 0.1f + 0.4f, s3 = ((0.1f + 0.4f) + 0.3f) + 0.1f;
    EXPECT_EQ(litterClass(0.0f, p), 0);
    EXPECT_EQ(litterClass(std::nextafter(0.1f, 0.0f), p), 0);
    EXPECT_EQ(litterClass(0.1f, p), 1);                // a draw equal to a sum belongs to the next class
    EXPECT_EQ(litterClass(s1, p), 2);
    EXPECT_EQ(litterClass(std::nextafter(s1, 0.0f), p), 1);
    EXPECT_EQ(litterClass(s3, p), 4);
    const std::array<float, 5> all0{1, 0, 0, 0, 0};
    for (float u : {0.0f, 0.5f, 0.999999f}) EXPECT_EQ(litterClass(u, all0), 0);
    // Double probabilities are summed in double precision.
    const std::array<double, 5> d{0.1, 0.2, 0.3, 0.4, 0};
    EXPECT_EQ(litterClass(0.1 + 0.2, d), 2);
}

TEST(PopulationEngine, TiesGoToTheLaterBornAndKeptParentsComeFirst)
{
    {   // Parent selection: the best young male, then the later-born of two tied at 3.
        PopulationSettings s;
        Engine e = tiedPopulation(2, s);
        const SelectionCount n = e.selectParents(s);
        EXPECT_EQ(e.SireList, (std::vector<int>{0, 5, 4}));
        EXPECT_EQ(e.DamList, (std::vector<int>{0, 8, 7}));   // three-way tie: the two latest-born
        EXPECT_EQ(e.animals[3].AnimalStatus, 2);
        EXPECT_EQ(e.animals[6].AnimalStatus, 2);
        EXPECT_EQ(e.animals[9].AnimalStatus, 1);              // below breeding age, untouched
        EXPECT_EQ(n.sireCandidates, 5);
        EXPECT_FALSE(n.shortfall);
    }
    {   // Progeny selection: both kept breeders stay, latest-born first, ahead of a better young male.
        PopulationSettings s;
        Engine e = tiedPopulation(1, s);
        e.selectParents(s);
        EXPECT_EQ(e.SireList, (std::vector<int>{0, 2, 1}));
        EXPECT_EQ(e.animals[5].AnimalStatus, 2);
    }
    {   // Fewer candidates than places: each once, the rest repeat the highest-numbered.
        PopulationSettings s;
        Engine e = tiedPopulation(2, s);
        s.nSires = 7;
        e.SireList.assign(8, 0);
        const SelectionCount n = e.selectParents(s);
        EXPECT_EQ(e.SireList, (std::vector<int>{0, 5, 4, 3, 2, 1, 5, 5}));
        EXPECT_TRUE(n.shortfall);
        EXPECT_EQ(n.males, 5);
    }
}

// Regression: kept parents and chosen candidates were marked with criteria of 9999 and
// -9999, so a young candidate of 9999 or more outranked progeny selection's kept parents and
// one below -9999 could never be chosen. Criteria of any size now rank as numbers.
TEST(PopulationEngine, CriteriaBeyondTheOldMarkersRankAsNumbers)
{
    struct Row {
        const char* name;
        int policy;
        std::vector<std::pair<int, double>> criteria;   // animal, criterion
        std::vector<int> sires, dams;
    } rows[] = {
        {"a young male of 9999 behind the kept parents", 1, {{5, 9999}}, {0, 2, 1}, {0, 8, 7}},
        {"a young male of 1E+6 behind the kept parents", 1, {{5, 1e6}}, {0, 2, 1}, {0, 8, 7}},
        {"every criterion below -9999", 2,
         {{1, -20000}, {2, -10000.5}, {3, -30000}, {4, -15000}, {5, -12000}, {6, -1e6}, {7, -99999}, {8, -1e5}},
         {0, 2, 5}, {0, 7, 8}},
        {"unchosen at -9999", 2, {{4, -9999}, {3, -9999.5}, {6, -9999}}, {0, 5, 2}, {0, 8, 7}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PopulationSettings s;
        Engine e = tiedPopulation(r.policy, s);
        for (auto [i, c] : r.criteria) e.animals[static_cast<size_t>(i)].SelCriterion = c;
        const SelectionCount n = e.selectParents(s);
        EXPECT_EQ(e.SireList, r.sires);
        EXPECT_EQ(e.DamList, r.dams);
        EXPECT_FALSE(n.shortfall);
        // The unchosen of breeding age are culled, whatever their criterion.
        for (int i = 1; i <= 8; ++i) {
            const bool chosen = std::count(r.sires.begin(), r.sires.end(), i) + std::count(r.dams.begin(), r.dams.end(), i) > 0;
            EXPECT_EQ(e.animals[static_cast<size_t>(i)].AnimalStatus, chosen ? 1 : 2) << i;
        }
    }
}

// Regression: a criterion of NaN (an index over an infinite record) made the ranking's
// comparison inconsistent, which the sort may answer by reading outside the candidates.
// NaN criteria now rank after every number, the later-born first among them.
TEST(PopulationEngine, NaNCriteriaRankLast)
{
    PopulationSettings s;
    Engine e = tiedPopulation(2, s);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    e.animals[5].SelCriterion = nan;   // the best young male loses his place
    e.animals[3].SelCriterion = nan;
    const SelectionCount n = e.selectParents(s);
    EXPECT_EQ(e.SireList, (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(n.sireCandidates, 5);
    // Many candidates, most NaN: every place is filled with a distinct candidate.
    Engine big;
    big.FirstYear = 1997; big.CurrentYear = 1999; big.DamCount = 40;
    big.years.assign(3, PopulationYear{});
    big.SireList.assign(3, 0);
    big.DamList.assign(41, 0);
    for (int i = 0; i < 400; ++i) {
        PopulationAnimal p;
        p.BirthYear = 1998; p.AnimalSex = i % 2; p.AnimalStatus = 1; p.SelCriterion = i % 3 ? nan : i;
        big.animals.push_back(p);
    }
    big.year(1997) = {1, 0, 0, 0};
    big.year(1998) = {1, 400, 0, 0};
    big.year(1999) = {401, 400, 0, 0};
    PopulationSettings bs;
    bs.nSires = 2; bs.nDams = 20; bs.MaleFirstDrop = bs.FemaleFirstDrop = 2; bs.ReplacementPolicy = 2;
    big.selectParents(bs);
    std::vector<int> dams(big.DamList.begin() + 1, big.DamList.end());
    std::sort(dams.begin(), dams.end());
    EXPECT_EQ(std::adjacent_find(dams.begin(), dams.end()), dams.end());
    EXPECT_EQ(big.SireList, (std::vector<int>{0, 400, 394}));   // the two best numbered males
}

// One sire of four dams breeding at ages 2 and 3. In the j-th year the window holds the base
// cohorts aged up to 3 - j at the start (the young: half the adults' expected crop per sex)
// and the births of j + 1 years at the larger expected litter, with four standard deviations
// of those births for chance. Worked by hand:
//  - litters of exactly 1 (maidens) and 2 (adults): base 8 + 3 + 2; years 0..3 need 21, 27,
//    32, 32;
//  - maidens 2, adults 1 or 2 (variance .25): base 6 + 3 + 2; the fourth year needs
//    32 + 4 x sqrt(16 x .25) = 40;
//  - litters of .1 (variance .09): no young in the base, which with 5 parents outweighs
//    every crop: 5 + .4 + 4 x .6 = 7.8, taken as 8.
TEST(PopulationRun, PedigreeWindowNeedAsWorkedOut)
{
    struct Row { const char* what; std::array<double, 5> maiden, adult; double need; } rows[] = {
        {"fixed litters", {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, 32},
        {"adult litters vary", {0, 0, 1, 0, 0}, {0, 0.5, 0.5, 0, 0}, 40},
        {"the base outweighs the crops", {0.9, 0.1, 0, 0, 0}, {0.9, 0.1, 0, 0, 0}, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PopulationSettings s;
        s.nSires = 1; s.nDams = 4;
        s.MaleFirstDrop = s.FemaleFirstDrop = 2;
        s.MaleLastDrop = s.FemaleLastDrop = 3;
        s.LitterSize = {0, 1, 2, 3, 4};
        const LitterMoments litter = largerLitter(s, r.maiden, r.adult);
        EXPECT_EQ(pedigreeWindowNeed(s, expectedLitter(s, r.adult), litter), r.need);
        s.PedigreeWindow = 1;
        s.PedigreeWindowSize = r.need;
        EXPECT_FALSE(checkPedigreeWindow(s, expectedLitter(s, r.adult), litter));
        s.PedigreeWindowSize = r.need - 1;
        EXPECT_TRUE(checkPedigreeWindow(s, expectedLitter(s, r.adult), litter));
    }
}

TEST(EvsolveExchange, ResultFileCases)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("evsolve.out"));
    struct Row { const char* text; EvsolveOutcome::Kind kind; int good; int mismatchAt; double mismatchNumber; } rows[] = {
        {"No Error\r\n 1 .5 0\r\n 2 -.25 .125\r\n", EvsolveOutcome::Kind::Read, 2, 0, 0},
        {"   Error: heritability\r\n", EvsolveOutcome::Kind::LibraryError, 0, 0, 0},   // leading blanks removed
        {"No Error\r\n 1 .5 0\r\n 3 -.25 .125\r\n", EvsolveOutcome::Kind::Mismatch, 1, 2, 3},
        {"No Error\r\n 0 .5 0\r\n 1 -.25 .125\r\n", EvsolveOutcome::Kind::Mismatch, 0, 1, 0},
        {"No Error\r\n 1 .5 0\r\n", EvsolveOutcome::Kind::Unreadable, 0, 0, 0},        // ends early
        {"No Error\r\n 1 .5 x\r\n 2 0 0\r\n", EvsolveOutcome::Kind::Unreadable, 0, 0, 0},
        {"", EvsolveOutcome::Kind::Unreadable, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ASSERT_TRUE(writeTextFile(path, QString::fromLatin1(r.text)));
        const EvsolveOutcome o = EvsolveExchange::readResult(path, 2, 2, QStringLiteral("Error"));
        EXPECT_EQ(o.kind, r.kind);
        EXPECT_EQ(o.goodRows, r.good);
        EXPECT_EQ(o.mismatchAt, r.mismatchAt);
        EXPECT_EQ(o.mismatchNumber, r.mismatchNumber);
    }
    const EvsolveOutcome missing = EvsolveExchange::readResult(QDir(dir.path()).filePath(QStringLiteral("none")), 2, 2, QStringLiteral("Error"));
    EXPECT_EQ(missing.kind, EvsolveOutcome::Kind::Unreadable);
    EXPECT_FALSE(missing.why.isEmpty());
}

// A result is checked against what the library can write: solutions within its bound of
// 999999, inbreeding coefficients from 0 to 1; anything else is refused whole, naming the
// animal, the line, the field (ANIMAL, SOLN(k), FCOEF), the item as written and why, or that
// the file ends early. The status is the library's failure in any case.
TEST(EvsolveExchange, ResultOutsideTheLibrarysLimitsIsRefused)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("evsolve.out"));
    struct Row { const char* text; int values; EvsolveOutcome::Kind kind; const char* why; } rows[] = {
        {" error\r\n", 2, EvsolveOutcome::Kind::LibraryError, ""},
        {" ERROR\r\n", 1, EvsolveOutcome::Kind::LibraryError, ""},
        {"No Error\r\n 1 999999 1\r\n 2 -999999 0\r\n", 2, EvsolveOutcome::Kind::Read, ""},
        {" No Error\r\n 1 0\r\n 2 .25\r\n", 1, EvsolveOutcome::Kind::Read, ""},
        {"No Error\r\n 1 .5 0\r\n 2 .5 5\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: FCOEF: '5' is outside 0..1)."},
        {" No Error\r\n 1 -3\r\n 2 0\r\n", 1, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 1 (line 2: FCOEF: '-3' is outside 0..1)."},
        {"No Error\r\n 1 1E300 0\r\n 2 0 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 1 (line 2: SOLN(1): '1E300' is outside -999999..999999)."},
        {"No Error\r\n 1 0 0\r\n 2 -1000000 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: SOLN(1): '-1000000' is outside -999999..999999)."},
        // The value as written, not rounded into the range it breaks.
        {"No Error\r\n 1 0 1.0000001\r\n 2 0 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 1 (line 2: FCOEF: '1.0000001' is outside 0..1)."},
        {"No Error\r\n 1 1.0000000000000002\r\n 2 0\r\n", 1, EvsolveOutcome::Kind::Unreadable,
         "FCOEF: '1.0000000000000002' is outside 0..1"},
        {"No Error\r\n 1 0 0\r\n 2 999999.5 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: SOLN(1): '999999.5' is outside -999999..999999)."},
        // Beyond any double, and no number at all: named with its field.
        {"No Error\r\n 1 0 0\r\n 2 1E400 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: SOLN(1): '1E400' is outside -999999..999999)."},
        {"No Error\r\n 1 0 0 0\r\n 2 0 0x10 0\r\n", 3, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: SOLN(2): '0x10' is not a number)."},
        // An animal number beyond any double names what was due.
        {"No Error\r\n 1 0 0\r\n 1E400 0 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: ANIMAL: '1E400' where 2 was due)."},
        {"No Error\r\n 1 0 0\r\n 2x 0 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: ANIMAL: '2x' is not a number)."},
        {"No Error\r\n 1 0 0\r\n 2 \"\" 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: SOLN(1): '\"\"' is not a number)."},
        // The file ends where an item is due: said, at the file's last line.
        {"No Error\r\n 1 .5 0\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 2: ANIMAL: the file ends early)."},
        {"No Error\r\n 1 .5 0\r\n 2 .5 ,\r\n\r\n", 2, EvsolveOutcome::Kind::Unreadable,
         "has no usable record for animal 2 (line 3: FCOEF: the file ends early)."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ASSERT_TRUE(writeTextFile(path, QString::fromLatin1(r.text)));
        const EvsolveOutcome o = EvsolveExchange::readResult(path, 2, r.values, QStringLiteral("Error"));
        EXPECT_EQ(o.kind, r.kind);
        EXPECT_TRUE(o.why.contains(QLatin1String(r.why))) << o.why.toStdString();
        if (o.kind != EvsolveOutcome::Kind::Read) {
            EXPECT_EQ(o.goodRows, 0);
            EXPECT_TRUE(o.rows.empty());
        }
    }
}

// An unreadable result is read once more, after the wait the caller asks for (none: at once).
TEST(EvsolveExchange, ReadsOnceMoreAfterTheWaitAskedForWithoutCallingAgain)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EvsolveExchange x;
    StandInClock clock;
    clock.fit(x);
    int calls = 0, retries = 0;
    x.call = [&] { ++calls; return LibraryCallResult{}; };   // the library wrote nothing yet
    x.onRetry = [&](int attempt) {
        ++retries;
        EXPECT_EQ(attempt, 1);
        writeTextFile(EvsolveExchange::ResultFile, QStringLiteral("No Error\r\n 1 .75\r\n"));
    };
    const EvsolveOutcome o = x.run({QStringLiteral(" 2 "), QStringLiteral(" 1 "), QStringLiteral(" 0  0 ")}, 1, 1, 2000);
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(o.rows.at(0).at(0), 0.75);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(clock.slept, 2000);
    // Still nothing after the retry: unreadable, one retry only, read again at once.
    QFile::remove(EvsolveExchange::ResultFile);
    x.onRetry = [&](int) { ++retries; };
    EXPECT_EQ(x.run({}, 1, 1).kind, EvsolveOutcome::Kind::Unreadable);
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(clock.slept, 2000);
    QDir::setCurrent(old);
}

// The retry's wait is measured by the time of day: it ends after the time asked for, at once
// while the clock reads ten seconds past midnight or less, and at midnight when it would run
// past it; a clock set back ends it too.
TEST(EvsolveExchange, RetryWaitFollowsTheTimeOfDay)
{
    constexpr int kDay = 86400000;
    const struct Row { const char* name; int start; int jumpAfterFirstSleep; int slept; } rows[] = {
        {"noon", 12 * 3600000, 0, 2000},
        {"five seconds past midnight", 5000, 0, 0},
        {"ten seconds past midnight", 10000, 0, 0},
        {"just after ten seconds past midnight", 10001, 0, 2000},
        {"one second before midnight", kDay - 1000, 0, 1000},
        {"the clock set back an hour", 12 * 3600000, -3600000, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int clock = r.start, slept = 0, sleeps = 0;
        EvsolveExchange::waitByTheClock(2000, [&] { return clock; }, [&](int ms) {
            EXPECT_GT(ms, 0);
            slept += ms;
            clock = (clock + ms + (sleeps++ == 0 ? r.jumpAfterFirstSleep : 0) + kDay) % kDay;
        });
        EXPECT_EQ(slept, r.slept);
    }

    // run() waits by the clock it is given before it reads again.
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const Row& r : {rows[0], rows[1]}) {
        SCOPED_TRACE(std::string("run() at ") + r.name);
        EvsolveExchange x;
        StandInClock clock;
        clock.now = r.start;
        clock.fit(x);
        x.call = [] { return LibraryCallResult{}; };
        x.onRetry = [](int) { writeTextFile(EvsolveExchange::ResultFile, QStringLiteral("No Error\r\n 1 .75\r\n")); };
        EXPECT_TRUE(x.run({QStringLiteral(" 2 ")}, 1, 1, 2000).ok());
        EXPECT_EQ(clock.slept, r.slept);
        EXPECT_EQ(clock.now, r.start + r.slept);
    }
    QDir::setCurrent(old);
}

// Regression: the ranges of the years a pedigree window dropped fell without bound, and a
// whole item of eight digits or more was written in exponent form with seven. A range stops
// at the lowest whole number the files hold; whole items are written in full.
TEST(PopulationEngine, DroppedYearsFallToTheLowestWholeNumberAndAreWrittenInFull)
{
    Engine e;
    e.FirstYear = e.CurrentYear = 2000;
    e.years.assign(2, PopulationYear{});
    e.year(2000) = {-2147483646, -2147483645, 0, 0};
    e.year(2001) = {1, 3, 0, 0};
    e.CurrentYear = 2001;
    for (int k = 0; k < 3; ++k) e.animals.push_back(PopulationAnimal{});
    e.shiftPedigreeWindow(1);
    EXPECT_EQ(e.year(2000).YearFirstAnimal, -2147483647);
    EXPECT_EQ(e.year(2000).YearLastAnimal, -2147483647);
    EXPECT_EQ(e.year(2001).YearFirstAnimal, -1);
    EXPECT_EQ(itemWhole(e.year(2000).YearFirstAnimal), QStringLiteral("-2147483647 "));
    EXPECT_EQ(itemWhole(12345678), QStringLiteral(" 12345678 "));
    EXPECT_EQ(itemWhole(0), QStringLiteral(" 0 "));
}

TEST(ResultItems, SingleFieldsRefuseWhatAFloatCannotHold)
{
    const char* beyond = "is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)";
    struct Row { const char* text; bool ok; float value; const char* why; } rows[] = {
        {"3.4E+38", true, 3.4e38f, ""}, {"-3.4E+38", true, -3.4e38f, ""}, {"1E-45", true, 1e-45f, ""},
        // The edge every reader keeps: what rounds to the largest float.
        {"3.4028235E38", true, std::numeric_limits<float>::max(), ""},
        {"-3.40282346638529E+38", true, -std::numeric_limits<float>::max(), ""},
        {"3.4028236E38", false, 0, beyond}, {"3.5E+38", false, 0, beyond}, {"-1E+39", false, 0, beyond},
        {"1E+309", false, 0, beyond}, {"inf", false, 0, "is not a number"}, {"nan", false, 0, "is not a number"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ItemReader reader(QStringLiteral("1\r\n") + QString::fromLatin1(r.text));
        reader.whole("first");
        const float v = reader.single("SexEff");
        EXPECT_EQ(reader.ok(), r.ok);
        EXPECT_EQ(v, r.value);
        if (!r.ok) {
            EXPECT_EQ(reader.error().line, 2);
            EXPECT_EQ(reader.error().field, QStringLiteral("SexEff"));
            EXPECT_EQ(reader.error().text, QStringLiteral("SexEff: '%1' %2").arg(QLatin1String(r.text), QLatin1String(r.why)));
        }
    }
    ItemReader doubles(QStringLiteral("1E+300 inf"));
    EXPECT_EQ(doubles.real("a"), 1e300);
    doubles.real("b");
    EXPECT_FALSE(doubles.ok());
    // A double field of what a run draws in single precision reads back the largest float as
    // the program writes it (3.40282346638529E+38).
    ItemReader written(itemReal(std::numeric_limits<float>::max()) + itemReal(-std::numeric_limits<float>::max()));
    EXPECT_EQ(written.realInSingleRange("YearMeanMale"), 3.40282346638529e38);
    EXPECT_EQ(written.realInSingleRange("YearMeanFemale"), -3.40282346638529e38);
    EXPECT_TRUE(written.ok());
}

// A refused item is named as written in the file, not as the value it became, with its
// field and the one range that field has (its own, else its kind's); an empty item is named as
// empty, and a file that ends where an item is due says so at its last line.
TEST(ResultItems, RefusalsNameTheItemAsWritten)
{
    using Read = std::function<void(ItemReader&)>;
    const Read inbreeding = [](ItemReader& r) { readInbreeding(r); };
    const Read herit = [](ItemReader& r) { r.real("herit", 0, 1); };
    const Read status = [](ItemReader& r) { r.whole("AnimalStatus", 0, 2); };
    const Read mean = [](ItemReader& r) { r.realInSingleRange("YearMeanMale"); };
    const Read meanPop = [](ItemReader& r) { r.real("MeanPop", -1e30, 1e30); };
    const Read sexEff = [](ItemReader& r) { r.single("SexEff", -1e30, 1e30); };
    const Read sires = [](ItemReader& r) { r.whole("nSires", 1, 32767); };
    const Read seed = [](ItemReader& r) { r.whole("Rseed"); };
    struct Row { const Read& read; const char* text; const char* why; int line = 2; bool ended = false; } rows[] = {
        {inbreeding, "1.0000001", "Inbreeding: '1.0000001' is outside 0..1"},
        {inbreeding, "-0.0000001", "Inbreeding: '-0.0000001' is outside 0..1"},
        {inbreeding, "1.0000001D0", "Inbreeding: '1.0000001D0' is outside 0..1"},
        {herit, "1.00000000001", "herit: '1.00000000001' is outside 0..1"},
        {status, "3.0", "AnimalStatus: '3.0' is outside 0..2"},
        {status, "99999999999.5", "AnimalStatus: '99999999999.5' is not a whole number"},
        {mean, "-4E38",
         "YearMeanMale: '-4E38' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)"},
        {meanPop, "2E30", "MeanPop: '2E30' is outside -1E+30..1E+30"},
        // Beyond a double, a single or a whole number, a field with a range of its own names that one.
        {meanPop, "1E400", "MeanPop: '1E400' is outside -1E+30..1E+30"},
        {sexEff, "1E39", "SexEff: '1E39' is outside -1E+30..1E+30"},
        {sexEff, "-1E400", "SexEff: '-1E400' is outside -1E+30..1E+30"},
        {sires, "1D5", "nSires: '1D5' is outside 1..32767"},
        {sires, "1E400", "nSires: '1E400' is outside 1..32767"},
        {sires, "3E9", "nSires: '3E9' is outside 1..32767"},
        {seed, "-1E10", "Rseed: '-1E10' is outside -32768..32767"},
        {sires, "0x10", "nSires: '0x10' is not a number"},
        {sires, ",,", "nSires: an empty item, read as 0, is outside 1..32767"},   // between two commas
        {sires, "", "nSires: the file ends early", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ItemReader r(QStringLiteral(" 0 \r\n ") + QLatin1String(row.text) + QStringLiteral(" \r\n"));
        r.whole("first");
        row.read(r);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().line, row.line);
        EXPECT_EQ(r.error().text.toStdString(), row.why);
        EXPECT_EQ(r.error().endedEarly, row.ended);
    }
}
