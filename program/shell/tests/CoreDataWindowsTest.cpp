// The editor, listing and selection-index dialog inside the real main window.
#include "CalcSelIndex.h"
#include "CoreData.h"
#include "DataView.h"
#include "EditCore.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "MainWindow.h"
#include "ModuleWindows.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

// The main window started on the shipped default.tvr in a folder of its own.
class CoreDataWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(prog.isValid() && conf.isValid() && lock.isValid() && work.isValid());
        QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/English.lng"), prog.filePath("English.lng"));
        writeTextLines(prog.filePath("Languages.lng"), {"0 = English"});
        writeTextLines(prog.filePath("LangSetting.lng"), {"LO:00"});
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/default.tvr"), work.filePath("default.tvr")));
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        WindowRegistry::instance().resetForTests();
        ModuleWindowFactory::instance().resetForTests();
        main = std::make_unique<MainWindow>(ui, ShellPaths{prog.path(), conf.path(), lock.path(), work.path()});
        main->MDIForm_Load({});
    }
    void TearDown() override
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(m_oldDir);
    }

    QTemporaryDir prog, conf, lock, work;
    QString m_oldDir;
    ScriptedUi ui;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(CoreDataWindows, EditStoreListAndRecalculateInTheMainWindow)
{
    MainWindow& w = *main;
    QAction* fileOpen = w.findChild<QAction*>("mnuFileOpen");
    w.findChild<QAction*>("mnuEditCore")->trigger();
    EditCoreWindow* editor = editCoreWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(fileOpen->isEnabled());
    w.findChild<QAction*>("mnuEditCore")->trigger();   // still one editor
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);

    editor->cell("Tsd(0)")->setText("25");
    editor->findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(core().PhenSD[1], 25.0f);
    ASSERT_NE(dataViewWindow(), nullptr);
    EXPECT_TRUE(dataViewWindow()->lines()[1].contains("   25"));
    EXPECT_TRUE(w.windowTitle().startsWith(LT("MV011_0003")));

    // Identity correlations and the recalculation: weights h² × economic weight.
    for (int p = 0; p < 12; ++p) editor->cell(QString("Corrs(%1)").arg(p))->setText("0");
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<CalcSelIndexDialog*>(QApplication::activeModalWidget()))
            d->findChild<QPushButton*>("OK")->click();
    });
    editor->findChild<QPushButton*>("RecalcIW")->click();
    for (int t = 1; t <= 4; ++t)
        EXPECT_NEAR(core().IndexWeights[t], core().Heritabilities[t] * core().EconWeights[t], 1e-6);

    // Save to disk under another name: the main window's caption names the new file, the
    // editor's keeps the file of its creation.
    EXPECT_EQ(editor->windowTitle(), LT("MV011_0001") + "default.tvr");
    const QString saved = work.filePath("test1.tvr");
    ui.answerText(saved);
    editor->findChild<QPushButton*>("Save")->click();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(editor->windowTitle(), LT("MV011_0001") + "default.tvr");
    EXPECT_TRUE(w.windowTitle().startsWith(LT("MV029_0032") + saved));
    EXPECT_TRUE(ui.messages.empty());

    editor->findChild<QPushButton*>("Cancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editCoreWindow(), nullptr);
    EXPECT_TRUE(fileOpen->isEnabled());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);   // the listing stays
}

// Edit > Edit Core Data and View > View Core Data on a window that is open bring it to the
// front as it stands: the editor's cells and the listing's lines unchanged, a maximised window
// still maximised, a minimised one restored.
TEST_F(CoreDataWindows, OpenersBringTheOpenWindowToTheFrontAsItStands)
{
    MainWindow& w = *main;
    w.show();
    QAction* editItem = w.findChild<QAction*>("mnuEditCore");
    QAction* viewItem = w.findChild<QAction*>("mnuViewData");
    editItem->trigger();
    viewItem->trigger();
    EditCoreWindow* editor = editCoreWindow();
    DataViewWindow* listing = dataViewWindow();
    ASSERT_TRUE(editor && listing);
    auto frame = [](QWidget* x) { return qobject_cast<QMdiSubWindow*>(x->parentWidget()); };
    editor->cell("Tsd(0)")->setText("7");   // an edit not stored
    const QStringList lines = listing->lines();
    core().PhenSD[2] = 99;                     // a change the listing has not been told of

    const struct { QAction* item; QWidget* target; QWidget* other; } openers[] = {
        {editItem, editor, listing}, {viewItem, listing, editor}};
    enum class State { Normal, Maximised, Minimised };
    for (const auto& o : openers) {
        for (State state : {State::Normal, State::Maximised, State::Minimised}) {
            SCOPED_TRACE(o.target->objectName().toStdString() + " " + std::to_string(int(state)));
            frame(o.target)->showNormal();
            frame(o.other)->showNormal();
            if (state == State::Maximised) {
                w.mdiArea()->setActiveSubWindow(frame(o.target));
                frame(o.target)->showMaximized();
            } else {
                if (state == State::Minimised) frame(o.target)->showMinimized();
                w.mdiArea()->setActiveSubWindow(frame(o.other));
            }
            QCoreApplication::processEvents();
            o.item->trigger();
            QCoreApplication::processEvents();
            EXPECT_EQ(w.mdiArea()->activeSubWindow(), frame(o.target));
            EXPECT_FALSE(frame(o.target)->isMinimized());
            EXPECT_EQ(frame(o.target)->isMaximized(), state == State::Maximised);
        }
    }
    EXPECT_EQ(editCoreWindow(), editor);
    EXPECT_EQ(dataViewWindow(), listing);
    EXPECT_EQ(editor->cell("Tsd(0)")->text(), "7");
    EXPECT_EQ(listing->lines().join(u'\n').toStdString(), lines.join(u'\n').toStdString());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
}
