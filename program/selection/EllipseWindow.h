#pragma once
// The Ellipse window: tick two traits, edit their key parameters, and see the responses a
// two-trait index can reach, with the point of the current economic weights, the
// single-trait responses and lines of equal economic value. A click on the drawing aims the
// index at that point by changing the economic weights.

#include "EllipseCore.h"
#include "WindowState.h"

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavir {

class Canvas;
class UiServices;

class EllipseWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Ellipse";
    static constexpr long HelpContext = 1000000160;

    EllipseWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // The user's actions.
    void clickRun();
    // What a resize does: clickRun, but a refusal already told for the same ticks and the
    // same values is not told again.
    void redraw();
    void clickEconLines();
    void clickSingleTrait();
    void clickEditCore();
    void clickKeyData();
    // A press on the drawing at (x, y) in the drawing's units.
    void clickDrawing(double x, double y);
    // A parameter box loses the focus: its value goes to the traits the labels name when the
    // user edited it. Return does nothing.
    void boxFinished(QLineEdit* box);

    Canvas* canvas() const { return m_canvas; }
    QCheckBox* traitBox(int t) const { return m_tr.at(static_cast<size_t>(t)); }   // 1..4
    QLineEdit* box(const char* name) const;
    // The traits of the last drawing, 0 before any.
    std::array<int, 3> shownPair() const { return m_shown; }
    bool econLinesOn() const { return m_econLinesOn; }
    bool singleTraitOn() const { return m_singleTraitOn; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QSize minimumDrawingSize() const;
    void traitCaptions();
    void run(bool onResize);
    // Tells a refused run; on a resize only when the data differ from the last one told.
    void refuse(const char* key, bool beep, bool onResize, const EllipseTraits& traits = {});
    // The labels and boxes of the key parameters for the pair t1, t2.
    void showKeyParameters(int t1, int t2, const EllipseTraits& traits);
    void drawEconLines();
    bool drawable() const;

    UiServices& m_ui;
    int m_number;
    LoadingState m_loading;
    bool m_placed = false;
    std::array<int, 3> m_pair{};       // TraitPair: the ticked traits as last counted
    std::array<int, 3> m_shown{};      // the pair of the last run that got past its checks
    std::array<int, 3> m_boxPair{};    // the pair the key-parameter labels and boxes name, 0 before any
    std::optional<EllipseCore> m_model;
    struct Refusal {
        QString key;
        std::array<bool, 5> ticks;
        EllipseTraits traits;
        bool operator==(const Refusal&) const = default;
    };
    std::optional<Refusal> m_toldRefusal;   // until a run gets through
    double m_scaleSd1 = 0, m_scaleSd2 = 0;  // the SDs the drawing's scale was last set from
    double m_plotEcon1 = 0, m_plotEcon2 = 0;
    bool m_econLinesOn = false;
    bool m_singleTraitOn = false;

    Canvas* m_canvas = nullptr;
    std::array<QCheckBox*, 5> m_tr{};
    QLabel *m_eco1 = nullptr, *m_eco2 = nullptr, *m_herit1 = nullptr, *m_herit2 = nullptr;
    QLineEdit *m_eco1Text = nullptr, *m_eco2Text = nullptr, *m_h21Text = nullptr, *m_h22Text = nullptr;
    QLineEdit *m_raText = nullptr, *m_rpText = nullptr;
    QPushButton *m_run = nullptr, *m_econLines = nullptr, *m_singleTrait = nullptr;
};

} // namespace tavir
