// The C entry point as the program calls it: the report tells how the run ended.

#include "MateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Runs mate() in a work folder and checks the console output and "mate.out" against the way the
// run should end. Each test writes its input through DatFile, calls mate() and reads the report
// back. Later steps in a test build on files left by earlier ones, so their order matters.
extern "C" void mate(void);

using tavir::mate::testing::DatFile;
using tavir::mate::testing::readFile;
using tavir::mate::testing::WorkFolder;

namespace {

// Skips trailing newlines first, so "a\nb\n" gives "b" and not an empty line.
std::string lastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Runs mate() and returns what it wrote on standard output.
std::string runCapturingConsole()
{
    ::testing::internal::CaptureStdout();
    mate();
    return ::testing::internal::GetCapturedStdout();
}

} // namespace

TEST(MateLibrary, EachOutcomeShowsInTheReportWithoutEndingTheHost)
{
    WorkFolder folder;
    EXPECT_EQ(runCapturingConsole(), " mate.dat cannot be opened\n");   // no mate.dat
    EXPECT_FALSE(std::filesystem::exists("mate.out"));

    DatFile dat;
    dat.ra = -1;
    dat.write();
    // The temporary stream closes at the end of this statement, so the text is written before
    // mate() runs.
    std::ofstream("mate.out") << "earlier report\n";
    EXPECT_EQ(runCapturingConsole(), " DECOMP ERROR: NOT POS,DEF\n");
    EXPECT_EQ(readFile("mate.out"), "earlier report\n");

    dat.ra = 1;
    // The third male genotype exceeds this limit; the stop shows in the report while the console
    // stays empty.
    dat.genotypes = 2;
    dat.write();
    EXPECT_EQ(runCapturingConsole(), "");
    EXPECT_EQ(lastLine(readFile("mate.out")), " TOO MANY MALE GENOTYPES -  3 ++");

    dat.genotypes = 150;
    dat.write();
    EXPECT_EQ(runCapturingConsole(), "");
    EXPECT_EQ(lastLine(readFile("mate.out")).substr(0, 4), "   5");
}

TEST(MateLibrary, SeedFromEnvironmentRepeatsAClockSeededRun)
{
    WorkFolder folder;
    DatFile dat;
    dat.seed = 0;
    dat.write();
    ASSERT_EQ(setenv("MATE_SEED", "321", 1), 0);
    mate();
    const std::string first = readFile("mate.out");
    ASSERT_EQ(lastLine(first).substr(0, 4), "   5");
    mate();
    EXPECT_EQ(readFile("mate.out"), first);
    // Cleared so that the last run can take 321 only from the file.
    unsetenv("MATE_SEED");

    dat.seed = 321;   // the same seed written into the file
    dat.write();
    mate();
    EXPECT_EQ(readFile("mate.out"), first);
}
