#pragma once
// The Nucleus window: the scheme's inputs and migration policy, Start/Restart and Next gen.,
// the EBV distributions of both tiers with the chosen parents hatched, the means graph and
// the data table.

#include "NucleusModel.h"

#include <QWidget>

#include <map>
#include <optional>

class QCheckBox;
class QPushButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class UiServices;

class NucleusWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Nucleus";
    static constexpr long HelpContext = 1000000208;

    NucleusWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions, as clicks do them.
    void clickStart();          // Start, and Restart once started
    void clickNextGeneration();
    void clickShowData();
    void clickClearGraph();     // the means graph
    void clickClearGraphs();    // the distribution panels, then the table again

    bool started() const { return m_started; }
    int generation() const { return m_model ? m_model->generation() : 1; }
    const NucleusModel* model() const { return m_model ? &*m_model : nullptr; }
    MaskEdBox* box(const QString& name) const { return m_boxes.at(name); }
    QPushButton* button(const QString& name) const;
    Canvas* canvas() const { return m_canvas; }

private:
    void buildControls();
    void placeButtons();
    double clearGraphsTop() const;      // Clear Graphs' top, in the drawing's units
    bool readInputs(NucleusInputs& in);
    void simulateGeneration();
    void drawStep(const NucleusModel::Step& step);
    void redrawAll();
    void resetNucleus();
    // The empty panels; withCurves leaves out the texts that drawStep puts over its curves.
    void drawDistributionPanels(bool withCurves = false);
    void drawTierTexts();
    void drawMeansAxes();
    void relabelMeansAxis(double sigma);
    void beginMeansPanel();
    void showNucleusData();
    double meanY(double m) const;

    UiServices& m_ui;
    int m_number;
    bool m_started = false;             // Start has been pressed: the button reads Restart
    std::optional<NucleusModel> m_model;   // empty until the first step after a (re)start
    NucleusInputs m_lastRead;
    double m_sigma = 2;
    double m_shownNucleusMean = 0, m_shownBaseMean = 0, m_prevNucleusMean = 0, m_prevBaseMean = 0;
    bool m_shortWarned = false;
    bool m_tableShown = false;
    std::optional<NucleusModel::Step> m_lastStep;   // what the panels show

    std::map<QString, MaskEdBox*> m_boxes;
    std::map<QString, QCheckBox*> m_checks;
    QPushButton* m_start = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_dataShow = nullptr;
    QPushButton* m_clearGraph = nullptr;
    QPushButton* m_clearGraphs2 = nullptr;
    QWidget* m_buttonPanel = nullptr;
    Canvas* m_canvas = nullptr;
};

} // namespace tavir
