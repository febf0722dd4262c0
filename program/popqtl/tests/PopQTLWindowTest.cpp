// PopQTL window offscreen: the QTL boxes show the input file's effects in trait units, Run
// builds the base, the QTL series are drawn, a frequency typed as a percentage is clamped,
// results save and read back (the known-genotypes box follows the file and the window is a
// view until a new run), closing or File > Exit during a zip stops after the year.

#include "PopQTLResults.h"
#include "PopQTLWindow.h"
#include "SimulationWindowTest.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

using namespace tavir;

namespace {

class PopQTLWindowTest : public SimulationWindowTest {
protected:
    void SetUp() override
    {
        // The standard deviation is set after the input is loaded, so each test starts from the
        // figure 10 and an effect in trait units has a known value.
        setUpWith(QStringLiteral("PopQTL.inp"));
        core().PhenSD[1] = 10;
    }
    // The name must be one the window really gives a QLineEdit. EXPECT_NE only records a failure
    // and returns the null pointer, which callers use without a check.
    QLineEdit* box(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

} // namespace

TEST_F(PopQTLWindowTest, RunShowsTheQtlAndResultsReadBackAsAView)
{
    ScriptedUi ui;
    PopQTLWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed()) << ui.texts().join(u'\n').toStdString();
    // 0.5 standard deviations of 10 show as 5; the box is what a run uses.
    EXPECT_EQ(box(w, "QTLeff11")->text().trimmed(), QStringLiteral("5"));
    EXPECT_EQ(box(w, "QTLeff21")->text().trimmed(), QStringLiteral("10"));
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->isChecked());
    core().PhenSD[1] = 20;   // a later change of the core data does not rescale the effects
    // Typed boxes, not the input file, decide this run. The fixed seed keeps the simulated figures
    // the same from one test run to the next.
    box(w, "NumYears")->setText(QStringLiteral("3"));
    box(w, "Rseed")->setText(QStringLiteral("5"));
    box(w, "QTLfreq")->setText(QStringLiteral("15"));   // meant as 15 %
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    // The typed 15 is neither refused nor read as 0.15: it is cut to the upper limit 1, and the
    // user is told so.
    EXPECT_EQ(w.core().s.QtlFreq, 1.0);
    EXPECT_TRUE(ui.texts().join(u'|').contains(QLatin1String("QTL frequency is a proportion")));
    // The effect stays 5, as shown when the window opened. Rescaling by the later deviation of 20
    // would have made it 0.5 x 20 = 10.
    EXPECT_EQ(w.core().s.QtlEffect1[0], 5.0f);
    w.clickExit();
    // A second run follows in the same window, now with a valid proportion and the known-genotypes
    // flag set, which the saved file must carry.
    box(w, "QTLfreq")->setText(QStringLiteral(".3"));
    w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->setChecked(true);
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_TRUE(w.core().s.QtlKnown);
    QStringList captions;
    // Connected before the zip starts, so that captions shown in its first year are collected too.
    QObject::connect(&w, &PopQTLWindow::progressShown, [&](const QString& c) { captions << c; });
    w.clickZip(true);
    w.finishRunNow();
    ASSERT_TRUE(w.core().runComplete()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(captions.contains(LT("MV022_0015")));
    EXPECT_TRUE(captions.contains(LT("MV022_0116")));

    // The frequency series: Y code 3 names no trait, Y code 8 names the Y trait.
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("FrameGraph"));
    w.findChild<QPushButton*>(QStringLiteral("Y3"))->click();
    EXPECT_EQ(w.graphView().yAxis, 3);
    EXPECT_TRUE(frame->title().startsWith(LT("MV022_0039").trimmed() + LT("MV022_0054"))) << frame->title().toStdString();
    // An empty series would let the range check below pass without testing a single value, hence
    // the ASSERT.
    ASSERT_FALSE(w.graphView().yearSeries.empty());
    for (double v : w.graphView().yearSeries) EXPECT_TRUE(v >= 0 && v <= 1) << v;
    w.findChild<QPushButton*>(QStringLiteral("Y8"))->click();
    EXPECT_TRUE(frame->title().contains(core().TraitNames[1][1].trimmed()));
    w.findChild<QPushButton*>(QStringLiteral("Y9"))->click();
    EXPECT_EQ(w.graphView().yAxis, 9);

    // This text is the reference for the damaged file and for the comparison at the end of the
    // test.
    const QString saved = saveRun(w, ui, "run.pqt");
    ASSERT_FALSE(saved.isEmpty());

    // A damaged file changes nothing.
    expectDamagedFileChangesNothing(w, ui, saved.left(saved.size() / 2) + QStringLiteral(" x\r\n"), "bad.pqt");
    // The message must name the line at which reading failed, which the half file with its stray x
    // provokes.
    EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String(": line "))) << ui.messages.back().text.toStdString();

    // Unticked first, so that a tick found after reading can only come from the file.
    w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->setChecked(false);
    // The file name is queued before readResults, which asks for it while it runs.
    ui.answerText(inFolder("run.pqt"));
    w.readResults();
    EXPECT_TRUE(w.showingReadRun());
    EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("QTLknown"))->isChecked()) << "the file's flag ticks the box";
    // Reading fills the view but does not count as a run of the core. Run therefore only shows the
    // results, and no further year is pending.
    EXPECT_FALSE(w.core().hasRun());
    w.clickRun();   // shows the run read, simulates nothing
    EXPECT_TRUE(w.runViewShown());
    EXPECT_EQ(w.nextMode(), PopQTLWindow::NextMode::Idle);
    w.clickNext();
    EXPECT_EQ(w.core().CurrentYear, 2003);
    // Saving the view must give the first file's text again, character for character. A field lost
    // or rounded while reading would show up here.
    EXPECT_EQ(saveRun(w, ui, "again.pqt"), saved);
}

TEST_F(PopQTLWindowTest, NumericBoxesRefuseWhatNoNumberTakes)
{
    // The helper finds the boxes by these object names, so a new numeric box is covered only once
    // its name is added here.
    expectNumericBoxesRefuseWhatNoNumberTakes<PopQTLWindow>(
        {"QTLfreq", "QTLeff11", "QTLeff12", "QTLeff13", "QTLeff14", "QTLeff21", "QTLeff22", "QTLeff23", "QTLeff24",
         "YSD1", "YSD2", "YSD3", "YSD4", "SexEff1", "SexEff2", "SexEff3", "SexEff4", "QTLprog_WT", "Rseed"});
}

TEST_F(PopQTLWindowTest, ClosingDuringAZipStopsAfterTheYearAndLeavesNoFrame)
{
    // The steps are shared with the other simulation windows; the template argument chooses the
    // window under test.
    expectTitleBarCloseDuringAZipStopsAfterTheYear<PopQTLWindow>();
}

TEST_F(PopQTLWindowTest, FileExitDuringAZipClosesFromTheEventLoop)
{
    expectFileExitDuringAZipClosesEverything<PopQTLWindow>();
}

TEST_F(PopQTLWindowTest, FailedResultsSaveIsToldAndChangesNothing)
{
    expectFailedSaveOfARunChangesNothing<PopQTLWindow>();
}

TEST_F(PopQTLWindowTest, FileRunIsOnOnlyOnceARunReachesItsLastYear)
{
    ScriptedUi ui;
    PopQTLWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    expectFileRunOnlyAfterARunReachesItsLastYear(w);
}

TEST_F(PopQTLWindowTest, LibraryErrorIsToldAndARunToTheEndGoesOn)
{
    // The MV022 keys name this window's own texts. They are passed in because the shared steps
    // cannot know which number a message has here.
    expectLibraryErrorToldAndARunToTheEndGoesOn<PopQTLWindow>("MV022_0127", "MV022_0018");
}

TEST_F(PopQTLWindowTest, YearMeansArePrintedPageByPage)
{
    expectYearMeansPrintedPageByPage<PopQTLWindow>({"MV022_0113", "MV022_0093", "MV022_0014", "MV022_0108", "MV022_0109"},
                                                   savingHere<PopQTLWindow>());
}

TEST_F(PopQTLWindowTest, YearMeansOfFourTraitsUnderTheirShortNames)
{
    expectFourTraitMeansLines<PopQTLWindow>("MV022_0113");
}

TEST_F(PopQTLWindowTest, GraphTypeCaptionsFollowTheCycle)
{
    expectGraphTypeCaptionsFollowTheCycle<PopQTLWindow>(savingHere<PopQTLWindow>());
}

TEST_F(PopQTLWindowTest, RunGivesViewToggleItsCaption)
{
    expectRunGivesViewToggleItsCaption<PopQTLWindow>("MV022_0112");
}

TEST_F(PopQTLWindowTest, RunButtons)
{
    expectRunButtons<PopQTLWindow>("MV022_0012", "MV022_0062", "MV022_0101", savingHere<PopQTLWindow>());
}

TEST_F(PopQTLWindowTest, CoreDataNoteOnceRunLeavesItsFirstCaption)
{
    expectCoreDataNote<PopQTLWindow>("MV022_0072", savingHere<PopQTLWindow>());
}

TEST_F(PopQTLWindowTest, WindowTwoNoticeOnceTheWindowIsShown)
{
    expectWindowTwoNoticeOnceShown<PopQTLWindow>("MV022_0036");
}

TEST_F(PopQTLWindowTest, ResidualCorrelationsBeyondTheirLimitsAreToldUnderTheirOwnTitles)
{
    expectResidualCorrelationWarnings<PopQTLWindow>("MV022_0081", "MV022_0084", "MV022_0022");
}

TEST_F(PopQTLWindowTest, TraitWithoutResidualVarianceKeepsTheRunButton)
{
    expectNoResidualVarianceKeepsTheRunButton<PopQTLWindow>("MV022_0077", "MV022_0078");
}

TEST_F(PopQTLWindowTest, OpensInsideTheAreaWithEveryCaptionWhole)
{
    // Declared before the area, ui is destroyed after it and so outlives a window the area still
    // holds.
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1000, 660);
    // The area gets its size and is shown before the window is made, so the fit is judged against
    // a real 1000 x 660 space.
    area.show();
    expectOpensInsideTheAreaWithEveryCaptionWhole(area, new PopQTLWindow(ui, 1));
}

TEST_F(PopQTLWindowTest, ZipStopsBeforeAnotherYear)
{
    expectZipStopsBeforeAnotherYear<PopQTLWindow>("MV022_0015", savingHere<PopQTLWindow>());
}

TEST_F(PopQTLWindowTest, GraphOnlyUntilExit)
{
    expectGraphOnlyUntilExit<PopQTLWindow>(savingHere<PopQTLWindow>());
}

TEST_F(PopQTLWindowTest, GraphInTheWindowsFont)
{
    expectGraphFont<PopQTLWindow>(nullptr);
}
