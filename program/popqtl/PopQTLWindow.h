#pragma once
// The PopQTL window: the four-trait simulation's boxes and options with the QTL's frequency,
// effects, weight and the known-genotypes box; the run view (graph of any trait's attributes,
// the QTL's frequency and effects and their trends, age table, yearly means per trait) and
// the buttons that drive the core a year at a time.

#include "PopQTLCore.h"
#include "Random.h"
#include "PopulationViews.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QStackedWidget;

namespace tavir {

class Canvas;
class UiServices;

class PopQTLWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr auto Key = "PopQTL";
    static constexpr long HelpContext = 1000000400;

    PopQTLWindow(UiServices& ui, int windowNumber, QWidget* parent = nullptr);

    // Run-button modes; the captions only show them.
    using RunButtonMode = PopulationRunButton;
    using NextMode = PopulationNextMode;

    bool loadFailed() const { return m_loadFailed; }
    const PopQTLCore& core() const { return m_core; }
    RunButtonMode runButtonMode() const { return m_runMode; }
    NextMode nextMode() const { return m_nextMode; }
    bool runViewShown() const;
    bool running() const { return m_driver.isRunning(); }
    bool showingReadRun() const { return m_readRun; }
    const GraphView& graphView() const { return m_view; }
    bool graphOnly() const { return m_graphOnly; }
    // The year-means list, one line per year shown.
    QStringList meansLines() const;

    // The user's actions, public so that tests can drive them as clicks do.
    void clickRun();
    void clickNext();
    void clickZip(bool drawEveryYear);
    void clickExit();
    void saveResults();
    void readResults();
    void clickGraphOnly();
    // Runs the remaining years of a run in progress at once (tests; no event loop needed).
    void finishRunNow() { m_driver.runToEnd(); }

    // The traits shown on the axes (1..4); the trait buttons step through them.
    int xTrait() const { return m_xTrait; }
    int yTrait() const { return m_yTrait; }
    void clickTrait(bool xAxis);

signals:
    // A caption that says what the year in progress is doing.
    void progressShown(const QString& caption);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    QSize normalSize() const;
    void setOuterSize(QSize inner);
    void fitIntoArea();
    void buildMenus();
    void loadInput();
    void showParameters();
    bool readBoxes(PopQTLSettings& s);
    void startRun();
    void runYears(int mode);
    bool stepYear();
    void afterRun();
    bool handleReport(const YearReport& r);
    void showProgress(const QString& caption);
    void showRunView(bool on);
    void setRunButton(RunButtonMode m, const char* captionKey);
    void setNext(NextMode m, const QString& caption);
    void redrawGraph();
    void drawGraph();
    void drawAgeTable();
    void clearMeans(const char* headerKey);
    void meansLine(int y, bool dashWhenMissing);
    void setGraphOnly(bool on);
    void setAxis(bool xAxis, int code);
    void graphMouseMove(QPointF user);
    void exitProgram();

    UiServices& m_ui;
    int m_windowNumber;
    Random& m_random;
    PopQTLCore m_core;
    PopQTLSettings m_settings;          // the window's fields
    int m_xTrait = 2, m_yTrait = 1;     // traits of the X and Y attributes
    bool m_loadFailed = false;
    bool m_startMaximised = false;
    bool m_placed = false;
    bool m_graphDrawn = false;          // the graph shows a run: a resize redraws it
    RunButtonMode m_runMode = RunButtonMode::Start;
    const char* m_runCaptionKey = "FV022_0061";   // the text the Run button shows, by key
    NextMode m_nextMode = NextMode::Idle;
    int m_runModeCode = 0;              // 0 a year per press, 1 zip drawing, 2 zip without
    YearDriver m_driver{this};          // one year per event-loop turn
    bool m_lastYearOk = true;
    bool m_stopHides = false;           // the stop came from the Exit button: the run view goes
    bool m_readRun = false;             // the run shown was read from a results file
    bool m_graphOnly = false;
    QString m_runOrigin;

    GraphView m_view;                   // axes, type and filters of the graph

    QStackedWidget* m_stack = nullptr;
    std::map<QString, QLineEdit*> m_boxes;
    QPushButton* m_run = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_zip = nullptr;
    QPushButton* m_zipShow = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_yy2 = nullptr;
    std::map<int, QPushButton*> m_xButtons, m_yButtons;
    std::map<int, QRadioButton*> m_criterion, m_mating, m_policy;
    QGroupBox* m_frameGraph = nullptr;
    QLabel* m_label7 = nullptr;
    QLabel* m_litterHeads[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QGroupBox* m_frameAge = nullptr;
    YearMeansBox* m_means = nullptr;
    Canvas* m_graph = nullptr;
    Canvas* m_age = nullptr;
    QAction* m_dump = nullptr;
    QPushButton* m_xTraitButton = nullptr;
    QPushButton* m_yTraitButton = nullptr;
    QLabel* m_traitsLabel = nullptr;
    QAction* m_inb[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_qtlKnown = nullptr;
};

} // namespace tavir
