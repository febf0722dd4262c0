#pragma once
// The Relatives window: a small pedigree on a 10 x 10 grid with a phenotype label and a
// result label (EBV or inbreeding coefficient) per animal. The user switches links,
// edits phenotypes and draws pedigrees of his own; every change is evaluated at once.

#include "RelativesCore.h"

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tavir {

class Canvas;
class UiServices;

class RelativesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto Key = "Relatives";
    static constexpr long HelpContext = 1000000256;

    RelativesWindow(UiServices& ui, int number, QWidget* parent = nullptr);

    const RelativesCore& core() const { return m_core; }
    Canvas* canvas() const { return m_canvas; }
    int labelCount() const { return static_cast<int>(m_tphen.size()); }
    QLabel* phenotypeLabel(int j) const { return m_tphen.at(j); }
    QLabel* resultLabel(int j) const { return m_tebv.at(j); }
    Canvas* phenotypeEditor() const { return m_phenPic; }

    // The window's handlers, public so that the Modules menu and tests reach them alike.
    void PedTen_Click();
    void Pedsixteen_Click();
    void PedCustom_Click();
    void AllLinks_Click();
    void FitMeanButton_Click();
    void GlobHerit_Click();
    void GlobPhen_Click();
    void OptEbv_Click();
    void OptInb_Click();
    void Form_MouseDown(double x, double y);
    void Form_MouseMove(double x, double y);
    void Form_MouseUp(double x, double y);
    void PhenPic_MouseDown(double x);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeButtons();
    void fitCaption(QWidget* w);
    void showPedigree();
    void redraw();
    void drawKey();
    void drawLinks();
    void drawLink(int k, bool sire);
    void drawCustom();
    void drawBand(QPointF end);
    void drawPhenEditorFace();
    void placeLabels();
    void setLabelCount(int count);
    void showLabels(bool visible);
    void showPhenEditor();
    void recomputeResults(const char* meanKey);
    void refuse(const char* key);
    QPointF topCentre(int k) const;

    UiServices& m_ui;
    RelativesCore m_core;
    Canvas* m_canvas = nullptr;
    Canvas* m_phenPic = nullptr;
    QPushButton* m_pedTen = nullptr;
    QPushButton* m_pedSixteen = nullptr;
    QPushButton* m_pedCustom = nullptr;
    QPushButton* m_allLinks = nullptr;
    QPushButton* m_fitMean = nullptr;
    QPushButton* m_globPhen = nullptr;
    QPushButton* m_globHerit = nullptr;
    QRadioButton* m_optEbv = nullptr;
    QRadioButton* m_optInb = nullptr;
    std::vector<QLabel*> m_tphen;    // element j belongs to animal j + 1
    std::vector<QLabel*> m_tebv;
    std::vector<double> m_shownPhen; // what the phenotype labels show until the editor's accept
    // A pedigree of one's own: each link as it was made, with the mark it wrote at the parent.
    // The links are drawn in exclusive-or mode, so the picture is drawn again in this order.
    struct DrawnLink {
        int child = 0;
        int parent = 0;
        QString mark;
    };
    void drawCustomLink(const DrawnLink& link);
    std::vector<DrawnLink> m_drawnLinks;
    std::optional<QPointF> m_bandEnd;    // the rubber band's end while one is on the drawing

    bool m_keyShown = true;          // the key is drawn at start only; any clearing removes it
    bool m_allLinksOn = true;        // what the next AllLinks click does follows this, not its caption
    bool m_instructionsOff = false;  // Cancel on an instruction box stops later ones
    int m_picked = 0;
    bool m_dragging = false;
};

} // namespace tavir
