#pragma once
// The Connect window: two herds, ten sires and sets of progeny. The user moves sires between
// the herds' progeny slots and sees how BLUP separates the genetic from the environmental
// difference between the herds once a sire links them.

#include "ConnectCore.h"
#include "StepRunner.h"
#include "WindowState.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavir {

class Canvas;
class UiServices;
class ConnectLayout;

class ConnectWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Connect";
    static constexpr long HelpContext = 1000000416;

    ConnectWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    const ConnectCore& core() const { return *m_core; }
    Canvas* canvas() const { return m_canvas; }
    int currentSet() const { return m_currentSet; }
    bool showAllLinks() const { return m_showAllLinks; }
    // Where everything stands at the canvas's present size (twips).
    ConnectLayout layout() const;

    void NumberOfSets_Click();
    void resetButton_Click();
    void ShowFull_Click();
    // A press at (x, y) in twips from the top left of the drawing area.
    void Form_MouseDown(double x, double y);
    void DrawDiagram();
    // Runs an evaluation still waiting for its turn of the event loop at once (tests, and a
    // click that arrives before it ran).
    void finishWork();
    bool isWorking() const { return m_runner.isRunning(); }

private:
    struct Pending {
        enum class Kind { None, Slot, Row } kind = Kind::None;
        int herd = 0;
        int set = 0;
        int slot = 0;
    };

    void buildControls();
    // Reads and checks the number of sets and the parameters; starts a new design.
    void restartWithBoxes();
    void restartDesign(int sets, const ConnectParams& params);
    // Tells why an evaluation gave no results, unless the engine has told it.
    void tellNotEvaluated(BlupStatus status);
    // The four parameter boxes, checked; the heritability box shows the value used.
    ConnectParams readParams();
    // A superiority or standard deviation box beyond what a simulation can hold: told, with
    // the sets box back at the number in use; nothing else changes.
    bool refusedBoxes();
    // The heritability box's number, held to 0..1 with a beep and a message.
    double heritabilityInUse();
    // Runs work on the next turn of the event loop; a close before then drops it with the
    // window. A wait cursor set before ends with it.
    void runLater(std::function<void()> work);
    void placeSire(int sire);
    QString num(double v) const;

    UiServices& m_ui;
    std::optional<ConnectCore> m_core;
    Canvas* m_canvas = nullptr;
    QLineEdit* m_genetic = nullptr;
    QLineEdit* m_environmental = nullptr;
    QLineEdit* m_heritability = nullptr;
    QLineEdit* m_stdDev = nullptr;
    QComboBox* m_sets = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_showFull = nullptr;
    StepRunner m_runner;
    LoadingState m_loading;          // no drawing on resize until the first design is evaluated
    bool m_showAllLinks = false;
    bool m_setsTyped = false;         // the sets box reports a typed number, not a pick
    int m_currentSet = 0;
    Pending m_pending;
    QString m_herd1Label, m_herd2Label, m_herd1MeansLabel, m_herd2MeansLabel;
    QString m_notSimulated;           // why nothing is simulated, as last told
};

} // namespace tavir
