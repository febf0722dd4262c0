#include "DiversityClusters.h"
#include "DiversityFile.h"
#include "DiversityModel.h"
#include "DiversityOptimiser.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tavir;

namespace {

DiversityModel makeModel(std::vector<double> merit, std::vector<int> available, std::vector<int> saved,
                         int numLoci, std::vector<double> freq, int numConserve, double weight = 1)
{
    DiversityScenario s;
    s.numPops = static_cast<int>(merit.size());
    s.numLoci = numLoci;
    s.numConserve = numConserve;
    s.weight = weight;
    s.merit = std::move(merit);
    s.available = std::move(available);
    s.saved = std::move(saved);
    s.freq = std::move(freq);
    DiversityModel m;
    m.setScenario(s);
    return m;
}

// The walk as first written: one individual per move, no whole turns at once, with a
// guard against a turn that moves nobody. The model's faster walk must end where it ends.
void referenceRebalance(const DiversityModel& m, std::vector<int>& n, int changed, Random& random)
{
    const int P = m.s.numPops;
    std::vector<int> freeList;
    long total = 0, room = 0, freeSum = 0;
    for (int i = 0; i < P; ++i) {
        const int avail = std::max(m.s.available[i], 0);
        n[i] = std::clamp(n[i], 0, avail);
        total += n[i];
        if (i != changed && !m.fixed[i]) { room += avail - n[i]; freeSum += n[i]; freeList.push_back(i); }
    }
    long deficit = m.s.numConserve - total;
    const int F = static_cast<int>(freeList.size());
    int pos = static_cast<int>(std::floor(random.uniform() * F));
    const int step = deficit > 0 ? 1 : -1;
    if (deficit > room) { if (changed >= 0) n[changed] += static_cast<int>(deficit - room); deficit = room; }
    int idle = 0;
    while (F > 0 && deficit != 0 && (deficit > 0 || freeSum > 0) && idle < F) {
        pos = (pos + 1) % F;
        const int i = freeList[pos];
        const int v = n[i] + step;
        if (v < 0 || v > std::max(m.s.available[i], 0)) { ++idle; continue; }
        idle = 0;
        n[i] = v;
        deficit -= step;
        freeSum += step;
    }
    if (freeSum == 0 && changed >= 0) n[changed] += static_cast<int>(deficit);
    if (changed >= 0) n[changed] = std::clamp(n[changed], 0, std::max(m.s.available[changed], 0));
}

} // namespace

// Nei's partition: total allelic variance = within + between, with the between part the
// weighted variance of the frequencies among populations.
TEST(DiversityModel, PartitionOfDiversityOnSmallCases)
{
    // Two populations fixed for different alleles, half from each: all variance between.
    DiversityModel m = makeModel({100, 110}, {100, 100}, {50, 50}, 1, {0, 1}, 100, 2);
    DiversityMeasures r = m.measureSaved();
    EXPECT_DOUBLE_EQ(r.within, 0);
    EXPECT_DOUBLE_EQ(r.total, 0.5);
    EXPECT_DOUBLE_EQ(r.between, 0.5);
    EXPECT_DOUBLE_EQ(r.weighted, 1.0);
    EXPECT_DOUBLE_EQ(r.meanMerit, 105);

    // Worked by hand: p = (.2, .5) and (.6, .1), 30 and 70 saved.
    m = makeModel({90, 100}, {50, 100}, {30, 70}, 2, {0.2, 0.5, 0.6, 0.1}, 100, 3);
    r = m.measureSaved();
    EXPECT_NEAR(r.within, 0.354, 1e-12);
    EXPECT_NEAR(r.total, 0.4212, 1e-12);
    EXPECT_NEAR(r.between, 0.0672, 1e-12);
    EXPECT_NEAR(r.weighted, 0.354 + 3 * 0.0672, 1e-12);
    EXPECT_NEAR(r.meanMerit, 97, 1e-12);

    // Identical populations, or one conserved alone: nothing between, whatever the weight.
    m = makeModel({90, 100, 95}, {50, 50, 50}, {30, 30, 40}, 2, {0.3, 0.8, 0.3, 0.8, 0.3, 0.8}, 100, 7);
    r = m.measureSaved();
    EXPECT_NEAR(r.between, 0, 1e-12);
    EXPECT_NEAR(r.weighted, r.within, 1e-12);
    m = makeModel({90, 100}, {150, 50}, {100, 0}, 2, {0.1, 0.9, 0.5, 0.5}, 100, 5);
    EXPECT_NEAR(m.measureSaved().between, 0, 1e-12);

    // A set short of the total shrinks the merit in proportion.
    m = makeModel({100, 100}, {100, 100}, {30, 20}, 1, {0.5, 0.5}, 100);
    EXPECT_DOUBLE_EQ(m.measureSaved().meanMerit, 50);
}

TEST(DiversityModel, BetweenPartIsTheVarianceOfFrequenciesAmongPopulations)
{
    Random random(11);
    for (int trial = 0; trial < 20; ++trial) {
        DiversityModel m;
        m.s.numPops = 2 + trial % 7;
        m.s.numLoci = 1 + trial % 5;
        m.s.numConserve = 150;
        m.generate(random);
        m.rebalanceSaved(-1, random);
        ASSERT_EQ(m.savedSum(), 150);
        double between = 0;
        for (int l = 0; l < m.s.numLoci; ++l) {
            double pbar = 0;
            for (int i = 0; i < m.s.numPops; ++i) pbar += m.s.saved[i] * m.s.freqAt(i, l) / 150.0;
            for (int i = 0; i < m.s.numPops; ++i) between += m.s.saved[i] / 150.0 * std::pow(m.s.freqAt(i, l) - pbar, 2);
        }
        EXPECT_NEAR(m.measureSaved().between, 2.0 / m.s.numLoci * between, 1e-12);
    }
}

TEST(DiversityModel, GeneratedScenarioKeepsItsRanges)
{
    Random random(5);
    DiversityModel m;   // 6 populations, 100 to conserve, 5 loci
    int zeros = 0, cells = 0;
    for (int rep = 0; rep < 200; ++rep) {
        m.generate(random);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(m.s.merit[i] >= 91 && m.s.merit[i] <= 110 && m.s.merit[i] == std::floor(m.s.merit[i]));
            EXPECT_TRUE(m.s.available[i] >= 50 && m.s.available[i] <= 149);
        }
        for (double f : m.s.freq) {
            EXPECT_NEAR(f * 100, std::round(f * 100), 1e-9);
            zeros += f == 0;
            ++cells;
        }
        EXPECT_LE(std::abs(m.savedSum() - 100), 3);
    }
    EXPECT_NEAR(double(zeros) / cells, 0.3, 0.03);   // the last draw sets 3 in 10 to 0
}

// Bounds, the total, termination, and the same end as the one-at-a-time walk.
TEST(DiversityModel, RebalanceInvariants)
{
    Random gen(99);
    for (int trial = 0; trial < 400; ++trial) {
        DiversityModel m;
        m.s.numPops = 2 + trial % 9;
        m.s.numLoci = 1;
        m.s.numConserve = static_cast<int>(gen.uniformInt(0, 900));
        m.generate(gen);
        for (int i = 0; i < m.s.numPops; ++i) {
            m.s.saved[i] = static_cast<int>(gen.uniformInt(-200, 300));   // files may hold anything
            m.fixed[i] = gen.uniform() < 0.2;
        }
        const int changed = trial % 3 == 0 ? -1 : static_cast<int>(gen.uniformInt(0, m.s.numPops - 1));
        std::vector<int> ref = m.s.saved;
        Random r1(trial), r2(trial);
        m.rebalanceSaved(changed, r1);
        referenceRebalance(m, ref, changed, r2);
        SCOPED_TRACE(trial);
        ASSERT_EQ(m.s.saved, ref);
        long freeRoom = 0, heldElsewhere = 0;
        for (int i = 0; i < m.s.numPops; ++i) {
            EXPECT_GE(m.s.saved[i], 0);
            EXPECT_LE(m.s.saved[i], m.s.available[i]);
            if (i != changed && !m.fixed[i]) freeRoom += m.s.available[i];
            else heldElsewhere += m.s.saved[i];
        }
        // The total is met whenever the free populations' room allows it.
        const bool reachable = heldElsewhere <= m.s.numConserve && heldElsewhere + freeRoom >= m.s.numConserve;
        EXPECT_TRUE(changed >= 0 || !reachable || m.savedSum() == m.s.numConserve);
    }
}

// A negative number saved (as a damaged file may hold) once made the walk loop forever.
TEST(DiversityModel, RebalanceEndsWithNegativeNumbersFromAFile)
{
    DiversityModel m = makeModel({100, 100, 100}, {50, -10, 60}, {-5, -7, 10}, 1, {0.5, 0.5, 0.5}, 100);
    Random random(1);
    m.rebalanceSaved(-1, random);
    EXPECT_EQ(m.s.saved, (std::vector<int>{45, 0, 55}));   // 45 turns in which both move
}

TEST(DiversityModel, RaisingOnePopulationTakesFromTheOthersAndFullRoomPullsItBack)
{
    DiversityModel m = makeModel({1, 2, 3, 4}, {100, 100, 100, 100}, {25, 25, 25, 25}, 1, {0, 0, 0, 0}, 100);
    Random random(4);
    m.s.saved[1] = 37;
    m.rebalanceSaved(1, random);
    EXPECT_EQ(m.s.saved[1], 37);
    EXPECT_EQ(m.savedSum(), 100);
    for (int i : {0, 2, 3}) EXPECT_EQ(m.s.saved[i], 21) << i;   // 12 taken in turn, 4 from each

    // Every free population already at 0: the changed one is pulled back.
    m.s.saved = {0, 0, 0, 100};
    m.fixed = {0, 0, 1, 0};
    m.s.saved[2] = 30;
    m.rebalanceSaved(3, random);
    EXPECT_EQ(m.s.saved, (std::vector<int>{0, 0, 30, 70}));
}

TEST(DiversityOptimiser, ReachesTheKnownOptimaOfSmallCases)
{
    struct Case {
        const char* name;
        DiversityObjective objective;
        DiversityModel model;
        std::vector<int> best;
    } cases[] = {
        {"merit", DiversityObjective::MaxMerit,
         makeModel({100, 110, 90}, {50, 30, 80}, {20, 20, 20}, 1, {0.5, 0.5, 0.5}, 60), {30, 30, 0}},
        {"variance", DiversityObjective::MaxVariance,
         makeModel({100, 100}, {100, 100}, {90, 10}, 1, {0, 1}, 100), {50, 50}},
        {"low variance", DiversityObjective::MinVariance,
         makeModel({100, 100, 100}, {80, 60, 90}, {20, 20, 20}, 2, {0.5, 0.5, 0, 0, 0.3, 0.6}, 60), {0, 60, 0}},
        {"variance, fixed", DiversityObjective::MaxVariance,
         makeModel({100, 100, 100}, {100, 100, 100}, {10, 40, 50}, 1, {0, 1, 0.5}, 100), {10, 10, 80}},
    };
    cases[3].model.fixed = {1, 0, 0};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Random random(21);
        c.model.graph = {90, 110, 0, 1, 4750, 3135, std::nullopt};
        DiversityOptimiser opt(c.model, random);
        opt.start(200, c.objective);
        int steps = 0;
        while (opt.step()) ++steps;
        EXPECT_EQ(steps + 1, 201);   // G generations run G + 1 times
        EXPECT_EQ(c.model.s.saved, c.best);
        EXPECT_GT(opt.bestScore(), opt.startScore());
    }
}

TEST(DiversityOptimiser, NeverLeavesTheUsersAllocationForAWorseOne)
{
    // Started at the optimum: nothing beats it, so the numbers saved stay.
    DiversityModel m = makeModel({100, 110, 90}, {50, 30, 80}, {30, 30, 0}, 1, {0.5, 0.5, 0.5}, 60);
    Random random(8);
    DiversityOptimiser opt(m, random);
    opt.start(50, DiversityObjective::MaxMerit);
    bool improved = false;
    while (opt.step()) improved = improved || opt.improvedLastStep();
    EXPECT_FALSE(improved);
    EXPECT_EQ(m.s.saved, (std::vector<int>{30, 30, 0}));

    // Towards a target: the final allocation is at least as near as the start.
    Random gen(3);
    DiversityModel t;
    t.generate(gen);
    t.rebalanceSaved(-1, gen);
    t.takeMeritRange();
    const DiversityMeasures start = t.measureSaved();
    t.graph.varAxisMin = t.graph.varAxisMax = start.weighted;
    DiversityOptimiser o2(t, gen);
    o2.start(250, DiversityObjective::Target, start.weighted * 1.2, t.graph.maxMerit);
    o2.runToEnd();
    EXPECT_GE(o2.bestScore(), o2.startScore());
    EXPECT_EQ(t.savedSum(), t.s.numConserve);
}

// Target distances are measured on the board as last drawn. The rounding of the axis ends
// moves some ends again at a second pass (74.94 to 88.11 is drawn as 74 to 89, and would
// become 74 to 90), so a search rounds only where it widens the range, as a new drawing.
TEST(DiversityOptimiser, ScoresOnTheLastDrawingAndRoundsOnlyWhenItWidens)
{
    DiversityModel m = makeModel({74.94, 80, 88.11}, {60, 60, 60}, {20, 20, 20}, 2, {0.5, 0.1, 0.9, 0.5, 0.2, 0.7}, 60);
    m.takeMeritRange();
    m.graph.varAxisMin = 0;
    m.graph.varAxisMax = 1;   // holds every candidate
    const DiversityGraphAxes drawn = m.graphAxes();
    ASSERT_EQ(drawn.minMerit, 74);
    ASSERT_EQ(drawn.maxMerit, 89);
    const DiversityMeasures start = m.measureSaved();
    const double targetVar = start.weighted + 0.05, targetMerit = 85;
    Random random(4);
    DiversityOptimiser opt(m, random);
    opt.start(30, DiversityObjective::Target, targetVar, targetMerit);
    const double dx = (start.weighted - targetVar) / drawn.varPerTwip;
    const double dy = (start.meanMerit - targetMerit) / drawn.meritPerTwip;
    EXPECT_DOUBLE_EQ(opt.startScore(), -(dx * dx) - dy * dy);
    opt.runToEnd();
    EXPECT_EQ(m.graph.minMerit, 74);
    EXPECT_EQ(m.graph.maxMerit, 89);

    // From a single point every wider candidate is a new drawing: the second pass moves the
    // top to 90, and the scale then kept holds the widened range.
    m.graph.varAxisMin = m.graph.varAxisMax = start.weighted;
    opt.start(30, DiversityObjective::MaxVariance);
    opt.runToEnd();
    ASSERT_TRUE(opt.takeAxesWidened());
    ASSERT_TRUE(m.graph.drawn);
    EXPECT_EQ(m.graph.drawn->maxMerit, 90);
    EXPECT_EQ(m.graph.maxMerit, 90);
    EXPECT_GE(m.graph.drawn->hi, m.graph.varAxisMax);
}

// A candidate beyond the variance range widens it and the graph is drawn anew: the points
// left to draw start at that candidate.
TEST(DiversityOptimiser, AWiderRangeDropsThePointsScoredBeforeIt)
{
    Random gen(5);
    DiversityModel m;
    m.generate(gen);
    m.rebalanceSaved(-1, gen);
    m.takeMeritRange();
    m.graph.varAxisMin = m.graph.varAxisMax = m.measureSaved().weighted;
    DiversityOptimiser opt(m, gen);
    opt.start(50, DiversityObjective::MaxVariance);
    int widenings = 0;
    do {
        const std::vector<DiversityOptimiser::Point> points = opt.takeScored();
        if (!opt.takeAxesWidened()) continue;
        ++widenings;
        ASSERT_FALSE(points.empty());
        const double v = points.front().var;
        EXPECT_TRUE(m.graph.varAxisMax == 1.05 * v || m.graph.varAxisMin == 0.95 * v) << v;
    } while (opt.step());
    EXPECT_GT(widenings, 1);
}

TEST(DiversityClusters, DistancesAndFitOfTwoPopulations)
{
    DiversityScenario s;
    s.numPops = 2;
    s.numLoci = 5;
    s.resizeZeroed();
    for (int l = 0; l < 5; ++l) s.freqAt(1, l) = 1;
    const DiversityDistances d = calcDistances(s);
    EXPECT_NEAR(d.at(0, 1), std::sqrt(5.0), 1e-12);
    EXPECT_EQ(d.at(1, 1), 0);
    EXPECT_NEAR(clusterFit(d, {10, 500, 0, 900}), 1, 1e-12);
    EXPECT_EQ(clusterFit(d, {10, 10, 0, 0}), 0);   // both at one point
}

// Frequencies at two loci are points in a plane, so a map can match them exactly.
TEST(DiversityClusters, PlanarTwoLocusCaseFitsNearlyPerfectly)
{
    DiversityScenario s;
    s.numPops = 6;
    s.numLoci = 2;
    s.freq = {0.1, 0.1, 0.9, 0.15, 0.5, 0.5, 0.2, 0.85, 0.75, 0.9, 0.35, 0.3};
    const DiversityDistances d = calcDistances(s);
    Random random(17);
    std::vector<double> coords(12, 0);
    double fit = 0;
    for (int run = 0; run < 3 && fit < 0.99; ++run) {   // "More Fit" continues the same map
        ClusterFitter f(d, coords, random);
        f.runToEnd();
        EXPECT_EQ(f.generation(), ClusterFitter::Generations);
        coords = f.best();
        fit = f.bestScore();
        EXPECT_NEAR(fit, clusterFit(d, coords), 0.01);
    }
    EXPECT_GT(fit, 0.99);
    for (double c : coords) EXPECT_TRUE(c >= 0 && c <= 1000);
}

TEST(DiversityGraph, AxisEndsRoundOutwards)
{
    EXPECT_EQ(roundAxisEnd(93, 15, false), 93);
    EXPECT_EQ(roundAxisEnd(108, 15, true), 108);
    EXPECT_EQ(roundAxisEnd(93.37, 108 - 93.37, false), 93);
    EXPECT_NEAR(roundAxisEnd(0.4312, 0.1, true), 0.44, 1e-12);
    DiversityGraphAxes g = diversityGraphAxes(93, 108, 0.3, 0.3, 4750, 3135);
    EXPECT_EQ(g.minMerit, 93);
    EXPECT_EQ(g.maxMerit, 108);
    EXPECT_LT(g.lo, g.hi);
    EXPECT_LE(g.lo, 0.285);
    g = diversityGraphAxes(0.2, 1, 0, 0, 4750, 3135);
    EXPECT_EQ(g.maxMerit, 1);
    EXPECT_EQ(g.lo, -1);   // an empty range is forced apart
    EXPECT_EQ(g.hi, 1);
}

TEST(DiversityFile, RoundTripRestoresEveryValue)
{
    Random random(12);
    DiversityModel m;
    m.s.numPops = 7;
    m.s.numLoci = 3;
    m.s.numConserve = 250;
    m.s.weight = 1.75;
    m.generate(random);
    m.s.merit[2] = 103.25;
    m.s.freqAt(4, 1) = 0.125;
    const QStringList lines = diversityFileLines(m.s);
    EXPECT_EQ(lines.size(), 7 + 7 * (3 + 2));
    EXPECT_EQ(lines[0], QStringLiteral(" 7            Number of populations"));
    EXPECT_EQ(lines[8].mid(14, 8), QStringLiteral(" 103.25 "));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.div"));
    ASSERT_TRUE(writeDiversityFile(path, m.s));
    DiversityReadError err;
    const auto back = readDiversityFile(path, err);
    ASSERT_TRUE(back) << err.describe(path).toStdString();
    EXPECT_EQ(*back, m.s);
}

TEST(DiversityFile, StartingScenarioLayout)
{
    DiversityScenario s;
    s.resizeZeroed();
    s.merit[0] = 103;
    s.available[0] = 75;
    s.saved[0] = 20;
    s.freqAt(0, 0) = 0.5;
    s.freqAt(0, 1) = 1;
    const QStringList lines = diversityFileLines(s);
    EXPECT_EQ(lines.size(), 49);
    // Print zones of 14 columns: the numbers start at columns 1, 15, 29 and 43.
    EXPECT_EQ(lines[6], QStringLiteral(" 1 ").leftJustified(14) + QStringLiteral(" 103 ").leftJustified(14)
                            + QStringLiteral(" 75 ").leftJustified(14) + QStringLiteral(" 20 "));
    EXPECT_EQ(lines[13], QStringLiteral("Population  1 "));
    EXPECT_EQ(lines[14], QStringLiteral(" .5 "));
    EXPECT_EQ(lines[15], QStringLiteral(" 1 "));
}

namespace {
// Two populations and one locus: the small file the damage tables start from.
DiversityScenario twoPopulationFile()
{
    DiversityScenario good;
    good.numPops = 2;
    good.numLoci = 1;
    good.numConserve = 10;
    good.resizeZeroed();
    good.available = {20, 20};
    good.saved = {5, 5};
    return good;
}
} // namespace

// Damaged files are refused whole, with the line that is wrong.
TEST(DiversityFile, BadFilesAreRefused)
{
    const DiversityScenario good = twoPopulationFile();
    const QString text = diversityFileLines(good).join(QStringLiteral("\n")) + u'\n';
    {
        DiversityReadError err;
        const auto s = readDiversityText(text, err);   // LF line ends read too
        ASSERT_TRUE(s);
        EXPECT_EQ(*s, good);
    }
    struct Row { const char* name; QString content; int line; } rows[] = {
        {"empty", QString(), 1},
        {"short", text.left(text.indexOf(QStringLiteral("Allele"))), 0},
        {"letters for a merit", QString(text).replace(QStringLiteral(" 1             0 "), QStringLiteral(" 1             O ")), 7},
        {"one population", QString(text).replace(0, 2, QStringLiteral(" 1")), 0},
        {"no locus", QString(text).replace(text.indexOf(QStringLiteral(" 1            Number of marker")), 2, QStringLiteral(" 0")), 0},
        {"40000 populations", QString(text).replace(0, 2, QStringLiteral(" 40000")), 0},
        {"frequency above 1", QString(text).replace(QStringLiteral("Population  2 \n 0 "), QStringLiteral("Population  2 \n 1.5 ")), 13},
        // Regression: a bad number in the population table was reported on the file's last line.
        {"negative available", QString(text).replace(QStringLiteral(" 20            5"), QStringLiteral("-20            5")), 7},
        {"frequency below 0", QString(text).replace(QStringLiteral("Population  1 \n 0 "), QStringLiteral("Population  1 \n-.5 ")), 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.name == std::string("empty") || r.content != text);
        DiversityReadError err;
        EXPECT_FALSE(readDiversityText(r.content, err));
        EXPECT_FALSE(err.problem.isEmpty());
        EXPECT_TRUE(r.line == 0 || err.line == r.line) << err.line;
    }
}

// Each item is checked against its own field as it is read: the refusal names the item's line,
// the field, the item as written and the range of that field, a number beyond any double too.
TEST(DiversityFile, RefusalsNameLineFieldItemAndRange)
{
    const DiversityScenario good = twoPopulationFile();
    const QStringList lines = diversityFileLines(good);
    ASSERT_EQ(lines.size(), 13);
    const QString single = QStringLiteral("the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)");
    const QString dbl = QStringLiteral("the range of a double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)");
    struct Row { int line; const char* text; const char* field; const char* item; QString range; } rows[] = {
        {1, "1E400 Number of populations", "the number of populations", "1E400", "2..20"},
        {1, "21 Number of populations", "the number of populations", "21", "2..20"},
        {1, "1.4 Number of populations", "the number of populations", "1.4", "2..20"},
        {2, "1E400 Number to conserve", "the number to conserve", "1E400", "0..32767"},
        {2, "32768 Number to conserve", "the number to conserve", "32768", "0..32767"},
        {3, "1E400 Number of marker loci", "the number of marker loci", "1E400", "1..20"},
        {3, "0 Number of marker loci", "the number of marker loci", "0", "1..20"},
        {4, "1E400 Alleles", "the alleles per locus", "1E400", dbl},
        {5, "1E400 Weighting", "the weighting", "1E400", single},
        {5, "3.4028236E38 Weighting", "the weighting", "3.4028236E38", single},
        {7, " 1  1E400  20  5", "the merit of population 1", "1E400", single},
        {7, " 1  3.4028236E38  20  5", "the merit of population 1", "3.4028236E38", single},
        {8, " 2  0  3.4028235E38  5", "the number available in population 2", "3.4028235E38", "0..32767"},
        {8, " 2  0  1E400  5", "the number available in population 2", "1E400", "0..32767"},
        {8, " 2  0  -1  5", "the number available in population 2", "-1", "0..32767"},
        {7, " 1  0  20  1E400", "the number saved from population 1", "1E400", "-32767..32767"},
        {7, " 1  0  20  -32768", "the number saved from population 1", "-32768", "-32767..32767"},
        {7, "1E400  0  20  5", "the population number of row 1", "1E400", dbl},
        {11, "-.5", "the allele frequency of population 1 at locus 1", "-.5", "0..1"},
        {13, "1.5", "the allele frequency of population 2 at locus 1", "1.5", "0..1"},
        // The last item of the file is named as written, not taken for the end of the file.
        {13, "1E400", "the allele frequency of population 2 at locus 1", "1E400", "0..1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        QStringList damaged = lines;
        damaged[r.line - 1] = QString::fromLatin1(r.text);
        DiversityReadError err;
        EXPECT_FALSE(readDiversityText(damaged.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), err));
        EXPECT_EQ(err.describe(QStringLiteral("d/x.div")).toStdString(),
                  QStringLiteral("x.div: line %1: %2: '%3' is outside %4")
                      .arg(r.line).arg(QString::fromLatin1(r.field), QString::fromLatin1(r.item), r.range).toStdString());
    }
    // What is not a number is named as such, with its field.
    QStringList damaged = lines;
    damaged[6] = QStringLiteral(" 1  O  20  5");
    DiversityReadError err;
    EXPECT_FALSE(readDiversityText(damaged.join(u'\n'), err));
    EXPECT_EQ(err.describe(QStringLiteral("x.div")).toStdString(), "x.div: line 7: the merit of population 1: 'O' is not a number");
    // An empty count is called empty; a no-break space belongs to its item.
    const struct { const char* first; const char* text; } counts[] = {
        {", Number of populations", "x.div: line 1: the number of populations: an empty item, read as 0, is outside 2..20"},
        {"2\xA0 Number of populations", "x.div: line 1: the number of populations: '2<U+00A0>' is not a number"},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.first);
        damaged = lines;
        damaged[0] = QString::fromLatin1(c.first);
        EXPECT_FALSE(readDiversityText(damaged.join(u'\n'), err));
        EXPECT_EQ(err.describe(QStringLiteral("x.div")).toStdString(), c.text);
    }
}

// Counts take the number rounded, halves to even, and only then meet their range.
TEST(DiversityFile, CountsAreRoundedBeforeTheirRangeIsChecked)
{
    const DiversityScenario good = twoPopulationFile();
    QStringList lines = diversityFileLines(good);
    lines[0] = QStringLiteral("1.5 Number of populations");   // 2
    lines[1] = QStringLiteral("-.5 Number to conserve");      // 0
    lines[7] = QStringLiteral(" 2  0  32767.5  -32767.4");    // 32768 would be refused; halves go to even
    DiversityReadError err;
    const auto s = readDiversityText(lines.join(u'\n'), err);
    ASSERT_FALSE(s) << "32767.5 rounds to 32768";
    lines[7] = QStringLiteral(" 2  0  32766.5  -32767.4");
    const auto t = readDiversityText(lines.join(u'\n'), err);
    ASSERT_TRUE(t) << err.describe(QStringLiteral("x.div")).toStdString();
    EXPECT_EQ(t->numPops, 2);
    EXPECT_EQ(t->numConserve, 0);
    EXPECT_EQ(t->available[1], 32766);
    EXPECT_EQ(t->saved[1], -32767);
}

// A file too large to read is refused by its size, named once and without a line.
TEST(DiversityFile, TooLargeFileIsNamedOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.div"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(textFileLimit(TextFileKind::DiversityFile) + 1));
    }
    DiversityReadError err;
    EXPECT_FALSE(readDiversityFile(path, err));
    EXPECT_EQ(err.describe(path), QStringLiteral("big.div: the file is 16777217 bytes long, larger than a diversity file may "
                                                 "be (16777216 bytes at most); it was not read."));
}

// A file as the window writes it reads back and writes out again line for line.
TEST(DiversityFile, FixtureReadsAndWritesBackUnchanged)
{
    const QString path = QStringLiteral(TAVIR_TEST_DATA "/starting_scenario.div");
    DiversityReadError err;
    const auto s = readDiversityFile(path, err);
    ASSERT_TRUE(s) << err.describe(path).toStdString();
    EXPECT_EQ(s->numPops, 6);
    EXPECT_EQ(s->numLoci, 5);
    EXPECT_EQ(s->numConserve, 100);
    QStringList lines;
    ASSERT_TRUE(readTextLines(path, TextFileKind::DiversityFile, lines));
    EXPECT_EQ(diversityFileLines(*s), lines);
}
