#pragma once
// What the simulations' core tests share: a core with its own generator and scripted UI,
// the herd they start from (with the four-trait parameters for PopsimMT and PopQTL), a
// seeded run compared with its kept results file, results files read back and damaged, and
// the refusal of a run whose years pass 32767.

#include "CoreData.h"
#include "CoreTestApp.h"
#include "KeptResultsFile.h"
#include "LangTexts.h"
#include "LibraryCall.h"
#include "PopulationResults.h"
#include "PopulationRun.h"
#include "Random.h"
#include "ScriptedUi.h"
#include "StandInClock.h"
#include "TextFile.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tavir {

template <class Core>
struct CoreFixture {
    CoreFixture() { LangTexts::instance().loadBuiltInEnglish(); }
    Random random{1};
    ScriptedUi ui;
    Core core{random, ui};
};

// 5 sires of 8 dams; males breed at ages 2 to 4, females at 2 to 5, and 9 in 10 survive a
// year; litters of 0 to 4 young (1.5 young per adult litter); selection from 2000 on the
// phenotype, parents chosen anew each year, random mating.
template <class Settings>
void setTestHerd(Settings& s)
{
    using P = typename decltype(s.LitterProbMaiden)::value_type;
    s.nSires = 5; s.nDams = 8;
    s.MaleFirstDrop = 2; s.MaleLastDrop = 4; s.FemaleFirstDrop = 2; s.FemaleLastDrop = 5;
    s.MaleSurvival = 0.9f; s.FemaleSurvival = 0.9f;
    s.LitterSize = {0, 1, 2, 3, 4};
    s.LitterProbMaiden = {P(0.1), P(0.6), P(0.3), 0, 0};
    s.LitterProbAdult = {P(0.1), P(0.4), P(0.4), P(0.1), 0};
    s.YearGo = 2000;
    s.CriterionCode = 2; s.MatingCode = 1; s.ReplacementPolicy = 2;
}

// The test herd with four correlated traits, seed 23 and four years.
template <class Settings>
Settings fourTraitTestSettings()
{
    Settings s;
    setTestHerd(s);
    s.Rseed = 23;
    s.NumYears = 4;
    s.YSD = {1, 1, 1, 1}; s.SexEff = {2, 0, 1, 0};
    s.DirectMeans = {100, 50, 10, 5}; s.MaternalDeviations = {0, 0, 0, 0};
    s.PhenSD = {10, 5, 2, 1}; s.Heritabilities = {0.3, 0.4, 0.2, 0.5};
    s.IndexWeights = {1, 1, 1, 1}; s.EconWeights = {1, 1, 1, 1};
    const double g[4][4] = {{1, 0.5, -0.3, 0}, {0.5, 1, 0, 0.2}, {-0.3, 0, 1, 0}, {0, 0.2, 0, 1}};
    const double p[4][4] = {{1, 0.3, -0.1, 0}, {0.3, 1, 0.1, 0.1}, {-0.1, 0.1, 1, 0}, {0, 0.1, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) { s.GenCorr[i][j] = g[i][j]; s.PhenCorr[i][j] = p[i][j]; }
    return s;
}

// A four-trait input file as read, with the built-in core data's traits and ages and 20 sires
// of 25 dams: the run start takes it.
template <class Core, class Input>
void expectInputPassesTheRunStart(const Input& in)
{
    CoreFixture<Core> f;
    std::remove_cvref_t<decltype(f.core.s)> s;
    s.takeInput(in);
    s.takeTraits(CoreData::builtInDefault());
    s.nSires = 20; s.nDams = 25;
    YearReport warnings;
    EXPECT_FALSE(f.core.startRun(s, warnings)) << "the shipped file passes every check";
}

// A started run taken to its end, its base and every year without a message; its results
// file (lines) must be the kept one byte for byte.
template <class Core, class Lines>
void expectRunWritesTheKeptFile(Core& core, const QString& keptPath, Lines lines)
{
    ASSERT_TRUE(core.computeBaseCriterion().messages.isEmpty());
    while (!core.runComplete()) {
        const YearReport r = core.simulateYear();
        ASSERT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    }
    expectKeptResultsFile(keptPath, [&](const QString& path, QString& why) { return writeTextLines(path, lines(core), &why); });
}

// A results file's text: its lines, each ending in CR LF.
inline QString resultsText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Item `item` (from 0) of a results-file line replaced by value; the items stay one blank apart.
inline void replaceItem(QString& line, int item, const char* value)
{
    QStringList items = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    items[item] = QLatin1String(value);
    line = QLatin1Char(' ') + items.join(QLatin1Char(' '));
}

// A run's results file parsed back and taken over by a fresh core, which writes the same
// lines again and has no run to continue. Returns what was read (nothing after a failure).
template <class Core, class Results>
std::optional<Results> expectResultsReadBackAsWritten(const Core& core, QStringList (*lines)(const Core&),
                                                      std::optional<Results> (*parse)(const QString&, PopulationResultsError&))
{
    const QStringList first = lines(core);
    PopulationResultsError err;
    std::optional<Results> res = parse(resultsText(first), err);
    EXPECT_TRUE(res) << err.line << " " << err.text.toStdString();
    if (!res) return res;
    CoreFixture<Core> g;
    g.core.adoptResults(res->settings, res->FirstYear, res->FirstAliveYear, res->CurrentYear, res->animals, res->years);
    EXPECT_EQ(lines(g.core), first);
    EXPECT_FALSE(g.core.hasRun()) << "a read run is looked at, not continued";
    return res;
}

// A damaged copy of a results file: what was done to it, the line the reader must name and,
// where given, its whole text (field, item as written, why).
struct ResultsDamage {
    const char* what;
    std::function<void(QStringList&)> damage;
    int line;
    const char* text = nullptr;
};

// Each damaged copy of the lines good is refused, naming its line and why.
template <class Parse>
void expectDamageRefusedAtItsLine(const QStringList& good, const std::vector<ResultsDamage>& rows, Parse parse)
{
    for (const ResultsDamage& r : rows) {
        SCOPED_TRACE(r.what);
        QStringList lines = good;
        r.damage(lines);
        PopulationResultsError err;
        EXPECT_FALSE(parse(resultsText(lines), err));
        EXPECT_EQ(err.line, r.line) << err.text.toStdString();
        EXPECT_FALSE(err.text.isEmpty());
        if (r.text) {
            EXPECT_EQ(err.text.toStdString(), r.text);
        }
    }
}

// One item of a results file replaced by a value no run writes: field, line and item (from 0).
struct ItemDamage {
    const char* field;
    int line;
    int item;
    const char* value;
};

// Each damaged copy of the lines good is refused whole, naming its line and its field.
template <class Parse>
void expectDamagedItemsRefused(const QStringList& good, const std::vector<ItemDamage>& damages, Parse parse)
{
    for (const ItemDamage& d : damages) {
        SCOPED_TRACE(std::string(d.field) + " " + d.value);
        QStringList lines = good;
        replaceItem(lines[d.line], d.item, d.value);
        PopulationResultsError err;
        EXPECT_FALSE(parse(resultsText(lines), err));
        EXPECT_EQ(err.line, d.line + 1);
        EXPECT_TRUE(err.text.startsWith(QLatin1String(d.field) + QLatin1String(": "))) << err.text.toStdString();
    }
}

// The kept files of real seeded runs (in folder) are taken by the reader.
template <class Parse>
void expectKeptResultsFilesRead(const QString& folder, std::initializer_list<const char*> files, Parse parse)
{
    for (const char* file : files) {
        QString text;
        ASSERT_TRUE(readTextFile(folder + QLatin1Char('/') + QLatin1String(file), TextFileKind::ResultsFile, text)) << file;
        PopulationResultsError err;
        EXPECT_TRUE(parse(text, err)) << file << ": line " << err.line << ": " << err.text.toStdString();
    }
}

// A seeded four-trait run and the results file it keeps: its criterion, inbreeding option and
// replacement policy.
struct SeededCase {
    const char* file;
    int criterion, inbreeding, policy;
};

// Each case run from s with 3 sires of 5 dams over three years, in a fresh work folder:
// its results file is the kept one in folder.
template <class Core, class Settings, class Lines>
void expectSeededRunsWriteTheKeptFiles(Settings s, const std::vector<SeededCase>& cases, const QString& folder, Lines lines)
{
    ensureCoreApp();
    InTempDir temp;
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.file);
        CoreFixture<Core> f;
        s.nSires = 3; s.nDams = 5; s.NumYears = 3;
        s.CriterionCode = c.criterion; s.InbreedingOption = c.inbreeding; s.ReplacementPolicy = c.policy;
        YearReport warnings;
        ASSERT_FALSE(f.core.startRun(s, warnings));
        expectRunWritesTheKeptFile(f.core, folder + QLatin1Char('/') + QLatin1String(c.file), lines);
    }
}

// The smallest pedigree window a run start takes for s, as its refusal of a window of 1 names it.
template <class Core, class Settings>
double smallestWindowTaken(Core& core, Settings s)
{
    s.PedigreeWindow = 1;
    s.PedigreeWindowSize = 1;
    YearReport warnings;
    const auto why = core.startRun(s, warnings);
    if (!why) return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("at least (\\d+) animals")).match(why->text);
    EXPECT_TRUE(m.hasMatch()) << why->text.toStdString();
    return m.captured(1).toDouble();
}

// Regression: the pedigree window was bounded by the adult litters alone, so maiden litters
// of 4 with adult litters of 0 passed the run start and stopped the run in its first year. A
// window below what the first years' births need is refused, saying what it must keep; the
// smallest one taken runs its years.
template <class Core, class Settings>
void expectMaidenLittersInThePedigreeWindow(Settings s)
{
    using P = typename decltype(s.LitterProbMaiden)::value_type;
    s.LitterSize = {0, 1, 2, 3, 4};
    s.LitterProbMaiden = {0, 0, 0, 0, P(1)};
    s.LitterProbAdult = {P(1), 0, 0, 0, 0};
    s.NumYears = 6;
    s.PedigreeWindow = 1;
    s.PedigreeWindowSize = 100;   // the base and more, but not the maidens' first crop
    CoreFixture<Core> f;
    YearReport warnings;
    const auto why = f.core.startRun(s, warnings);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->text.contains(QLatin1String("must keep the records born since the oldest animal that can still be alive")))
        << why->text.toStdString();
    EXPECT_FALSE(f.core.hasRun());
    s.PedigreeWindowSize = smallestWindowTaken(f.core, s);
    ASSERT_GT(s.PedigreeWindowSize, 100);
    ASSERT_FALSE(f.core.startRun(s, warnings));
    f.core.computeBaseCriterion();
    while (!f.core.runComplete()) {
        const YearReport r = f.core.simulateYear();
        ASSERT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    }
}

// Regression: a base year without animals was given the range k + 1, k (" 1  0 " for the
// first). With one sire of one dam over breeding ages 2 to 4 and no young, the years of ages
// 4, 3 and 1 have no base animals: their ranges are 0 0 in the run and in the results file
// (lines), which reads back as written, and the first selection still finds the pair born
// two years before the run.
template <class Core, class Settings, class Results>
void expectEmptyBaseYearsHoldNoRange(Settings s, QStringList (*lines)(const Core&),
                                     std::optional<Results> (*parse)(const QString&, PopulationResultsError&))
{
    s.nSires = 1; s.nDams = 1;
    s.MaleFirstDrop = s.FemaleFirstDrop = 2;
    s.MaleLastDrop = s.FemaleLastDrop = 4;
    s.LitterSize = {0, 0, 0, 0, 0};
    s.MaleSurvival = s.FemaleSurvival = 1;
    s.NumYears = 2;
    CoreFixture<Core> f;
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    const int first = s.YearGo - 4;
    ASSERT_EQ(f.core.FirstYear, first);
    const int ranges[4][2] = {{0, 0}, {0, 0}, {1, 2}, {0, 0}};
    const QStringList file = lines(f.core);
    const int rangeLine = file.indexOf(QStringLiteral(" 1  2 ")) - 2;   // the ranges of the four base years
    ASSERT_GE(rangeLine, 0);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(first + k);
        EXPECT_EQ(f.core.year(first + k).YearFirstAnimal, ranges[k][0]);
        EXPECT_EQ(f.core.year(first + k).YearLastAnimal, ranges[k][1]);
        EXPECT_EQ(file[rangeLine + k], QStringLiteral(" %1  %2 ").arg(ranges[k][0]).arg(ranges[k][1]));
    }
    expectResultsReadBackAsWritten(f.core, lines, parse);
    f.core.computeBaseCriterion();
    const YearReport r = f.core.simulateYear();
    EXPECT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    EXPECT_EQ(f.core.SireList.at(1), 1);
    EXPECT_EQ(f.core.DamList.at(1), 2);
}

// The generator is seeded before the checks: a start refused by one of them has seeded it by
// the run's seed, a positive one restarting it at the sequence the value fixes, a negative
// one as the module's rule says (one draw on from the current sequence when it continues).
template <class Core, class Settings>
void expectRefusedStartStillSeeds(Settings s, bool negativeContinues)
{
    using P = typename decltype(s.LitterProbMaiden)::value_type;
    s.LitterProbMaiden = {P(0.5), 0, 0, 0, 0};   // refused: they do not add up to 1
    for (int seed : {7, -7}) {
        SCOPED_TRACE(seed);
        CoreFixture<Core> f;
        for (int k = 0; k < 3; ++k) f.random.uniform();   // some way into the sequence
        Random expected = f.random;
        if (seed < 0 && negativeContinues) expected.uniform();
        else expected.applyRunSeed(seed);
        s.Rseed = seed;
        YearReport warnings;
        const auto why = f.core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_FALSE(why->messageKey.isEmpty()) << "a check of the litters refused it";
        EXPECT_EQ(f.random.uniform(), expected.uniform());
    }
}

// An unreadable result is read once more without calling the library again: the BLUP's
// after the module's wait, the graph frame's caption saying so (blupRetry, the attempt); the
// inbreeding run's at once, the window's title saying so (inbreedingRetry, the attempt's
// number text with its sign blank).
template <class Core, class Settings>
void expectUnreadableResultsReadAgain(const Settings& blup, const QString& blupRetry, int blupWait,
                                      const Settings& inbreeding, const QString& inbreedingRetry)
{
    ensureCoreApp();
    struct Case { const char* name; const Settings& s; QString said; bool inTitle; int waited; } cases[] = {
        {"BLUP", blup, blupRetry + QLatin1Char('1'), false, std::max(blupWait, 0)},
        {"inbreeding", inbreeding, inbreedingRetry + QStringLiteral(" 1"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempDir temp;
        CoreFixture<Core> f;
        YearReport warnings;
        ASSERT_FALSE(f.core.startRun(c.s, warnings));
        // The library's result appears only when it is read the second time.
        int calls = 0;
        f.core.library.call = [&calls] {
            ++calls;
            const LibraryCallResult r = callLibraryEntry(QStringLiteral("evsolve"), "evsolve");
            QFile::rename(QStringLiteral("evsolve.out"), QStringLiteral("evsolve.later"));
            return r;
        };
        QStringList captions, titles;
        StandInClock clock;
        auto appear = [] { QFile::rename(QStringLiteral("evsolve.later"), QStringLiteral("evsolve.out")); };
        f.core.progress = [&](const QString& t) { captions << t; if (t == c.said) appear(); };
        f.core.titleShown = [&](const QString& t) { titles << t; appear(); };
        clock.fit(f.core.library);
        const YearReport r = f.core.simulateYear();
        EXPECT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(titles, c.inTitle ? QStringList{c.said} : QStringList{});
        EXPECT_EQ(captions.contains(c.said), !c.inTitle) << captions.join(u'|').toStdString();
        EXPECT_EQ(clock.slept, c.waited);
    }
}

// Regression: an input file's mating or replacement code other than 1 and 2 (which the run
// takes, mating as assortative, replacement as parent selection) made a results file that
// its reader refused. A run with such codes (in s) writes a file that reads back as written.
template <class Core, class Settings, class Results>
void expectOddCodesReadBack(Settings s, QStringList (*lines)(const Core&),
                            std::optional<Results> (*parse)(const QString&, PopulationResultsError&))
{
    s.MatingCode = 3;
    s.ReplacementPolicy = 0;
    CoreFixture<Core> f;
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    f.core.computeBaseCriterion();
    ASSERT_FALSE(f.core.simulateYear().failed);
    const auto res = expectResultsReadBackAsWritten(f.core, lines, parse);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->settings.MatingCode, 3);
    EXPECT_EQ(res->settings.ReplacementPolicy, 0);
}

// Regression: a year's messages shared one beep, sounded before the first of them. Each
// message has its own: in a year of no young, the library's error status (s selects through
// the library; the message libraryError) none, the shortfall after it one.
template <class Core, class Settings>
void expectEachMessageHasItsOwnBeep(Settings s, const QString& libraryError)
{
    ensureCoreApp();
    InTempDir temp;
    CoreFixture<Core> f;
    f.core.library.call = [] {
        writeTextLines(QStringLiteral("evsolve.out"), {QStringLiteral(" Error")});
        return LibraryCallResult{};
    };
    setNoYoung(s);
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    f.core.computeBaseCriterion();
    const YearReport r = f.core.simulateYear();
    ASSERT_EQ(r.messages.size(), 2) << r.messages.join(u'\n').toStdString();
    EXPECT_EQ(r.messages[0], libraryError);
    EXPECT_TRUE(r.messages[1].startsWith(QLatin1String("Only "))) << r.messages[1].toStdString();
    EXPECT_EQ(r.beeps, (QList<bool>{false, true}));
}

// Regression: the pedigree window lowers the ranges of the years it dropped each year, so a
// long run's file held ranges below -maxAnimals, which its reader refused. A run in a window
// (s) whose first year was dropped long ago, as far as a range can go: its file reads back
// as written.
template <class Core, class Settings, class Results>
void expectFarDroppedYearsReadBack(Settings s, QStringList (*lines)(const Core&),
                                   std::optional<Results> (*parse)(const QString&, PopulationResultsError&))
{
    CoreFixture<Core> f;
    s.PedigreeWindow = 1;
    s.PedigreeWindowSize = smallestWindowTaken(f.core, s);
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    f.core.computeBaseCriterion();
    for (int k = 0; k < 2; ++k) ASSERT_FALSE(f.core.simulateYear().failed);
    auto& first = f.core.year(f.core.FirstYear);
    first.YearFirstAnimal = -std::numeric_limits<int>::max();
    first.YearLastAnimal = -std::numeric_limits<int>::max() + 9;
    expectResultsReadBackAsWritten(f.core, lines, parse);
}

// The library's own error status is told and the year goes on, with the breeding values and
// coefficients kept: a run to the end does not pause on it. For the BLUP (criterion 4, the
// message blupError) and the inbreeding run (every year, inbreedingError).
template <class Core, class Settings>
void expectLibraryErrorToldAndTheYearGoesOn(const Settings& base, const QString& blupError, const QString& inbreedingError)
{
    ensureCoreApp();
    struct Case { const char* name; int criterion, inbreeding; QString said; } cases[] = {
        {"BLUP", 4, 0, blupError},
        {"inbreeding", 2, 2, inbreedingError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempDir temp;
        CoreFixture<Core> f;
        Settings s = base;
        s.CriterionCode = c.criterion;
        s.InbreedingOption = c.inbreeding;
        int calls = 0;
        f.core.library.call = [&calls] {
            ++calls;
            writeTextLines(QStringLiteral("evsolve.out"), {QStringLiteral(" Error")});
            return LibraryCallResult{};
        };
        YearReport warnings;
        ASSERT_FALSE(f.core.startRun(s, warnings));
        for (auto& a : f.core.animals) { a.EBV = {0.5, 0.5, 0.5, 0.5}; a.Inbreeding = 0.25f; }
        const int before = f.core.AnimalCount();
        for (int year = 1; year <= 2; ++year) {
            SCOPED_TRACE(year);
            const YearReport r = f.core.simulateYear();
            EXPECT_TRUE(r.simulated);
            EXPECT_FALSE(r.failed);
            EXPECT_TRUE(r.messages.contains(c.said)) << r.messages.join(u'\n').toStdString();
            EXPECT_EQ(calls, year);
        }
        EXPECT_FALSE(f.core.halted());
        EXPECT_EQ(f.core.CurrentYear, s.YearGo + 1);
        for (int i = 1; i <= before; ++i) {
            EXPECT_EQ(f.core.animals[i].EBV[0], 0.5) << i;
            EXPECT_EQ(f.core.animals[i].Inbreeding, 0.25f) << i;
        }
    }
}

// The index and economic weights, the first breed's maternal deviations and the genetic
// correlations of the BLUP come from the core data as a four-trait run goes on; the results
// file (lines) keeps the correlations of the run start. A maternal deviation beyond 1E+30 is
// not taken, and told once.
template <class Core, class Settings, class Lines>
void expectCoreDataReadAsTheRunGoes(Settings s, Lines lines)
{
    CoreFixture<Core> f;
    s.CriterionCode = 2;
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    CoreData d = CoreData::builtInDefault();
    for (int t = 1; t <= 4; ++t) {
        d.IndexWeights[t] = t == 2 ? 1 : 0;
        d.EconWeights[t] = t;
        d.MaternalDeviations[t][1] = t == 1 ? 1000 : 0;
        for (int u = 1; u <= 4; ++u) d.GenCorr[t][u] = t == u ? 1 : 0.25f;
    }
    f.core.liveData = &d;
    f.core.computeBaseCriterion();
    for (int i = f.core.FirstAliveAnimal; i <= f.core.AnimalCount(); ++i)
        ASSERT_EQ(f.core.animals[i].CriterionCopy, f.core.animals[i].Phenotype[1]) << "the index on trait 2 alone, animal " << i;
    ASSERT_FALSE(f.core.simulateYear().failed);
    EXPECT_EQ(f.core.s.EconWeights, (std::array<double, 4>{1, 2, 3, 4}));
    // The young's phenotypes of trait 1 carry the new maternal deviation.
    const auto& born = f.core.year(f.core.CurrentYear);
    double deviation = 0;
    for (int i = born.YearFirstAnimal; i <= born.YearLastAnimal; ++i)
        deviation += f.core.animals[i].Phenotype[0] - f.core.animals[i].TrueBV[0];
    ASSERT_GT(born.YearLastAnimal, born.YearFirstAnimal);
    EXPECT_NEAR(deviation / (born.YearLastAnimal - born.YearFirstAnimal + 1), 1000, 30);
    const QStringList work = f.core.blupLines();
    QString gcov;
    for (size_t j = 0; j < 4; ++j) gcov += printNumber((j == 0 ? 1 : 0.25) * f.core.GenSD[0] * f.core.GenSD[j], 15);
    EXPECT_EQ(work[4], gcov);
    QString corr;
    for (size_t j = 0; j < 4; ++j) corr += itemSingle(float(s.GenCorr[0][j])) + itemSingle(float(s.PhenCorr[0][j]));
    EXPECT_EQ(lines(f.core)[5], corr);

    d.MaternalDeviations[3][1] = 3e38f;
    for (int year = 1; year <= 2; ++year) {
        SCOPED_TRACE(year);
        const YearReport r = f.core.simulateYear();
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.messages.join(u'|').contains(QLatin1String("maternal deviation")), year == 1) << r.messages.join(u'|').toStdString();
        EXPECT_EQ(f.core.s.MaternalDeviations, (std::array<double, 4>{1000, 0, 0, 0}));
    }
}

// A first selection year of 32767: the run start is refused, naming the last year of the run
// after the family's message.
template <class Core, class Settings>
void expectLastYearBeyondSixteenBitsNamed(Core& core, Settings s, const char* messageKey)
{
    s.YearGo = 32767;
    YearReport warnings;
    const auto why = core.startRun(s, warnings);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->text.toStdString(), (LT(messageKey) + signedNumber(32767L + s.NumYears)).toStdString());
    EXPECT_FALSE(core.hasRun());
}

// No young at all and 7 in 10 surviving a year: too few candidates of breeding age soon.
template <class Settings>
void setNoYoung(Settings& s)
{
    using P = typename decltype(s.LitterProbMaiden)::value_type;
    s.LitterProbMaiden = {P(1), 0, 0, 0, 0};
    s.LitterProbAdult = {P(1), 0, 0, 0, 0};
    s.MaleSurvival = s.FemaleSurvival = 0.7f;
}

// A run started with setNoYoung: each year's shortfall message names the counts of males
// and females one blank apart from the words around them.
template <class Core>
void expectShortfallNamesTheCounts(Core& core)
{
    core.computeBaseCriterion();
    const QRegularExpression sentence(QStringLiteral("^Only \\d+ males and \\d+ females of breeding age were available\\.$"));
    int told = 0;
    for (int k = 0; k < 30 && !core.runComplete(); ++k) {
        const auto r = core.simulateYear();
        if (r.failed) break;
        for (const QString& m : r.messages) {
            const QString first = m.split(QLatin1Char('\r')).first();
            EXPECT_TRUE(sentence.match(first).hasMatch()) << first.toStdString();
            ++told;
        }
    }
    EXPECT_GE(told, 1);
}

// Four traits: a phenotypic standard deviation beyond 1E+30 is refused by name before any
// warning; up to 1E+30 the run goes on (squared, such deviations are beyond a float, which
// gave a false residual-correlation warning per pair), every record and yearly mean a number.
// 1E+30 kept in the core data's single precision (1.0000000150E+30) is 1E+30 there, for the
// first breed's means and maternal deviations too.
template <class Core, class Settings>
void expectLargeDeviationsRunOrAreRefusedByName(Core& core, const Settings& base)
{
    {
        Settings s = base;
        s.PhenSD[2] = 1.01e30;
        YearReport warnings;
        const auto why = core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("standard deviation of trait 3 (1.01E+30) cannot exceed 1E+30")))
            << why->text.toStdString();
        EXPECT_TRUE(warnings.messages.empty());
        EXPECT_FALSE(core.hasRun());
    }
    auto allFinite = [](const auto& values) {
        return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
    };
    const struct { const char* how; double sd; bool inCoreData; } rows[] = {
        {"1E+20 in the run's settings", 1e20, false},
        {"1E+30 in the run's settings", 1e30, false},
        {"1E+30 in the core data", 1e30, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        Settings s = base;
        if (r.inCoreData) {
            CoreData d = CoreData::builtInDefault();
            for (int t = 1; t <= 4; ++t) d.PhenSD[t] = d.DirectMeans[t][1] = d.MaternalDeviations[t][1] = 1e30f;
            s.takeTraits(d);
            ASSERT_GT(s.PhenSD[0], 1e30);
        } else {
            for (double& v : s.PhenSD) v = r.sd;
        }
        YearReport warnings;
        const auto why = core.startRun(s, warnings);
        ASSERT_FALSE(why) << why->text.toStdString();
        EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.join(u'|').toStdString();
        core.computeBaseCriterion();
        for (int y = 0; y < 2; ++y) ASSERT_FALSE(core.simulateYear().failed);
        for (size_t i = 1; i < core.animals.size(); ++i) {
            const auto& a = core.animals[i];
            ASSERT_TRUE(allFinite(a.Phenotype) && allFinite(a.TrueBV) && std::isfinite(a.SelCriterion)) << i;
        }
        for (const auto& yr : core.years) ASSERT_TRUE(allFinite(yr.YearMeanMale) && allFinite(yr.YearMeanFemale));
    }
}

} // namespace tavir
