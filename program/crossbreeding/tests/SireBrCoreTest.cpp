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
        ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, data()), SireBrYearEnd::Done);
        EXPECT_EQ(onlyClass(h), c) << "year " << h.year();
    }
}

TEST(SireBrCore, TwoBreedRotationSettlesAt34And67)
{
    SireBrHerd h = herd(inputs(1, 1, 1));
    for (int y = 0; y < 40; ++y) ASSERT_EQ(h.nextYear(SireBrPolicy::Rotate, 50, data()), SireBrYearEnd::Done);
    const int a = onlyClass(h);
    ASSERT_EQ(h.nextYear(SireBrPolicy::Rotate, 50, data()), SireBrYearEnd::Done);
    const int b = onlyClass(h);
    EXPECT_EQ(std::min(a, b), 34);
    EXPECT_EQ(std::max(a, b), 67);
}

TEST(SireBrCore, RotationFactorsAtTheEnds)
{
    // Factor 0 is grading back; factor 100 grades up except for class-100 dams.
    SireBrHerd back = herd(inputs(1, 1, 1)), up = herd(inputs(1, 1, 1));
    for (int y = 0; y < 3; ++y) {
        ASSERT_EQ(back.nextYear(SireBrPolicy::Rotate, 0, data()), SireBrYearEnd::Done);
        ASSERT_EQ(up.nextYear(SireBrPolicy::Rotate, 100, data()), SireBrYearEnd::Done);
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
    ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, data()), SireBrYearEnd::Done);
    EXPECT_DOUBLE_EQ(h.daughterShare(50), 1);
    ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, data()), SireBrYearEnd::Done);
    EXPECT_DOUBLE_EQ(h.daughterShare(50), 1);
    ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, data()), SireBrYearEnd::Done);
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
        for (int y = 0; y < 2; ++y) ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, d), SireBrYearEnd::Done);
        ASSERT_EQ(onlyClass(h), 75);
        ASSERT_EQ(h.nextYear(r.policy, r.factor, d), SireBrYearEnd::Done);
        EXPECT_EQ(h.daughterShare(r.daughters), 1);
        EXPECT_EQ(h.meritShare(1, 76), 1);
    }
}

TEST(SireBrCore, EachYearReadsTheBreedsFromTheCoreData)
{
    // The axes stay those of the set-up; the merit follows the core data of the year. Breed 3
    // takes no part.
    struct Row { int breed; float shift; } rows[] = {{1, 0}, {1, 10}, {3, 1e4f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.breed) + " " + std::to_string(r.shift));
        SireBrHerd h = herd(inputs(1, 1, 1));
        CoreData d = data();
        d.DirectMeans[1][r.breed] += r.shift;
        const double min = h.meritMin(1), range = h.meritRange(1);
        ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, d), SireBrYearEnd::Done);
        EXPECT_EQ(h.year(), 1);
        EXPECT_EQ(onlyClass(h), 50);   // the daughters of pure home dams
        EXPECT_EQ(h.meritMin(1), min);
        EXPECT_EQ(h.meritRange(1), range);
        const int bin = static_cast<int>(std::nearbyint(100 * (h.merit(1, .5, 0, d) - min) / range));
        ASSERT_GE(bin, 0);
        ASSERT_LE(bin, 100);
        EXPECT_EQ(h.meritShare(1, bin), 1);
    }
    // The distributions take the standard deviations of the moment. Only an SD of 0 with
    // daughters to spread stops them; a negative one is squared like a positive one.
    SireBrHerd h = herd(inputs(1, 1, 1));
    ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, data()), SireBrYearEnd::Done);
    CoreData wide = data(), none = data(), negative = data();
    wide.PhenSD[1] *= 4;
    none.PhenSD[2] = 0;
    none.PhenSD[4] = 0;
    negative.PhenSD[1] = -negative.PhenSD[1];
    EXPECT_EQ(h.traitWithoutSpread(data()), 0);
    EXPECT_EQ(h.traitWithoutSpread(none), 2);
    EXPECT_EQ(h.traitWithoutSpread(negative), 0);
    EXPECT_GT(h.distribution(1, 20, wide), h.distribution(1, 20, data()));   // 20 bins off the daughters' bin 0
    EXPECT_EQ(h.distribution(1, 20, negative), h.distribution(1, 20, data()));
}

// The axis limits are rounded to the nearest: breeds of 330, 341, 335 and 336 with a standard
// deviation of 1 give the axis 330..340, and a pure home breed of 341 has its daughters at
// bin 110. The set-up's own values give that merit, so it counts at the axis end; a merit
// that changed values take beyond either end of the axis is a fault after the year has
// advanced: the herd ages and counts the year, with no merit histogram of any trait. Breed 3
// takes no part.
TEST(SireBrCore, AMeritBeyondItsAxisIsAFaultOnceTheBreedsHaveChanged)
{
    CoreData d = CoreData::builtInDefault();
    const float means[5] = {0, 330, 341, 335, 336};
    for (int b = 1; b <= 4; ++b) {
        d.DirectMeans[1][b] = means[b];
        d.MaternalDeviations[1][b] = 0;
    }
    d.HeterosisDirect[1] = d.HeterosisMaternal[1] = 0;
    d.PhenSD[1] = 1;
    SireBrSetup s;
    ASSERT_EQ(checkSireBrInputs(inputs(1, 1, 1, 2), s), SireBrRefusal::None);
    ASSERT_EQ(s.homeBreed, 2);
    struct Row { int breed; float mean; SireBrYearEnd end; int bin; } rows[] = {
        {2, 341, SireBrYearEnd::Done, 100},
        {3, 400, SireBrYearEnd::Done, 100},
        {2, 336, SireBrYearEnd::Done, 60},
        {2, 341.5f, SireBrYearEnd::MeritOffAxis, -1},
        {2, -1e4f, SireBrYearEnd::MeritOffAxis, -1},
        {1, 320, SireBrYearEnd::Done, 100},          // the imported breed moves, the pure home daughters do not
        {2, 341, SireBrYearEnd::Done, 100},          // back to the set-up's values
    };
    SireBrHerd h(s, d);
    ASSERT_EQ(h.meritMin(1), 330);
    ASSERT_EQ(h.meritMax(1), 340);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.breed) + " at " + std::to_string(r.mean));
        CoreData now = d;
        now.DirectMeans[1][r.breed] = r.mean;
        const int year = h.year();
        EXPECT_EQ(h.nextYear(SireBrPolicy::GradeBack, 50, now), r.end);
        EXPECT_TRUE(sireBrYearAdvanced(r.end));
        EXPECT_EQ(h.year(), year + 1);
        if (r.bin >= 0) {
            EXPECT_EQ(h.meritShare(1, r.bin), 1);
        }
        for (int t = 1; t <= 4 && r.bin < 0; ++t)
            for (int b = 0; b < SireBrClasses; ++b) EXPECT_EQ(h.meritShare(t, b), 0);
    }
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
    EXPECT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, d), SireBrYearEnd::Done);
}

// Two limits that round to one value would leave no axis, and every year (again after each
// Reset) would end in the zero-range fault: both are then rounded outward to two significant
// digits. Breeds of one merit and no spread have no axis to keep.
TEST(SireBrCore, LimitsThatRoundToOneValueKeepTheirAxis)
{
    struct Row { double merit, sd, min, max; SireBrYearEnd year; } rows[] = {
        {11 / 256.0, 1 / 512.0, .039, .047, SireBrYearEnd::Done},   // .039 and .047: both 0 as two characters show them
        {100.3, .05, 100, 110, SireBrYearEnd::Done},                 // both 100 in tens
        {-11 / 256.0, 1 / 512.0, -.047, -.039, SireBrYearEnd::Done},
        {.3, .1, .1, .5, SireBrYearEnd::Done},              // apart: to the nearest, as before
        {37.6, 0, 38, 38, SireBrYearEnd::NoMeritRange},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.merit);
        CoreData d = CoreData::builtInDefault();
        for (int b = 1; b <= 4; ++b) {
            d.DirectMeans[1][b] = static_cast<float>(r.merit);
            d.MaternalDeviations[1][b] = 0;
        }
        d.HeterosisDirect[1] = d.HeterosisMaternal[1] = 0;
        d.PhenSD[1] = static_cast<float>(r.sd);
        SireBrSetup s;
        ASSERT_EQ(checkSireBrInputs(inputs(1, 3, .8), s), SireBrRefusal::None);
        for (int reset = 0; reset < 2; ++reset) {
            SireBrHerd h(s, d);
            EXPECT_NEAR(h.meritMin(1), r.min, 1e-6);
            EXPECT_NEAR(h.meritMax(1), r.max, 1e-6);
            EXPECT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, d), r.year);
        }
    }
}

// A fault before the year advances changes nothing; one after it leaves the herd aged with
// its new daughters, the year counted and no merit histogram.
TEST(SireBrCore, FaultsBeforeAndAfterTheYearAdvances)
{
    CoreData noRange = data();
    for (int b = 1; b <= 4; ++b) {
        noRange.DirectMeans[2][b] = 300;
        noRange.MaternalDeviations[2][b] = 0;
    }
    noRange.HeterosisDirect[2] = noRange.HeterosisMaternal[2] = noRange.PhenSD[2] = 0;
    const auto built = [](const SireBrInputs& in, const CoreData& d) {
        SireBrSetup s;
        EXPECT_EQ(checkSireBrInputs(in, s), SireBrRefusal::None);
        return SireBrHerd(s, d);
    };
    struct Row { const char* what; SireBrHerd herd; const CoreData& year; SireBrYearEnd end; int yearAfter; int classAfter; } rows[] = {
        {"no set-up", SireBrHerd(), data(), SireBrYearEnd::NoHerd, 0, -1},
        {"every female dies before her first drop", built(inputs(2, 3, 0), data()), data(), SireBrYearEnd::NoBreeders, 0, 0},
        {"an axis of no length", built(inputs(1, 1, 1), noRange), noRange, SireBrYearEnd::NoMeritRange, 1, 50},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.herd.nextYear(SireBrPolicy::GradeUp, 50, r.year), r.end);
        EXPECT_EQ(sireBrYearAdvanced(r.end), r.yearAfter == 1);
        EXPECT_EQ(r.herd.year(), r.yearAfter);
        if (r.classAfter >= 0) {
            EXPECT_EQ(onlyClass(r.herd), r.classAfter);
        }
        for (int t = 1; t <= 4; ++t)
            for (int b = 0; b < SireBrClasses; ++b) EXPECT_EQ(r.herd.meritShare(t, b), 0);
    }
}

// A first drop after the last leaves no age to mate: every year ages the herd and brings an
// empty age 1, whatever the breeds' means and standard deviations.
TEST(SireBrCore, FirstDropAfterTheLastAgesTheHerdWithoutDaughters)
{
    SireBrHerd h = herd(inputs(4, 3, .5));
    EXPECT_FALSE(h.hasBreedingAges());
    EXPECT_EQ(h.breederShare(), 0);
    CoreData flat = data();
    flat.PhenSD[2] = 0;
    for (int b = 1; b <= 4; ++b) flat.DirectMeans[1][b] += 1e4f;
    for (int year = 1; year <= 3; ++year) {
        SCOPED_TRACE(year);
        ASSERT_EQ(h.nextYear(SireBrPolicy::GradeUp, 50, flat), SireBrYearEnd::Done);
        EXPECT_EQ(h.traitWithoutSpread(flat), 0);
        EXPECT_EQ(h.year(), year);
        for (int a = 1; a <= 3; ++a) EXPECT_EQ(h.herdShare(a, 0), a > year ? 1 : 0) << "age " << a;
        for (int c = 0; c < SireBrClasses; ++c) {
            EXPECT_EQ(h.daughterShare(c), 0);
            EXPECT_EQ(h.meritShare(1, c), 0);
        }
    }
}

} // namespace
