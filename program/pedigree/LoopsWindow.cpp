/*
 * Shows a pedigree on a canvas and steps through the inbreeding paths of a picked animal, or lets
 * the user draw a new pedigree on a 10 by 10 grid. A file read by takePedigreeFile or a finished
 * drawing goes into m_core, and ViewReset then lays it out in m_layout and draws it through
 * m_drawing. A mouse press on an animal fetches its paths from m_core, and repeated presses cycle
 * through the views. m_phase decides what the canvas shows and how pointer events are read, so
 * redraws and clicks test it first. While the editor is on, opening, saving, zoom and reset do
 * nothing.
 */
#include "LoopsWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Palette.h"
#include "PedigreeDrawing.h"
#include "Random.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tavir {
namespace {

// Palette colours of the drawing.
constexpr int kPathUp = 14;       // links of the plain drawing and of a path up to its ancestor
constexpr int kPathDimmed = 8;    // links of the dimmed drawing
constexpr int kPathDown = 11;     // a single path below its common ancestor
constexpr int kPenWhite = 15;
constexpr int kPenGrey = 8;
constexpr double kZoomStep = 0.025;
// A margin of -0.5 makes the scale's edges meet; zooming in stops well before that. Zooming
// out has no bound.
constexpr double kZoomMarginMin = -0.4;

QString signedNumber(int v) { return printNumber(v).chopped(1); }   // sign position, no trailing blank

// List lines keep their tab-separated fields; the list shows them in columns.
QString expandTabs(const QString& s)
{
    QString out;
    for (QChar c : s) {
        // A tab adds at least one blank, then fills up to the next multiple of 8: after 5
        // characters it adds 3 blanks, after 8 characters it adds 8.
        if (c == u'\t') {
            do out += u' ';
            while (out.size() % 8);
        } else out += c;
    }
    return out;
}

} // namespace

LoopsWindow::LoopsWindow(UiServices& ui, int number, QWidget* parent) : QWidget(parent), m_ui(ui)
{
    Q_UNUSED(number);   // the caption carries no window number
    // Held until the constructor returns; setCurvature tests m_loading and leaves out its redraw
    // for that time.
    LoadingGuard loading(m_loading);
    setObjectName(QString::fromLatin1(Key));
    buildControls();
    SetCaptionsLoops(this);
    // Needs the canvas made by buildControls, and must exist before OpenPed_Click below, whose
    // ViewReset draws through it.
    m_drawing = std::make_unique<PedigreeDrawing>(*m_tree, m_layout);
    m_reset->setEnabled(false);
    m_save->setEnabled(false);
    m_frame6->hide();
    setWindowTitle(LT("MV018_0066"));
    resize(twipsToPixels(10185), twipsToPixels(7245));
    m_arcPercent->setText(u' ' + QString::number(m_curve * 2) + u'%');
    OpenPed_Click();
}

// Defined here, where PedigreeDrawing is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
LoopsWindow::~LoopsWindow() = default;

void LoopsWindow::buildControls()
{
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* treeBox = new QVBoxLayout(frame1);
    treeBox->setContentsMargins(2, 2, 2, 2);
    m_tree = new Canvas(frame1);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setBackColor(rgbColor(0, 0, 64));
    m_tree->setForeColor(qbColor(kPenWhite));
    m_tree->setFontFamily(QStringLiteral("Times New Roman"));
    m_tree->setFontSize(12);
    m_tree->setMinimumSize(200, 200);
    m_tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treeBox->addWidget(m_tree);
    top->addWidget(frame1, 1);

    auto* side = new QWidget(this);
    side->setFixedWidth(230);
    auto* col = new QVBoxLayout(side);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    top->addWidget(side);

    auto button = [&](const char* name, QWidget* parent) {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto label = [&](const char* name, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto group = [&](const char* name) {
        auto* g = new QGroupBox(side);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };

    auto* buttons = new QGridLayout;
    m_open = button("OpenPed", side);
    m_save = button("CmdSave", side);
    m_reset = button("Reset", side);
    m_newPed = button("drawNewPed", side);
    buttons->addWidget(m_open, 0, 0);
    buttons->addWidget(m_save, 0, 1);
    buttons->addWidget(m_reset, 1, 0);
    buttons->addWidget(m_newPed, 1, 1);
    col->addLayout(buttons);

    m_frame2 = group("Frame2");
    auto* details = new QGridLayout(m_frame2);
    details->setContentsMargins(4, 2, 4, 2);
    details->setVerticalSpacing(1);
    // Row r of the grid takes its caption label from names[r][0] and its value label from
    // names[r][1]. The pointers in values follow the same order, so a row added or moved in one
    // array must be changed in the other and in the loop bound.
    const char* names[][2] = {{"Label1", "aNumber"}, {"Label2", "inCoeff"}, {"Label3", "pNumber"},
                              {"Label4", "pCoeff"}, {"Label5", "pComAnc"}};
    QLabel** values[] = {&m_aNumber, &m_inCoeff, &m_pNumber, &m_pCoeff, &m_pComAnc};
    for (int r = 0; r < 5; ++r) {
        details->addWidget(label(names[r][0], m_frame2), r, 0);
        *values[r] = label(names[r][1], m_frame2);
        (*values[r])->setMinimumWidth(60);
        details->addWidget(*values[r], r, 1);
    }
    details->setColumnStretch(1, 1);
    col->addWidget(m_frame2);

    m_frame5 = group("Frame5");
    auto* paths = new QGridLayout(m_frame5);
    paths->setContentsMargins(4, 2, 4, 2);
    paths->setVerticalSpacing(1);
    m_numPathLabel = label("numPathLabel", m_frame5);
    m_aPNumber = label("aPNumber", m_frame5);
    m_showAll = button("showAll", m_frame5);
    paths->addWidget(m_numPathLabel, 0, 0, 1, 2);
    paths->addWidget(m_aPNumber, 0, 2);
    paths->addWidget(m_showAll, 1, 0, 1, 3);
    paths->addWidget(label("Label6", m_frame5), 2, 0);
    paths->addWidget(label("Label7", m_frame5), 2, 1);
    paths->addWidget(label("Label8", m_frame5), 2, 2);
    m_list1 = new QListWidget(m_frame5);
    m_list1->setObjectName(QStringLiteral("List1"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(9);
    m_list1->setFont(mono);
    m_list1->setMinimumHeight(60);
    paths->addWidget(m_list1, 3, 0, 1, 3);
    col->addWidget(m_frame5, 1);

    m_frame6 = group("Frame6");
    auto* editor = new QVBoxLayout(m_frame6);
    editor->setContentsMargins(4, 2, 4, 2);
    m_list2 = new QListWidget(m_frame6);
    m_list2->setObjectName(QStringLiteral("List2"));
    m_list2->setWordWrap(true);
    editor->addWidget(m_list2, 1);
    m_drawErrors = label("txtDrawErrors", m_frame6);
    m_drawErrors->setWordWrap(true);
    m_drawErrors->setMinimumHeight(40);
    m_drawErrors->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    editor->addWidget(m_drawErrors);
    col->addWidget(m_frame6, 1);

    m_frame3 = group("Frame3");
    auto* zoom = new QHBoxLayout(m_frame3);
    zoom->setContentsMargins(4, 2, 4, 2);
    m_zoomIn = button("zoomIn", m_frame3);
    m_zoomOut = button("zoomOut", m_frame3);
    m_resetZoom = button("resetZoom", m_frame3);
    for (QPushButton* b : {m_zoomIn, m_zoomOut, m_resetZoom}) zoom->addWidget(b);
    col->addWidget(m_frame3);

    m_frame4 = group("Frame4");
    auto* curve = new QHBoxLayout(m_frame4);
    curve->setContentsMargins(4, 2, 4, 2);
    m_arcCurve = new QScrollBar(Qt::Horizontal, m_frame4);
    m_arcCurve->setObjectName(QStringLiteral("arcCurve"));
    m_arcCurve->setRange(0, 50);
    m_arcCurve->setSingleStep(1);
    m_arcCurve->setPageStep(5);
    // Set before valueChanged is connected further down, so this first value does not reach
    // setCurvature.
    m_arcCurve->setValue(m_curve);
    m_arcPercent = label("arcPercent", m_frame4);
    m_arcPercent->setMinimumWidth(40);
    curve->addWidget(m_arcCurve, 1);
    curve->addWidget(m_arcPercent);
    col->addWidget(m_frame4);

    connect(m_open, &QPushButton::clicked, this, &LoopsWindow::OpenPed_Click);
    connect(m_save, &QPushButton::clicked, this, &LoopsWindow::CmdSave_Click);
    connect(m_reset, &QPushButton::clicked, this, &LoopsWindow::Reset_Click);
    connect(m_newPed, &QPushButton::clicked, this, &LoopsWindow::drawNewPed_Click);
    connect(m_showAll, &QPushButton::clicked, this, &LoopsWindow::showAll_Click);
    connect(m_zoomIn, &QPushButton::clicked, this, &LoopsWindow::zoomIn_Click);
    connect(m_zoomOut, &QPushButton::clicked, this, &LoopsWindow::zoomOut_Click);
    connect(m_resetZoom, &QPushButton::clicked, this, &LoopsWindow::resetZoom_Click);
    connect(m_arcCurve, &QScrollBar::valueChanged, this, &LoopsWindow::setCurvature);
    // The row number is all List1_Click needs, because the list holds the paths in view order.
    connect(m_list1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(m_list1->row(item)); });
    // Every mouse button picks, places and links alike.
    connect(m_tree, &Canvas::mousePressed, this, [this](double x, double y) { Tree_MouseDown(x, y); });
    connect(m_tree, &Canvas::mouseMoved, this, [this](double x, double y) { Tree_MouseMove(x, y); });
    connect(m_tree, &Canvas::mouseReleased, this, [this](double x, double y) { Tree_MouseUp(x, y); });
    redrawOnResize(m_tree, &m_loading, [this] { redrawAll(); });
}

// Looks the label up by its object name, so renaming a label in buildControls breaks callers
// without a compile error: an unknown name gives an empty string, just like an empty label.
QString LoopsWindow::labelText(const char* name) const
{
    const auto* l = findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

void LoopsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed) return;
    m_placed = true;
}

// --- Opening and saving ---------------------------------------------------------------

QString LoopsWindow::ChoosePedFile()
{
    // After a drawn pedigree m_fileName is empty, so the dialog starts in StartDir again and not
    // in the folder of the last file.
    const QString start = m_fileName.isEmpty() ? tavir::core().StartDir : QFileInfo(m_fileName).absolutePath();
    FileDialogRequest req{start, QStringLiteral("*.txt"), LT("MV018_0077"), LT("MV018_0078"), LT("MV018_0079")};
    return m_ui.openFileName(req);
}

void LoopsWindow::OpenPed_Click()
{
    if (m_phase != EditorPhase::Off) return;
    m_save->setEnabled(false);
    QString path;
    if (m_firstOpen) {
        // The first open takes "tree.txt" from the current folder.
        m_firstOpen = false;
        // The flag is already cleared, so a missing tree.txt still uses up the first open, and the
        // next click goes straight to the dialog.
        path = QStringLiteral("tree.txt");
        if (!QFileInfo::exists(path)) return;   // the window stays as it is
    } else {
        path = ChoosePedFile();
        if (path.isEmpty()) return;
    }
    // A file that cannot be used changes nothing; the dialog comes back until a good file or a cancel.
    while (!takePedigreeFile(path)) {
        path = ChoosePedFile();
        if (path.isEmpty()) return;
    }
}

// Reads into a local value first; the file name, caption and m_core change only after a successful
// read, which lets OpenPed_Click loop on refusals while the old pedigree stays in view.
bool LoopsWindow::takePedigreeFile(const QString& path)
{
    PedigreeReadError error;
    std::optional<Pedigree> read = readPedigreeFile(path, error);
    if (!read) {
        m_ui.stop(LT("MV018_0043") + u'\r' + QFileInfo(path).fileName() + QStringLiteral(": ") + error.describe());
        return false;
    }
    m_fileName = path;
    // The caption names the file without its folder: a title too long for the frame is cut
    // at its end, which would take the file's own name.
    setWindowTitle(LT("MV018_0042") + QFileInfo(path).fileName());
    // Must come before ViewReset, which builds the layout from m_core.
    m_core.setPedigree(std::move(*read));
    ViewReset();
    return true;
}

void LoopsWindow::CmdSave_Click()
{
    // Tested here as well as through the disabled button, since the method is public and can be
    // called directly.
    if (m_phase != EditorPhase::Off) return;
    FileDialogRequest req{tavir::core().StartDir, QString(), LT("MV018_0002"), LT("MV018_0003"), LT("MV018_0004")};
    const QString name = m_ui.saveFileName(req);
    if (name.isEmpty()) return;   // nothing saved: the caption stays
    if (!writePedigreeFile(name, m_core.pedigree())) {
        m_ui.inform(LT("MV018_0006"));
        return;   // a file already there is unchanged; the window keeps its pedigree, caption and Save button
    }
    m_fileName = name;
    setWindowTitle(LT("MV018_0005") + QFileInfo(name).fileName());
    // Only a finished drawing enables Save again; a pedigree read from a file leaves it off.
    m_save->setEnabled(false);
}

// --- View -------------------------------------------------------------------------------

void LoopsWindow::ViewReset()
{
    setEditing(false);
    // setEditing enables Reset only when a layout is ready, which is not yet so for the first
    // pedigree; DrawPed below makes one.
    m_reset->setEnabled(true);
    ResetScale();
    m_tree->setFontBold(true);
    m_tree->setFontFamily(QStringLiteral("Times New Roman"));
    m_newPed->setText(LT("MV018_0071"));
    m_frame6->hide();
    for (QGroupBox* g : {m_frame2, m_frame3, m_frame4, m_frame5}) g->show();
    m_pathAnimal = 0;
    m_paths.clear();
    m_shownView = 0;
    m_nextView = 1;
    {
        // Without the block the bar would call setCurvature, which would redraw the previous
        // layout before the new one is made. That is why m_curve and the percent label are set by
        // hand below.
        const QSignalBlocker block(m_arcCurve);
        m_arcCurve->setValue(25);
    }
    m_curve = 25;
    m_arcPercent->setText(u' ' + QString::number(m_curve * 2) + u'%');

    const Pedigree& ped = m_core.pedigree();
    m_layout.setPedigree(ped.sire, ped.dam);
    m_layout.DrawPed(Random::global(), pixelsToTwips(m_tree->width()), pixelsToTwips(m_tree->height()));
    if (m_layout.large()) m_ui.beep();
    // The font size comes out of the layout, so it can be set only after DrawPed and must be set
    // before display.
    m_tree->setFontSize(m_layout.fontSize());
    display(false);
    clearAnimalLabels();
    m_numPathLabel->clear();
    m_aPNumber->clear();
    m_list1->clear();
}

void LoopsWindow::ResetScale()
{
    m_zoomMargin = 0.1;
    ApplyZoom();
}

void LoopsWindow::ApplyZoom()
{
    // A canvas without width or height counts as one pixel, so the scale never gets a zero extent
    // from it.
    const double w = pixelsToTwips(std::max(1, m_tree->width())), h = pixelsToTwips(std::max(1, m_tree->height()));
    const double m = m_zoomMargin;
    // The margin is the share of the canvas size added on each side. With w = 4000 and m = 0.1 the
    // scale starts at -400 and is 4800 wide; with m = -0.4 it starts at 1600 and is 800 wide, so
    // only the middle fifth shows.
    m_tree->setScale(-m * w, -m * h, w * (1 + 2 * m), h * (1 + 2 * m));
    // The factor 1.2 is 1 + 2 * 0.1 and stays the same at each zoom, so it must change together
    // with the margin set in ResetScale.
    m_drawing->setLayoutScale(w * 1.2, h * 1.2);   // the layout is made at the margin 0.1
}

double LoopsWindow::curvature() const { return PedigreeDrawing::arcK(m_curve); }

void LoopsWindow::display(bool dimmed)
{
    BusyCursor busy(m_ui);
    m_tree->setForeColor(qbColor(dimmed ? kPenGrey : kPenWhite));
    // Indexed by animal number, which starts at 1; slot 0 stays empty.
    std::vector<QString> labels(m_layout.count() + 1);
    for (int i = 1; i <= m_layout.count(); ++i) labels[i] = QString::number(i);
    m_drawing->displayLoops(labels, qbColor(dimmed ? kPathDimmed : kPathUp), curvature());
    m_tree->setForeColor(qbColor(kPenWhite));
}

// After a resize, zoom or curvature change: the same view again, without logging it.
void LoopsWindow::redrawAll()
{
    // The editor has its own scale of 10 by 10 cells, so neither the zoom nor the layout may be
    // applied to it.
    if (m_phase != EditorPhase::Off) {
        drawEditor();
        return;
    }
    if (!m_layout.ready()) return;
    ApplyZoom();
    // Fits the existing layout to the present canvas size without calling DrawPed, so a resize
    // does not start a new layout.
    m_layout.fitTo(pixelsToTwips(m_tree->width()), pixelsToTwips(m_tree->height()));
    if (m_pathAnimal == 0 || m_shownView == 0) {
        display(false);
        return;
    }
    display(true);
    // Only draws: m_nextView and the list stay as they are, so the next press on the animal goes
    // on where the user was.
    drawView(m_shownView);
}

void LoopsWindow::Reset_Click()
{
    if (m_phase != EditorPhase::Off || !m_layout.ready()) return;
    clearAnimalLabels();
    m_numPathLabel->clear();
    m_aPNumber->clear();
    m_list1->clear();
    // With 0 here even the same animal counts as a new pick in ShowPaths and starts a fresh round.
    // Layout, zoom and curvature are kept.
    m_pathAnimal = 0;
    m_paths.clear();
    m_shownView = 0;
    m_nextView = 1;
    display(false);
}

void LoopsWindow::zoomBy(double step)
{
    if (m_phase != EditorPhase::Off) return;
    const double next = m_zoomMargin + step;
    // Twenty steps of 0.025 lead from 0.1 to -0.4, and rounding may leave the sum a hair below the
    // limit. The tolerance lets the twentieth step through; the next one, at -0.425, beeps and
    // changes nothing.
    if (next < kZoomMarginMin - 1e-9) {
        m_ui.beep();
        return;
    }
    m_zoomMargin = next;
    // redrawAll returns before its own ApplyZoom while no layout is ready, so the scale is set
    // here too.
    ApplyZoom();
    redrawAll();
}

void LoopsWindow::zoomIn_Click() { zoomBy(-kZoomStep); }
void LoopsWindow::zoomOut_Click() { zoomBy(kZoomStep); }

void LoopsWindow::resetZoom_Click()
{
    if (m_phase != EditorPhase::Off) return;
    ResetScale();
    redrawAll();
}

// Serves the scroll bar and direct calls. A direct call moves the bar with its signals blocked, or
// the bar would call back into this method and redraw twice. The label shows twice the value: 25
// reads 50%.
void LoopsWindow::setCurvature(int value)
{
    value = std::clamp(value, 0, 50);
    if (m_arcCurve->value() != value) {
        const QSignalBlocker block(m_arcCurve);
        m_arcCurve->setValue(value);
    }
    m_curve = value;
    m_arcPercent->setText(u' ' + QString::number(value * 2) + u'%');
    if (!m_loading.isLoading()) redrawAll();
}

// --- Paths ------------------------------------------------------------------------------

void LoopsWindow::clearAnimalLabels()
{
    for (QLabel* l : {m_aNumber, m_inCoeff, m_pNumber, m_pCoeff, m_pComAnc}) l->clear();
}

void LoopsWindow::Tree_MouseDown(double x, double y)
{
    if (m_phase == EditorPhase::Placing) {
        // One unit is one cell, so x = 3.7 is column 3. floor is needed because a plain cast would
        // turn -0.4 into column 0 instead of -1.
        const int c = static_cast<int>(std::floor(x)), r = static_cast<int>(std::floor(y));
        if (!m_editor.place(c, r)) return;
        // The animal just placed is the last one, so the count is also its number.
        const int a = m_editor.count();
        m_tree->setForeColor(qbColor(kPenWhite));
        m_tree->text(c + (a >= 10 ? 0.2 : 0.3), r + 0.3, QString::number(a));
        // A full editor moves on to linking by itself, as if the button had been pressed.
        if (m_editor.full()) drawNewPed_Click();
        return;
    }
    if (m_phase == EditorPhase::Linking) {
        if (x < 0 || y < 0) return;
        const int child = m_editor.animalIn(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
        if (child == 0) return;
        const PedigreeEditor::Outcome o = m_editor.selectChild(child);
        if (!o.refusal.isEmpty()) {
            m_ui.beep();
            m_drawErrors->setText(o.refusal);
            return;
        }
        // Starts the drag: Tree_MouseMove and Tree_MouseUp do nothing while m_linkChild is 0.
        m_linkChild = child;
        m_tree->clearOverlay();
        return;
    }
    clearAnimalLabels();
    if (!m_layout.ready()) {
        m_ui.beep();
        return;
    }
    const int animal = m_layout.animalAt(x, y);
    if (animal == 0) return;   // an empty cell or a point outside the grid: the drawing stays
    ShowPickedPaths(animal);
}

void LoopsWindow::ShowPickedPaths(int animal)
{
    // The dimmed pedigree is drawn first, so that the path and labels from ShowPaths stand out on
    // top of it.
    display(true);
    ShowPaths(animal);
}

// Shows the next view of animal x and moves m_nextView on. A new animal loads its paths and starts
// a listing round; each further call for the same animal adds the line of the path it shows, until
// the total line closes the round.
void LoopsWindow::ShowPaths(int x)
{
    if (x < 1 || x > m_core.count()) {
        m_ui.message(LT("MV018_0080"));
        return;
    }
    if (x != m_pathAnimal) {
        m_pathAnimal = x;
        m_paths = m_core.paths(x);
        m_nextView = 1;
        m_list1->clear();
        m_listing = true;
        m_showAll->setEnabled(true);
    }
    const int p = pathCount();
    // Views 1 to p are single paths and p + 1 is all of them together; without paths the only view
    // is 1.
    const int view = std::clamp(m_nextView, 1, p + 1);
    drawView(view);
    if (m_listing) {
        if (view <= p) addPathLine(view, m_paths[view - 1]);
        else if (p > 0) {
            addTotalLine("MV018_0083");
            m_listing = false;
            m_showAll->setEnabled(false);
        }
    }
    // Wraps round after the view of all paths. With p = 3 the views run 1, 2, 3, 4 and back, since
    // 4 % 4 + 1 = 1; with p = 0 the result stays 1.
    m_nextView = view % (p + 1) + 1;
}

// Shows one path (view 1..p) or all of them (view p + 1) with the animal's read-outs.
void LoopsWindow::drawView(int view)
{
    const int x = m_pathAnimal;
    const int p = pathCount();
    m_shownView = view;
    m_drawing->offxy();
    m_tree->setForeColor(qbColor(kPenWhite));
    m_drawing->label(x, QString::number(x));
    m_aNumber->setText(QString::number(x));
    m_numPathLabel->setText(LT("MV018_0081") + signedNumber(x) + u':');
    m_inCoeff->setText(strN(5, m_core.inbreeding(x)));
    m_aPNumber->setText(QString::number(p));
    // An animal without paths comes with view 1 and p = 0, so neither branch runs: only its
    // number, coefficient and a path count of 0 are written.
    if (view <= p) {
        const InbreedingPath& path = m_paths[view - 1];
        highlight(path, true);
        m_pNumber->setText(QString::number(view));
        m_pCoeff->setText(strN(5, path.contribution));
        m_pComAnc->setText(signedNumber(path.ancestor));
    } else if (p > 0) {
        for (const InbreedingPath& path : m_paths) highlight(path, false);
        m_pNumber->setText(LT("MV018_0082"));
        m_pCoeff->clear();
        m_pComAnc->clear();
    }
}

// The loop from the animal up to the common ancestor (yellow) and down to the animal
// (light cyan when one path is shown); links over more than one row are arcs.
void LoopsWindow::highlight(const InbreedingPath& path, bool single)
{
    m_tree->setLineWidth(2);
    const double dx = m_drawing->labelDX(), dy = m_drawing->labelDY();
    bool pastAncestor = false;
    for (std::size_t i = 1; i < path.loop.size(); ++i) {
        const int a = path.loop[i - 1], b = path.loop[i];
        if (a == b) continue;
        // Both ends start at the label position shifted by dx. The animal with the smaller row
        // number also gets dy, so the link meets its label on the other edge; within one row
        // neither end gets it.
        QPointF pa(m_layout.x(a) + dx, m_layout.y(a)), pb(m_layout.x(b) + dx, m_layout.y(b));
        if (m_layout.row(a) < m_layout.row(b)) pa.ry() += dy;
        else if (m_layout.row(b) < m_layout.row(a)) pb.ry() += dy;
        // The colour is picked before pastAncestor is set, so the link that reaches the ancestor
        // still counts as going up. For a loop 9, 5, 2, 6, 9 with ancestor 2, a single path draws
        // 9-5 and 5-2 in kPathUp, then 2-6 and 6-9 in kPathDown.
        const QColor colour = qbColor(pastAncestor && single ? kPathDown : kPathUp);
        // Rows 2 and 3 are joined by a straight line, rows 2 and 5 by an arc.
        if (std::abs(m_layout.row(a) - m_layout.row(b)) <= 1) m_tree->line(pa.x(), pa.y(), pb.x(), pb.y(), colour);
        else if (!pastAncestor) m_drawing->ArcDraw(pb, pa, colour, curvature());   // b lies nearer the ancestor
        else m_drawing->ArcDraw(pa, pb, colour, curvature());
        const bool ancestor = b == path.ancestor;
        m_tree->setForeColor(qbColor(ancestor && single ? 12 : kPenWhite));
        m_drawing->label(b, QString::number(b));
        m_tree->setForeColor(qbColor(kPenWhite));
        if (ancestor) pastAncestor = true;
    }
    m_tree->setLineWidth(1);
}

void LoopsWindow::addPathLine(int number, const InbreedingPath& path)
{
    const QString line = u' ' + signedNumber(number) + u'\t' + strN(5, path.contribution) + u'\t'
                         + QStringLiteral("       ") + signedNumber(path.ancestor);
    auto* item = new QListWidgetItem(expandTabs(line));
    // The item shows the text with blanks, while the line with its tabs is kept as item data.
    item->setData(Qt::UserRole, line);
    m_list1->addItem(item);
}

void LoopsWindow::addTotalLine(const char* key)
{
    const QString line = LT(key) + u'\t' + strN(5, m_core.inbreeding(m_pathAnimal));
    auto* item = new QListWidgetItem(expandTabs(line));
    item->setData(Qt::UserRole, line);
    m_list1->addItem(item);
}

void LoopsWindow::List1_Click(int row)
{
    if (m_pathAnimal == 0 || row < 0 || row >= m_list1->count()) return;
    // Row 0 is path 1. With three paths the total line is row 3 and gives view 4, all paths; min
    // keeps the view within that range.
    const int view = std::min(row + 1, pathCount() + 1);
    // Ends the logging, so further presses on the animal do not add lines again for views already
    // listed.
    m_listing = false;
    display(true);
    drawView(view);
    m_nextView = view % (pathCount() + 1) + 1;
}

// Fills the list with each path and the total at once, without touching the drawing. The listing
// round ends here, and the next press on the animal starts again at view 1.
void LoopsWindow::showAll_Click()
{
    if (m_pathAnimal != 0) {
        m_list1->clear();
        clearAnimalLabels();
        for (int k = 0; k < pathCount(); ++k) addPathLine(k + 1, m_paths[k]);
        addTotalLine("MV018_0084");
        m_aNumber->setText(QString::number(m_pathAnimal));
        m_inCoeff->setText(strN(5, m_core.inbreeding(m_pathAnimal)));
        m_nextView = 1;
        m_listing = false;
    }
    m_showAll->setEnabled(false);
}

// --- Editor -----------------------------------------------------------------------------

// Open, Reset and Save wait while the editor is on; the zoom and path frames are hidden.
void LoopsWindow::setEditing(bool on)
{
    m_open->setEnabled(!on);
    m_reset->setEnabled(!on && m_layout.ready());
    if (on) m_save->setEnabled(false);
    m_tree->clearOverlay();
    m_linkChild = 0;
    if (!on) m_phase = EditorPhase::Off;
}

// One button takes the editor through its phases: Off to Placing, Placing to Linking, and Linking
// back to Off with the drawn pedigree handed to m_core. Until that last step m_core keeps the
// previous pedigree.
void LoopsWindow::drawNewPed_Click()
{
    switch (m_phase) {
    case EditorPhase::Off: {
        m_editor.start();
        setEditing(true);
        m_pathAnimal = 0;
        m_paths.clear();
        m_shownView = 0;
        m_list2->clear();
        m_drawErrors->clear();
        m_frame6->show();
        for (QGroupBox* g : {m_frame2, m_frame3, m_frame4, m_frame5}) g->hide();
        m_curve = 10;
        {
            // m_phase is still Off at this point, so an unblocked change of the bar would redraw
            // the old pedigree through setCurvature.
            const QSignalBlocker block(m_arcCurve);
            m_arcCurve->setValue(m_curve);
        }
        m_arcPercent->setText(u' ' + QString::number(m_curve * 2) + u'%');
        m_phase = EditorPhase::Placing;
        for (int k = 7; k <= 23; ++k) {
            if (k == 13 || k == 16 || k == 20 || k == 22) m_list2->addItem(QString());
            // The number is padded to four digits, so k = 7 gives the key MV018_0007. The empty
            // items added before some keys separate the groups of instructions.
            m_list2->addItem(LT(QStringLiteral("MV018_%1").arg(k, 4, 10, QLatin1Char('0')).toLatin1().constData()));
        }
        m_newPed->setText(LT("MV018_0024"));
        drawEditor();
        break;
    }
    case EditorPhase::Placing:
        // Linking needs at least one animal; without one the phase stays Placing.
        if (m_editor.count() == 0) {
            m_ui.message(LT("MV018_0025"));
            return;
        }
        m_editor.startLinking();
        m_list2->clear();
        for (int k = 26; k <= 39; ++k) {
            if (k == 30 || k == 34 || k == 36 || k == 38) m_list2->addItem(QString());
            m_list2->addItem(LT(QStringLiteral("MV018_%1").arg(k, 4, 10, QLatin1Char('0')).toLatin1().constData()));
        }
        m_linkStart = true;
        m_linkChild = 0;
        m_phase = EditorPhase::Linking;
        m_newPed->setText(LT("MV018_0040"));
        drawEditor();
        break;
    case EditorPhase::Linking:
        setEditing(false);
        m_newPed->setText(LT("MV018_0041"));
        // Has to precede ViewReset, which lays out whatever m_core holds.
        m_core.setPedigree(m_editor.pedigree());
        m_fileName.clear();
        setWindowTitle(LT("MV018_0066"));   // a drawn pedigree has no file yet
        ViewReset();
        m_save->setEnabled(true);
        break;
    }
}

// Rebuilds the whole grid from m_editor, so a resize loses no animals or links. The numbers are
// placed with the same offsets as in Tree_MouseDown.
void LoopsWindow::drawEditor()
{
    m_tree->clear();
    // Makes one unit equal to one cell, which the pointer handlers rely on when they take the
    // floor of a coordinate as column or row.
    m_tree->setScaleCorners(0, 0, 10, 10);
    m_tree->setFontSize(12);
    m_tree->setFontBold(true);
    for (int k = 1; k <= 9; ++k) {
        m_tree->line(0, k, 10, k, qbColor(9));
        m_tree->line(k, 0, k, 10, qbColor(9));
    }
    m_tree->setForeColor(qbColor(kPenWhite));
    for (int a = 1; a <= m_editor.count(); ++a) {
        const PedigreeEditor::Cell& c = m_editor.cell(a);
        m_tree->text(c.column + (a >= 10 ? 0.2 : 0.3), c.row + 0.3, QString::number(a));
    }
    if (m_phase == EditorPhase::Linking)
        for (int a = 1; a <= m_editor.count(); ++a)
            for (int p : {m_editor.sire(a), m_editor.dam(a)})
                if (p > 0) drawEditorLink(a, p);
}

void LoopsWindow::drawEditorLink(int child, int parent)
{
    const PedigreeEditor::Cell& c = m_editor.cell(child);
    const PedigreeEditor::Cell& p = m_editor.cell(parent);
    m_drawing->ArcDraw(cellCentre(c.column, c.row), cellCentre(p.column, p.row), qbColor(kPenWhite), curvature());
}

void LoopsWindow::Tree_MouseMove(double x, double y)
{
    if (m_phase != EditorPhase::Linking || m_linkChild == 0) return;
    const PedigreeEditor::Cell& c = m_editor.cell(m_linkChild);
    const QPointF from = cellCentre(c.column, c.row);
    // The previous line is removed at each move, so only the one to the current pointer position
    // shows.
    m_tree->clearOverlay();
    m_tree->overlayLine(from.x(), from.y(), x, y, qbColor(kPenWhite));
}

void LoopsWindow::Tree_MouseUp(double x, double y)
{
    if (m_phase != EditorPhase::Linking || m_linkChild == 0) return;
    const int child = m_linkChild;
    // The drag ends before the checks below, so a release outside the grid or a refused link
    // leaves no animal being dragged.
    m_linkChild = 0;
    m_tree->clearOverlay();
    // The instructions stay until the first drag is released, even outside the grid; from then on
    // the list logs the links made.
    if (m_linkStart) {
        m_list2->clear();
        m_linkStart = false;
    }
    if (x < 0 || y < 0 || x >= 10 || y >= 10) return;   // released outside the grid
    const int parent = m_editor.animalIn(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    // parent may be an empty cell here. The outcome tells three cases apart: a link is logged and
    // drawn, a refusal beeps and shows its text, and anything else passes silently.
    const PedigreeEditor::Outcome o = m_editor.link(child, parent);
    if (o.linked) {
        m_list2->addItem(o.log);
        drawEditorLink(child, parent);
    } else if (!o.refusal.isEmpty()) {
        m_ui.beep();
        // The text stays until another refusal replaces it or the editor is started again.
        m_drawErrors->setText(o.refusal);
    }
}

} // namespace tavir
