#pragma once
// The Index window: a step-by-step exercise in building a two-trait selection index. The
// student types P and G element by element (Enter checks each), asks for hints, and then
// reveals P⁻¹, P⁻¹G and the index weights with the responses.

#include "IndexCore.h"
#include "WindowState.h"

#include <QRectF>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class UiServices;

class Index22Window : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Index22";
    static constexpr long HelpContext = 1000000192;

    // breedTraitDialog: the modal breed-and-trait dialog shown while the window loads (true
    // after OK); the shell's own when empty.
    Index22Window(UiServices& ui, int number, QWidget* parent = nullptr, std::function<bool()> breedTraitDialog = {});

    // The user's actions: Enter in a matrix cell, the Hint button, the result button.
    void pressEnter();
    void clickHelp();
    void clickResBut();

    const IndexExercise& exercise() const { return m_x; }
    Canvas* canvas() const { return m_canvas; }
    MaskEdBox* pCell(int k) const { return m_P.at(static_cast<size_t>(k)); }   // 0..3, row-major
    MaskEdBox* gCell(int k) const { return m_G.at(static_cast<size_t>(k)); }
    MaskEdBox* bCell(int k) const { return m_b.at(static_cast<size_t>(k)); }   // 0..1
    QPushButton* resultButton() const { return m_resBut; }
    QPushButton* hintButton() const { return m_help; }
    // Lines in the message area, top first, and where they stand on the drawing (pixels).
    QStringList messageLines() const;
    std::vector<QRectF> messageLineRects() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Sees every key pressed in the window before its controls do; Enter checks the current cell.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TextLine { double x, y; QString text; int colour; };
    struct Area { QRectF rect; int colour = -1; std::vector<TextLine> lines; };

    void buildUi();
    QSize minimumDrawingSize() const;
    void drawAll();
    void placeCells();
    void setArea(double x1, double y1, double x2, double y2, int colour);
    void addLine(double x, double y, const QString& text, int colour);
    void afterCellDone();
    MaskEdBox* currentCell() const;
    void showCounts();
    QColor colour(int code) const;

    UiServices& m_ui;
    int m_number;
    IndexExercise m_x;
    IndexTraitNames m_names;
    QString m_unit1, m_unit2;
    LoadingState m_loading;
    bool m_placed = false;
    Area m_area;                          // the message and result area as last drawn
    bool m_showInstructions = true;
    bool m_seesKeys = true;               // until the index weights are shown
    QString m_acceptedG22;                // the text of G(2,2) when it was last found right
    bool m_inverseRevealed = false;       // P's inverse stands in P's cells, named so on the drawing

    Canvas* m_canvas = nullptr;
    std::array<MaskEdBox*, 4> m_P{}, m_G{};
    std::array<MaskEdBox*, 2> m_b{}, m_a{};
    MaskEdBox* m_helps = nullptr;
    MaskEdBox* m_errors = nullptr;
    QPushButton* m_resBut = nullptr;
    QPushButton* m_help = nullptr;
};

} // namespace tavir
