#include "DecimalCommaLocale.h"
#include "MateRun.h"
#include "MateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace tavir::mate;
using tavir::mate::testing::DatFile;
using tavir::mate::testing::readFile;
using tavir::mate::testing::WorkFolder;

namespace {

MateSettings settingsOf(const DatFile& dat)
{
    ReadError err;
    auto s = readMateSettings(dat.text(), err);
    EXPECT_TRUE(s) << err.message;
    return s.value_or(MateSettings{});
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(MateRun, GenotypeCodesAndExpectedValues)
{
    EXPECT_EQ(genotypeCode({1, 0, 0, 0}), 100000000);
    EXPECT_EQ(genotypeCode({0.5, 0.5, 0, 0}), 50050000);
    EXPECT_EQ(genotypeCode({0.75, 0.25, 0, 0}), 75025000);
    EXPECT_EQ(genotypeCode({0, 0, 0, 1}), 0);
    EXPECT_EQ(genotypeCode({0.125, 0.125, 0.375, 0.375}), 13013038);   // halves round up

    // Breeds 10, 20, 30, 40; heterosis 1-2: 4, 3-4: 6, others 0.
    DatFile dat;
    dat.g[0] = 10, dat.g[1] = 20, dat.g[2] = 30, dat.g[3] = 40;
    dat.d[0] = 4, dat.d[5] = 6;
    const SourceValues g = settingsOf(dat).G;
    EXPECT_DOUBLE_EQ(g[4], 19);   // F1 1x2: 15 + 4
    EXPECT_DOUBLE_EQ(g[9], 41);   // F1 3x4: 35 + 6
    EXPECT_DOUBLE_EQ(expectedValue(g, 100000000, 100000000), 10);
    EXPECT_DOUBLE_EQ(expectedValue(g, 100000000, 100000), 19);          // pure 1 x pure 2: all F1
    EXPECT_DOUBLE_EQ(expectedValue(g, 100000000, 50050000), 14.5);      // backcross: half heterosis
    EXPECT_DOUBLE_EQ(expectedValue(g, 50050000, 50050000), 17);         // F2: 15 + 4 / 2
    EXPECT_DOUBLE_EQ(expectedValue(g, 100, 50), 0.5 * 41 + 0.5 * 30);   // pure 3 x F1 3x4
    EXPECT_DOUBLE_EQ(expectedValue(g, 0, 0), 40);
}

// Without variation (SD 0) the choice of matings follows breed merit alone:
// generation 1 mates home pure-1 sires with imported pure-2 dams (F1 heterosis 4);
// generation 2 mates the F1 among themselves, since an F1 dam's maternal heterosis (2)
// makes up the lost direct heterosis and the home pair comes first; generation 3 prefers
// imported F1 dams (maternal value 2) to the home F2 dams (maternal value 1).
TEST(MateRun, HeterosisDrivesTheChoiceOfCrosses)
{
    DatFile dat;
    dat.sdp = 0;
    dat.g[0] = dat.g[1] = dat.g[2] = dat.g[3] = 0;
    dat.d[0] = 4;
    dat.dm[0] = 2;
    dat.generations = 3;
    MateRun run(settingsOf(dat), 5);
    std::ostringstream out;
    MateReport report(out);
    run.run(report);
    const auto& h = run.history();
    ASSERT_EQ(h.size(), 4u);
    struct Row { double bgv, bmv; int imps, impd; double p1, p2; } expected[] = {
        {0, 0, 0, 0, 1, 0}, {4, 0, 0, 50, 0.5, 0.5}, {2, 2, 0, 0, 0.5, 0.5}, {2, 2, 0, 50, 0.5, 0.5}};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(h[g].NG, g);
        EXPECT_DOUBLE_EQ(h[g].BGVMN, expected[g].bgv);
        EXPECT_DOUBLE_EQ(h[g].BMVMN, expected[g].bmv);
        EXPECT_DOUBLE_EQ(h[g].PMEAN, 0);
        EXPECT_EQ(h[g].IMPS, expected[g].imps);
        EXPECT_EQ(h[g].IMPD, expected[g].impd);
        EXPECT_DOUBLE_EQ(h[g].PM[0], expected[g].p1);
        EXPECT_DOUBLE_EQ(h[g].PM[1], expected[g].p2);
    }
}

// A closed pure population under mass selection: 500 of 2000 males (i = 1.271) and 1000 of
// 2000 females (i = 0.798), h2 0.5, SD 10: the first response is
// 0.5 x (1.271 + 0.798) / 2 x 10 = 5.17 (Falconer and Mackay, ch. 11).
TEST(MateRun, ClosedPopulationRespondsAsTruncationSelectionPredicts)
{
    DatFile dat;
    dat.sires = 500, dat.dams = 2, dat.progeny = 4, dat.nfm = 500, dat.nff = 1000;
    dat.h2 = 0.5, dat.b2 = 0.5, dat.sdp = 10;
    dat.open = 0, dat.closeFrom = 0, dat.generations = 3;
    MateRun run(settingsOf(dat), 2024);
    std::ostringstream out;
    MateReport report(out);
    run.run(report);
    const auto& h = run.history();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_NEAR(h[1].PMEAN - h[0].PMEAN, 5.17, 0.35);
    for (int g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(h[g].IMPS, 0);
        EXPECT_EQ(h[g].IMPD, 0);
        EXPECT_DOUBLE_EQ(h[g].PM[0], 1);
        EXPECT_DOUBLE_EQ(h[g].BGVMN, 100);
        // Later responses shrink as selection lowers the variance, but stay positive.
        if (g > 1) {
            EXPECT_GT(h[g].PMEAN - h[g - 1].PMEAN, 0.5 * 5.17);
            EXPECT_LT(h[g].PMEAN - h[g - 1].PMEAN, 5.17 + 0.35);
        }
    }
}

TEST(MateRun, FixedSeedRepeatsReportByteForByte)
{
    WorkFolder folder;
    DatFile dat;
    dat.d[0] = 3, dat.dm[2] = 1.5, dat.info = 2, dat.costm = 2, dat.deltag = 0.5;
    dat.write();
    ASSERT_EQ(runMate(".").code, MateCode::Finished);
    const std::string first = readFile("mate.out");
    ASSERT_EQ(runMate(".").code, MateCode::Finished);
    EXPECT_EQ(readFile("mate.out"), first);
    EXPECT_FALSE(std::filesystem::exists("mate.out.part"));

    // A clock seed that tests fix behaves the same; another seed gives another run.
    dat.seed = 0;
    dat.write();
    MateOptions fixed;
    fixed.clockSeed = [] { return 17; };
    ASSERT_EQ(runMate(".", fixed).code, MateCode::Finished);
    EXPECT_EQ(readFile("mate.out"), first);
    fixed.clockSeed = [] { return 18; };
    ASSERT_EQ(runMate(".", fixed).code, MateCode::Finished);
    EXPECT_NE(readFile("mate.out"), first);
}

// The window's layout, open population with heterosis, costs and progress abroad.
DatFile goldenSettings()
{
    DatFile dat;
    dat.genotypes = 14, dat.seed = 4321;
    dat.sires = 6, dat.dams = 4, dat.progeny = 4, dat.nfm = 6, dat.nff = 24;
    dat.sdp = 12.5, dat.h2 = 0.35, dat.deltag = 1.5;
    dat.g[0] = 100, dat.g[1] = 95, dat.g[2] = 90, dat.g[3] = 104;
    dat.mg[0] = 2, dat.mg[1] = -1, dat.mg[2] = 0, dat.mg[3] = 3;
    dat.d[0] = 6, dat.d[1] = 4, dat.d[2] = 5, dat.d[3] = 3, dat.d[4] = 2, dat.d[5] = 7;
    dat.dm[0] = 2, dat.dm[1] = 1, dat.dm[2] = 1.5, dat.dm[3] = 0.5, dat.dm[4] = 1, dat.dm[5] = 2.5;
    dat.b2 = 0.35, dat.costm = 4, dat.costf = 1, dat.generations = 3, dat.info = 2;
    dat.eol = "\r\n";
    return dat;
}

std::string goldenReport()
{
    const char* data = std::getenv("TAVIR_TEST_DATA");
    if (!data)
        data = MATE_TEST_DATA;
    return readFile(std::filesystem::path(data) / "report_info2.golden");
}

TEST(MateRun, ReportMatchesGoldenFile)
{
    WorkFolder folder;
    goldenSettings().write();
    const MateOutcome outcome = runMate(".");
    ASSERT_EQ(outcome.code, MateCode::Finished) << outcome.message;
    const std::string actual = readFile("mate.out");
    const std::string golden = goldenReport();
    if (actual != golden)
        std::ofstream(folder.path().parent_path() / "report_info2.actual", std::ios::binary) << actual;
    EXPECT_EQ(actual, golden);

    // Layout: 20 echo lines, the heading, then generation lines of 78 columns.
    const auto lines = linesOf(actual);
    ASSERT_GT(lines.size(), 24u);
    EXPECT_EQ(lines[21], "  GEN     BGV      BMV  (P-Xb effects) P    IMPS IMPD    P1    P2    P3    P4 ");
    EXPECT_EQ(lines[23].size(), 78u);
    EXPECT_EQ(lines[23].substr(0, 16), "   0     100.0  ");
}

// A host with a decimal comma in the C library's locale (a German desktop) gets the same report.
TEST(MateRun, DecimalCommaLocaleWritesTheGoldenReport)
{
    WorkFolder folder;
    goldenSettings().write();
    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::missing();
    const MateOutcome outcome = runMate(".");
    ASSERT_EQ(outcome.code, MateCode::Finished) << outcome.message;
    EXPECT_EQ(readFile("mate.out"), goldenReport());
}

// The level does not change the run, only what is shown: level 1 is the golden report
// without the group counts and without the rows of male groups that gave no sire.
TEST(MateRun, MediumInfoShowsOnlyMaleGroupsWithSires)
{
    WorkFolder folder;
    DatFile dat = goldenSettings();
    dat.info = 1;
    dat.write();
    ASSERT_EQ(runMate(".").code, MateCode::Finished);
    std::string expected;
    const auto lines = linesOf(goldenReport());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l == "  " && i + 1 < lines.size() && l.size() < lines[i + 1].size() &&
            lines[i + 1].find(" MALE GENOTYPES") == lines[i + 1].size() - 15) {
            ++i;
            continue;
        }
        const bool row = l.size() > 17 && l[11] == ' ' && l[16] == ' ' &&
                         l.find_first_not_of(" 0123456789", 1) > 16;
        if (row && l.substr(12, 4) == "   0")
            continue;
        expected += l + "\n";
    }
    EXPECT_EQ(readFile("mate.out"), expected);
    EXPECT_LT(expected.size() + 1000, goldenReport().size());
}

TEST(MateRun, LowInfoReportHoldsSettingsHeadingAndGenerations)
{
    WorkFolder folder;
    DatFile dat;
    dat.generations = 0;
    dat.write();
    ASSERT_EQ(runMate(".").code, MateCode::Finished);
    EXPECT_EQ(linesOf(readFile("mate.out")).size(), 20u + 3u + 1u);
    dat.generations = 7;
    dat.costm = 10;
    dat.b2 = 0.3;
    dat.progeny = 5;
    dat.h2 = 1.2;
    dat.write();
    ASSERT_EQ(runMate(".").code, MateCode::Finished);
    const auto lines = linesOf(readFile("mate.out"));
    EXPECT_EQ(lines.size(), 20u + 3u + 8u);
    EXPECT_EQ(lines[2], " NUMBER OF PROGENY PER DAM .............    4");
    EXPECT_EQ(lines[7], " WITHIN BREED HERITABILITY ............. 1.00");
    EXPECT_EQ(lines[15], " SELECTION INDEX ................. 1.00*(BBV+2BMV)+0.30*RENV*(P-Xb effects)-COST");
    EXPECT_EQ(lines[18], " IMPORT COST PER MALE IN INDEX UNITS ...   10.0");
}

TEST(MateRun, StopsEndTheRunWithAStatus)
{
    struct Row {
        const char* what;
        void (*change)(DatFile&);
        MateCode code;
        const char* lastLine;   // of mate.out; nullptr: mate.out untouched
    } rows[] = {
        {"genetic correlation 0", [](DatFile& d) { d.ra = 0; }, MateCode::NotPosDef, nullptr},
        {"negative environmental correlation", [](DatFile& d) { d.re = -0.5; }, MateCode::NotPosDef, nullptr},
        {"male genotypes", [](DatFile& d) { d.genotypes = 3; }, MateCode::LimitStop, " TOO MANY MALE GENOTYPES -  4 ++"},
        {"no genotype", [](DatFile& d) { d.genotypes = 0; }, MateCode::LimitStop, " TOO MANY MALE GENOTYPES -  1 ++"},
        {"negative genotype limit", [](DatFile& d) { d.genotypes = -3; }, MateCode::LimitStop,
         " TOO MANY MALE GENOTYPES -  1 ++"},
        {"female genotypes", [](DatFile& d) { d.genotypes = 5; d.nfm = 0; }, MateCode::LimitStop,
         " TOO MANY FEMALE GENOTYPES   6"},
        {"males in a genotype", [](DatFile& d) { d.nfm = 60; }, MateCode::LimitStop,
         " TOO MANY MALES IN GENOTYPE  100000000 152"},
        {"females in a genotype", [](DatFile& d) { d.nff = 60; }, MateCode::LimitStop,
         " TOO MANY FEMALES IN GENOTYPE  100000000 152"},
        {"no index above -999", [](DatFile& d) { d.mg[0] = -5000; d.open = 0; }, MateCode::NoMating,
         " NO MATING WITH AN INDEX VALUE ABOVE -999 FOR SIRE 1 OF GENERATION 1"},
        {"fraction in the report level", [](DatFile& d) { d.info = 0.5; }, MateCode::BadInput, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WorkFolder folder;
        std::ofstream("mate.out") << "earlier report\n";
        DatFile dat;
        r.change(dat);
        dat.write();
        const MateOutcome outcome = runMate(".");
        EXPECT_EQ(outcome.code, r.code);
        const std::string report = readFile("mate.out");
        if (!r.lastLine) {
            EXPECT_EQ(report, "earlier report\n");
            continue;
        }
        const auto lines = linesOf(report);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), r.lastLine);
        EXPECT_EQ(" " + outcome.message, r.lastLine);
        EXPECT_EQ(lines[21].substr(0, 6), "  GEN ");
        ASSERT_EQ(lines.size(), 25u);   // every stop comes in generation 1, after generation 0
        EXPECT_EQ(lines[23].substr(0, 4), "   0");
    }
    WorkFolder empty;
    EXPECT_EQ(runMate(".").code, MateCode::BadInput);
    EXPECT_EQ(runMate(".").message, "mate.dat cannot be opened");
}

// A negative standard deviation only turns the deviates round: the run goes to its end.
TEST(MateRun, NegativeStandardDeviationRuns)
{
    WorkFolder folder;
    DatFile dat;
    dat.sdp = -10;
    dat.write();
    const MateOutcome outcome = runMate(".");
    ASSERT_EQ(outcome.code, MateCode::Finished) << outcome.message;
    const auto lines = linesOf(readFile("mate.out"));
    ASSERT_EQ(lines.size(), 20u + 3u + 6u);
    EXPECT_EQ(lines[6], " WITHIN BREED PHENOTYPIC STD. DEV. .....  -10.00");
    EXPECT_EQ(lines.back().substr(0, 4), "   5");
}
