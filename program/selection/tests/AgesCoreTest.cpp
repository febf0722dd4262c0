#include "AgesCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tavir;

namespace {

// Intensity of truncation selection from the exact normal distribution: the truncation point
// by bisection on the upper tail, then density / proportion.
double exactIntensity(double p)
{
    double lo = -10, hi = 10;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2;
        (0.5 * std::erfc(mid / std::sqrt(2.0)) > p ? lo : hi) = mid;
    }
    const double x = (lo + hi) / 2;
    return std::exp(-x * x / 2) / std::sqrt(2 * M_PI) / p;
}

AgesInputs example()
{
    AgesInputs in;
    in.h2 = 0.3;
    in.sd = 10;
    in.weaningRate = 1.5;
    in.matingRatio = 25;
    in.maleFirstDrop = 2;
    in.maleLastDrop = 3;
    in.femaleFirstDrop = 2;
    in.femaleLastDrop = 5;
    in.maleSurvival = 0.5;
    in.femaleSurvival = 0.8;
    in.breedingFemales = 100;
    in.malePercent = 50;
    return in;
}

// The example with other drop ages.
AgesInputs withDrops(double maleFirst, double maleLast, double femaleFirst, double femaleLast)
{
    AgesInputs in = example();
    in.maleFirstDrop = maleFirst;
    in.maleLastDrop = maleLast;
    in.femaleFirstDrop = femaleFirst;
    in.femaleLastDrop = femaleLast;
    return in;
}

} // namespace

TEST(AgesCore, WorkedExampleFiniteAndInfinite)
{
    // 4 sires over two classes (2/3 surviving at half), 100 dams over four (survival 0.8);
    // 75 candidates of each sex per year.
    const double m1 = 4 / 1.5, f1 = 100 / (1 + 0.8 + 0.64 + 0.512);
    const double Lm = 2 + (m1 + 2 * m1 * 0.5) / 4 - 1;
    const double Lf = 2 + f1 * (1 + 2 * 0.8 + 3 * 0.64 + 4 * 0.512) / 100 - 1;
    const double pm = m1 / 75, pf = f1 / 75;

    AgesInputs in = example();
    in.infinite = true;
    const AgesResult inf = CalcAges(in);
    ASSERT_TRUE(inf.complete());
    EXPECT_NEAR(inf.Lm, Lm, 1e-12);
    EXPECT_NEAR(inf.Lf, Lf, 1e-12);
    EXPECT_NEAR(inf.pm, pm, 1e-12);
    EXPECT_NEAR(inf.pf, pf, 1e-12);
    // The rational approximation of the truncation point is good to about 5e-4.
    EXPECT_NEAR(inf.im, exactIntensity(pm), 2e-3);
    EXPECT_NEAR(inf.ifm, exactIntensity(pf), 2e-3);
    EXPECT_NEAR(inf.R, 10 * 0.3 * (exactIntensity(pm) + exactIntensity(pf)) / (Lm + Lf), 2e-3);

    in.infinite = false;
    const AgesResult fin = CalcAges(in);
    ASSERT_TRUE(fin.complete());
    EXPECT_NEAR(fin.im, inf.im - 0.25 / m1, 1e-12);
    EXPECT_NEAR(fin.ifm, inf.ifm - 0.25 / f1, 1e-12);
    EXPECT_NEAR(fin.R, 3 * (fin.im + fin.ifm) / (Lm + Lf), 1e-12);
    EXPECT_LT(fin.R, inf.R);

    // The alternatives with the run's own class counts reproduce the run.
    EXPECT_NEAR(fin.maleL[2], fin.Lm, 1e-12);
    EXPECT_NEAR(fin.femaleI[4], fin.ifm, 1e-12);
    EXPECT_EQ(fin.maleFirstFeasible, 1);
}

TEST(AgesCore, SurvivalZeroAndOne)
{
    AgesInputs in = example();
    in.maleSurvival = 0;
    in.femaleSurvival = 1;
    const AgesResult r = CalcAges(in);
    EXPECT_DOUBLE_EQ(r.M[1], 4);
    EXPECT_DOUBLE_EQ(r.M[2], 0);
    EXPECT_DOUBLE_EQ(r.Lm, 2);   // every sire in its first year
    for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(r.F[k], 25);
}

TEST(AgesCore, WholeNumbersRoundingTable)
{
    struct Row { std::vector<double> x; double target; std::vector<double> whole; } rows[] = {
        {{0, 1.5, 1.5}, 3, {0, 2, 1}},                    // surplus off the oldest
        {{0, 0.5, 0.5}, 1, {0, 1, 0}},                    // the recruits stay
        {{0, 1.0 / 3, 1.0 / 3, 1.0 / 3}, 1, {0, 1, 0, 0}},   // shortfall to the youngest
        {{0, 0.5, 0.5, 0.5, 0.5}, 2, {0, 1, 1, 0, 0}},
        {{0, 33.875, 27.1, 21.68, 17.344}, 100, {0, 34, 27, 22, 17}},
        {{0, 2.6, 2.6, 2.8}, 8, {0, 3, 2, 3}},            // largest rest first
        {{0, 1e300, 1e300}, 1e300, {0, 1e300, 1e300}},    // no whole range left: no endless loop
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.target);
        roundClassesWhole(r.x, r.target);
        EXPECT_EQ(r.x, r.whole);
        if (r.target < 1e15) {
            EXPECT_DOUBLE_EQ(std::accumulate(r.x.begin(), r.x.end(), 0.0), r.target);
        }
    }
}

TEST(AgesCore, WholeNumbersMatingRatioSettlesOnce)
{
    AgesInputs in = example();
    in.wholeNumbers = true;
    in.matingRatio = 30;
    const AgesResult r = CalcAges(in);
    EXPECT_DOUBLE_EQ(r.S, 3);
    EXPECT_TRUE(r.matingRatioChanged);
    EXPECT_NEAR(r.matingRatio, 100.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(r.M[1] + r.M[2], 3);
    // The ratio as its box shows it is the same ratio: no message at the next redraw.
    in.matingRatio = 33.333;
    EXPECT_FALSE(CalcAges(in).matingRatioChanged);
    in.matingRatio = 1000;   // below half a male: one sire
    EXPECT_DOUBLE_EQ(CalcAges(in).S, 1);
}

// A run is refused where a divisor would be 0 or the numbers would mean nothing (no herd or a
// negative one, survival below 0, a value that is no number); odd values that still compute
// (a negative mating ratio or weaning rate, a sex ratio past 0-100, a herd of 1e300) run, and
// a run whose numbers overflow stops without a result.
TEST(AgesCore, RefusesOnlyWhatBreaksTheRun)
{
    enum Outcome { Refused, Runs, TooLarge };
    struct Row { const char* what; void (*set)(AgesInputs&); Outcome outcome; } rows[] = {
        {"as given", [](AgesInputs&) {}, Runs},
        {"mating ratio 0", [](AgesInputs& i) { i.matingRatio = 0; }, Refused},
        {"sex ratio 0", [](AgesInputs& i) { i.malePercent = 0; }, Refused},
        {"sex ratio 100", [](AgesInputs& i) { i.malePercent = 100; }, Refused},
        {"weaning 0", [](AgesInputs& i) { i.weaningRate = 0; }, Refused},
        {"no females", [](AgesInputs& i) { i.breedingFemales = 0; }, Refused},
        {"negative herd", [](AgesInputs& i) { i.breedingFemales = -100; }, Refused},
        {"negative male survival", [](AgesInputs& i) { i.maleSurvival = -0.5; }, Refused},
        {"female survival -1", [](AgesInputs& i) { i.femaleSurvival = -1; }, Refused},
        {"infinite mating ratio", [](AgesInputs& i) { i.matingRatio = INFINITY; }, Refused},
        {"infinite weaning rate", [](AgesInputs& i) { i.weaningRate = INFINITY; }, Refused},
        {"no number of females", [](AgesInputs& i) { i.breedingFemales = NAN; }, Refused},
        {"negative mating ratio", [](AgesInputs& i) { i.matingRatio = -25; }, Runs},
        {"negative weaning rate", [](AgesInputs& i) { i.weaningRate = -1.5; }, Runs},
        {"sex ratio 150", [](AgesInputs& i) { i.malePercent = 150; }, Runs},
        {"sex ratio -50", [](AgesInputs& i) { i.malePercent = -50; }, Runs},
        {"a herd of 1e300", [](AgesInputs& i) { i.breedingFemales = 1e300; }, Runs},
        {"half a sire", [](AgesInputs& i) { i.matingRatio = 200; }, Runs},
        {"candidates overflow", [](AgesInputs& i) { i.breedingFemales = 1e308; i.weaningRate = 10; }, TooLarge},
        {"sires overflow", [](AgesInputs& i) { i.matingRatio = 1e-320; }, TooLarge},
        {"survival series overflows", [](AgesInputs& i) { i.femaleSurvival = 1e40; }, TooLarge},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (bool whole : {false, true}) {
            AgesInputs in = example();
            in.wholeNumbers = whole;
            r.set(in);
            EXPECT_EQ(agesRefusal(in).has_value(), r.outcome == Refused);
            if (r.outcome == Refused) continue;
            const AgesResult res = CalcAges(in);
            EXPECT_EQ(res.status == AgesResult::Status::TooLarge, r.outcome == TooLarge);
            if (r.outcome == TooLarge) continue;
            ASSERT_TRUE(res.complete());
            for (double v : {res.S, res.Cm, res.Cf, res.Lm, res.Lf, res.im, res.ifm, res.R}) EXPECT_TRUE(std::isfinite(v));
            // No intensity passes that of an infinite population; no interval is shorter than
            // the first drop.
            EXPECT_LE(res.im, 3);
            EXPECT_LE(res.ifm, 3);
            EXPECT_GE(res.Lm, in.maleFirstDrop);
            EXPECT_GE(res.Lf, in.femaleFirstDrop);
        }
    }
}

// Whole classes of a herd that is not whole share its nearest whole number, at least one: the
// interval is the mean age of the females placed, never below the first drop.
TEST(AgesCore, WholeClassesOfAHerdThatIsNotWhole)
{
    struct Row { double N; std::vector<double> F; } rows[] = {
        {1.4, {1, 0, 0, 0}},
        {0.4, {1, 0, 0, 0}},
        {100.5, {34, 27, 22, 18}},   // 101 females: the largest rest, the oldest class, gains one
        {100, {34, 27, 22, 17}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.N);
        AgesInputs in = example();   // females drop from 2 to 5, survival .8
        in.wholeNumbers = true;
        in.breedingFemales = row.N;
        in.matingRatio = 0.25;       // whatever the herd, the males are no limit
        in.weaningRate = 100;
        const AgesResult r = CalcAges(in);
        ASSERT_TRUE(r.complete());
        EXPECT_EQ(std::vector<double>(r.F.begin() + 1, r.F.begin() + 5), row.F);
        const double placed = std::accumulate(row.F.begin(), row.F.end(), 0.0);
        EXPECT_DOUBLE_EQ(r.Lf, 2 + (row.F[0] + 2 * row.F[1] + 3 * row.F[2] + 4 * row.F[3]) / placed - 1);
        EXPECT_DOUBLE_EQ(r.N, row.N);
        EXPECT_DOUBLE_EQ(r.femaleL[4], r.Lf);
    }
}

TEST(AgesCore, CorrectionsInOrder)
{
    AgesInputs in = example();
    in.h2 = 1.5;
    in.sd = -3;
    in.maleFirstDrop = 0;
    in.maleLastDrop = 14;         // 1 + 9 after the first drop is raised
    in.femaleFirstDrop = 3;
    in.femaleLastDrop = 2;        // raised to the first drop
    const auto c = correctAgesInputs(in);
    ASSERT_GE(c.size(), 5u);
    EXPECT_STREQ(c[0].key, "MV001_0002");
    EXPECT_STREQ(c[1].key, "MV001_0003");
    EXPECT_STREQ(c[2].key, "MV001_0006");
    EXPECT_STREQ(c[3].key, "MV001_0007");
    EXPECT_TRUE(c.back().silent);
    EXPECT_DOUBLE_EQ(in.h2, 1);
    EXPECT_DOUBLE_EQ(in.sd, 3);
    EXPECT_DOUBLE_EQ(in.maleLastDrop, 10);
    EXPECT_DOUBLE_EQ(in.femaleLastDrop, 3);
    // Ten classes are allowed; the table runs to age 10.
    in = example();
    in.maleFirstDrop = 1;
    in.maleLastDrop = 10;
    EXPECT_TRUE(correctAgesInputs(in).empty());
    EXPECT_EQ(ageClassCount(in.maleFirstDrop, in.maleLastDrop), 10);
}

// First drops up to 22 are taken as typed, their classes beyond the table's ten ages; only a
// later first drop is lowered to 22, before the last drop is checked against it.
TEST(AgesCore, FirstDropsUpTo22AreTaken)
{
    struct Row { double mFirst, mLast, fFirst, fLast; double mFirstTo, mLastTo, fFirstTo, fLastTo; int messages; } rows[] = {
        {11, 11, 12, 15, 11, 11, 12, 15, 0},
        {22, 31, 22, 22, 22, 31, 22, 22, 0},
        {23, 24, 2, 5, 22, 24, 2, 5, 1},
        {25, 33, 2, 5, 22, 31, 2, 5, 2},        // lowered to 22, then the span cut to nine years
        {3, 4, 30, 35, 3, 4, 22, 31, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mFirst << "-" << row.mLast << ", " << row.fFirst << "-" << row.fLast);
        AgesInputs in = withDrops(row.mFirst, row.mLast, row.fFirst, row.fLast);
        const auto c = correctAgesInputs(in);
        EXPECT_EQ(static_cast<int>(c.size()), row.messages);
        EXPECT_DOUBLE_EQ(in.maleFirstDrop, row.mFirstTo);
        EXPECT_DOUBLE_EQ(in.maleLastDrop, row.mLastTo);
        EXPECT_DOUBLE_EQ(in.femaleFirstDrop, row.fFirstTo);
        EXPECT_DOUBLE_EQ(in.femaleLastDrop, row.fLastTo);
        if (!c.empty()) {
            EXPECT_EQ(c[0].key, nullptr);
            EXPECT_DOUBLE_EQ(c[0].value, 22);
            EXPECT_TRUE(c[0].text.startsWith(QStringLiteral("A first drop is taken up to age 22: ")));
        }
    }

    // Males dropping at 15 and 16 (survival .5), females at 22 to 25 (survival .8); 4 sires,
    // 100 dams, 75 candidates of each sex a year. By hand, from the generation interval
    // L = first drop + (X(1) x 1 + X(2) x 2 + ...) / total - 1:
    //   M(1) = 4 / 1.5 = 8/3, M(2) = 4/3            Lm = 15 + (8/3 + 8/3) / 4 - 1 = 46/3 = 15.33333
    //   F(1) = 100 / 2.952 = 33.87534                Lf = 22 + 33.87534 x 6.568 / 100 - 1 = 23.22493
    // (2.952 = 1 + .8 + .64 + .512; 6.568 = 1 + 2 x .8 + 3 x .64 + 4 x .512.) The proportions
    // selected do not depend on the ages: 8/3 / 75 = .035556 and 33.87534 / 75 = .451671.
    AgesInputs in = withDrops(15, 16, 22, 25);
    ASSERT_TRUE(correctAgesInputs(in).empty());
    const AgesResult r = CalcAges(in);
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(r.nm, 2);
    EXPECT_EQ(r.nf, 4);
    EXPECT_NEAR(r.M[1], 8.0 / 3, 1e-12);
    EXPECT_NEAR(r.M[2], 4.0 / 3, 1e-12);
    EXPECT_NEAR(r.F[1], 33.87534, 1e-5);
    EXPECT_NEAR(r.Lm, 15.33333, 1e-5);
    EXPECT_NEAR(r.Lf, 23.22493, 1e-5);
    EXPECT_NEAR(r.pm, 0.035556, 1e-6);
    EXPECT_NEAR(r.pf, 0.451671, 1e-6);
    EXPECT_NEAR(r.R, 10 * 0.3 * (r.im + r.ifm) / (15.33333 + 23.22493), 1e-5);
    // The intensities are those of the same classes at the youngest ages.
    const AgesResult y = CalcAges(withDrops(1, 2, 1, 4));
    EXPECT_DOUBLE_EQ(r.im, y.im);
    EXPECT_DOUBLE_EQ(r.ifm, y.ifm);
    // One class: the interval is the first drop itself; the run's own class counts reproduce it.
    EXPECT_DOUBLE_EQ(r.maleL[1], 15);
    EXPECT_DOUBLE_EQ(r.femaleL[1], 22);
    EXPECT_NEAR(r.maleL[2], r.Lm, 1e-12);
    EXPECT_NEAR(r.femaleL[4], r.Lf, 1e-12);
}

// The span of the drop ages is bounded, not the age: males dropping from 2 to 11 keep ten
// classes, and a span of more than nine years ends nine years after the first drop.
TEST(AgesCore, LastDropBoundedNineYearsAfterTheFirst)
{
    struct Row { double mFirst, mLast, fFirst, fLast; double mTo, fTo; std::vector<const char*> keys; } rows[] = {
        {2, 11, 1, 6, 11, 6, {}},
        {2, 12, 1, 6, 11, 6, {"MV001_0007"}},
        {5, 14, 3, 13, 14, 12, {"MV001_0008"}},
        {1, 10, 4, 20, 10, 13, {"MV001_0008"}},
        {3, 30, 2, 12, 12, 11, {"MV001_0007", "MV001_0008"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mFirst << "-" << row.mLast << ", " << row.fFirst << "-" << row.fLast);
        AgesInputs in = withDrops(row.mFirst, row.mLast, row.fFirst, row.fLast);
        const auto c = correctAgesInputs(in);
        ASSERT_EQ(c.size(), row.keys.size());
        for (size_t i = 0; i < c.size(); ++i) {
            EXPECT_STREQ(c[i].key, row.keys[i]);
            EXPECT_TRUE(c[i].withValue);
        }
        EXPECT_DOUBLE_EQ(in.maleLastDrop, row.mTo);
        EXPECT_DOUBLE_EQ(in.femaleLastDrop, row.fTo);
        EXPECT_EQ(ageClassCount(in.maleFirstDrop, in.maleLastDrop), static_cast<int>(row.mTo - row.mFirst + 1));
    }
    // Ten male classes from age 2: every class holds S / 10 at survival 1, and the interval is
    // the mean age 2 + 4.5.
    AgesInputs in = example();
    in.maleFirstDrop = 2;
    in.maleLastDrop = 11;
    in.maleSurvival = 1;
    const AgesResult r = CalcAges(in);
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(r.nm, 10);
    for (int k = 1; k <= 10; ++k) EXPECT_DOUBLE_EQ(r.M[static_cast<size_t>(k)], r.S / 10);
    EXPECT_DOUBLE_EQ(r.Lm, 6.5);
    EXPECT_DOUBLE_EQ(r.maleL[10], r.Lm);
}

TEST(AgesCore, ProportionAboveOneStopsTheRun)
{
    AgesInputs in = example();
    in.maleFirstDrop = in.maleLastDrop = 2;
    in.matingRatio = 100.0 / 75;   // 75 sires from 75 male candidates: p = 1 passes
    AgesResult r = CalcAges(in);
    EXPECT_TRUE(r.complete());
    EXPECT_DOUBLE_EQ(r.im, 0);
    in.matingRatio = 1;            // 100 sires needed
    r = CalcAges(in);
    EXPECT_EQ(r.status, AgesResult::Status::MaleProportionAboveOne);
    EXPECT_STREQ(r.stopKey(), "MV001_0016");
    in.weaningRate = 0.01;         // under one male candidate a year
    EXPECT_STREQ(CalcAges(in).stopKey(), "MV001_0015");
}
