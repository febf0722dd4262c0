#pragma once
// The Diversity window: rows of populations (merit, available, saved, fix), a column per
// marker locus of allele frequencies, the results of the conserved set, the distance matrix
// or cluster diagram, and the merit-variance graph on which searches leave their dots.
//
// Searches and cluster fits run a generation per event-loop turn (StepRunner); one search
// runs at a time. A new objective chosen during a search restarts it; a rebuild asked for
// during a search is refused; a new weight, total or number available waits, with a word,
// until the searches have ended, and a file opened until searches and fits have; the numbers
// saved take no input while a search runs.
//
// The boxes take their value when the focus moves on to another control of the window (Return
// commits nothing); the weight box at every change of its text.

#include "DiversityClusters.h"
#include "DiversityModel.h"
#include "DiversityOptimiser.h"
#include "StepRunner.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace tavir {

class Canvas;
class UiServices;

class DiversityWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Diversity";
    static constexpr long HelpContext = 1000000432;

    enum class DistanceView { Matrix, Diagram };

    DiversityWindow(UiServices& ui, int number, QWidget* parent = nullptr);
    ~DiversityWindow() override;

    // The user's actions, public so tests drive them as clicks do.
    void clickNewSimulation();
    void clickMaxMerit();
    void clickMaxVar();
    void clickWipe();
    void clickDistanceButton();
    void clickMoreFit();
    void clickSave();
    void clickOpen();
    void clickGraph(double var, double merit);
    // A box edited and left: its text is set and its reaction runs as when the focus moves on.
    void editBox(QLineEdit* box, const QString& text);

    // Runs every queued search, fit and waiting action to its end (tests).
    void finishWork();
    bool searching() const { return m_search.isRunning(); }
    bool fitting() const { return m_fit.isRunning(); }
    const DiversityOptimiser& optimiser() const { return m_optimiser; }

    const DiversityModel& model() const { return m_model; }
    DistanceView distanceView() const { return m_distanceView; }
    const std::vector<double>& clusterCoords() const { return m_clusterCoords; }
    double clusterScore() const { return m_clusterScore; }
    int pointColour() const { return m_pointColour; }
    Canvas* graph() const { return m_graph; }
    Canvas* distanceBox() const { return m_distanceBox; }
    QLineEdit* box(const QString& name) const;
    QLineEdit* freqBox(int pop, int locus) const;   // 0-based
    QScrollBar* savedBar(int pop) const { return m_rows.at(static_cast<size_t>(pop)).bar; }
    QCheckBox* fixBox(int pop) const { return m_rows.at(static_cast<size_t>(pop)).fix; }
    QLabel* resultLabel(const char* name) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Row {
        QLabel* number = nullptr;
        QLineEdit* merit = nullptr;
        QLineEdit* available = nullptr;
        QLineEdit* saved = nullptr;
        QScrollBar* bar = nullptr;
        QCheckBox* fix = nullptr;
        QLabel* varWithin = nullptr;
    };
    // A queued piece of work: a search of generations + 1 generations, or an action.
    struct Job {
        int generations = 0;
        DiversityObjective objective = DiversityObjective::MaxVariance;
        double targetVar = 0, targetMerit = 0;
        std::function<void()> action;   // set: no search, run this
        bool keepMerit = false;          // maximises merit instead when merit is the objective
    };

    void buildControls();
    // Runs reaction when the focus leaves box for another control of this window.
    void onLeave(QLineEdit* box, std::function<void()> reaction);
    void buildRows();
    void rebuild(bool newScenario);
    void generateParas();
    void placeLowerBoxes();
    void retire(QWidget* w);
    void setRowCount(int n);
    void setFreqBoxes(int pops, int loci);
    void layoutRows();
    // The rows scroll on their own only where the sheet shows whole; else the sheet takes them.
    void fitSheet();
    // The smallest size no larger than the main window's area as it is now.
    void keepMinimumInArea();

    // Reports numbers saved that do not add up to the total to conserve, then showMeasures.
    void Calculate();
    // The five results of the numbers saved, and their point ringed on the graph.
    void showMeasures();
    bool savedShort() const;
    bool rowsScroll(int pops) const;   // the main window's area cannot show every row
    void CalcVarWithin();
    void showDistances();
    void DrawGraphAxes();   // a new scale from the ranges, and the board drawn with it
    void drawBoard();
    void refreshOverlay();
    void overlayRing(double x, double y, double radius, const QColor& colour);
    void rebalanceSaved(int changed);
    void showSavedRows(bool freeOnly);
    void nextTraceColour();

    void InitialOptimise();
    void OptimiseSaved(int generations, DiversityObjective objective, double targetVar = 0, double targetMerit = 0);
    void queue(Job job);
    void runNextJob();
    bool searchStep();
    void searchEnded();
    void FitClusterDiagram();
    bool fitStep();
    void fitEnded();
    void drawDiagram(const std::vector<double>& coords, double score);
    // Runs action now when no search or fit runs, else when they have ended.
    void whenIdle(std::function<void()> action);
    void runIdleActions();
    // A box changed during a search: says it waits (once while that box waits), and runs
    // action when the searches have ended.
    void afterSearch(const QObject* box, std::function<void()> action);
    void runAfterSearch();
    void setBusyControls(bool busy);
    void enableSavedRows();
    void closeAfterWork();

    bool hasRow(int i) const;
    void breedsLeft();
    void lociLeft();
    void totalLeft();
    void weightChanged();
    bool refuseBeyondSingle(QLineEdit* box, double v, double inUse);
    void meritLeft(int i);
    void availableLeft(int i);
    void savedLeft(int i);
    void barMoved(int i, int value);
    void fixClicked(int i, bool on);
    void freqLeft(int i, int l);

    UiServices& m_ui;
    int m_number;
    Random& m_random;
    DiversityModel m_model;
    DiversityOptimiser m_optimiser;
    bool m_editsEnabled = false;
    bool m_loading = true;                 // until the opening searches have ended
    bool m_shortReported = false;          // this search has reported a short conserved set
    bool m_inSearchStep = false;
    int m_pointColour = 12;
    DiversityObjective m_objective = DiversityObjective::MaxVariance;
    double m_targetVar = 0, m_targetMerit = 0;
    std::optional<QPointF> m_markRing;     // the current point's ring (overlay)
    std::optional<QPointF> m_targetRing;   // the target the user clicked (overlay)
    DistanceView m_distanceView = DistanceView::Matrix;
    DiversityDistances m_distances;
    std::vector<double> m_clusterCoords;   // x of every population, then y; map units 0..1000
    double m_clusterScore = 0;
    std::optional<ClusterFitter> m_fitter;
    bool m_refitWanted = false;

    StepRunner m_search;
    StepRunner m_fit;
    std::deque<Job> m_jobs;
    std::optional<Job> m_restart;          // a new objective for the running search
    std::deque<std::function<void()>> m_afterIdle;
    std::deque<std::pair<const QObject*, std::function<void()>>> m_afterSearch;
    bool m_closeAfterWork = false;

    std::unordered_map<QLineEdit*, std::function<void()>> m_leave;   // each box's reaction
    double m_pitch = 908;                 // locus column pitch, twips
    std::vector<Row> m_rows;
    std::vector<QLineEdit*> m_freq;        // population by population
    std::vector<QLabel*> m_locusLabels;
    QLineEdit* m_breeds = nullptr;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_loci = nullptr;
    QLineEdit* m_alleles = nullptr;
    QLineEdit* m_weight = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_maxMerit = nullptr;
    QPushButton* m_maxVar = nullptr;
    QPushButton* m_wipe = nullptr;
    QPushButton* m_distanceButton = nullptr;
    QPushButton* m_moreFit = nullptr;
    QFrame* m_titleFrame = nullptr;
    QFrame* m_locusTitleFrame = nullptr;
    QFrame* m_vwTitleFrame = nullptr;
    QLabel* m_locusTitle = nullptr;
    QWidget* m_sheet = nullptr;            // every control; scrolls where the window is smaller
    QScrollArea* m_sheetScroll = nullptr;
    QScrollArea* m_rowsScroll = nullptr;
    QSize m_sheetLeast;                    // the sheet with two rows, the others scrolling
    int m_sheetFullHeight = 0;             // the sheet with every row (pixels)
    bool m_rowsBarRoom = false;            // the sheet's width leaves room for the rows' bar
    QPointer<QWidget> m_areaViewport;      // the main window's area, followed as it changes
    QSize m_frameDecoration{0, 0};         // the frame around the window in its normal state
    QWidget* m_rowsHost = nullptr;
    QFrame* m_controlFrame = nullptr;
    QFrame* m_locusFrame = nullptr;
    QFrame* m_vwFrame = nullptr;
    QGroupBox* m_results = nullptr;
    Canvas* m_graph = nullptr;
    Canvas* m_distanceBox = nullptr;
};

} // namespace tavir
