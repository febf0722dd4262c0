// Sire Breed herd: grading up and rotation move the breed classes as the mating rule says,
// the age structure follows survival, refused inputs change nothing, and the merit axes.

#include "CoreData.h"
#include "SireBrCore.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {

SireBrInputs inputs(double first, double last, double survival, double home = 1, double rotation = 50)
{
    SireBrInputs in;
    in.breeds = {false, true, true, false, false};
    in.firstDrop = first;
    in.lastDrop = last;
    in.survival = survival;
    in.homeBox = home;
    in.rotationBox = rotation;
    return in;
}

SireBrHerd herd(const SireBrInputs& in)
{
    SireBrSetup s;
    EXPECT_EQ(checkSireBrInputs(in, s), SireBrRefusal::None);
    return SireBrHerd(s, CoreData::builtInDefault());
}

// The one class that holds all of age 1 (or -1 when the females are spread).
int onlyClass(const SireBrHerd& h)
{
    for (int c = 0; c < SireBrClasses; ++c)
        if (h.herdShare(1, c) == 1) return c;
    return -1;
}

TEST(SireBrCore, GradingUpReachesClassHundredInSevenYears)
{
    SireBrHerd h = herd(inputs(1, 1, 1));
    const int expected[] = {50, 75, 88, 94, 97, 99, 100};
    for (int c : expected) {
        ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50));
        EXPECT_EQ(onlyClass(h), c) << "year " << h.year();
    }
}

TEST(SireBrCore, TwoBreedRotationSettlesAt34And67)
{
    SireBrHerd h = herd(inputs(1, 1, 1));
    for (int y = 0; y < 40; ++y) ASSERT_TRUE(h.nextYear(SireBrPolicy::Rotate, 50));
    const int a = onlyClass(h);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::Rotate, 50));
    const int b = onlyClass(h);
    EXPECT_EQ(std::min(a, b), 34);
    EXPECT_EQ(std::max(a, b), 67);
}

TEST(SireBrCore, RotationFactorsAtTheEnds)
{
    // Factor 0 is grading back; factor 100 grades up except for class-100 dams.
    SireBrHerd back = herd(inputs(1, 1, 1)), up = herd(inputs(1, 1, 1));
    for (int y = 0; y < 3; ++y) {
        ASSERT_TRUE(back.nextYear(SireBrPolicy::Rotate, 0));
        ASSERT_TRUE(up.nextYear(SireBrPolicy::Rotate, 100));
    }
    EXPECT_EQ(onlyClass(back), 0);
    EXPECT_EQ(onlyClass(up), 88);
}

TEST(SireBrCore, AgeSharesFollowSurvival)
{
    SireBrHerd h = herd(inputs(2, 3, 0.5));
    EXPECT_DOUBLE_EQ(h.ageShare(1), 1 / 1.75);
    EXPECT_DOUBLE_EQ(h.ageShare(3), .25 / 1.75);
    EXPECT_DOUBLE_EQ(h.breederShare(), .75 / 1.75);
    SireBrHerd dead = herd(inputs(1, 4, 0));
    EXPECT_DOUBLE_EQ(dead.ageShare(1), 1);
    EXPECT_DOUBLE_EQ(dead.ageShare(2), 0);
    EXPECT_DOUBLE_EQ(dead.breederShare(), 1);
}

TEST(SireBrCore, GradeUpOverThreeAges)
{
    // Ages 1..3, first drop 2, survival 1: year 3 has half its daughters in class 75
    // (from the class-50 dams of age 2) and half in class 50 (from the pure dams of age 3).
    SireBrHerd h = herd(inputs(2, 3, 1));
    EXPECT_DOUBLE_EQ(h.breederShare(), 2. / 3);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50));
    EXPECT_DOUBLE_EQ(h.daughterShare(50), 1);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50));
    EXPECT_DOUBLE_EQ(h.daughterShare(50), 1);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50));
    EXPECT_DOUBLE_EQ(h.daughterShare(75), .5);
    EXPECT_DOUBLE_EQ(h.daughterShare(50), .5);
    double sum = 0;
    for (int b = 0; b < SireBrClasses; ++b) sum += h.meritShare(1, b);
    EXPECT_NEAR(sum, 1, 1e-12);
}

TEST(SireBrCore, MeritUsesTheDamsOwnShare)
{
    // Under rotation a class-67 daughter can come only from a class-34 dam (imported sire):
    // her maternal terms use q = .34, not a share guessed back from her own class.
    SireBrHerd h = herd(inputs(1, 1, 1));
    for (int y = 0; y < 41; ++y) ASSERT_TRUE(h.nextYear(SireBrPolicy::Rotate, 50));
    ASSERT_EQ(h.daughterShare(67), 1);
    const double m = h.merit(1, .67, .34);
    const double bin = std::nearbyint(100 * (m - h.meritMin(1)) / h.meritRange(1));
    EXPECT_EQ(h.meritShare(1, static_cast<int>(bin)), 1);
}

TEST(SireBrCore, RefusalsInTheirOrder)
{
    struct Row { SireBrInputs in; SireBrRefusal why; } rows[] = {
        {[] { auto i = inputs(2, 8, .8); i.breeds = {false, true, true, true, false}; return i; }(), SireBrRefusal::BreedCount},
        {[] { auto i = inputs(2, 8, .8); i.breeds = {}; return i; }(), SireBrRefusal::BreedCount},
        {inputs(0, 8, .8), SireBrRefusal::FirstDrop},
        {inputs(2, 25, .8), SireBrRefusal::LastDrop},
        {inputs(2, 8, 1.2), SireBrRefusal::Survival},
        {inputs(2, 8, .8, 3), SireBrRefusal::HomeBreed},
        {inputs(2, 8, .8, 1.5), SireBrRefusal::HomeBreed},
        {inputs(2, 8, .8, 1, 101), SireBrRefusal::RotationFactor},
        {inputs(2, 8, .8, 1, -.5), SireBrRefusal::RotationFactor},
    };
    for (const Row& r : rows) {
        SireBrSetup s;
        s.rotationFactor = 77;
        EXPECT_EQ(checkSireBrInputs(r.in, s), r.why);
        EXPECT_EQ(s.rotationFactor, 77);   // nothing written on a refusal
    }
    SireBrSetup s;
    SireBrInputs in = inputs(2, 8, .8, 2, 50.9);
    in.breeds = {false, false, false, true, true};
    ASSERT_EQ(checkSireBrInputs(in, s), SireBrRefusal::None);
    EXPECT_EQ(s.homeBreed, 4);
    EXPECT_EQ(s.importedBreed, 3);
    EXPECT_EQ(s.rotationFactor, 50);
}

TEST(SireBrCore, AxisLimitsRoundOutwardWithTheirSign)
{
    struct Row { double x; bool up; double expected; } rows[] = {
        {37.6, true, 38}, {37.6, false, 37}, {452, true, 460}, {1234, false, 1200}, {.45, true, .45},
        {-3.21, false, -3.3}, {-3.2, false, -3.2}, {-12.3, false, -13}, {-9.6, true, -9.6}, {-250, false, -250}, {0, true, 0},
    };
    for (const Row& r : rows) EXPECT_NEAR(roundAxisLimit(r.x, r.up), r.expected, 1e-9) << r.x;
    // Merits below -9.4 keep a usable axis (they once became the overflow mark, then 0).
    CoreData d = CoreData::builtInDefault();
    for (int b = 1; b <= 4; ++b) d.DirectMeans[1][b] = -50.f - b;
    SireBrSetup s;
    ASSERT_EQ(checkSireBrInputs(inputs(1, 1, 1), s), SireBrRefusal::None);
    SireBrHerd h(s, d);
    EXPECT_LT(h.meritMin(1), -54);
    EXPECT_GT(h.meritRange(1), 0);
    EXPECT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50));
}

TEST(SireBrCore, YearWithoutBreedersChangesNothing)
{
    SireBrHerd h = herd(inputs(2, 3, 0));   // every female dies before her first drop
    EXPECT_FALSE(h.canRunYear(false));
    EXPECT_FALSE(h.nextYear(SireBrPolicy::GradeUp, 50));
    EXPECT_EQ(h.year(), 0);
    EXPECT_EQ(onlyClass(h), 0);
}

} // namespace
