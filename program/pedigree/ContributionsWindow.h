#pragma once
// The Contributions window: runs the gene-flow library on a small population under mass
// selection, draws the selected parents' pedigree and the graph of the founders' long-term
// contributions against their breeding values, and shows the contributions of a picked animal.

#include "ContributionsCore.h"
#include "PedigreeLayout.h"
#include "WindowState.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class PedigreeDrawing;
class UiServices;

class ContributionsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Contributions";
    static constexpr long HelpContext = 1000000352;

    ContributionsWindow(UiServices& ui, int number, QWidget* parent = nullptr);
    ~ContributionsWindow() override;

    // Where the library is looked for (tests); empty: the program's folder.
    void setLibraryFolder(const QString& folder) { m_libraryFolder = folder; }

    // The user's actions, public so that tests drive them as clicks do.
    void Run_dll_Click();
    // Takes a run's results: lays out and draws its pedigree and graph (Run_dll_Click's end).
    void showRun(ContributionsRun run);
    void ResetPed_Click();
    void Check1_Click();
    void showSex(bool dams);                 // Option1 (sires) / Option2 (dams) clicked by the user
    // Picks in user coordinates; code = button (1 left, 2 right) + 10 x Shift, others only
    // switch the sex shown.
    void Tree_MouseDown(double x, double y, int code);
    void Picture1_MouseDown(double x, double y);

    const std::optional<ContributionsRun>& run() const { return m_run; }
    const PedigreeLayout& layout() const { return m_layout; }
    const std::vector<double>& values() const { return m_values; }
    int pickedAnimal() const { return m_picked; }
    int markedAnimal() const { return m_marked; }
    int showDirection() const { return m_direction; }
    bool showingDams() const;
    Canvas* tree() const { return m_tree; }
    Canvas* graph() const { return m_graph; }
    MaskEdBox* box(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class TreeView { Whole, Descendants, Ancestors };

    void buildControls();
    void setControlsEnabled(bool on);
    void layOut();
    void redrawTree();
    void fitTreeToLabels();
    void DrawContGraph();
    void ShowPicked(int code, int animal);
    static int codeOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    UiServices& m_ui;
    LoadingState m_loading;
    bool m_placed = false;
    QString m_libraryFolder;
    std::optional<ContributionsRun> m_run;   // the settings, pedigree and graph of the last good run
    PedigreeLayout m_layout;
    std::unique_ptr<PedigreeDrawing> m_drawing;
    std::vector<double> m_values;            // the gauges' values per animal
    int m_picked = 0;                        // the animal the tree's values belong to
    int m_marked = 0;                        // the animal last picked, marked on the graph
    int m_direction = 1;
    TreeView m_view = TreeView::Whole;
    bool m_settingSex = false;               // a pick sets the options; their handlers wait

    Canvas* m_tree = nullptr;
    Canvas* m_graph = nullptr;
    MaskEdBox* m_hh = nullptr;
    MaskEdBox* m_sires = nullptr;
    MaskEdBox* m_dams = nullptr;
    MaskEdBox* m_noff = nullptr;
    QPushButton* m_runButton = nullptr;
    QPushButton* m_resetPed = nullptr;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_option2 = nullptr;
    QCheckBox* m_check1 = nullptr;
};

} // namespace tavir
