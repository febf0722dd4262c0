#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" void simp_tvr(void);
extern "C" const char* simp_tvr_error(void);

namespace fs = std::filesystem;

TEST(PedflowEntry, ReturnsToTheHostWithAnErrorInsteadOfEnding)
{
    TempFolder tmp;
    simp_tvr();   // no work file
    EXPECT_STREQ(simp_tvr_error(), "cannot open sim_in.txt");
    EXPECT_EQ(readText("pedflow.out"), "ERROR\ncannot open sim_in.txt\n");

    writeText("sim_in.txt", "\"r\"\n\"z.txt\"\n6\n1\n1\n2,4\n1\n1\n1.5\n1\n1\n");
    simp_tvr();
    EXPECT_STREQ(simp_tvr_error(), "ERROR!!, heritability out of range");
    EXPECT_FALSE(fs::exists("peddraw.txt"));
}

TEST(PedflowEntry, TwoRunsInARowWithAFixedSeed)
{
    TempFolder tmp;
    setenv("PEDFLOW_SEED", "31415", 1);
    writeText("sim_in.txt", contributionsSettings());
    simp_tvr();
    EXPECT_STREQ(simp_tvr_error(), "");
    const std::string first = readText("zqout.txt");
    fs::remove("zqout.txt");
    simp_tvr();
    EXPECT_STREQ(simp_tvr_error(), "");
    EXPECT_EQ(readText("zqout.txt"), first);
    EXPECT_EQ(readText("pedflow.out"), "OK\n\n");
    unsetenv("PEDFLOW_SEED");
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
        const std::string error = simp_tvr_error();
        EXPECT_NE(error.find("names a file of the library's own"), std::string::npos) << error;
        EXPECT_EQ(readText("pedflow.out"), "ERROR\n" + error + "\n");
        EXPECT_EQ(readText("sim_in.txt"), settings);
        EXPECT_FALSE(fs::exists("grdraw.txt"));
        EXPECT_FALSE(fs::exists("peddraw.txt"));
    }
}
