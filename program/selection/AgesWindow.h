#pragma once
// The Ages window: twelve boxes for the population, the drawing of the age structure with its
// working and the diagram of the alternatives; a click on the diagram adopts an alternative.

#include "AgesCore.h"
#include "WindowState.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QFrame;
class QPushButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class UiServices;

class AgesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Ages";
    static constexpr long HelpContext = 1000000128;

    AgesWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions, as clicks do them.
    void clickReRun();                    // CalcAges
    void clickChange();                   // breed-and-trait dialog, then reload and rerun
    void clickOptions();                  // shows or hides the options
    void clickDiagram(double x, double y);   // in the drawing's coordinates (0..1 both ways)

    // The modal breed-and-trait dialog (true after OK); tests replace it.
    void setBreedTraitDialog(std::function<bool()> dialog) { m_breedTraitDialog = std::move(dialog); }

    MaskEdBox* box(const QString& name) const { return m_boxes.at(name); }
    Canvas* canvas() const { return m_canvas; }
    const std::optional<AgesResult>& lastComplete() const { return m_lastComplete; }
    double matingRatio() const { return m_matingRatio; }
    bool optionsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadInputs();
    void calcAges(bool onResize = false);   // onResize: a message these inputs gave is not told again
    QStringList inputState() const;
    void placeBand();
    void fitCanvasToTexts();
    void readInputs(AgesInputs& in);
    std::optional<QString> singleRangeProblem(const AgesInputs& in) const;
    void drawFrame();
    void drawResults(const AgesInputs& in, const AgesResult& r, int d);
    void drawDiagram(const AgesResult& r, int d);
    int tableWidth() const;

    UiServices& m_ui;
    int m_number;
    LoadingState m_loading;
    std::function<bool()> m_breedTraitDialog;
    int m_trait = 1, m_breed = 1;
    // Window fields, as the boxes read at the last run.
    double m_h2 = 0, m_sd = 0, m_matingRatio = 0, m_maleProportion = 0.5;
    QString m_units;
    std::optional<AgesResult> m_lastComplete;
    // Diagram positions of the alternatives 1..10 of the last complete run.
    std::array<double, AgesMaxClasses + 1> m_maleAltX{}, m_maleAltY{}, m_femaleAltX{}, m_femaleAltY{};
    bool m_running = false;
    bool m_boxesAwaited = false;   // loaded with no breeding males: no run until every box holds a value
    QStringList m_toldState;   // the boxes and options as the last run left them

    std::map<QString, MaskEdBox*> m_boxes;
    QPushButton* m_reRun = nullptr;
    QPushButton* m_change = nullptr;
    QFrame* m_options = nullptr;
    QCheckBox* m_finite = nullptr;
    QCheckBox* m_whole = nullptr;
    Canvas* m_canvas = nullptr;
};

} // namespace tavir
