#include "DiversityWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "DiversityFile.h"
#include "FileFaults.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "NumberText.h"
#include "Palette.h"
#include "LociWindow.h"
#include "Random.h"
#include "ScriptedUi.h"
#include "ScrollFocusCheck.h"
#include "WindowSizes.h"
#include "TextFile.h"
#include "Twips.h"
#include "UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

using namespace tavir;

namespace {

class DiversityWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    }
    static int savedSum(const DiversityWindow& w)
    {
        return std::accumulate(w.model().s.saved.begin(), w.model().s.saved.end(), 0);
    }
    // Every saved box and scroll bar shows the number saved that the model holds.
    static void expectRowsShowTheModel(const DiversityWindow& w)
    {
        for (int i = 0; i < w.model().numPops(); ++i) {
            SCOPED_TRACE(i);
            const int held = w.model().s.saved[i];
            EXPECT_EQ(w.box(QStringLiteral("SavedText(%1)").arg(i + 1))->text().trimmed(), QString::number(held));
            EXPECT_EQ(w.savedBar(i)->value(), held);
        }
    }
    // Opens in w a scenario of two populations with two loci whose total to conserve is 100.
    void openTwoPopulations(DiversityWindow& w, std::vector<double> merit, std::vector<int> available,
                            std::vector<int> saved)
    {
        DiversityScenario s;
        s.numPops = 2;
        s.numConserve = 100;
        s.numLoci = 2;
        s.resizeZeroed();
        s.merit = std::move(merit);
        s.available = std::move(available);
        s.saved = std::move(saved);
        s.freq = {0.5, 0.2, 0.1, 0.9};
        const QString path = dir.filePath(QStringLiteral("two.div"));
        ASSERT_TRUE(writeDiversityFile(path, s));
        w.finishWork();
        ui.answerText(path);
        w.clickOpen();
        w.finishWork();
        ASSERT_EQ(w.model().s.saved, s.saved);
    }
    ScriptedUi ui;
    QTemporaryDir dir;
};

} // namespace

// The caption says "Opening" until the opening searches have ended, and the weight box takes
// nothing until then.
TEST_F(DiversityWindowTest, OpensBuildsItsRowsAndRunsTheInitialSearches)
{
    DiversityWindow w(ui, 2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Opening"));
    EXPECT_TRUE(w.searching());   // the opening searches run after the window is shown
    w.editBox(w.box(QStringLiteral("WeightText")), QStringLiteral("3"));
    w.finishWork();
    EXPECT_EQ(w.windowTitle(), LT("MV010_0004") + QStringLiteral("(2)"));
    EXPECT_EQ(w.model().s.weight, 1);
    const DiversityScenario& s = w.model().s;
    EXPECT_EQ(s.numPops, 6);
    EXPECT_EQ(s.numLoci, 5);
    EXPECT_EQ(savedSum(w), s.numConserve);
    EXPECT_EQ(w.box(QStringLiteral("Text1"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.box(QStringLiteral("Text1"))->isReadOnly());   // two alleles, whatever is typed
    EXPECT_EQ(w.box(QStringLiteral("BreedsText"))->text(), QStringLiteral(" 6"));
    // Every store of the caption table finds its control.
    EXPECT_EQ(applyCaptions(&w, captionTable(QStringLiteral("Diversity"))),
              static_cast<int>(captionTable(QStringLiteral("Diversity")).size()));
    LociWindow loci(ui, 1);
    EXPECT_EQ(applyCaptions(&loci, captionTable(QStringLiteral("Loci"))), 14);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.savedBar(i)->value(), s.saved[i]);
    EXPECT_EQ(w.resultLabel("LabelWeighted1")->text().trimmed().isEmpty(), false);
}

// Boxes are numbered row by row, whatever the number of loci, and each edits its own cell.
TEST_F(DiversityWindowTest, FrequencyBoxesAreIndexedForAnyNumberOfLoci)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    for (int loci : {5, 1, 12}) {
        SCOPED_TRACE(loci);
        w.editBox(w.box(QStringLiteral("LociText")), QString::number(loci));
        w.finishWork();
        ASSERT_EQ(w.model().numLoci(), loci);
        const int pop = 1, locus = loci - 1;
        QLineEdit* e = w.freqBox(pop, locus);
        EXPECT_EQ(e->objectName(), QStringLiteral("FreqText(%1)").arg(pop * loci + locus + 1));
        w.editBox(e, QStringLiteral(".37"));
        EXPECT_DOUBLE_EQ(w.model().s.freqAt(pop, locus), 0.37);
    }
    ui.messages.clear();
    w.editBox(w.freqBox(0, 0), QStringLiteral("1.5"));
    EXPECT_EQ(w.freqBox(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.model().s.freqAt(0, 0), 1);
    EXPECT_TRUE(ui.texts().contains(LT("MV010_0009")));
}

TEST_F(DiversityWindowTest, SizeBoxesKeepTheirLimits)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const int beeps = ui.beeps;
    w.editBox(w.box(QStringLiteral("BreedsText")), QStringLiteral("1"));
    EXPECT_EQ(ui.beeps, beeps + 1);
    w.finishWork();
    EXPECT_EQ(w.model().numPops(), 2);
    w.editBox(w.box(QStringLiteral("BreedsText")), QStringLiteral("500"));
    w.finishWork();
    EXPECT_EQ(w.model().numPops(), DiversityMaxPops);
    EXPECT_EQ(savedSum(w), w.model().s.numConserve);
}

TEST_F(DiversityWindowTest, ScrollBarRebalancesTheOthers)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    w.fixBox(0)->setChecked(true);
    const int fixedSaved = w.model().s.saved[0];
    QScrollBar* bar = w.savedBar(2);
    bar->setValue(std::min(bar->maximum(), w.model().s.saved[2] + 7));
    EXPECT_EQ(savedSum(w), w.model().s.numConserve);
    EXPECT_EQ(w.model().s.saved[0], fixedSaved);
    EXPECT_EQ(w.model().s.saved[2], bar->value());
    EXPECT_FALSE(w.savedBar(0)->isEnabled());
}

// Regression: a number saved above the total to conserve showed the typed (or available)
// number while the rebalance had cut it to the total, so results and files used another.
TEST_F(DiversityWindowTest, EveryEditLeavesTheSavedBoxesShowingTheModel)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const int total = w.model().s.numConserve;
    ASSERT_EQ(total, 100);
    for (int i = 0; i < w.model().numPops(); ++i)
        w.editBox(w.box(QStringLiteral("AvailableText(%1)").arg(i + 1)), QStringLiteral("116"));
    w.finishWork();
    ASSERT_EQ(w.model().s.available[0], 116);
    expectRowsShowTheModel(w);
    const struct { const char* box; const char* typed; int expected; } rows[] = {
        {"SavedText(1)", "200", total},   // cut to the 116 available, then to the total
        {"SavedText(1)", "-5", 0},
        {"SavedText(1)", "30", 30},
        {"SavedText(2)", "1e9", total},
        {"SavedText(2)", "0", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " = " + r.typed);
        w.editBox(w.box(QString::fromLatin1(r.box)), QString::fromLatin1(r.typed));
        w.finishWork();
        const int pop = QString::fromLatin1(r.box).mid(10, 1).toInt() - 1;
        EXPECT_EQ(w.model().s.saved[pop], r.expected);
        EXPECT_EQ(savedSum(w), total);
        expectRowsShowTheModel(w);
    }
    // The file holds what the boxes show.
    const QString path = dir.filePath(QStringLiteral("capped.div"));
    w.editBox(w.box(QStringLiteral("SavedText(1)")), QStringLiteral("200"));
    ui.answerText(path);
    w.clickSave();
    DiversityReadError err;
    const auto back = readDiversityFile(path, err);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->saved[0], total);
    EXPECT_EQ(w.box(QStringLiteral("SavedText(1)"))->text().trimmed(), QString::number(back->saved[0]));
}

// Regression: a scroll bar moved during a search changed its box but not the number in use,
// and nothing put the box right afterwards. The search owns the numbers saved.
TEST_F(DiversityWindowTest, SavedRowsTakeNoInputDuringASearch)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    w.fixBox(1)->setChecked(true);
    w.clickMaxMerit();
    ASSERT_TRUE(w.searching());
    for (int i = 0; i < w.model().numPops(); ++i) {
        EXPECT_FALSE(w.savedBar(i)->isEnabled());
        EXPECT_FALSE(w.box(QStringLiteral("SavedText(%1)").arg(i + 1))->isEnabled());
    }
    // Input that reaches a row anyway (a bar moved by code, a box left) is undone at once.
    QScrollBar* bar = w.savedBar(2);
    const int before = w.model().s.saved[2];
    bar->setValue(before == bar->maximum() ? 0 : bar->maximum());
    EXPECT_EQ(w.model().s.saved[2], before);
    expectRowsShowTheModel(w);
    w.editBox(w.box(QStringLiteral("SavedText(4)")), QStringLiteral("3"));
    expectRowsShowTheModel(w);
    w.finishWork();
    expectRowsShowTheModel(w);
    EXPECT_EQ(savedSum(w), w.model().s.numConserve);
    for (int i = 0; i < w.model().numPops(); ++i) {
        EXPECT_EQ(w.savedBar(i)->isEnabled(), i != 1);
        EXPECT_EQ(w.box(QStringLiteral("SavedText(%1)").arg(i + 1))->isEnabled(), i != 1);
    }
}

// Regression: lowering the numbers available kept the old total available, so the total to
// conserve could exceed what was left; the conserved set came out short and the mean merit
// was divided by animals that were not there.
TEST_F(DiversityWindowTest, LoweringTheNumbersAvailableKeepsTheTotalReachable)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const int pops = w.model().numPops();
    for (int i = 0; i < pops; ++i) w.editBox(w.box(QStringLiteral("AvailableText(%1)").arg(i + 1)), QStringLiteral("5"));
    w.finishWork();
    const DiversityScenario& s = w.model().s;
    EXPECT_EQ(w.model().totalAvailable, 5 * pops);
    EXPECT_EQ(s.numConserve, 5 * pops);
    EXPECT_EQ(savedSum(w), s.numConserve);
    for (int i = 0; i < pops; ++i) {
        EXPECT_LE(s.saved[i], 5);
        EXPECT_EQ(w.savedBar(i)->value(), s.saved[i]);
    }
    const DiversityMeasures m = w.model().measureSaved();
    EXPECT_GE(m.meanMerit, *std::min_element(s.merit.begin(), s.merit.end()));
    EXPECT_LE(m.meanMerit, *std::max_element(s.merit.begin(), s.merit.end()));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_TRUE(ui.messages.back().text.startsWith(LT("MV010_0025")));
    EXPECT_EQ(w.box(QStringLiteral("TotalSavedText"))->text().trimmed(), QString::number(5 * pops));
}

// Regression: with 20 populations the distance matrix printed each number wider than its
// column, so the numbers ran into each other.
TEST_F(DiversityWindowTest, DistanceMatrixNumbersFitTheirColumns)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    for (int pops : {6, 12, DiversityMaxPops}) {
        SCOPED_TRACE(pops);
        w.editBox(w.box(QStringLiteral("BreedsText")), QString::number(pops));
        w.finishWork();
        ASSERT_EQ(w.model().numPops(), pops);
        const Canvas& c = *w.distanceBox();
        EXPECT_LE(c.textWidth(QStringLiteral("8.88")), 1.0);
        EXPECT_LE(c.textHeight(), 1.0);
    }
}

// One search at a time: a new objective restarts the running search; a rebuild asked for
// during it beeps, says MV010_0015 and does nothing else; nothing runs inside a click.
TEST_F(DiversityWindowTest, RequestsDuringASearchRestartOrAreRefused)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const DiversityScenario before = w.model().s;
    const std::function<void()> rebuilds[] = {
        [&] { w.clickNewSimulation(); },
        [&] { w.editBox(w.box(QStringLiteral("BreedsText")), QStringLiteral("8")); },
        [&] { w.editBox(w.box(QStringLiteral("LociText")), QStringLiteral("3")); },
    };
    for (const auto& rebuild : rebuilds) {
        w.clickMaxMerit();
        ASSERT_TRUE(w.searching());
        ui.messages.clear();
        const int beeps = ui.beeps;
        rebuild();
        EXPECT_EQ(ui.beeps, beeps + 1);
        EXPECT_EQ(ui.texts(), QStringList{LT("MV010_0015")});
        w.clickMaxVar();   // restarts the running search, for its 100 generations
        EXPECT_TRUE(w.searching());
        w.finishWork();
        EXPECT_EQ(w.optimiser().generations(), 100);
        w.finishWork();
        EXPECT_FALSE(w.searching());
        EXPECT_EQ(w.model().s.merit, before.merit);   // nothing waits to run afterwards
        EXPECT_EQ(w.model().numPops(), before.numPops);
        EXPECT_EQ(w.model().numLoci(), before.numLoci);
        EXPECT_EQ(savedSum(w), w.model().s.numConserve);
    }
    // Idle, the typed number of populations waiting in its box is taken when the box is left.
    w.editBox(w.box(QStringLiteral("BreedsText")), QStringLiteral("8"));
    w.finishWork();
    EXPECT_EQ(w.model().numPops(), 8);
}

TEST_F(DiversityWindowTest, MaxMeritNeverLowersTheMerit)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const double start = w.model().measureSaved().meanMerit;
    const int colour = w.pointColour();
    w.clickMaxMerit();
    w.finishWork();
    EXPECT_GE(w.model().measureSaved().meanMerit, start);
    EXPECT_EQ(w.pointColour(), colour == 14 ? 11 : colour + 1);
}

// The toggle follows a variable, not its caption: equal texts for both states still toggle.
TEST_F(DiversityWindowTest, DistanceToggleKeepsItsStateInAVariable)
{
    LangTexts::instance().store(QStringLiteral("MV010_0002"), LT("MV010_0001"));
    DiversityWindow w(ui, 1);
    w.finishWork();
    EXPECT_EQ(w.distanceView(), DiversityWindow::DistanceView::Matrix);
    w.clickDistanceButton();
    EXPECT_EQ(w.distanceView(), DiversityWindow::DistanceView::Diagram);
    EXPECT_TRUE(w.fitting());
    w.finishWork();
    EXPECT_EQ(w.clusterCoords().size(), 12u);
    EXPECT_GT(w.clusterScore(), 0.5);
    w.clickDistanceButton();
    EXPECT_EQ(w.distanceView(), DiversityWindow::DistanceView::Matrix);
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
}

TEST_F(DiversityWindowTest, SaveAndOpenRestoreTheScenarioAndBadFilesChangeNothing)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const QString path = dir.filePath(QStringLiteral("scenario.div"));
    ui.answerText(path);
    w.clickSave();
    EXPECT_EQ(w.windowTitle(), LT("MV010_0021") + path);
    const DiversityScenario saved = w.model().s;

    w.clickNewSimulation();
    w.finishWork();
    ASSERT_NE(w.model().s.merit, saved.merit);
    ui.answerText(path);
    w.clickOpen();
    w.finishWork();
    EXPECT_EQ(w.model().s, saved);   // numbers saved included: the file's, not the search's
    EXPECT_EQ(w.windowTitle(), LT("MV010_0014") + path);

    const QString bad = dir.filePath(QStringLiteral("bad.div"));
    QStringList lines = diversityFileLines(saved);
    lines[7 + saved.numPops + 1] = QStringLiteral(" 1.7 ");   // a frequency above 1
    ASSERT_TRUE(writeTextLines(bad, lines));
    ui.messages.clear();
    ui.answerText(bad);
    w.clickOpen();
    EXPECT_FALSE(w.searching());
    EXPECT_EQ(w.model().s, saved);
    EXPECT_EQ(w.windowTitle(), LT("MV010_0014") + path);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("bad.div")));
}

// A save that fails tells the user which file and why, leaves a file already there as it
// was, and keeps the window as it stood (its caption names the last file written).
TEST_F(DiversityWindowTest, FailedSaveSaysWhyAndChangesNothing)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const QString good = dir.filePath(QStringLiteral("good.div"));
    ui.answerText(good);
    w.clickSave();
    const QString caption = w.windowTitle();
    ASSERT_EQ(caption, LT("MV010_0021") + good);
    const DiversityScenario before = w.model().s;

    const QByteArray old("an older file\r\n");
    const QString existing = existingFileThatCannotBeReplaced(dir.path(), old, QStringLiteral(".div"));
    ASSERT_FALSE(existing.isEmpty());
    const QString paths[] = {existing, dir.filePath(QStringLiteral("no/such/folder/x.div"))};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ui.messages.clear();
        ui.answerText(path);
        w.clickSave();
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString& text = ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(text.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" could not be written: "))) << text.toStdString();
        const QString head = QDir::toNativeSeparators(path) + QStringLiteral(" could not be written: ");
        EXPECT_FALSE(text.mid(head.size(), text.indexOf(u'\r') - head.size()).trimmed().isEmpty());   // the reason
        EXPECT_EQ(w.windowTitle(), caption);
        EXPECT_EQ(w.model().s, before);
        EXPECT_FALSE(w.searching());
    }
    EXPECT_EQ(fileBytes(existing), old);
    EXPECT_FALSE(QFile::exists(paths[1]));
}

// Closing during a search ends after the generation in progress, without a crash.
TEST_F(DiversityWindowTest, ClosingDuringASearchClosesAfterTheStep)
{
    QMdiArea area;
    auto* w = new DiversityWindow(ui, 1);
    QMdiSubWindow* frame = area.addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    frame->show();
    QPointer<QMdiSubWindow> alive(frame);
    ASSERT_TRUE(w->searching());
    frame->close();
    EXPECT_TRUE(alive);   // still there until the step ends
    QElapsedTimer t;
    t.start();
    while (alive && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(alive);
}

// The frame follows the window's size when the rows and columns change (the decoration was
// once measured after the window had grown, so the frame stayed narrow).
// The frames of a row overlap by their borders: the locus frames start 35 twips inside the
// population frames, which hold the fix boxes whole, and the within-variance frames start 50
// twips before the locus frames end, beneath them, so the last frequency box stays on top.
TEST_F(DiversityWindowTest, RowFramesOverlapByTheirBorders)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const auto frame = [&](const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); };
    for (const char* loci : {"5", "10"}) {
        SCOPED_TRACE(loci);
        w.editBox(w.box(QStringLiteral("LociText")), QString::fromLatin1(loci));
        w.finishWork();
        const QRect control = frame("ControlFrame")->geometry(), locus = frame("LocusFrame")->geometry();
        const QRect vw = frame("VWFrame")->geometry();
        EXPECT_EQ(locus.left(), std::lround(5500.0 / TwipsPerPixel));
        EXPECT_LT(locus.left(), control.right());
        EXPECT_LE(w.fixBox(0)->geometry().right() + control.left(), locus.left());
        EXPECT_NEAR(vw.left(), locus.left() + locus.width() - 50.0 / TwipsPerPixel, 1);
        const int lastBox = w.model().numLoci() - 1;
        const QPoint inOverlap(vw.left() + 1, w.freqBox(0, lastBox)->geometry().center().y());
        EXPECT_TRUE(locus.contains(inOverlap));
        QWidget* onTop = frame("LocusFrame")->parentWidget()->childAt(inOverlap);
        EXPECT_TRUE(onTop == frame("LocusFrame") || frame("LocusFrame")->isAncestorOf(onTop));
    }
}

TEST_F(DiversityWindowTest, FrameGrowsWithTheLociAndPopulations)
{
    QMdiArea area;
    area.resize(1270, 850);
    auto* w = new DiversityWindow(ui, 1);
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->show();
    w->finishWork();
    const QSize before = frame->size();
    w->editBox(w->box(QStringLiteral("LociText")), QStringLiteral("20"));
    w->finishWork();
    w->editBox(w->box(QStringLiteral("BreedsText")), QStringLiteral("20"));
    w->finishWork();
    EXPECT_GT(frame->width(), before.width() + 300);
    EXPECT_GT(frame->height(), before.height());
    EXPECT_GE(frame->width() - w->width(), 0);
    EXPECT_EQ(w->freqBox(19, 19)->objectName(), QStringLiteral("FreqText(400)"));
}

// Merits and the weight take any value a single-precision number holds; beyond it the box is
// refused with a message and shows the value in use again. A merit redraws the graph and
// leaves the results; a weight recomputes and searches again.
TEST_F(DiversityWindowTest, MeritAndWeightTakeAnySingleValue)
{
    DiversityWindow w(ui, 1);
    w.show();
    w.finishWork();
    const struct { const char* box; const char* typed; double expected; bool refused; } rows[] = {
        {"WeightText", "1E38", 1e38, false},
        {"WeightText", "-2.5", -2.5, false},
        {"WeightText", "4E38", -2.5, true},
        {"MeritText(2)", "-3E38", -3e38, false},
        {"MeritText(2)", "1E39", -3e38, true},
        {"MeritText(2)", "1234567", 1234567, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " = " + r.typed);
        ui.messages.clear();
        const QString results = w.resultLabel("LabelMerit1")->text();
        QLineEdit* box = w.box(QString::fromLatin1(r.box));
        w.editBox(box, QString::fromLatin1(r.typed));
        w.finishWork();
        const bool weight = QString::fromLatin1(r.box) == QStringLiteral("WeightText");
        EXPECT_EQ(weight ? w.model().s.weight : w.model().s.merit[1], r.expected);
        if (r.refused) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.messages[0].text.contains(QString::fromLatin1(r.typed)));
            EXPECT_EQ(Val(box->text()), r.expected);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u'\n').toStdString();
            EXPECT_EQ(box->text(), QString::fromLatin1(r.typed));
            if (!weight) {
                EXPECT_EQ(w.resultLabel("LabelMerit1")->text(), results);
            }
        }
    }
}

// The cluster diagram's score ran into its caption ("Fit of distances:98.973 %").
TEST_F(DiversityWindowTest, FitLineShowsItsWholeText)
{
    DiversityWindow w(ui, 1);
    w.show();
    w.finishWork();
    // The drawn line of the cluster diagram: its caption, a blank, then the score.
    w.clickDistanceButton();
    w.finishWork();
    QStringList fitLines;
    for (const Canvas::DrawnText& t : w.distanceBox()->drawnTexts())
        if (t.text.startsWith(QStringLiteral("Fit of distances:"))) fitLines << t.text;
    ASSERT_EQ(fitLines.size(), 1) << fitLines.join(u'\n').toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Fit of distances: +([0-9.]+) %$")).match(fitLines[0]);
    ASSERT_TRUE(m.hasMatch()) << fitLines[0].toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 100 * w.clusterScore(), 0.001);
}

// The Wipe button covered the point of the first variance number (".06" read "06"):
// no number is drawn under the button.
TEST_F(DiversityWindowTest, NoAxisNumberLiesUnderTheWipeButton)
{
    DiversityWindow w(ui, 1);
    w.show();
    w.finishWork();
    const QImage& img = w.graph()->image();
    const QRect wipe = w.findChild<QPushButton*>(QStringLiteral("Wipe"))->geometry() & img.rect();
    ASSERT_FALSE(wipe.isEmpty());
    int lit = 0;   // white numbers on the dark blue board, smoothed at their edges
    for (int y = wipe.top(); y <= wipe.bottom(); ++y)
        for (int x = wipe.left(); x <= wipe.right(); ++x) lit += img.pixelColor(x, y).red() > 100;
    EXPECT_EQ(lit, 0);
}

// No drawn text of the distance box or the graph leaves its box or lies on another, after
// the opening searches and with the cluster diagram, at the default, smallest and maximised
// size.
TEST_F(DiversityWindowTest, DrawnTextsStayWholeAtEverySize)
{
    for (bool diagram : {false, true}) {
        auto* div = new DiversityWindow(ui, 1);
        div->finishWork();
        if (diagram) {
            div->clickDistanceButton();
            div->finishWork();
        }
        checkAtEverySize(div, [&](QWidget* w, const QString& size) {
            const QStringList problems = drawnTextProblems(w, {{QRegularExpression::escape(LT("MV010_0029"))}, 10});
            EXPECT_TRUE(problems.isEmpty()) << (diagram ? "diagram" : "matrix") << " at its " << size.toStdString() << ":\n"
                                            << problems.join(u'\n').toStdString();
        });
    }
}

// Regression: with 20 populations and 20 loci the window grew past the main window's area,
// its minimise and close buttons out of reach. It now stays inside the area, wherever it
// stood, and its sheet scrolls to every control the area cannot show at once.
TEST_F(DiversityWindowTest, ManyRowsAndColumnsStayInsideTheAreaAndScroll)
{
    QMdiArea area;
    area.resize(960, 640);
    auto* w = new DiversityWindow(ui, 1);
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->show();
    frame->move(200, 120);
    w->finishWork();
    w->editBox(w->box(QStringLiteral("BreedsText")), QStringLiteral("20"));
    w->finishWork();
    w->editBox(w->box(QStringLiteral("LociText")), QStringLiteral("20"));
    w->finishWork();
    w->clickNewSimulation();
    w->finishWork();
    QApplication::processEvents();
    ASSERT_EQ(w->model().numPops(), 20);
    ASSERT_EQ(w->model().numLoci(), 20);
    // " 20" whole in its boxes and labels (the narrowed frequency boxes scroll their text).
    LayoutCheckOptions narrowed;
    for (int k = 1; k <= 400; ++k) narrowed.skipText << QStringLiteral("FreqText(%1)").arg(k);
    const QStringList problems = layoutProblems(w, narrowed);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry()))
        << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width() << "x" << frame->height();

    auto* sheet = w->findChild<QScrollArea*>(QStringLiteral("SheetArea"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->horizontalScrollBar()->maximum(), 0);
    for (const char* name : {"VWTitleFrame", "resetButton", "Graph", "DistanceBox"}) {
        SCOPED_TRACE(name);
        auto* c = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr);
        sheet->ensureWidgetVisible(c, 0, 0);
        QApplication::processEvents();
        const QRect inWindow(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(sheet->viewport()->geometry().contains(inWindow));
    }
    // The last population's row and the last locus's box scroll into view as well (the sheet,
    // which scrolls across, holds every row).
    auto* rows = w->findChild<QScrollArea*>(QStringLiteral("RowsArea"));
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    sheet->horizontalScrollBar()->setValue(sheet->horizontalScrollBar()->maximum());
    sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QRect lastBox(w->freqBox(19, 19)->mapTo(w, QPoint(0, 0)), w->freqBox(19, 19)->size());
    EXPECT_TRUE(sheet->viewport()->geometry().contains(lastBox));
    EXPECT_TRUE(rows->viewport()->rect().contains(QRect(w->freqBox(19, 19)->mapTo(rows->viewport(), QPoint(0, 0)),
                                                        w->freqBox(19, 19)->size())));
}

// In a small tile the sheet scrolls, and with many populations the rows scroll inside it: a
// click on either area's bar leaves the focus in the box, the typed digits reach the box and
// bring it back into view, and Down leaves the view where it is.
TEST_F(DiversityWindowTest, ScrollBarsLeaveTheFocusInTheBox)
{
    for (const int pops : {2, 20}) {
        SCOPED_TRACE(pops);
        QMdiArea area;
        area.resize(pops == 2 ? QSize(500, 400) : QSize(960, 640));
        auto* w = new DiversityWindow(ui, 1);
        QMdiSubWindow* frame = area.addSubWindow(w);
        area.show();
        frame->show();
        w->finishWork();
        w->editBox(w->box(QStringLiteral("BreedsText")), QString::number(pops));
        w->finishWork();
        QApplication::setActiveWindow(&area);
        QApplication::processEvents();
        auto* scroll = w->findChild<QScrollArea*>(QLatin1String(pops == 2 ? "SheetArea" : "RowsArea"));
        QLineEdit* box = w->box(QLatin1String(pops == 2 ? "LociText" : "MeritText(1)"));
        const QStringList problems = scrollBarClickProblems(scroll, box, QStringLiteral("12"));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        w->finishWork();
    }
}

// Seven populations in a small main window, opened there or tiled there after the area has
// shrunk: the window fits the area, and every row comes into view with the scroll bars in
// sight. The rows' own bar stands at the sheet's right edge, so where the sheet scrolls across
// the sheet takes every row and scrolls down instead. They were out of sight, with no bar.
TEST_F(DiversityWindowTest, EveryRowComesIntoViewInASmallArea)
{
    const auto rowsOutOfReach = [](DiversityWindow* w) {
        auto* sheet = w->findChild<QScrollArea*>(QStringLiteral("SheetArea"));
        auto* rows = w->findChild<QScrollArea*>(QStringLiteral("RowsArea"));
        sheet->horizontalScrollBar()->setValue(0);
        sheet->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        QStringList problems;
        QScrollBar* bar = rows->verticalScrollBar();
        const QRect barShown(bar->mapTo(sheet->viewport(), QPoint(0, 0)), bar->size());
        if (bar->maximum() > 0 && !(bar->isVisible() && sheet->viewport()->rect().contains(barShown)))
            problems << QStringLiteral("the rows scroll, their bar out of sight");
        bar->setValue(bar->maximum());
        sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QLineEdit* last = w->box(QStringLiteral("MeritText(%1)").arg(w->model().numPops()));
        const QRect inRows(last->mapTo(rows->viewport(), QPoint(0, 0)), last->size());
        const QRect inSheet(last->mapTo(sheet->viewport(), QPoint(0, 0)), last->size());
        if (!rows->viewport()->rect().contains(inRows) || !sheet->viewport()->rect().contains(inSheet))
            problems << QStringLiteral("the last row does not come into view");
        return problems;
    };
    const QSize small(700, 460);
    for (const bool shrunk : {false, true}) {
        SCOPED_TRACE(shrunk ? "tiled after the area shrank" : "opened in the small area");
        QMdiArea area;
        area.resize(shrunk ? QSize(1400, 1100) : small);
        area.show();
        auto* w = new DiversityWindow(ui, 1);
        // As the main window adds a child: its own size, kept inside the area.
        const QSize wanted = w->size();
        QMdiSubWindow* frame = area.addSubWindow(w);
        frame->show();
        placeInside(frame, wanted + (frame->size() - w->size()), area.viewport()->rect());
        w->finishWork();
        EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry())) << "as it opens: " << frame->width() << "x" << frame->height();
        w->editBox(w->box(QStringLiteral("BreedsText")), QStringLiteral("7"));
        w->finishWork();
        QApplication::processEvents();
        if (shrunk) {
            area.resize(small);
            QApplication::processEvents();
            // Tile keeps each window at least at this size; a lone window gets the area.
            const QSize least = usableMinimumSize(frame);
            EXPECT_TRUE(least.width() <= area.viewport()->width() && least.height() <= area.viewport()->height())
                << least.width() << "x" << least.height();
            frame->setGeometry(QRect(QPoint(0, 0), area.viewport()->size().expandedTo(least)));
            QApplication::processEvents();
        }
        EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry()))
            << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
        const QStringList problems = rowsOutOfReach(w);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        w->finishWork();
    }
}

// Return in a box commits nothing: a box takes its value when the focus moves on to another
// control of the window. The weight box takes every change of its text.
TEST_F(DiversityWindowTest, BoxesTakeTheirValueWhenTheFocusMovesOn)
{
    DiversityWindow w(ui, 1);
    w.show();
    QApplication::setActiveWindow(&w);
    w.finishWork();
    QWidget* update = w.findChild<QPushButton*>(QStringLiteral("updateButton"));
    const DiversityModel& m = w.model();
    const struct { const char* box; const char* typed; std::function<double()> value; double expected; } rows[] = {
        {"MeritText(1)", "150", [&] { return m.s.merit[0]; }, 150},
        {"FreqText(3)", ".25", [&] { return m.s.freqAt(0, 2); }, 0.25},
        {"TotalSavedText", "90", [&] { return m.s.numConserve; }, 90},
        {"BreedsText", "7", [&] { return m.numPops(); }, 7},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.box);
        QLineEdit* box = w.box(QString::fromLatin1(r.box));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        box->insert(QString::fromLatin1(r.typed));
        const double before = r.value();
        for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(r.value(), before);
        update->setFocus();
        EXPECT_EQ(r.value(), r.expected);
        w.finishWork();
    }
    w.box(QStringLiteral("WeightText"))->setText(QStringLiteral("2"));
    EXPECT_EQ(m.s.weight, 2);
    EXPECT_TRUE(w.searching());
    w.finishWork();
}

// In its normal state the window is 453 twips a row over 5280 twips high, every row shown,
// as far as the main window's area holds it (ManyRowsAndColumnsStayInsideTheAreaAndScroll).
TEST_F(DiversityWindowTest, WindowHeightFollowsItsRows)
{
    QMdiArea area;
    area.resize(1400, 1300);
    auto* w = new DiversityWindow(ui, 1);
    // Before it has a frame the window leaves room for one.
    const int opened = w->height();
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->show();
    EXPECT_EQ(opened + frame->height() - w->height(), twipsToPixels(453 * 6 + 5280));
    w->finishWork();
    auto* rows = w->findChild<QScrollArea*>(QStringLiteral("RowsArea"));
    for (int pops : {6, 12, 20, 2}) {
        SCOPED_TRACE(pops);
        w->editBox(w->box(QStringLiteral("BreedsText")), QString::number(pops));
        if (pops == 6) w->clickNewSimulation();
        w->finishWork();
        QApplication::processEvents();
        EXPECT_EQ(frame->height(), twipsToPixels(453 * pops + 5280));
        EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);
        EXPECT_GE(rows->geometry().bottom(), w->freqBox(pops - 1, 0)->mapTo(rows, QPoint(0, 0)).y()
                                                 + w->freqBox(pops - 1, 0)->height());
    }
}

// A conserved set that misses the total is told whenever it is measured and shown: here a
// fixed row and a full free row cannot reach a higher total. Every candidate of a search is
// then the same set, so a search saves nothing and tells nothing; the Wipe that ends the
// opening searches measures it again.
TEST_F(DiversityWindowTest, AShortConservedSetIsToldWhenItIsShown)
{
    const std::vector<int> saved = {40, 60};
    DiversityWindow w(ui, 1);
    ASSERT_NO_FATAL_FAILURE(openTwoPopulations(w, {110, 91}, {149, 60}, saved));
    w.fixBox(0)->setChecked(true);
    ui.messages.clear();
    w.editBox(w.box(QStringLiteral("TotalSavedText")), QStringLiteral("150"));
    EXPECT_EQ(ui.texts(), QStringList{LT("MV010_0022")});
    w.finishWork();
    EXPECT_EQ(ui.texts(), (QStringList{LT("MV010_0022"), LT("MV010_0022")}));
    ui.messages.clear();
    w.clickMaxMerit();
    w.finishWork();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.model().s.saved, saved);
}

// A cancelled file dialog leaves the bare caption text of its button.
TEST_F(DiversityWindowTest, CancelledFileDialogsLeaveTheBareCaption)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const DiversityScenario before = w.model().s;
    ui.answerCancel();
    w.clickSave();
    EXPECT_EQ(w.windowTitle(), LT("MV010_0021"));
    ui.answerCancel();
    w.clickOpen();
    EXPECT_EQ(w.windowTitle(), LT("MV010_0014"));
    EXPECT_EQ(w.model().s, before);
    EXPECT_FALSE(w.searching());
}

// The white ring stands on an overlay around the point of the numbers the search leaves
// saved, and the green one around the target: moving a ring leaves the dots beneath it.
TEST_F(DiversityWindowTest, RingsMarkTheSavedPointAndTheTargetOnAnOverlay)
{
    // One scenario whatever ran before: in some the search ends on the target itself, and the
    // white ring then covers the green one.
    Random::global().seed(5489u);
    DiversityWindow w(ui, 1);
    w.show();
    w.finishWork();
    const Canvas& g = *w.graph();
    // Pixels the overlay adds in a colour, and their distances from a point.
    const auto ring = [&](const QColor& colour, QPointF centre) {
        const QImage shown = g.composed();
        std::vector<double> d;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != g.image().pixel(x, y) && shown.pixelColor(x, y) == colour)
                    d.push_back(std::hypot(x - centre.x(), y - centre.y()));
        return d;
    };
    // The rings are a few pixels across (1/150 of the variance axis): every pixel of one lies
    // within a few pixels of its point.
    const auto isRingAround = [&](const QColor& colour, double var, double merit) {
        const std::vector<double> d = ring(colour, g.userToPixel(var, merit));
        return d.size() >= 4 && *std::max_element(d.begin(), d.end()) <= 5;
    };
    const double targetVar = w.model().measureSaved().weighted * 0.97, targetMerit = w.model().measureSaved().meanMerit + 1;
    w.clickGraph(targetVar, targetMerit);
    w.finishWork();
    const DiversityMeasures m = w.model().measureSaved();
    EXPECT_TRUE(isRingAround(qbColor(15), m.weighted, m.meanMerit));
    EXPECT_TRUE(isRingAround(qbColor(10), targetVar, targetMerit));

    // A new number saved moves the white ring; the board keeps every dot it had.
    const QImage before = g.image();
    QScrollBar* bar = w.savedBar(0);
    bar->setValue(bar->value() > 0 ? bar->value() - 1 : 1);
    const DiversityMeasures moved = w.model().measureSaved();
    EXPECT_TRUE(isRingAround(qbColor(15), moved.weighted, moved.meanMerit));
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) changed += before.pixel(x, y) != g.image().pixel(x, y);
    EXPECT_LE(changed, 4);   // the new point's dot alone
}

// A click on a scroll bar or the graph takes the focus, so the box being edited takes its
// number before the bar rebalances or the search starts.
TEST_F(DiversityWindowTest, AClickOnABarOrTheGraphCommitsTheBoxBeingEdited)
{
    DiversityWindow w(ui, 1);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_NO_FATAL_FAILURE(openTwoPopulations(w, {100, 95}, {149, 149}, {50, 50}));
    const auto type = [&](const char* name, const char* text) {
        QLineEdit* box = w.box(QString::fromLatin1(name));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        box->insert(QString::fromLatin1(text));
    };
    // 30 typed into the second row, then the first bar's right end clicked: the second row
    // takes 30 (the first 70), then the click moves the first up and the second gives way.
    type("SavedText(2)", "30");
    QScrollBar* bar = w.savedBar(0);
    userClick(bar, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_GT(w.model().s.saved[0], 70);
    EXPECT_EQ(savedSum(w), 100);
    expectRowsShowTheModel(w);
    // A total typed, then the graph clicked: the total is in use before the search starts.
    type("TotalSavedText", "90");
    userClick(w.graph(), w.graph()->rect().center());
    EXPECT_TRUE(w.graph()->hasFocus());
    EXPECT_EQ(w.model().s.numConserve, 90);
    EXPECT_TRUE(w.searching());
    w.finishWork();
    EXPECT_EQ(savedSum(w), 90);
}

// A total, weight or number available changed during a search waits for it with MV010_0030,
// told once while that box waits; a cluster fit alone lets them in at once and runs on.
TEST_F(DiversityWindowTest, SettingsWaitForASearchWithAWordButNotForAFit)
{
    DiversityWindow w(ui, 1);
    w.finishWork();
    const struct { const char* box; const char* first; const char* last; std::function<double()> value; } rows[] = {
        {"TotalSavedText", "80", "90", [&] { return w.model().s.numConserve; }},
        {"WeightText", "2", "3", [&] { return w.model().s.weight; }},
        {"AvailableText(1)", "60", "70", [&] { return w.model().s.available[0]; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.box);
        QLineEdit* box = w.box(QString::fromLatin1(r.box));
        w.clickMaxMerit();
        ASSERT_TRUE(w.searching());
        ui.messages.clear();
        const double before = r.value();
        w.editBox(box, QString::fromLatin1(r.first));
        w.editBox(box, QString::fromLatin1(r.last));
        EXPECT_EQ(ui.texts(), QStringList{LT("MV010_0030")});
        EXPECT_EQ(r.value(), before);
        w.finishWork();
        EXPECT_EQ(r.value(), QString::fromLatin1(r.last).toDouble());
        EXPECT_EQ(savedSum(w), w.model().s.numConserve);

        w.clickDistanceButton();
        ASSERT_TRUE(w.fitting());
        ASSERT_FALSE(w.searching());
        ui.messages.clear();
        w.editBox(box, QString::fromLatin1(r.first));
        EXPECT_EQ(r.value(), QString::fromLatin1(r.first).toDouble());
        EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u'\n').toStdString();
        EXPECT_TRUE(w.fitting());
        w.finishWork();
        EXPECT_EQ(w.distanceView(), DiversityWindow::DistanceView::Diagram);
        w.clickDistanceButton();
    }
}

// The second opening search maximises the merit when the merit was chosen during the first;
// a target chosen then leaves it to the variance.
// A search measures its target on the board the window shows: a search rounds no merit end
// the board does not show (a second rounding moves 74 to 89 on to 74 to 90), and a merit
// edited during a search redraws the board whose scale the rest of the search uses.
TEST_F(DiversityWindowTest, ASearchScoresOnTheBoardAsShown)
{
    DiversityWindow w(ui, 1);
    ASSERT_NO_FATAL_FAILURE(openTwoPopulations(w, {80, 88.11}, {149, 149}, {50, 50}));
    const DiversityGraphState& g = w.model().graph;
    const Canvas& board = *w.graph();
    const double twipsPerPixel = double(pixelsToTwips(board.width())) / board.width();
    const DiversityMeasures at = w.model().measureSaved();
    const double targetVar = at.weighted * 1.1, targetMerit = at.meanMerit + 2;
    const auto expectTheBoardsScale = [&] {
        EXPECT_EQ(g.minMerit, g.drawn->minMerit);   // no rounding beyond the last drawing
        EXPECT_EQ(g.maxMerit, g.drawn->maxMerit);
        const QPointF d = board.userToPixel(at.weighted, at.meanMerit) - board.userToPixel(targetVar, targetMerit);
        const double shown = (d.x() * d.x() + d.y() * d.y()) * twipsPerPixel * twipsPerPixel;
        EXPECT_NEAR(w.optimiser().targetDistance(at.weighted, at.meanMerit), shown, 1e-6 * shown);
    };
    w.editBox(w.box(QStringLiteral("MeritText(1)")), QStringLiteral("74.94"));
    ASSERT_EQ(g.maxMerit, 89);
    w.clickGraph(targetVar, targetMerit);
    ASSERT_TRUE(w.searching());
    for (int k = 0; k < 5 && w.searching(); ++k) {
        expectTheBoardsScale();
        QApplication::processEvents();
    }
    ASSERT_TRUE(w.searching());
    w.editBox(w.box(QStringLiteral("MeritText(1)")), QStringLiteral("60.5"));
    EXPECT_EQ(g.minMerit, 60);
    while (w.searching()) {
        expectTheBoardsScale();
        QApplication::processEvents();
    }
}

TEST_F(DiversityWindowTest, MeritChosenDuringTheFirstOpeningSearchCarriesOn)
{
    const struct { bool merit; DiversityObjective second; } rows[] = {
        {true, DiversityObjective::MaxMerit},
        {false, DiversityObjective::MaxVariance},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.merit);
        DiversityWindow w(ui, 1);
        ASSERT_TRUE(w.searching());
        ASSERT_EQ(w.optimiser().objective(), DiversityObjective::MinVariance);
        if (r.merit) w.clickMaxMerit();
        else w.clickGraph(w.model().measureSaved().weighted, w.model().measureSaved().meanMerit);
        for (int guard = 0; guard < 100000 && !(w.searching() && w.optimiser().generations() == 50); ++guard)
            QApplication::processEvents();
        ASSERT_EQ(w.optimiser().generations(), 50);
        EXPECT_EQ(w.optimiser().objective(), r.second);
        w.finishWork();
    }
}
