// PopsimMT window offscreen: Run builds a four-trait base, Next and a zip run the years with
// the progress captions, the trait buttons step, results save and read back (a damaged file
// changes nothing, the core data included), closing during a zip stops after the year.

#include "PopsimMTResults.h"
#include "PopsimMTWindow.h"
#include "SimulationWindowTest.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using namespace tavir;

namespace {

// Many of the expect helpers take the window class as a template argument, so a test built on one
// adds just the message keys, box names or saving hook of this window.
class PopsimMTWindowTest : public SimulationWindowTest {
protected:
    void SetUp() override { setUpWith(QStringLiteral("PopsimMT.inp")); }
};

} // namespace

// One window goes through all the stages, and each leans on what the one before left: the graph
// title on the trait buttons, the read-back on the file saved here.
TEST_F(PopsimMTWindowTest, RunZipTraitsSaveAndReadBack)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.windowTitle().contains(QLatin1String(" 1 - ")));
    EXPECT_TRUE(w.windowTitle().contains(core().SystemName.trimmed()));
    setBox(w, "NumYears", QStringLiteral("4"));
    setBox(w, "Rseed", QStringLiteral("5"));
    // Without BLUP selection the EBVs checked further down would stay at their initial 0, since
    // evsolveBlup is what fills them in.
    w.findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.runViewShown());
    QStringList captions;
    // Connected after Run, so the list holds the captions of Next and the zip and none from
    // building the base.
    QObject::connect(&w, &PopsimMTWindow::progressShown, [&](const QString& c) { captions << c; });
    w.clickNext();
    w.finishRunNow();
    EXPECT_EQ(w.core().CurrentYear, 2000);
    EXPECT_TRUE(captions.contains(LT("MV024_0015")));
    EXPECT_TRUE(captions.contains(LT("MV024_0130")));
    w.clickZip(true);
    w.finishRunNow();
    ASSERT_TRUE(w.core().runComplete()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.nextMode(), PopsimMTWindow::NextMode::Finished);
    // The last line of the means starts with its year in four characters; toInt gives 0 for a
    // heading or a blank line, which would fail here.
    EXPECT_EQ(w.meansLines().back().left(4).toInt(), w.core().CurrentYear);
    // Some breeding values came from the library.
    double spread = 0;
    // Animals count from 1, so the loop includes AnimalCount. Breeding values may be negative,
    // hence the absolute value; one that is not 0 is enough.
    for (int i = 1; i <= w.core().AnimalCount(); ++i) spread = std::max(spread, std::fabs(w.core().animals[i].EBV[0]));
    EXPECT_GT(spread, 0);

    // The trait buttons step 2 -> 3 -> 4 -> 1 -> 2 and 1 -> 2.
    auto* xt = w.findChild<QPushButton*>(QStringLiteral("Xtrait"));
    ASSERT_NE(xt, nullptr);
    QStringList seen;
    // Four clicks make a full round, so the X trait is back at 2 for the title checks.
    for (int k = 0; k < 4; ++k) { xt->click(); seen << xt->text(); }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("2")}));
    // This steps the Y trait from 1 to 2, so both axes now stand on trait 2 and one name serves
    // twice in the title.
    w.clickTrait(false);
    EXPECT_EQ(w.yTrait(), 2);
    // The graph's title names the Y attribute of its trait, the X attribute of its trait and the year.
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("FrameGraph"));
    w.findChild<QPushButton*>(QStringLiteral("Y4"))->click();
    w.findChild<QPushButton*>(QStringLiteral("X5"))->click();
    const QString trait = core().TraitNames[2][1].trimmed();
    EXPECT_EQ(frame->title(), LT("MV024_0040").trimmed() + LT("MV024_0050") + trait + LT("MV024_0051") + LT("MV024_0047").trimmed()
                                  + LT("MV024_0052") + trait + LT("MV024_0053") + QLatin1Char(' ')
                                  + QString::number(w.core().CurrentYear));
    w.findChild<QPushButton*>(QStringLiteral("Y6"))->click();
    EXPECT_TRUE(frame->title().startsWith(LT("MV024_0042").trimmed() + LT("MV024_0051"))) << frame->title().toStdString();

    const QString saved = saveRun(w, ui, "run.pmt");
    ASSERT_FALSE(saved.isEmpty());

    // A file damaged in its last line changes neither the window nor the core data.
    core().PhenSD[2] = 123.5f;
    expectDamagedFileChangesNothing(w, ui, saved.chopped(4) + QStringLiteral("x\r\n"), "bad.pmt");
    EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String(": line "))) << ui.messages.back().text.toStdString();
    // 123.5 is exact in single precision, so equality is a fair test; a value taken from the
    // damaged file would have replaced it.
    EXPECT_EQ(core().PhenSD[2], 123.5f);

    // The saved file reads back: the core data takes the run's trait values, Run shows it.
    ui.answerText(inFolder("run.pmt"));
    w.readResults();
    EXPECT_NE(core().PhenSD[2], 123.5f);
    EXPECT_TRUE(w.showingReadRun());
    w.clickRun();
    EXPECT_TRUE(w.runViewShown());
    // A run read from a file is shown without being computed, so hasRun stays false although the
    // run view is up.
    EXPECT_FALSE(w.core().hasRun());
    // Saving what was read must give the same text, so no value may lose digits or be dropped on
    // the way through the file.
    EXPECT_EQ(saveRun(w, ui, "again.pmt"), saved);
}

TEST_F(PopsimMTWindowTest, ClosingDuringAZipStopsAfterTheYearAndLeavesNoFrame)
{
    expectTitleBarCloseDuringAZipStopsAfterTheYear<PopsimMTWindow>();
}

TEST_F(PopsimMTWindowTest, FileExitDuringAZipClosesFromTheEventLoop)
{
    expectFileExitDuringAZipClosesEverything<PopsimMTWindow>();
}

TEST_F(PopsimMTWindowTest, EveryCaptionStoreFindsItsControl)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    expectEveryCaptionStoreFindsItsControl(w, captionTablePopsimMT());
}

TEST_F(PopsimMTWindowTest, NumericBoxesRefuseWhatNoNumberTakes)
{
    expectNumericBoxesRefuseWhatNoNumberTakes<PopsimMTWindow>(
        {"YSD1", "YSD2", "YSD3", "YSD4", "SexEff1", "SexEff2", "SexEff3", "SexEff4", "Rseed"});
}

TEST_F(PopsimMTWindowTest, OpensInsideTheAreaWithEveryCaptionWhole)
{
    ScriptedUi ui;
    // Declared after ui, the area is destroyed before it, so a window the area holds does not
    // outlive the ui it was built on.
    QMdiArea area;
    area.resize(1000, 660);
    area.show();
    expectOpensInsideTheAreaWithEveryCaptionWhole(area, new PopsimMTWindow(ui, 1));
}

TEST_F(PopsimMTWindowTest, FailedResultsSaveIsToldAndChangesNothing)
{
    expectFailedSaveOfARunChangesNothing<PopsimMTWindow>();
}

TEST_F(PopsimMTWindowTest, FileRunIsOnOnlyOnceARunReachesItsLastYear)
{
    ScriptedUi ui;
    PopsimMTWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    expectFileRunOnlyAfterARunReachesItsLastYear(w);
}

TEST_F(PopsimMTWindowTest, LibraryErrorIsToldAndARunToTheEndGoesOn)
{
    expectLibraryErrorToldAndARunToTheEndGoesOn<PopsimMTWindow>("MV024_0124", "MV024_0018");
}

TEST_F(PopsimMTWindowTest, YearMeansArePrintedPageByPage)
{
    expectYearMeansPrintedPageByPage<PopsimMTWindow>({"MV024_0110", "MV024_0090", "MV024_0014", "MV024_0105", "MV024_0106"},
                                                     savingHere<PopsimMTWindow>());
}

TEST_F(PopsimMTWindowTest, YearMeansOfFourTraitsUnderTheirShortNames)
{
    expectFourTraitMeansLines<PopsimMTWindow>("MV024_0110");
}

TEST_F(PopsimMTWindowTest, GraphTypeCaptionsFollowTheCycle)
{
    expectGraphTypeCaptionsFollowTheCycle<PopsimMTWindow>(savingHere<PopsimMTWindow>());
}

TEST_F(PopsimMTWindowTest, RunGivesViewToggleItsCaption)
{
    expectRunGivesViewToggleItsCaption<PopsimMTWindow>("MV024_0109");
}

TEST_F(PopsimMTWindowTest, RunButtons)
{
    expectRunButtons<PopsimMTWindow>("MV024_0012", "MV024_0059", "MV024_0098", savingHere<PopsimMTWindow>());
}

TEST_F(PopsimMTWindowTest, CoreDataNoteOnceRunLeavesItsFirstCaption)
{
    expectCoreDataNote<PopsimMTWindow>("MV024_0069", savingHere<PopsimMTWindow>());
}

TEST_F(PopsimMTWindowTest, WindowTwoNoticeOnceTheWindowIsShown)
{
    expectWindowTwoNoticeOnceShown<PopsimMTWindow>("MV024_0036");
}

TEST_F(PopsimMTWindowTest, ResidualCorrelationsBeyondTheirLimitsAreToldUnderTheirOwnTitles)
{
    // Below -1 and above 1 have separate titles. prepareTraits tells these warnings before it
    // tries to factor the matrices, so they come even when the run is then refused.
    expectResidualCorrelationWarnings<PopsimMTWindow>("MV024_0078", "MV024_0081", "MV024_0022");
}

TEST_F(PopsimMTWindowTest, TraitWithoutResidualVarianceKeepsTheRunButton)
{
    // A heritability of 1 gives a residual standard deviation of PhenSD × √(1 - 1) = 0, which
    // prepareTraits refuses because it divides by that value later; the message has the trait
    // number between two texts.
    expectNoResidualVarianceKeepsTheRunButton<PopsimMTWindow>("MV024_0074", "MV024_0075");
}

TEST_F(PopsimMTWindowTest, ZipStopsBeforeAnotherYear)
{
    expectZipStopsBeforeAnotherYear<PopsimMTWindow>("MV024_0015", savingHere<PopsimMTWindow>());
}

TEST_F(PopsimMTWindowTest, GraphOnlyUntilExit)
{
    expectGraphOnlyUntilExit<PopsimMTWindow>(savingHere<PopsimMTWindow>());
}

TEST_F(PopsimMTWindowTest, GraphInTheWindowsFont)
{
    expectGraphFont<PopsimMTWindow>(nullptr);
}
