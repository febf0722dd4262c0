// Popsim core: input file, base population, year loop, selection, library routes, results file.

#include "CoreData.h"
#include "CoreTestApp.h"
#include "Inbreeding.h"
#include "PopsimCore.h"
#include "PopsimInput.h"
#include "PopsimResults.h"
#include "SimulationTestCore.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <map>

using namespace tavir;

namespace {

PopsimSettings baseSettings()
{
    PopsimSettings s;
    setTestHerd(s);
    s.MeanPop = 100; s.herit = 0.3; s.StdDev = 10; s.YSD = 2; s.SexEff = 4; s.Rseed = 17;
    s.NumYears = 6;
    s.FixedUsed = {0, 1, 1};
    return s;
}

using Fixture = CoreFixture<PopsimCore>;

// The settings of the shipped input file and core data.
PopsimSettings shippedSettings()
{
    PopsimInputError err;
    auto in = readPopsimInput(QStringLiteral(TAVIR_DATA_DIR "/popsim.inp"), err);
    EXPECT_TRUE(in) << err.detail.toStdString();
    const CoreData d = CoreData::builtInDefault();
    PopsimSettings s;
    if (in) s.takeInput(*in);
    s.MeanPop = d.DirectMeans[1][1]; s.herit = d.Heritabilities[1]; s.StdDev = d.PhenSD[1];
    s.nSires = static_cast<int>(std::nearbyint(d.PopBreedingMales));
    s.nDams = static_cast<int>(std::nearbyint(d.PopBreedingFemales / d.PopBreedingMales));
    s.takeAges(d);
    return s;
}

// A started run taken year by year to its end or its stop: how many animals living when their
// year began fell out of the pedigree window, and the messages of the years that failed.
int runCountingLostAnimals(PopsimCore& core, QStringList& told)
{
    core.computeBaseCriterion();
    int lost = 0;
    while (!core.runComplete() && !core.halted()) {
        std::vector<int> status;   // as the year begins
        for (const PopsimAnimal& a : core.animals) status.push_back(a.AnimalStatus);
        const int before = core.AnimalCount();
        const PopsimYearReport r = core.simulateYear();
        const PopsimYear& born = core.year(core.CurrentYear);
        const int dropped = before + (born.YearLastAnimal - born.YearFirstAnimal + 1) - core.AnimalCount();
        for (int i = 1; i <= dropped; ++i) lost += status[static_cast<size_t>(i)] == 1;
        if (r.failed) told << r.messages;
    }
    return lost;
}

} // namespace

TEST(PopsimInput, ShippedFileReadsAndPassesTheRunStart)
{
    EXPECT_FALSE(PopsimCore::checkSettings(shippedSettings()).has_value());
}

TEST(PopsimInput, ItemsAnywhereAndRefusals)
{
    const QString items = QStringLiteral("1,500 3 1 2 1 1 1,0 2.5 3 4 1 2 1995 10 0 1 2 3 4 .2 .8 0 0 0\r\n.1 .9 0 0 0");
    PopsimInputError err;
    auto in = parsePopsimInput(QStringLiteral("a\r\nb\r\nDLL001\r\n") + items, err);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->PedigreeWindow, 1);
    EXPECT_EQ(in->FixedUsed[1], 1);
    EXPECT_EQ(in->FixedUsed[2], 0);
    EXPECT_EQ(in->YearGo, 1995);
    EXPECT_FLOAT_EQ(in->LitterProbAdult[1], 0.9f);

    struct Row { const char* text; PopsimInputError::Kind kind; } rows[] = {
        {"a\r\nb\r\nDLL001 \r\n", PopsimInputError::Kind::WrongTag},
        {"a\r\nb\r\ndll001\r\n", PopsimInputError::Kind::WrongTag},
        {"a\r\nb\r\n", PopsimInputError::Kind::WrongTag},
        {"a\r\nb\r\nDLL001\r\n1 500 3", PopsimInputError::Kind::BadItem},          // ends early
        {"a\r\nb\r\nDLL001\r\n1 500 x3", PopsimInputError::Kind::BadItem},         // not a number
        {"a\r\nb\r\nDLL001\r\n1 500 40000", PopsimInputError::Kind::BadItem},      // beyond 16 bits
        {"a\r\nb\r\nDLL001\r\n1.5 500", PopsimInputError::Kind::BadItem},          // integer item with a fraction
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_FALSE(parsePopsimInput(QString::fromLatin1(r.text), err));
        EXPECT_EQ(err.kind, r.kind);
    }

    // A single-precision item beyond float range: refused with its line and field.
    QString big = items;
    big.replace(QStringLiteral(" 2.5 3 4 "), QStringLiteral(" 2.5 3E+39 4 "));
    EXPECT_FALSE(parsePopsimInput(QStringLiteral("a\r\nb\r\nDLL001\r\n") + big, err));
    EXPECT_EQ(err.kind, PopsimInputError::Kind::BadItem);
    EXPECT_EQ(err.line, 4);
    EXPECT_TRUE(err.detail.startsWith(QLatin1String("SexEff"))) << err.detail.toStdString();

    // A BLUP route the program does not have: said, and the program's own BLUP used.
    QString route = items;
    route.replace(QStringLiteral("1,500 3 1 "), QStringLiteral("1,500 3 7 "));
    QStringList notes;
    auto routed = parsePopsimInput(QStringLiteral("a\r\nb\r\nDLL001\r\n") + route, err, &notes);
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->BlupRoute, 0);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QLatin1String("line 4")) && notes[0].contains(QLatin1String("BlupRoute 7")));
}

TEST(PopsimRunStart, RefusalsInOrder)
{
    struct Row { const char* what; void (*change)(PopsimSettings&); const char* key; bool plain; } rows[] = {
        {"maiden sum .9999", [](PopsimSettings& s) { s.LitterProbMaiden = {0.1f, 0.6f, 0.2999f, 0, 0}; }, "MV023_0083", false},
        {"adult sum", [](PopsimSettings& s) { s.LitterProbAdult = {0.5f, 0.6f, 0, 0, 0}; }, "MV023_0085", false},
        {"first drop 0", [](PopsimSettings& s) { s.MaleFirstDrop = 0; }, "MV023_0087", false},
        {"last below first", [](PopsimSettings& s) { s.FemaleLastDrop = 1; }, "MV023_0089", false},
        {"heritability", [](PopsimSettings& s) { s.herit = 1.2; }, nullptr, true},
        {"negative sd", [](PopsimSettings& s) { s.StdDev = -1; }, nullptr, true},
        // Regression: a negative probability balanced by one above 1 passed the sum check.
        {"probability -1", [](PopsimSettings& s) { s.LitterProbAdult = {-1, 2, 0, 0, 0}; }, nullptr, true},
        // Regression: values beyond single precision gave infinite records and blank graphs.
        {"mean 1E39", [](PopsimSettings& s) { s.MeanPop = 1e39; }, nullptr, true},
        {"sex effect 1E39", [](PopsimSettings& s) { s.SexEff = singleOrInfinite(-1e39); }, nullptr, true},
        {"year SD 1E39", [](PopsimSettings& s) { s.YSD = 1e39; }, nullptr, true},
        {"survival", [](PopsimSettings& s) { s.FemaleSurvival = 1.5f; }, nullptr, true},
        {"no dams", [](PopsimSettings& s) { s.nDams = 0; }, nullptr, true},
        {"too many animals", [](PopsimSettings& s) { s.nSires = 200; s.nDams = 100; }, nullptr, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PopsimSettings s = baseSettings();
        r.change(s);
        auto why = PopsimCore::checkSettings(s);
        ASSERT_TRUE(why);
        if (r.plain) {
            EXPECT_FALSE(why->text.isEmpty());
        } else {
            EXPECT_EQ(why->messageKey.toStdString(), r.key);
        }
    }
    PopsimSettings ok = baseSettings();
    ok.LitterProbMaiden = {0.1f, 0.6f, 0.299995f, 0, 0};   // within the tolerance
    ok.FemaleLastDrop = ok.FemaleFirstDrop;                 // one breeding age passes
    EXPECT_FALSE(PopsimCore::checkSettings(ok));
}

// Regression: a first selection year of 32767 was refused as more than 32767 animals on
// record. Years beyond the files' 16 bits, at either end of the run, are named.
TEST(PopsimRunStart, YearsBeyondSixteenBitsNameTheYear)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    struct Row { int yearGo; const char* year; } rows[] = {
        {32767, " 32773"},     // six years after 32767
        {-32765, "-32770"},    // the oldest base cohort, five years before
        {32761, nullptr},      // ends in 32767
        {-32763, nullptr},     // begins in -32768
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.yearGo);
        PopsimSettings s = baseSettings();
        s.YearGo = r.yearGo;
        auto why = PopsimCore::checkSettings(s);
        if (!r.year) {
            EXPECT_FALSE(why) << why->text.toStdString();
            continue;
        }
        ASSERT_TRUE(why);
        EXPECT_EQ(why->text.toStdString(), (LT("MV023_0129") + QLatin1String(r.year)).toStdString());
    }
}

TEST(PopsimRunStart, BaseCohortsAsWorkedOut)
{
    Fixture f;
    PopsimSettings s = baseSettings();   // 5 sires, males 2..4; 40 dams, females 2..5
    s.MaleLastDrop = 4;
    ASSERT_FALSE(f.core.startRun(s));
    PopsimCore& c = f.core;
    EXPECT_EQ(c.FirstYear, 1995);
    EXPECT_EQ(c.CurrentYear, 1999);
    // E = 0.4 + 0.8 + 0.3 = 1.5; half a crop per sex: floor(0.5 * 40 * 1.5 + 0.5) = 30.
    const int young = 30;
    struct Row { int year, males, females; } rows[] = {
        {1995, 0, 10}, {1996, 1, 10}, {1997, 2, 10}, {1998, 2, 10}, {1999, young, young}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.year);
        EXPECT_EQ(c.year(r.year).BaseMaleCount, r.males);
        EXPECT_EQ(c.year(r.year).BaseFemaleCount, r.females);
        int m = 0, fm = 0;
        for (int i = c.year(r.year).YearFirstAnimal; i <= c.year(r.year).YearLastAnimal; ++i) {
            EXPECT_EQ(c.animals[i].BirthYear, r.year);
            (c.animals[i].AnimalSex == 1 ? m : fm)++;
        }
        EXPECT_EQ(m, r.males);
        EXPECT_EQ(fm, r.females);
    }
    EXPECT_EQ(c.year(1995).YearMeanMale, 0);
    EXPECT_EQ(c.OldestMaleYear, 1996);
    EXPECT_EQ(c.OldestFemaleYear, 1995);
    // Sires oldest first: the one of age 4, then two of age 3, then two of age 2.
    ASSERT_EQ(c.SireList.size(), 6u);
    const int expectYears[] = {1996, 1997, 1997, 1998, 1998};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(c.animals[c.SireList[k]].BirthYear, expectYears[k - 1]);
        EXPECT_EQ(c.animals[c.SireList[k]].AnimalSex, 1);
    }
    for (int k = 1; k <= 40; ++k) EXPECT_LE(c.animals[c.DamList[k]].BirthYear, 1998);
    EXPECT_EQ(c.AnimalCount(), 5 + 40 + 2 * young);
}

TEST(PopsimRunStart, EmptyBaseYearsHoldNoRange)
{
    expectEmptyBaseYearsHoldNoRange<PopsimCore>(baseSettings(), popsimResultsLines, parsePopsimResults);
}

TEST(PopsimRunStart, RefusedStartStillSeedsAndANegativeSeedRestarts)
{
    expectRefusedStartStillSeeds<PopsimCore>(baseSettings(), false);
}

TEST(PopsimRunStart, MaidenLittersCountInThePedigreeWindow)
{
    expectMaidenLittersInThePedigreeWindow<PopsimCore>(baseSettings());
}

TEST(PopsimYearLoop, FixedSeedRepeatsTheRun)
{
    auto run = [](int criterion) {
        Fixture f;
        PopsimSettings s = baseSettings();
        s.CriterionCode = criterion;
        EXPECT_FALSE(f.core.startRun(s));
        f.core.computeBaseCriterion();
        while (!f.core.runComplete()) EXPECT_TRUE(f.core.simulateYear().simulated);
        return std::make_pair(f.core.animals, f.core.years);
    };
    for (int criterion : {1, 2}) {
        SCOPED_TRACE(criterion);
        const auto a = run(criterion), b = run(criterion);
        EXPECT_GT(a.first.size(), 200u);
        EXPECT_TRUE(a.first == b.first);
        EXPECT_TRUE(a.second == b.second);
    }
}

TEST(PopsimYearLoop, PhenotypicSelectionGivesTheBreedersResponse)
{
    // One breeding age, no year or sex effect: the second year's young come from parents
    // selected among the first year's young, so R = h² (S_m + S_f) / 2.
    Fixture f;
    PopsimSettings s = baseSettings();
    s.YSD = 0; s.SexEff = 0; s.herit = 0.4; s.StdDev = 10;
    s.MaleFirstDrop = s.MaleLastDrop = s.FemaleFirstDrop = s.FemaleLastDrop = 1;
    s.MaleSurvival = s.FemaleSurvival = 1;
    s.nSires = 40; s.nDams = 10;
    s.LitterSize = {0, 1, 2, 3, 5};
    s.LitterProbMaiden = s.LitterProbAdult = {0, 0, 0, 0, 1};
    s.NumYears = 2;
    ASSERT_FALSE(f.core.startRun(s));
    f.core.computeBaseCriterion();
    ASSERT_TRUE(f.core.simulateYear().simulated);
    PopsimCore& c = f.core;
    const PopsimYear& y1 = c.year(2000);
    double sumAll[2] = {0, 0}, nAll[2] = {0, 0};
    for (int i = y1.YearFirstAnimal; i <= y1.YearLastAnimal; ++i) {
        sumAll[c.animals[i].AnimalSex] += c.animals[i].Phenotype;
        nAll[c.animals[i].AnimalSex] += 1;
    }
    double sel[2] = {0, 0};
    for (int k = 1; k <= s.nSires; ++k) sel[1] += c.animals[c.SireList[k]].Phenotype / s.nSires;
    for (int k = 1; k <= c.DamCount; ++k) sel[0] += c.animals[c.DamList[k]].Phenotype / c.DamCount;
    const double sm = sel[1] - sumAll[1] / nAll[1], sf = sel[0] - sumAll[0] / nAll[0];
    const double mean1 = (sumAll[0] + sumAll[1]) / (nAll[0] + nAll[1]);
    // About 1000 young per sex: 40 sires (p = .04, i = 2.15) and 400 dams (p = .4, i = .97).
    EXPECT_NEAR(sm / s.StdDev, 2.15, 0.25);
    EXPECT_NEAR(sf / s.StdDev, 0.97, 0.15);
    ASSERT_TRUE(c.simulateYear().simulated);
    const PopsimYear& y2 = c.year(2001);
    double sum2 = 0;
    for (int i = y2.YearFirstAnimal; i <= y2.YearLastAnimal; ++i) sum2 += c.animals[i].Phenotype;
    const double response = sum2 / (y2.YearLastAnimal - y2.YearFirstAnimal + 1) - mean1;
    const double expected = s.herit * (sm + sf) / 2;   // about 6.2
    // Sampling error: 2000 young of 40 sires, about 0.5 in these units.
    EXPECT_NEAR(response, expected, 1.5);
}

TEST(PopsimYearLoop, SurvivalAndCullingByAge)
{
    for (float survival : {0.0f, 1.0f}) {
        SCOPED_TRACE(survival);
        Fixture f;
        PopsimSettings s = baseSettings();
        s.MaleSurvival = s.FemaleSurvival = survival;
        ASSERT_FALSE(f.core.startRun(s));
        if (survival == 0.0f) {
            // Nobody survives to breed: the year breeds, culls everyone and the selection stops the run.
            const PopsimYearReport r = f.core.simulateYear();
            EXPECT_TRUE(r.failed);
            EXPECT_TRUE(f.core.halted());
            for (int i = 1; i <= f.core.AnimalCount(); ++i) {
                const PopsimAnimal& a = f.core.animals[i];
                EXPECT_EQ(a.AnimalStatus, a.BirthYear == 2000 ? 1 : 0) << i;
            }
            EXPECT_FALSE(f.core.simulateYear().simulated);
            continue;
        }
        ASSERT_TRUE(f.core.simulateYear().simulated);
        // Males born 2000 - 4 and females born 2000 - 5 reached their last drop: culled.
        for (int i = 1; i <= f.core.AnimalCount(); ++i) {
            const PopsimAnimal& a = f.core.animals[i];
            if ((a.AnimalSex == 1 && a.BirthYear <= 1996) || (a.AnimalSex == 0 && a.BirthYear <= 1995)) {
                EXPECT_EQ(a.AnimalStatus, 2) << i;
            }
            if (a.BirthYear >= 2000) {
                EXPECT_EQ(a.AnimalStatus, 1) << i;   // below breeding age next season
            }
        }
        // Every place of both lists holds a distinct animal of the right sex.
        std::map<int, int> seen;
        for (int k = 1; k <= s.nSires; ++k) { EXPECT_EQ(f.core.animals[f.core.SireList[k]].AnimalSex, 1); seen[f.core.SireList[k]]++; }
        for (int k = 1; k <= f.core.DamCount; ++k) { EXPECT_EQ(f.core.animals[f.core.DamList[k]].AnimalSex, 0); seen[f.core.DamList[k]]++; }
        for (auto [animal, n] : seen) EXPECT_EQ(n, 1) << animal;
    }
}

TEST(PopsimYearLoop, PedigreeWindowRenumbersAndKeepsTheSameRun)
{
    Fixture full, windowed;
    PopsimSettings s = baseSettings();
    s.NumYears = 12;
    s.RecordSire = s.RecordDam = 1;
    ASSERT_FALSE(full.core.startRun(s));
    PopsimSettings w = s;
    w.PedigreeWindow = 1;
    w.PedigreeWindowSize = 556;   // a window these settings take
    { auto why = windowed.core.startRun(w); ASSERT_FALSE(why) << why->text.toStdString(); }
    bool shifted = false;
    // Up to the first shift both runs draw the same numbers.
    while (!full.core.runComplete()) {
        full.core.simulateYear();
        windowed.core.simulateYear();
        const int e = full.core.AnimalCount() - windowed.core.AnimalCount();
        ASSERT_GE(e, 0);
        if (e == 0) continue;
        shifted = true;
        EXPECT_EQ(windowed.core.AnimalCount(), 556);
        for (int k = 1; k <= windowed.core.AnimalCount(); ++k) {
            const PopsimAnimal& a = windowed.core.animals[k];
            const PopsimAnimal& b = full.core.animals[k + e];
            EXPECT_EQ(a.TrueBV, b.TrueBV);
            EXPECT_EQ(a.AnimalSire, b.AnimalSire - e < 1 ? 0 : b.AnimalSire - e);
            EXPECT_EQ(a.AnimalDam, b.AnimalDam - e < 1 ? 0 : b.AnimalDam - e);
        }
        for (int y = full.core.FirstYear; y <= full.core.CurrentYear; ++y)
            EXPECT_EQ(windowed.core.year(y).YearLastAnimal, full.core.year(y).YearLastAnimal - e);
        // The two runs part here: the survival draws run over fewer animals in the window.
        break;
    }
    EXPECT_TRUE(shifted);
}

// Regression: the window step dropped the oldest records whether the animals were alive
// or not. With the shipped ages (males 2..5, females 2..10) and 5 sires of 8 dams, 25 years
// of phenotypic selection in a window of the base and one year's young (167 animals) lost
// hundreds of living animals, and still over a hundred in a window of 267. The run start
// refuses such windows and names the smallest it takes; in that one the run keeps every
// living animal to its last year without the window step having to stop it.
TEST(PopsimYearLoop, SmallestWindowTheRunStartTakesKeepsEveryLivingAnimal)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopsimSettings s = shippedSettings();
    s.nSires = 5; s.nDams = 8;
    s.CriterionCode = 2; s.InbreedingOption = 0; s.Rseed = 11; s.NumYears = 25;
    s.PedigreeWindow = 1;
    for (double window : {167.0, 267.0}) {
        SCOPED_TRACE(window);
        Fixture f;
        s.PedigreeWindowSize = window;
        const auto why = f.core.startRun(s);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("must keep the records born since the oldest animal that can still be alive")))
            << why->text.toStdString();
        EXPECT_FALSE(f.core.hasRun());
    }
    Fixture f;
    s.PedigreeWindowSize = smallestWindowTaken(f.core, s);
    ASSERT_GT(s.PedigreeWindowSize, 267);
    ASSERT_FALSE(f.core.startRun(s));
    QStringList told;
    EXPECT_EQ(runCountingLostAnimals(f.core, told), 0);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_TRUE(f.core.runComplete());
    EXPECT_EQ(f.core.AnimalCount(), static_cast<int>(s.PedigreeWindowSize)) << "the window moved";
}

// The run start's bound allows for chance in the litters, not for every run of them: a window
// can still overfill (here it is made smaller once the run has started). The run then stops
// with a message at the year that would drop a living animal, and drops none.
TEST(PopsimYearLoop, WindowThatStillOverfillsStopsTheRun)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    Fixture f;
    PopsimSettings s = shippedSettings();
    s.nSires = 2; s.nDams = 4;
    s.MaleSurvival = s.FemaleSurvival = 1;
    s.CriterionCode = 1; s.InbreedingOption = 0; s.NumYears = 20; s.Rseed = 7;
    s.PedigreeWindow = 1;
    s.PedigreeWindowSize = smallestWindowTaken(f.core, s);
    ASSERT_FALSE(f.core.startRun(s));
    f.core.s.PedigreeWindowSize = s.PedigreeWindowSize / 2;
    QStringList told;
    EXPECT_EQ(runCountingLostAnimals(f.core, told), 0);
    ASSERT_TRUE(f.core.halted());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QLatin1String("is still alive"))) << told[0].toStdString();
    EXPECT_LT(f.core.CurrentYear, s.YearGo + s.NumYears);
}

TEST(PopsimSelection, LaterBornWinsTiesAndParentsMayStay)
{
    // Criterion 1 with a fixed seed: the same lists in two runs; and progeny selection keeps
    // this year's breeding males ahead of the young.
    Fixture a, b;
    PopsimSettings s = baseSettings();
    s.CriterionCode = 1;
    s.ReplacementPolicy = 1;
    s.MaleSurvival = s.FemaleSurvival = 1;
    ASSERT_FALSE(a.core.startRun(s));
    ASSERT_FALSE(b.core.startRun(s));
    a.core.simulateYear();
    b.core.simulateYear();
    EXPECT_EQ(a.core.SireList, b.core.SireList);
    EXPECT_EQ(a.core.DamList, b.core.DamList);
    // Males of breeding age this year (born 1997, 1998; 1996 was culled by age) stay sires.
    int kept = 0;
    for (int k = 1; k <= s.nSires; ++k) kept += a.core.animals[a.core.SireList[k]].BirthYear <= 1998;
    EXPECT_EQ(kept, 4);

    // A real tie: no variance at all, every phenotype the same. The later-born win, so the
    // sires are the highest-numbered living males of breeding age.
    Fixture t;
    PopsimSettings flat = baseSettings();
    flat.herit = 0; flat.StdDev = 0; flat.YSD = 0; flat.SexEff = 0;
    flat.ReplacementPolicy = 2;
    flat.MaleSurvival = flat.FemaleSurvival = 1;
    ASSERT_FALSE(t.core.startRun(flat));
    t.core.simulateYear();
    std::vector<int> males;
    for (int i = t.core.AnimalCount(); i >= 1; --i) {
        const PopsimAnimal& m = t.core.animals[i];
        if (m.AnimalSex == 1 && m.BirthYear <= t.core.CurrentYear - 1 && m.AnimalStatus != 0
            && m.BirthYear > t.core.CurrentYear - 4)
            males.push_back(i);
    }
    ASSERT_GE(males.size(), static_cast<size_t>(flat.nSires));
    for (int k = 1; k <= flat.nSires; ++k) EXPECT_EQ(t.core.SireList[k], males[static_cast<size_t>(k - 1)]) << k;
}

TEST(PopsimSelection, ShortfallNamesTheCounts)
{
    Fixture f;
    PopsimSettings s = baseSettings();
    setNoYoung(s);
    ASSERT_FALSE(f.core.startRun(s));
    expectShortfallNamesTheCounts(f.core);
}

TEST(PopsimYearLoop, EachMessageHasItsOwnBeep)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopsimSettings s = baseSettings();
    s.CriterionCode = 4;
    s.BlupRoute = 1;
    expectEachMessageHasItsOwnBeep<PopsimCore>(s, LT("MV023_0068"));
}

// Regression: the program's BLUP that gave no values (every phenotype 0: no record) failed
// the year, so a zip paused every year, although the engine had told the user why. The year
// goes on with the values kept, and the criterion takes them.
TEST(PopsimCriterion, ProgramBlupWithoutValuesKeepsThoseItHasAndTheYearGoesOn)
{
    for (int code : {3, 4}) {
        SCOPED_TRACE(code);
        Fixture f;
        PopsimSettings s = baseSettings();
        s.MeanPop = 0; s.StdDev = 0; s.YSD = 0; s.SexEff = 0;
        s.CriterionCode = code;
        s.BlupRoute = 0;
        ASSERT_FALSE(f.core.startRun(s));
        for (auto& a : f.core.animals) { a.EBV = 0.5; a.CorrPhenotype = 0.25; }
        const double kept = code == 3 ? 0.25 : 0.5;
        const YearReport base = f.core.computeBaseCriterion();
        EXPECT_FALSE(base.failed);
        EXPECT_TRUE(base.messages.isEmpty()) << base.messages.join(u'\n').toStdString();
        for (int i = 1; i <= f.core.AnimalCount(); ++i) EXPECT_EQ(f.core.animals[i].SelCriterion, kept) << i;
        for (int year = 1; year <= 2; ++year) {
            const YearReport r = f.core.simulateYear();
            EXPECT_FALSE(r.failed);
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
        }
        EXPECT_EQ(f.core.CurrentYear, s.YearGo + 1);
        EXPECT_EQ(f.ui.messages.size(), 3u) << "the engine told each evaluation";
        for (int i = std::max(1, f.core.FirstAliveAnimal); i <= f.core.AnimalCount(); ++i) {
            const PopsimAnimal& a = f.core.animals[i];
            EXPECT_EQ(a.SelCriterion, a.BirthYear < s.YearGo ? kept : 0) << i;
        }
    }
}

TEST(PopsimCriterion, CorrectedPhenotypeRemovesYearAndSexEffects)
{
    Fixture f;
    PopsimSettings s = baseSettings();
    s.CriterionCode = 3;
    s.NumYears = 3;
    ASSERT_FALSE(f.core.startRun(s));
    f.core.computeBaseCriterion();
    f.core.simulateYear();
    f.core.simulateYear();
    // Least-squares residuals sum to zero within every level: the corrected phenotype has
    // the same mean in every birth year and in both sexes.
    std::map<int, std::pair<double, int>> byYear;
    std::pair<double, int> bySex[2] = {{0, 0}, {0, 0}};
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        const PopsimAnimal& a = f.core.animals[i];
        EXPECT_EQ(a.EBV, 0);
        byYear[a.BirthYear].first += a.CorrPhenotype;
        byYear[a.BirthYear].second += 1;
        bySex[a.AnimalSex].first += a.CorrPhenotype;
        bySex[a.AnimalSex].second += 1;
    }
    const double overall = (bySex[0].first + bySex[1].first) / (bySex[0].second + bySex[1].second);
    for (auto& [y, p] : byYear) EXPECT_NEAR(p.first / p.second, overall, 1e-3) << y;   // the engine iterates to about 1e-6 relative
    EXPECT_NEAR(bySex[0].first / bySex[0].second, overall, 1e-3);
    EXPECT_NEAR(bySex[1].first / bySex[1].second, overall, 1e-3);
}

TEST(PopsimCriterion, ProgramAndLibraryBlupAgree)
{
    ensureCoreApp();
    InTempDir temp;
    Fixture f;
    PopsimSettings s = baseSettings();
    s.CriterionCode = 4;
    s.BlupRoute = 0;
    ASSERT_FALSE(f.core.startRun(s));
    f.core.computeBaseCriterion();
    for (int k = 0; k < 3; ++k) f.core.simulateYear();
    std::vector<double> engine;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) engine.push_back(f.core.animals[i].EBV);
    f.core.s.BlupRoute = 1;
    const PopsimYearReport r = f.core.computeBaseCriterion();
    ASSERT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    double spread = 0;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        EXPECT_NEAR(f.core.animals[i].EBV, engine[i - 1], 0.02) << i;
        spread = std::max(spread, std::fabs(engine[i - 1]));
    }
    EXPECT_GT(spread, 0.5);
}

TEST(PopsimYearLoop, InbreedingThroughTheLibrary)
{
    ensureCoreApp();
    InTempDir temp;
    Fixture f;
    PopsimSettings s = baseSettings();
    s.nSires = 1; s.nDams = 6;
    s.InbreedingOption = 2;
    s.NumYears = 4;
    ASSERT_FALSE(f.core.startRun(s));
    while (!f.core.runComplete()) {
        const PopsimYearReport r = f.core.simulateYear();
        ASSERT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    }
    // Every coefficient as the program's own tabular method gives it (the library computes in floats).
    std::vector<int> sires, dams;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        sires.push_back(f.core.animals[i].AnimalSire);
        dams.push_back(f.core.animals[i].AnimalDam);
    }
    const std::vector<double> F = CalcInbreeding(sires, dams);
    ASSERT_EQ(F.size(), sires.size());
    double highest = 0;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        EXPECT_NEAR(f.core.animals[i].Inbreeding, F[i - 1], 5e-6) << i;
        highest = std::max(highest, F[i - 1]);
    }
    EXPECT_GE(highest, 0.125);   // one sire: his grand-offspring by his daughters
}

TEST(PopsimYearLoop, MissingLibraryStopsAndKeepsTheCoefficients)
{
    // Inbreeding step and library BLUP: once the library is gone, the year reports the
    // failure and the coefficients found earlier stay as they were; the library BLUP's
    // breeding values become 0, so the tie-break chooses.
    struct Case { const char* name; int criterion; int route; int inbreeding; bool ebvZero; } cases[] = {
        {"inbreeding step", 2, 0, 2, false},
        {"library BLUP", 4, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempDir temp;
        Fixture f;
        PopsimSettings s = baseSettings();
        s.CriterionCode = c.criterion;
        s.BlupRoute = c.route;
        s.InbreedingOption = c.inbreeding;
        s.nSires = 1; s.nDams = 6;   // related matings from the fourth year on
        ASSERT_FALSE(f.core.startRun(s));
        QTemporaryDir noLibrary;
        ensureCoreApp();
        ASSERT_FALSE(f.core.computeBaseCriterion().failed);
        for (int y = 0; y < 4; ++y) ASSERT_FALSE(f.core.simulateYear().failed);
        f.core.library.folder = noLibrary.path();
        const std::vector<PopsimAnimal> before = f.core.animals;
        const int yearBefore = f.core.CurrentYear;
        const PopsimYearReport r = f.core.simulateYear();
        EXPECT_TRUE(r.simulated);
        EXPECT_TRUE(r.failed);   // the window stops its loop on this
        ASSERT_FALSE(r.messages.isEmpty());
        EXPECT_TRUE(r.messages.front().contains(QLatin1String("evsolve"))) << r.messages.front().toStdString();
        EXPECT_EQ(f.core.CurrentYear, yearBefore + 1);
        ASSERT_GT(f.core.AnimalCount(), static_cast<int>(before.size()) - 1);
        [[maybe_unused]] bool someInbred = false, someEbv = false;
        for (size_t i = 1; i < before.size(); ++i) {
            EXPECT_EQ(f.core.animals[i].Inbreeding, before[i].Inbreeding) << i;
            EXPECT_EQ(f.core.animals[i].EBV, c.ebvZero ? 0 : before[i].EBV) << i;
            someInbred = someInbred || before[i].Inbreeding != 0;
            someEbv = someEbv || before[i].EBV != 0;
        }
        // The earlier years did compute something, so "kept" is not "never set".
        EXPECT_TRUE(c.inbreeding ? someInbred : someEbv);
        // The library found again: the next year runs clean.
        f.core.library.folder.clear();
        EXPECT_FALSE(f.core.simulateYear().failed);
    }
}

TEST(PopsimResults, SaveReadSaveGivesTheSameBytes)
{
    Fixture f;
    PopsimSettings s = baseSettings();
    s.SexEff = -3.25f;
    ASSERT_FALSE(f.core.startRun(s));
    for (int k = 0; k < 3; ++k) f.core.simulateYear();
    const auto res = expectResultsReadBackAsWritten(f.core, popsimResultsLines, parsePopsimResults);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->animals.size(), f.core.animals.size());
    const QStringList first = popsimResultsLines(f.core);
    // Line 2 and the start of an animal line as laid out.
    EXPECT_EQ(first[1], QStringLiteral(" 2  1  2 "));
    EXPECT_TRUE(first[6 + 2 * (f.core.CurrentYear - f.core.FirstYear + 1)].startsWith(QStringLiteral(" 1  0  0  1995 ")));
}

TEST(PopsimResults, FarDroppedYearsReadBack)
{
    expectFarDroppedYearsReadBack<PopsimCore>(baseSettings(), popsimResultsLines, parsePopsimResults);
}

// A long run in a small pedigree window: the ranges of the years dropped first fall below
// -32767, and the run's file reads back as written.
TEST(PopsimResults, LongRunInASmallWindowReadsBack)
{
    Fixture f;
    PopsimSettings s = baseSettings();
    s.LitterProbAdult = {0, 0, 0, 0, 1};   // 160 young a year
    s.NumYears = 300;
    s.PedigreeWindow = 1;
    s.PedigreeWindowSize = smallestWindowTaken(f.core, s);
    ASSERT_FALSE(f.core.startRun(s));
    f.core.computeBaseCriterion();
    while (!f.core.runComplete()) ASSERT_FALSE(f.core.simulateYear().failed);
    ASSERT_LT(f.core.year(f.core.FirstYear).YearLastAnimal, -kPopsimMaxAnimals);
    expectResultsReadBackAsWritten(f.core, popsimResultsLines, parsePopsimResults);
}

TEST(PopsimResults, MalformedFilesAreRefusedWithTheirLine)
{
    Fixture f;
    ASSERT_FALSE(f.core.startRun(baseSettings()));
    f.core.simulateYear();
    const QStringList good = popsimResultsLines(f.core);
    const int years = f.core.CurrentYear - f.core.FirstYear + 1;
    const int firstAnimalLine = 6 + 2 * years;       // index of animal 1's line
    const int animals = f.core.AnimalCount();
    // The last animal's record moved up to the third place: its parents lie beyond that place,
    // but the number is told first.
    const std::string movedUp = "animal number: '" + std::to_string(animals) + "' where 3 was due";
    const std::string rangeBeyond = "YearLastAnimal: '" + std::to_string(animals + 1) + "' is beyond the "
        + std::to_string(animals) + " animals of AnimalCount";
    auto number = [&](const char* item) {
        return [&, item](QStringList& l) { l[firstAnimalLine + 2].replace(0, 3, QLatin1Char(' ') + QLatin1String(item) + QLatin1Char(' ')); };
    };
    expectDamageRefusedAtItsLine(good, {
        {"animal out of sequence", number("4"), firstAnimalLine + 3, "animal number: '4' where 3 was due"},
        {"animal moved up", [&](QStringList& l) { l[firstAnimalLine + 2] = l.last(); }, firstAnimalLine + 3, movedUp.c_str()},
        {"animal number -1", number("-1"), firstAnimalLine + 3, "animal number: '-1' where 3 was due"},
        {"animal number beyond the limit", number("40000"), firstAnimalLine + 3, "animal number: '40000' where 3 was due"},
        {"animal number beyond any whole number", number("1E400"), firstAnimalLine + 3, "animal number: '1E400' where 3 was due"},
        {"animal number empty", number(","), firstAnimalLine + 3, "animal number: an empty item, read as 0, where 3 was due"},
        {"animal number a fraction", number("3.5"), firstAnimalLine + 3, "animal number: '3.5' is not a whole number"},
        {"parent not below offspring", [&](QStringList& l) { l[firstAnimalLine + 1] = QStringLiteral(" 2  5  0  1995  1  1  1  1  0  0  0 "); }, firstAnimalLine + 2},
        {"not a number", [&](QStringList& l) { l[0].replace(QLatin1Char('1'), QLatin1Char('x')); }, 1},
        {"ends early", [&](QStringList& l) { l = l.mid(0, firstAnimalLine + 3); }, firstAnimalLine + 3,
         "animal number: the file ends early"},
        // nSires' own range (the kinds of fault an item may have: ResultItems).
        {"beyond a double", [](QStringList& l) { replaceItem(l[0], 5, "1E400"); }, 1, "nSires: '1E400' is outside 1..32767"},
        {"too many dams", [](QStringList& l) { replaceItem(l[0], 5, "200"); replaceItem(l[0], 6, "2E2"); }, 1,
         "nDams: '2E2' per sire for nSires '200' is more than 32767 dams"},
        // Checks that compare fields name them and their items as written.
        {"first drop beyond its range", [](QStringList& l) { replaceItem(l[4], 0, "1D5"); }, 5, "MaleFirstDrop: '1D5' is outside 1..100"},
        {"first drop below 1", [](QStringList& l) { replaceItem(l[4], 0, "1E-400"); }, 5, "MaleFirstDrop: '1E-400' is outside 1..100"},
        {"last drop before the first", [](QStringList& l) { replaceItem(l[4], 3, "1.5"); }, 5,
         "FemaleLastDrop: '1.5' is before FemaleFirstDrop '2'"},
        {"current year beyond the run", [&](QStringList& l) { l[5] = QStringLiteral(" 1995  1995  2000  6  2010  10 "); }, 6,
         "CurrentYear: '2010' is beyond YearGo '2000' + NumYears '6'"},
        {"first year not before the start", [&](QStringList& l) { l[5] = QStringLiteral(" 2000  2000  2000  6  2000  10 "); }, 6,
         "FirstYear: '2000' is not before YearGo '2000'"},
        {"first alive year beyond the current", [&](QStringList& l) { l[5] = QStringLiteral(" 1995  2001  2000  6  2000  10 "); }, 6,
         "FirstAliveYear: '2001' is beyond CurrentYear '2000'"},
        {"animal range beyond the animals", [&](QStringList& l) { replaceItem(l[6 + years], 1, std::to_string(animals + 1).c_str()); },
         7 + years, rangeBeyond.c_str()},
        {"single beyond float range", [&](QStringList& l) { l[firstAnimalLine] = QStringLiteral(" 1  0  0  1995  0  1  1  1E+39  0  0  0 "); }, firstAnimalLine + 1},
        {"single not finite", [&](QStringList& l) { l[4].replace(0, l[4].indexOf(QLatin1Char(' '), 1), QStringLiteral(" nan")); }, 5},
    }, parsePopsimResults);
}

// Values no run could have written: the file is refused whole, naming the line and field.
TEST(PopsimResults, ValuesBeyondWhatARunWritesAreRefusedWithLineAndField)
{
    Fixture f;
    ASSERT_FALSE(f.core.startRun(baseSettings()));
    f.core.simulateYear();
    const QStringList good = popsimResultsLines(f.core);
    const int firstAnimalLine = 6 + 2 * (f.core.CurrentYear - f.core.FirstYear + 1);
    expectDamagedItemsRefused(good, {
        {"MeanPop", 0, 0, "1E300"},         // a run start refuses a mean above 1E30
        {"StdDev", 0, 1, "-1"},
        {"herit", 0, 2, "1.5"},
        {"YSD", 0, 3, "2E30"},
        {"SexEff", 0, 4, "-2E30"},
        {"LitterSize", 2, 4, "2000"},
        {"LitterProbMaiden", 3, 0, "-0.5"},
        {"LitterProbAdult", 3, 9, "0.9"},  // the adult probabilities no longer add up to 1
        {"FemaleSurvival", 4, 5, "1.5"},
        {"Inbreeding", firstAnimalLine, 10, "7"},
        {"Inbreeding", firstAnimalLine + 1, 10, "-5"},
        // Means and animal values are drawn in single precision, whatever the run's mean.
        {"YearMeanMale", 6, 0, "1E300"},
        {"YearMeanFemale", 7, 1, "-4E38"},
        {"TrueBV", firstAnimalLine, 6, "1E300"},
        {"Phenotype", firstAnimalLine + 1, 7, "-1E300"},
        {"CorrPhenotype", firstAnimalLine + 2, 8, "4E38"},
        {"EBV", firstAnimalLine + 3, 9, "-1E39"},
    }, parsePopsimResults);
    // The edges a run can reach are taken: a run started with a mean of 1E30 writes means
    // and values above it.
    QStringList edge = good;
    replaceItem(edge[0], 0, "-1E30");
    replaceItem(edge[firstAnimalLine], 10, "1");
    replaceItem(edge[6], 0, "3.4E38");
    replaceItem(edge[firstAnimalLine], 6, "-3.4E38");
    replaceItem(edge[firstAnimalLine], 9, "2E30");
    PopulationResultsError err;
    EXPECT_TRUE(parsePopsimResults(resultsText(edge), err)) << err.text.toStdString();
    // So are the files of real seeded runs.
    expectKeptResultsFilesRead(QStringLiteral(TAVIR_TEST_DATA), {"seeded_program_blup.txt", "seeded_library_blup.txt"}, parsePopsimResults);
}

TEST(PopsimEvsolveFiles, WorkFileLayout)
{
    Fixture f;
    PopsimSettings s = baseSettings();
    ASSERT_FALSE(f.core.startRun(s));
    const QStringList ped = evsolvefiles::pedigreeLines(f.core.animals);
    EXPECT_EQ(ped[0], QStringLiteral(" 2 "));
    EXPECT_EQ(ped.size(), f.core.AnimalCount() + 2);
    EXPECT_EQ(ped[2], QStringLiteral(" 0  0 "));
    const QStringList blup = evsolvefiles::blupLines(f.core, QStringLiteral("Year"), QStringLiteral("Sex"));
    EXPECT_EQ(blup[2], QStringLiteral("'Year' 5 "));
    EXPECT_EQ(blup[3], QStringLiteral("'Sex' 2 "));
    EXPECT_TRUE(blup[6].startsWith(QStringLiteral(" 0  0   1    1   ")));   // first base animal: a female of 1995
}

TEST(PopsimYearLoop, LibraryFailuresSayWhatFailedByKey)
{
    // A stand-in library writes the result file; the year reports by key and keeps what it must.
    // The library's own error is told and the year goes on (a run to the end does not pause);
    // a result that does not match fails the year, taking the records before the first that
    // is out of place (the inbreeding run that one too, when its number names no animal). The
    // breeding values not taken become 0, so the criterion is 0 and the tie-break chooses; the
    // inbreeding coefficients not taken stay.
    enum class Route { Inbreeding, Blup };
    enum class Result { Written, Unreadable, NotCalled };
    struct Case { const char* name; Route route; Result result; const char* status; int misplace; bool noAnimal; const char* key; bool beep; int taken; bool failed; } cases[] = {
        {"inbreeding: Error", Route::Inbreeding, Result::Written, "Error", 0, false, "MV023_0018", false, 0, false},
        {"inbreeding: record 3 of animal 4", Route::Inbreeding, Result::Written, "No Error", 3, false, "MV023_0019", true, 2, true},
        {"inbreeding: record 3 of animal 0", Route::Inbreeding, Result::Written, "No Error", 3, true, "MV023_0019", true, 3, true},
        {"BLUP: Error", Route::Blup, Result::Written, "  Error", 0, false, "MV023_0068", false, 0, false},
        {"BLUP: misplaced last animal", Route::Blup, Result::Written, "No Error", -1, false, "MV023_0071", true, -1, true},
        {"BLUP: record 3 of animal 0", Route::Blup, Result::Written, "No Error", 3, true, "MV023_0071", true, 2, true},
        {"BLUP: unreadable twice", Route::Blup, Result::Unreadable, "No Error", 0, false, nullptr, false, 0, true},
        {"BLUP: library not called", Route::Blup, Result::NotCalled, "", 0, false, nullptr, false, 0, true},
    };
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempDir temp;
        Fixture f;
        PopsimSettings s = baseSettings();
        s.CriterionCode = c.route == Route::Blup ? 4 : 2;
        s.BlupRoute = c.route == Route::Blup ? 1 : 0;
        s.InbreedingOption = c.route == Route::Inbreeding ? 2 : 0;
        ASSERT_FALSE(f.core.startRun(s));
        for (auto& a : f.core.animals) { a.Inbreeding = 0.5f; a.EBV = 0.5; }
        const int values = c.route == Route::Blup ? 2 : 1;
        int misplaced = 0;
        StandInClock clock;
        clock.fit(f.core.library);
        f.core.library.call = [&] {
            if (c.result == Result::NotCalled) return LibraryCallResult{LibraryCallStatus::LibraryMissing, QStringLiteral("gone")};
            const int n = f.core.AnimalCount();
            misplaced = c.misplace < 0 ? n : c.misplace;
            QStringList lines{QString::fromLatin1(c.status)};
            for (int i = 1; i <= n; ++i)
                lines << QStringLiteral(" %1  .25 %2").arg(i != misplaced ? i : c.noAnimal ? 0 : i + 1)
                             .arg(values == 2 ? QStringLiteral(" .125 ") : QString());
            if (c.result == Result::Unreadable) lines.removeLast();
            writeTextLines(QStringLiteral("evsolve.out"), lines);
            return LibraryCallResult{};
        };
        const PopsimYearReport r = f.core.simulateYear();
        EXPECT_TRUE(r.simulated);
        EXPECT_EQ(r.failed, c.failed);
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_EQ(r.beeps, QList<bool>{c.beep});
        if (c.key) {
            EXPECT_TRUE(r.messages[0].startsWith(LT(c.key))) << r.messages[0].toStdString();
        }
        if (c.misplace) {
            EXPECT_TRUE(r.messages[0].endsWith(QString::number(misplaced))) << r.messages[0].toStdString();
        }
        const int taken = c.taken < 0 ? misplaced - 1 : c.taken;
        for (int i = 1; i <= f.core.AnimalCount(); ++i) {
            // Values before the misplaced record are taken. A young of this year has no
            // inbreeding coefficient but 0.
            const bool young = f.core.animals[i].BirthYear == f.core.CurrentYear;
            if (c.route == Route::Blup) {
                EXPECT_EQ(f.core.animals[i].EBV, i <= taken ? 0.25 : 0) << i;
                EXPECT_EQ(f.core.animals[i].Inbreeding, i <= taken ? 0.125f : young ? 0 : 0.5f) << i;
            } else {
                EXPECT_EQ(f.core.animals[i].Inbreeding, i <= taken ? 0.25f : young ? 0 : 0.5f) << i;
            }
        }
        // The year's selection ranks on the breeding values as they now stand, those taken
        // from a result that failed too.
        if (c.route == Route::Blup) {
            for (int i = std::max(1, f.core.FirstAliveAnimal); i <= f.core.AnimalCount(); ++i)
                EXPECT_EQ(f.core.animals[i].SelCriterion, f.core.animals[i].EBV) << i;
        }
        if (c.failed) continue;
        // The year went on: the next year too.
        EXPECT_FALSE(f.core.halted());
        const PopsimYearReport next = f.core.simulateYear();
        EXPECT_TRUE(next.simulated);
        EXPECT_FALSE(next.failed);
        EXPECT_TRUE(next.messages.contains(LT(c.key))) << next.messages.join(u'\n').toStdString();
    }
}

TEST(PopsimYearLoop, ProgressCaptionsOfAYear)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    InTempDir temp;
    Fixture f;
    PopsimSettings s = baseSettings();
    s.CriterionCode = 4;
    s.BlupRoute = 1;
    ASSERT_FALSE(f.core.startRun(s));
    QStringList said;
    f.core.progress = [&](const QString& caption) { said << caption; };
    f.core.library.call = [&] {
        QStringList lines{QStringLiteral("No Error")};
        for (int i = 1; i <= f.core.AnimalCount(); ++i) lines << QStringLiteral(" %1  .25  0 ").arg(i);
        writeTextLines(QStringLiteral("evsolve.out"), lines);
        return LibraryCallResult{};
    };
    const PopsimYearReport r = f.core.simulateYear();
    EXPECT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    EXPECT_EQ(said, (QStringList{LT("MV023_0015"), LT("MV023_0128"), LT("MV023_0116")}));
    EXPECT_EQ(f.core.animals[1].EBV, 0.25);
}

// The BLUP's result is read again after two seconds, the inbreeding run's at once.
TEST(PopsimYearLoop, UnreadableResultsAreReadAgain)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopsimSettings blup = baseSettings(), inbreeding = baseSettings();
    blup.CriterionCode = 4;
    blup.BlupRoute = 1;
    inbreeding.InbreedingOption = 2;
    expectUnreadableResultsReadAgain<PopsimCore>(blup, LT("MV023_0072"), 2000, inbreeding, LT("MV023_0020"));
}

// Change trait during a run: the BLUP and the results file take the new mean, heritability
// and standard deviation; the genetic and residual SDs stay. Values a run start refuses are
// not taken, and said so.
TEST(PopsimYearLoop, TraitChangedDuringARunReachesItsBlupAndResultsFile)
{
    Fixture f;
    PopsimSettings s = baseSettings();
    s.CriterionCode = 4;
    s.BlupRoute = 1;
    ASSERT_FALSE(f.core.startRun(s));
    const double genSD = f.core.GenSD;
    EXPECT_FALSE(f.core.takeTraitFields(50, 0.5, 20));
    const QStringList work = evsolvefiles::blupLines(f.core, QStringLiteral("Year"), QStringLiteral("Sex"));
    EXPECT_EQ(work[4], printNumber(20.0 * 20 * 0.5, 15));
    EXPECT_EQ(work[5], printNumber(0.5 * 20 * 20, 15));
    EXPECT_TRUE(popsimResultsLines(f.core)[0].startsWith(QStringLiteral(" 50  20  .5 ")));
    EXPECT_EQ(f.core.GenSD, genSD);
    const auto why = f.core.takeTraitFields(60, 1.5, 20);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains(QLatin1String("heritability"))) << why->toStdString();
    EXPECT_EQ(f.core.s.herit, 0.5);
    EXPECT_EQ(f.core.s.MeanPop, 50);
}

// The program's BLUP takes a heritability of exactly 0 or 1 as 0.0001 or 0.9999, and the run
// keeps that value from then on (the library's covariances and the results file use it).
TEST(PopsimCriterion, HeritabilityAtAnEndBecomesTheEnginesValue)
{
    struct Row { double herit, taken; } rows[] = {{0, 0.0001}, {1, 0.9999}, {0.3, 0.3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.herit);
        Fixture f;
        PopsimSettings s = baseSettings();
        s.CriterionCode = 3;
        ASSERT_FALSE(f.core.startRun(s));
        ASSERT_FALSE(f.core.takeTraitFields(s.MeanPop, r.herit, s.StdDev));
        EXPECT_EQ(f.core.s.herit, r.herit) << "taken as it is until the BLUP runs";
        ASSERT_FALSE(f.core.computeBaseCriterion().failed);
        EXPECT_EQ(f.core.s.herit, r.taken);
        EXPECT_EQ(evsolvefiles::blupLines(f.core, QStringLiteral("Year"), QStringLiteral("Sex"))[4],
                  printNumber(s.StdDev * s.StdDev * r.taken, 15));
    }
}

TEST(PopsimResults, OddMatingReplacementAndCriterionCodesReadBack)
{
    PopsimSettings s = baseSettings();
    s.CriterionCode = 0;   // an input file's code the run takes: it leaves the criterion as it is
    expectOddCodesReadBack<PopsimCore>(s, popsimResultsLines, parsePopsimResults);
}

// The same seed writes the same results file as the kept one, animal for animal: under the
// program's BLUP with inbreeding every year in a pedigree window, and under the library's BLUP.
TEST(PopsimResults, SeededRunsWriteTheKeptFiles)
{
    ensureCoreApp();
    InTempDir temp;
    struct Case { const char* file; int criterion, route, inbreeding, policy; double window; };
    const Case cases[] = {{"seeded_program_blup.txt", 3, 0, 2, 1, 209}, {"seeded_library_blup.txt", 4, 1, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Fixture f;
        PopsimSettings s = baseSettings();
        s.nSires = 3; s.nDams = 5; s.NumYears = 4;
        s.CriterionCode = c.criterion; s.BlupRoute = c.route; s.InbreedingOption = c.inbreeding;
        s.ReplacementPolicy = c.policy;
        s.PedigreeWindow = c.window > 0; s.PedigreeWindowSize = c.window;
        { auto why = f.core.startRun(s); ASSERT_FALSE(why) << why->text.toStdString(); }
        expectRunWritesTheKeptFile(f.core, QStringLiteral(TAVIR_TEST_DATA "/") + QLatin1String(c.file), popsimResultsLines);
    }
}
