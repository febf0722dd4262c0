#pragma once
// What the simulations' core tests share: a core with its own generator and scripted UI,
// the herd they start from (with the four-trait parameters for PopsimMT and PopQTL), a
// seeded run compared with its kept results file, results files read back and damaged, and
// the refusal of a run whose years pass 32767.

#include "CoreData.h"
#include "CoreTestApp.h"
#include "KeptResultsFile.h"
#include "LangTexts.h"
#include "PopulationResults.h"
#include "PopulationRun.h"
#include "Random.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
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

// A damaged copy of a results file: what was done to it, and the line the reader must name.
struct ResultsDamage {
    const char* what;
    std::function<void(QStringList&)> damage;
    int line;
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

} // namespace tavir
