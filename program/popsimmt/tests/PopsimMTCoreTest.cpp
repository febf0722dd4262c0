// PopsimMT core: correlated base population, index selection, four-trait BLUP through the
// library against four single-trait evaluations, the refusals, the results round trip.

#include "CoreData.h"
#include "CoreTestApp.h"
#include "NumberText.h"
#include "PopsimMTCore.h"
#include "PopsimMTInput.h"
#include "PopsimMTResults.h"
#include "SimulationTestCore.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace tavir;

namespace {

PopsimMTSettings baseSettings() { return fourTraitTestSettings<PopsimMTSettings>(); }

using Fixture = CoreFixture<PopsimMTCore>;

double correlation(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) { mx += x[i]; my += y[i]; }
    mx /= n; my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my); sxx += (x[i] - mx) * (x[i] - mx); syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}

} // namespace

TEST(PopsimMTInput, ShippedFileReadsAndCriterionThreeIsRefused)
{
    PopsimMTInputError err;
    auto in = readPopsimMTInput(QStringLiteral(TAVIR_DATA_DIR "/PopsimMT.inp"), err);
    ASSERT_TRUE(in) << err.line << " " << err.detail.toStdString();
    EXPECT_EQ(in->YSD[3], 2);
    EXPECT_EQ(in->SexEff[0], 10);
    EXPECT_EQ(in->YearGo, 2000);
    expectInputPassesTheRunStart<PopsimMTCore>(*in);

    QString text;
    ASSERT_TRUE(readTextFile(QStringLiteral(TAVIR_DATA_DIR "/PopsimMT.inp"), TextFileKind::InputFile, text));
    text.replace(QStringLiteral("\r\n2, 1, 1\r\n"), QStringLiteral("\r\n3, 1, 1\r\n"));
    QStringList notes;
    auto three = parsePopsimMTInput(text, err, &notes);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->CriterionCode, 1);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QLatin1String("CriterionCode 3")));
}

TEST(PopsimMTRunStart, BaseCorrelationsMatchTheTargets)
{
    Fixture f;
    PopsimMTSettings s = baseSettings();
    s.nSires = 200; s.nDams = 20;   // about 12000 base animals
    s.YSD = {0, 0, 0, 0}; s.SexEff = {0, 0, 0, 0};   // phenotype = breeding value + residual
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    std::vector<std::vector<double>> bv(4), res(4);
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        const PopsimMTAnimal& a = f.core.animals[i];
        for (size_t t = 0; t < 4; ++t) {
            bv[t].push_back(a.TrueBV[t]);
            res[t].push_back(a.Phenotype[t] - a.TrueBV[t]);
        }
    }
    ASSERT_GT(bv[0].size(), 3000u);
    for (size_t t = 0; t < 4; ++t)
        for (size_t u = t + 1; u < 4; ++u) {
            SCOPED_TRACE(testing::Message() << t + 1 << "," << u + 1);
            EXPECT_NEAR(correlation(bv[t], bv[u]), s.GenCorr[t][u], 0.05);   // about 3 standard errors
            EXPECT_NEAR(correlation(res[t], res[u]), f.core.ResCorr[t][u], 0.05);
        }
    // The phenotypic correlation the residual ones were derived from comes back.
    std::vector<std::vector<double>> p(4);
    for (size_t t = 0; t < 4; ++t)
        for (size_t k = 0; k < bv[t].size(); ++k) p[t].push_back(bv[t][k] + res[t][k]);
    EXPECT_NEAR(correlation(p[0], p[1]), s.PhenCorr[0][1], 0.05);
}

TEST(PopsimMTSelection, IndexOnTraitOneIsPhenotypeSelectionOnTraitOne)
{
    Fixture f;
    PopsimMTSettings s = baseSettings();
    s.IndexWeights = {1, 0, 0, 0};
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    ASSERT_FALSE(f.core.computeBaseCriterion().failed);
    ASSERT_FALSE(f.core.simulateYear().failed);
    // The sires are the males of breeding age with the highest trait-1 phenotypes, best first.
    const int c = f.core.CurrentYear;
    std::vector<std::pair<float, int>> males;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        const PopsimMTAnimal& a = f.core.animals[i];
        if (i >= f.core.FirstAliveAnimal) {
            EXPECT_EQ(a.CriterionCopy, a.Phenotype[0]) << i;
        }
        if (a.AnimalSex == 1 && a.BirthYear <= c - 1 && (a.AnimalStatus == 1 || a.AnimalStatus == 2)
            && a.BirthYear > c - static_cast<int>(s.MaleLastDrop))
            males.push_back({a.Phenotype[0], i});
    }
    std::sort(males.begin(), males.end(), [](auto x, auto y) { return x.first != y.first ? x.first > y.first : x.second > y.second; });
    int found = 0;
    for (int k = 1; k <= s.nSires; ++k) {
        found += std::count_if(males.begin(), males.begin() + std::min<size_t>(males.size(), s.nSires),
                               [&](auto m) { return m.second == f.core.SireList[k]; });
    }
    EXPECT_EQ(found, s.nSires);
    for (int k = 2; k <= s.nSires; ++k)
        EXPECT_GE(f.core.animals[f.core.SireList[k - 1]].Phenotype[0], f.core.animals[f.core.SireList[k]].Phenotype[0]);
}

TEST(PopsimMTSelection, ShortfallNamesTheCounts)
{
    CoreFixture<PopsimMTCore> f;
    PopsimMTSettings s = baseSettings();
    setNoYoung(s);
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    expectShortfallNamesTheCounts(f.core);
}

TEST(PopsimMTRunStart, Refusals)
{
    Fixture f;
    YearReport warnings;
    {   // A genetic correlation of 1: the matrix cannot be factored, named with the trait.
        PopsimMTSettings s = baseSettings();
        s.GenCorr[0][1] = s.GenCorr[1][0] = 1;
        s.PhenCorr[0][1] = s.PhenCorr[1][0] = 0.5;
        auto why = f.core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("genetic correlations, trait 2"))) << why->text.toStdString();
        EXPECT_FALSE(f.core.hasRun());
    }
    // Heritability 1 or a standard deviation not above 0 leaves no residual: refused at that trait.
    for (auto set : {+[](PopsimMTSettings& s) { s.Heritabilities[2] = 1; }, +[](PopsimMTSettings& s) { s.PhenSD[2] = 0; },
                     +[](PopsimMTSettings& s) { s.PhenSD[2] = -2; }}) {
        PopsimMTSettings s = baseSettings();
        set(s);
        auto why = f.core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_EQ(why->text, LT("MV024_0074") + QStringLiteral(" 3") + LT("MV024_0075"));
    }
    {   // Residual correlations beyond -1: warned twice and set to -1, then not factorable.
        PopsimMTSettings s = baseSettings();
        s.PhenCorr[0][1] = s.PhenCorr[1][0] = -0.9;
        s.GenCorr[0][1] = s.GenCorr[1][0] = 0.9;
        s.Heritabilities[0] = s.Heritabilities[1] = 0.5;
        YearReport w;
        auto why = f.core.startRun(s, w);
        EXPECT_EQ(w.messages.size(), 2);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("residual correlations, trait 2"))) << why->text.toStdString();
    }
    {   // Regression: a negative probability balanced by one above 1 passed the sum check.
        PopsimMTSettings s = baseSettings();
        s.LitterProbMaiden = {-0.5, 1.5, 0, 0, 0};
        auto why = f.core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("probabilities"))) << why->text.toStdString();
    }
    // Regression: a first selection year of 32767 was refused as more than 32767 animals on
    // record; the year beyond the files' 16 bits is named.
    expectLastYearBeyondSixteenBitsNamed(f.core, baseSettings(), "MV024_0131");
    {   // The litter probabilities are summed in double precision.
        PopsimMTSettings s = baseSettings();
        s.LitterProbAdult = {0.1, 0.4, 0.4, 0.0999, 0};
        auto why = f.core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_EQ(why->messageKey.toStdString(), "MV024_0084");
    }
}

// Regression: a sex effect or year-effect SD beyond single precision (a box holding 1E39)
// gave infinite phenotypes, an index of NaN where a weight was 0, and a ranking of NaN
// criteria that the sort cannot order. Refused at the run start, in both directions.
TEST(PopsimMTRunStart, EffectsBeyondSinglePrecisionAreRefused)
{
    Fixture f;
    for (auto set : {+[](PopsimMTSettings& s) { s.SexEff[1] = 1e39; }, +[](PopsimMTSettings& s) { s.SexEff[0] = -1e39; },
                     +[](PopsimMTSettings& s) { s.YSD[3] = 1e39; }}) {
        PopsimMTSettings s = baseSettings();
        s.IndexWeights = {1, 0, 1, 1};
        set(s);
        YearReport warnings;
        auto why = f.core.startRun(s, warnings);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("sex effects"))) << why->text.toStdString();
        EXPECT_FALSE(f.core.hasRun());
    }
}

TEST(PopsimMTResults, RoundTripAndRefusals)
{
    Fixture f;
    PopsimMTSettings s = baseSettings();
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    for (int k = 0; k < 3; ++k) ASSERT_FALSE(f.core.simulateYear().failed);
    const auto res = expectResultsReadBackAsWritten(f.core, popsimMTResultsLines, parsePopsimMTResults);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->settings.GenCorr[0][1], static_cast<float>(s.GenCorr[0][1]));
    const QStringList first = popsimMTResultsLines(f.core);

    const int years = f.core.CurrentYear - f.core.FirstYear + 1;
    const int firstAnimal = 1 + 4 + 4 + 6 + 2 * years;   // index of animal 1's first line
    expectDamageRefusedAtItsLine(first, {
        {"three traits", [](QStringList& l) { l[0] = QStringLiteral(" 3 "); }, 1},
        {"heritability above 1", [](QStringList& l) { l[2] = QStringLiteral(" 50  5  1.5  1  0 "); }, 3,
         "Heritabilities: '1.5' is outside 0..1"},
        {"standard deviation below 0", [](QStringList& l) { l[2] = QStringLiteral(" 50 -5  .5  1  0 "); }, 3, "PhenSD: '-5' is below 0"},
        {"correlation above 1", [](QStringList& l) { replaceItem(l[6], 3, "1.25"); }, 7, "PhenCorr: '1.25' is outside -1..1"},
        {"single beyond range", [](QStringList& l) { l[5].replace(0, l[5].indexOf(QLatin1Char(' '), 1), QStringLiteral(" 1E+40")); }, 6},
        {"fault in the last animal", [&](QStringList& l) { l.last() = QStringLiteral(" 1  x "); }, static_cast<int>(first.size())},
        {"animal out of place", [&](QStringList& l) { l[firstAnimal + 5].replace(0, 3, QStringLiteral(" 7 ")); }, firstAnimal + 6,
         "animal number: '7' where 2 was due"},
        {"animal number -1", [&](QStringList& l) { l[firstAnimal + 5].replace(0, 3, QStringLiteral("-1 ")); }, firstAnimal + 6,
         "animal number: '-1' where 2 was due"},
        {"criterion code empty", [](QStringList& l) { replaceItem(l[10], 0, ","); }, 11,
         "CriterionCode: an empty item, read as 0, is not one of this window's criteria"},
        {"ends early", [&](QStringList& l) { l = l.mid(0, firstAnimal + 3); }, firstAnimal + 3, "TrueBV: the file ends early"},
        {"sex effect beyond a run's", [](QStringList& l) { l[1] = QStringLiteral(" 50  5  .5  1  2E+31 "); }, 2},
        {"inbreeding of 7", [&](QStringList& l) { replaceItem(l[firstAnimal], 6, "7"); }, firstAnimal + 1},
        {"inbreeding of -5", [&](QStringList& l) { replaceItem(l[firstAnimal + 5], 6, "-5"); }, firstAnimal + 6},
    }, parsePopsimMTResults);
}

// Means and animal values are drawn in single precision: a file with one beyond that range,
// or not a number, is refused whole with its line and field; the files of real runs read.
TEST(PopsimMTResults, ValuesBeyondWhatARunWritesAreRefusedWithLineAndField)
{
    Fixture f;
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(baseSettings(), warnings));
    ASSERT_FALSE(f.core.simulateYear().failed);
    const QStringList good = popsimMTResultsLines(f.core);
    const int yearLine = 1 + 4 + 4 + 5;              // index of the years line
    const int years = f.core.CurrentYear - f.core.FirstYear + 1;
    const int firstAnimal = yearLine + 1 + 2 * years;   // index of animal 1's first line
    expectDamagedItemsRefused(good,
                              {
                                  {"YearMeanMale", yearLine + 1, 6, "1E300"},
                                  {"YearMeanFemale", yearLine + 2, 1, "-4E38"},
                                  {"CriterionCopy", firstAnimal, 7, "1E300"},
                                  {"TrueBV", firstAnimal + 1, 0, "-1E300"},
                                  {"Phenotype", firstAnimal + 2, 1, "1E39"},
                                  {"ReservedTraitValue", firstAnimal + 3, 2, "4E38"},
                                  {"EBV", firstAnimal + 9, 3, "-1E300"},
                                  {"EBV", firstAnimal + 4, 3, "nan"},
                              },
                              parsePopsimMTResults);
    // A run started with a mean of 1E30 writes means and values above it.
    QStringList edge = good;
    replaceItem(edge[yearLine + 1], 0, "3.4E38");
    replaceItem(edge[firstAnimal], 7, "-3.4E38");
    replaceItem(edge[firstAnimal + 1], 3, "2E30");
    PopulationResultsError err;
    EXPECT_TRUE(parsePopsimMTResults(resultsText(edge), err)) << err.text.toStdString();
    expectKeptResultsFilesRead(QStringLiteral(TAVIR_TEST_DATA), {"seeded_index.txt", "seeded_blup.txt"}, parsePopsimMTResults);
}

TEST(PopsimMTYearLoop, LibraryErrorIsToldAndTheYearGoesOn)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    expectLibraryErrorToldAndTheYearGoesOn<PopsimMTCore>(baseSettings(), LT("MV024_0124"), LT("MV024_0018"));
}

// Both results are read again at once.
TEST(PopsimMTYearLoop, UnreadableResultsAreReadAgain)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopsimMTSettings blup = baseSettings(), inbreeding = baseSettings();
    blup.CriterionCode = 4;
    inbreeding.InbreedingOption = 2;
    expectUnreadableResultsReadAgain<PopsimMTCore>(blup, LT("MV024_0126"), 0, inbreeding, LT("MV024_0020"));
}

TEST(PopsimMTYearLoop, CoreDataReadAsTheRunGoes)
{
    expectCoreDataReadAsTheRunGoes<PopsimMTCore>(baseSettings(), popsimMTResultsLines);
}

// Standard deviations up to 1E+30 run without a false warning; beyond, refused by name.
TEST(PopsimMTRunStart, LargeStandardDeviationsRunOrAreRefusedByName)
{
    Fixture f;
    expectLargeDeviationsRunOrAreRefusedByName(f.core, baseSettings());
}

TEST(PopsimMTRunStart, EmptyBaseYearsHoldNoRange)
{
    expectEmptyBaseYearsHoldNoRange<PopsimMTCore>(baseSettings(), popsimMTResultsLines, parsePopsimMTResults);
}

TEST(PopsimMTRunStart, RefusedStartStillSeedsAndANegativeSeedRestarts)
{
    expectRefusedStartStillSeeds<PopsimMTCore>(baseSettings(), false);
}

TEST(PopsimMTRunStart, MaidenLittersCountInThePedigreeWindow)
{
    expectMaidenLittersInThePedigreeWindow<PopsimMTCore>(baseSettings());
}

TEST(PopsimMTResults, OddMatingAndReplacementCodesReadBack)
{
    expectOddCodesReadBack<PopsimMTCore>(baseSettings(), popsimMTResultsLines, parsePopsimMTResults);
}

TEST(PopsimMTResults, FarDroppedYearsReadBack)
{
    expectFarDroppedYearsReadBack<PopsimMTCore>(baseSettings(), popsimMTResultsLines, parsePopsimMTResults);
}

TEST(PopsimMTYearLoop, EachMessageHasItsOwnBeep)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopsimMTSettings s = baseSettings();
    s.CriterionCode = 4;
    expectEachMessageHasItsOwnBeep<PopsimMTCore>(s, LT("MV024_0124"));
}

// The BLUP work file's records: the levels stand one blank apart like every number.
TEST(PopsimMTBlup, WorkFileRecordsOfPlainNumbers)
{
    Fixture f;
    YearReport w;
    ASSERT_FALSE(f.core.startRun(baseSettings(), w));
    const PopsimMTAnimal& a = f.core.animals[1];
    EXPECT_TRUE(f.core.blupLines()[12].startsWith(QStringLiteral(" 0  0  1  %1 ").arg(a.AnimalSex + 1)))
        << f.core.blupLines()[12].toStdString();
}

TEST(PopsimMTBlup, UncorrelatedTraitsGiveFourSingleTraitEvaluations)
{
    ensureCoreApp();
    InTempDir temp;
    Fixture f;
    PopsimMTSettings s = baseSettings();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.GenCorr[i][j] = s.PhenCorr[i][j] = i == j ? 1 : 0;
    s.CriterionCode = 4;
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    ASSERT_FALSE(f.core.computeBaseCriterion().failed);
    for (int k = 0; k < 2; ++k) {
        const YearReport r = f.core.simulateYear();
        ASSERT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    }
    // Each trait alone through the library's single-trait route.
    const QStringList four = f.core.blupLines();   // levels named "Year" and "Sex"
    const int n = f.core.AnimalCount();
    double spread = 0;
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t + 1);
        QStringList one{four[0], printNumber(n) + printNumber(1) + printNumber(2) + printNumber(0), four[2], four[3],
                        printNumber(f.core.GenSD[t] * f.core.GenSD[t], 15), printNumber(f.core.ResSD[t] * f.core.ResSD[t], 15)};
        for (int i = 1; i <= n; ++i) {
            const PopsimMTAnimal& a = f.core.animals[i];
            one << printNumber(a.AnimalSire) + printNumber(a.AnimalDam) + printNumber(a.BirthYear - f.core.FirstYear + 1)
                    + printNumber(a.AnimalSex + 1) + printNumber(a.Phenotype[t]);
        }
        EvsolveExchange x;
        const EvsolveOutcome o = x.run(one, n, 2);
        ASSERT_TRUE(o.ok()) << o.why.toStdString();
        for (int i = 1; i <= n; ++i) {
            EXPECT_NEAR(f.core.animals[i].EBV[t], o.rows[i - 1][0], 2e-3 * f.core.s.PhenSD[t]) << i;
            spread = std::max(spread, std::fabs(o.rows[i - 1][0]));
        }
    }
    EXPECT_GT(spread, 0.1);
}

// The same seed writes the same results file as the kept one, animal for animal: on the
// phenotype index with inbreeding every year, and on the four-trait BLUP index.
TEST(PopsimMTResults, SeededRunsWriteTheKeptFiles)
{
    expectSeededRunsWriteTheKeptFiles<PopsimMTCore>(baseSettings(), {{"seeded_index.txt", 2, 2, 1}, {"seeded_blup.txt", 4, 0, 1}},
                                                    QStringLiteral(TAVIR_TEST_DATA), popsimMTResultsLines);
}

// Regression: the pedigree window was checked only against the base and one year's births,
// so a run accepted a window that later dropped living dams. One rule for the simulations: a
// window too small for the records born since the oldest animal that can still be alive is
// refused at the run start, and a run never drops a living animal (it stops instead).
TEST(PopsimMTRunStart, PedigreeWindowKeepsEveryLivingAnimal)
{
    ensureCoreApp();
    InTempDir temp;
    Fixture f;
    PopsimMTSettings s = baseSettings();
    s.PedigreeWindow = 1;
    s.PedigreeWindowSize = 150;   // above the base and one year's births, below the animals alive
    YearReport warnings;
    auto why = f.core.startRun(s, warnings);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->text.contains(QLatin1String("must keep the records born since the oldest animal that can still be alive")))
        << why->text.toStdString();
    EXPECT_FALSE(f.core.hasRun());

    s.PedigreeWindowSize = 600;
    s.NumYears = 10;
    ASSERT_FALSE(f.core.startRun(s, warnings)) << "the window holds every animal that can be alive";
    f.core.computeBaseCriterion();
    while (!f.core.runComplete()) {
        const YearReport r = f.core.simulateYear();
        ASSERT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
        EXPECT_LE(f.core.AnimalCount(), 600);
        for (int k = 1; k <= f.core.DamCount; ++k) {
            const int dam = f.core.DamList[static_cast<size_t>(k)];
            ASSERT_GE(dam, 1);
            EXPECT_EQ(f.core.animals[static_cast<size_t>(dam)].AnimalSex, 0);
        }
    }
    EXPECT_EQ(f.core.AnimalCount(), 600) << "the window was used";
}
