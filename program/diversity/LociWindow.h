#pragma once
// The Loci window: population size, number of loci, a, d and p in; the expected mean and
// SD and a histogram of a simulated sample out. The window keeps its own repeat seed, so a
// resize draws the same sample again and ReRun draws a new one.

#include "LociCore.h"
#include "WindowState.h"

#include <QWidget>

class QPushButton;

namespace tavir {

class Canvas;
class MaskEdBox;
class UiServices;

class LociWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Loci";
    static constexpr long HelpContext = 1000000176;

    LociWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    // ReRun: a new seed, then a run with the current inputs.
    void clickReRun();
    // Reads and checks the boxes, simulates with the window's seed and draws.
    void RunLoci();

    int seed() const { return m_seed; }
    // The repeat seed (0 to 99) that the next run and resize use.
    void setSeed(int seed) { m_seed = seed; }
    const LociParams& params() const { return m_params; }
    const LociSample& sample() const { return m_sample; }
    Canvas* canvas() const { return m_canvas; }
    // Height of one animal's cell as drawn: the sample's, or less where the tallest bar
    // would not fit the drawing.
    double drawnCellHeight() const { return m_cellHeight; }
    MaskEdBox* box(const char* name) const;

protected:

private:
    void buildControls();
    void draw();
    void keepTextsWhole();
    double fittedCellHeight() const;

    UiServices& m_ui;
    LoadingState m_loading;
    int m_seed = 0;
    LociParams m_params;
    LociSample m_sample;
    double m_cellHeight = 0;
    Canvas* m_canvas = nullptr;
    QPushButton* m_reRun = nullptr;
    MaskEdBox* m_popSize = nullptr;
    MaskEdBox* m_numLoci = nullptr;
    MaskEdBox* m_aEffect = nullptr;
    MaskEdBox* m_dEffect = nullptr;
    MaskEdBox* m_geneFreq = nullptr;
};

} // namespace tavir
