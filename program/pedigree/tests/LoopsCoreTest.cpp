/*
 * Checks inbreeding coefficients, the ancestor paths that explain them, the reading and saving of
 * pedigree files, and the rules for drawing a pedigree by hand. Pedigrees are written as lists of
 * parent pairs, where an animal's number is its position from 1 and 0 is an unknown parent.
 * LoopsCore works on the pedigree last given to setPedigree; the file tests go through the parser,
 * which either returns a pedigree or fills in a reason. The editor has to be started, filled with
 * animals and switched to linking before parents can be set.
 */
#include "LoopsCore.h"

#include "LangTexts.h"
#include "Random.h"
#include "TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <numeric>

namespace tavir {
namespace {

// The first pair becomes animal 1. A pair may name a later animal, which the rows with late
// parents use.
Pedigree pedigreeOf(std::initializer_list<std::pair<int, int>> parents)
{
    Pedigree p;
    for (auto [s, d] : parents) p.add(s, d);
    return p;
}

// Textbook pedigrees with their known coefficients (tolerance 1e-12).
TEST(LoopsCore, InbreedingOfTextbookPedigrees)
{
    // The coefficient sums 0.5^n * (1 + F of the common ancestor) over the paths, n being the
    // animals on a path without the inbred one. Selfing has n = 1 and a parent with F = 0, which
    // gives 0.5.
    struct Row { const char* name; Pedigree ped; int animal; double f; } rows[] = {
        {"unrelated parents", pedigreeOf({{0, 0}, {0, 0}, {1, 2}}), 3, 0.0},
        {"sire on his daughter", pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 3}}), 4, 0.25},
        {"selfing", pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 3}, {3, 3}}), 5, 0.5},
        {"full sibs", pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}}), 5, 0.25},
        {"half sibs", pedigreeOf({{0, 0}, {0, 0}, {0, 0}, {1, 2}, {1, 3}, {4, 5}}), 6, 0.125},
        {"first cousins", pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {0, 0}, {0, 0}, {3, 5}, {4, 6}, {7, 8}}), 9, 0.0625},
        // Repeated full-sib mating: 0, .25, .375, .5, .59375 (Falconer and Mackay, table 5.1).
        {"full sibs, 4th generation",
         pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}, {3, 4}, {5, 6}, {5, 6}, {7, 8}, {7, 8}, {9, 10}}), 11, 0.59375},
        // Parents listed after their offspring are still handled.
        {"parents listed late", pedigreeOf({{3, 3}, {0, 0}, {2, 0}}), 1, 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LoopsCore core;
        core.setPedigree(r.ped);
        EXPECT_NEAR(core.inbreeding(r.animal), r.f, 1e-12);
    }
}

// Wright's formula over the listed paths gives the coefficient when every common ancestor
// lies within four generations.
TEST(LoopsCore, PathSumsEqualTheCoefficients)
{
    // In the first pedigree, animal 7 has full-sib parents that come from full sibs themselves: 3
    // and 4 give 2 * 1/8, and 1 and 2 give two paths of 1/32 each, together 0.375.
    const Pedigree peds[] = {
        pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}, {3, 4}, {5, 6}}),
        pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 3}, {3, 3}, {4, 5}}),
        pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}, {3, 4}, {0, 0}, {0, 0}, {5, 7}, {6, 8}, {9, 10}, {0, 0},
                    {11, 12}, {9, 11}, {13, 14}}),
    };
    for (const Pedigree& ped : peds) {
        LoopsCore core;
        core.setPedigree(ped);
        for (int a = 1; a <= core.count(); ++a) {
            SCOPED_TRACE(a);
            double sum = 0;
            // The limit of 6 generations is wider than the default, so no common ancestor is left
            // out of the sum. Founders have no paths, and their sum of 0 must match as well.
            for (const InbreedingPath& p : core.paths(a, 6)) sum += p.contribution;
            EXPECT_NEAR(sum, core.inbreeding(a), 1e-12);
        }
    }
}

TEST(LoopsCore, FullSibPathsAndTheirLoops)
{
    LoopsCore core;
    core.setPedigree(pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}}));
    const auto paths = core.paths(5);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].ancestor, 1);
    EXPECT_EQ(paths[1].ancestor, 2);
    // Animals 3, 1 and 4 lie on the path, so it adds 0.5^3 = 0.125. The loop starts and ends at
    // the animal itself, going up the sire's side and down the dam's.
    EXPECT_EQ(paths[0].n, 3);
    EXPECT_DOUBLE_EQ(paths[0].contribution, 0.125);
    EXPECT_EQ(paths[0].loop, (std::vector<int>{5, 3, 1, 4, 5}));
    // Sire on his daughter: one path through the sire itself.
    core.setPedigree(pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 3}}));
    // Sire 1 is a parent and the common ancestor at once, so the path holds only 1 and 3 and adds
    // 0.5^2 = 0.25.
    const auto one = core.paths(4);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].n, 2);
    EXPECT_DOUBLE_EQ(one[0].contribution, 0.25);
    EXPECT_EQ(one[0].loop, (std::vector<int>{4, 1, 3, 4}));
    EXPECT_TRUE(core.paths(1).empty());
}

// Ancestors five generations back add to F but not to the listed paths.
TEST(LoopsCore, PathsStopAfterFourGenerations)
{
    LoopsCore core;
    // Animals 3 and 4 are full sibs, and a single line runs down from each to 9 and 10. Founders 1
    // and 2 are five steps above 11; each gives a path of 9 animals, so F is 2 * 0.5^9 = 1/256.
    core.setPedigree(pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 10}}));
    EXPECT_GT(core.inbreeding(11), 0);
    EXPECT_TRUE(core.paths(11).empty());
    EXPECT_EQ(core.paths(11, 5).size(), 2u);
}

TEST(PedigreeFile, ReadsRecordsUntilTheEndMarker)
{
    PedigreeReadError err;
    // Commas, blanks and both line endings separate the items. Identifier 0 ends the data, so
    // animal 104 is ignored. Parents are given as positions, not identifiers: "103 1 2" descends
    // from 101 and 102.
    auto p = parsePedigreeText(QStringLiteral("101, 0, 0\n102 0 0\r\n103 1 2\n0 0 0\n104 3 3\n"), err);
    ASSERT_TRUE(p) << err.describe().toStdString();
    EXPECT_EQ(*p, pedigreeOf({{0, 0}, {0, 0}, {1, 2}}));
    auto empty = parsePedigreeText(QString(), err);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
}

TEST(PedigreeFile, RefusesBadFiles)
{
    // In the cycle, 1 descends from 3, 3 from 2 and 2 from 1. Each number is within the file, so
    // only following the links finds it.
    struct Row { const char* name; QString text; } rows[] = {
        {"record cut short", QStringLiteral("1 0 0\n2 0\n")},
        {"parent not a number", QStringLiteral("1 0 0\n2 x 0\n")},
        {"fraction", QStringLiteral("1 0 0\n2 1.5 0\n")},
        {"parent beyond the file", QStringLiteral("1 0 0\n2 3 0\n")},
        {"negative parent", QStringLiteral("1 0 0\n2 -1 0\n")},
        {"own parent", QStringLiteral("1 1 0\n")},
        {"cycle", QStringLiteral("1 3 0\n2 1 0\n3 2 0\n")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PedigreeReadError err;
        EXPECT_FALSE(parsePedigreeText(r.text, err));
        EXPECT_FALSE(err.reason.isEmpty());
    }
}

// Regression: a bad item at the very end of the file left the reader at its end, so a
// bad identifier was taken for the end of the data (the file was accepted without it) and a
// bad parent was reported as a record cut short.
TEST(PedigreeFile, ABadLastItemIsNamedNotTakenForTheEnd)
{
    // The last item must be told apart from a missing one: "2 1 x" has a bad dam, while "2 1"
    // followed by a blank and a line end has none.
    struct Row { const char* name; QString text; const char* reason; } rows[] = {
        {"identifier", QStringLiteral("1 0 0\r\n2 1 0\r\nabc\r\n"), "'abc' is not a number"},
        {"fractional identifier", QStringLiteral("1 0 0\n3.5"), "is not a whole number"},
        {"dam", QStringLiteral("1 0 0\r\n2 1 x\r\n"), "'x' is not a number"},
        {"huge dam", QStringLiteral("1 0 0\n2 1 1e39"), "is outside the range of a whole-number field"},
        {"cut short", QStringLiteral("1 0 0\n2 1 \r\n"), "cut short"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PedigreeReadError err;
        EXPECT_FALSE(parsePedigreeText(r.text, err));
        EXPECT_TRUE(err.reason.contains(QLatin1String(r.reason))) << err.reason.toStdString();
    }
}

TEST(PedigreeFile, TenThousandAnimalsAndNoMore)
{
    QString text;
    for (int i = 1; i <= MaxPedigreeAnimals; ++i) text += QStringLiteral("%1 0 0\n").arg(i);
    PedigreeReadError err;
    auto p = parsePedigreeText(text, err);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count(), MaxPedigreeAnimals);
    // The end marker is not an animal, so it may follow a full file; one more record may not.
    EXPECT_TRUE(parsePedigreeText(text + QStringLiteral("0 0 0\n"), err));
    EXPECT_FALSE(parsePedigreeText(text + QStringLiteral("10001 0 0\n"), err));
}

TEST(PedigreeFile, SaveWritesPositionsAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    const Pedigree ped = pedigreeOf({{0, 0}, {0, 0}, {1, 2}, {1, 3}, {3, 3}});
    ASSERT_TRUE(writePedigreeFile(path, ped));
    QString content;
    ASSERT_TRUE(readTextFile(path, TextFileKind::PedigreeFile, content));
    // Pins the column widths and the CR LF line ends of the saved format.
    EXPECT_TRUE(content.startsWith(QStringLiteral(" 1             0  0 \r\n 2 ")));
    PedigreeReadError err;
    auto back = readPedigreeFile(path, err);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ped);
}

class EditorTest : public ::testing::Test {
protected:
    // The expected log lines and refusals are built from LT(), so the texts must be loaded before
    // each test.
    void SetUp() override { LangTexts::instance().loadBuiltInEnglish(); }
};

TEST_F(EditorTest, PlacingKeepsGenerationsApart)
{
    // Positions are column and row, both 0 to 9. Two rows in use may not be neighbours: row 2 is
    // allowed beside row 0, rows 1 and 3 are not. Refused places add nothing to the count.
    PedigreeEditor e;
    e.start();
    EXPECT_TRUE(e.place(0, 0));
    EXPECT_FALSE(e.place(0, 0));        // taken
    EXPECT_FALSE(e.place(3, 1));        // next to row 0
    EXPECT_TRUE(e.place(3, 0));
    EXPECT_TRUE(e.place(3, 2));
    EXPECT_FALSE(e.place(5, 3));
    EXPECT_FALSE(e.place(11, 4));       // outside the grid
    // Regression: column or row 10 lies just outside the 10 by 10 grid but was taken.
    EXPECT_FALSE(e.place(10, 4));
    EXPECT_FALSE(e.place(2, 10));
    EXPECT_TRUE(e.place(9, 9));
    EXPECT_EQ(e.count(), 4);
}

TEST_F(EditorTest, LinkRulesKeepRoles)
{
    // Animals are numbered in the order they are placed, 1 to 4 in row 0 and 5 to 8 in row 2.
    // link() takes the offspring first and the parent second.
    PedigreeEditor e;
    e.start();
    for (int c = 0; c < 4; ++c) e.place(c, 0);
    for (int c = 0; c < 4; ++c) e.place(c, 2);   // animals 5..8
    e.startLinking();
    auto made = e.link(5, 3);
    EXPECT_TRUE(made.linked);
    EXPECT_EQ(made.log, QStringLiteral(" 3") + LT("MV018_0051") + QStringLiteral("5"));
    // Animal 4 has no role yet, but 5 already has a sire, so it becomes the dam. That role stays
    // with it and decides the link to 6 below, although 6 still lacks a sire.
    EXPECT_TRUE(e.link(5, 4).linked);
    EXPECT_EQ(e.sire(5), 3);
    EXPECT_EQ(e.dam(5), 4);
    auto asDam = e.link(6, 4);   // 4 serves as a dam already
    EXPECT_TRUE(asDam.linked);
    EXPECT_EQ(asDam.log, QStringLiteral(" 4") + LT("MV018_0050") + QStringLiteral("6"));
    EXPECT_EQ(e.dam(6), 4);
    EXPECT_TRUE(e.link(6, 3).linked);
    EXPECT_EQ(e.sire(6), 3);
    EXPECT_TRUE(e.link(8, 1).linked);   // 1 not used yet: becomes the sire
    EXPECT_TRUE(e.link(7, 2).linked);
    EXPECT_FALSE(e.link(5, 7).linked);  // a later animal
    // A refused link changes nothing, so the same call can be repeated to read its message.
    EXPECT_EQ(e.link(5, 7).refusal.left(LT("MV018_0045").size()), LT("MV018_0045"));
    EXPECT_FALSE(e.link(7, 7).linked);
    EXPECT_FALSE(e.link(7, 0).linked);
    EXPECT_EQ(e.link(7, 0).refusal, LT("MV018_0044"));
    EXPECT_FALSE(e.selectChild(5).refusal.isEmpty());   // both parents known
    // Animal 7 has only parent 2 so far, so it can still be selected to receive another.
    EXPECT_TRUE(e.selectChild(7).refusal.isEmpty());
    const Pedigree p = e.pedigree();
    EXPECT_FALSE(p.problem());
    EXPECT_EQ(p.sire[5], 3);
}

} // namespace
} // namespace tavir
