/*
 * Checks the arithmetic behind the contribution graphs without opening a window: typed boxes
 * become settings, settings become a work file and predicted slopes, and a run's drawing files
 * become graph and pedigree data. The gene flow and the observed slope are each compared with a
 * second source, a plain recursion and the library's own report. Tests that start a run or read
 * its status first move the process into a temporary folder, because the work files have relative
 * names, and move it back at the end.
 */
#include "ContributionsCore.h"

#include "Random.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace tavir {
namespace {

// A file that cannot be opened reads as empty, so the caller asserts its own write before
// comparing.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ContributionsCore, DefaultWorkFileMatchesTheGoldenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim_in.txt"));
    ASSERT_TRUE(writeTextLines(path, ContributionsSettings{}.simInLines()));
    EXPECT_EQ(fileBytes(path), fileBytes(QStringLiteral(TAVIR_TEST_DATA "/sim_in_default.txt")));
    // Six generations of NumSires * (1 + DamsPerSire) animals: 6 * 2 * (1 + 2) = 36.
    EXPECT_EQ(ContributionsSettings{}.pedCount(), 36);
}

TEST(ContributionsCore, BoxChecksCorrectAndExplain)
{
    // The first four texts are typed into the boxes; the rest is what check() must report and
    // settings() must then give. An odd number of offspring splits with the half rounded to the
    // even number: 3 gives n_moff 2 and n_foff 1, 5 gives 2 and 3.
    struct Row {
        const char *hh, *sires, *dams, *noff;
        QStringList keys;
        const char* emptied;     // boxes emptied before their message: H, S, D, N
        bool beep;
        int numSires, damsPerSire, moff, foff;
        float h;
    } rows[] = {
        {"70", "2", "2", "2", {}, "", false, 2, 2, 1, 1, 0.7f},
        {"1", "20", "20", "3", {}, "", false, 20, 20, 2, 1, 0.01f},   // a typed 1 is 0.01 and accepted
        {"0", "1", "1", "1", {"MV005_0007", "MV005_0008", "MV005_0009", "MV005_0010"}, "HDN", true, 2, 2, 1, 1, 0.7f},
        {"", "0", "", "5", {"MV005_0007", "MV005_0008", "MV005_0009"}, "S", false, 2, 2, 2, 3, 0.7f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hh);
        ContributionsBoxes b{QString::fromLatin1(r.hh), QString::fromLatin1(r.sires), QString::fromLatin1(r.dams),
                             QString::fromLatin1(r.noff)};
        QStringList keys;
        QString emptied;
        bool beep = false;
        for (const ContributionsBoxCheck& c : b.check()) {
            keys << c.key;
            // The enum value indexes the letters, so Box must keep the order heritability, sires,
            // dams, offspring.
            if (c.emptied) emptied += QStringLiteral("HSDN").at(static_cast<int>(c.box));
            beep = beep || c.beep;
            EXPECT_EQ(c.text, c.box == ContributionsBoxCheck::Box::HH ? QStringLiteral("70") : QStringLiteral("2"));
        }
        EXPECT_EQ(keys, r.keys);
        EXPECT_EQ(emptied, QString::fromLatin1(r.emptied));
        EXPECT_EQ(beep, r.beep);
        // Taken after the checks, so a refused box counts with its default, 70 % or 2.
        const ContributionsSettings s = b.settings();
        EXPECT_EQ(s.NumSires, r.numSires);
        EXPECT_EQ(s.DamsPerSire, r.damsPerSire);
        EXPECT_EQ(s.n_moff, r.moff);
        EXPECT_EQ(s.n_foff, r.foff);
        EXPECT_FLOAT_EQ(s.heritab, r.h);
    }
}

// The prediction of the default settings, to the digits the worked example gives.
TEST(ContributionsCore, PredictedSlopesOfTheDefaults)
{
    // For a selected top tenth, the normal truncation point and the mean of the selected part: the
    // density at 1.2817 is 0.17546, and 0.17546 / 0.1 = 1.7546.
    EXPECT_NEAR(jtrunc(0.1), 1.2817, 1e-4);
    EXPECT_NEAR(jselint(0.1), 1.7546, 1e-4);
    EXPECT_NEAR(jtrunc(0.5), 0, 2e-7);
    // The exact truncation point for a proportion of 1 is minus infinity; the approximation must
    // stay finite there.
    EXPECT_DOUBLE_EQ(jtrunc(1), -2.515517);
    const ContributionsPrediction p = PredictCont(ContributionsSettings{});
    EXPECT_NEAR(p.SireSD, 0.3798, 1e-4);
    EXPECT_NEAR(p.DamSD, 0.5873, 1e-4);
    EXPECT_NEAR(p.SireExpSlope, 0.0415, 5e-5);
    EXPECT_NEAR(p.DamExpSlope, 0.0321, 5e-5);
}

TEST(ContributionsCore, ReadsTheDrawingFiles)
{
    const ContributionsSettings s;   // 2 sires, 4 dams
    QString why;
    // One line per founder, breeding value and then contribution: the 2 sires come first, the 4
    // dams after them.
    const QString graph = QStringLiteral("  0.5000 ,   0.2300\n -0.5000 ,   0.1000\n  1.0000 ,   0.1000\n"
                                         "  0.0000 ,   0.1000\n -1.0000 ,   0.2000\n  0.0000 ,   0.2700\n");
    auto g = parseGraphText(graph, s, why);
    ASSERT_TRUE(g) << why.toStdString();
    EXPECT_NEAR(g->sires.yMax, 0.25, 1e-12);   // largest .23: steps of .05
    // The x values are kept in standard deviations, so the raw 0.5 is divided by the predicted SD.
    EXPECT_NEAR(g->sires.x[0], 0.5 / g->prediction.SireSD, 1e-12);
    // The raw sire values lie 1.0 apart, so the raw slope is 0.13; dividing x by the SD multiplies
    // the slope by it.
    EXPECT_NEAR(g->sires.obsSlope, (0.23 - 0.10) * g->prediction.SireSD, 1e-9);
    EXPECT_FALSE(g->sires.aboveTop);
    EXPECT_NEAR(g->dams.yMax, 0.3, 1e-12);
    // Each line is 20 characters long, so 40 keep the two sires and lose all the dams.
    EXPECT_FALSE(parseGraphText(graph.left(40), s, why));

    QString ped;
    for (int i = 1; i <= 36; ++i) {
        // Animals 1 to 6 are founders; the others all descend directly from sire 1 and dam 3.
        const int s1 = i > 6 ? 1 : 0, d1 = i > 6 ? 3 : 0;
        ped += QStringLiteral("%1 , %2 , %3 , %4\n").arg(i, 8).arg(s1, 8).arg(d1, 8).arg(i % 6 < 3 ? 1 : 2, 8);
    }
    auto p = parsePedDrawText(ped, 36, why);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count(), 36);
    EXPECT_EQ(p->sire[7], 1);
    EXPECT_FALSE(parsePedDrawText(ped, 37, why));   // a line short
    EXPECT_FALSE(parsePedDrawText(QStringLiteral("1 , 2 , 0 , 1\n2 , 0 , 0 , 1\n"), 2, why));   // a parent after its offspring
}

TEST(ContributionsCore, AxisTopAndOverflow)
{
    ContributionsSettings s;
    s.NumSires = 2;
    s.DamsPerSire = 2;
    QString why;
    auto exact = parseGraphText(QStringLiteral("0,0.5\n1,0.2\n0,.1\n0,.1\n0,.1\n0,.1\n"), s, why);
    ASSERT_TRUE(exact);
    EXPECT_NEAR(exact->sires.yMax, 0.5, 1e-12);
    EXPECT_FALSE(exact->sires.aboveTop);
    // Another step of .05 would fit 0.52, but the axis stays at 0.5 and the flag reports the
    // founder outside it. The value 0.5 itself, above, still counts as inside.
    auto over = parseGraphText(QStringLiteral("0,0.52\n1,0.2\n0,.1\n0,.1\n0,.1\n0,.1\n"), s, why);
    ASSERT_TRUE(over);
    EXPECT_NEAR(over->sires.yMax, 0.5, 1e-12);
    EXPECT_TRUE(over->sires.aboveTop);
}

TEST(ContributionsCore, RegressionLineIsCutAtTheTopAndAtZero)
{
    // The line passes through 0.125 at x = 0 and would reach 0.405 at x = 2.8. It is cut a
    // thirtieth of the axis below the top, at y = 0.2417 and x = 1.167, and likewise a thirtieth
    // above zero.
    const RegressionLine up = ClipRegressionLine(-2.8, 2.8, 0.1, 0.25, 4);
    EXPECT_NEAR(up.y2, 0.25 * 29 / 30, 1e-12);
    EXPECT_NEAR(up.x2, (up.y2 - 0.125) / 0.1, 1e-12);
    EXPECT_NEAR(up.y1, 0.25 / 30, 1e-12);
    // A level line meets neither limit, so both ends keep their x; there is no slope to divide by.
    const RegressionLine flat = ClipRegressionLine(-2.8, 2.8, 0, 0.25, 4);
    EXPECT_DOUBLE_EQ(flat.y1, 0.125);
    EXPECT_DOUBLE_EQ(flat.x2, 2.8);
}

// The single forward (or backward) pass agrees with the recursive definition of the gene flow.
TEST(ContributionsCore, GeneFlowByOnePassEqualsTheRecursion)
{
    Random r(21);
    Pedigree p;
    for (int i = 1; i <= 60; ++i) {
        // Parents are drawn from earlier animals only, which a single pass relies on. The dam may
        // be unknown (0) or the same animal as the sire, so both cases get covered.
        if (i <= 6) p.add(0, 0);
        else p.add(static_cast<int>(r.uniformInt(1, i - 1)), static_cast<int>(r.uniformInt(0, i - 1)));
    }
    // The share of x's genes that comes from anc. Parents have lower numbers than their offspring,
    // so x < anc ends the recursion, and it also catches the unknown parent 0.
    std::function<double(int, int)> rval = [&](int anc, int x) -> double {
        if (x < anc) return 0;
        if (x == anc) return 1;
        return 0.5 * rval(anc, p.sire[x]) + 0.5 * rval(anc, p.dam[x]);
    };
    for (int picked : {1, 5, 20, 60}) {
        std::vector<double> down, up;
        contributionsToDescendants(p, picked, down);
        contributionsFromAncestors(p, picked, up);
        // The passes give twice the gene share, so that an offspring with one path to the picked
        // animal shows 1 instead of 0.5.
        for (int i = picked + 1; i <= 60; ++i) EXPECT_NEAR(down[i], 2 * rval(picked, i), 1e-12);
        for (int i = 1; i < picked; ++i) EXPECT_NEAR(up[i], 2 * rval(i, picked), 1e-12);
    }
    // Offspring and parents show 1.
    std::vector<double> v;
    contributionsFromAncestors(p, 60, v);
    // Exactly 1 needs a sire that is not also an ancestor of the dam, since a second path would
    // add to it. Keep this in mind when changing the seed.
    EXPECT_DOUBLE_EQ(v[p.sire[60]], p.sire[60] == p.dam[60] ? 2.0 : 1.0);
}

// A real run of the library with a fixed seed: the observed slope is the report's
// regression of contribution on breeding value times the standard deviation.
TEST(ContributionsCore, ObservedSlopeIsTheReportsRegressionTimesSD)
{
    // The starting folder is also where the library is looked for, so it is saved before the move.
    const QString bin = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    setenv("PEDFLOW_SEED", "31415", 1);
    QString why;
    ContributionsSettings s;
    s.NumSires = 4;
    s.DamsPerSire = 3;
    auto run = runContributions(s, bin, why);
    unsetenv("PEDFLOW_SEED");
    QString report;
    const bool haveReport = readTextFile(QStringLiteral("zqout.txt"), TextFileKind::WorkFile, report);
    // Move back before the assertions: a failing ASSERT leaves the test at once and would strand
    // later tests in a deleted folder.
    QDir::setCurrent(bin);
    ASSERT_TRUE(run) << why.toStdString();
    ASSERT_TRUE(haveReport);
    // Each generation holds 4 sires and 4 * 3 dams, 16 animals, over six generations.
    EXPECT_EQ(run->pedigree.count(), 6 * 16);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\nbeta :\\s+(\\S+)\\s+(\\S+)")).match(report);
    ASSERT_TRUE(m.hasMatch());
    const double betaSires = m.captured(1).toDouble(), betaDams = m.captured(2).toDouble();
    const ContributionsGraph& g = run->graph;
    EXPECT_NEAR(g.sires.obsSlope, betaSires * g.prediction.SireSD, 0.002 + 0.01 * std::fabs(g.sires.obsSlope));
    EXPECT_NEAR(g.dams.obsSlope, betaDams * g.prediction.DamSD, 0.002 + 0.01 * std::fabs(g.dams.obsSlope));
    // All genes trace back to the founders, so the sires' and dams' contributions together make up
    // 1.
    double sum = 0;
    for (double y : g.sires.y) sum += y;
    for (double y : g.dams.y) sum += y;
    EXPECT_NEAR(sum, 1.0, 1e-3);
}

// Stale drawing files of an earlier run never pass for this run's results.
TEST(ContributionsCore, MissingLibraryIsReportedAndOldDrawingsAreGone)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(writeTextFile(QStringLiteral("peddraw.txt"), QStringLiteral("1,0,0,1\n")));
    ASSERT_TRUE(writeTextFile(QStringLiteral("grdraw.txt"), QStringLiteral("0,1\n")));
    // A leftover "OK" is the most misleading of the three, as it would read as a successful run.
    ASSERT_TRUE(writeTextFile(QStringLiteral("pedflow.out"), QStringLiteral("OK\n\n")));
    QString why;
    EXPECT_FALSE(runContributions(ContributionsSettings{}, dir.path(), why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("peddraw.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("grdraw.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pedflow.out")));
    QDir::setCurrent(old);
}

// The library's status file says how its run ended; only "OK" passes, and a missing or
// unreadable status is a failure too.
TEST(ContributionsCore, LibraryStatusFromItsStatusFile)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A null problem means the status passes. The word is case-sensitive, either line ending will
    // do, and an ERROR without a message gets the general text.
    struct Row { const char* status; const char* problem; } rows[] = {
        {"OK\n\n", nullptr},
        {"OK\r\n", nullptr},
        {"ERROR\nerror, non-integer mating ratio\n", "error, non-integer mating ratio"},
        {"ERROR\n\n", "pedflow.out does not hold a status of the gene-flow library."},
        {"", "pedflow.out does not hold a status of the gene-flow library."},
        {"ok\n", "pedflow.out does not hold a status of the gene-flow library."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        ASSERT_TRUE(writeTextFile(QStringLiteral("pedflow.out"), QString::fromLatin1(r.status)));
        const std::optional<QString> problem = pedflowStatusProblem();
        // Must be an ASSERT: it guarantees that r.problem is not null where the texts are compared
        // below.
        ASSERT_EQ(problem.has_value(), r.problem != nullptr);
        if (problem) {
            EXPECT_EQ(problem->toStdString(), r.problem);
        }
    }
    QFile::remove(QStringLiteral("pedflow.out"));
    const std::optional<QString> missing = pedflowStatusProblem();
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->startsWith(QStringLiteral("The gene-flow library left no status in pedflow.out"))) << missing->toStdString();
    QDir::setCurrent(old);
}

TEST(ContributionsCore, UnwritableWorkFileStopsTheRun)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("sim_in.txt")));   // a folder where the file should go
    QString why;
    // The library folder is the real one here, so the blocked work file is what stops the run.
    EXPECT_FALSE(runContributions(ContributionsSettings{}, old, why));
    EXPECT_TRUE(why.contains(QStringLiteral("sim_in.txt")));
    QDir::setCurrent(old);
}

} // namespace
} // namespace tavir
