#include "PedigreeLayout.h"

#include "Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavir {
namespace {

// A random pedigree whose parents precede their offspring; about one animal in ten is selfed.
void randomPedigree(Random& r, int n, std::vector<int>& sires, std::vector<int>& dams)
{
    sires.assign(n + 1, 0);
    dams.assign(n + 1, 0);
    for (int i = 2; i <= n; ++i) {
        if (r.uniform() < 0.15) continue;   // a founder
        sires[i] = static_cast<int>(r.uniformInt(0, i - 1));
        dams[i] = r.uniform() < 0.1 ? sires[i] : static_cast<int>(r.uniformInt(0, i - 1));
    }
}

void expectSoundLayout(const PedigreeLayout& l)
{
    ASSERT_TRUE(l.ready());
    for (int i = 1; i <= l.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(l.row(i), 0);
        EXPECT_LE(l.row(i), l.lastRow());
        for (int p : {l.sire(i), l.dam(i)})
            if (p > 0) {
                EXPECT_LT(l.row(p), l.row(i));
            }
        EXPECT_EQ(l.gridAt(l.column(i), l.row(i)), i);
        EXPECT_LE(l.column(i), l.rowLast(l.row(i)));
        EXPECT_LE(l.column(i), l.maxColumn());
    }
}

TEST(PedigreeLayout, InvariantsOnRandomPedigreesWithSelfing)
{
    Random r(11);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<int> s, d;
        randomPedigree(r, 5 + trial * 7, s, d);
        PedigreeLayout l;
        l.setPedigree(s, d);
        l.DrawPed(r, 6855, 6855);
        expectSoundLayout(l);
        // Every progeny list holds each offspring once per role.
        for (int i = 1; i <= l.count(); ++i) {
            int expected = 0;
            for (int j = 1; j <= l.count(); ++j) expected += (s[j] == i) + (d[j] == i);
            EXPECT_EQ(l.progenyCount(i), expected);
        }
        // Each node is found again where it is drawn.
        for (int i = 1; i <= l.count(); ++i) EXPECT_EQ(l.animalAt(l.x(i) + 1, l.y(i) + 1), i);
    }
}

// The selfing example that indexed row -1: animal 5 is both parents of animal 6.
TEST(PedigreeLayout, SelfedParentStandsAboveItsOffspring)
{
    const std::vector<int> s{0, 0, 0, 1, 1, 3, 5}, d{0, 0, 0, 2, 3, 3, 5};
    PedigreeLayout l;
    l.setPedigree(s, d);
    Random r(3);
    l.DrawPed(r, 6855, 6855);
    expectSoundLayout(l);
    EXPECT_EQ(l.progenyCount(5), 2);
    EXPECT_EQ(l.progeny(5, 0), 6);
    EXPECT_EQ(l.progeny(5, 1), 6);
    EXPECT_EQ(l.row(5) + 1, l.row(6));
}

TEST(PedigreeLayout, SmallCases)
{
    Random r(1);
    PedigreeLayout one;
    one.setPedigree({0, 0}, {0, 0});
    one.DrawPed(r, 6855, 6855);
    EXPECT_EQ(one.row(1), 0);
    EXPECT_EQ(one.lastRow(), 1);
    EXPECT_EQ(one.maxColumn(), 1);
    EXPECT_EQ(one.x(1), 0);
    EXPECT_EQ(one.fontSize(), 14);

    PedigreeLayout trio;   // two founders and their offspring; fixed spacing for small pedigrees
    trio.setPedigree({0, 0, 0, 1}, {0, 0, 0, 2});
    trio.DrawPed(r, 6855, 6855, 8);
    EXPECT_EQ(trio.row(1), 0);
    EXPECT_EQ(trio.row(3), 1);
    EXPECT_NEAR(trio.x(2), 750 / 1.00001, 1e-6);
    EXPECT_EQ(trio.x(3), 0);

    // A founder whose only offspring is three rows down sinks to the row above it;
    // a parent listed after its offspring still stands above it.
    PedigreeLayout late;
    late.setPedigree({0, 0, 0, 1, 3, 0}, {0, 0, 0, 2, 5, 0});
    late.locateAll();
    late.FillProgeny();
    late.drop();
    EXPECT_EQ(late.row(4), 2);
    EXPECT_EQ(late.row(5), 1);
    EXPECT_EQ(late.row(3), 1);
}

TEST(PedigreeLayout, FontSizeByColumns)
{
    struct Row { int founders; int size; } rows[] = {{11, 14}, {12, 12}, {15, 12}, {16, 10}, {20, 10}, {21, 8}};
    Random r(2);
    for (const Row& row : rows) {
        std::vector<int> z(row.founders + 1, 0);
        PedigreeLayout l;
        l.setPedigree(z, z);
        l.DrawPed(r, 6855, 6855);
        EXPECT_EQ(l.fontSize(), row.size) << row.founders;
    }
}

// A click finds the animal whose cell holds it: the row from y, the column from x with the
// row's spread undone, however far from the node itself.
TEST(PedigreeLayout, PickFindsTheCellsAnimal)
{
    // Row 0: founders 1, 2, 3 (MaxColumn 2); row 1: 4 and 5, offspring of 1 and 2.
    Random r(4);
    PedigreeLayout l;
    l.setPedigree({0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 2, 2});
    l.DrawPed(r, 6855, 6855, 8);   // 750 by 2200 twips
    ASSERT_EQ(l.maxColumn(), 2);
    ASSERT_EQ(l.rowLast(0), 2);
    ASSERT_EQ(l.rowLast(1), 1);
    const struct { double x, y; int animal; } cases[] = {
        {10, 10, 1},       {749, 0, 1},    {750, 1099, 2},  {1499, -1100, 2}, {2200, 0, 3},
        {2249, 0, 3},      {2250, 0, 0},   {-1, 0, 0},      {0, -1101, 0},
        {0, 1100, 4},      {1499, 2200, 4}, {1500, 2200, 5}, {2999, 2200, 5},  {3000, 2200, 0},
        {0, 3300, 0},      {1e9, 0, 0},    {NAN, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(l.animalAt(c.x, c.y), c.animal) << c.x << ", " << c.y;

    PedigreeLayout trio;   // an animal alone in its row takes every click in that row
    trio.setPedigree({0, 0, 0, 1}, {0, 0, 0, 2});
    trio.DrawPed(r, 6855, 6855, 8);
    for (double x : {-5000.0, 0.0, 5000.0}) EXPECT_EQ(trio.animalAt(x, 2200), 3) << x;
    PedigreeLayout none;
    EXPECT_EQ(none.animalAt(0, 0), 0);
}

// A chain far deeper than the call stack would allow with recursion.
TEST(PedigreeLayout, DeepChainWithoutRecursion)
{
    const int n = 200000;
    std::vector<int> s(n + 1, 0), d(n + 1, 0);
    for (int i = 2; i <= n; ++i) s[i] = i - 1;
    PedigreeLayout l;
    l.setPedigree(s, d);
    l.locateAll();
    EXPECT_EQ(l.row(n), n - 1);
}

TEST(PedigreeLayout, SameSeedSameLayout)
{
    std::vector<int> s, d;
    Random g(5);
    randomPedigree(g, 60, s, d);
    PedigreeLayout a, b;
    a.setPedigree(s, d);
    b.setPedigree(s, d);
    Random ra(9), rb(9);
    a.DrawPed(ra, 6855, 6855);
    b.DrawPed(rb, 6855, 6855);
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(a.row(i), b.row(i));
}

} // namespace
} // namespace tavir
