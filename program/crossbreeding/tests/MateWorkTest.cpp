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

TEST(MateWork, DefaultsFromTheCoreData)
{
    CoreData d;
    d.PopBreedingMales = 20;
    d.PopBreedingFemales = 500;
    d.PopFemaleFirstDrop = 2;
    d.PopFemaleLastDrop = 4;
    d.PopWeaningRate = 1;
    MateBoxes b = mateDefaults(d);
    EXPECT_EQ(b.nSires, 20);
    EXPECT_EQ(b.nDams, 25);
    EXPECT_EQ(b.nProg, 4);   // 3.5 gives 3, odd, so 4
    d.PopBreedingMales = 15;
    EXPECT_EQ(mateDefaults(d).nDams, 33);   // 33.3 rounded to a whole number
    d.PopBreedingMales = 0;
    EXPECT_EQ(mateDefaults(d).nDams, 1);
    d.PopFemaleLastDrop = 6;
    d.PopWeaningRate = 0.9f;
    EXPECT_EQ(mateDefaults(d).nProg, 4);    // 5 x .9 in single precision is just below 4.5
    EXPECT_EQ(mateBoxText(.5), ".5");
}

// A parameter file may hold any real: each default is a count within its box's range.
TEST(MateWork, DefaultsFromAnyCoreDataRealAreCountsInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double males, females, lastDrop, weaning; double sires, dams, prog; } rows[] = {
        {20, 500, 4, 1, 20, 25, 4},
        {2.1e9, 500, 4, 1, 1e6, 1, 4},
        {-1e30, 500, 4, 1, 1, 1, 4},
        {20, 1e30, 4, 1, 20, 1e6, 4},
        {20, -1e30, 4, 1, 20, 1, 4},
        {20, 500, 1e30, 1, 20, 25, 1e6},
        {20, 500, 4, -1e30, 20, 25, 2},
        {20, 500, 4, 1e9, 20, 25, 1e6},
        {nan, nan, nan, nan, 1, 1, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.males << " " << r.females << " " << r.lastDrop << " " << r.weaning);
        CoreData d;
        d.PopBreedingMales = static_cast<float>(r.males);
        d.PopBreedingFemales = static_cast<float>(r.females);
        d.PopFemaleFirstDrop = 2;
        d.PopFemaleLastDrop = static_cast<float>(r.lastDrop);
        d.PopWeaningRate = static_cast<float>(r.weaning);
        const MateBoxes b = mateDefaults(d);
        EXPECT_EQ(b.nSires, r.sires);
        EXPECT_EQ(b.nDams, r.dams);
        EXPECT_EQ(b.nProg, r.prog);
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

TEST(MateWork, BoxesAreCheckedBeforeTheRun)
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    const CoreData d = CoreData::builtInDefault();
    struct Row { double MateBoxes::*field; double value; const char* says; } rows[] = {
        {&MateBoxes::nSires, 0, "Sires"}, {&MateBoxes::nDams, 2.5, "whole"}, {&MateBoxes::nProg, 3, "even"},
        {&MateBoxes::nProg, 0, "Progeny"}, {&MateBoxes::totGen, 100, "generations"}, {&MateBoxes::openClose, 2, "open"},
        {&MateBoxes::nGenotypes, 5000, "genotypes"}, {&MateBoxes::nSires, 5000, "limit"},
    };
    for (const Row& r : rows) {
        MateBoxes b = mateDefaults(d);
        if (r.field == &MateBoxes::nSires && r.value == 5000) b.nDams = 100;
        b.*(r.field) = r.value;
        const auto why = mateBoxesProblem(b, d);
        ASSERT_TRUE(why.has_value()) << r.says;
        EXPECT_TRUE(why->contains(QLatin1String(r.says), Qt::CaseInsensitive)) << why->toStdString();
    }
    MateBoxes b = mateDefaults(d);
    b.costM = 1e300;
    EXPECT_TRUE(mateBoxesProblem(b, d).has_value());
    // A genotype limit below 1 is the library's to run.
    for (double limit : {0.0, -3.0}) {
        b = mateDefaults(d);
        b.nGenotypes = limit;
        EXPECT_FALSE(mateBoxesProblem(b, d).has_value()) << limit;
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
