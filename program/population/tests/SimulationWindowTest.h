#pragma once
// What the simulation windows' tests share: the fixture (the GUI application, English texts,
// a fresh current folder holding the module's input file, the built-in core data with 5
// breeding males of 100 females), a main window whose close closes its children, and the
// checks every population window must pass: it opens inside its area with every caption
// whole, each caption store finds its control, a failed save changes nothing, and a zip run
// stops after its year when its frame or the program is closed.

#include "CaptionTables.h"
#include "CoreData.h"
#include "FailedResultsSave.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <span>

namespace tavir {

// Runs the event loop until done() or about twenty seconds have passed.
inline bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SimulationWindowTest : public ::testing::Test {
protected:
    // The input file copied from beside the test program into the current folder, as edit
    // changes its text.
    void setUpWith(const QString& inputFile, const std::function<void(QString&)>& edit = {})
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        m_old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QString inp;
        ASSERT_TRUE(readTextFile(QDir(m_old).filePath(inputFile), TextFileKind::InputFile, inp));
        if (edit) edit(inp);
        ASSERT_TRUE(writeTextFile(inputFile, inp));
        core().assignProductionSystem(CoreData::builtInDefault());
        core().PopBreedingMales = 5;
        core().PopBreedingFemales = 100;
    }
    void TearDown() override
    {
        shellHost() = ShellHost{};
        QDir::setCurrent(m_old);
    }
    static void setBox(QWidget& w, const char* name, const QString& text)
    {
        auto* box = w.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text);
    }
    QString inFolder(const char* name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }

    // The window's run saved as name in the test folder: the file's text.
    template <class Window>
    QString saveRun(Window& w, ScriptedUi& ui, const char* name)
    {
        ui.answerText(inFolder(name));
        w.saveResults();
        QString text;
        EXPECT_TRUE(readTextFile(inFolder(name), TextFileKind::ResultsFile, text)) << name;
        return text;
    }

    // A results file with the text damaged, saved as name, is refused naming its line; the
    // window's animals stay.
    template <class Window>
    void expectDamagedFileChangesNothing(Window& w, ScriptedUi& ui, const QString& damaged, const char* name)
    {
        ASSERT_TRUE(writeTextFile(inFolder(name), damaged));
        const auto before = w.core().animals;
        const size_t shown = ui.messages.size();
        ui.answerText(inFolder(name));
        w.readResults();
        EXPECT_TRUE(w.core().animals == before);
        ASSERT_EQ(ui.messages.size(), shown + 1);
        EXPECT_TRUE(ui.messages.back().text.contains(QLatin1String("line"))) << ui.messages.back().text.toStdString();
    }

    // A run of three years started and one year simulated: a results save that fails is told
    // and changes nothing.
    template <class Window>
    void expectFailedSaveOfARunChangesNothing()
    {
        ScriptedUi ui;
        Window w(ui, 1);
        ASSERT_FALSE(w.loadFailed());
        setBox(w, "NumYears", QStringLiteral("3"));
        w.clickRun();
        ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
        w.clickNext();
        w.finishRunNow();
        expectFailedResultsSaveChangesNothing(w, ui, m_dir.path());
    }

    QTemporaryDir m_dir;
    QString m_old;
};

// A main window as the shell's: its close closes every child frame first.
class HostWindow : public QWidget {
public:
    HostWindow()
    {
        area = new QMdiArea(this);
        area->resize(1200, 850);
        resize(1200, 850);
    }
    QMdiSubWindow* add(QWidget* w)
    {
        QMdiSubWindow* frame = area->addSubWindow(w);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        return frame;
    }
    QMdiArea* area;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        area->closeAllSubWindows();
        e->accept();
    }
};

// Every caption and box of the page lies whole inside the visible part of the window.
inline void expectPageWhole(QWidget& w, QWidget* page)
{
    const QWidget* viewport = w.findChild<QScrollArea*>()->viewport();
    const QRect room(QPoint(0, 0), viewport->size());
    for (QWidget* c : page->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&w) || !(qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)))
            continue;
        EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->objectName().toStdString();
        EXPECT_TRUE(room.contains(QRect(c->mapTo(viewport, QPoint(0, 0)), c->size()))) << c->objectName().toStdString();
    }
}

// A new window added to area as the shell adds a child (its frame takes the size the window
// gave itself) lies inside the area with its parameter page whole; after a run start and a
// year, so does the run view. Returns the frame.
template <class Window>
QMdiSubWindow* expectOpensInsideTheAreaWithEveryCaptionWhole(QMdiArea& area, Window* w)
{
    const QSize wanted = w->size();
    QMdiSubWindow* frame = area.addSubWindow(w);
    frame->show();
    frame->resize(wanted + (frame->size() - w->size()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QRect(QPoint(0, 0), area.viewport()->size()).contains(frame->geometry()));
    auto* stack = w->template findChild<QStackedWidget*>();
    expectPageWhole(*w, stack->widget(0));
    w->template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("4"));
    w->clickRun();
    w->clickNext();
    EXPECT_TRUE(w->runViewShown());
    QCoreApplication::processEvents();
    expectPageWhole(*w, stack->widget(1));
    return frame;
}

// Every store of the window's caption table finds its control: a renamed control would be
// skipped silently by the setter.
inline void expectEveryCaptionStoreFindsItsControl(QWidget& w, std::span<const CaptionStore> table)
{
    EXPECT_EQ(applyCaptions(&w, table), static_cast<int>(table.size()));
    for (const CaptionStore& s : table) {
        if (s.property == CaptionProperty::WindowCaption) continue;
        const QString name = QString::fromLatin1(s.control);
        EXPECT_TRUE(w.findChild<QObject*>(name) != nullptr || w.objectName() == name) << s.key << " " << s.control;
    }
}

// A zip run of 30 years (drawing every year or not) in a window of host, which close(window,
// frame) closes once the run has simulated a year and a half: nothing goes inside that
// handler; the run stops after the year in progress, and the window and its frame go.
// prepare(window) comes before the run start and afterYear(window) before the close.
template <class Window>
void expectClosingDuringAZipStopsAfterTheYear(ScriptedUi& ui, HostWindow& host, bool drawEveryYear,
                                              const std::function<void(Window&, QMdiSubWindow*)>& close,
                                              const std::function<void(Window&)>& prepare = {},
                                              const std::function<void(Window&)>& afterYear = {})
{
    auto* w = new Window(ui, 1);
    QPointer<Window> alive(w);
    QPointer<QMdiSubWindow> frame(host.add(w));
    w->template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("30"));
    if (prepare) prepare(*w);
    w->clickRun();
    w->clickZip(drawEveryYear);
    ASSERT_TRUE(w->running());
    ASSERT_TRUE(spinUntil([&] { return w->core().CurrentYear >= w->core().s.YearGo + 1; }));
    if (afterYear) afterYear(*w);
    close(*w, frame);
    ASSERT_FALSE(alive.isNull());
    ASSERT_TRUE(spinUntil([&] { return alive.isNull() && frame.isNull(); }));
    EXPECT_TRUE(host.area->subWindowList().isEmpty());
}

// The same, closed by the frame's title-bar x.
template <class Window>
void expectTitleBarCloseDuringAZipStopsAfterTheYear()
{
    ScriptedUi ui;
    HostWindow host;
    host.show();
    expectClosingDuringAZipStopsAfterTheYear<Window>(ui, host, false, [](Window&, QMdiSubWindow* frame) { frame->close(); });
}

// The same, closed by File > Exit of the window: the main window (the shell's, as
// shell(ui, host) sets it up, else only its UI and main window) closes, and with it every
// child, from the next turn of the event loop, never inside the menu's handler.
template <class Window>
void expectFileExitDuringAZipClosesEverything(const std::function<void(ScriptedUi&, QWidget&)>& shell = {})
{
    ScriptedUi ui;
    HostWindow host;
    host.show();
    if (shell) {
        shell(ui, host);
    } else {
        shellHost().ui = &ui;
        shellHost().mainWindow = &host;
    }
    expectClosingDuringAZipStopsAfterTheYear<Window>(ui, host, false, [](Window& w, QMdiSubWindow*) {
        auto* exitAction = w.template findChild<QAction*>(QStringLiteral("mnuFileExit"));
        ASSERT_NE(exitAction, nullptr);
        ASSERT_TRUE(exitAction->isEnabled());
        exitAction->trigger();
    });
    EXPECT_FALSE(host.isVisible());
}

// File > Run of a four-trait window: off from the load, on once a run reaches its last year
// and on from then; a stopped run leaves it as it was.
template <class Window>
void expectFileRunOnlyAfterARunReachesItsLastYear(Window& w)
{
    auto* fileRun = w.template findChild<QAction*>(QStringLiteral("mnuFileRun"));
    auto* years = w.template findChild<QLineEdit*>(QStringLiteral("NumYears"));
    ASSERT_NE(fileRun, nullptr);
    ASSERT_NE(years, nullptr);
    EXPECT_FALSE(fileRun->isEnabled()) << "off from the load";
    years->setText(QStringLiteral("3"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_FALSE(fileRun->isEnabled());
    w.clickNext();
    w.finishRunNow();
    w.clickZip(false);
    w.clickExit();          // the run stops after the year in progress
    w.finishRunNow();
    ASSERT_FALSE(w.core().runComplete());
    EXPECT_FALSE(fileRun->isEnabled()) << "a stopped run leaves it as it was";
    w.clickRun();           // a new run, a year per press to its last
    ASSERT_EQ(w.core().CurrentYear, w.core().s.YearGo - 1);
    for (int k = 0; k <= w.core().s.NumYears; ++k) {   // years YearGo .. YearGo + NumYears
        EXPECT_FALSE(fileRun->isEnabled());
        w.clickNext();
        w.finishRunNow();
    }
    ASSERT_TRUE(w.core().runComplete());
    EXPECT_TRUE(fileRun->isEnabled());
    w.clickExit();
    w.clickRun();
    EXPECT_FALSE(w.core().runComplete());
    EXPECT_TRUE(fileRun->isEnabled()) << "and stays on";
}

} // namespace tavir
