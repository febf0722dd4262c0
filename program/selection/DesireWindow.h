#pragma once
// The Desire window: a grid of trait rows (criterion tick, economic value, heritability, SD,
// correlations, index weight, desired gain, fix tick, response) over an n x n matrix of panes.
// Pane (i, j) shows the responses of traits i and j per unit of selection intensity: the
// response ellipse, desired-gain lines, restricted responses, the economic optimum and the
// optional contours, lines of equal value and single-trait points. Pointing at a pane offers
// its two responses as desired gains; a click makes them the target and recomputes the
// economic values that give it.

#include "DesireIndex.h"
#include "WindowState.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavir {

class Canvas;
class UiServices;

class DesireWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Desire";
    static constexpr long HelpContext = 1000000448;

    DesireWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions, as clicks do them.
    void clickRun();
    void clickContours();
    void clickEconLines();
    void clickSingleTrait();
    void clickOpenFile();
    // A pointer move and a click at data coordinates (x, y) of pane (a, b): the first click on a
    // pane that is not selected only selects it (with a beep).
    void pointAt(int a, int b, double x, double y);
    void clickPane(int a, int b, double x, double y);

    // Replaces the trait data (as a file does) and rebuilds the grid.
    void setTraits(const DesireTraits& traits);

    const DesireTraits& traits() const { return m_traits; }
    const DesireIndex& index() const { return m_index; }
    std::optional<double> desiredGain(int trait) const { return m_desired.at(static_cast<size_t>(trait)); }
    bool isFixed(int trait) const { return m_fixed.at(static_cast<size_t>(trait)); }
    int selectedPaneX() const { return m_selX; }
    int selectedPaneY() const { return m_selY; }
    Canvas* canvas() const { return m_canvas; }
    QLineEdit* box(const QString& array, int element) const;
    QCheckBox* tick(const QString& array, int element) const;
    bool noticeShown() const;

    // Number text of a box: width 5 where that shows the number (not 0 for a number that is not
    // 0, no overflow mark), else a short exponent form; "-" for none.
    static QString boxText(double value);
    // An index weight: width 5, with "  0  " below and the window's mark above what fits.
    static QString weightText(double value);
    static QString boxText(const std::optional<double>& value) { return value ? boxText(*value) : QStringLiteral("-"); }

private:
    struct Pane {   // data ranges of one pane
        double X, Y;
    };

    void buildFrame();
    void buildTraitGrid();
    void fillBoxes();
    void connectRow(int i);
    void onLeave(QLineEdit* e, std::function<void()> handler);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hitReRun(const char* key);
    void placeNotice();
    void takeEdits();
    void runPlot();
    void drawPane(int i, int j, DesiredGainsSolver* solver, int restrictedColour);
    void drawEconLines(int a, int b);
    void drawSingleTraitPoints(int a, int b);
    void setPaneScale(int a, int b);
    void paneScale(int a, int b);
    Pane pane(int a, int b) const;
    void pointerMoved(double x, double y);
    void pointerPressed(double x, double y);
    bool paneUnderPointer(double x, double y, int& a, int& b) const;
    void warnSingular(const QString& text);
    QString singularPText() const;
    void fitWindow();
    void fitCanvasToNames();
    void resizeEvent(QResizeEvent* event) override;

    UiServices& m_ui;
    int m_number;
    LoadingState m_loading;
    bool m_fitWhenRestored = false;   // built before its frame: the frame's normal size is the grid's
    DesireTraits m_traits;
    DesireIndex m_index;
    std::vector<bool> m_criteria;                 // 1..n
    std::vector<bool> m_fixed;                    // 1..n
    std::vector<std::optional<double>> m_desired; // 1..n, full precision
    std::vector<double> m_response;               // 1..n, of the last economic index (NaN: none)
    bool m_showContours = false, m_showEconLines = false, m_showSingleTrait = false;
    int m_selX = 1, m_selY = 1;
    bool m_running = false;
    bool m_pointsDropped = false;                 // a run left out restricted responses it could not solve
    bool m_refilling = false;                     // a run rewrites the boxes: their notices are not shown
    // The last warning and the data it was given for: a run on the same data does not repeat it.
    QString m_lastWarning;
    DesireTraits m_lastWarningTraits;
    std::vector<bool> m_lastWarningCriteria;
    QHash<QObject*, std::function<void()>> m_leaveHandlers;   // boxes that act when they lose the focus
    double m_gridLeft = 0.75, m_gridRight = 5, m_gridTop = 0.9, m_gridBottom = 5.15;
    static constexpr double PaneXFactor = 0.75, PaneYFactor = 0.75, PaneYHigh = 0.9, PaneYLow = -0.9;

    QFrame* m_frame = nullptr;
    QGridLayout* m_grid = nullptr;
    QLabel* m_labelLeft = nullptr;
    QLabel* m_labelRight = nullptr;
    QLabel* m_notice = nullptr;
    std::vector<QWidget*> m_gridWidgets;          // every widget of the trait rows but the first row's ticks
    QHash<QString, QLineEdit*> m_boxes;           // the rows' boxes by name: a search of n² children per box is slow
    QCheckBox* m_objective1 = nullptr;            // the first row's ticks live as long as the window; the
    QCheckBox* m_fix1 = nullptr;                  // others take their settings from these
    Canvas* m_canvas = nullptr;
};

} // namespace tavir
