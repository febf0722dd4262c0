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
