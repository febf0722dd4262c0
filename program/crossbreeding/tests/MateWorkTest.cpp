// The Mate work file: the defaults from the core data, "mate.dat" for the default core data
// against a golden file, and the checks made before the library is called.

#include "CoreData.h"
#include "LangTexts.h"
#include "MateWork.h"
#include "TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace tavir;

namespace {

// The defaults are the core data as they stand: dams per sire in single precision and not
// rounded, progeny per dam rounded and made even. What the library cannot take is refused
// at Run, naming the box.
TEST(MateWork, DefaultsTakeTheCoreDataAsTheyStand)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    const struct { float males, females, lastDrop, weaning; const char *sires, *dams, *prog, *refused; } rows[] = {
        {20, 500, 4, 1, "20", "25", "4", nullptr},   // 3.5 gives 3, odd, so 4
        {15, 500, 4, 1, "15", "33.33333", "4", "Dams per sire"},
        {20, 500, 6, .9f, "20", "25", "4", nullptr},   // 5 x .9 in single precision is just below 4.5
        {.5f, 500, 4, 1, ".5", "1000", "4", "Sires at home"},
        {0, 500, 4, 1, "0", "0", "4", "Sires at home"},   // no males: no dams per sire
        {20, 500, 4, 0, "20", "25", "0", "Progeny per dam"},
        {2.1e9f, 500, 4, 1, "2.1E+09", "2.380952E-07", "4", "Dams per sire"},
        {20, 500, 1e30f, 1, "20", "25", "1E+30", "Progeny per dam"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.males << " " << r.females << " " << r.lastDrop << " " << r.weaning);
        CoreData d = CoreData::builtInDefault();
        d.PopBreedingMales = r.males;
        d.PopBreedingFemales = r.females;
        d.PopFemaleFirstDrop = 2;
        d.PopFemaleLastDrop = r.lastDrop;
        d.PopWeaningRate = r.weaning;
        const MateBoxes b = mateDefaults(d);
        EXPECT_EQ(mateBoxText(b.nSires), r.sires);
        EXPECT_EQ(mateBoxText(b.nDams), r.dams);
        EXPECT_EQ(mateBoxText(b.nProg), r.prog);
        const auto why = mateBoxesProblem(b, d);
        ASSERT_EQ(why.has_value(), r.refused != nullptr);
        if (why) {
            EXPECT_TRUE(why->startsWith(QLatin1String(r.refused))) << why->toStdString();
        }
    }
    EXPECT_EQ(mateBoxText(.5), ".5");
}

// A box whose text is not a number as a whole is named; an empty box reads 0.
TEST(MateWork, BoxTextsThatAreNoNumberAreNamed)
{
    const struct { int box; const char* text; const char* says; } rows[] = {
        {6, "abc", "Cost per male: 'abc' is not a number."},
        {3, "0,5", "Progress in foreign populations: '0,5' is not a number."},
        {0, "12abc", "Sires at home: '12abc' is not a number."},
        {7, "", nullptr}, {7, " -1.5E2 ", nullptr},
    };
    for (const auto& r : rows) {
        const auto why = mateBoxTextProblem(r.box, QString::fromLatin1(r.text));
        ASSERT_EQ(why.has_value(), r.says != nullptr) << r.text;
        if (why) {
            EXPECT_EQ(why->toStdString(), r.says);
        }
    }
}

TEST(MateWork, DefaultWorkFileMatchesGolden)
{
    const CoreData d = CoreData::builtInDefault();
    MateBoxes b = mateDefaults(d);
    b.reportLevel = 2;
    QStringList golden;
    ASSERT_TRUE(readTextLines(QDir(TAVIR_TEST_DATA).filePath("mate_default.dat"), TextFileKind::WorkFile, golden));
    EXPECT_EQ(mateDatLines(b, d), golden);
    EXPECT_FALSE(mateBoxesProblem(b, d).has_value());
}

// Run refuses only what the library cannot read or run, naming the box; what it takes as it
// comes (an odd progeny count, any open value, a closing generation the open population never
// uses) is written as it stands.
TEST(MateWork, BoxesAreCheckedAgainstWhatTheLibraryTakes)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    const CoreData d = CoreData::builtInDefault();
    struct Row { double MateBoxes::*field; double value; const char* says; } rows[] = {
        {&MateBoxes::nSires, 0, "Sires at home must be at least 1."},
        {&MateBoxes::nDams, 2.5, "Dams per sire must be a whole number."},
        {&MateBoxes::nProg, 1, "Progeny per dam must be at least 2."},
        {&MateBoxes::nProg, 3e9, "Progeny per dam must lie between 2 and 2147483647."},
        {&MateBoxes::totGen, 1001, "Total generations must lie between 0 and 1000."},
        {&MateBoxes::totGen, -1, "Total generations must lie between 0 and 1000."},
        {&MateBoxes::openClose, 40000, "Home population open (1) or closed (0) must lie between -32768 and 32767."},
        {&MateBoxes::openClose, .5, "Home population open (1) or closed (0) must be a whole number."},
        {&MateBoxes::closeFrom, -40000, "Generation closed from must lie between -32768 and 32767."},
        {&MateBoxes::nGenotypes, 5000, "Maximum number of genotypes must be at most 1000."},
        {&MateBoxes::ranSeed, 3e9, "Random seed must lie between -2147483648 and 2147483647."},
        {&MateBoxes::nSires, 6000, "Sires at home x dams per sire x progeny per dam is above the limit of 1000000."},
        {&MateBoxes::nSires, 1000, "Sires at home, dams per sire and progeny per dam give 1210000 candidates"},
        {&MateBoxes::costM, 1e300, "Cost per male must be a number below"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.says);
        MateBoxes b = mateDefaults(d);
        b.nDams = 100;
        b.nProg = 2;
        b.*(r.field) = r.value;
        const auto why = mateBoxesProblem(b, d);
        ASSERT_TRUE(why.has_value());
        EXPECT_TRUE(why->startsWith(QLatin1String(r.says))) << why->toStdString();
    }
    const Row runs[] = {
        {&MateBoxes::nProg, 3, nullptr}, {&MateBoxes::nProg, 5, nullptr},
        {&MateBoxes::openClose, 2, nullptr}, {&MateBoxes::openClose, -7, nullptr},
        {&MateBoxes::closeFrom, -1, nullptr}, {&MateBoxes::closeFrom, 500, nullptr},
        {&MateBoxes::totGen, 100, nullptr}, {&MateBoxes::totGen, 1000, nullptr},
        {&MateBoxes::nGenotypes, 0, nullptr}, {&MateBoxes::nGenotypes, -3, nullptr},
        {&MateBoxes::ranSeed, -2147483648.0, nullptr},
    };
    for (const Row& r : runs) {
        MateBoxes b = mateDefaults(d);
        b.*(r.field) = r.value;
        const auto why = mateBoxesProblem(b, d);
        EXPECT_FALSE(why.has_value()) << r.value << ": " << why.value_or(QString()).toStdString();
    }
}

// A finished report ends with the line of its last generation; a stopped one with its stop line.
TEST(MateWork, StopLineEndsAStoppedReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mate.out");
    const QString head = QStringLiteral(" NUMBER OF SIRES IN THE HOME POPULATION.   10\r\n \r\n  GEN     BGV\r\n \r\n"
                                        "   0     100.0      0.0      0.1    100.1      0    0  1.00  0.00  0.00  0.00 \r\n");
    struct Row { QString tail; const char* stop; } rows[] = {
        {"", nullptr},
        {"  ** 100.0\r\n", nullptr},
        {" TOO MANY SIRES IN GENOTYPE  100000000 AT ALLOCATION\r\n", "TOO MANY SIRES IN GENOTYPE  100000000 AT ALLOCATION"},
        {" \r\n 3 MALE GENOTYPES\r\n TOO MANY FEMALE GENOTYPES   6\r\n \r\n", "TOO MANY FEMALE GENOTYPES   6"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tail.toStdString());
        ASSERT_TRUE(writeTextFile(path, head + r.tail));
        const std::optional<QString> stop = mateStopLine(path);
        ASSERT_EQ(stop.has_value(), r.stop != nullptr);
        if (stop) {
            EXPECT_EQ(stop->toStdString(), r.stop);
        }
    }
    EXPECT_FALSE(mateStopLine(dir.filePath("none.out")).has_value());
}

// A herd of a million sires with a million dams each was refused with a message about line 3
// of the work file, which the user never sees; the message now names the boxes.
TEST(MateWork, OversizedHerdIsRefusedInTermsOfTheBoxes)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    const CoreData d = CoreData::builtInDefault();
    MateBoxes b = mateDefaults(d);
    b.nSires = 1e6;
    b.nDams = 1e6;
    const auto why = mateBoxesProblem(b, d);
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->contains(QLatin1String("Sires at home"))) << why->toStdString();
    EXPECT_FALSE(why->contains(QLatin1String("mate.dat"))) << why->toStdString();
}

} // namespace
