// The built module windows inside the real main window: where they open, the Window menu
// (Cascade, Tile, the window list), one menu bar when maximised, the child's own access keys,
// the program icon, F1 and the module's own File > Exit.

#include "CoreData.h"
#include "CoreDataListing.h"
#include "DataView.h"
#include "EditCore.h"
#include "HelpContext.h"
#include "LangTexts.h"
#include "MainWindow.h"
#include "ModuleRegistration.h"
#include "ModuleWindows.h"
#include "ProgramIcon.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"
#include "GuiTestApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tavir;

namespace {

// The modules whose own windows are built (the others open a placeholder).
const Module kBuilt[] = {Module::Ages, Module::Connect, Module::Contributions, Module::Cross, Module::CrossTable,
                         Module::Desire, Module::Diversity, Module::Ellipse, Module::Index22, Module::Loci,
                         Module::Loops, Module::Nucleus, Module::PopQTL, Module::Popsim, Module::PopsimMT, Module::Relatives, Module::Sel,
                         Module::SireBr};

class AppWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(prog.isValid() && conf.isValid() && lock.isValid() && work.isValid());
        QFile::copy(QStringLiteral(":/English.lng"), prog.filePath("English.lng"));
        QFile::setPermissions(prog.filePath("English.lng"), QFile::ReadOwner | QFile::WriteOwner);
        writeTextLines(prog.filePath("Languages.lng"), {"0 = English"});
        writeTextLines(prog.filePath("LangSetting.lng"), {"LO:00"});
        QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/default.tvr"), work.filePath("default.tvr"));
        for (const char* inp : {"popsim.inp", "PopsimMT.inp", "PopQTL.inp", "tree.txt"})
            QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/") + QLatin1String(inp), work.filePath(QLatin1String(inp)));
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        WindowRegistry::instance().resetForTests();
        ModuleWindowFactory::instance().resetForTests();
        registerModuleWindows(ModuleWindowFactory::instance());
        window = std::make_unique<MainWindow>(ui, ShellPaths{prog.path(), conf.path(), lock.path(), work.path()});
        window->MDIForm_Load(QString());
        shellHost().answerBreedTraitDialog = [] { return true; };   // OK with the module's own request
        ui.messages.clear();
    }
    void TearDown() override
    {
        shellHost().answerBreedTraitDialog = {};
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleWindowFactory::instance().resetForTests();
        QDir::setCurrent(m_oldDir);
    }
    QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    QRect area() { return window->mdiArea()->viewport()->rect(); }

    QTemporaryDir prog, conf, lock, work;
    QString m_oldDir;
    ScriptedUi ui;
    std::unique_ptr<MainWindow> window;
};

void expectInside(const QRect& frame, const QRect& area, const char* what)
{
    EXPECT_TRUE(area.contains(frame)) << what << ": frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                      << "x" << frame.height() << " area " << area.width() << "x" << area.height();
}

} // namespace

TEST_F(AppWindows, NewWindowsOpenWhollyInsideTheArea)
{
    window->resize(1100, 800);
    QCoreApplication::processEvents();
    // The order that pushed windows out: a second Relatives, Connect after two others.
    const Module order[] = {Module::Relatives, Module::Relatives, Module::Popsim, Module::Connect, Module::Connect,
                            Module::Relatives};
    for (Module m : order) {
        QWidget* w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        QMdiSubWindow* f = frameOf(w);
        if (f->width() <= area().width() && f->height() <= area().height())
            expectInside(f->geometry(), area(), qPrintable(windowClassName(w)));
        // The window is never shrunk below what its controls need.
        EXPECT_GE(f->width(), usableMinimumSize(f).width());
        EXPECT_GE(f->height(), usableMinimumSize(f).height());
        // The program's own icon, not the toolkit's.
        EXPECT_EQ(f->windowIcon().cacheKey(), programIcon().cacheKey());
    }
    EXPECT_EQ(window->windowIcon().cacheKey(), programIcon().cacheKey());
}

// Below a full-width window the area's placer puts the next window low; the modules that
// ask for it then move up by 1000 twips, the others stay where they were put.
TEST_F(AppWindows, WindowsPlacedLowMoveUpWhereTheirModuleAsks)
{
    window->resize(1400, 1150);
    QCoreApplication::processEvents();
    const std::pair<Module, bool> table[] = {
        {Module::Sel, true},   {Module::Ages, true},   {Module::Ellipse, true},  {Module::Index22, true},
        {Module::Nucleus, true}, {Module::Desire, true}, {Module::Cross, true},  {Module::SireBr, true},
        {Module::Loci, true},  {Module::Relatives, true}, {Module::Loops, false}, {Module::Contributions, false}};
    for (const auto& [m, movesUp] : table) {
        SCOPED_TRACE(WindowRegistry::className(m).toStdString());
        QWidget* blocker = OpenModuleWindow(Module::Loops);
        QCoreApplication::processEvents();
        QMdiSubWindow* b = frameOf(blocker);
        b->setGeometry(0, 0, area().width(), 150);
        QWidget* w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        QMdiSubWindow* f = frameOf(w);
        if (movesUp) {
            EXPECT_EQ(f->y(), 150 - 67);
        } else {
            EXPECT_EQ(f->y(), 150);
        }
        for (QMdiSubWindow* s : window->mdiArea()->subWindowList()) s->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AppWindows, SmallAreaShrinksOnlyToTheUsableSize)
{
    window->resize(520, 380);
    QCoreApplication::processEvents();
    for (Module m : kBuilt) {
        QWidget* w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        QMdiSubWindow* f = frameOf(w);
        SCOPED_TRACE(windowClassName(w).toStdString());
        EXPECT_GE(f->x(), 0);
        EXPECT_GE(f->y(), 0);
        EXPECT_GE(f->width(), usableMinimumSize(f).width());
        EXPECT_GE(f->height(), usableMinimumSize(f).height());
        // Where the area is larger than the usable size, the frame fits it.
        if (usableMinimumSize(f).width() <= area().width()) {
            EXPECT_LE(f->geometry().right(), area().right());
        }
    }
}

TEST_F(AppWindows, WindowOpenedBesideAMaximisedOneFillsTheArea)
{
    window->resize(1100, 800);
    QCoreApplication::processEvents();
    frameOf(OpenModuleWindow(Module::Sel))->showMaximized();
    QCoreApplication::processEvents();
    QMdiSubWindow* f = frameOf(OpenModuleWindow(Module::Loci));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->isMaximized());
    EXPECT_EQ(f->geometry(), area());
}

TEST_F(AppWindows, MaximisedChildGivesOneMenuBar)
{
    QWidget* popsim = OpenModuleWindow(Module::Popsim);
    ASSERT_TRUE(popsim);
    OpenModuleWindow(Module::Relatives);
    QMenuBar* own = popsim->findChild<QMenuBar*>();
    ASSERT_TRUE(own);
    const QList<QAction*> mainMenus = window->menuBar()->actions();
    QMdiSubWindow* f = frameOf(popsim);
    window->mdiArea()->setActiveSubWindow(f);
    f->showMaximized();
    QCoreApplication::processEvents();
    // One bar: the child's menus in the main bar, its own bar hidden, no title twice.
    EXPECT_TRUE(own->isHidden());
    QStringList titles;
    for (QAction* a : window->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles.removeDuplicates(), 0) << titles.join(", ").toStdString();
    for (QAction* a : own->actions()) EXPECT_TRUE(window->menuBar()->actions().contains(a));
    EXPECT_TRUE(window->menuBar()->actions().contains(window->findChild<QMenu*>("mnuWin")->menuAction()));
    // Back to normal: each bar has its own menus again.
    f->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(window->menuBar()->actions(), mainMenus);
    // Maximised, then closed: the main menus come back.
    f->showMaximized();
    QCoreApplication::processEvents();
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->menuBar()->actions(), mainMenus);
}

TEST_F(AppWindows, PopulationListingItemBringsTheOpenListingForward)
{
    window->show();
    for (Module m : {Module::Popsim, Module::PopsimMT, Module::PopQTL}) {
        SCOPED_TRACE(WindowRegistry::className(m).toStdString());
        QWidget* w = OpenModuleWindow(m);
        QAction* see = w->findChild<QAction*>(QStringLiteral("mnuSee"));
        ASSERT_NE(see, nullptr);
        see->trigger();
        auto* listing = window->findChild<DataViewWindow*>();
        ASSERT_NE(listing, nullptr);
        // The listing behind the module window comes forward as it stands.
        window->mdiArea()->setActiveSubWindow(frameOf(w));
        QCoreApplication::processEvents();
        see->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->mdiArea()->activeSubWindow(), frameOf(listing));
        EXPECT_EQ(window->findChildren<DataViewWindow*>().size(), 1);
    }
}

// The core-data buttons of the windows that have them: Edit core data brings the editor
// forward neither minimised nor maximised; View core data refreshes the listing and brings it
// forward from behind the window or from its icon.
TEST_F(AppWindows, CoreDataButtonsBringTheEditorAndTheListingForward)
{
    window->show();
    QMdiArea& mdi = *window->mdiArea();
    const struct { const char* name; QWidget* (*open)(); bool listing; } rows[] = {
        {"Cross", [] { return OpenModuleWindow(Module::Cross); }, false},
        {"Mate", [] { return OpenMateWindow(); }, true},
        {"Ellipse", [] { return OpenModuleWindow(Module::Ellipse); }, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget* w = r.open();
        ASSERT_NE(w, nullptr);
        const auto click = [w](const char* button) {
            w->findChild<QPushButton*>(QLatin1String(button))->click();
            QCoreApplication::processEvents();
        };
        click("Edit_Core");
        ASSERT_NE(editCoreWindow(), nullptr);
        QMdiSubWindow* editor = frameOf(editCoreWindow());
        for (bool maximised : {true, false}) {
            SCOPED_TRACE(maximised ? "maximised" : "minimised");
            if (maximised) {
                editor->showMaximized();
            } else {
                editor->showMinimized();
                mdi.setActiveSubWindow(frameOf(w));
            }
            QCoreApplication::processEvents();
            click("Edit_Core");
            EXPECT_FALSE(editor->isMaximized() || editor->isMinimized());
            EXPECT_EQ(mdi.activeSubWindow(), editor);
        }
        EXPECT_EQ(ui.busyDepth, 0);
        if (!r.listing) continue;
        for (bool minimised : {false, true}) {
            SCOPED_TRACE(minimised ? "minimised" : "behind");
            click("KeyData");
            ASSERT_NE(dataViewWindow(), nullptr);
            QMdiSubWindow* listing = frameOf(dataViewWindow());
            if (minimised) listing->showMinimized();
            mdi.setActiveSubWindow(frameOf(w));
            QCoreApplication::processEvents();
            core().PhenSD[1] += 1;   // a change the listing has not been told of
            click("KeyData");
            EXPECT_EQ(mdi.activeSubWindow(), listing);
            EXPECT_FALSE(listing->isMinimized());
            EXPECT_EQ(dataViewWindow()->lines(), coreDataListing(core()));
        }
        EXPECT_EQ(window->findChildren<DataViewWindow*>().size(), 1);
    }
}

TEST_F(AppWindows, F1InEachBuiltWindowAsksForItsTopic)
{
    for (Module m : kBuilt) {
        QWidget* w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        // The deepest control, as the focus would be.
        QWidget* target = w;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisibleTo(w) && c->findChildren<QWidget*>().isEmpty()) { target = c; break; }
        ui.helpShown.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        ASSERT_EQ(ui.helpShown.size(), 1u) << windowClassName(w).toStdString();
        EXPECT_EQ(ui.helpShown[0].second, moduleInfo(m).helpContext) << windowClassName(w).toStdString();
        EXPECT_EQ(helpContextOf(w), moduleInfo(m).helpContext);
    }
}

// The refusal sound answers a key the user types: a window that sets its boxes' starting
// texts, cell names or marks when it opens sounds nothing.
TEST_F(AppWindows, OpeningEachModuleWindowSoundsNoBeep)
{
    window->resize(1280, 1024);
    for (Module m : kBuilt) {
        ui.beeps = 0;
        QWidget* w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.beeps, 0) << windowClassName(w).toStdString();
    }
    ui.beeps = 0;
    ASSERT_TRUE(OpenMateWindow());
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.beeps, 0) << "Mate";
}

TEST_F(AppWindows, FileExitFromEachModuleWindowsOwnMenu)
{
    // Only windows with a File menu of their own have the item (Relatives and Connect have
    // none). Exit ends the program: the main window and every child close, and the sanitizer
    // build sees nothing freed while in use.
    int tried = 0;
    for (Module m : kBuilt) {
        if (!window) SetUp();
        QPointer<QWidget> w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        auto* exitItem = w->findChild<QAction*>("mnuFileExit");
        if (!exitItem) continue;
        ++tried;
        // As the user does it: the item chosen inside its open menu, so the handler runs
        // while the menu's own event handling is still on the stack.
        QMenu* menu = nullptr;
        for (QObject* o : exitItem->associatedObjects())
            if (auto* owner = qobject_cast<QMenu*>(o)) menu = owner;
        ASSERT_TRUE(menu);
        // Inside the program's own event loop, which Exit ends (a guard ends it otherwise).
        QTimer::singleShot(0, menu, [menu, exitItem] {
            menu->popup(QPoint(0, 0));
            menu->setActiveAction(exitItem);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        bool guardFired = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&guardFired] { guardFired = true; QCoreApplication::exit(1); });
        guard.start(20000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(guardFired);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_FALSE(window->isVisible()) << windowClassName(w).toStdString();
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(tried, 1);
}

#include "LangFrm.h"
#include "LayoutCheck.h"
#include "ConnectWindow.h"
#include "RelativesWindow.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows the window's frame at size (its usable minimum when smaller) and lists the layout's faults.
QStringList problemsAt(QWidget* w, QSize frameSize, const LayoutCheckOptions& options = {})
{
    auto* f = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (f) f->resize(frameSize.expandedTo(usableMinimumSize(f)));
    else w->resize(frameSize);
    QCoreApplication::processEvents();
    return layoutProblems(w, options);
}

} // namespace

TEST_F(AppWindows, WindowsShowEveryCaptionWholeAndNoControlOverAnother)
{
    window->resize(1280, 900);
    QCoreApplication::processEvents();
    auto check = [&](QWidget* w, const char* what, const LayoutCheckOptions& options = {}) {
        ASSERT_TRUE(w) << what;
        auto* f = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        const QSize normal = f ? f->size() : w->size();
        QStringList p = problemsAt(w, normal, options);
        EXPECT_TRUE(p.isEmpty()) << what << " at its default size:\n" << p.join("\n").toStdString();
        p = problemsAt(w, QSize(1, 1), options);
        EXPECT_TRUE(p.isEmpty()) << what << " at its smallest size:\n" << p.join("\n").toStdString();
        if (f) {
            f->showMaximized();
            QCoreApplication::processEvents();
            p = layoutProblems(w, options);
            EXPECT_TRUE(p.isEmpty()) << what << " maximised:\n" << p.join("\n").toStdString();
            f->showNormal();
            f->resize(normal);
        }
    };
    // Every module window as it opens (Cross's system buttons at its smallest size, Diversity's
    // file buttons one over the other).
    for (Module m : kBuilt) {
        QWidget* w = OpenModuleWindow(m);
        QCoreApplication::processEvents();
        check(w, qPrintable(windowClassName(w)));
    }
    check(OpenMateWindow(), "Mate");
    ShowEditCore();
    // The index weights open with all their digits, more than their cells show: the user reads
    // them by moving through the cell.
    LayoutCheckOptions weights;
    for (int i = 0; i < 4; ++i) weights.skipText << QStringLiteral("Tiw(%1)").arg(i);
    check(editCoreWindow(), "core-data editor", weights);
    window->Mnu_SetLang_Click();
    check(window->langDialog(), "language dialog");
    auto* rel = qobject_cast<RelativesWindow*>(OpenModuleWindow(Module::Relatives));
    check(rel, "Relatives");
    ui.answer(MsgAnswer::Ok);
    rel->PedCustom_Click();
    check(rel, "Relatives, custom pedigree");
    auto* con = qobject_cast<ConnectWindow*>(OpenModuleWindow(Module::Connect));
    for (int sets : {8, 9, 10}) {
        auto* box = con->findChild<QComboBox*>("NumberOfSets");
        box->setEditText(QString::number(sets));
        ui.answer(MsgAnswer::Yes);
        con->resetButton_Click();
        con->finishWork();
        check(con, qPrintable(QStringLiteral("Connect with %1 sets").arg(sets)));
    }
}

TEST_F(AppWindows, RelativesMaximisedKeepsLabelsOnTheirAnimals)
{
    auto* rel = qobject_cast<RelativesWindow*>(OpenModuleWindow(Module::Relatives));
    ASSERT_TRUE(rel);
    QCoreApplication::processEvents();
    auto* label = rel->findChild<QLabel*>("Tebv(0)");
    auto* canvas = rel->findChild<QWidget*>("RelativesCanvas");
    ASSERT_TRUE(label && canvas);
    // Where the label's centre sits, as a fraction of the drawing: the links scale with it.
    auto centre = [&] {
        const QPointF c = QRectF(label->geometry()).center();
        return QPointF(c.x() / canvas->width(), c.y() / canvas->height());
    };
    const QPointF before = centre();
    const QSize smallSize = label->size();
    window->resize(1280, 900);
    frameOf(rel)->showMaximized();
    QCoreApplication::processEvents();
    const QPointF after = centre();
    EXPECT_NEAR(after.x(), before.x(), 0.01);
    EXPECT_NEAR(after.y(), before.y(), 0.01);
    EXPECT_GT(label->width(), smallSize.width());
    const QStringList p = layoutProblems(rel);
    EXPECT_TRUE(p.isEmpty()) << p.join("\n").toStdString();
}

#include "BreedTrait.h"
#include "CalcSelIndex.h"
#include "CaptionStore.h"
#include "Captions.h"
#include "Launcher.h"

TEST_F(AppWindows, EveryCaptionStoreOfEachBuiltWindowFindsItsControl)
{
    // A store whose control was renamed or never built would leave a caption blank unseen.
    ShowEditCore();
    ListCoreData();
    window->Mnu_SetLang_Click();
    window->mnuViewLaunch_Click();
    CalcSelIndexDialog selIndex(core());
    BreedTraitDialog breedTrait(core());
    std::vector<std::pair<QString, QWidget*>> windows = {
        {"Tavir", window.get()}, {"EditCore", editCoreWindow()}, {"LangFrm", window->langDialog()},
        {"Launcher", window->launcher()}, {"CalcSelIndex", &selIndex}, {"BreedTrait", &breedTrait},
        {"DataView", window->findChild<DataViewWindow*>()}};
    for (Module m : kBuilt) windows.emplace_back(WindowRegistry::className(m), OpenModuleWindow(m));
    for (const auto& [className, w] : windows) {
        ASSERT_TRUE(w) << className.toStdString();
        const auto stores = captionTable(className);
        EXPECT_FALSE(stores.empty()) << className.toStdString();
        QStringList missing;
        for (const CaptionStore& s : stores)
            if (applyCaptions(w, std::span<const CaptionStore>(&s, 1)) != 1) missing << QString::fromLatin1(s.control);
        EXPECT_TRUE(missing.isEmpty()) << className.toStdString() << " has no " << missing.join(", ").toStdString();
    }
}

// --- Drawn texts: every module window after a run, at its default and smallest size and maximised ---

#include "AgesWindow.h"
#include "ContributionsWindow.h"
#include "CrossTableWindow.h"
#include "CrossWindow.h"
#include "DesireWindow.h"
#include "DiversityWindow.h"
#include "EllipseWindow.h"
#include "Index22Window.h"
#include "LociWindow.h"
#include "NucleusWindow.h"
#include "PopulationWindow.h"
#include "SelWindow.h"
#include "SireBrWindow.h"

namespace {

using Kind = DrawnTextException::Kind;

// Texts a module's drawing puts on or past another on purpose.
QList<DrawnTextException> onPurpose(Module m)
{
    switch (m) {
    case Module::Ages:
        return {{Kind::Overlap, QStringLiteral("AgesCanvas"), QStringLiteral("Response/yr = .*"), {},
                 QStringLiteral("the formula's three lines read as a fraction, 0.03 apart")}};
    case Module::Nucleus:
        return {{Kind::Overlap, QStringLiteral("NucleusCanvas"), QStringLiteral("MALES|FEMALES|Nucleus above, base below"), {},
                 QStringLiteral("Show Data writes the table over the distribution panels; Clear Graphs clears them")}};
    default: return {};
    }
}

// Texts each module's drawing shows after the student's first action (run below), on each
// of its canvases; CrossTable's drawing is a bracket with no text.
DrawnTextsExpected expectedTexts(Module m)
{
    switch (m) {
    case Module::Ages: return {{"Age:", "Interval", "Males"}};
    case Module::Connect: return {{"Sires: true \\(top\\) and estimated breeding values", "Progeny in the two herds.*"}};
    case Module::Contributions: return {{"1", "Sire BV \\(SD\\)"}};
    case Module::Cross: return {{QStringLiteral("F1: sire breed \u00d7 purebred dam"), "Breeds .*Merit"}};
    case Module::CrossTable: return {{}, 0};
    case Module::Desire: return {{"Trait number 1", "Trait number 6"}, 12};
    case Module::Diversity: return {{"-", "Merit", "Weighted genetic variance"}};
    case Module::Ellipse: return {{"Weaning weight", "Yearling weight", "Response \\(.*"}};
    case Module::Index22: return {{"Two-trait selection index", "Weaning weight:", "Yearling weight:"}};
    case Module::Loci: return {{"Expected mean:.*", "Expected SD:.*", "Sample mean:.*"}};
    case Module::Loops: return {{"1", "15"}, 15};
    case Module::Nucleus: return {{"Generation", "MALES", "FEMALES"}};
    case Module::Popsim:
    case Module::PopsimMT:
    case Module::PopQTL: return {{"1990", "Age structure in year .*", "Born in:"}};
    case Module::Relatives: return {{"Phenotype", "EBV or inbreeding"}};
    case Module::Sel: return {{"Generation", "Phenotypic mean", "Genetic mean"}};
    case Module::SireBr: return {{"Females by breed class", "Merit of the year's daughters"}};
    }
    return {};
}

// Processes events until the window's work (a library run, a year loop) is done.
template <typename Busy>
void settle(Busy busy)
{
    for (int i = 0; i < 20000 && busy(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// A six-trait Desire file: every name long enough to show a cut.
QString writeSixTraitDesireFile(const QString& path)
{
    QStringList lines{"Six traits", "for the drawing check", "6", "Names"};
    for (int i = 1; i <= 6; ++i) lines << QStringLiteral("Trait number %1").arg(i);
    lines << "Economic values" << "1 2 3 1 2 3" << "Heritabilities" << ".3 .3 .3 .3 .3 .3" << "Standard deviations"
          << "1 2 3 4 5 6" << "Correlations";
    for (int i = 0; i < 6; ++i) {
        QStringList row;
        for (int j = 0; j < 6; ++j) row << (i == j ? "1" : "0.1");
        lines << row.join(u' ');
    }
    writeTextLines(path, lines);
    return path;
}

} // namespace

class DrawnTexts : public AppWindows {
protected:
    // The student's first action in each window, so that its drawing shows results.
    void run(Module m, QWidget* w)
    {
        switch (m) {
        case Module::Ages: qobject_cast<AgesWindow*>(w)->clickReRun(); break;
        case Module::Connect: qobject_cast<ConnectWindow*>(w)->finishWork(); break;
        case Module::Contributions: qobject_cast<ContributionsWindow*>(w)->Run_dll_Click(); break;
        case Module::Cross: qobject_cast<CrossWindow*>(w)->clickSystem(1); break;
        case Module::CrossTable: qobject_cast<CrossTableWindow*>(w)->clickCalculate(); break;
        case Module::Desire: {
            auto* d = qobject_cast<DesireWindow*>(w);
            ui.answerText(writeSixTraitDesireFile(work.filePath("six.des")));
            d->clickOpenFile();
            d->clickRun();
            break;
        }
        case Module::Diversity: {
            auto* d = qobject_cast<DiversityWindow*>(w);
            d->finishWork();   // a new simulation is refused while the opening searches run
            d->clickNewSimulation();
            d->finishWork();
            break;
        }
        case Module::Ellipse: qobject_cast<EllipseWindow*>(w)->clickRun(); break;
        case Module::Index22: qobject_cast<Index22Window*>(w)->clickResBut(); break;
        case Module::Loci: qobject_cast<LociWindow*>(w)->clickReRun(); break;
        case Module::Nucleus: {
            auto* n = qobject_cast<NucleusWindow*>(w);
            n->clickStart();
            for (int g = 0; g < 3; ++g) n->clickNextGeneration();
            n->clickShowData();
            break;
        }
        case Module::Popsim:
        case Module::PopsimMT:
        case Module::PopQTL: {
            auto* p = qobject_cast<PopulationWindow*>(w);
            p->clickRun();
            settle([p] { return p->running(); });
            break;
        }
        case Module::Sel: {
            auto* s = qobject_cast<SelWindow*>(w);
            s->clickReRun();
            settle([s] { return s->isRunning(); });
            break;
        }
        case Module::SireBr: {
            auto* s = qobject_cast<SireBrWindow*>(w);
            s->clickPolicy(SireBrPolicy::GradeUp);
            settle([s] { return s->running(); });
            break;
        }
        case Module::Loops:
        case Module::Relatives: break;   // they draw their pedigree when they open
        }
        QCoreApplication::processEvents();
    }

    // The drawn-text faults of the window, once it has drawn its present size.
    QStringList drawnProblems(Module m, QWidget* w, bool maximised)
    {
        QCoreApplication::processEvents();
        // Sel draws a new size by running again, and a resize during a run waits for its end:
        // its texts stand once that run and the redraw it put off are done.
        if (auto* sel = qobject_cast<SelWindow*>(w))
            for (int i = 0; i < 3; ++i) settle([sel] { return sel->isRunning(); });
        DrawnTextOptions options;
        options.exceptions = onPurpose(m);
        // Six traits' panes leave 0.15 of a row under each name: with the grid of boxes above,
        // the window needs more height than a 1024x768 screen's area holds.
        if (m == Module::Desire && maximised && window->height() < 1024)
            options.exceptions.append({Kind::Outside, QStringLiteral("DesireCanvas"), QStringLiteral("Trait number \\d"), {},
                                       QStringLiteral("six traits need more height than the area holds")});
        return drawnTextProblems(w, expectedTexts(m), options);
    }

    // The drawn-text faults of the window at its default and smallest size and maximised.
    void expectSoundAtEverySize(Module m, QWidget* w, const QString& what)
    {
        auto* f = frameOf(w);
        const QSize normal = f->size();
        const auto expectSound = [&](const char* size) {
            const QStringList p = drawnProblems(m, w, f->isMaximized());
            EXPECT_TRUE(p.isEmpty()) << what.toStdString() << " " << size << " (" << w->width() << "x" << w->height()
                                     << "):\n" << p.join("\n").toStdString();
        };
        expectSound("at its default size");
        f->resize(usableMinimumSize(f));
        expectSound("at its smallest size");
        f->showMaximized();
        expectSound("maximised");
        f->showNormal();
        f->resize(normal);
        expectSound("restored");
    }
};

TEST_F(DrawnTexts, EveryModuleWindowAfterARunKeepsItsTextsWholeAndApart)
{
    for (const QSize screen : {QSize(1280, 1024), QSize(1024, 768)}) {
        window->resize(screen);
        QCoreApplication::processEvents();
        for (Module m : kBuilt) {
            const QString what = QStringLiteral("%1 in %2x%3").arg(WindowRegistry::className(m)).arg(screen.width()).arg(screen.height());
            QWidget* w = OpenModuleWindow(m);
            ASSERT_TRUE(w) << what.toStdString();
            QCoreApplication::processEvents();
            run(m, w);
            expectSoundAtEverySize(m, w, what);
            EXPECT_TRUE(ui.answers.empty()) << what.toStdString() << ": a scripted answer was not asked for";
            ui.answers.clear();
            frameOf(w)->close();
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(DrawnTexts, DesireSizedForTheTraitsOfTheFileItOpens)
{
    window->resize(1280, 1024);
    QCoreApplication::processEvents();
    auto* d = qobject_cast<DesireWindow*>(OpenModuleWindow(Module::Desire));
    ASSERT_TRUE(d);
    QCoreApplication::processEvents();
    ui.answerText(writeSixTraitDesireFile(work.filePath("six.des")));
    d->clickOpenFile();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->traits().n, 6);
    QStringList p = layoutProblems(d);
    EXPECT_TRUE(p.isEmpty()) << "six traits:\n" << p.join("\n").toStdString();
    p = drawnTextProblems(d, {{"Trait number 1", "Trait number 6"}, 12});
    EXPECT_TRUE(p.isEmpty()) << "six traits:\n" << p.join("\n").toStdString();

    // Opened beside a maximised window it opens maximised; restored, it has its own size.
    auto* other = qobject_cast<DesireWindow*>(OpenModuleWindow(Module::Desire));
    ASSERT_TRUE(other);
    frameOf(d)->showMaximized();
    QCoreApplication::processEvents();
    auto* beside = qobject_cast<DesireWindow*>(OpenModuleWindow(Module::Desire));
    QCoreApplication::processEvents();
    frameOf(beside)->showNormal();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_GE(beside->width(), beside->minimumSizeHint().width());
    EXPECT_GE(beside->height(), beside->minimumSizeHint().height());
    p = layoutProblems(beside) + drawnTextProblems(beside, {{"Weaning weight", "Calves weaned"}, 8});
    EXPECT_TRUE(p.isEmpty()) << "restored beside a maximised window:\n" << p.join("\n").toStdString();
}

TEST_F(DrawnTexts, IndexMaximisedKeepsEachCorrelationUnderItsHeading)
{
    window->resize(1280, 1024);
    QCoreApplication::processEvents();
    QWidget* w = OpenModuleWindow(Module::Index22);
    ASSERT_TRUE(w);
    frameOf(w)->showMaximized();
    QCoreApplication::processEvents();
    auto* canvas = w->findChild<Canvas*>();
    ASSERT_TRUE(canvas);
    const auto find = [&](const QString& text) -> std::optional<QRectF> {
        for (const Canvas::DrawnText& t : canvas->drawnTexts())
            if (t.text == text) return t.rect;
        return std::nullopt;
    };
    // default.tvr, weaning and yearling weight: rP .7 and rG .8 in one text on their own line,
    // five characters each and two blanks between (a drawn text is kept from its first ink).
    const auto both = find(QStringLiteral(".7     .8"));
    const auto headP = find(QStringLiteral("rP")), headG = find(QStringLiteral("rA"));
    ASSERT_TRUE(both && headP && headG);
    const double perUnit = canvas->userToPixel(1, 0).x() - canvas->userToPixel(0, 0).x();
    const double width5 = canvas->textWidth(QStringLiteral("88888")) * perUnit;
    // Each value's column starts where its heading does.
    const std::pair<QRectF, double> columns[] = {{*headP, both->left()},
                                                 {*headG, both->left() + canvas->textWidth(QStringLiteral(".7     ")) * perUnit}};
    for (const auto& [head, value] : columns) {
        EXPECT_GE(value, head.left() - 1);
        EXPECT_LT(value, head.left() + width5);
    }
}

// Qt's own route for a key press through the shortcut map, as a real key press takes it
// (exported by Qt GUI; QTest uses it the same way).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// Every module, Mate too: nineteen windows.
std::vector<QMdiSubWindow*> openOneOfEach()
{
    std::vector<QMdiSubWindow*> frames;
    for (Module m : kBuilt) frames.push_back(qobject_cast<QMdiSubWindow*>(OpenModuleWindow(m)->parentWidget()));
    frames.push_back(qobject_cast<QMdiSubWindow*>(OpenMateWindow()->parentWidget()));
    // Cross brings up the core-data listing; these checks are about the module windows.
    if (DataViewWindow* listing = dataViewWindow()) listing->parentWidget()->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return frames;
}

void triggerWindowItem(MainWindow& main, const char* name)
{
    main.findChild<QAction*>(name)->trigger();
    QCoreApplication::processEvents();
}

// The top edge of the frame as deep as its title bar: where the window's contents begin.
QRect titleBar(const QMdiSubWindow* f)
{
    return QRect(f->pos(), QSize(f->width(), f->widget() ? f->widget()->y() : 20));
}

// The place a frame can be scrolled to: the area's view widened by what its scroll bars reach.
QRect scrollableArea(QMdiArea& mdi)
{
    const QScrollBar* h = mdi.horizontalScrollBar();
    const QScrollBar* v = mdi.verticalScrollBar();
    return QRect(QPoint(h->minimum() - h->value(), v->minimum() - v->value()),
                 mdi.viewport()->size() + QSize(h->maximum() - h->minimum(), v->maximum() - v->minimum()));
}

// After Tile: every frame at least its usable size, none over another, the view at the
// area's start filled, and the area scrolling to every frame it cannot show.
void expectTiled(MainWindow& main, const std::vector<QMdiSubWindow*>& frames, const std::map<QMdiSubWindow*, QSize>& usable)
{
    QMdiArea& mdi = *main.mdiArea();
    const QRect view = mdi.viewport()->rect();
    QRegion covered;
    QRect bounds;
    for (QMdiSubWindow* f : frames) {
        SCOPED_TRACE(windowClassName(f->widget()).toStdString());
        EXPECT_FALSE(f->isMaximized() || f->isMinimized());
        EXPECT_GE(f->width(), usable.at(f).width());
        EXPECT_GE(f->height(), usable.at(f).height());
        EXPECT_FALSE(covered.intersects(f->geometry())) << "windows overlap";
        covered += f->geometry();
        bounds |= f->geometry();
        EXPECT_TRUE(scrollableArea(mdi).contains(f->geometry())) << "out of the area's reach";
    }
    EXPECT_TRUE(QRegion(view).subtracted(covered).isEmpty()) << "a gap between the tiles";
    EXPECT_EQ(mdi.horizontalScrollBar()->isVisible(), bounds.width() > view.width());
    EXPECT_EQ(mdi.verticalScrollBar()->isVisible(), bounds.height() > view.height());
}

// Each title bar shows: no window stacked above another covers the start of its title, and
// the window in use is on top.
void expectEachTitleShows(QMdiArea& mdi, QMdiSubWindow* active)
{
    const QList<QMdiSubWindow*> stacked = mdi.subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stacked.isEmpty());
    EXPECT_EQ(stacked.back(), active);
    EXPECT_EQ(mdi.activeSubWindow(), active);
    for (qsizetype i = 0; i < stacked.size(); ++i)
        for (qsizetype j = i + 1; j < stacked.size(); ++j) {
            const QPoint start = titleBar(stacked[i]).topLeft() + QPoint(4, 4);
            EXPECT_FALSE(stacked[j]->geometry().contains(start))
                << windowClassName(stacked[i]->widget()).toStdString() << " under "
                << windowClassName(stacked[j]->widget()).toStdString();
        }
}

} // namespace

// Cascade after Tile with the area scrolled to its end: the cascade starts at the area's top
// left corner, no window keeps a strip's size, each title bar shows, and the area scrolls
// only where a window does not fit.
TEST_F(AppWindows, CascadeAfterTileAndScrollGivesEveryWindowAUsableSizeAndShowsEachTitleBar)
{
    const struct { QSize screen; size_t windows; } rows[] = {
        {{1280, 1024}, 19}, {{1024, 768}, 19}, {{1280, 1024}, 8}, {{1024, 768}, 8},
    };
    for (const auto& r : rows) {
        if (!window) SetUp();
        SCOPED_TRACE(::testing::Message() << r.windows << " windows in " << r.screen.width() << "x" << r.screen.height());
        window->resize(r.screen - QSize(0, 60));   // the desktop's own panels take some height
        QCoreApplication::processEvents();
        std::vector<QMdiSubWindow*> frames = openOneOfEach();
        ASSERT_EQ(frames.size(), 19u);
        for (size_t i = r.windows; i < frames.size(); ++i) frames[i]->close();
        frames.resize(r.windows);
        QCoreApplication::processEvents();
        std::map<QMdiSubWindow*, QSize> usable;
        for (QMdiSubWindow* f : frames) usable[f] = usableMinimumSize(f);

        triggerWindowItem(*window, "mnuWinTileH");
        expectTiled(*window, frames, usable);
        QMdiArea& mdi = *window->mdiArea();
        ASSERT_TRUE(mdi.horizontalScrollBar()->maximum() > 0 || mdi.verticalScrollBar()->maximum() > 0);
        mdi.horizontalScrollBar()->setValue(mdi.horizontalScrollBar()->maximum());
        mdi.verticalScrollBar()->setValue(mdi.verticalScrollBar()->maximum());
        // An early window is the one the user works in.
        QMdiSubWindow* active = frames[1];
        mdi.setActiveSubWindow(active);
        QCoreApplication::processEvents();
        triggerWindowItem(*window, "mnuWinCas");
        std::set<std::pair<int, int>> corners;
        QRect bounds;
        bool allFit = true;
        for (QMdiSubWindow* f : frames) {
            SCOPED_TRACE(windowClassName(f->widget()).toStdString());
            EXPECT_FALSE(f->isMaximized() || f->isMinimized());
            const QSize need = usable[f].expandedTo(usableMinimumSize(f));
            EXPECT_GE(f->width(), need.width());
            EXPECT_GE(f->height(), need.height());
            EXPECT_GT(f->height(), 3 * titleBar(f).height());   // no strip left from the tiling
            // Where the area holds the window it lies inside it; else its title bar does, as far as it can.
            if (f->width() <= area().width() && f->height() <= area().height()) {
                expectInside(f->geometry(), area(), "after Cascade");
            } else if (f->width() <= area().width()) {
                expectInside(titleBar(f), area(), "title bar after Cascade");
                allFit = false;
            } else {
                EXPECT_TRUE(area().contains(f->pos()));
                allFit = false;
            }
            EXPECT_TRUE(scrollableArea(mdi).contains(f->geometry())) << "out of the area's reach";
            EXPECT_TRUE(corners.insert({f->x(), f->y()}).second) << "two windows on one spot";
            bounds |= f->geometry();
        }
        // No empty band above or beside the cascade, and no scroll bar where every window fits.
        EXPECT_EQ(bounds.topLeft(), QPoint(0, 0));
        EXPECT_EQ(mdi.horizontalScrollBar()->value(), mdi.horizontalScrollBar()->minimum());
        EXPECT_EQ(mdi.verticalScrollBar()->value(), mdi.verticalScrollBar()->minimum());
        if (allFit) {
            EXPECT_FALSE(mdi.horizontalScrollBar()->isVisible());
            EXPECT_FALSE(mdi.verticalScrollBar()->isVisible());
        }
        expectEachTitleShows(mdi, active);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AppWindows, CascadeGivesEachWindowItsDefaultSizeWhereTheAreaHoldsIt)
{
    window->resize(1280, 1000);
    QCoreApplication::processEvents();
    std::vector<std::pair<QMdiSubWindow*, QSize>> opened;
    for (Module m : {Module::Relatives, Module::Connect, Module::Sel}) {
        QMdiSubWindow* f = frameOf(OpenModuleWindow(m));
        QCoreApplication::processEvents();
        opened.emplace_back(f, f->size());
        f->resize(f->size() / 2);
    }
    // The first window is the one in use: it keeps the focus and comes over the others.
    QMdiSubWindow* active = opened.front().first;
    window->mdiArea()->setActiveSubWindow(active);
    triggerWindowItem(*window, "mnuWinCas");
    for (const auto& [f, size] : opened) {
        EXPECT_EQ(f->size(), size) << windowClassName(f->widget()).toStdString();
        expectInside(f->geometry(), area(), "after Cascade");
    }
    expectEachTitleShows(*window->mdiArea(), active);
    const QList<QMdiSubWindow*> stacked = window->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = 0; i + 1 < stacked.size(); ++i) {
        EXPECT_LT(stacked[i]->x(), stacked[i + 1]->x());
        EXPECT_LT(stacked[i]->y(), stacked[i + 1]->y());
    }
}

TEST_F(AppWindows, TileWithAFewWindowsFillsTheAreaWithoutScrolling)
{
    window->resize(1280, 1024);
    QCoreApplication::processEvents();
    std::vector<QMdiSubWindow*> frames;
    std::map<QMdiSubWindow*, QSize> usable;
    for (Module m : {Module::Sel, Module::Loci}) {
        frames.push_back(frameOf(OpenModuleWindow(m)));
        QCoreApplication::processEvents();
        usable[frames.back()] = usableMinimumSize(frames.back());
    }
    for (const char* item : {"mnuWinTileV", "mnuWinTileH"}) {
        SCOPED_TRACE(item);
        triggerWindowItem(*window, item);
        expectTiled(*window, frames, usable);
        QRegion covered;
        for (QMdiSubWindow* f : frames) covered += f->geometry();
        EXPECT_EQ(covered, QRegion(area()));
        // Vertically side by side, each as high as the area; horizontally one under another.
        const bool vertical = QLatin1String(item).endsWith(u'V');
        for (QMdiSubWindow* f : frames) EXPECT_EQ(vertical ? f->height() : f->width(), vertical ? area().height() : area().width());
    }
}

// Nineteen windows, each after the student's first action, tiled in a 1280x1024 and a
// 1024x768 main window: Tile squeezed them below what their controls need.
TEST_F(DrawnTexts, TileGivesNineteenWindowsTheirUsableSizesAndKeepsEveryTextWhole)
{
    for (const QSize screen : {QSize(1280, 1024), QSize(1024, 768)}) {
        if (!window) SetUp();
        window->resize(screen);
        QCoreApplication::processEvents();
        const std::vector<QMdiSubWindow*> frames = openOneOfEach();
        ASSERT_EQ(frames.size(), std::size(kBuilt) + 1);   // Mate last
        std::map<QMdiSubWindow*, QSize> usable;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (i < std::size(kBuilt)) run(kBuilt[i], frames[i]->widget());
            usable[frames[i]] = usableMinimumSize(frames[i]);
        }
        ui.answers.clear();
        for (const char* item : {"mnuWinTileV", "mnuWinTileH"}) {
            SCOPED_TRACE(QStringLiteral("%1 in %2x%3").arg(QLatin1String(item)).arg(screen.width()).arg(screen.height()).toStdString());
            triggerWindowItem(*window, item);
            expectTiled(*window, frames, usable);
            // The area scrolls, and no window is a strip: each has at least its default size or
            // half the area, whichever is less.
            const QSize half = window->mdiArea()->maximumViewportSize() / 2;
            EXPECT_TRUE(window->mdiArea()->horizontalScrollBar()->isVisible() || window->mdiArea()->verticalScrollBar()->isVisible());
            for (size_t i = 0; i < frames.size(); ++i) {
                QWidget* w = frames[i]->widget();
                const std::string what = windowClassName(w).toStdString();
                EXPECT_GE(frames[i]->width(), qMin(defaultFrameSize(frames[i]).width(), half.width())) << what;
                EXPECT_GE(frames[i]->height(), qMin(defaultFrameSize(frames[i]).height(), half.height())) << what;
                // Every caption whole, no control over another, the drawing's texts whole and apart.
                QStringList p = layoutProblems(w);
                if (i < std::size(kBuilt)) p += drawnProblems(kBuilt[i], w, false);
                EXPECT_TRUE(p.isEmpty()) << what << " (" << w->width() << "x" << w->height() << "):\n"
                                         << p.join("\n").toStdString();
            }
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AppWindows, WindowMenuGivesAccessKeysToTheFirstNineWindowsOnly)
{
    const std::vector<QMdiSubWindow*> frames = openOneOfEach();
    QMenu* menu = window->findChild<QMenu*>("mnuWin");
    emit menu->aboutToShow();
    QStringList items;
    bool listed = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) listed = true;
        else if (listed) items << a->text();
    }
    ASSERT_EQ(items.size(), 19);
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].toStdString());
        const QString number = QString::number(i + 1);
        const QString expected = i < 9 ? u'&' + number + u' ' : number + u' ';
        EXPECT_TRUE(items[i].startsWith(expected));
        // No other access key hides in the title.
        EXPECT_EQ(QKeySequence::mnemonic(items[i]).isEmpty(), i >= 9);
    }
}

TEST_F(AppWindows, AltLetterOpensTheActiveChildsOwnMenu)
{
    for (Module m : {Module::Popsim, Module::PopsimMT, Module::PopQTL}) {
        QWidget* w = OpenModuleWindow(m);
        ASSERT_TRUE(w);
        SCOPED_TRACE(windowClassName(w).toStdString());
        QMdiSubWindow* f = frameOf(w);
        window->mdiArea()->setActiveSubWindow(f);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        ASSERT_FALSE(f->isMaximized());
        QMenuBar* own = w->findChild<QMenuBar*>();
        ASSERT_TRUE(own && own->isVisible());
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        // File, Edit and Help: keys the main bar has too.
        for (const Qt::Key letter : {Qt::Key_F, Qt::Key_E, Qt::Key_H}) {
            SCOPED_TRACE(char(letter));
            QAction* childItem = nullptr;
            for (QAction* a : own->actions())
                if (QKeySequence::mnemonic(a->text()) == QKeySequence(Qt::ALT | letter)) childItem = a;
            ASSERT_TRUE(childItem);
            QMenu* childMenu = childItem->menu();   // none for an item on the bar (Help in some)
            // Twice: Qt hands a key two owners share to each in turn.
            for (int press = 0; press < 2; ++press) {
                ui.helpShown.clear();
                EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, letter, Qt::AltModifier,
                                                         QString(QChar(letter).toLower()), false, 1));
                QCoreApplication::processEvents();
                if (childMenu) {
                    EXPECT_TRUE(childMenu->isVisible());
                    childMenu->hide();
                } else {
                    ASSERT_EQ(ui.helpShown.size(), 1u);
                    EXPECT_EQ(ui.helpShown[0].second, moduleInfo(m).helpContext);
                }
                for (QMenu* mainMenu : window->menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
                    EXPECT_FALSE(mainMenu->isVisible()) << mainMenu->title().toStdString();
                own->setActiveAction(nullptr);
                QCoreApplication::processEvents();
            }
        }
    }
}

// The core-data editor's "Sa&ve to disk" shares Alt+V with the main bar's View menu: with the
// editor active the key presses its button, on every press.
TEST_F(AppWindows, AltLetterPressesTheActiveChildsButton)
{
    ShowEditCore();
    EditCoreWindow* editor = editCoreWindow();
    ASSERT_TRUE(editor);
    QMdiSubWindow* f = frameOf(editor);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        window->mdiArea()->setActiveSubWindow(f);   // the save refreshes and raises the listing
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : editor;
        ui.prompts.clear();
        ui.answers.emplace_back();   // Cancel the save dialog
        EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_V, Qt::AltModifier, QStringLiteral("v"), false, 1));
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < 300;) {   // animateClick releases the button after a moment
            if (!t.isValid()) t.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(ui.prompts.size(), 1);
        for (QMenu* mainMenu : window->menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(mainMenu->isVisible()) << mainMenu->title().toStdString();
    }
}

// The editor's "&Close" and "&Calculate ..." share Alt+C: each press takes the focus to the
// other button and presses neither, so no key closes the editor over unstored edits.
TEST_F(AppWindows, AltLetterSharedByTwoButtonsTakesTheFocusFromOneToTheOther)
{
    ShowEditCore();
    EditCoreWindow* editor = editCoreWindow();
    ASSERT_TRUE(editor);
    QPointer<EditCoreWindow> alive = editor;
    auto* close = editor->findChild<QAbstractButton*>("Cancel");
    auto* calculate = editor->findChild<QAbstractButton*>("RecalcIW");
    ASSERT_TRUE(close && calculate);
    bool dialogShown = false;
    QTimer guard;   // a pressed Calculate would show the modal selection-index dialog
    QObject::connect(&guard, &QTimer::timeout, [&dialogShown] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            dialogShown = true;
            d->close();
        }
    });
    guard.start(20);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    window->mdiArea()->setActiveSubWindow(frameOf(editor));
    QCoreApplication::processEvents();
    std::set<QWidget*> focused;
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : editor;
        EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"), false, 1));
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < 150;) {
            if (!t.isValid()) t.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(alive);
        focused.insert(QApplication::focusWidget());
    }
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(focused, (std::set<QWidget*>{close, calculate}));
}

#include "TextFileWindow.h"
#include <QLineEdit>
#include <QPlainTextEdit>

// A population window's File > Exit ends the program through the main window's close: a text
// window that keeps its edit keeps the program open, and the run in progress goes on.
TEST_F(AppWindows, PopulationExitRefusedByATextWindowLeavesTheRunGoing)
{
    auto* popsim = qobject_cast<PopulationWindow*>(OpenModuleWindow(Module::Popsim));
    ASSERT_TRUE(popsim);
    popsim->findChild<QLineEdit*>("NumYears")->setText(QStringLiteral("30"));
    popsim->clickRun();
    settle([popsim] { return popsim->running(); });
    popsim->clickZip(false);
    ASSERT_TRUE(popsim->running());
    const QString path = work.filePath("notes.txt");
    writeTextLines(path, {"notes"});
    QPointer<TextFileWindow> text = showTextFileWindow(ui, path, [this](QWidget* t) { window->addChildWindow(t); });
    ASSERT_TRUE(text);
    text->editor()->appendPlainText(QStringLiteral("edited"));
    const QString edited = text->editor()->toPlainText();
    QAction* exitItem = popsim->findChild<QAction*>("mnuFileExit");
    ASSERT_TRUE(exitItem);
    ui.messages.clear();

    ui.answer(MsgAnswer::Cancel);
    EXPECT_EQ(exitCodeOf([exitItem] { exitItem->trigger(); }), 7);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->editor()->toPlainText(), edited);
    EXPECT_TRUE(popsim->running());
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);

    ui.answer(MsgAnswer::Ok);
    EXPECT_EQ(exitCodeOf([exitItem] { exitItem->trigger(); }), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ui.answers.empty());
}
