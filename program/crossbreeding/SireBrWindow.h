#pragma once
// The Sire Breed window: breed, population and time-control boxes on the left, and the
// graph of the herd's breed classes by age and of the daughters' merit by trait. Years run
// one per event-loop turn, so Reset, the run options and closing act between years; a
// year's fault is told once its run has ended.

#include "SireBrCore.h"
#include "StepRunner.h"
#include "WindowState.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class UiServices;

class SireBrWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "SireBr";
    static constexpr long HelpContext = 1000000288;

    SireBrWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions, as clicks do them.
    void clickPolicy(SireBrPolicy policy);
    void clickReset();
    void setZip(bool zip);                // the two time-control options
    void setShowDistributions(bool on);
    void setBreedTicked(int breed, bool on);
    void setBox(int index, const QString& text);   // Tstru(index), 0..4

    const SireBrHerd& herd() const { return m_herd; }
    bool running() const { return m_runner.isRunning(); }
    bool policyButtonsEnabled() const;
    StepRunner& runner() { return m_runner; }
    Canvas* graph() const { return m_graph; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool setUpHerd();
    bool runYear();
    void afterRun();
    void enablePolicies(bool on);
    void placeShowDist();
    void drawAll();
    void drawFrame();
    void drawPanels();
    // The smoothed curves of traits 1 to traits (a standard deviation of 0 draws a flat one).
    void drawDistributions(int traits);

    UiServices& m_ui;
    int m_number;
    LoadingState m_loading;
    SireBrHerd m_herd;
    SireBrPolicy m_policy = SireBrPolicy::GradeUp;
    int m_rotationFactor = 50;
    StepRunner m_runner;
    bool m_yearFailed = false;
    bool m_resetAfterRun = false;
    bool m_closing = false;
    bool m_frameStrip = false;   // the frame's strip under the merit panel, until a year

    std::array<QCheckBox*, 5> m_breeds{};
    std::array<MaskEdBox*, 5> m_boxes{};
    QRadioButton* m_stopByYear = nullptr;
    QRadioButton* m_zip = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_gradeBack = nullptr;
    QPushButton* m_rotate = nullptr;
    QPushButton* m_gradeUp = nullptr;
    QCheckBox* m_showDist = nullptr;
    Canvas* m_graph = nullptr;
};

} // namespace tavir
