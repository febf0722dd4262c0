#pragma once
// What the simulation windows' tests share: the fixture (the GUI application, English texts,
// a fresh current folder holding the module's input file, the built-in core data with 5
// breeding males of 100 females), a main window whose close closes its children, and the
// checks every population window must pass: it opens inside its area with every caption
// whole, each caption store finds its control, a failed save changes nothing, a zip run
// stops after its year when its frame or the program is closed, the year means print page
// by page, the run buttons, the graph-type button's captions, the caption Run gives the
// button that shows the parameters, the core-data note and window 2's notice; and those of the
// four-trait windows: the library's error status, the residual correlations, a trait
// without residual variance and the means of four traits.

#include "CaptionTables.h"
#include "CoreData.h"
#include "EditCore.h"
#include "FailedResultsSave.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "PopulationWindow.h"
#include "Random.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "StrN.h"
#include "TextFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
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

// Saves a window's run as a file of the given name; returns its path.
template <class Window>
using SaveRun = std::function<QString(Window&, ScriptedUi&, const char* name)>;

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

    template <class Window>
    SaveRun<Window> savingHere()
    {
        return [this](Window& w, ScriptedUi& ui, const char* name) {
            saveRun(w, ui, name);
            return inFolder(name);
        };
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
        EXPECT_TRUE(ui.messages.back().text.startsWith(inFolder(name))) << ui.messages.back().text.toStdString();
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
// gave itself) lies inside the area with its parameter page whole and needs no scrolling;
// after a run start and a year, the run view is whole too. Returns the frame.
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
    EXPECT_EQ(w->template findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0) << "no scrolling at the opening size";
    w->template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("4"));
    w->clickRun();
    w->clickNext();
    EXPECT_TRUE(w->runViewShown());
    QCoreApplication::processEvents();
    expectPageWhole(*w, stack->widget(1));
    return frame;
}

// Every numeric box of the window (the herd frame's and ownBoxes) is a masked numeric box: a
// comma or a letter is refused as it is typed, with the refusal sound, so "0,5x" leaves "05";
// a sign, a point and an exponent are taken. Opening the window sets every box and sounds
// nothing.
template <class Window>
void expectNumericBoxesRefuseWhatNoNumberTakes(std::initializer_list<const char*> ownBoxes)
{
    int refusals = 0;
    MaskEdBox::setRefusalSound([&refusals] { ++refusals; });
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    EXPECT_EQ(refusals, 0) << "opening";
    QStringList names{QStringLiteral("nSires"), QStringLiteral("nDams"), QStringLiteral("FirstDropm"), QStringLiteral("FirstDropf"),
                      QStringLiteral("LastDropm"), QStringLiteral("LastDropf"), QStringLiteral("SurvM"), QStringLiteral("SurvF"),
                      QStringLiteral("YearGo"), QStringLiteral("NumYears")};
    for (int k = 0; k < 5; ++k) names << QStringLiteral("Pr%1m").arg(k) << QStringLiteral("Pr%1a").arg(k);
    for (const char* own : ownBoxes) names << QLatin1String(own);
    auto type = [](QLineEdit* box, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        }
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* box = w.template findChild<MaskEdBox*>(name);
        ASSERT_NE(box, nullptr);
        refusals = 0;
        box->selectAll();
        type(box, QStringLiteral("0,5x"));
        EXPECT_EQ(box->text().toStdString(), "05");
        EXPECT_EQ(refusals, 2);
        box->selectAll();
        type(box, QStringLiteral("-1.5E-3"));
        EXPECT_EQ(box->text().toStdString(), "-1.5E-3");
        EXPECT_EQ(refusals, 2);
    }
    MaskEdBox::setRefusalSound({});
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

// File > Run of a four-trait window: off from the load, on once a run reaches its end (a zip
// to the last year, or the press of Next after the last year stepped) and on from then; a
// stopped run leaves it as it was.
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
    w.clickExit();          // the run stops before another year
    w.finishRunNow();
    ASSERT_EQ(w.core().CurrentYear, w.core().s.YearGo);
    EXPECT_FALSE(fileRun->isEnabled()) << "a stopped run leaves it as it was";
    w.clickRun();           // a new run, a year per press to its last
    ASSERT_EQ(w.core().CurrentYear, w.core().s.YearGo - 1);
    for (int k = 0; k <= w.core().s.NumYears; ++k) {   // years YearGo .. YearGo + NumYears
        EXPECT_FALSE(fileRun->isEnabled());
        w.clickNext();
        w.finishRunNow();
    }
    ASSERT_TRUE(w.core().runComplete());
    EXPECT_FALSE(fileRun->isEnabled()) << "the next press of Next ends the run";
    w.clickNext();
    EXPECT_TRUE(fileRun->isEnabled());
    w.clickExit();
    w.clickRun();
    EXPECT_FALSE(w.core().runComplete());
    EXPECT_TRUE(fileRun->isEnabled()) << "and stays on";
}

// What a window does to a zip run in progress, given the file a save of the run wrote.
template <class Window>
struct ZipAction {
    const char* name;
    std::function<void(Window&, ScriptedUi&, const QString& saved)> act;
};

// Regression: every stop of a zip ran one more year. What stops a zip (Exit, Next as its
// stop, a results file read, and the module's own `more`) waits only for a year in progress:
// no year is bred after it (breedingKey: the caption of a year's births). Run while it only
// shows the run shows the run view and lets the zip go on to the last year.
template <class Window>
void expectZipStopsBeforeAnotherYear(const char* breedingKey, const SaveRun<Window>& save,
                                     const std::vector<ZipAction<Window>>& more = {})
{
    std::vector<ZipAction<Window>> actions{
        {"Exit", [](Window& w, ScriptedUi&, const QString&) { w.clickExit(); }},
        {"Next as the stop", [](Window& w, ScriptedUi&, const QString&) { w.clickNext(); }},
        {"a results file read", [](Window& w, ScriptedUi& ui, const QString& saved) {
             ui.answerText(saved);
             w.readResults();
         }},
    };
    actions.insert(actions.end(), more.begin(), more.end());
    for (const ZipAction<Window>& a : actions) {
        SCOPED_TRACE(a.name);
        ScriptedUi ui;
        Window w(ui, 1);
        ASSERT_FALSE(w.loadFailed());
        w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("5"));
        w.clickRun();
        ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
        w.clickNext();
        w.finishRunNow();
        const QString saved = save(w, ui, "stop.txt");
        int bred = 0;
        QObject::connect(&w, &PopulationWindow::progressShown, [&](const QString& c) { bred += c == LT(breedingKey); });
        w.clickZip(false);
        ASSERT_TRUE(w.running());
        a.act(w, ui, saved);
        w.finishRunNow();
        EXPECT_FALSE(w.running());
        EXPECT_EQ(bred, 0) << "a year after the stop";
    }
    ScriptedUi ui;
    Window w(ui, 1);
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("3"));
    w.clickRun();
    w.clickZip(false);
    w.template findChild<QPushButton*>(QStringLiteral("ViewToggle"))->click();
    EXPECT_FALSE(w.runViewShown());
    w.clickRun();
    EXPECT_TRUE(w.runViewShown());
    EXPECT_TRUE(w.running());
    w.finishRunNow();
    EXPECT_TRUE(w.core().runComplete());
}

// "Graph only" shrinks the window to the graph (the tables under it go) until Exit gives
// the window its size again: showing the parameters, showing the run again and reading a
// results file leave the size and the graph alone as they are.
template <class Window>
void expectGraphOnlyUntilExit(const SaveRun<Window>& save)
{
    ScriptedUi ui;
    HostWindow host;
    host.show();
    auto* w = new Window(ui, 1);
    QMdiSubWindow* frame = host.add(w);
    QCoreApplication::processEvents();
    w->template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("3"));
    w->clickRun();
    ASSERT_TRUE(w->core().hasRun());
    w->clickNext();
    w->finishRunNow();
    const QString saved = save(*w, ui, "only.txt");
    QCoreApplication::processEvents();
    const QSize normal = frame->size();
    w->clickGraphOnly();
    QCoreApplication::processEvents();
    const QSize small = frame->size();
    ASSERT_TRUE(w->graphOnly());
    EXPECT_LT(small.height(), normal.height());
    auto* age = w->template findChild<QWidget*>(QStringLiteral("FrameAge"));
    EXPECT_FALSE(age->isVisibleTo(w));
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"the parameters", [&] { w->template findChild<QPushButton*>(QStringLiteral("ViewToggle"))->click(); }},
        {"the run again", [&] { w->clickRun(); }},
        {"a results file read", [&] { ui.answerText(saved); w->readResults(); }},
        {"the run read", [&] { w->clickRun(); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        act();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->graphOnly());
        EXPECT_EQ(frame->size(), small);
        EXPECT_FALSE(age->isVisibleTo(w));
    }
    ASSERT_TRUE(w->runViewShown());
    w->clickExit();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->graphOnly());
    EXPECT_GT(frame->height(), small.height());
    EXPECT_GT(frame->width(), small.width());
    EXPECT_TRUE(age->isVisibleTo(w));
}

// The graph's labels in the module's font: its own family, or (none given) the window's;
// 8.25 points, bold.
template <class Window>
void expectGraphFont(const char* family)
{
    ScriptedUi ui;
    Window w(ui, 1);
    const QFont f = w.template findChild<Canvas*>(QStringLiteral("PicGraph"))->drawFont();
    EXPECT_EQ(f.family(), family ? QString::fromLatin1(family) : w.font().family());
    EXPECT_EQ(f.pointSizeF(), 8.25);
    EXPECT_TRUE(f.bold());
}

// The keys of the year means' headers: at a run start and on a new page of base years, on a
// new page of simulated years, and of a results file read and its new pages.
struct MeansHeaderKeys {
    const char *start, *basePage, *yearPage, *read, *readPage;
};

// Lines on a page of the year means box before a line would start below limit.
inline int linesPerPage(const YearMeansBox& box, double limit)
{
    int n = 0;
    while (1 - (n + 1) * box.lineStep() >= limit) ++n;
    return n;
}

// Every text of the year means box lies inside it.
inline void expectMeansInsideTheBox(const YearMeansBox& box)
{
    const QRectF inside(QPointF(0, 0), QSizeF(box.canvas()->size()));
    ASSERT_FALSE(box.canvas()->drawnTexts().empty());
    for (const Canvas::DrawnText& t : box.canvas()->drawnTexts())
        EXPECT_TRUE(inside.contains(t.rect)) << t.text.toStdString();
}

// The year means print as the run goes: under the start's header the base years, a page of
// base years full when the next line would start below 0.1; each simulated year, a page full
// below 0.15; a results file read prints them all again, pages full below 0.1. Each new page
// starts with its own header (the keys are given texts of their own here).
template <class Window>
void expectYearMeansPrintedPageByPage(const MeansHeaderKeys& keys, const SaveRun<Window>& save)
{
    LangTexts& lt = LangTexts::instance();
    const char* const names[] = {keys.start, keys.basePage, keys.yearPage, keys.read, keys.readPage};
    const char* const shown[] = {"Start", "Based", "Years", "Reads", "Paged"};
    for (int k = 0; k < 5; ++k) lt.store(QLatin1String(names[k]), QLatin1String(shown[k]));
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("25"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    const YearMeansBox& box = *w.meansBox();
    auto yearOf = [](const QString& line) { return line.left(4).trimmed().toInt(); };
    // The page now shown: its header and its last line's year.
    auto expectPage = [&](const char* header, int lines, int lastYear) {
        EXPECT_TRUE(w.meansHeader().startsWith(QLatin1String(header))) << w.meansHeader().toStdString();
        const QStringList l = w.meansLines();
        ASSERT_EQ(l.size(), lines);
        for (int k = 0; k < lines; ++k) EXPECT_EQ(yearOf(l[k]), lastYear - lines + 1 + k);
        expectMeansInsideTheBox(box);
    };
    const int base = w.core().s.YearGo - w.core().FirstYear;
    const int perBasePage = linesPerPage(box, 0.1);
    ASSERT_GE(perBasePage, 9);
    {
        SCOPED_TRACE("base years");
        expectPage(base > perBasePage ? "Based" : "Start", (base - 1) % perBasePage + 1, w.core().s.YearGo - 1);
    }
    // A year at a time: the line joins the page while it starts at 0.15 or above.
    int onPage = static_cast<int>(w.meansLines().size());
    QString header = w.meansHeader();
    for (int year = w.core().s.YearGo; year <= w.core().s.YearGo + 25; ++year) {
        SCOPED_TRACE(year);
        w.clickNext();
        w.finishRunNow();
        ASSERT_EQ(w.core().CurrentYear, year);
        const bool joins = 1 - (onPage + 1) * box.lineStep() >= 0.15;
        onPage = joins ? onPage + 1 : 1;
        if (!joins) header = QStringLiteral("Years");
        expectPage(header.toLatin1().constData(), onPage, year);
    }
    // The run read back from its file.
    const QString path = save(w, ui, "paged.txt");
    ui.answerText(path);
    w.readResults();
    ASSERT_TRUE(w.showingReadRun());
    const int all = w.core().CurrentYear - w.core().FirstYear + 1;
    SCOPED_TRACE("results file read");
    expectPage(all > perBasePage ? "Paged" : "Reads", (all - 1) % perBasePage + 1, w.core().CurrentYear);
}

// The run buttons: the zip buttons are never off; a zip press with no run, or with a run
// that stopped or was read short of its end, beeps; one during a run beeps and starts no
// second run; on a run at its end, made here or read from a file, a zip shows the end of
// the run and Next its end again; a run stepped to its last year keeps Next's caption until
// the next press (or a zip) ends it; Exit leaves the view of a run read short of its end.
// Run's text is 9.75 points at first and after Exit, 8.25 once Run was pressed or a run
// read, when it reads as readCaptionKey.
template <class Window>
void expectRunButtons(const char* finishedKey, const char* nextAfterEndKey, const char* readCaptionKey,
                      const SaveRun<Window>& save)
{
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    auto* run = w.template findChild<QPushButton*>(QStringLiteral("Run"));
    auto* next = w.template findChild<QPushButton*>(QStringLiteral("GraphNext"));
    auto* zip = w.template findChild<QPushButton*>(QStringLiteral("GraphZip"));
    auto* zipShow = w.template findChild<QPushButton*>(QStringLiteral("GraphZipShow"));
    ASSERT_TRUE(run && next && zip && zipShow);
    auto zipsOn = [&] { return zip->isEnabled() && zipShow->isEnabled(); };
    EXPECT_TRUE(zipsOn());
    EXPECT_EQ(run->font().pointSizeF(), 9.75);
    int beeps = ui.beeps;
    w.clickZip(false);
    EXPECT_EQ(ui.beeps, ++beeps) << "no run yet";
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("3"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_EQ(run->font().pointSizeF(), 8.25);
    w.clickNext();
    w.finishRunNow();
    const QString midRun = save(w, ui, "mid.txt");
    w.clickZip(false);
    ASSERT_TRUE(w.running());
    EXPECT_TRUE(zipsOn());
    w.clickZip(true);
    EXPECT_EQ(ui.beeps, ++beeps) << "a zip during a run";
    w.finishRunNow();
    ASSERT_TRUE(w.core().runComplete());
    EXPECT_EQ(w.core().CurrentYear, w.core().s.YearGo + 3) << "no year twice, none beyond the run";
    EXPECT_EQ(w.meansLines().back().left(4).toInt(), w.core().CurrentYear);
    EXPECT_EQ(w.meansLines().filter(QRegularExpression(QStringLiteral("^%1").arg(w.core().CurrentYear))).size(), 1);
    EXPECT_TRUE(zipsOn());
    EXPECT_EQ(next->text(), LT(finishedKey));
    w.clickNext();
    EXPECT_EQ(next->text(), LT(nextAfterEndKey));
    w.clickZip(true);
    EXPECT_EQ(ui.beeps, beeps) << "a run at its end";
    EXPECT_EQ(next->text(), LT(finishedKey));
    const QString finished = save(w, ui, "finished.txt");
    w.clickExit();
    EXPECT_EQ(run->font().pointSizeF(), 9.75);

    // A year at a time to the last year: Next keeps its caption; its next press, or a zip,
    // ends the run without a beep and without a year more.
    for (bool byZip : {false, true}) {
        SCOPED_TRACE(byZip ? "a zip after the last year" : "Next after the last year");
        w.clickRun();
        ASSERT_TRUE(w.core().hasRun());
        const QString nextCaption = next->text();
        for (int k = 0; k < 10 && !w.core().runComplete(); ++k) {
            w.clickNext();
            w.finishRunNow();
        }
        ASSERT_TRUE(w.core().runComplete());
        EXPECT_EQ(next->text(), nextCaption);
        if (byZip) w.clickZip(false);
        else w.clickNext();
        w.finishRunNow();
        EXPECT_EQ(ui.beeps, beeps);
        EXPECT_EQ(w.core().CurrentYear, w.core().s.YearGo + 3);
        EXPECT_EQ(next->text(), LT(finishedKey));
        w.clickNext();
        EXPECT_EQ(next->text(), LT(nextAfterEndKey));
        w.clickExit();
    }

    // Read back: a run at its end ends again; one short of its end is only looked at.
    ui.answerText(finished);
    w.readResults();
    ASSERT_TRUE(w.showingReadRun());
    EXPECT_EQ(run->font().pointSizeF(), 8.25);
    EXPECT_EQ(run->text(), LT(readCaptionKey));
    w.clickNext();
    EXPECT_EQ(next->text(), LT(nextAfterEndKey));
    w.clickZip(false);
    EXPECT_EQ(ui.beeps, beeps);
    EXPECT_EQ(next->text(), LT(finishedKey));
    ui.answerText(midRun);
    w.readResults();
    ASSERT_TRUE(w.showingReadRun());
    const QString shortCaption = next->text();
    w.clickNext();
    EXPECT_EQ(next->text(), shortCaption);
    w.clickZip(false);
    EXPECT_EQ(ui.beeps, ++beeps) << "a run read short of its end is not continued";
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(zipsOn());
    // Exit leaves it in view; a run at its end goes.
    w.clickRun();
    ASSERT_TRUE(w.runViewShown());
    w.clickExit();
    EXPECT_TRUE(w.runViewShown());
    ui.answerText(finished);
    w.readResults();
    w.clickRun();
    ASSERT_TRUE(w.runViewShown());
    w.clickExit();
    EXPECT_FALSE(w.runViewShown());
}

// The graph-type button names what its next press gives: after a run start and after a
// results file read (both show scatter and lines) it reads as the cycle scatter, scatter and
// lines, lines gives it for scatter and lines. Where the X axis is not the year its press
// gives no lines (a beep, the scatter stays), and its caption offers no type a press cannot
// give: it stays when X returns to the year, and a press then gives scatter and lines. The
// graph keeps its size whatever the button shows.
template <class Window>
void expectGraphTypeCaptionsFollowTheCycle(const SaveRun<Window>& save)
{
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    w.show();
    QCoreApplication::processEvents();
    auto* yy2 = w.template findChild<QPushButton*>(QStringLiteral("yy2"));
    ASSERT_NE(yy2, nullptr);
    auto* graph = w.template findChild<QWidget*>(QStringLiteral("PicGraph"));
    ASSERT_NE(graph, nullptr);
    QSize graphSize;
    auto expectGraphSize = [&] {
        QCoreApplication::processEvents();
        SCOPED_TRACE(yy2->text().toStdString());
        EXPECT_EQ(graph->width(), graphSize.width());
        EXPECT_EQ(graph->height(), graphSize.height());
    };
    auto click = [&](QPushButton* b) {
        b->click();
        expectGraphSize();
    };
    // The caption the cycle gives for the type shown, reached by three presses (2, 1, 0, 2).
    auto expectCycleCaption = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(w.graphType(), 2);
        const QString shown = yy2->text();
        int types[3];
        for (int& t : types) {
            click(yy2);
            t = w.graphType();
        }
        EXPECT_EQ(types[0], 1);
        EXPECT_EQ(types[1], 0);
        EXPECT_EQ(types[2], 2);
        EXPECT_EQ(shown.toStdString(), yy2->text().toStdString());
        return yy2->text();
    };
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("2"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    QCoreApplication::processEvents();
    graphSize = graph->size();
    ASSERT_FALSE(graphSize.isEmpty());
    const QString linesNext = expectCycleCaption("run start");
    w.clickNext();
    w.finishRunNow();
    const QString path = save(w, ui, "types.txt");
    ui.answerText(path);
    w.readResults();
    ASSERT_TRUE(w.showingReadRun());
    expectGraphSize();
    expectCycleCaption("results file read");

    const int beeps = ui.beeps;
    click(w.template findChild<QPushButton*>(QStringLiteral("xx2")));
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(w.graphType(), 0);
    const QString noLines = yy2->text();
    EXPECT_FALSE(noLines.startsWith(linesNext)) << noLines.toStdString() << ": a press never gives lines alone here";
    click(yy2);
    EXPECT_EQ(ui.beeps, beeps + 2);
    EXPECT_EQ(w.graphType(), 0);
    EXPECT_EQ(yy2->text().toStdString(), noLines.toStdString());
    click(w.template findChild<QPushButton*>(QStringLiteral("xx1")));
    EXPECT_EQ(yy2->text().toStdString(), noLines.toStdString());
    click(yy2);
    EXPECT_EQ(ui.beeps, beeps + 2);
    EXPECT_EQ(w.graphType(), 2);
    EXPECT_EQ(yy2->text().toStdString(), linesNext.toStdString());
}

// Each run start gives the button that shows the parameters its caption (captionKey), also
// one the checks then refuse.
template <class Window>
void expectRunGivesViewToggleItsCaption(const char* captionKey)
{
    LangTexts::instance().store(QLatin1String(captionKey), QStringLiteral("The parameters"));
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    auto* toggle = w.template findChild<QPushButton*>(QStringLiteral("ViewToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_NE(toggle->text(), LT(captionKey)) << "the caption table's text at load";
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("2"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_EQ(toggle->text(), LT(captionKey));
    w.clickExit();
    toggle->setText(QStringLiteral("other"));
    auto* maiden = w.template findChild<QLineEdit*>(QStringLiteral("Pr0m"));
    maiden->setText(QStringLiteral("0.9"));
    w.clickRun();
    EXPECT_FALSE(w.runViewShown()) << "refused";
    EXPECT_EQ(toggle->text(), LT(captionKey));
}

// Edit > Core Data tells when core-data changes reach the window once the Run button shows
// anything but its first caption: after a start, a refused start, Exit and a
// results file read; never in a fresh window. The editor opens in every case.
template <class Window>
void expectCoreDataNote(const char* noteKey, const SaveRun<Window>& save)
{
    ScriptedUi ui;
    shellHost().ui = &ui;   // the editor's
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    auto* editCore = w.template findChild<QAction*>(QStringLiteral("mnuEditCore"));
    ASSERT_NE(editCore, nullptr);
    auto noted = [&] {
        ui.messages.clear();
        editCore->trigger();
        return ui.texts().contains(LT(noteKey));
    };
    EXPECT_FALSE(noted()) << "a fresh window";
    auto* maiden = w.template findChild<QLineEdit*>(QStringLiteral("Pr0m"));
    const QString kept = maiden->text();
    maiden->setText(QStringLiteral("0.9"));
    w.clickRun();
    ASSERT_FALSE(w.core().hasRun());
    EXPECT_TRUE(noted()) << "a refused first start";
    maiden->setText(kept);
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("2"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_TRUE(noted()) << "a run start";
    const QString path = save(w, ui, "noted.txt");
    w.clickExit();
    EXPECT_TRUE(noted()) << "Exit";
    ui.answerText(path);
    w.readResults();
    ASSERT_TRUE(w.showingReadRun());
    EXPECT_TRUE(noted()) << "a results file read";
    EXPECT_NE(editCoreWindow(), nullptr);
}

// Window 2 of a module shows its notice one load in ten, once it is shown; every load
// draws one number from the program's generator. titleKey: the notice's title.
template <class Window>
void expectWindowTwoNoticeOnceShown(const char* titleKey)
{
    // Seeds whose first draw is below 0.1 and above it.
    std::uint32_t below = 0, above = 0;
    for (std::uint32_t s = 1; below == 0 || above == 0; ++s) {
        Random::global().seed(s);
        (Random::global().uniform() < 0.1 ? below : above) = s;
    }
    struct Row { int number; std::uint32_t seed; bool notice; } rows[] = {{2, below, true}, {2, above, false}, {1, below, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        ScriptedUi ui;
        HostWindow host;
        host.show();
        Random::global().seed(r.seed);
        auto* w = new Window(ui, r.number);
        ASSERT_FALSE(w->loadFailed());
        EXPECT_TRUE(ui.messages.empty()) << "nothing before the window shows";
        Random probe(r.seed);
        probe.uniform();
        EXPECT_EQ(Random::global().uniform(), probe.uniform()) << "the load drew one number";
        host.add(w);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.messages.size(), r.notice ? 1u : 0u);
        if (r.notice) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(ui.messages[0].title, LT(titleKey));
        }
    }
}

// A library that answers its error status (a trait without genetic variance) is told every
// year, in words that do not say the run stops, and a run to the end goes on to its last year.
// The inbreeding run's error (inbreedingErrorKey) goes on as well, and its words say so too.
template <class Window>
void expectLibraryErrorToldAndARunToTheEndGoesOn(const char* errorKey, const char* inbreedingErrorKey)
{
    for (const char* k : {errorKey, inbreedingErrorKey})
        EXPECT_FALSE(LT(k).contains(QLatin1String("stop"), Qt::CaseInsensitive)) << k << ": " << LT(k).toStdString();
    core().Heritabilities[1] = 0;
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("3"));
    w.template findChild<QRadioButton*>(QStringLiteral("BLUPSel"))->click();
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(ui.texts().count(LT(errorKey)), 1) << "the base population's evaluation";
    w.clickZip(false);
    w.finishRunNow();
    EXPECT_TRUE(w.core().runComplete()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(ui.texts().count(LT(errorKey)), 1 + 4) << "and each of the years 2000 to 2003";
    EXPECT_TRUE(w.template findChild<QAction*>(QStringLiteral("mnuFileRun"))->isEnabled());
}

// Four-trait windows: residual correlations beyond -1 and 1 (heritabilities .5, so a
// residual correlation is 2 rP - rG) are each told with a beep under the title of their
// side, then the residual matrix that cannot be factored refuses the run: a warning under
// notFactoredTitle, without a beep.
template <class Window>
void expectResidualCorrelationWarnings(const char* belowTitle, const char* aboveTitle, const char* notFactoredTitle)
{
    CoreData& d = core();
    for (int t = 1; t <= 4; ++t) d.Heritabilities[t] = 0.5f;
    d.PhenCorr[1][2] = d.PhenCorr[2][1] = 0.9f;     // 1.6
    d.GenCorr[1][2] = d.GenCorr[2][1] = 0.2f;
    d.PhenCorr[3][4] = d.PhenCorr[4][3] = -0.9f;    // -1.6
    d.GenCorr[3][4] = d.GenCorr[4][3] = -0.2f;
    // The two titles read alike in English: here each has its own text.
    LangTexts::instance().store(QLatin1String(belowTitle), QStringLiteral("Below -1"));
    LangTexts::instance().store(QLatin1String(aboveTitle), QStringLiteral("Above 1"));
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    w.clickRun();
    EXPECT_FALSE(w.core().hasRun());
    ASSERT_EQ(ui.messages.size(), 5u) << ui.texts().join(u'\n').toStdString();
    const char* titles[] = {aboveTitle, aboveTitle, belowTitle, belowTitle, notFactoredTitle};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ui.messages[size_t(k)].icon, MsgIcon::Warning);
        EXPECT_EQ(ui.messages[size_t(k)].title, LT(titles[k]));
    }
    EXPECT_EQ(ui.beeps, 4) << "each warning beeps; the refusal does not";
}

// Four-trait windows: a trait without residual variance (a heritability of 1, a negative
// standard deviation) refuses the run start by its keys without a beep and leaves the view,
// the Run button (its caption too) and the graph's axes as they were; Run has taken the
// marks off the axis buttons and the graph type is scatter. A check after the trait
// parameters (the litters) finds the axes of the year and the phenotype.
template <class Window>
void expectNoResidualVarianceKeepsTheRunButton(const char* noteBefore, const char* noteAfter)
{
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    auto* run = w.template findChild<QPushButton*>(QStringLiteral("Run"));
    auto button = [&](const char* name) { return w.template findChild<QPushButton*>(QLatin1String(name)); };
    const char* axisButtons[] = {"xx1", "xx2", "X3", "X4", "X5", "X6", "yy1", "yy2", "Y3", "Y4", "Y5", "Y6"};
    w.template findChild<QLineEdit*>(QStringLiteral("NumYears"))->setText(QStringLiteral("2"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    button("X4")->click();   // beeps: the lines of the graph need years across
    button("Y5")->click();
    w.clickExit();
    const int beeps = ui.beeps;
    const QString again = run->text();
    const auto animals = w.core().animals;
    const float sd = core().PhenSD[3];
    // A heritability of 1, then a negative standard deviation: each leaves no residual.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        core().Heritabilities[3] = press == 0 ? 1.0f : 0.5f;
        core().PhenSD[3] = press == 0 ? sd : -sd;
        ui.messages.clear();
        w.clickRun();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, LT(noteBefore) + QStringLiteral(" 3") + LT(noteAfter));
        EXPECT_EQ(ui.beeps, beeps);
        EXPECT_EQ(run->text(), again);
        EXPECT_EQ(w.runButtonMode(), PopulationWindow::RunButtonMode::Start);
        EXPECT_FALSE(w.runViewShown());
        EXPECT_TRUE(w.core().animals == animals) << "the run before stays";
        EXPECT_EQ(w.xAxis(), 4);
        EXPECT_EQ(w.yAxis(), 5);
        EXPECT_EQ(w.graphType(), 0);
        for (const char* name : axisButtons) EXPECT_FALSE(button(name)->font().bold()) << name;
    }
    core().PhenSD[3] = sd;
    w.template findChild<QLineEdit*>(QStringLiteral("Pr0m"))->setText(QStringLiteral("0.9"));
    w.clickRun();
    EXPECT_TRUE(w.core().animals == animals);
    EXPECT_EQ(w.xAxis(), 1);
    EXPECT_EQ(w.yAxis(), 1);
    for (const char* name : axisButtons)
        EXPECT_EQ(button(name)->font().bold(), name == std::string("xx1") || name == std::string("yy1")) << name;
}

// Four-trait windows: each trait's mean in four characters under its short name in five
// (the last five of four blanks and the name); a year without one sex shows "  -  " among
// the base years.
template <class Window>
void expectFourTraitMeansLines(const char* headerKey)
{
    CoreData& d = core();
    const char* shortNames[] = {"", "A", "BC", "DEFGH", "IJKLMNO"};
    for (int t = 1; t <= 4; ++t) d.TraitNames[t][0] = QLatin1String(shortNames[t]);
    ScriptedUi ui;
    Window w(ui, 1);
    ASSERT_FALSE(w.loadFailed());
    // Base years 1995 to 1999; 1995 and 1996 hold females only.
    for (auto [box, value] : {std::pair{"FirstDropm", "2"}, {"LastDropm", "3"}, {"FirstDropf", "2"}, {"LastDropf", "5"},
                              {"NumYears", "2"}})
        w.template findChild<QLineEdit*>(QLatin1String(box))->setText(QLatin1String(value));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.meansHeader(), LT(headerKey) + QStringLiteral("    A   BCDEFGHKLMNO"));
    auto line = [&](int y) {
        QString l = strN(4, y);
        for (size_t t = 0; t < 4; ++t) l += strN(4, (w.core().year(y).YearMeanMale[t] + w.core().year(y).YearMeanFemale[t]) / 2);
        return l;
    };
    const QStringList base = w.meansLines();
    ASSERT_EQ(base.size(), 5);
    EXPECT_EQ(base[0], QStringLiteral("1995  -    -    -    -  "));
    EXPECT_EQ(base[1], QStringLiteral("1996  -    -    -    -  "));
    EXPECT_EQ(base[2], line(1997));
    w.clickNext();
    w.finishRunNow();
    ASSERT_EQ(w.meansLines().size(), 6);
    EXPECT_EQ(w.meansLines().back(), line(2000));
    EXPECT_EQ(w.meansLines().back().size(), 20);
}

} // namespace tavir
