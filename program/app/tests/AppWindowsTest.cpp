// The built module windows inside the real main window: where they open, Cascade, one menu
// bar when maximised, the program icon, F1 and the module's own File > Exit.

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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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
        for (const char* inp : {"popsim.inp", "PopsimMT.inp", "PopQTL.inp"})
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
        if (usableMinimumSize(f).width() <= area().width()) EXPECT_LE(f->geometry().right(), area().right());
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

TEST_F(AppWindows, CascadeKeepsEachWindowsSize)
{
    window->resize(1280, 900);
    QCoreApplication::processEvents();
    std::vector<std::pair<QMdiSubWindow*, QSize>> sizes;
    for (Module m : {Module::Relatives, Module::Connect, Module::Relatives}) {
        QMdiSubWindow* f = frameOf(OpenModuleWindow(m));
        f->resize(f->size() - QSize(10, 10));
        sizes.emplace_back(f, f->size());
    }
    window->findChild<QAction*>("mnuWinCas")->trigger();
    QCoreApplication::processEvents();
    for (const auto& [f, size] : sizes) {
        EXPECT_EQ(f->size(), size);
        expectInside(f->geometry(), area(), "after Cascade");
    }
    EXPECT_LT(sizes[0].first->pos().x(), sizes[1].first->pos().x());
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

#include "EditCore.h"
#include "LangFrm.h"
#include "LayoutCheck.h"
#include "ConnectWindow.h"
#include "RelativesWindow.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows the window's frame at size (its usable minimum when smaller) and lists the layout's faults.
QStringList problemsAt(QWidget* w, QSize frameSize)
{
    auto* f = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (f) f->resize(frameSize.expandedTo(usableMinimumSize(f)));
    else w->resize(frameSize);
    QCoreApplication::processEvents();
    return layoutProblems(w);
}

} // namespace

TEST_F(AppWindows, WindowsShowEveryCaptionWholeAndNoControlOverAnother)
{
    window->resize(1280, 900);
    QCoreApplication::processEvents();
    auto check = [&](QWidget* w, const char* what) {
        ASSERT_TRUE(w) << what;
        auto* f = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        const QSize normal = f ? f->size() : w->size();
        QStringList p = problemsAt(w, normal);
        EXPECT_TRUE(p.isEmpty()) << what << " at its default size:\n" << p.join("\n").toStdString();
        p = problemsAt(w, QSize(1, 1));
        EXPECT_TRUE(p.isEmpty()) << what << " at its smallest size:\n" << p.join("\n").toStdString();
        if (f) {
            f->showMaximized();
            QCoreApplication::processEvents();
            p = layoutProblems(w);
            EXPECT_TRUE(p.isEmpty()) << what << " maximised:\n" << p.join("\n").toStdString();
            f->showNormal();
            f->resize(normal);
        }
    };
    ShowEditCore();
    check(editCoreWindow(), "core-data editor");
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
#include "DataView.h"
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
