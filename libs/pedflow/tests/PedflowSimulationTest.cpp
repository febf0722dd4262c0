/*
 * Runs single replicates in memory and checks contributions, gene flow, index values and ranks
 * against results computed a second way. settings() builds the input directly, SimRun joins it
 * with a seeded random stream and the weights, and run_replicate must be called before animals()
 * or results() are read. The tests share no simulation, and the fixed seeds make a failure
 * repeatable.
 */
#include "PedflowReport.h"
#include "PedflowSettings.h"
#include "PedflowSimulation.h"
#include "PedflowStop.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace pedflow;

namespace {

// Goes round readSettings, so nothing is validated and the derived counts M, m, F, f and N must be
// filled in by hand. With 3 sires, 6 dams, 2 + 1 offspring and 6 generations, N is 9 + 6 x 3 x 6 =
// 117. A test that changes the parent counts afterwards must update these fields too.
PedflowSettings settings(int sires, int dams, int moff, int foff, float h, int method = 1, int nGen = 6,
                         int ancGen = 1)
{
    PedflowSettings s;
    s.run_name = "test";
    s.n_gen = nGen;
    s.anc_gen = ancGen;
    s.n_ageclass = 1;
    s.n_males = {sires};
    s.n_females = {dams};
    s.M = s.m = sires;
    s.F = s.f = dams;
    s.n_moff = moff;
    s.n_foff = foff;
    s.heritab = h;
    s.n_rep = 1;
    s.sel_method = method;
    s.N = static_cast<std::int64_t>(sires + dams) + static_cast<std::int64_t>(dams) * (moff + foff) * nGen;
    return s;
}

// The order of the members matters: they are initialised as declared, so s, random and blup exist
// before sim receives them. The comma expression seeds the stream while the first argument is
// evaluated, which is before the Simulation constructor starts. The settings are copied, so later
// changes to the caller's object do not reach this run.
struct SimRun {
    PedflowSettings s;
    Uniform random;
    BlupWeights blup;
    Simulation sim;
    SimRun(const PedflowSettings& settings, std::array<float, 3> b = {1, 1, 1}, const BlupWeights& w = {})
        : s(settings), blup(w), sim((random.seed(-1234567, 7654321), s), random, b, blup)
    {
    }
};

// Reads two numbers separated by a comma from each line. The tests use the first as the breeding
// value and the second as the contribution.
std::vector<std::array<float, 2>> grdrawValues(const std::string& text)
{
    std::vector<std::array<float, 2>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::array<float, 2> v{};
        char comma = 0;
        std::istringstream(line) >> v[0] >> comma >> v[1];
        rows.push_back(v);
    }
    return rows;
}

} // namespace

TEST(PedflowSimulation, OneAgeClassContributionsOfEachSexSumToOneHalf)
{
    for (float h : {0.0f, 0.3f, 0.7f, 1.0f}) {
        SCOPED_TRACE(h);
        SimRun run(settings(3, 6, 2, 1, h));
        run.sim.run_replicate(1);
        const ReplicateResult& r = run.sim.results()[0];
        EXPECT_NEAR(r.alpha[0], 0.5f, 1e-5);
        EXPECT_NEAR(r.alpha[1], 0.5f, 1e-5);
        EXPECT_NEAR(r.gen_interval, 1.0f, 1e-5);

        const auto rows = grdrawValues(write_drawing_files(run.s, run.sim).grdraw);
        ASSERT_EQ(rows.size(), 9u);
        float male = 0, female = 0;
        // The file lists the 3 males first, then the 6 females.
        for (std::size_t i = 0; i < rows.size(); ++i)
            (i < 3 ? male : female) += rows[i][1];
        EXPECT_NEAR(male + female, 1.0f, 5e-4);   // four decimals a value
        // Each value is off by at most 0.00005 after rounding, so nine of them by at most 0.00045,
        // just inside the tolerance.
        EXPECT_NEAR(male, 0.5f, 5e-4);
    }
}

TEST(PedflowSimulation, DrawnContributionsAgreeWithGeneFlowMatrix)
{
    SimRun run(settings(4, 8, 1, 2, 0.4f, 1, 5, 2));
    run.sim.run_replicate(1);
    const auto& animals = run.sim.animals();
    // Covers the whole second generation, selected or not; the pair of sex and rank is the key
    // because ranks are counted separately for each sex.
    std::map<std::pair<char, int>, int> ancestorByRank;
    for (int id = run.sim.first_id(2); id <= run.sim.last_id(2); ++id)
        ancestorByRank[std::make_pair(animals[id].sex, animals[id].rank)] = id;
    const auto rows = grdrawValues(write_drawing_files(run.s, run.sim).grdraw);
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool male = i < 4;
        // Rows 0 to 3 are males of rank 1 to 4, and rows 4 to 11 females of rank 1 to 8, hence i -
        // 3.
        const int id = ancestorByRank.at(std::make_pair(male ? 'm' : 'f', static_cast<int>(male ? i + 1 : i - 3)));
        EXPECT_NEAR(rows[i][1], run.sim.r(id, 1), 5.1e-5) << i;   // four decimals in the file
        EXPECT_NEAR(rows[i][0], animals[id].bv, 5.1e-5) << i;
    }

    // The linear pass and the pedigree recursion give the same gene flow.
    std::vector<int> last;
    // Takes the selected animals of the last generation, 4 males and 8 females, as the targets of
    // the gene flow.
    for (int id = run.sim.first_id(5); id <= run.sim.n_animals(); ++id)
        if (animals[id].sex == 'm' ? animals[id].rank <= 4 : animals[id].rank <= 8)
            last.push_back(id);
    // Animals are indexed by ID from 1, so the span needs one element more than there are animals.
    const std::span<const animal_rec> table(animals.data(), static_cast<std::size_t>(run.sim.n_animals()) + 1);
    const auto flow = meanGeneFlowTo(table, last);
    for (const auto& [key, anc] : ancestorByRank) {
        double sum = 0;
        for (int x : last)
            sum += calc_rval(table, anc, x);
        EXPECT_NEAR(flow[anc], sum / last.size(), 1e-12);
    }
}

TEST(PedflowSimulation, GeneFlowOnSmallPedigree)
{
    // 1, 2, 3 base; 4 = 1 x 2; 5 = 1 x 3; 6 = 4 x 5 (grandchild of 1 through both parents).
    std::vector<animal_rec> t(7);
    const int parents[7][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}, {1, 3}, {4, 5}};
    for (int i = 1; i <= 6; ++i)
        t[i] = animal_rec{i, parents[i][0], parents[i][1], 0, 0, 0, 0, 0, 0, 'm', 0};
    EXPECT_EQ(calc_rval(t, 1, 1), 1.0);
    EXPECT_EQ(calc_rval(t, 1, 4), 0.5);
    EXPECT_EQ(calc_rval(t, 1, 6), 0.5);
    EXPECT_EQ(calc_rval(t, 4, 1), 0.0);
    const int targets[] = {6};
    // Animal 1 reaches 6 through both 4 and 5, 0.25 + 0.25, while 2 reaches it through 4 alone.
    // Sums of powers of two are exact, so the test compares for equality.
    EXPECT_EQ(meanGeneFlowTo(t, targets)[1], 0.5);
    EXPECT_EQ(meanGeneFlowTo(t, targets)[2], 0.25);
}

TEST(PedflowSimulation, SibIndexFollowsFamilyMeans)
{
    // The first three rows switch on one weight each, so an error points to its term; the last
    // uses all three together.
    struct Row { std::array<float, 3> b; } rows[] = {{{0, 0, 1}}, {{0, 1, 0}}, {{1, 0, 0}}, {{0.3f, 0.6f, 0.9f}}};
    for (const Row& row : rows) {
        SimRun run(settings(2, 6, 2, 1, 0.4f, 2, 3), row.b);
        run.sim.run_replicate(1);
        const auto& a = run.sim.animals();
        const int g = 3;
        // Half-sib groups are keyed by sire and full-sib groups by dam. Each dam has 3 offspring
        // and each of the 2 sires has 3 dams, so the means are over 9 and 3 animals.
        std::map<int, std::pair<double, int>> hs, fs;
        for (int id = run.sim.first_id(g); id <= run.sim.n_animals(); ++id) {
            hs[a[id].sire].first += a[id].phen;
            ++hs[a[id].sire].second;
            fs[a[id].dam].first += a[id].phen;
            ++fs[a[id].dam].second;
        }
        for (int id = run.sim.first_id(g); id <= run.sim.n_animals(); ++id) {
            const double H = hs[a[id].sire].first / hs[a[id].sire].second;
            const double Fm = fs[a[id].dam].first / fs[a[id].dam].second;
            const double expected = row.b[0] * (a[id].phen - Fm) + row.b[1] * (Fm - H) + row.b[2] * H;
            EXPECT_NEAR(a[id].ebv, expected, 1e-5) << id;
        }
    }
}

TEST(PedflowSimulation, EqualCriteriaRankTheLastBornFirst)
{
    // h = 0 under the sib index gives every newborn the index 0; a population large
    // enough to have overflowed a degenerate ranking tree.
    const PedflowSettings s = settings(40, 400, 25, 25, 0.0f, 2, 2);
    // With three zero weights the index is 0 whatever the phenotypes are, so the order rests on
    // the tie rule alone.
    SimRun run(s, {0, 0, 0});
    run.sim.run_replicate(1);
    const auto& a = run.sim.animals();
    int expectMale = 0, expectFemale = 0;
    // Going from the highest ID down, the ranks of each sex must count up from 1 without gaps.
    for (int id = run.sim.n_animals(); id >= run.sim.first_id(2); --id) {
        EXPECT_EQ(a[id].ebv, 0.0f);
        EXPECT_EQ(a[id].rank, a[id].sex == 'm' ? ++expectMale : ++expectFemale);
    }
    EXPECT_EQ(expectMale, 400 * 25);
}

TEST(PedflowSimulation, BlupRunSetsParentIndexes)
{
    std::ostringstream t26, t27;
    PedflowSettings s = settings(10, 20, 2, 2, 0.25f, 3, 4);
    // The weights are derived from the settings, so they must be computed before SimRun is built
    // with them.
    const BlupWeights w = qtkplv_set(s, t26, t27);
    SimRun run(s, {}, w);
    run.sim.run_replicate(1);
    const auto& a = run.sim.animals();
    int withEbv2 = 0;
    // Ranks up to 10 for males and 20 for females are the selected parents, 30 together; each must
    // have a nonzero ebv2.
    for (int id = run.sim.first_id(1); id <= run.sim.last_id(1); ++id)
        if (a[id].rank <= (a[id].sex == 'm' ? 10 : 20))
            withEbv2 += a[id].ebv2 != 0.0f;
    EXPECT_EQ(withEbv2, 30);
    EXPECT_EQ(run.sim.results()[0].beta.size(), 4u);
}

TEST(PedflowSimulation, OverlappingGenerations)
{
    PedflowSettings s = settings(3, 6, 1, 1, 0.5f, 1, 7, 2);
    s.n_ageclass = 2;
    s.n_males = {3, 1};
    s.n_females = {4, 4};
    s.M = 4;
    s.F = 8;
    s.m = 3;
    s.f = 4;
    // The first term takes the largest class of each sex for both age classes: 14 + 8 x 2 x 7 =
    // 126 animals.
    s.N = (3 + 4) * 2 + 8 * 2 * 7;
    SimRun run(s);
    run.sim.run_replicate(1);
    const ReplicateResult& r = run.sim.results()[0];
    float sum = 0;
    for (float v : r.alpha)
        sum += v;
    // The interval is the reciprocal of the summed contributions; with two age classes the sum
    // drops below 1 and the interval rises above 1.
    EXPECT_NEAR(r.gen_interval, 1.0f / sum, 1e-6);
    EXPECT_GT(r.gen_interval, 1.0f);
    EXPECT_EQ(run.sim.n_animals(), s.N);

    // Sib index with two age classes: every parent has its own family table.
    s.sel_method = 2;
    SimRun sib(s, {0.5f, 0.5f, 0.5f});
    EXPECT_NO_THROW(sib.sim.run_replicate(1));
}

TEST(PedflowSimulation, NonIntegerMatingRatioEndsTheRun)
{
    // 5 dams for 2 sires is a ratio of 2.5. Construction stands outside the try block, so the stop
    // is expected from run_replicate.
    SimRun run(settings(2, 5, 1, 1, 0.5f));
    try {
        run.sim.run_replicate(1);
        ADD_FAILURE();
    } catch (const PedflowStop& stop) {
        EXPECT_STREQ(stop.what(), "error, non-integer mating ratio");
    }
}
