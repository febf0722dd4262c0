#pragma once
// The CrossTable window: a table of crosses, each with its ten effect coefficients and its
// merit predicted from the effect row, or typed in as observed; effects of marked groups are
// estimated by least squares from the observed crosses. Row and group states are kept in
// variables; cell colours only show them.

#include "CrossTableModel.h"

#include <QLineF>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tavir {

class Canvas;
class UiServices;

class CrossTableWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "CrossTable";
    static constexpr long HelpContext = 1000000368;

    enum class RowKind { Notation, Purebred, HandEntered };

    CrossTableWindow(UiServices& ui, int number, QWidget* parent = nullptr);
    ~CrossTableWindow() override;

    // The user's actions, as clicks and keys do them.
    void setBreedCount(int breeds);          // picks 2, 3 or 4 in the breed-number list
    void clickNewRow();
    void clickPurebreeds();
    void clickReset();
    void clickUpdate();
    void clickCalculate();
    void clickChangeTrait();
    void setObserved(int row, bool on);
    void setGroupMarked(int group, bool on);
    // Typing a whole text into a cell, as the key releases leave it.
    void typeCross(int row, const QString& text);
    void typeCoefficient(int row, int column, const QString& text);
    void typeMerit(int row, const QString& text);
    void typeEffect(int column, const QString& text);
    void pressEnter(int row);                // Enter in the cross cell
    void leaveCross(int row);                // focus leaves the cross cell

    // The modal breed-and-trait dialog behind Breed / Trait (true after OK); tests replace it.
    void setBreedTraitDialog(std::function<bool()> dialog) { m_breedTraitDialog = std::move(dialog); }

    int breedCount() const { return m_breeds; }
    int trait() const { return m_trait; }
    const std::array<int, 5>& tableBreeds() const { return m_tableBreeds; }
    int rowCount() const { return m_rowCount; }
    RowKind rowKind(int row) const;
    QString crossText(int row) const;
    QString coefficientText(int row, int column) const;
    QString meritCellText(int row) const;
    QString effectCellText(int column) const;
    bool meritEmphasised(int row) const;
    bool columnVisible(int column) const;
    bool breedNumberEnabled() const;
    // The cell a navigation key moves to from cell, or null when the focus stays.
    QWidget* navigationTarget(QWidget* cell, int key) const;
    QLineEdit* crossCell(int row) const;
    QLineEdit* coefficientCell(int row, int column) const;
    QLineEdit* meritCell(int row) const;
    QLineEdit* effectCell(int column) const;
    // The bracket over the effect columns, in the pixels of its canvas: Line1 and the ticks
    // Line2(0) to Line2(6).
    const Canvas* bracket() const { return m_bracket; }
    QLineF line1() const { return m_line1; }
    QLineF line2(int i) const { return m_line2.at(static_cast<size_t>(i)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QLineEdit* cross = nullptr;
        std::array<QLineEdit*, EffectCount> coef{};
        QLineEdit* merit = nullptr;
        QCheckBox* observed = nullptr;
        RowKind kind = RowKind::Notation;
        bool meritMarked = false;   // the merit cell shows an overflow mark the table wrote
    };
    enum class Cell { Cross, Coefficient, Merit, Effect, None };
    struct CellPlace { Cell kind = Cell::None; int row = -1; int column = -1; };

    void buildUi();
    void buildRow(int r);
    CellPlace place(const QObject* cell) const;
    void showRow(int r, bool on);
    void setRowKind(int r, RowKind kind);
    void paintRow(int r);
    void paintEffects();
    void breedNumberChanged(int index);
    void applyColumns();
    void drawBracket();
    Effects effects() const;
    Effects coefficients(int r) const;
    bool observed(int r) const;

    void updateRow(int r);
    void setMerit(int r, double merit);
    void updateRowMerit(int r);
    void markBestMerit();
    void updateFromCoreData();
    void evaluateRow(int r);
    void focusMoved(QWidget* now);
    void crossTextCheck(int r);
    void refreshRows();
    void showTraitCaption(const char* labelKey);
    void growToContent();
    void fitColumns();
    void applyMinimumSize();
    QSize smallestSize() const;

    UiServices& m_ui;
    int m_number;
    int m_breeds = 3;
    int m_trait = 1;
    std::array<int, 5> m_tableBreeds{0, 1, 2, 3, 4};   // core-data breed of table breed b
    std::function<bool()> m_breedTraitDialog;
    QString m_windowTitle;
    QMetaObject::Connection m_focusWatch;   // the application's focus changes, cut before the children go
    int m_rowCount = 1;
    bool m_tableReady = true;
    int m_crossLeftPending = -1;         // cross cell whose focus went to the menu bar or away
    int m_loadHeight = 0;
    int m_cellWidth = 0;                 // effect and coefficient cells at load
    int m_meritWidth = 0;                // merit cells at load

    std::array<Row, MaxTableRows> m_rows;
    std::array<QLabel*, EffectCount> m_headings{};
    std::array<QLineEdit*, EffectCount> m_effects{};
    std::array<QCheckBox*, 4> m_groups{};
    QComboBox* m_breedNumber = nullptr;
    QPushButton* m_newRow = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_changeTrait = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_calculate = nullptr;
    QLabel* m_label1 = nullptr;
    QScrollArea* m_scroll = nullptr;
    Canvas* m_bracket = nullptr;
    QLineF m_line1;
    std::array<QLineF, 7> m_line2{};
};

} // namespace tavir
