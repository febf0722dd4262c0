/*
 * Feeds texts of "mate.dat" to readMateSettings and checks the stored values, the sizes derived
 * from them and the wording of refusals. DatFile writes a valid file from defaults, and a test
 * changes only the fields it is about; texts that DatFile cannot produce, such as cut or oddly
 * spaced ones, are spelled out by hand. Each record stands on a line of its own in DatFile's
 * output, so a line number in an expected message is also the record number there.
 */
#include "MateSettings.h"
#include "MateTestSupport.h"

#include <gtest/gtest.h>

using namespace tavir::mate;
using tavir::mate::testing::DatFile;

TEST(MateSettings, ReadsWindowFileAndDerivesSizes)
{
    DatFile dat;
    dat.d[0] = 4;
    dat.dm[5] = -2;
    // The other breeds stay at 100, so the mean of breeds 1 and 2 becomes (100 + 120) / 2 = 110.
    dat.g[1] = 120;
    for (const char* eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CRLF" : "LF");
        dat.eol = eol;
        ReadError err;
        const auto s = readMateSettings(dat.text(), err);
        ASSERT_TRUE(s) << err.message;
        EXPECT_EQ(s->NDGENO, 150);
        EXPECT_EQ(s->NRANDOM, 17);
        EXPECT_DOUBLE_EQ(s->H2, 0.3);
        EXPECT_DOUBLE_EQ(s->G[4], 110 + 4);   // F1 of breeds 1 and 2: mean plus heterosis
        EXPECT_DOUBLE_EQ(s->MG[9], -2);       // F1 of breeds 3 and 4
        // The defaults are 10 sires, 5 dams each and 4 progeny per dam: 10 x 5 = 50 families and
        // 200 progeny, split evenly into 100 males and 100 females.
        EXPECT_EQ(s->NFAMS, 50);
        EXPECT_EQ(s->NHM, 100);
        EXPECT_EQ(s->NHF, 100);
        // The expected totals add ten foreign candidates per unit of nfm and nff to the home
        // animals: 100 + 10 x 10 = 200 males and 100 + 10 x 50 = 600 females.
        EXPECT_EQ(s->MALES, 200);
        EXPECT_EQ(s->FMALES, 600);
        EXPECT_EQ(s->NDCTOT, 800);
        // One more than the genotype limit of 150.
        EXPECT_EQ(s->NDCGS, 151);
    }
}

TEST(MateSettings, ForcesTraitsEvenProgenyAndClampsHeritability)
{
    DatFile dat;
    dat.traits = 4;
    dat.progeny = 5;
    dat.h2 = 1.2;
    ReadError err;
    auto s = readMateSettings(dat.text(), err);
    ASSERT_TRUE(s) << err.message;
    EXPECT_EQ(s->NTRAITS, 1);
    // An odd progeny number drops to the even one below, so that half of it, here 2, can be male.
    EXPECT_EQ(s->NPROG, 4);
    EXPECT_EQ(s->NMALES, 2);
    EXPECT_DOUBLE_EQ(s->H2, 1.0);

    dat.h2 = -0.5;
    s = readMateSettings(dat.text(), err);
    ASSERT_TRUE(s) << err.message;
    EXPECT_DOUBLE_EQ(s->H2, 0.0);

    // A genotype limit below 1 and a negative standard deviation are read as they stand.
    dat.genotypes = -3;
    dat.sdp = -10;
    s = readMateSettings(dat.text(), err);
    ASSERT_TRUE(s) << err.message;
    EXPECT_EQ(s->NDGENO, -3);
    EXPECT_DOUBLE_EQ(s->SDP, -10);
}

TEST(MateSettings, RecordsSkipLeftoversAndContinueOnNextLine)
{
    // Record 1 takes three values and drops the two 99s. Record 2 accepts a comma as separator and
    // goes on past the empty line to find its 4. The next record must then start on a fresh line,
    // which the 50 in NFF confirms.
    const std::string text = "1 150 3 99 99\n10,5\n\n4\n10 50\n10 .3 0\n1 2 3 4\n0 0 0 0\n0 0 0 0 0 0\n"
                             "0 0 0 0 0 0\n1 .3 1\n1\n1\n1 0\n0 0\n5 0";   // no line end at the end
    ReadError err;
    const auto s = readMateSettings(text, err);
    ASSERT_TRUE(s) << err.message;
    EXPECT_EQ(s->NRANDOM, 3);
    EXPECT_EQ(s->NPROG, 4);
    EXPECT_EQ(s->NFF, 50);
    EXPECT_DOUBLE_EQ(s->G[3], 4);
    EXPECT_EQ(s->NGEN, 5);
}

TEST(MateSettings, RefusesWhatCannotRun)
{
    // The lambdas capture nothing, so they convert to plain function pointers. Two rows rest on
    // arithmetic: 1000 x 600 x 4 = 2400000 progeny pass the limit, and nff 100000 gives 10 x
    // 100000 + 100 home females + 200 males = 1000300 candidates. In the 32-bit row each factor
    // fits, but their product of 4e18 does not, so it must be refused rather than wrap to a small
    // size.
    struct Row {
        const char* what;
        void (*change)(DatFile&);
        const char* message;   // part of the refusal
    } rows[] = {
        {"fraction of dams", [](DatFile& d) { d.dams = 25.5; }, "line 2: '25.5' is not a whole number"},
        {"fraction in product", [](DatFile& d) { d.nff = 127.5; }, "line 3: '127.5' is not a whole number"},
        {"no sires", [](DatFile& d) { d.sires = 0; }, "sires must be at least 1"},
        {"no dams", [](DatFile& d) { d.dams = 0; }, "dams per sire must be at least 1"},
        {"one progeny", [](DatFile& d) { d.progeny = 1; }, "progeny per dam must be at least 2"},
        {"negative imports", [](DatFile& d) { d.nfm = -1; }, "foreign candidates"},
        {"too many genotypes", [](DatFile& d) { d.genotypes = 1001; }, "number of genotypes must be at most 1000"},
        {"negative generations", [](DatFile& d) { d.generations = -1; }, "generations must be 0 to 1000"},
        {"too many progeny", [](DatFile& d) { d.sires = 1000; d.dams = 600; d.nff = 600000; }, "above the limit of 1000000"},
        {"too many candidates", [](DatFile& d) { d.nff = 100000; }, "candidates per generation number 1000300"},
        {"sizes past 32 bits", [](DatFile& d) { d.sires = 2000000000; d.dams = 2000000000; }, "above the limit"},
        {"beyond int32", [](DatFile& d) { d.sires = 3e9; }, "line 2: '3000000000' is out of range"},
        {"beyond int16", [](DatFile& d) { d.open = 40000; }, "line 12: '40000' is out of range"},
        {"huge value", [](DatFile& d) { d.g[2] = 1e300; }, "line 5: '1e+300' is out of range"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new DatFile for each row keeps one row's change from causing the next row's refusal.
        DatFile dat;
        r.change(dat);
        ReadError err;
        EXPECT_FALSE(readMateSettings(dat.text(), err));
        EXPECT_NE(err.message.find(r.message), std::string::npos) << err.message;
    }

    // Damaged texts: words, a cut file, an empty file.
    struct Text {
        // Owned text, because one row is put together at run time with a word of 1000 letters,
        // which the message must shorten.
        std::string text;
        const char* message;
    } texts[] = {
        {"1 150 0\n10 5 4\n10 50\nabc .3 0\n", "line 4: 'abc' is not a number"},
        {"1 150 0\n10 5 4\n10 50\n" + std::string(1000, 'a') + " .3 0\n",
         "line 4: 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'... (1000 characters) is not a number"},
        {"1 150 0\n10 5 4\n10 50\n10 .3 0\n1 2 3 4\n", "ends before record 6"},
        {"", "ends before record 1"},
        {"1 150 0\n10 5 4\n10 50\n10 .3 0\n1 2 3 4\n0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n1 .3 1\n1\n1\n1 0\n0 0\n5 inf\n",
         "line 14: 'inf' is not a whole number"},
        {"1 150 0\n10 5 4\n10 50\n10 .3 0\n1 2 3 4\n0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n1 .3 nan\n", "'nan' is not a number"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        ReadError err;
        EXPECT_FALSE(readMateSettings(t.text, err));
        EXPECT_NE(err.message.find(t.message), std::string::npos) << err.message;
    }
}

// Items are read as the file writes them, with "." whatever the locale, D exponents too; a value
// below the smallest double reads as 0, one beyond the largest is out of range, named as written.
TEST(MateSettings, NumbersReadAsWrittenWithTheirRange)
{
    auto text = [](const std::string& g1, const std::string& generations) {
        return "1 150 0\n10 5 4\n10 50\n10 .3 0\n" + g1 + " 2 3 4\n0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n"
               "1 .3 1\n1\n1\n1 0\n0 0\n" + generations + " 0\n";
    };
    // The value counts only where message is null; rows with a message end in a refusal and leave
    // it unused.
    struct Row { std::string g1, generations; double value; const char* message; } rows[] = {
        {"1E-400", "5", 0, nullptr}, {"-1D-400", "5", 0, nullptr}, {"1.5D1", "5", 15, nullptr},
        {"+2.5", "5", 2.5, nullptr}, {"7", "1E-400", 7, nullptr},
        {"1E400", "5", 0, "mate.dat line 5: '1E400' is out of range"},
        {"-1D400", "5", 0, "mate.dat line 5: '-1D400' is out of range"},
        {"+-5", "5", 0, "mate.dat line 5: '+-5' is not a number"},
        {"7", "1E400", 0, "mate.dat line 14: '1E400' is out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.g1 + " " + row.generations);
        ReadError err;
        const auto s = readMateSettings(text(row.g1, row.generations), err);
        if (row.message) {
            EXPECT_FALSE(s);
            // Compared whole, unlike the partial matches above, so the file name and the item's
            // spelling are fixed too.
            EXPECT_EQ(err.message, row.message);
        } else {
            ASSERT_TRUE(s) << err.message;
            // Exact comparison; a negative value that underflows may come back as -0, which equals
            // 0.
            EXPECT_EQ(s->G[0], row.value);
            // The 1E-400 row underflows to 0, which counts as a whole number and is accepted.
            EXPECT_EQ(s->NGEN, row.generations == "5" ? 5 : 0);
        }
    }
}
