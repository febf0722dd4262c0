// The C entry points as the program calls them.

#include "MateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" void mate(void);
extern "C" int mate_status(char* buf, int len);

using tavir::mate::testing::DatFile;
using tavir::mate::testing::readFile;
using tavir::mate::testing::WorkFolder;

TEST(MateLibrary, ReportsEachOutcomeWithoutEndingTheHost)
{
    WorkFolder folder;
    char buf[64];
    mate();   // no mate.dat
    EXPECT_EQ(mate_status(buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "mate.dat cannot be opened");
    EXPECT_EQ(mate_status(buf, 5), 2);
    EXPECT_STREQ(buf, "mate");   // cut to the buffer, NUL included
    EXPECT_EQ(mate_status(nullptr, 0), 2);

    DatFile dat;
    dat.ra = -1;
    dat.write();
    mate();
    EXPECT_EQ(mate_status(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "DECOMP ERROR: NOT POS,DEF");
    EXPECT_FALSE(std::filesystem::exists("mate.out"));

    dat.ra = 1;
    dat.genotypes = 2;
    dat.write();
    mate();
    EXPECT_EQ(mate_status(buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "TOO MANY MALE GENOTYPES -  3 ++");

    dat.genotypes = 150;
    dat.write();
    mate();
    EXPECT_EQ(mate_status(buf, sizeof buf), 0);
}

TEST(MateLibrary, SeedFromEnvironmentRepeatsAClockSeededRun)
{
    WorkFolder folder;
    DatFile dat;
    dat.seed = 0;
    dat.write();
    ASSERT_EQ(setenv("MATE_SEED", "321", 1), 0);
    mate();
    ASSERT_EQ(mate_status(nullptr, 0), 0);
    const std::string first = readFile("mate.out");
    mate();
    EXPECT_EQ(readFile("mate.out"), first);
    unsetenv("MATE_SEED");

    dat.seed = 321;   // the same seed written into the file
    dat.write();
    mate();
    EXPECT_EQ(readFile("mate.out"), first);
}
