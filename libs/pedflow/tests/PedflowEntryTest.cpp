#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" void simp_tvr(void);

namespace fs = std::filesystem;

TEST(PedflowEntry, ReturnsToTheHostWithItsReasonInTheStatusFile)
{
    TempFolder tmp;
    simp_tvr();   // no work file
    EXPECT_EQ(readText("pedflow.out"), "ERROR\ncannot open sim_in.txt\n");

    writeText("sim_in.txt", "\"r\"\n\"z.txt\"\n6\n1\n1\n2,4\n1\n1\n1.5\n1\n1\n");
    simp_tvr();
    EXPECT_EQ(readText("pedflow.out"), "ERROR\nERROR!!, heritability out of range\n");
    EXPECT_FALSE(fs::exists("peddraw.txt"));
}

TEST(PedflowEntry, TwoRunsInARowWithAFixedSeed)
{
    TempFolder tmp;
    setenv("PEDFLOW_SEED", "31415", 1);
    writeText("sim_in.txt", contributionsSettings());
    simp_tvr();
    EXPECT_EQ(readText("pedflow.out"), "OK\n\n");
    const std::string first = readText("zqout.txt");
    fs::remove("zqout.txt");
    fs::remove("pedflow.out");
    simp_tvr();
    EXPECT_EQ(readText("zqout.txt"), first);
    EXPECT_EQ(readText("pedflow.out"), "OK\n\n");
    unsetenv("PEDFLOW_SEED");
}

// The BLUP set-up's trace streams stay connected between calls: a second run continues after
// the first one's lines; a run under another method writes nothing to them.
TEST(PedflowEntry, TraceStreamsContinueAcrossRuns)
{
    TempFolder tmp;
    writeText("sim_in.txt", "\"blup\"\n\"b.txt\"\n4\n1\n1\n10,20\n2\n2\n0.25\n1\n3\n");
    simp_tvr();
    ASSERT_EQ(readText("pedflow.out"), "OK\n\n");
    const std::string first26 = readText("blup_trace26.txt"), first27 = readText("blup_trace27.txt");
    ASSERT_FALSE(first26.empty());
    ASSERT_FALSE(first27.empty());
    simp_tvr();
    EXPECT_EQ(readText("blup_trace26.txt"), first26 + first26);
    EXPECT_EQ(readText("blup_trace27.txt"), first27 + first27);
    writeText("sim_in.txt", contributionsSettings());
    simp_tvr();
    EXPECT_EQ(readText("pedflow.out"), "OK\n\n");
    EXPECT_EQ(readText("blup_trace26.txt"), first26 + first26);
}

// A report named after one of the library's own files would overwrite the run's settings or a
// drawing file: refused before anything is written, the reason in "pedflow.out". (Line 2 keeps
// at most 10 characters of a name, so these are the own names it can hold.)
TEST(PedflowEntry, RefusesItsOwnFilesAsReportName)
{
    for (const std::string name : {"sim_in.txt", "grdraw.txt", "SIM_IN.TXT", "GrDraw.txt"}) {
        SCOPED_TRACE(name);
        TempFolder tmp;
        std::string settings = contributionsSettings();
        settings.replace(settings.find("zqout.txt"), 9, name);
        writeText("sim_in.txt", settings);
        writeText("grdraw.txt", "old graph\n");
        simp_tvr();
        const std::string status = readText("pedflow.out");
        EXPECT_EQ(status.rfind("ERROR\n", 0), 0u) << status;
        EXPECT_NE(status.find("names a file of the library's own"), std::string::npos) << status;
        EXPECT_EQ(readText("sim_in.txt"), settings);
        EXPECT_FALSE(fs::exists("grdraw.txt"));
        EXPECT_FALSE(fs::exists("peddraw.txt"));
    }
}
