/*
 * Runs the whole program through runPedflow and checks the files it leaves, down to column
 * positions and bytes. A test makes a TempFolder, writes sim_in.txt, runs with a fixed seed and
 * then reads the report, the drawing files and the status file pedflow.out by bare name. The
 * folder must therefore exist before the settings are written and outlive the last read. Refused
 * runs are checked as closely as good ones: the outcome's message, the same text in pedflow.out,
 * and which files may exist afterwards.
 */
#include "PedflowRun.h"
#include "DecimalCommaLocale.h"
#include "PedflowText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace pedflow;
namespace fs = std::filesystem;

namespace {

// Splits at line feeds. Empty lines are kept, which the checks on blank report lines need, while
// the final line feed adds no extra entry, so size() is the number of lines written.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Returns the first line that begins with the prefix, or null, in which case at is left unchanged.
// The match is tied to column 1, so "deltaF :" does not find "se.mean deltaF :". The pointer
// refers into the caller's vector, which must stay alive and unchanged while it is used.
const std::string* findLine(const std::vector<std::string>& all, const std::string& prefix, std::size_t* at = nullptr)
{
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0) {
            if (at)
                *at = i;
            return &all[i];
        }
    return nullptr;
}

} // namespace

TEST(PedflowReport, FixedWidthFields)
{
    // The rows cover the edges of fixed-width output. The zero before the point is dropped when
    // the width is short, 99999.9 rounds up into the next exponent, and a three-digit exponent
    // pushes out the letter E. A negative value that rounds to zero loses its sign, and a number
    // too wide for its field becomes asterisks.
    struct Row { std::string text, expected; } rows[] = {
        {fmtE(-9.0, 10, 4), "-.9000E+01"},
        {fmtE(0.5, 10, 4), "0.5000E+00"},
        {fmtE(0.0, 10, 4), "0.0000E+00"},
        {fmtE(0.000123456, 10, 4), "0.1235E-03"},
        {fmtE(99999.9, 10, 4), "0.1000E+06"},
        {fmtE(-1.5e120, 10, 4), "-.1500+121"},
        {fmtF(0.7f, 6, 2), "  0.70"},
        {fmtF(-0.1090, 8, 4), " -0.1090"},
        {fmtF(-0.00001, 8, 4), "  0.0000"},
        {fmtF(123456.0, 8, 4), "********"},
        {fmtF(0.5, 5, 4), ".5000"},
        {fmtI(42, 6), "    42"},
        {fmtI(-62934256, 16), "       -62934256"},
        {fmtI(1000, 3), "***"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.text, r.expected);
}

TEST(PedflowReport, FixedSeedRunReproducesItsFilesByteForByte)
{
    TempFolder tmp;
    writeText("sim_in.txt", contributionsSettings(3, 6, 2, 1));
    ASSERT_TRUE(runPedflow({777}).ok);
    const std::string report = readText("zqout.txt"), ped = readText("peddraw.txt"), gr = readText("grdraw.txt");
    // The second run overwrites the files of the first in the same folder, so the three texts had
    // to be read into strings before it.
    ASSERT_TRUE(runPedflow({777}).ok);
    EXPECT_EQ(readText("zqout.txt"), report);
    EXPECT_EQ(readText("peddraw.txt"), ped);
    EXPECT_EQ(readText("grdraw.txt"), gr);
    EXPECT_EQ(readText("pedflow.out"), "OK\n\n");
    ASSERT_TRUE(runPedflow({778}).ok);
    // Another seed must change the report; otherwise the equalities above would also hold for a
    // program that ignores its seed.
    EXPECT_NE(readText("zqout.txt"), report);

    // The first seed is never positive, the second never negative.
    long long s1 = 1, s2 = -1;
    // The two seeds follow a label of 24 characters. If no number stands there, the first
    // extraction fails, s2 keeps its starting value -1 and the check below fails.
    std::istringstream(report.substr(24)) >> s1 >> s2;
    EXPECT_LE(s1, 0);
    EXPECT_GE(s2, 0);
    // 3 males and 6 females make 9 parents in each of the 6 generations, so 54 lines.
    EXPECT_EQ(lines(ped).size(), 6u * 9u);
    EXPECT_EQ(lines(ped)[0].size(), 41u);
    EXPECT_EQ(lines(gr)[0].size(), 19u);
}

// A host may run with a decimal comma in the C library's locale (a German desktop): the run
// still reads its settings with points and writes every file and trace byte for byte as under "C".
TEST(PedflowReport, DecimalCommaLocaleReadsAndWritesTheSameBytes)
{
    // The weights are written in three styles, 0.5, .25 and 1.5D-1, and separated by commas, which
    // a reader that follows the locale could take for decimal points.
    const std::string sibIndex = "\"r\"\n\"z.txt\"\n6\n1\n1\n2,4\n1\n1\n0.25\n2\n2\n0\n0.5,.25,1.5D-1\n";
    const std::string blup = "\"blup\"\n\"z.txt\"\n4\n1\n1\n10,20\n2\n2\n0.35\n2\n3\n";
    // Joins the message, four files and both traces into one string, so a single comparison covers
    // the whole run. The message comes first and makes a refused run visible in the difference.
    auto run = [](const std::string& settings) {
        TempFolder tmp;
        writeText("sim_in.txt", settings);
        std::ostringstream t26, t27;
        RunOptions options{31};
        options.trace = [&](int unit) -> std::ostream& { return unit == 26 ? t26 : t27; };
        std::string all = runPedflow(options).message + '|';
        for (const char* file : {"z.txt", "peddraw.txt", "pedcheck.txt", "grdraw.txt"})
            all += readText(file) + '|';
        return all + t26.str() + '|' + t27.str();
    };
    // Both reference runs must finish before DecimalCommaLocale is constructed below, or the test
    // would compare the comma locale with itself.
    const std::string underC[] = {run(sibIndex), run(blup)};
    // The label takes 14 columns and 35 blanks follow, so the value's field of width 6 starts
    // after column 49.
    EXPECT_NE(underC[0].find("Heritability :" + std::string(35, ' ') + "  0.25\n"), std::string::npos);
    EXPECT_NE(underC[0].find("sib index weights :" + std::string(5, ' ') + "     0.5000     0.2500     0.1500\n"),
              std::string::npos);

    DecimalCommaLocale comma;
    // Without an active comma locale the comparisons would pass and prove nothing, so the test
    // stops here and reports what is missing.
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::missing();
    EXPECT_EQ(run(sibIndex), underC[0]);
    EXPECT_EQ(run(blup), underC[1]);
}

TEST(PedflowReport, ContributionsDefaultRunMatchesGoldenReport)
{
    // The environment variable takes precedence over the folder fixed at build time.
    const char* data = std::getenv("TAVIR_TEST_DATA");
    if (!data)
        data = PEDFLOW_TEST_DATA;
    const std::string golden = readText(fs::path(data) / "contributions_default_report.txt");
    // An empty text here would be compared with the report as if it were a valid reference, so the
    // test stops first.
    ASSERT_FALSE(golden.empty());
    TempFolder tmp;
    writeText("sim_in.txt", contributionsSettings());
    ASSERT_TRUE(runPedflow({12345}).ok);
    EXPECT_EQ(readText("zqout.txt"), golden);
}

TEST(PedflowReport, ManyClassesWrapTenValuesALineAndReplicatesGiveStandardErrors)
{
    TempFolder tmp;
    // Nine generations with ancestors in the second, six age classes with 1 male and 2 females
    // each, and three replicates, which the standard error lines need.
    writeText("sim_in.txt", "\"six classes\"\n\"six.txt\"\n9\n2\n6\n1 1 1 1 1 1\n2 2 2 2 2 2\n1\n1\n0.4\n3\n1\n");
    const RunOutcome outcome = runPedflow({4242});
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const auto r = lines(readText("six.txt"));
    std::size_t at = 0;
    const std::string* alpha = findLine(r, "alpha :", &at);
    ASSERT_NE(alpha, nullptr);
    // Six classes for each sex give 12 values of 11 columns. Ten follow the 24-column label, 134
    // characters in total, and the remaining two go on the next line.
    EXPECT_EQ(alpha->size(), 24u + 10 * 11);
    EXPECT_EQ(alpha->substr(0, 25), std::string("alpha :") + std::string(17, ' ') + ' ');
    EXPECT_EQ(r[at + 1].size(), 2u * 11);            // continuation from column 1
    EXPECT_EQ(r[at + 1][0], ' ');
    ASSERT_NE(findLine(r, "se.mean alpha :"), nullptr);
    ASSERT_NE(findLine(r, "se. mean Gen. int. :"), nullptr);
    const std::string* beta = findLine(r, "beta :");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->size(), 24u + 10 * 11);
    // This is how fmtE prints -9.0, as the first row of FixedWidthFields shows; no field of this
    // report may hold it.
    EXPECT_EQ(readText("six.txt").find("-.9000E+01"), std::string::npos);
    EXPECT_EQ(*findLine(r, "Number of male parents by ageclass: "),
              "Number of male parents by ageclass:                   1   1   1   1   1   1 ");
    EXPECT_EQ(*findLine(r, "Averaged over "), "Averaged over               3 replicates.");
}

// The ancestors are the last generation: no cohort follows them, so the generation interval and
// the rates per generation are 0, not a division by zero.
TEST(PedflowReport, AncestorsInTheLastGenerationGiveZeroRates)
{
    TempFolder tmp;
    writeText("sim_in.txt", "\"r\"\n\"z.txt\"\n6\n6\n1\n2,4\n1\n1\n0.7\n2\n1\n");
    const RunOutcome outcome = runPedflow({5});
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const std::string text = readText("z.txt");
    for (const char* bad : {"NaN", "Inf"})
        EXPECT_EQ(text.find(bad), std::string::npos) << bad;
    const auto r = lines(text);
    // Counts start after column 49 in these lines. Generation 6 is the last, so its last ID must
    // equal the total number of animals.
    const std::string animals = findLine(r, "Total number of animals generated")->substr(49);
    EXPECT_EQ(findLine(r, "Last ID. in gen.  6 : ")->substr(49), animals);
    EXPECT_EQ(*findLine(r, "No. of cohorts between ancestors and descendents "),
              "No. of cohorts between ancestors and descendents      0");
    for (const char* label : {"Generation interval :", "se.mean deltaG :", "deltaG :", "deltaG per gen. :",
                              "deltaF :", "deltaF per gen. :", "se.mean deltaF :"}) {
        std::string expected = label;
        // Labels are padded to 24 columns before the first 11-column value, whatever their own
        // length.
        expected.resize(24, ' ');
        EXPECT_EQ(*findLine(r, label), expected + " 0.0000E+00");
    }
    // Only one generation is drawn, with its 2 males and 4 females, so both files have 6 lines.
    EXPECT_EQ(lines(readText("peddraw.txt")).size(), 6u);
    EXPECT_EQ(lines(readText("grdraw.txt")).size(), 6u);
}

TEST(PedflowReport, FailedRunLeavesAnErrorStatusAndNoDrawingFiles)
{
    // The rows fail at different stages. The ratio 5 / 2 is refused after the report has been
    // created, so z.txt exists; the singular matrix, the empty report name and the parent limit
    // stop the run before that.
    struct Row { std::string settings; const char* message; bool reportExists; } rows[] = {
        {"\"r\"\n\"z.txt\"\n6\n1\n1\n2,5\n1\n1\n0.7\n1\n1\n", "error, non-integer mating ratio", true},
        {"\"r\"\n\"z.txt\"\n6\n1\n1\n10,20\n2\n2\n0\n1\n3\n", "SUBROUTINE INVERT : MATRIX IS SINGULAR", false},
        {"\"r\"\n\"\"\n6\n1\n1\n2,4\n1\n1\n0.7\n1\n1\n",
         "cannot create the report file: line 2 of sim_in.txt names none", false},
        {"\"r\"\n\"z.txt\"\n6\n1\n1\n2000000000,2000000000\n1\n1\n0.7\n1\n1\n", "ERROR!!, the run asks for 2000000000 parents of one sex, above the limit of 6000000", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        TempFolder tmp;
        // A drawing file from an earlier run must be gone after a failure, or it could be mistaken
        // for the result of this one.
        writeText("peddraw.txt", "left by an earlier run\n");
        writeText("sim_in.txt", row.settings);
        const RunOutcome outcome = runPedflow({1});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(readText("pedflow.out"), std::string("ERROR\n") + row.message + "\n");
        EXPECT_EQ(fs::exists("z.txt"), row.reportExists);
        EXPECT_FALSE(fs::exists("peddraw.txt"));
        EXPECT_FALSE(fs::exists("grdraw.txt"));
    }
    // A new folder without sim_in.txt, for the case where there are no settings to open.
    TempFolder none;
    EXPECT_EQ(runPedflow({}).message, "cannot open sim_in.txt");
}

TEST(PedflowReport, BlupRunWritesWeightsAndTrace)
{
    TempFolder tmp;
    writeText("sim_in.txt", "\"blup\"\n\"b.txt\"\n4\n1\n1\n10,20\n2\n2\n0.25\n2\n3\n");
    std::ostringstream t26, t27;
    RunOptions options{99};
    // The callback hands out references, so both streams are locals that outlive the run. With it
    // set, the trace goes to them and Trace26File must not appear on disk.
    options.trace = [&](int unit) -> std::ostream& { return unit == 26 ? t26 : t27; };
    const RunOutcome outcome = runPedflow(options);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const auto r = lines(readText("b.txt"));
    ASSERT_NE(findLine(r, "Selection method: BLUP (Wray&Hill, 1989) "), nullptr);
    const std::string* self = findLine(r, "blup weights (self) :");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->size(), 24u + 6 * 11);
    EXPECT_EQ(findLine(r, "E(a) :"), nullptr);
    EXPECT_EQ(findLine(r, "beta :")->size(), 24u + 4 * 11);
    // Without the E(a) block the deltaF block still ends in two empty lines before the closing rule.
    std::size_t at = 0;
    ASSERT_NE(findLine(r, "se.mean deltaF :", &at), nullptr);
    // Guards the three reads below, the last of which is at + 3.
    ASSERT_GT(r.size(), at + 3);
    EXPECT_EQ(r[at + 1], "");
    EXPECT_EQ(r[at + 2], "");
    EXPECT_EQ(r[at + 3], std::string(80, '*'));
    EXPECT_EQ(lines(t26.str()).size(), 60u);
    EXPECT_EQ(lines(t27.str()).size(), 27u);
    EXPECT_FALSE(fs::exists(Trace26File));
}

// Small settings files that ask for huge runs or a report outside the work folder: each is
// refused at once with its reason, nothing sized by the counts (the sanitizer build would report
// an allocation beyond its limit) and no file written but "pedflow.out".
TEST(PedflowReport, HostileSettingsRefusedBeforeAllocating)
{
    // Varies only the fields under test: report name, generations, parents, male offspring and
    // replicates. The others stay at valid values, so a refusal comes from the field a row sets.
    auto settings = [](const std::string& report, const std::string& gen, const std::string& parents,
                       const std::string& moff, const std::string& rep) {
        return "\"r\"\n\"" + report + "\"\n" + gen + "\n1\n1\n" + parents + "\n" + moff + "\n1\n0.7\n" + rep + "\n1\n";
    };
    // The first row breaks two limits and shows that the offspring count is refused before the
    // animal total. The second needs 6 + 4 x 2 x 1073741824 = 8589934598 animals, which does not
    // fit in 32 bits, so the sum must be formed in a wider type. In the fifth, 6 + 8 x 20 = 166
    // animals pass alone, but 100000 replicates make 16600000. The sixth stays below the animal
    // limit with 5010000 and is stopped by its memory need.
    struct Row { std::string settings; const char* message; } rows[] = {
        {settings("z.txt", "1073741824", "2,4", "2147483647", "1"),
         "ERROR!!, the run asks for 2147483647 male offspring per mating, above the limit of 6000000"},
        {settings("z.txt", "1073741824", "2,4", "1", "1"),
         "ERROR!!, the run asks for 8589934598 animals per replicate, above the limit of 6000000"},
        {settings("z.txt", "6", "2147483647,2147483647", "1", "1"),
         "ERROR!!, the run asks for 2147483647 parents of one sex, above the limit of 6000000"},
        {settings("z.txt", "6", "2,4", "1", "100000000"),
         "ERROR!!, the run asks for 100000000 replicates, above the limit of 100000"},
        {settings("z.txt", "20", "2,4", "1", "100000"),
         "ERROR!!, the run asks for 16600000 animals in all replicates, above the limit of 6000000"},
        {settings("z.txt", "2", "10000,1000000", "1", "1"),
         "ERROR!!, the run needs 3891949 MB, above the limit of 2048 MB"},
        {settings("/tmp/z.txt", "6", "2,4", "1", "1"),
         "cannot create the report file /tmp/z.txt: line 2 of sim_in.txt must name a plain file in the current folder"},
        {settings("../z.txt", "6", "2,4", "1", "1"),
         "cannot create the report file ../z.txt: line 2 of sim_in.txt must name a plain file in the current folder"},
        {settings("a\\z.txt", "6", "2,4", "1", "1"),
         "cannot create the report file a\\z.txt: line 2 of sim_in.txt must name a plain file in the current folder"},
        {settings("C:z.txt", "6", "2,4", "1", "1"),
         "cannot create the report file C:z.txt: line 2 of sim_in.txt must name a plain file in the current folder"},
        {settings("..", "6", "2,4", "1", "1"),
         "cannot create the report file ..: line 2 of sim_in.txt must name a plain file in the current folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings);
        TempFolder tmp;
        writeText("sim_in.txt", row.settings);
        const RunOutcome outcome = runPedflow({1});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(readText("pedflow.out"), std::string("ERROR\n") + row.message + "\n");
        std::size_t files = 0;
        // Counts what is in the folder besides the settings and the status file, so a stray file
        // of whatever name fails the test.
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            files += entry.path().filename() != "sim_in.txt" && entry.path().filename() != "pedflow.out";
        EXPECT_EQ(files, 0u);
    }
}
