#pragma once
// The core-data editor: every field of the core data the user may change, in 94 cells,
// stored back for the session (OK), also to a parameter file (Save), or the index inputs
// only, right before the selection-index dialog recalculates the index weights.
// A cell is written back only when the user changed its text.

#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;

namespace tavir {

class EditCoreWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr long HelpContext = 1000000096;
    explicit EditCoreWindow(QWidget* parent = nullptr);

    // The box of a cell by its objectName ("Tsd(0)"); null when there is none.
    QLineEdit* cell(const QString& name) const;
    QLineEdit* cell(int index) const { return m_cells.at(static_cast<size_t>(index)); }

    // StoreCoreData: writes the edited cells into the core data; false (after a message)
    // when a number cell is not a number, and then nothing is stored.
    bool storeCoreData();
    void okClicked();        // store; the window stays open
    void saveClicked();      // store, then the main window's File > Save
    void recalcClicked();    // store the index inputs, selection-index dialog, new weights

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool store(bool indexInputsOnly);
    void showCell(int index);
    void closeWindow();

    std::vector<QLineEdit*> m_cells;   // in the order of editCoreCells()
    QStringList m_shown;               // each cell's text when last filled or stored
    bool m_closed = false;
};

// The editor while it exists.
EditCoreWindow* editCoreWindow();

} // namespace tavir
