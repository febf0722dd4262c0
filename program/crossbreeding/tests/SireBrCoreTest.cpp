// Sire Breed herd: grading up and rotation move the breed classes as the mating rule says,
// the age structure follows survival, refused inputs build no herd, and the merit axes.

#include "CoreData.h"
#include "SireBrCore.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {

const CoreData& data()
{
    static const CoreData d = CoreData::builtInDefault();
    return d;
}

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
    return SireBrHerd(s, data());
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
        ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, data()));
        EXPECT_EQ(onlyClass(h), c) << "year " << h.year();
    }
}

TEST(SireBrCore, TwoBreedRotationSettlesAt34And67)
{
    SireBrHerd h = herd(inputs(1, 1, 1));
    for (int y = 0; y < 40; ++y) ASSERT_TRUE(h.nextYear(SireBrPolicy::Rotate, 50, data()));
    const int a = onlyClass(h);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::Rotate, 50, data()));
    const int b = onlyClass(h);
    EXPECT_EQ(std::min(a, b), 34);
    EXPECT_EQ(std::max(a, b), 67);
}

TEST(SireBrCore, RotationFactorsAtTheEnds)
{
    // Factor 0 is grading back; factor 100 grades up except for class-100 dams.
    SireBrHerd back = herd(inputs(1, 1, 1)), up = herd(inputs(1, 1, 1));
    for (int y = 0; y < 3; ++y) {
        ASSERT_TRUE(back.nextYear(SireBrPolicy::Rotate, 0, data()));
        ASSERT_TRUE(up.nextYear(SireBrPolicy::Rotate, 100, data()));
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
    ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, data()));
    EXPECT_DOUBLE_EQ(h.daughterShare(50), 1);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, data()));
    EXPECT_DOUBLE_EQ(h.daughterShare(50), 1);
    ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, data()));
    EXPECT_DOUBLE_EQ(h.daughterShare(75), .5);
    EXPECT_DOUBLE_EQ(h.daughterShare(50), .5);
    double sum = 0;
    for (int b = 0; b < SireBrClasses; ++b) sum += h.meritShare(1, b);
    EXPECT_NEAR(sum, 1, 1e-12);
}

TEST(SireBrCore, DamShareIsTakenBackFromTheDaughtersClassBySireBreed)
{
    // Trait 1 differs only in the imported breed's maternal deviation (100), so a daughter's
    // bin is 100 q. Two years of grading up leave a herd in class 75; a third year's daughters
    // are in class 88 under an imported sire (q = 88/50 - 1) and 38 under a home sire
    // (q = 38/50): .76 either way, not the dam's .75.
    CoreData d = CoreData::builtInDefault();
    for (int b = 1; b <= 4; ++b) d.DirectMeans[1][b] = d.MaternalDeviations[1][b] = 0;
    d.MaternalDeviations[1][2] = 100;
    d.HeterosisDirect[1] = d.HeterosisMaternal[1] = d.PhenSD[1] = 0;
    struct Row { SireBrPolicy policy; int factor; int daughters; } rows[] = {
        {SireBrPolicy::GradeUp, 50, 88}, {SireBrPolicy::GradeBack, 50, 38},
        {SireBrPolicy::Rotate, 100, 88}, {SireBrPolicy::Rotate, 50, 38},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.daughters);
        SireBrSetup s;
        ASSERT_EQ(checkSireBrInputs(inputs(1, 1, 1), s), SireBrRefusal::None);
        SireBrHerd h(s, d);
        ASSERT_EQ(h.meritRange(1), 100);
        for (int y = 0; y < 2; ++y) ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, d));
        ASSERT_EQ(onlyClass(h), 75);
        ASSERT_TRUE(h.nextYear(r.policy, r.factor, d));
        EXPECT_EQ(h.daughterShare(r.daughters), 1);
        EXPECT_EQ(h.meritShare(1, 76), 1);
    }
}

TEST(SireBrCore, EachYearReadsTheBreedsFromTheCoreData)
{
    // The axes stay those of the set-up; the merit follows the core data of the year, and a
    // merit beyond an axis is counted in its end bin.
    SireBrHerd h = herd(inputs(1, 1, 1));
    // The first year's daughters are in class 50 from pure home dams.
    struct Row { float shift; int bin; } rows[] = {{0, -1}, {1e4f, 100}, {-1e4f, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shift);
        CoreData d = data();
        for (int b = 1; b <= 4; ++b) d.DirectMeans[1][b] += r.shift;
        const double min = h.meritMin(1), range = h.meritRange(1);
        ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, d));
        EXPECT_EQ(h.meritMin(1), min);
        EXPECT_EQ(h.meritRange(1), range);
        const int bin = r.bin >= 0 ? r.bin : static_cast<int>(std::nearbyint(100 * (h.merit(1, .5, 0, d) - min) / range));
        EXPECT_EQ(h.meritShare(1, bin), 1);
    }
    // The distributions take the standard deviations of the moment.
    // Only an SD of 0 refuses them; a negative one is squared like a positive one.
    CoreData wide = data(), none = data(), negative = data();
    wide.PhenSD[1] *= 4;
    none.PhenSD[2] = 0;
    negative.PhenSD[1] = -negative.PhenSD[1];
    EXPECT_TRUE(h.canRunYear(true, data()));
    EXPECT_FALSE(h.canRunYear(true, none));
    EXPECT_TRUE(h.canRunYear(false, none));
    EXPECT_TRUE(h.canRunYear(true, negative));
    EXPECT_GT(h.distribution(1, 20, wide), h.distribution(1, 20, data()));   // 20 bins off the daughters' bin 0
    EXPECT_EQ(h.distribution(1, 20, negative), h.distribution(1, 20, data()));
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

TEST(SireBrCore, AgesReachTheCoreDataInRangeOrNot)
{
    // The two ages and the survival (2, 6 and .8 before) are stored as typed, whatever check
    // refuses the set-up; none after a refused breed count, which comes before them. Kept:
    // a value beyond single precision, and on a refused set-up a box that holds no number.
    const auto noNumber = [](SireBrInputs in, std::array<bool, 3> numbers) {
        in.numbers = numbers;
        return in;
    };
    struct Row { SireBrInputs in; std::array<float, 3> stored; } rows[] = {
        {inputs(3, 7, .7), {3, 7, .7f}},
        {inputs(3, 7, .7, 3), {3, 7, .7f}},
        {inputs(3, 7, .7, 1, 101), {3, 7, .7f}},
        {[] { auto i = inputs(3, 7, .7); i.breeds = {}; return i; }(), {2, 6, .8f}},
        {inputs(0, 7, .7), {0, 7, .7f}},
        {inputs(3, 25, .7), {3, 25, .7f}},
        {inputs(3, 7, 1.5), {3, 7, 1.5f}},
        {inputs(21, -1, -.1), {21, -1, -.1f}},
        {noNumber(inputs(0, 25, 0), {false, true, false}), {2, 25, .8f}},
        {noNumber(inputs(3, 7, 0), {true, true, false}), {3, 7, 0}},   // the set-up runs on it
        {inputs(1e39, 7, 1e300), {2, 7, .8f}},
    };
    for (const Row& r : rows) {
        SireBrSetup s;
        CoreData d = data();
        d.PopFemaleFirstDrop = 2;
        d.PopFemaleLastDrop = 6;
        d.PopFemaleSurvival = .8f;
        storeSireBrAges(r.in, checkSireBrInputs(r.in, s), d);
        EXPECT_EQ((std::array<float, 3>{d.PopFemaleFirstDrop, d.PopFemaleLastDrop, d.PopFemaleSurvival}), r.stored)
            << r.in.firstDrop << ' ' << r.in.lastDrop << ' ' << r.in.survival;
    }
}

TEST(SireBrCore, ChosenBreedsListTheTwoBreedsThenKeepTheTicksOfThreeAndFour)
{
    // Any other count of ticks is left as flags (the set-up then refuses it).
    struct Row { std::array<bool, 5> ticks; std::array<short, 5> chosen; } rows[] = {
        {{false, true, true, false, false}, {0, 1, 2, 0, 0}},
        {{false, false, true, false, true}, {0, 2, 4, 0, 1}},
        {{false, false, false, true, true}, {0, 3, 4, 1, 1}},
        {{false, true, false, true, false}, {0, 1, 3, 1, 0}},
        {{false, false, true, true, true}, {0, 0, 1, 1, 1}},
        {{false, false, false, false, true}, {0, 0, 0, 0, 1}},
        {{}, {0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        CoreData d = data();
        d.ChosenBreeds = {0, 4, 3, 2, 1};
        d.ChosenTraits = {0, 1, 1, 1, 1};
        storeSireBrChoice(r.ticks, d);
        EXPECT_EQ(d.ChosenBreeds, r.chosen);
        EXPECT_EQ(d.ChosenTraits, (std::array<short, 5>{}));
    }
}

TEST(SireBrCore, AxisLimitsRoundToTwoCharactersOrOutwardWhereTheyOverflow)
{
    // To the nearest, either way, as two characters show the limit (in tens from 99.5, in
    // hundreds from 999.5); outward to two significant digits where they show the overflow mark.
    struct Row { double x; double down, up; } rows[] = {
        {37.6, 38, 38}, {452, 450, 450}, {1234, 1200, 1200}, {.45, .5, .5}, {4.37, 4, 4}, {.04, 0, 0},
        {-3.2, -3, -3}, {-3.21, -3, -3}, {-3.7, -4, -4}, {-9.4, -9, -9}, {-.3, 0, 0}, {0, 0, 0}, {99.4, 99, 99},
        {99.45, 99, 100}, {996, 990, 1000}, {12345, 12000, 13000}, {-12.3, -13, -12}, {-250, -250, -250},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(roundAxisLimit(r.x, false), r.down, 1e-6) << r.x;
        EXPECT_NEAR(roundAxisLimit(r.x, true), r.up, 1e-6) << r.x;
    }
    // The built-in breeds' axes.
    SireBrHerd defaults = herd(inputs(2, 8, .8));
    const std::array<std::array<double, 2>, 5> axes{{{}, {160, 270}, {280, 480}, {1, 12}, {5, 170}}};
    for (int t = 1; t <= 4; ++t) {
        EXPECT_NEAR(defaults.meritMin(t), axes.at(t)[0], 1e-6) << t;
        EXPECT_NEAR(defaults.meritMax(t), axes.at(t)[1], 1e-6) << t;
    }
    // Merits below -9.4 keep a usable axis (they once became the overflow mark, then 0).
    CoreData d = CoreData::builtInDefault();
    for (int b = 1; b <= 4; ++b) d.DirectMeans[1][b] = -50.f - b;
    SireBrSetup s;
    ASSERT_EQ(checkSireBrInputs(inputs(1, 1, 1), s), SireBrRefusal::None);
    SireBrHerd h(s, d);
    EXPECT_LT(h.meritMin(1), -54);
    EXPECT_GT(h.meritRange(1), 0);
    EXPECT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, d));
}

TEST(SireBrCore, YearWithoutBreedersChangesNothing)
{
    SireBrHerd h = herd(inputs(2, 3, 0));   // every female dies before her first drop
    EXPECT_FALSE(h.canRunYear(false, data()));
    EXPECT_FALSE(h.nextYear(SireBrPolicy::GradeUp, 50, data()));
    EXPECT_EQ(h.year(), 0);
    EXPECT_EQ(onlyClass(h), 0);
}

// A first drop after the last leaves no age to mate: every year ages the herd and brings an
// empty age 1, whatever the merit axes and standard deviations.
TEST(SireBrCore, FirstDropAfterTheLastAgesTheHerdWithoutDaughters)
{
    SireBrHerd h = herd(inputs(4, 3, .5));
    EXPECT_FALSE(h.hasBreedingAges());
    EXPECT_EQ(h.breederShare(), 0);
    CoreData flat = data();
    flat.PhenSD[2] = 0;
    EXPECT_TRUE(h.canRunYear(true, flat));
    for (int year = 1; year <= 3; ++year) {
        SCOPED_TRACE(year);
        ASSERT_TRUE(h.nextYear(SireBrPolicy::GradeUp, 50, flat));
        EXPECT_EQ(h.year(), year);
        for (int a = 1; a <= 3; ++a) EXPECT_EQ(h.herdShare(a, 0), a > year ? 1 : 0) << "age " << a;
        for (int c = 0; c < SireBrClasses; ++c) {
            EXPECT_EQ(h.daughterShare(c), 0);
            EXPECT_EQ(h.meritShare(1, c), 0);
        }
    }
}

} // namespace
