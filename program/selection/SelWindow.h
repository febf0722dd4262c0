#pragma once
// The Sel window: six input boxes, Rerun, Change and Results, and one drawing of the
// phenotype histograms of five generations of mass selection with the graphs of the means
// and the year effects. A run advances one generation per event-loop turn.

#include "SelCore.h"
#include "StepRunner.h"
#include "WindowState.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QPushButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class UiServices;

class SelWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Sel";
    static constexpr long HelpContext = 1000000272;

    SelWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions.
    void clickReRun();
    void clickChange();
    void clickResults();
    // Same seed, boxes as they stand: what a resize does. A refusal it meets again with the
    // same inputs is not told again.
    void redraw();

    bool isRunning() const { return m_runner.isRunning(); }
    // Runs the rest of the current run at once (tests).
    void finishRun() { m_runner.runToEnd(); }
    // The last accepted run (its generations so far).
    const SelCore* lastRun() const { return m_core ? &*m_core : nullptr; }
    int windowSeed() const { return m_windowSeed; }
    Canvas* canvas() const { return m_canvas; }
    MaskEdBox* box(SelField f) const { return m_boxes.at(f); }
    bool redrawPending() const { return m_redrawPending; }

    // The modal breed-and-trait dialog behind Change; tests replace it.
    void setBreedTraitDialog(std::function<bool()> dialog) { m_breedTraitDialog = std::move(dialog); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    QSize minimumDrawingSize() const;
    void loadTraitDefaults();
    void newWindowSeed();
    // SimulateSelection: checks the boxes, then starts the run. onResize: a refusal already
    // told for these very inputs is not told again.
    void simulateSelection(bool onResize = false);
    void drawFrame();
    void drawGeneration(int g);
    void runFinished();
    void setButtonsEnabled(bool on);
    void writeBox(SelField f, double value, int digits = 15);

    UiServices& m_ui;
    int m_number;
    int m_trait = 1, m_breed = 1;
    int m_windowSeed = 0;
    QString m_unitText;
    std::optional<SelCore> m_core;
    StepRunner m_runner;
    LoadingState m_loading;
    bool m_redrawPending = false;     // a resize came during a run
    std::optional<SelInputs> m_toldRefusal;   // the inputs of the last refusal told, until a run is accepted
    bool m_closeAfterRun = false;
    bool m_placed = false;
    double m_prevPhen = 0, m_prevYear = 0;
    std::function<bool()> m_breedTraitDialog;

    Canvas* m_canvas = nullptr;
    std::map<SelField, MaskEdBox*> m_boxes;
    QPushButton* m_reRun = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_results = nullptr;
};

} // namespace tavir
