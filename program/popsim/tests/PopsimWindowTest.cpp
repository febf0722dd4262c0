// Popsim window offscreen: Run builds the base, Next steps a year, a zip runs to the end;
// results save and read back; a bad results file changes nothing; the menus reach the
// shell's editor, listing, window registry and main window; Change trait.

#include "BreedTrait.h"
#include "Canvas.h"
#include "DataView.h"
#include "EditCore.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "PopsimResults.h"
#include "PopsimWindow.h"
#include "SimulationWindowTest.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <memory>

using namespace tavir;

namespace {

class PopsimWindowTest : public SimulationWindowTest {
protected:
    void SetUp() override
    {
        setUpWith(QStringLiteral("popsim.inp"), [](QString& inp) {
            // Seed 7, the program's BLUP, no inbreeding.
            inp.replace(QStringLiteral("\r\n0\r\n1\r\n2\r\n"), QStringLiteral("\r\n7\r\n0\r\n0\r\n"));
        });
    }
    void TearDown() override
    {
        m_children.clear();
        ModuleWindowFactory::instance().resetForTests();
        SimulationWindowTest::TearDown();
    }
    // A shell around the windows: a main window and an MDI area that keeps what it is given.
    void hostShell(ScriptedUi& ui, QWidget& main)
    {
        WindowRegistry::instance().resetForTests();
        shellHost().ui = &ui;
        shellHost().mainWindow = &main;
        shellHost().addChildWindow = [this](QWidget* w) { m_children.emplace_back(w); };
        ModuleWindowFactory::instance().setMaker(Module::Popsim, [](UiServices& u, int n) { return new PopsimWindow(u, n); });
    }
    static void trigger(QWidget& w, const char* action)
    {
        auto* a = w.findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    QString boxText(PopsimWindow& w, const char* name) { return w.findChild<QLineEdit*>(QLatin1String(name))->text(); }

    std::vector<std::unique_ptr<QWidget>> m_children;
};

} // namespace

TEST_F(PopsimWindowTest, RunNextZipSaveAndReadBack)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    EXPECT_TRUE(w.windowTitle().contains(QLatin1String(" 1 - ")));
    setBox(w, "NumYears", QStringLiteral("6"));
    setBox(w, "Rseed", QStringLiteral("7"));
    w.findChild<QRadioButton*>(QStringLiteral("PhenSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.runViewShown());
    EXPECT_EQ(w.core().CurrentYear, 1999);
    w.clickNext();
    w.finishRunNow();
    EXPECT_EQ(w.core().CurrentYear, 2000);
    EXPECT_EQ(w.nextMode(), PopsimWindow::NextMode::Step);
    w.clickZip(false);
    w.finishRunNow();
    EXPECT_TRUE(w.core().runComplete());
    EXPECT_EQ(w.core().CurrentYear, 2006);
    EXPECT_EQ(w.nextMode(), PopsimWindow::NextMode::Finished);
    w.clickNext();   // nothing more to simulate
    w.finishRunNow();
    EXPECT_EQ(w.core().CurrentYear, 2006);

    const QString saved = saveRun(w, ui, "run.txt");
    ASSERT_FALSE(saved.isEmpty());

    // A damaged copy changes nothing. An animal out of its place is told before anything else
    // of its record: the last animal's line moved up to the third place (its parents lie
    // beyond that place), a number of -1 and one beyond any whole number.
    QStringList lines = saved.split(QStringLiteral("\r\n"));
    lines.removeLast();   // after the last line end
    const qsizetype third = lines.indexOf(QRegularExpression(QStringLiteral("^ 1  0  0  .*"))) + 2;
    ASSERT_GT(third, 2);
    ASSERT_TRUE(lines[third].startsWith(QLatin1String(" 3  ")));
    const int last = w.core().AnimalCount();
    const float maleSurvival = core().PopMaleSurvival;
    const auto animalsBefore = w.core().animals;
    const struct { QString line; QString read; } cases[] = {
        {lines.last(), QLatin1Char(' ') + QString::number(last)},
        {QString(lines[third]).replace(0, 3, QStringLiteral("-1 ")), QStringLiteral("-1")},
        {QString(lines[third]).replace(0, 3, QStringLiteral(" 1E400 ")), QStringLiteral(" '1E400'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read.toStdString());
        QStringList damaged = lines;
        damaged[third] = c.line;
        const int beeps = ui.beeps;
        expectDamagedFileChangesNothing(w, ui, damaged.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), "bad.txt");
        EXPECT_EQ(core().PopMaleSurvival, maleSurvival);
        // A beep, the file's name, the number read and the number due, and the file opens to
        // be looked at.
        EXPECT_EQ(ui.beeps, beeps + 1);
        EXPECT_EQ(ui.messages.back().text.toStdString(),
                  (inFolder("bad.txt") + LT("MV023_0099") + c.read + LT("MV023_0100") + QStringLiteral(" 3")).toStdString());
        ASSERT_FALSE(ui.opened.isEmpty());
        EXPECT_EQ(ui.opened.back(), inFolder("bad.txt"));
        ui.opened.clear();
    }

    // The saved file reads back and saves to the same bytes.
    ui.answerText(inFolder("run.txt"));
    w.readResults();
    EXPECT_EQ(w.core().AnimalCount(), static_cast<int>(animalsBefore.size()) - 1);
    EXPECT_EQ(saveRun(w, ui, "again.txt"), saved);

    // Run shows the run read (regression: it built a new base under the old file's caption);
    // a new run starts only after a new start.
    EXPECT_TRUE(w.showingReadRun());
    EXPECT_EQ(w.runButtonMode(), PopsimWindow::RunButtonMode::ShowRun);
    EXPECT_FALSE(w.runViewShown());
    w.clickRun();
    EXPECT_TRUE(w.runViewShown());
    EXPECT_FALSE(w.core().hasRun());
    EXPECT_EQ(w.core().CurrentYear, 2006);
    EXPECT_EQ(w.core().AnimalCount(), static_cast<int>(animalsBefore.size()) - 1);
    EXPECT_EQ(w.meansLines().back().left(4), QStringLiteral("2006"));
    w.clickExit();
    EXPECT_EQ(w.runButtonMode(), PopsimWindow::RunButtonMode::Start);
    w.clickRun();
    EXPECT_TRUE(w.core().hasRun());
    EXPECT_EQ(w.core().CurrentYear, 1999);
}

TEST_F(PopsimWindowTest, ZipWithDrawingAndBlupStopsOnRequest)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    setBox(w, "NumYears", QStringLiteral("4"));
    w.findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    w.clickZip(true);
    w.finishRunNow();
    EXPECT_TRUE(w.core().runComplete());
    // Genetic trend: the last cohort's mean breeding value above the base.
    const PopsimCore& c = w.core();
    auto meanTbv = [&](int y) {
        double s = 0; int n = 0;
        for (int i = c.year(y).YearFirstAnimal; i <= c.year(y).YearLastAnimal; ++i) { s += c.animals[i].TrueBV; ++n; }
        return s / n;
    };
    EXPECT_GT(meanTbv(c.CurrentYear), meanTbv(c.FirstYear + 1));
    // A stop request ends a zip after the year in progress.
    w.clickRun();
    w.clickExit();
    EXPECT_EQ(w.runButtonMode(), PopsimWindow::RunButtonMode::Start);
    EXPECT_FALSE(w.runViewShown());
}

TEST_F(PopsimWindowTest, MenusReachTheSharedEditorListingRegistryAndMainWindow)
{
    ScriptedUi ui;
    QWidget main;
    main.show();
    hostShell(ui, main);
    PopsimWindow a(ui, 1), b(ui, 4);   // window 2 may greet at random

    // A fresh window opens the editor without a note; both windows share the one editor.
    trigger(a, "mnuEditCore");
    EXPECT_TRUE(ui.messages.empty());
    EditCoreWindow* editor = editCoreWindow();
    ASSERT_NE(editor, nullptr);
    // Once a run has started the note comes first, and the editor still opens.
    setBox(b, "NumYears", QStringLiteral("2"));
    b.clickRun();
    ASSERT_TRUE(b.core().hasRun());
    const size_t shown = ui.messages.size();
    trigger(b, "mnuEditCore");
    ASSERT_EQ(ui.messages.size(), shown + 1);
    EXPECT_EQ(ui.messages.back().text, LT("MV023_0074"));
    EXPECT_EQ(editCoreWindow(), editor);
    EXPECT_EQ(ui.busyDepth, 0);

    trigger(a, "mnuSee");
    EXPECT_NE(dataViewWindow(), nullptr);

    // File > Run opens one more Popsim window through the registry.
    const int before = WindowRegistry::instance().count(Module::Popsim);
    trigger(a, "mnuFileRun");
    EXPECT_EQ(WindowRegistry::instance().count(Module::Popsim), before + 1);
    auto* opened = qobject_cast<PopsimWindow*>(WindowRegistry::instance().window(Module::Popsim, before + 1));
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->loadFailed());

    // Edit Popsim.inp says so when the file cannot be shown.
    ui.documentsExist = false;
    const size_t shownBeforeEdit = ui.messages.size();
    trigger(a, "mnuEditPop");
    EXPECT_EQ(ui.opened.back(), QStringLiteral("popsim.inp"));
    ASSERT_EQ(ui.messages.size(), shownBeforeEdit + 1);
    EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String("popsim.inp")));

    // File > Exit closes the main window, whose close ends the program: from the next turn
    // of the event loop, never inside the menu's handler (the main window's close destroys
    // this window).
    trigger(a, "mnuFileExit");
    EXPECT_TRUE(main.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
}

TEST_F(PopsimWindowTest, ChangeTraitAsksForOneTraitAndOneBreed)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 3);
    CoreData& d = core();
    // Another module left its own request and ticks behind.
    d.BreedsToChoose = 2;
    d.TraitsToChoose = 3;
    d.ChosenBreeds = {0, 2, 4, 0, 0};
    d.ChosenTraits = {0, 1, 3, 4, 0};
    // The dialog as the user works it: untick the starting choice, tick trait 2 and breed 3.
    struct Seen { int breeds = 0, traits = 0; Ticks breedTicks{}, traitTicks{}; } seen;
    bool accept = true;
    w.setBreedTraitDialog([&] {
        BreedTraitDialog dialog(d);
        seen.breeds = d.BreedsToChoose;
        seen.traits = d.TraitsToChoose;
        for (int k = 1; k <= 4; ++k) {
            seen.breedTicks[k] = dialog.breedBox(k)->isChecked();
            seen.traitTicks[k] = dialog.traitBox(k)->isChecked();
        }
        if (!accept) return false;
        for (int k = 1; k <= 4; ++k) {
            dialog.breedBox(k)->setChecked(k == 3);
            dialog.traitBox(k)->setChecked(k == 2);
        }
        dialog.okClicked();
        return dialog.result() == QDialog::Accepted;
    });
    auto* change = w.findChild<QPushButton*>(QStringLiteral("ChangeTrait"));
    ASSERT_NE(change, nullptr);
    change->click();
    EXPECT_EQ(seen.breeds, 1);
    EXPECT_EQ(seen.traits, 1);
    EXPECT_EQ(seen.breedTicks, (Ticks{false, true, false, false, false}));
    EXPECT_EQ(seen.traitTicks, (Ticks{false, true, false, false, false}));
    EXPECT_EQ(boxText(w, "MeanPop"), numberText(d.DirectMeans[2][3] + d.MaternalDeviations[2][3], 7));
    EXPECT_EQ(boxText(w, "herit"), numberText(d.Heritabilities[2], 7));
    EXPECT_EQ(boxText(w, "StdDev"), numberText(d.PhenSD[2], 7));
    EXPECT_EQ(w.windowTitle(), LT("MV023_0021") + QStringLiteral(" 3 - ") + d.TraitNames[2][1].trimmed() + LT("MV023_0022")
                                   + d.BreedNames[3].trimmed());
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Run"))->text(), LT("MV023_0023"));

    // Cancel keeps trait 2 of breed 3, which the dialog showed ticked, and rewrites typed boxes.
    accept = false;
    w.findChild<QLineEdit*>(QStringLiteral("herit"))->setText(QStringLiteral("0.99"));
    change->click();
    EXPECT_EQ(seen.breedTicks, (Ticks{false, false, false, true, false}));
    EXPECT_EQ(seen.traitTicks, (Ticks{false, false, true, false, false}));
    EXPECT_EQ(boxText(w, "herit"), numberText(d.Heritabilities[2], 7));
    EXPECT_EQ(boxText(w, "MeanPop"), numberText(d.DirectMeans[2][3] + d.MaternalDeviations[2][3], 7));
    EXPECT_TRUE(ui.messages.empty());
}

// The trait chosen during a run reaches the run's BLUP and results file; one whose values a
// run start refuses is told and leaves the run's values.
TEST_F(PopsimWindowTest, TraitChangedDuringARunReachesTheRun)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    setBox(w, "NumYears", QStringLiteral("3"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    CoreData& d = core();
    int trait = 2;
    w.setBreedTraitDialog([&] {
        d.ChosenTraits = {0, static_cast<short>(trait), 0, 0, 0};
        d.ChosenBreeds = {0, 3, 0, 0, 0};
        return true;
    });
    auto* change = w.findChild<QPushButton*>(QStringLiteral("ChangeTrait"));
    change->click();
    EXPECT_EQ(w.core().s.MeanPop, double(d.DirectMeans[2][3] + d.MaternalDeviations[2][3]));
    EXPECT_EQ(w.core().s.herit, double(d.Heritabilities[2]));
    EXPECT_EQ(w.core().s.StdDev, double(d.PhenSD[2]));
    EXPECT_TRUE(ui.messages.empty());
    d.Heritabilities[4] = 1.5f;
    trait = 4;
    change->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("The run keeps its trait mean"))) << ui.messages[0].text.toStdString();
    EXPECT_EQ(w.core().s.herit, double(d.Heritabilities[2]));
}

namespace {

// Share of the canvas drawing in one colour.
double share(const Canvas& c, const QColor& colour)
{
    const QImage& img = c.image();
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour.rgb();
    return img.isNull() ? 0 : double(n) / (double(img.width()) * img.height());
}

} // namespace

TEST_F(PopsimWindowTest, OpensInsideTheAreaShowingEveryCaptionAndTheGraphFillsANewSize)
{
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1000, 660);
    area.show();
    auto* w = new PopsimWindow(ui, 1);
    QMdiSubWindow* frame = expectOpensInsideTheAreaWithEveryCaptionWhole(area, w);

    // A larger window: the graph takes the room and is drawn again over all of it.
    auto* graph = w->findChild<Canvas*>(QStringLiteral("PicGraph"));
    const QSize before = graph->size();
    const double plotShare = share(*graph, qbColor(0));
    frame->showMaximized();
    area.resize(1400, 1000);
    QCoreApplication::processEvents();
    EXPECT_GT(graph->width(), before.width());
    EXPECT_GT(graph->height(), before.height());
    EXPECT_NEAR(share(*graph, qbColor(0)), plotShare, 0.1);
}

TEST_F(PopsimWindowTest, ZipShowsWhatTheYearDoesAndClosingStopsAfterTheYear)
{
    // Regression: closing with the title-bar x during "Zip + show" left a frame that could
    // not be closed; the run now stops after the year in progress and the frame goes.
    ScriptedUi ui;
    HostWindow host;
    host.show();
    QStringList captions;
    expectClosingDuringAZipStopsAfterTheYear<PopsimWindow>(
        ui, host, true, [](PopsimWindow&, QMdiSubWindow* frame) { frame->close(); },   // the title-bar x
        [&](PopsimWindow& w) {
            w.findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
            QObject::connect(&w, &PopsimWindow::progressShown, [&](const QString& c) { captions << c; });
        },
        [&](PopsimWindow&) {
            EXPECT_TRUE(captions.contains(LT("MV023_0015")));
            EXPECT_TRUE(captions.contains(LT("MV023_0116")));
            EXPECT_TRUE(captions.contains(LT("MV023_0127")));
        });
}

TEST_F(PopsimWindowTest, FileExitDuringAZipClosesEverythingFromTheEventLoop)
{
    expectFileExitDuringAZipClosesEverything<PopsimWindow>([this](ScriptedUi& ui, QWidget& host) { hostShell(ui, host); });
}

TEST_F(PopsimWindowTest, LitterSizesHeadTheirColumnsAndGraphOnlyKeepsTheGraphWhole)
{
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1200, 850);
    area.show();
    auto* w = new PopsimWindow(ui, 1);
    QMdiSubWindow* frame = area.addSubWindow(w);
    frame->show();
    QCoreApplication::processEvents();

    // Each litter size stands over its own column of probability boxes.
    for (int k = 0; k < 5; ++k) {
        auto* head = w->findChild<QLabel*>(QStringLiteral("LitterSize%1").arg(k));
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("Pr%1m").arg(k));
        ASSERT_TRUE(head && box);
        const QRect h(head->mapTo(w, QPoint(0, 0)), head->size()), b(box->mapTo(w, QPoint(0, 0)), box->size());
        EXPECT_TRUE(h.left() >= b.left() - 2 && h.right() <= b.right() + 2) << k;
        EXPECT_LE(head->fontMetrics().horizontalAdvance(head->text()), head->width()) << k;
    }

    setBox(*w, "NumYears", QStringLiteral("20"));
    w->clickRun();
    w->clickZip(false);
    w->finishRunNow();
    ASSERT_TRUE(w->core().runComplete());

    // View graph only: the graph and every axis button stay whole inside the window.
    w->clickGraphOnly();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->graphOnly());
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("PopsimScroll"));
    const QRect view(QPoint(0, 0), scroll->viewport()->size());
    auto inView = [&](QWidget* c) { return view.contains(QRect(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size())); };
    auto* graph = w->findChild<Canvas*>(QStringLiteral("PicGraph"));
    EXPECT_TRUE(inView(graph));
    for (const char* name : {"xx1", "X6", "yy1", "Y6", "GraphExit", "ViewToggle"}) {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isVisible() && inView(b)) << name;
    }
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("FrameAge"))->isVisible());
}

TEST_F(PopsimWindowTest, EveryCaptionStoreFindsItsControl)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    expectEveryCaptionStoreFindsItsControl(w, captionTablePopsim());
}

TEST_F(PopsimWindowTest, NumericBoxesRefuseWhatNoNumberTakes)
{
    expectNumericBoxesRefuseWhatNoNumberTakes<PopsimWindow>({"MeanPop", "herit", "StdDev", "YSD", "SexEff", "Rseed"});
}

// Regression: a window whose input file could not be read stayed, empty, with its
// design-time caption and Run greyed. The factory's maker now shows only the message.
TEST_F(PopsimWindowTest, UnreadableInputFileShowsTheMessageAndNoWindow)
{
    ASSERT_TRUE(QFile::remove(QStringLiteral("popsim.inp")));
    ScriptedUi ui;
    EXPECT_EQ(makePopulationWindow<PopsimWindow>(ui, 1), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("popsim.inp"))) << ui.messages[0].text.toStdString();
}

// A file too large to read is a fault of the whole file: its name once, and no line.
TEST_F(PopsimWindowTest, TooLargeInputFileIsNamedOnceWithoutALine)
{
    {
        QFile f(QStringLiteral("popsim.inp"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(1500513));
    }
    ScriptedUi ui;
    EXPECT_EQ(makePopulationWindow<PopsimWindow>(ui, 1), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("popsim.inp: the file is 1500513 bytes long, larger than an input file "
                                                  "may be (1048576 bytes at most); it was not read."));
}

// The herd comes from core-data reals: a value beyond a whole number's range is clamped and
// told, never converted with undefined behaviour.
TEST_F(PopsimWindowTest, HerdFromTheCoreDataIsClampedAndTold)
{
    struct Row { double males, females; const char* sires; const char* dams; const char* told; } rows[] = {
        {2.1e9, 100, "32767", "0", "PopBreedingMales"},
        {5, -1e30, "5", "0", "PopBreedingFemales / PopBreedingMales"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.told);
        core().PopBreedingMales = r.males;
        core().PopBreedingFemales = r.females;
        ScriptedUi ui;
        PopsimWindow w(ui, 1);
        ASSERT_FALSE(w.loadFailed());
        EXPECT_EQ(boxText(w, "nSires").trimmed(), QLatin1String(r.sires));
        EXPECT_EQ(boxText(w, "nDams").trimmed(), QLatin1String(r.dams));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.startsWith(QLatin1String(r.told) + QLatin1String(" in the core data")))
            << ui.messages[0].text.toStdString();
        EXPECT_GE(ui.beeps, 1);
    }
}

// Regression: a pedigree window of the base and one year's young was taken, and the run then
// dropped living animals without a word. The run start refuses it and says why.
TEST_F(PopsimWindowTest, TooSmallPedigreeWindowIsRefusedAtTheRunStart)
{
    QString inp;
    ASSERT_TRUE(readTextFile(QStringLiteral("popsim.inp"), TextFileKind::InputFile, inp));
    ASSERT_TRUE(inp.contains(QLatin1String("DLL001\r\n0, 2000\r\n")));
    inp.replace(QLatin1String("DLL001\r\n0, 2000\r\n"), QLatin1String("DLL001\r\n1, 167\r\n"));
    ASSERT_TRUE(writeTextFile(QStringLiteral("popsim.inp"), inp));
    core().PopBreedingFemales = 40;   // 5 sires of 8 dams
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    setBox(w, "NumYears", QStringLiteral("25"));
    w.findChild<QRadioButton*>(QStringLiteral("PhenSel"))->click();
    w.clickRun();
    EXPECT_FALSE(w.core().hasRun());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("pedigree window of 167 animals is too small")))
        << ui.messages[0].text.toStdString();
    EXPECT_GE(ui.beeps, 1);
}

TEST_F(PopsimWindowTest, FailedResultsSaveIsToldAndChangesNothing)
{
    expectFailedSaveOfARunChangesNothing<PopsimWindow>();
}

TEST_F(PopsimWindowTest, YearMeansArePrintedPageByPage)
{
    expectYearMeansPrintedPageByPage<PopsimWindow>({"MV023_0113", "MV023_0091", "MV023_0014", "MV023_0108", "MV023_0109"},
                                                   savingHere<PopsimWindow>());
}

// Each year the males' and females' means and their mean, five characters each; among the
// base years a year without one sex shows "  -  " for the mean.
TEST_F(PopsimWindowTest, YearMeansShowBothSexesAndTheirMean)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    // Base years 1995 to 1999; 1995 and 1996 hold females only.
    for (auto [box, value] : {std::pair{"FirstDropm", "2"}, {"LastDropm", "3"}, {"FirstDropf", "2"}, {"LastDropf", "5"},
                              {"NumYears", "2"}})
        setBox(w, box, QLatin1String(value));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.meansHeader(), LT("MV023_0113"));
    auto line = [&](int y) {
        const PopsimYear& yr = w.core().year(y);
        return strN(4, y) + strN(5, yr.YearMeanMale) + strN(5, yr.YearMeanFemale) + strN(5, (yr.YearMeanMale + yr.YearMeanFemale) / 2);
    };
    const QStringList base = w.meansLines();
    ASSERT_EQ(base.size(), 5);
    EXPECT_EQ(base[0], strN(4, 1995) + QStringLiteral("    0") + strN(5, w.core().year(1995).YearMeanFemale) + QStringLiteral("  -  "));
    EXPECT_EQ(base[2], line(1997));
    w.clickNext();
    w.finishRunNow();
    EXPECT_EQ(w.meansLines().back(), line(2000));
}

TEST_F(PopsimWindowTest, GraphTypeCaptionsFollowTheCycle)
{
    expectGraphTypeCaptionsFollowTheCycle<PopsimWindow>(savingHere<PopsimWindow>());
}

TEST_F(PopsimWindowTest, RunGivesViewToggleItsCaption)
{
    expectRunGivesViewToggleItsCaption<PopsimWindow>("MV023_0112");
}

TEST_F(PopsimWindowTest, RunButtons)
{
    expectRunButtons<PopsimWindow>("MV023_0012", "MV023_0058", "MV023_0101", savingHere<PopsimWindow>());
}

TEST_F(PopsimWindowTest, CoreDataNoteOnceRunLeavesItsFirstCaption)
{
    expectCoreDataNote<PopsimWindow>("MV023_0074", savingHere<PopsimWindow>());
}

TEST_F(PopsimWindowTest, WindowTwoNoticeOnceTheWindowIsShown)
{
    expectWindowTwoNoticeOnceShown<PopsimWindow>("MV023_0036");
}

// The mean, heritability and standard deviation are the core data's single-precision values
// at load (7 digits) and a results file's doubles after a read (15 digits), which a new run
// then takes whole.
TEST_F(PopsimWindowTest, ParameterBoxesShowAResultsFilesDoublesInFull)
{
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    EXPECT_EQ(boxText(w, "herit"), numberText(core().Heritabilities[1], 7));
    const char* typed[][2] = {{"MeanPop", "12.3456789012345"}, {"herit", ".123456789012345"}, {"StdDev", "3.14159265358979"}};
    for (auto [box, value] : typed) setBox(w, box, QLatin1String(value));
    setBox(w, "NumYears", QStringLiteral("2"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    const QString saved = saveRun(w, ui, "digits.txt");
    for (auto [box, value] : typed) setBox(w, box, QStringLiteral("1"));
    ui.answerText(inFolder("digits.txt"));
    w.readResults();
    ASSERT_TRUE(w.showingReadRun());
    for (auto [box, value] : typed) EXPECT_EQ(boxText(w, box), QLatin1String(value)) << box;
    w.clickExit();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_EQ(w.core().s.MeanPop, 12.3456789012345);
    EXPECT_EQ(w.core().s.StdDev, 3.14159265358979);
}

TEST_F(PopsimWindowTest, ZipStopsBeforeAnotherYear)
{
    // A trait changed during a zip makes Run start anew: the zip stops before another year.
    ZipAction<PopsimWindow> newTrait{"Run after a new trait", [](PopsimWindow& w, ScriptedUi&, const QString&) {
                                         w.setBreedTraitDialog([] { return false; });
                                         w.findChild<QPushButton*>(QStringLiteral("ChangeTrait"))->click();
                                         w.clickRun();
                                     }};
    expectZipStopsBeforeAnotherYear<PopsimWindow>("MV023_0015", savingHere<PopsimWindow>(), {newTrait});
}

TEST_F(PopsimWindowTest, GraphOnlyUntilExit)
{
    expectGraphOnlyUntilExit<PopsimWindow>(savingHere<PopsimWindow>());
}

TEST_F(PopsimWindowTest, GraphInItsOwnFont)
{
    expectGraphFont<PopsimWindow>("Times New Roman");
}

// The graph's title: the axis titles lose their trailing blanks only.
TEST_F(PopsimWindowTest, GraphTitleKeepsTheLeadingBlanksOfItsAxisTitles)
{
    LangTexts::instance().store(QStringLiteral("MV023_0037"), QStringLiteral("  Phenotype  "));
    LangTexts::instance().store(QStringLiteral("MV023_0043"), QStringLiteral(" Year  "));
    ScriptedUi ui;
    PopsimWindow w(ui, 1);
    setBox(w, "NumYears", QStringLiteral("2"));
    w.clickRun();
    w.clickNext();
    w.finishRunNow();
    EXPECT_EQ(w.findChild<QGroupBox*>(QStringLiteral("FrameGraph"))->title(),
              LT("MV023_0050") + QStringLiteral("  Phenotype") + LT("MV023_0051") + QStringLiteral(" Year") + LT("MV023_0052")
                  + QStringLiteral(" 2000"));
}
