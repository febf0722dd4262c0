// PopQTL core: the input file, Hardy-Weinberg base genotypes, Mendelian segregation, the
// QTL in phenotypes and not in breeding values, the rise of the allele under selection, the
// genotype values against the textbook average effect, known-QTL BLUP, the refusals and
// stops, the results round trip.

#include "CoreData.h"
#include "CoreTestApp.h"
#include "PopQTLCore.h"
#include "PopQTLInput.h"
#include "PopQTLResults.h"
#include "SimulationTestCore.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace tavir;

namespace {

PopQTLSettings baseSettings()
{
    PopQTLSettings s = fourTraitTestSettings<PopQTLSettings>();
    s.QtlFreq = 0.2;
    s.QtlEffect1 = {5, 0, -1, 0};
    s.QtlEffect2 = {10, 2, -2, 0};
    s.QtlWeight = 1;
    return s;
}

using Fixture = CoreFixture<PopQTLCore>;

// Genotype counts 0, 1, 2 of the animals first..last.
std::array<int, 3> genotypeCounts(const PopQTLCore& core, int first, int last)
{
    std::array<int, 3> n{};
    for (int i = first; i <= last; ++i) n[static_cast<size_t>(core.animals[static_cast<size_t>(i)].QtlGenotype)]++;
    return n;
}

} // namespace

TEST(PopQTLInput, ShippedFileReadsScalesAndPasses)
{
    PopQTLInputError err;
    auto in = readPopQTLInput(QStringLiteral(TAVIR_DATA_DIR "/PopQTL.inp"), err);
    ASSERT_TRUE(in) << err.line << " " << err.detail.toStdString();
    // Every item after the fourth lies ten places later than in the PopsimMT file.
    EXPECT_FLOAT_EQ(in->QtlFreq, 0.1f);
    EXPECT_FLOAT_EQ(in->QtlEffect1[0], 0.5f);
    EXPECT_FLOAT_EQ(in->QtlEffect2[0], 1.0f);
    EXPECT_FLOAT_EQ(in->QtlWeight, 1.0f);
    EXPECT_EQ(in->YSD[3], 2);
    EXPECT_EQ(in->SexEff[0], 10);
    EXPECT_EQ(in->YearGo, 2000);
    EXPECT_EQ(in->NumYears, 30);
    CoreData d = CoreData::builtInDefault();
    d.PhenSD[1] = 10;
    in->scaleEffects(d);
    EXPECT_FLOAT_EQ(in->QtlEffect1[0], 5.0f);   // 0.5 SD of 10 shows as 5
    EXPECT_FLOAT_EQ(in->QtlEffect2[0], 10.0f);

    expectInputPassesTheRunStart<PopQTLCore>(*in);

    // Mating and replacement codes other than 1 and 2 are taken as they stand, as in the
    // other simulations' files.
    QString odd;
    ASSERT_TRUE(readTextFile(QStringLiteral(TAVIR_DATA_DIR "/PopQTL.inp"), TextFileKind::InputFile, odd));
    ASSERT_TRUE(odd.contains(QLatin1String("\r\n2, 1, 1\r\n")));
    odd.replace(QStringLiteral("\r\n2, 1, 1\r\n"), QStringLiteral("\r\n2, 3, 0\r\n"));
    auto codes = parsePopQTLInput(odd, err);
    ASSERT_TRUE(codes) << err.line << " " << err.detail.toStdString();
    EXPECT_EQ(codes->MatingCode, 3);
    EXPECT_EQ(codes->ReplacementPolicy, 0);

    // The tag of the other two input files is refused.
    QString text;
    ASSERT_TRUE(readTextFile(QStringLiteral(TAVIR_DATA_DIR "/PopQTL.inp"), TextFileKind::InputFile, text));
    text.replace(QStringLiteral("DLLQ01"), QStringLiteral("DLL001"));
    EXPECT_FALSE(parsePopQTLInput(text, err));
    EXPECT_EQ(err.kind, PopQTLInputError::Kind::WrongTag);
}

TEST(PopQTLRunStart, BaseGenotypesInHardyWeinbergProportions)
{
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.nSires = 200; s.nDams = 20;   // about 12000 base animals
    s.QtlFreq = 0.3;
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    const auto n = genotypeCounts(f.core, 1, f.core.AnimalCount());
    const double total = f.core.AnimalCount();
    ASSERT_GT(total, 5000);
    const double q = 0.3, p = 0.7;
    // Tolerances about four standard errors of a proportion from ~12000 animals.
    EXPECT_NEAR(n[0] / total, p * p, 0.02);
    EXPECT_NEAR(n[1] / total, 2 * p * q, 0.02);
    EXPECT_NEAR(n[2] / total, q * q, 0.015);

    for (double q0 : {0.0, 1.0}) {   // a fixed allele, absent or everywhere
        s.nSires = 5; s.nDams = 8; s.QtlFreq = q0;
        ASSERT_FALSE(f.core.startRun(s, warnings));
        const auto m = genotypeCounts(f.core, 1, f.core.AnimalCount());
        EXPECT_EQ(m[q0 == 0 ? 0 : 2], f.core.AnimalCount()) << q0;
    }
}

TEST(PopQTLYear, MendelianSegregationFromTheParentsGenotypes)
{
    struct Row { int parents; std::array<double, 3> expected; double tolerance; } rows[] = {
        {1, {0.25, 0.5, 0.25}, 0.03},   // heterozygous parents: 1:2:1, within 4.5 standard errors
        {2, {0, 0, 1}, 0},
        {0, {1, 0, 0}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.parents);
        Fixture f;
        PopQTLSettings s = baseSettings();
        s.nSires = 100; s.nDams = 30;   // about 4500 young: one standard error is 0.0065
        s.CriterionCode = 1;
        YearReport warnings;
        ASSERT_FALSE(f.core.startRun(s, warnings));
        for (int i = 1; i <= f.core.AnimalCount(); ++i) f.core.animals[static_cast<size_t>(i)].QtlGenotype = r.parents;
        ASSERT_FALSE(f.core.computeBaseCriterion().failed);
        const int before = f.core.AnimalCount();
        ASSERT_FALSE(f.core.simulateYear().failed);
        const auto n = genotypeCounts(f.core, before + 1, f.core.AnimalCount());
        const double young = f.core.AnimalCount() - before;
        ASSERT_GT(young, 3000);
        for (size_t g = 0; g < 3; ++g) EXPECT_NEAR(n[g] / young, r.expected[g], r.tolerance) << g;
    }
}

TEST(PopQTLYear, TheQtlChangesPhenotypesNotBreedingValues)
{
    // Same seed, with and without QTL effects: the draws are the same, so breeding values
    // agree and each phenotype differs by exactly its genotype's effect.
    Fixture a, b;
    PopQTLSettings with = baseSettings(), without = baseSettings();
    without.QtlEffect1 = {0, 0, 0, 0};
    without.QtlEffect2 = {0, 0, 0, 0};
    with.CriterionCode = without.CriterionCode = 1;
    YearReport w;
    ASSERT_FALSE(a.core.startRun(with, w));
    ASSERT_FALSE(b.core.startRun(without, w));
    a.core.computeBaseCriterion();
    b.core.computeBaseCriterion();
    for (int k = 0; k < 2; ++k) {
        ASSERT_FALSE(a.core.simulateYear().failed);
        ASSERT_FALSE(b.core.simulateYear().failed);
    }
    ASSERT_EQ(a.core.AnimalCount(), b.core.AnimalCount());
    int twos = 0;
    for (int i = 1; i <= a.core.AnimalCount(); ++i) {
        const PopQTLAnimal& x = a.core.animals[static_cast<size_t>(i)];
        const PopQTLAnimal& y = b.core.animals[static_cast<size_t>(i)];
        ASSERT_EQ(x.QtlGenotype, y.QtlGenotype) << i;
        twos += x.QtlGenotype == 2;
        for (size_t t = 0; t < 4; ++t) {
            EXPECT_EQ(x.TrueBV[t], y.TrueBV[t]) << i;
            // Two copies add QtlEffect2 alone, never QtlEffect1 + QtlEffect2.
            const float e = x.QtlGenotype == 1 ? with.QtlEffect1[t] : x.QtlGenotype == 2 ? with.QtlEffect2[t] : 0.0f;
            EXPECT_NEAR(x.Phenotype[t] - y.Phenotype[t], e, 1e-4 * (1 + std::fabs(y.Phenotype[t]))) << i << " trait " << t + 1;
        }
    }
    EXPECT_GT(twos, 0);
}

TEST(PopQTLSelection, FavourableAlleleRisesUnderSelectionOnItsTrait)
{
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.nSires = 10; s.nDams = 20;
    s.IndexWeights = {1, 0, 0, 0};
    s.QtlFreq = 0.2;
    s.QtlEffect1 = {10, 0, 0, 0};   // one phenotypic SD per copy on trait 1
    s.QtlEffect2 = {20, 0, 0, 0};
    s.NumYears = 10;
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    ASSERT_FALSE(f.core.computeBaseCriterion().failed);
    while (!f.core.runComplete()) ASSERT_FALSE(f.core.simulateYear().failed);
    const auto& last = f.core.year(f.core.CurrentYear);
    const auto n = genotypeCounts(f.core, last.YearFirstAnimal, last.YearLastAnimal);
    const double q = (n[1] + 2.0 * n[2]) / (2.0 * (n[0] + n[1] + n[2]));
    EXPECT_GT(q, 0.5) << "from 0.2 in ten years of selection on the QTL's trait";
}

// The counts stand after a blank of their own: the words around them read as in the other windows.
TEST(PopQTLSelection, ShortfallNamesTheCounts)
{
    Fixture f;
    PopQTLSettings s = baseSettings();
    setNoYoung(s);
    YearReport warnings;
    ASSERT_FALSE(f.core.startRun(s, warnings));
    expectShortfallNamesTheCounts(f.core);
}

TEST(PopQTLCriterion, GenotypeValuesGiveTheTextbookAverageEffect)
{
    const QtlEffects e1{5, -2, 0.5f, 0}, e2{8, -4, 3, 1};
    for (double q : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(q);
        const GenotypeValues g = genotypeValues(q, e1, e2);
        for (size_t t = 0; t < 4; ++t) {
            const double alpha = (1 - 2 * q) * e1[t] + q * e2[t];   // average effect of the allele
            EXPECT_NEAR(g[t][2] - g[t][0], 2 * alpha, 1e-5) << t;
            EXPECT_NEAR(g[t][1], (g[t][0] + g[t][2]) / 2.0, 1e-5) << t;
        }
    }
    // Known genotypes with weight 0: the index of phenotypes without the own QTL effect.
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.QtlKnown = true;
    s.QtlWeight = 0;
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    ASSERT_FALSE(f.core.computeBaseCriterion().failed);
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        const PopQTLAnimal& a = f.core.animals[static_cast<size_t>(i)];
        double v = 0;
        for (size_t t = 0; t < 4; ++t) v += s.IndexWeights[t] * (a.Phenotype[t] - f.core.qtlEffect(a, t));
        EXPECT_NEAR(a.CriterionCopy, v, 1e-3) << i;
    }
}

TEST(PopQTLBlup, KnownQtlWorkFileIsTheOrdinaryOneWhenTheEffectIsZero)
{
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.QtlEffect1 = {0, 0, 0, 0};
    s.QtlEffect2 = {0, 0, 0, 0};
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    const QStringList plain = f.core.blupLines();
    // The first base animal's record: one more blank before and after each level.
    EXPECT_TRUE(plain[12].startsWith(QStringLiteral(" 0  0   1    %1  ").arg(f.core.animals[1].AnimalSex + 1)))
        << plain[12].toStdString();
    f.core.s.QtlKnown = true;
    EXPECT_EQ(f.core.blupLines(), plain);
    // With an effect, each record loses exactly the animal's own effect.
    f.core.s.QtlEffect1 = {5, 0, 0, 0};
    f.core.s.QtlEffect2 = {10, 0, 0, 0};
    const QStringList corrected = f.core.blupLines();
    ASSERT_EQ(corrected.size(), plain.size());
    const int first = 4 + 8;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) {
        const PopQTLAnimal& a = f.core.animals[static_cast<size_t>(i)];
        EXPECT_EQ(corrected[first + i - 1] == plain[first + i - 1], a.QtlGenotype == 0) << i;
    }
}

TEST(PopQTLBlup, KnownQtlBlupReducesToOrdinaryBlupWhenTheEffectIsZero)
{
    ensureCoreApp();
    InTempDir temp;
    auto run = [](bool known, PopQTLCore& core) {
        PopQTLSettings s = baseSettings();
        s.QtlEffect1 = {0, 0, 0, 0};
        s.QtlEffect2 = {0, 0, 0, 0};
        s.QtlWeight = 1;
        s.CriterionCode = 4;
        s.QtlKnown = known;
        YearReport w;
        if (core.startRun(s, w)) return false;
        if (core.computeBaseCriterion().failed) return false;
        for (int k = 0; k < 2; ++k)
            if (core.simulateYear().failed) return false;
        return true;
    };
    Fixture a, b;
    ASSERT_TRUE(run(false, a.core));
    ASSERT_TRUE(run(true, b.core));
    ASSERT_EQ(a.core.AnimalCount(), b.core.AnimalCount());
    double spread = 0;
    for (int i = 1; i <= a.core.AnimalCount(); ++i)
        for (size_t t = 0; t < 4; ++t) {
            EXPECT_EQ(a.core.animals[static_cast<size_t>(i)].EBV[t], b.core.animals[static_cast<size_t>(i)].EBV[t]) << i;
            spread = std::max(spread, std::fabs(a.core.animals[static_cast<size_t>(i)].EBV[t]));
        }
    EXPECT_GT(spread, 0.1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(a.core.SireList[static_cast<size_t>(k + 1)], b.core.SireList[static_cast<size_t>(k + 1)]);
}

TEST(PopQTLBlup, SwitchingToBlupMidRunEvaluatesEveryAnimal)
{
    ensureCoreApp();
    InTempDir temp;
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.CriterionCode = 2;
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    f.core.computeBaseCriterion();
    ASSERT_FALSE(f.core.simulateYear().failed);
    f.core.s.CriterionCode = 4;   // the option button during a run
    f.core.s.QtlKnown = true;
    const YearReport r = f.core.simulateYear();
    ASSERT_FALSE(r.failed) << r.messages.join(u'\n').toStdString();
    int evaluated = 0;
    for (int i = 1; i <= f.core.AnimalCount(); ++i) evaluated += f.core.animals[static_cast<size_t>(i)].EBV[0] != 0;
    EXPECT_GT(evaluated, f.core.AnimalCount() * 9 / 10);
}

TEST(PopQTLBlup, LibraryFailureStopsTheYearAndKeepsNewbornsAtZero)
{
    InTempDir temp;
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.CriterionCode = 4;
    int calls = 0;
    f.core.library.call = [&calls] {
        ++calls;
        return LibraryCallResult{};   // no result file written: unreadable
    };
    QStringList captions;
    f.core.progress = [&captions](const QString& c) { captions << c; };
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    const YearReport r = f.core.simulateYear();
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.messages.isEmpty());
    EXPECT_EQ(calls, 1);
    // An unreadable result is read once more right away.
    EXPECT_TRUE(captions.contains(LT("MV022_0129") + QStringLiteral(" 1")));
    EXPECT_TRUE(captions.contains(LT("MV022_0133")));
    for (int i = 1; i <= f.core.AnimalCount(); ++i)
        for (size_t t = 0; t < 4; ++t) ASSERT_EQ(f.core.animals[static_cast<size_t>(i)].EBV[t], 0.0);
}

TEST(PopQTLBlup, LibraryErrorIsToldAndTheYearGoesOn)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopQTLSettings s = baseSettings();
    s.QtlKnown = true;
    expectLibraryErrorToldAndTheYearGoesOn<PopQTLCore>(s, LT("MV022_0127"), LT("MV022_0018"));
}

// Both results are read again at once; the BLUP's caption has a blank before the attempt.
TEST(PopQTLYear, UnreadableResultsAreReadAgain)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopQTLSettings blup = baseSettings(), inbreeding = baseSettings();
    blup.CriterionCode = 4;
    inbreeding.InbreedingOption = 2;
    expectUnreadableResultsReadAgain<PopQTLCore>(blup, LT("MV022_0129") + QLatin1Char(' '), 0, inbreeding, LT("MV022_0020"));
}

TEST(PopQTLYear, CoreDataReadAsTheRunGoes)
{
    expectCoreDataReadAsTheRunGoes<PopQTLCore>(baseSettings(), popQTLResultsLines);
}

// Standard deviations up to 1E+30 run without a false warning; beyond, refused by name.
TEST(PopQTLRunStart, LargeStandardDeviationsRunOrAreRefusedByName)
{
    Fixture f;
    expectLargeDeviationsRunOrAreRefusedByName(f.core, baseSettings());
}

TEST(PopQTLRunStart, EmptyBaseYearsHoldNoRange)
{
    expectEmptyBaseYearsHoldNoRange<PopQTLCore>(baseSettings(), popQTLResultsLines, parsePopQTLResults);
}

TEST(PopQTLRunStart, RefusedStartStillSeedsAndANegativeSeedContinuesTheSequence)
{
    expectRefusedStartStillSeeds<PopQTLCore>(baseSettings(), true);
}

TEST(PopQTLRunStart, MaidenLittersCountInThePedigreeWindow)
{
    expectMaidenLittersInThePedigreeWindow<PopQTLCore>(baseSettings());
}

TEST(PopQTLResults, OddMatingAndReplacementCodesReadBack)
{
    expectOddCodesReadBack<PopQTLCore>(baseSettings(), popQTLResultsLines, parsePopQTLResults);
}

TEST(PopQTLResults, FarDroppedYearsReadBack)
{
    expectFarDroppedYearsReadBack<PopQTLCore>(baseSettings(), popQTLResultsLines, parsePopQTLResults);
}

TEST(PopQTLYear, EachMessageHasItsOwnBeep)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    PopQTLSettings s = baseSettings();
    s.CriterionCode = 4;
    expectEachMessageHasItsOwnBeep<PopQTLCore>(s, LT("MV022_0127"));
}

TEST(PopQTLRunStart, RefusalsAndStops)
{
    Fixture f;
    YearReport w;
    {   // A heritability outside 0..1 is refused, naming the trait.
        PopQTLSettings s = baseSettings();
        s.Heritabilities[2] = 1.5;
        auto why = f.core.startRun(s, w);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("trait 3"))) << why->text.toStdString();
        EXPECT_FALSE(f.core.hasRun());
    }
    // A heritability of 1 or a standard deviation not above 0 leaves no residual.
    for (auto set : {+[](PopQTLSettings& s) { s.Heritabilities[2] = 1; }, +[](PopQTLSettings& s) { s.PhenSD[2] = 0; },
                     +[](PopQTLSettings& s) { s.PhenSD[2] = -2; }}) {
        PopQTLSettings s = baseSettings();
        set(s);
        auto why = f.core.startRun(s, w);
        ASSERT_TRUE(why);
        EXPECT_EQ(why->text, LT("MV022_0077") + QStringLiteral(" 3") + LT("MV022_0078"));
    }
    {   // Regression: effects beyond single precision gave infinite records; refused.
        for (auto set : {+[](PopQTLSettings& s) { s.QtlEffect2[1] = 3e38f; }, +[](PopQTLSettings& s) { s.QtlWeight = -1e31f; },
                         +[](PopQTLSettings& s) { s.SexEff[2] = 1e39; }}) {
            PopQTLSettings s = baseSettings();
            set(s);
            auto why = f.core.startRun(s, w);
            ASSERT_TRUE(why);
            EXPECT_TRUE(why->text.contains(QLatin1String("1E+30"))) << why->text.toStdString();
        }
    }
    // Regression: a first selection year of 32767 was refused as more than 32767 animals on
    // record; the year beyond the files' 16 bits is named.
    expectLastYearBeyondSixteenBitsNamed(f.core, baseSettings(), "MV022_0134");
    {   // A pedigree window that cannot hold the living animals.
        PopQTLSettings s = baseSettings();
        s.PedigreeWindow = 1;
        s.PedigreeWindowSize = 200;
        auto why = f.core.startRun(s, w);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->text.contains(QLatin1String("pedigree window")));
        s.PedigreeWindowSize = 2000;   // large enough: the run goes through its years
        ASSERT_FALSE(f.core.startRun(s, w));
        f.core.computeBaseCriterion();
        s.NumYears = 4;
        while (!f.core.runComplete()) ASSERT_FALSE(f.core.simulateYear().failed);
        for (int k = 1; k <= s.nSires; ++k) {
            const int sire = f.core.SireList[static_cast<size_t>(k)];
            ASSERT_GE(sire, 1);
            EXPECT_EQ(f.core.animals[static_cast<size_t>(sire)].AnimalSex, 1);
        }
    }
    {   // Too few candidates: a beep and a message, and the run goes on with the candidates
        // there are (never animal 0, never a male as a dam); no candidate of a sex stops it.
        PopQTLSettings s = baseSettings();
        s.LitterProbAdult = {1, 0, 0, 0, 0};   // no young at all
        s.LitterProbMaiden = {1, 0, 0, 0, 0};
        s.MaleSurvival = s.FemaleSurvival = 0.7f;
        ASSERT_FALSE(f.core.startRun(s, w));
        f.core.computeBaseCriterion();
        YearReport r;
        int shortfalls = 0;
        for (int k = 0; k < 30 && !r.failed; ++k) {
            r = f.core.simulateYear();
            if (r.failed) break;
            ASSERT_EQ(r.messages.size(), 1);
            EXPECT_EQ(r.beeps, QList<bool>{true});
            EXPECT_TRUE(r.messages.last().startsWith(LT("MV022_0117")));
            EXPECT_TRUE(r.messages.last().contains(LT("MV022_0120")));
            ++shortfalls;
            for (int i = 1; i <= s.nSires; ++i) {
                const int sire = f.core.SireList[static_cast<size_t>(i)];
                ASSERT_GE(sire, 1);
                EXPECT_EQ(f.core.animals[static_cast<size_t>(sire)].AnimalSex, 1);
            }
            for (int i = 1; i <= f.core.DamCount; ++i) {
                const int dam = f.core.DamList[static_cast<size_t>(i)];
                ASSERT_GE(dam, 1);
                EXPECT_EQ(f.core.animals[static_cast<size_t>(dam)].AnimalSex, 0);
            }
        }
        EXPECT_GE(shortfalls, 1);
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(f.core.halted());
        ASSERT_FALSE(r.messages.isEmpty());
        EXPECT_TRUE(r.messages.last().contains(QStringLiteral("left to select")));
        EXPECT_TRUE(f.core.simulateYear().failed) << "a halted run stays halted";
    }
}

TEST(PopQTLResults, ZonesRoundTripAndRefusals)
{
    // The settings line of the example: .1, weight 1, genotypes known.
    const QString example = QStringLiteral(" .1 ") + QString(10, QLatin1Char(' ')) + QStringLiteral(" 1 ")
        + QString(11, QLatin1Char(' ')) + QStringLiteral(" 1 ");
    EXPECT_EQ(zoneLine({QStringLiteral(" .1 "), QStringLiteral(" 1 "), QStringLiteral(" 1 ")}), example);
    EXPECT_EQ(zoneLine({QStringLiteral("-5 "), QStringLiteral(" 2 ")}).indexOf(QLatin1Char('2')), 15);

    Fixture f;
    PopQTLSettings s = baseSettings();
    s.QtlKnown = true;
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    for (int k = 0; k < 3; ++k) ASSERT_FALSE(f.core.simulateYear().failed);
    const QStringList first = popQTLResultsLines(f.core);
    const int qtlLine = 1 + 4 + 4 + 6;   // index of the QTL settings line
    EXPECT_EQ(first[qtlLine], QString(example).replace(2, 1, QLatin1Char('2')));
    EXPECT_TRUE(first[qtlLine + 2].startsWith(QLatin1String(" 10 "))) << first[qtlLine + 2].toStdString();
    EXPECT_TRUE(first[qtlLine + 1].mid(28).startsWith(QLatin1String("-1 "))) << "a negative effect starts its zone";
    const auto res = expectResultsReadBackAsWritten(f.core, popQTLResultsLines, parsePopQTLResults);
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->settings.QtlKnown);
    EXPECT_EQ(res->settings.QtlEffect2, s.QtlEffect2);

    const int years = f.core.CurrentYear - f.core.FirstYear + 1;
    const int firstAnimal = qtlLine + 3 + 2 * years;   // index of animal 1's first line
    expectDamageRefusedAtItsLine(first, {
        {"frequency above 1", [&](QStringList& l) { l[qtlLine] = QStringLiteral(" 15  1  1 "); }, qtlLine + 1,
         "QtlFreq: '15' is outside 0..1"},
        {"genotype 3", [&](QStringList& l) { l[firstAnimal].replace(l[firstAnimal].size() - 3, 3, QStringLiteral(" 3 ")); }, firstAnimal + 1},
        {"file ends in the effects", [&](QStringList& l) { l = l.mid(0, qtlLine + 2); }, qtlLine + 2,
         "QtlEffect2: the file ends early"},
        {"animal out of place", [&](QStringList& l) { l[firstAnimal + 5].replace(0, 3, QStringLiteral(" 9 ")); }, firstAnimal + 6,
         "animal number: '9' where 2 was due"},
    }, parsePopQTLResults);
}

// Means and animal values are drawn in single precision: a file with one beyond that range,
// or not a number, is refused whole with its line and field; the files of real runs read.
TEST(PopQTLResults, ValuesBeyondWhatARunWritesAreRefusedWithLineAndField)
{
    Fixture f;
    PopQTLSettings s = baseSettings();
    s.QtlKnown = true;
    YearReport w;
    ASSERT_FALSE(f.core.startRun(s, w));
    ASSERT_FALSE(f.core.simulateYear().failed);
    const QStringList good = popQTLResultsLines(f.core);
    const int meansLine = 1 + 4 + 4 + 6 + 3;          // index of the first year's means
    const int years = f.core.CurrentYear - f.core.FirstYear + 1;
    const int firstAnimal = meansLine + 2 * years;    // index of animal 1's first line
    expectDamagedItemsRefused(good,
                              {
                                  {"YearMeanMale", meansLine, 2, "-1E300"},
                                  {"YearMeanFemale", meansLine + 1, 7, "4E38"},
                                  {"CriterionCopy", firstAnimal + 5, 7, "-1E39"},
                                  {"TrueBV", firstAnimal + 1, 0, "1E300"},
                                  {"Phenotype", firstAnimal + 2, 1, "-1E39"},
                                  {"ReservedTraitValue", firstAnimal + 3, 2, "-4E38"},
                                  {"TrueBV", firstAnimal + 6, 0, "inf"},
                              },
                              parsePopQTLResults);
    expectKeptResultsFilesRead(QStringLiteral(TAVIR_TEST_DATA), {"seeded_index.txt", "seeded_blup.txt"}, parsePopQTLResults);
}

// The same seed writes the same results file as the kept one, animal for animal: on the
// known-QTL index with inbreeding every year, and on the known-QTL four-trait BLUP.
TEST(PopQTLResults, SeededRunsWriteTheKeptFiles)
{
    PopQTLSettings s = baseSettings();
    s.QtlKnown = true;
    expectSeededRunsWriteTheKeptFiles<PopQTLCore>(s, {{"seeded_index.txt", 2, 2, 1}, {"seeded_blup.txt", 4, 0, 2}},
                                                  QStringLiteral(TAVIR_TEST_DATA), popQTLResultsLines);
}
