#include "CalcSelIndex.h"
#include "EditCore.h"
#include "GuiTestSupport.h"
#include "HelpContext.h"
#include "LangFrm.h"
#include "LangTexts.h"
#include "Launcher.h"
#include "MainWindow.h"
#include "ModuleWindows.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"
#include "TextFileWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QCloseEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

QString lngLine(const QString& key, const QString& text) { return QString(31, u' ') + key + u' ' + text; }

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(prog.isValid() && conf.isValid() && lock.isValid() && work.isValid());
        QFile::copy(QStringLiteral(":/English.lng"), prog.filePath("English.lng"));
        QFile::setPermissions(prog.filePath("English.lng"), QFile::ReadOwner | QFile::WriteOwner);
        writeTextLines(prog.filePath("Languages.lng"), {"0 = English", "1 = Spanish"});
        writeTextLines(prog.filePath("LangSetting.lng"), {"LO:00"});
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/default.tvr"), work.filePath("default.tvr")));
        WindowRegistry::instance().resetForTests();
        ModuleWindowFactory::instance().resetForTests();
        paths = {prog.path(), conf.path(), lock.path(), work.path()};
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainWindow& start(const QString& commandLine = {})
    {
        window = std::make_unique<MainWindow>(ui, paths);
        window->MDIForm_Load(commandLine);
        return *window;
    }
    QAction* action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QString menuTitle(const char* name) { return window->findChild<QMenu*>(QString::fromLatin1(name))->title(); }

    QTemporaryDir prog, conf, lock, work;
    ChangeDir cd{work.path()};
    ShellPaths paths;
    ScriptedUi ui;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowTest, StartsAndOpensEveryModule)
{
    MainWindow& w = start();
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(shellHost().mainWindow, &w);
    EXPECT_EQ(menuTitle("mnuFile"), "&File");
    EXPECT_EQ(menuTitle("mnuHelpTopic"), "Current &Topic");
    EXPECT_EQ(action("mnuModPopsim")->text(), "&Popsim - Simulate a selected population");
    EXPECT_TRUE(w.windowTitle().contains("default.tvr"));
    EXPECT_EQ(core().StartDir, work.path());
    EXPECT_EQ(w.helpFile(), "Tavir.hlp");
    for (const ModuleInfo& info : moduleTable()) action(info.menuControl)->trigger();
    action("mnuModMate")->trigger();
    action("mnuModMate")->trigger();
    const QList<QMdiSubWindow*> children = w.mdiArea()->subWindowList();
    ASSERT_EQ(children.size(), ModuleKinds + 1);
    QStringList classes;
    for (QMdiSubWindow* s : children) classes << windowClassName(s->widget());
    EXPECT_TRUE(classes.contains("Index22"));
    EXPECT_TRUE(classes.contains("mate"));
    EXPECT_EQ(*w.activeClassName(), "mate");
    // F1 asks for the active window's topic.
    w.mdiArea()->setActiveSubWindow(children[12]);
    w.contextHelp();
    ASSERT_EQ(ui.helpShown.size(), 1u);
    EXPECT_EQ(ui.helpShown[0], std::make_pair(QString("Tavir.hlp"), 1000000224L));
    // The Help items act on the active window through its class name.
    action("mnuHelpTopicExercise")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{LT("MV013_0069") + "Popsim.doc" + LT("MV013_0070")});
    action("mnuWinCas")->trigger();
    action("mnuWinTileH")->trigger();
    action("mnuWinTileV")->trigger();
    action("MnuWinArr")->trigger();
}

TEST_F(MainWindowTest, CommandLineOpensAModuleBeforeAnythingElse)
{
    MainWindow& w = start("popsim");
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    QWidget* popsim = w.mdiArea()->subWindowList()[0]->widget();
    EXPECT_EQ(windowClassName(popsim), "Popsim");
    EXPECT_EQ(windowNumber(popsim), 1);
    action("mnuModPopsim")->trigger();
    EXPECT_EQ(WindowRegistry::instance().count(Module::Popsim), 2);
}

TEST_F(MainWindowTest, CommandLineParamFileShowsTheOpenDialog)
{
    ui.answerCancel();
    start("*.tvr");
    EXPECT_EQ(ui.prompts, QStringList{LT("MV029_0024")});
}

TEST_F(MainWindowTest, BadDefaultFileKeepsTheShippedValues)
{
    writeTextLines(work.filePath("default.tvr"), {"\"Broken\"", "1,2,x"});
    core().SystemName.clear();
    ui.answerCancel();   // the open dialog the reader offers
    start();
    EXPECT_EQ(core().SystemName, CoreData::builtInDefault().SystemName);
    EXPECT_FALSE(core().SystemName.isEmpty());
}

// File > Save to default.tvr asks after the save dialog (what each answer does is the
// parameter file's own test).
TEST_F(MainWindowTest, SaveOverDefaultAsksFirst)
{
    start();
    ui.answerText(work.filePath("default.tvr"));
    ui.answer(MsgAnswer::Cancel);
    action("mnuFileSave")->trigger();
    EXPECT_EQ(ui.prompts.last(), LT("MV013_0018"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, LT("MV013_0020") + "\r" + LT("MV013_0021"));
    EXPECT_EQ(ui.messages[0].title, LT("MV013_0022"));
}

TEST_F(MainWindowTest, LanguageChangeRecaptionsTheMenus)
{
    writeTextLines(prog.filePath("Spanish.lng"),
                   {lngLine("FV013_0001", "Tavir ES"), lngLine("FV013_0002", "&Archivo"), lngLine("FV013_0021", "&Popsim - Simular")});
    MainWindow& w = start();
    action("Mnu_Spanish")->trigger();
    EXPECT_EQ(menuTitle("mnuFile"), "&Archivo");
    EXPECT_EQ(action("mnuModPopsim")->text(), "&Popsim - Simular");
    EXPECT_EQ(w.windowTitle(), "Tavir ES");
    QStringList setting;
    readTextLines(w.lang().settingPath(), TextFileKind::LanguageFile, setting);
    EXPECT_EQ(setting, QStringList{"LO:01"});
    action("Mnu_English")->trigger();
    EXPECT_EQ(menuTitle("mnuFile"), "&File");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, MissingLanguageFallsBackToEnglish)
{
    start();
    action("Mnu_Spanish")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{"Sorry, Spanish is not yet supported in Tavir."});
    EXPECT_EQ(menuTitle("mnuFile"), "&File");
    QStringList setting;
    readTextLines(window->lang().settingPath(), TextFileKind::LanguageFile, setting);
    EXPECT_EQ(setting, QStringList{"LO:00"});
}

TEST_F(MainWindowTest, LanguageDialog)
{
    writeTextLines(prog.filePath("Spanish.lng"), {lngLine("FV013_0002", "&Archivo")});
    writeTextLines(prog.filePath("LangSetting.lng"), {"LO:10"});
    MainWindow& w = start();   // the setting asks for the dialog at start
    LangFrm* dialog = w.langDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->list()->count(), 2);
    EXPECT_TRUE(dialog->showAtStart()->isChecked());
    EXPECT_EQ(dialog->windowTitle(), "Select Language Option");
    auto* frame = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    ASSERT_TRUE(frame);
    frame->showMinimized();
    action("Mnu_SetLang")->trigger();   // brings the one dialog to the front
    EXPECT_EQ(w.langDialog(), dialog);
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), frame);
    EXPECT_FALSE(frame->isMinimized());
    dialog->list()->setCurrentIndex(1);
    dialog->showAtStart()->setChecked(false);
    dialog->Bt_OK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.langDialog(), nullptr);
    EXPECT_EQ(menuTitle("mnuFile"), "&Archivo");
    QStringList setting;
    readTextLines(w.lang().settingPath(), TextFileKind::LanguageFile, setting);
    EXPECT_EQ(setting, QStringList{"LO:01"});
    action("Mnu_LangOpt")->trigger();
    readTextLines(w.lang().settingPath(), TextFileKind::LanguageFile, setting);
    EXPECT_EQ(setting, QStringList{"LO:11"});
}

// The start page opens modules counted with the menu's; its heading is the language file's
// text as it stands; it is placed once, by the main window's size and not its position.
TEST_F(MainWindowTest, StartPageOpensModulesAndCountsWithTheMenu)
{
    MainWindow& w = start();
    w.move(300, 200);
    action("mnuModPopsim")->trigger();
    action("mnuModPopsim")->trigger();
    action("mnuViewLaunch")->trigger();
    Launcher* page = w.launcher();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->windowTitle(), "Tavir Launcher");
    EXPECT_EQ(page->findChild<QLabel*>("Label1")->text(), LT("FV016_0008"));
    EXPECT_TRUE(LT("FV016_0008").startsWith("    "));
    EXPECT_EQ(page->pos(), QPoint(w.width() / 2 - page->width() / 2, w.height() / 2 - page->height() / 2));
    ASSERT_EQ(page->list()->count(), 18);
    EXPECT_EQ(page->list()->item(12)->text(), LT("MV016_0013"));
    page->LaunchMod_Click(12);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(WindowRegistry::instance().count(Module::Popsim), 3);
    page->LaunchMod_Click(8);
    EXPECT_EQ(WindowRegistry::instance().count(Module::Index22), 1);
    // Moved by the user, and the main window resized: the page shows again where it was left.
    page->move(5, 7);
    w.resize(w.width() + 200, w.height() + 100);
    action("mnuViewLaunch")->trigger();
    EXPECT_EQ(w.launcher(), page);
    EXPECT_EQ(page->pos(), QPoint(5, 7));
    EXPECT_EQ(page->list()->count(), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(Launcher::moduleAt(i) == Module::Popsim, i == 12);
}

namespace {

// A child that refuses to close while "running", as a simulation does during a year.
class BusyChild : public QWidget {
public:
    int closeRequests = 0;
    bool running = true;
protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closeRequests;
        if (running) e->ignore();
        else e->accept();
    }
};

} // namespace

TEST_F(MainWindowTest, ClosingTheMainWindowAsksEveryChildToClose)
{
    QPointer<BusyChild> busy;
    ModuleWindowFactory::instance().setMaker(Module::Popsim, [&busy](UiServices&, int) {
        busy = new BusyChild;
        return busy.data();
    });
    MainWindow& w = start("popsim");
    action("mnuModRel")->trigger();
    ASSERT_TRUE(busy);
    w.close();
    EXPECT_EQ(busy->closeRequests, 1);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);   // the busy one stays until its year ends
    busy->running = false;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(busy);
}

// A text window with unsaved changes asks before the program ends; a Cancel in any of them
// keeps the program open with every window and every edit as it was, however the program is
// ended. The windows ask once each, all before any window closes.
TEST_F(MainWindowTest, CancelInAnEditedTextWindowKeepsTheProgramOpen)
{
    const QString question = QStringLiteral("The text has changed since it was last saved.\rClose it without saving?");
    const struct { const char* route; std::function<void(MainWindow&)> end; } routes[] = {
        {"close box", [](MainWindow& w) { w.close(); }},
        {"File > Exit", [](MainWindow& w) { w.findChild<QAction*>("mnuFileExit")->trigger(); }},
        {"start page's Exit", [](MainWindow& w) {
             w.mnuViewLaunch_Click();
             w.launcher()->findChild<QPushButton*>("Launchexit")->click();
         }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        MainWindow& w = start();
        QPointer<QWidget> module = OpenModuleWindow(Module::Relatives);
        QList<QPointer<TextFileWindow>> texts;
        for (const char* name : {"one.txt", "two.txt"}) {
            writeTextLines(work.filePath(name), {"report"});
            texts << showTextFileWindow(ui, work.filePath(name), [&w](QWidget* t) { w.addChildWindow(t); });
            ASSERT_TRUE(texts.back());
            texts.back()->editor()->appendPlainText(QStringLiteral("edited"));
        }
        const QString edited = texts.back()->editor()->toPlainText();
        ui.messages.clear();
        // The first may go, the second is kept: nothing closes.
        ui.answer(MsgAnswer::Ok);
        ui.answer(MsgAnswer::Cancel);
        EXPECT_EQ(exitCodeOf([&] { r.end(w); }), 7);
        EXPECT_EQ(ui.texts(), (QStringList{question, question}));
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(module && module->isVisible());
        EXPECT_EQ(w.mdiArea()->subWindowList().size(), 3);
        for (const auto& t : texts) {
            ASSERT_TRUE(t);
            EXPECT_EQ(t->editor()->toPlainText(), edited);
            EXPECT_TRUE(t->isWindowModified());
        }
        if (w.launcher()) {
            EXPECT_EQ(w.launcher()->isVisible(), QLatin1String(r.route) == "start page's Exit");
        }
        // Both agree: the program ends, and nobody is asked twice.
        ui.messages.clear();
        ui.answer(MsgAnswer::Ok);
        ui.answer(MsgAnswer::Ok);
        EXPECT_EQ(exitCodeOf([&] { r.end(w); }), 0);
        EXPECT_EQ(ui.texts(), (QStringList{question, question}));
        EXPECT_FALSE(w.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(ui.answers.empty());
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closed with no event loop running (as a test closes it), the main window must not leave the
// thread flagged to quit: every later event loop would return at once, and its timers never fire.
TEST_F(MainWindowTest, ClosedOutsideAnEventLoopLaterLoopsStillRun)
{
    MainWindow& w = start();
    ASSERT_EQ(QThread::currentThread()->loopLevel(), 0);
    w.close();
    QEventLoop loop;
    bool fired = false;
    QTimer::singleShot(0, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);   // ends the loop even if the first never fires
    loop.exec();
    EXPECT_TRUE(fired);
}

namespace {
// F1 as the keyboard gives it to the widget with the focus.
void pressF1(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}
}

TEST_F(MainWindowTest, F1InEveryWindowAndDialogAsksForItsTopic)
{
    MainWindow& w = start();
    // A module window: a control inside it gives its module's topic, whichever child is active.
    QWidget* sel = OpenModuleWindow(Module::Sel);
    QWidget* popsim = OpenModuleWindow(Module::Popsim);
    ASSERT_TRUE(sel && popsim);
    auto* inside = new QLineEdit(sel);
    pressF1(inside);
    pressF1(popsim);
    // The core-data editor, a child window of its own.
    ShowEditCore();
    ASSERT_TRUE(editCoreWindow());
    pressF1(editCoreWindow()->findChild<QLineEdit*>());
    // The selection-index dialog, modal: the main window's shortcuts do not reach it.
    CalcSelIndexDialog dialog(core());
    dialog.setModal(true);
    dialog.show();
    pressF1(dialog.findChild<QPushButton*>("OK"));
    dialog.hide();
    // The main window's own parts stand for the active child (the editor).
    pressF1(w.menuBar());
    const std::vector<std::pair<QString, long>> expected = {
        {"Tavir.hlp", 1000000272}, {"Tavir.hlp", 1000000224}, {"Tavir.hlp", EditCoreWindow::HelpContext},
        {"Tavir.hlp", CalcSelIndexDialog::HelpContext}, {"Tavir.hlp", EditCoreWindow::HelpContext}};
    EXPECT_EQ(ui.helpShown, expected);
    EXPECT_EQ(EditCoreWindow::HelpContext, 1000000096);
    EXPECT_EQ(CalcSelIndexDialog::HelpContext, 1000000112);
}
