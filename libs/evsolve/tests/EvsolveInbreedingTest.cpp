#include "EvsolveSolver.h"
#include "EvsolveTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace tavir;

TEST(EvsolveInbreeding, TextbookPedigrees)
{
    struct Row {
        const char* name;
        std::vector<int> sire, dam;
        std::vector<double> f;
    } rows[] = {
        {"three founders' offspring, then back to animal 1", {0, 0, 1, 3}, {0, 0, 2, 1}, {0, 0, 0, 0.25}},
        {"full sibs mated", {0, 0, 1, 1, 3}, {0, 0, 2, 2, 4}, {0, 0, 0, 0, 0.25}},
        {"half sibs mated", {0, 0, 0, 1, 1, 4}, {0, 0, 0, 2, 3, 5}, {0, 0, 0, 0, 0, 0.125}},
        {"parent and offspring", {0, 0, 1, 1}, {0, 0, 2, 3}, {0, 0, 0, 0.25}},
        {"selfing twice", {0, 1, 2}, {0, 1, 2}, {0, 0.5, 0.75}},
        {"repeated full-sib mating", {0, 0, 1, 1, 3, 3, 5, 5, 7}, {0, 0, 2, 2, 4, 4, 6, 6, 8},
         {0, 0, 0, 0, 0.25, 0.25, 0.375, 0.375, 0.5}},
        // One known parent gives 0 even when that parent is inbred.
        {"one known, inbred parent", {0, 0, 1, 1, 3, 5}, {0, 0, 2, 2, 4, 0}, {0, 0, 0, 0, 0.25, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<double> f = INBREED(r.sire, r.dam);
        ASSERT_EQ(f.size(), r.f.size());
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPECT_NEAR(f[i], r.f[i], 1e-15) << "animal " << i + 1;
    }
}

TEST(EvsolveInbreeding, AgreesWithTabularMethodOnDeepSelectedPedigree)
{
    // Small parent pools over many overlapping generations: high, varied inbreeding,
    // repeated sires, selfing now and then and unknown parents.
    std::mt19937 rng(11);
    std::vector<int> sire, dam;
    for (int a = 1; a <= 900; ++a) {
        int s = 0, d = 0;
        if (a > 12) {
            std::uniform_int_distribution<int> recent(std::max(1, a - 60), a - 1);
            s = std::max(1, a - 60) + static_cast<int>(rng() % 5);  // few sires
            d = recent(rng);
            if (rng() % 50 == 0)
                d = s;
            if (rng() % 13 == 0)
                d = 0;
        }
        sire.push_back(s);
        dam.push_back(d);
    }
    const auto a = evtest::tabularRelationship(sire, dam);
    const std::vector<double> f = INBREED(sire, dam);
    double highest = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(f[i], a[i][i] - 1.0, 1e-12) << "animal " << i + 1;
        highest = std::max(highest, f[i]);
    }
    EXPECT_GT(highest, 0.3);
}

TEST(EvsolveInbreeding, AgreesWithTabularMethodWhenSiresGrowWithTheHerd)
{
    // Many sires with a few mates each (the walk over the mates' own ancestors) and one popular
    // sire mated across the whole herd (the sweep over the parents): both down passes.
    std::mt19937 rng(5);
    std::vector<int> sire, dam;
    for (int a = 1; a <= 1600; ++a) {
        int s = 0, d = 0;
        if (a > 40) {
            const int from = std::max(1, a - 400);
            std::uniform_int_distribution<int> recent(from, a - 1);
            s = rng() % 7 == 0 ? 1 + static_cast<int>(rng() % 40) : recent(rng);  // 1 .. 40: popular
            if (rng() % 5 == 0)
                s = 17;
            d = recent(rng);
            if (rng() % 97 == 0)
                d = s;
        }
        sire.push_back(s);
        dam.push_back(d);
    }
    const auto a = evtest::tabularRelationship(sire, dam);
    const std::vector<double> f = INBREED(sire, dam);
    double highest = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(f[i], a[i][i] - 1.0, 1e-12) << "animal " << i + 1;
        highest = std::max(highest, f[i]);
    }
    EXPECT_GT(highest, 0.1);
}

TEST(EvsolveInbreeding, LargePedigreeAgreesWithRecursiveRelationships)
{
    // Large enough for the sires' passes to run on several threads: F of a sample of animals
    // against the recursive definition, a_xy = ½ (a_x,sire(y) + a_x,dam(y)) for y the younger.
    std::mt19937 rng(21);
    const int n = 60000, generation = 3000;
    std::vector<int> sire(n, 0), dam(n, 0);
    for (int a = generation; a < n; ++a) {
        const int from = std::max(0, a - a % generation - 3 * generation);
        const int span = a - a % generation - from;
        sire[a] = from + 1 + static_cast<int>(rng() % (span / 100));   // few sires, more dams
        dam[a] = from + 1 + static_cast<int>(rng() % (span / 5));
    }
    const std::vector<double> f = INBREED(sire, dam);

    std::map<std::pair<int, int>, double> memo;
    std::function<double(int, int)> rel = [&](int x, int y) -> double {
        if (x == 0 || y == 0)
            return 0.0;
        if (x > y)
            std::swap(x, y);
        if (const auto it = memo.find({x, y}); it != memo.end())
            return it->second;
        const double v = x == y ? 1.0 + 0.5 * rel(sire[y - 1], dam[y - 1])
                                : 0.5 * (rel(x, sire[y - 1]) + rel(x, dam[y - 1]));
        memo[{x, y}] = v;
        return v;
    };
    double highest = 0;
    for (int k = 0; k < 60; ++k) {
        const int a = n - 1 - static_cast<int>(rng() % 9000);
        EXPECT_NEAR(f[a], 0.5 * rel(sire[a], dam[a]), 1e-12) << "animal " << a + 1;
        highest = std::max(highest, f[a]);
    }
    EXPECT_GT(highest, 0.01);
}
