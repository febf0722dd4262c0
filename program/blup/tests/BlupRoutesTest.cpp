/*
 * Solves the same requests by the different routes and compares the results with a reference
 * solution, with closed forms and with each other, then tries the work files, the failures of the
 * external program and evaluations nested in one another. The routes write "xztemp.tmp",
 * "blup.tmp" and "blup.out" to the current folder, so the fixture gives each test a folder of its
 * own. The external route runs blup_solver_stub, whose first argument picks how it misbehaves.
 * Scripted windows count boxes, beeps and yields, which is how a test sees what the user would
 * have been told.
 */
#include "BlupEngine.h"
#include "BlupExternal.h"
#include "BlupTestData.h"
#include "LangTexts.h"
#include "MixedModel.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

// Runs each test in a fresh folder, as the engine's work files go to the current folder.
class BlupRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = QDir::currentPath();
        // Must be made absolute before the current folder changes below. The stub is looked for in
        // the folder the test program was started from.
        m_stub = QDir(m_old).absoluteFilePath("blup_solver_stub");
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }
    // Leaves the temporary folder before m_dir is destroyed, since some platforms cannot remove a
    // folder that is current.
    void TearDown() override { QDir::setCurrent(m_old); }
    BlupRequest external(const QStringList& args = {}) const
    {
        BlupRequest rq = blup_test::mrodeExample31();
        rq.route = BlupRoute::ExternalProgram;
        rq.external.program = m_stub;
        rq.external.arguments = args;
        // Long enough for a normal answer, yet shorter than the 60 seconds the stub sleeps in its
        // "hang" mode.
        rq.external.timeoutMs = 20000;
        return rq;
    }
    QString m_old, m_stub;
    QTemporaryDir m_dir;
};

BlupResult run(BlupRequest rq, BlupRoute route, ScriptedUi& ui)
{
    // The request was taken by value, so setting the route here leaves the caller's request ready
    // for the next route.
    rq.route = route;
    return BlupEvaluate(rq, ui);
}

void expectMrode(const BlupResult& r, double tolerance)
{
    // The size checks guard the indexing below. Being in a helper, a failed ASSERT ends only this
    // function and the calling test goes on.
    ASSERT_EQ(r.solutions.size(), 2u);
    EXPECT_NEAR(r.solutions[0], blup_test::kMrodeMean, tolerance);
    // Level "2", female, sorts first and so owns the only sex column; a male's effect is the same
    // number with its sign turned.
    EXPECT_NEAR(r.solutions[1], blup_test::kMrodeFemale, tolerance);
    ASSERT_EQ(r.values.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(r.values[i], blup_test::kMrodeEbv[i], tolerance) << "animal " << i + 1;
}

} // namespace

TEST_F(BlupRoutes, MrodeExampleByEveryRoute)
{
    ScriptedUi ui;
    const BlupRequest rq = blup_test::mrodeExample31();
    BlupResult direct = run(rq, BlupRoute::Direct, ui);
    EXPECT_EQ(direct.status, BlupStatus::Solved);
    // One mean, one sex column and eight animals make ten independent equations.
    EXPECT_EQ(direct.rank, 10);
    expectMrode(direct, 1e-6);   // the reference is rounded to 6 decimals
    for (BlupRoute route : {BlupRoute::DenseIteration, BlupRoute::SparseIteration, BlupRoute::CoefficientFile}) {
        SCOPED_TRACE(static_cast<int>(route));
        const BlupResult r = run(rq, route, ui);
        EXPECT_EQ(r.status, BlupStatus::Solved);
        EXPECT_GT(r.iterations, 1);
        expectMrode(r, 2e-3);    // the rounds stop when no solution moves by more than 1e-4
    }
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(BlupRoutes, DenseAndSparseIterationAreIdentical)
{
    ScriptedUi ui;
    BlupRequest population = blup_test::simulatedPopulation(600, 6, 3);
    // Mixes animals without records into the population, so both iterations must also handle
    // equations that get no phenotype.
    for (int i = 0; i < 600; i += 7) population.recorded[i] = false;
    population.covariates = {{"x", true, {}}};
    // As 37 and 11 share no factor, the values run through 0 to 10 in a scattered order instead of
    // rising with the animal number.
    for (int i = 0; i < 600; ++i) population.covariates[0].values.push_back((i * 37) % 11);
    for (const BlupRequest& rq : {blup_test::mrodeExample31(), population}) {
        const BlupResult dense = run(rq, BlupRoute::DenseIteration, ui);
        const BlupResult sparse = run(rq, BlupRoute::SparseIteration, ui);
        EXPECT_EQ(dense.iterations, sparse.iterations);
        // Compared exactly, not within a tolerance: both routes must add the same terms in the
        // same order. Reordering the sums in one of them alone can change the last bits and fail
        // here.
        EXPECT_EQ(dense.solutions, sparse.solutions);
        EXPECT_EQ(dense.values, sparse.values);
        const BlupResult direct = run(rq, BlupRoute::Direct, ui);
        // The direct solution is only approached by the rounds, so this comparison needs a
        // tolerance.
        for (std::size_t i = 0; i < direct.values.size(); ++i) ASSERT_NEAR(sparse.values[i], direct.values[i], 5e-3);
    }
}

TEST_F(BlupRoutes, UnrelatedRecordedAnimalsClosedForm)
{
    BlupRequest rq;
    rq.phenotypes = {3, 5, 9, 11, 2};
    rq.sires.assign(5, 0);
    rq.dams.assign(5, 0);
    rq.recorded.assign(5, true);
    // From (1 - 0.25) / 0.25. The animals are unrelated and have one record each, so the mean is
    // the plain average, 30 / 5 = 6, and each EBV is the deviation divided by 1 + lambda = 4; the
    // first animal gets (3 - 6) / 4 = -0.75.
    rq.heritability = 0.25;   // lambda 3
    ScriptedUi ui;
    for (BlupRoute route : {BlupRoute::Direct, BlupRoute::SparseIteration, BlupRoute::CoefficientFile}) {
        const BlupResult r = run(rq, route, ui);
        EXPECT_NEAR(r.solutions.at(0), 6, 1e-3);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.values.at(i), (rq.phenotypes[i] - 6) / 4, 1e-3);
    }
}

TEST_F(BlupRoutes, NoRecordIsRefusedByEveryRoute)
{
    // Built on external(), so that the external route has a program it could start and its refusal
    // is due to the records alone.
    BlupRequest none = external();
    none.recorded.assign(none.recorded.size(), false);
    BlupRequest empty = external();
    // Every list is emptied together; lists of unequal length would be refused as invalid input
    // instead.
    empty.sires.clear(); empty.dams.clear(); empty.phenotypes.clear(); empty.recorded.clear();
    for (BlupFactor& f : empty.factors) f.levels.clear();
    for (BlupCovariate& c : empty.covariates) c.values.clear();
    BlupRequest covariateOnly = none;   // a fixed effect other than the mean
    covariateOnly.fitMean = false;
    covariateOnly.covariates = {{"x", true, {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const BlupRequest* rq : {&none, &empty, &covariateOnly}) {
        for (bool animal : {true, false}) {
            for (BlupRoute route : {BlupRoute::Direct, BlupRoute::DenseIteration, BlupRoute::SparseIteration,
                                    BlupRoute::CoefficientFile, BlupRoute::ExternalProgram}) {
                SCOPED_TRACE(testing::Message() << "animals " << rq->animalCount() << " fit animal " << animal
                                                << " route " << int(route));
                ScriptedUi ui;
                BlupRequest r = *rq;
                r.fitAnimal = animal;
                const BlupResult result = run(r, route, ui);
                EXPECT_EQ(result.status, BlupStatus::NoRecord);
                EXPECT_FALSE(result.solved());
                EXPECT_TRUE(result.solutions.empty());
                EXPECT_TRUE(result.values.empty());
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
                // The refusal has to come before either work file is created.
                EXPECT_FALSE(QFile::exists("xztemp.tmp"));
                EXPECT_FALSE(QFile::exists("blup.tmp"));
            }
        }
    }
}

// Animal effects alone need no record: their equations are lambda A^-1 a = 0, so every EBV
// is 0 by every route, and nothing is told or written.
TEST_F(BlupRoutes, NoRecordWithAnimalEffectsAloneGivesZeroEbvs)
{
    BlupRequest rq = external();
    rq.recorded.assign(rq.recorded.size(), false);
    rq.fitMean = false;   // the sex factor forms no level without records
    for (BlupRoute route : {BlupRoute::Direct, BlupRoute::DenseIteration, BlupRoute::SparseIteration,
                            BlupRoute::CoefficientFile, BlupRoute::ExternalProgram}) {
        SCOPED_TRACE(int(route));
        ScriptedUi ui;
        const BlupResult r = run(rq, route, ui);
        EXPECT_EQ(r.status, BlupStatus::Solved);
        EXPECT_EQ(r.values, std::vector<double>(8, 0.0));
        // With no mean and no sex level there is no fixed column left, hence no fixed solution.
        EXPECT_TRUE(r.solutions.empty());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(QFile::exists("xztemp.tmp"));
        EXPECT_FALSE(QFile::exists("blup.tmp"));
    }
}

TEST_F(BlupRoutes, CoefficientFileHoldsTheWholeMatrix)
{
    ScriptedUi ui;
    BlupRequest meanOnly = blup_test::mrodeExample31();
    meanOnly.route = BlupRoute::CoefficientFile;
    meanOnly.fitAnimal = false;
    meanOnly.factors[0].used = false;
    BlupResult r = BlupEvaluate(meanOnly, ui);
    // One equation, stored as a single 4-byte number.
    EXPECT_EQ(QFileInfo("xztemp.tmp").size(), 4);
    // The sum of the five records is 19.8, so the mean is 3.96.
    EXPECT_NEAR(r.solutions.at(0), (4.5 + 2.9 + 3.9 + 3.5 + 5.0) / 5, 1e-5);

    BlupRequest rq = blup_test::mrodeExample31();
    rq.route = BlupRoute::CoefficientFile;
    BlupEvaluate(rq, ui);
    // Ten equations, with both triangles stored: 100 numbers of 4 bytes.
    EXPECT_EQ(QFileInfo("xztemp.tmp").size(), 10 * 10 * 4);
    // Solves the one-equation system over the 400-byte file. Only the first 4 bytes belong to it,
    // so the reading must go by the number of equations and not by the file's size.
    r = BlupEvaluate(meanOnly, ui);
    EXPECT_EQ(QFileInfo("xztemp.tmp").size(), 10 * 10 * 4);   // the old tail stays, unread
    EXPECT_NEAR(r.solutions.at(0), (4.5 + 2.9 + 3.9 + 3.5 + 5.0) / 5, 1e-5);
}

// The round limit is told by one beep and no box: a simulation evaluates every year.
TEST_F(BlupRoutes, RoundLimitIsToldByTheBeepAlone)
{
    LangTexts::instance().store("MV028_0012", "No convergence. Rounds:");
    BlupRequest rq = blup_test::simulatedPopulation(300, 5, 9);
    rq.heritability = 1;   // lambda 0.0001: the mean and the animal effects barely separate
    ScriptedUi ui;
    const BlupResult r = run(rq, BlupRoute::SparseIteration, ui);
    EXPECT_EQ(r.status, BlupStatus::NotConverged);
    // This is the round limit. The values of the last round are still handed back, so a caller has
    // to look at the status to know that they did not settle.
    EXPECT_EQ(r.iterations, 500);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(r.values.size(), 300u);
}

TEST_F(BlupRoutes, ZeroDiagonalIsSkipped)
{
    // A covariate equal for every animal has an empty equation once centred.
    BlupRequest rq = blup_test::mrodeExample31();
    // Centring turns each 7 into 7 - 7 = 0, so the diagonal and the right-hand side are both 0.
    // Dividing by that diagonal would give NaN and spread it to the other solutions; skipping the
    // equation leaves exactly 0.
    rq.covariates = {{"x", true, std::vector<double>(8, 7.0)}};
    ScriptedUi ui;
    for (BlupRoute route : {BlupRoute::DenseIteration, BlupRoute::SparseIteration, BlupRoute::Direct}) {
        const BlupResult r = run(rq, route, ui);
        ASSERT_EQ(r.solutions.size(), 3u);
        EXPECT_EQ(r.solutions[2], 0.0);
        BlupResult withoutCovariate = r;
        // expectMrode wants exactly the mean and the sex effect, so the covariate's solution is
        // taken off first.
        withoutCovariate.solutions.pop_back();
        expectMrode(withoutCovariate, 2e-3);
    }
}

TEST_F(BlupRoutes, ExternalProgramAgreesWithSparseRoute)
{
    ScriptedUi ui;
    const BlupResult mine = run(blup_test::mrodeExample31(), BlupRoute::SparseIteration, ui);
    const BlupResult theirs = BlupEvaluate(external(), ui);
    // Prints the texts of the boxes on failure, as they may tell why the program gave no answer.
    ASSERT_EQ(theirs.status, BlupStatus::Solved) << ui.texts().join("|").toStdString();
    // The stub solves with the same sparse route and prints 15 digits, and the one-decimal
    // phenotypes pass unchanged through the work file's single-precision fields, so almost nothing
    // is lost on the way.
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(theirs.solutions[k], mine.solutions[k], 1e-9);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(theirs.values[i], mine.values[i], 1e-9);
    // The wait for the program must keep yielding, or the other windows would stand still
    // meanwhile.
    EXPECT_GT(ui.yields, 0);
    EXPECT_FALSE(QFile::exists("blup.out"));   // ours, so removed
    EXPECT_TRUE(QFile::exists("blup.tmp"));

    BlupRequest fixed = external();
    fixed.fitAnimal = false;
    const BlupResult corrected = BlupEvaluate(fixed, ui);
    ASSERT_EQ(corrected.status, BlupStatus::Solved);
    EXPECT_NEAR(corrected.values[3], 4.5 - corrected.solutions[1] * -1, 1e-9);   // a male: level "1" is coded -1
}

TEST_F(BlupRoutes, ExternalWorkFileLayout)
{
    BlupModel m;
    m.fixedColumns = 3;
    m.lambda = 3;
    m.sires.assign(10, 0);
    m.dams.assign(10, 0);
    m.phenotypes.assign(10, 0.5);
    m.phenotypes[2] = 2.123456789;
    m.recorded.assign(10, true);
    // Animal 2 keeps its phenotype of 0.5 in the model, but its line below shows 0, which is how
    // the file marks a missing record.
    m.recorded[1] = false;
    m.design.assign(30, 0.0);
    m.design[0] = 1;
    m.design[1] = -1;
    // The design is stored animal by animal, three columns each: index 8 = 2 x 3 + 2 is the third
    // column of animal 3.
    m.design[8] = -0.123456789;
    ASSERT_TRUE(writeBlupWorkFile("blup.tmp", m, 0));
    QStringList lines;
    ASSERT_TRUE(readTextLines("blup.tmp", TextFileKind::WorkFile, lines));
    // One header line and one line for each of the ten animals.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], " 3  10  1  3  0 ");
    // The order is animal, sire, dam, phenotype, then the design row. Each number has a sign
    // place, blank or minus, and a blank after it, and a fraction is written without its leading
    // zero.
    EXPECT_EQ(lines[1], " 1  0  0  .5  1 -1  0 ");
    EXPECT_EQ(lines[2], " 2  0  0  0  0  0  0 ");
    // Phenotypes and design rows are single-precision fields.
    EXPECT_EQ(lines[3], " 3  0  0  2.123457  0  0 -.1234568 ");
    QFile f("blup.tmp");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks at the raw bytes, because the lines read above no longer show that they end in CR LF.
    EXPECT_TRUE(f.readAll().startsWith(" 3  10  1  3  0 \r\n"));
}

// The external program's reader of "blup.tmp": the written file reads back as written, and
// counts the rest of the file cannot hold are refused before anything is sized by them (a
// header of 2147483647 animals once sized tables of 17 GB; columns times animals overflowed).
TEST(BlupWorkFile, ReadsBackWhatWasWrittenAndRefusesCountsTheFileCannotHold)
{
    BlupModel m;
    m.fixedColumns = 2;
    m.lambda = 1.5;
    m.sires = {0, 0, 1};
    m.dams = {0, 0, 2};
    // These values and the design's .5 are exact in single precision, so the file can be compared
    // for equality. The unrecorded animal has to hold 0 here, since that is what the file keeps of
    // it.
    m.phenotypes = {1.25, -3, 0};
    m.recorded = {true, true, false};
    m.design = {1, 0, 1, -1, 1, .5};
    QTemporaryDir dir;
    const QString path = dir.filePath("blup.tmp");
    ASSERT_TRUE(writeBlupWorkFile(path, m, 0));
    const auto back = readBlupWorkFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fixedColumns, 2);
    EXPECT_EQ(back->lambda, 1.5);
    EXPECT_EQ(back->sires, m.sires);
    EXPECT_EQ(back->dams, m.dams);
    EXPECT_EQ(back->phenotypes, m.phenotypes);
    EXPECT_EQ(back->recorded, m.recorded);
    EXPECT_EQ(back->design, m.design);

    // A header starts with the columns and the animals, and an animal's line holds 4 numbers plus
    // one per column. The 8193-column row has 0 animals, so only the column limit can refuse it.
    // In the last row the second animal lacks its design number.
    struct Row { const char* name; const char* text; } rows[] = {
        {"2147483647 animals, one record", " 0  2147483647  1  1  0 \r\n 1  0  0  1 \r\n"},
        {"columns times animals beyond 32 bits", " 65536  65536  1  1  0 \r\n 1  0  0  1 \r\n"},
        // Within the column limit: 524288 x (4 + 8188) = 2^32 items, 0 in 32 bits.
        {"items wrapping to 0 in 32 bits", " 8188  524288  1  1  0 \r\n 1  0  0  1 \r\n"},
        {"more columns than the limit", " 8193  0  1  1  0 \r\n"},
        {"2147483647 columns", " 2147483647  1  1  1  0 \r\n 1  0  0  1  1 \r\n"},
        {"negative animals", " 1 -1  1  1  0 \r\n"},
        {"animal out of its place", " 0  2  1  1  0 \r\n 1  0  0  1 \r\n 3  0  0  1 \r\n"},
        {"parent not below its offspring", " 0  2  1  1  0 \r\n 1  0  0  1 \r\n 2  2  0  1 \r\n"},
        {"parent beyond the animals", " 0  1  1  1  0 \r\n 1  0  7  1 \r\n"},
        {"record cut short", " 1  2  1  1  0 \r\n 1  0  0  1  1 \r\n 2  0  0  1 \r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(parseBlupWorkFile(QString::fromLatin1(r.text)));
    }
}

TEST_F(BlupRoutes, ExternalProgramFailures)
{
    LangTexts::instance().store("MV028_0013", "The external solver gave no solutions.");
    // "partial" gives 3 numbers, too few for 2 fixed solutions and 8 animals. "hang" sleeps for 60
    // seconds, so the 300 ms limit ends it in one row and the user's stop in the other. A stop is
    // the user's own wish and shows no box.
    struct Row { const char* name; QStringList args; bool missing; bool cancel; int timeout; BlupStatus status; int messages; } rows[] = {
        {"program missing", {}, true, false, 20000, BlupStatus::ExternalFailed, 1},
        {"too few numbers", {"partial"}, false, false, 20000, BlupStatus::ExternalFailed, 1},
        {"no answer at all", {"silent"}, false, false, 20000, BlupStatus::ExternalFailed, 1},
        {"time limit", {"hang"}, false, false, 300, BlupStatus::ExternalFailed, 1},
        {"cancelled", {"hang"}, false, true, 20000, BlupStatus::Cancelled, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScriptedUi ui;
        BlupRequest rq = external(r.args);
        if (r.missing) rq.external.program = QDir::current().absoluteFilePath("no_such_solver");
        rq.external.timeoutMs = r.timeout;
        // Asks to stop from the third yield on, when the wait is already under way. The lambda
        // refers to this turn's ui, which outlives the evaluation.
        if (r.cancel) rq.external.stopRequested = [&ui] { return ui.yields >= 3; };
        const BlupResult res = BlupEvaluate(rq, ui);
        EXPECT_EQ(res.status, r.status);
        EXPECT_TRUE(res.values.empty());
        EXPECT_EQ(ui.texts().size(), r.messages);
        EXPECT_FALSE(QFile::exists("blup.out"));
    }
}

TEST_F(BlupRoutes, StaleResultFileIsNotRead)
{
    // Holds as many numbers as a full answer for the example, 2 solutions and 2 numbers for each
    // of 8 animals, so it would pass as a result if it were read after the silent program ends.
    writeTextLines("blup.out", {" 99  99  99  99  99  99  99  99  99  99  99  99  99  99  99  99  99  99 "});
    ScriptedUi ui;
    const BlupResult res = BlupEvaluate(external({"silent"}), ui);
    EXPECT_EQ(res.status, BlupStatus::ExternalFailed);
}

namespace {
// A window that starts a second evaluation while the first one waits, or shows a box.
class ReentrantUi final : public UiServices {
public:
    // Does the real recording; the hooks below only add a nested evaluation before a call is
    // passed on.
    ScriptedUi inner;
    std::function<void()> onYield;
    std::function<void()> onMessage;
    MsgAnswer message(const QString& t, MsgButtons b, MsgIcon i, const QString& ti) override
    {
        // The hook is moved out and cleared before it runs. The nested evaluation may use this
        // same window and show a box too, and a hook still set would then start yet another
        // evaluation, without end.
        if (onMessage) { auto f = std::move(onMessage); onMessage = nullptr; f(); }
        return inner.message(t, b, i, ti);
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override { return inner.inputBox(p, t, d); }
    QString openFileName(const FileDialogRequest& r) override { return inner.openFileName(r); }
    QString saveFileName(const FileDialogRequest& r) override { return inner.saveFileName(r); }
    bool openDocument(const QString& p) override { return inner.openDocument(p); }
    bool editTextFile(const QString& p) override { return inner.editTextFile(p); }
    bool startProgram(const QString& p, const QStringList& a) override { return inner.startProgram(p, a); }
    HelpOutcome showHelp(const QString& f, long c, bool t = true) override { return inner.showHelp(f, c, t); }
    void beep() override { inner.beep(); }
    void setBusy(bool b) override { inner.setBusy(b); }
    // Runs once, for the same reason: a nested evaluation may yield as well.
    void yieldPoint() override { if (onYield) { auto f = std::move(onYield); onYield = nullptr; f(); } }
};
}

// While the external route waits, only another evaluation by that route, which would overwrite
// its work files, is refused; the other routes share nothing with it.
TEST_F(BlupRoutes, SecondExternalEvaluationWhilePendingIsRefused)
{
    ReentrantUi ui;
    // Both start at a status the test does not expect, so it fails if the hook never runs.
    BlupStatus nestedExternal = BlupStatus::Solved, nestedInMemory = BlupStatus::NotSolved;
    ui.onYield = [&] {
        nestedExternal = BlupEvaluate(external(), ui).status;
        nestedInMemory = BlupEvaluate(blup_test::mrodeExample31(), ui).status;
    };
    // The nested calls happen inside this one, at its first yield, while "blup.tmp" and "blup.out"
    // are in use. The outer result must come out as if nothing had happened.
    const BlupResult outer = BlupEvaluate(external(), ui);
    EXPECT_EQ(nestedExternal, BlupStatus::Busy);
    EXPECT_EQ(nestedInMemory, BlupStatus::Solved);
    EXPECT_EQ(outer.status, BlupStatus::Solved);
    expectMrode(outer, 2e-3);   // the stand-in solver iterates
    // Afterwards the route is free again.
    EXPECT_EQ(BlupEvaluate(external(), ui).status, BlupStatus::Solved);
}

// A box one evaluation shows (here the direct route's dependencies) lets the other windows run:
// their evaluations, by any route, are made meanwhile.
TEST_F(BlupRoutes, EvaluationsRunWhileAnotherShowsABox)
{
    BlupRequest constant = blup_test::mrodeExample31();
    // The constant covariate is 0 once centred, which makes the equations dependent and so brings
    // up the box that carries the nested evaluation.
    constant.covariates = {{"x", true, std::vector<double>(8, 7.0)}};
    constant.route = BlupRoute::Direct;
    for (BlupRoute nestedRoute : {BlupRoute::SparseIteration, BlupRoute::Direct, BlupRoute::ExternalProgram}) {
        SCOPED_TRACE(static_cast<int>(nestedRoute));
        ReentrantUi ui;
        BlupResult nested;
        ui.onMessage = [&] {
            // The external route is allowed here because the outer evaluation is a direct one and
            // has no claim on the external work files.
            BlupRequest rq = nestedRoute == BlupRoute::ExternalProgram ? external() : blup_test::mrodeExample31();
            rq.route = nestedRoute;
            nested = BlupEvaluate(rq, ui);
        };
        const BlupResult outer = BlupEvaluate(constant, ui);
        EXPECT_EQ(outer.status, BlupStatus::Solved);
        // Shows that the box did appear; without it the nested evaluation would not have been
        // made.
        EXPECT_FALSE(ui.inner.messages.empty());
        EXPECT_EQ(nested.status, BlupStatus::Solved);
        expectMrode(nested, 2e-3);
    }
}
