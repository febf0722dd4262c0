#pragma once
// The Loops window: a pedigree read from a file or drawn by hand, laid out and drawn; a
// picked animal's inbreeding coefficient and the paths through its common ancestors,
// highlighted one at a time; zoom and the curvature of links over several generations.

#include "LoopsCore.h"
#include "PedigreeLayout.h"
#include "WindowState.h"

#include <QWidget>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace tavir {

class Canvas;
class PedigreeDrawing;
class UiServices;

class LoopsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Loops";
    static constexpr long HelpContext = 1000000384;

    LoopsWindow(UiServices& ui, int number, QWidget* parent = nullptr);
    ~LoopsWindow() override;

    enum class EditorPhase { Off, Placing, Linking };

    // The user's actions, public so that tests drive them as clicks do.
    void OpenPed_Click();
    void CmdSave_Click();
    void Reset_Click();
    void drawNewPed_Click();
    void showAll_Click();
    void List1_Click(int row);
    void zoomIn_Click();
    void zoomOut_Click();
    void resetZoom_Click();
    void setCurvature(int value);           // the scroll bar arcCurve, 0..50
    // Pointer on the drawing, in its user coordinates.
    void Tree_MouseDown(double x, double y);
    void Tree_MouseMove(double x, double y);
    void Tree_MouseUp(double x, double y);

    const LoopsCore& core() const { return m_core; }
    const PedigreeLayout& layout() const { return m_layout; }
    Canvas* tree() const { return m_tree; }
    QListWidget* pathList() const { return m_list1; }
    QListWidget* editorList() const { return m_list2; }
    EditorPhase editorPhase() const { return m_phase; }
    const PedigreeEditor& editor() const { return m_editor; }
    double zoomMargin() const { return m_zoomMargin; }
    const QString& fileName() const { return m_fileName; }
    int shownView() const { return m_shownView; }   // 0 none, k path k, paths + 1 all paths
    int pathAnimal() const { return m_pathAnimal; }
    int pathCount() const { return static_cast<int>(m_paths.size()); }
    QString labelText(const char* name) const;
    // Where the centre of editor cell (column, row) lies, for tests.
    static QPointF cellCentre(int column, int row) { return {column + 0.5, row + 0.5}; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QString ChoosePedFile();
    bool takePedigreeFile(const QString& path);   // false after a refusal
    void ViewReset();
    void ResetScale();
    void ApplyZoom();
    void zoomBy(double step);
    void redrawAll();
    void display(bool dimmed);
    void ShowPickedPaths(int animal);
    void ShowPaths(int animal);
    void drawView(int view);
    void highlight(const InbreedingPath& path, bool single);
    void clearAnimalLabels();
    void addPathLine(int number, const InbreedingPath& path);
    void addTotalLine(const char* key);
    void setEditing(bool on);
    void drawEditor();
    void drawEditorLink(int child, int parent);
    double curvature() const;

    UiServices& m_ui;
    LoadingState m_loading;
    bool m_placed = false;
    LoopsCore m_core;
    PedigreeLayout m_layout;
    PedigreeEditor m_editor;
    std::unique_ptr<PedigreeDrawing> m_drawing;
    QString m_fileName;
    bool m_firstOpen = true;

    // Path display: the animal, its paths, the view on show and the next one.
    int m_pathAnimal = 0;
    std::vector<InbreedingPath> m_paths;
    int m_shownView = 0;
    int m_nextView = 1;
    bool m_listing = false;      // the first round still logs each view in List1

    double m_zoomMargin = 0.1;
    int m_curve = 25;

    EditorPhase m_phase = EditorPhase::Off;
    bool m_linkStart = false;    // List2 still shows the linking instructions
    int m_linkChild = 0;         // offspring being dragged from (0: none)

    Canvas* m_tree = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_newPed = nullptr;
    QPushButton* m_showAll = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_resetZoom = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QGroupBox* m_frame4 = nullptr;
    QGroupBox* m_frame5 = nullptr;
    QGroupBox* m_frame6 = nullptr;
    QLabel* m_aNumber = nullptr;
    QLabel* m_inCoeff = nullptr;
    QLabel* m_pNumber = nullptr;
    QLabel* m_pCoeff = nullptr;
    QLabel* m_pComAnc = nullptr;
    QLabel* m_numPathLabel = nullptr;
    QLabel* m_aPNumber = nullptr;
    QLabel* m_arcPercent = nullptr;
    QLabel* m_drawErrors = nullptr;
    QScrollBar* m_arcCurve = nullptr;
    QListWidget* m_list1 = nullptr;
    QListWidget* m_list2 = nullptr;
};

} // namespace tavir
