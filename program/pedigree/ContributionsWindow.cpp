/*
 * Builds the window's controls, takes a run from the typed boxes to a drawn pedigree tree and
 * founder graph, and answers picks on either picture. Run_dll_Click checks the boxes, calls
 * runContributions and hands a good result to showRun, which stores it in m_run and then calls
 * layOut and DrawContGraph. A click on the tree or the graph is turned into an animal number and
 * ends in ShowPicked, which recomputes m_values and chooses the tree's view. redrawTree paints
 * from m_picked, m_direction, m_values and m_view, so these must agree before it is called. An
 * empty m_run means there is nothing to draw yet, and the handlers that need a run return early on
 * it.
 */
#include "ContributionsWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "Palette.h"
#include "PedigreeDrawing.h"
#include "Random.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// Contributions keeps the spacing 750 by 2200 twips for pedigrees of up to 8 animals.
constexpr int kFixedSpacingUpTo = 8;
constexpr int kMinTreeSide = 240;      // pixels
constexpr double kLabelGap = 60;       // twips between neighbouring labels of a full row

// Width the window may take: its MDI area's, or the screen's outside one.
int roomForWindow(const QWidget* window)
{
    // In an MDI area the frame's borders take part of the room: a viewport of 1200 pixels with a
    // frame of 816 around a window of 800 leaves 1184.
    if (auto* frame = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
        if (QMdiArea* area = frame->mdiArea()) return area->viewport()->width() - (frame->width() - window->width());
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry().width() : 1024;
}

} // namespace

// Builds the controls and makes the first run with the default box values. m_drawing takes the
// tree canvas and so must follow buildControls, and it must exist before the run, which draws
// through it. The loading guard covers the building and the first resize only; its scope closes
// before Run_dll_Click.
ContributionsWindow::ContributionsWindow(UiServices& ui, int number, QWidget* parent) : QWidget(parent), m_ui(ui)
{
    Q_UNUSED(number);   // the caption carries no window number
    {
        LoadingGuard loading(m_loading);
        setObjectName(QString::fromLatin1(Key));
        buildControls();
        SetCaptionsContributions(this);
        m_drawing = std::make_unique<PedigreeDrawing>(*m_tree, m_layout);
        resize(twipsToPixels(11385), twipsToPixels(7575));
    }
    Run_dll_Click();
}

// Defaulted here and not in the header, because the unique_ptr to PedigreeDrawing needs the
// complete type to delete it.
ContributionsWindow::~ContributionsWindow() = default;

// Creates the widgets and connects them. Buttons and labels get object names but no text here, so
// this must run before SetCaptionsContributions; box() also finds the entries by these names.
void ContributionsWindow::buildControls()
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
    m_tree->setForeColor(qbColor(15));
    m_tree->setFontFamily(QStringLiteral("Times New Roman"));
    m_tree->setMinimumSize(kMinTreeSide, kMinTreeSide);
    m_tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treeBox->addWidget(m_tree);
    top->addWidget(frame1, 1);

    auto* side = new QWidget(this);
    side->setFixedWidth(320);
    auto* col = new QVBoxLayout(side);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    top->addWidget(side);

    auto label = [&](const char* name) {
        auto* l = new QLabel(side);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto entry = [&](const char* name, const char* text) {
        auto* b = new MaskEdBox(side);
        b->setObjectName(QString::fromLatin1(name));
        b->setMask(QStringLiteral("##"));
        b->setText(QString::fromLatin1(text));
        b->setFixedWidth(40);
        return b;
    };

    auto* boxes = new QGridLayout;
    boxes->setVerticalSpacing(2);
    QLabel* label2 = label("Label2");
    QFont bold = label2->font();
    bold.setBold(true);
    label2->setFont(bold);
    boxes->addWidget(label2, 0, 0, 1, 2);
    boxes->addWidget(label("Label6"), 1, 0);
    m_hh = entry("HH", "70");
    boxes->addWidget(m_hh, 1, 1);
    QLabel* label1 = label("Label1");
    label1->setFont(bold);
    boxes->addWidget(label1, 2, 0, 1, 2);
    boxes->addWidget(label("Label3"), 3, 0);
    m_sires = entry("Sires", "2");
    boxes->addWidget(m_sires, 3, 1);
    boxes->addWidget(label("Label4"), 4, 0);
    m_dams = entry("Dams", "2");
    boxes->addWidget(m_dams, 4, 1);
    boxes->addWidget(label("Label5"), 5, 0);
    m_noff = entry("Noff", "2");
    boxes->addWidget(m_noff, 5, 1);
    boxes->setColumnStretch(0, 1);

    auto* buttons = new QVBoxLayout;
    m_runButton = new QPushButton(side);
    m_runButton->setObjectName(QStringLiteral("Run_dll"));
    m_resetPed = new QPushButton(side);
    m_resetPed->setObjectName(QStringLiteral("ResetPed"));
    buttons->addStretch();
    buttons->addWidget(m_runButton);
    buttons->addWidget(m_resetPed);
    auto* upper = new QHBoxLayout;
    upper->addLayout(boxes, 1);
    upper->addLayout(buttons);
    col->addLayout(upper);

    QLabel* label7 = label("Label7");
    label7->setFont(bold);
    label7->setAlignment(Qt::AlignCenter);
    col->addWidget(label7);
    m_graph = new Canvas(side);
    m_graph->setObjectName(QStringLiteral("Picture1"));
    m_graph->setBackColor(rgbColor(0, 0, 128));
    m_graph->setForeColor(qbColor(15));
    m_graph->setFixedSize(twipsToPixels(4575), twipsToPixels(4575));
    col->addWidget(m_graph, 0, Qt::AlignHCenter);

    auto* options = new QHBoxLayout;
    m_option1 = new QRadioButton(side);
    m_option1->setObjectName(QStringLiteral("Option1"));
    m_option2 = new QRadioButton(side);
    m_option2->setObjectName(QStringLiteral("Option2"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_option1);
    group->addButton(m_option2);
    // Sires are shown first. Set before the signals are connected, and setChecked does not emit
    // clicked in any case.
    m_option1->setChecked(true);
    options->addWidget(m_option1);
    options->addWidget(m_option2);
    options->addStretch();
    col->addLayout(options);
    m_check1 = new QCheckBox(side);
    m_check1->setObjectName(QStringLiteral("Check1"));
    col->addWidget(m_check1);
    col->addStretch();

    // The clicked signals answer the user only: code that calls setChecked, as ShowPicked does,
    // does not set off another showSex and a new layout.
    connect(m_runButton, &QPushButton::clicked, this, &ContributionsWindow::Run_dll_Click);
    connect(m_resetPed, &QPushButton::clicked, this, &ContributionsWindow::ResetPed_Click);
    connect(m_check1, &QCheckBox::clicked, this, &ContributionsWindow::Check1_Click);
    connect(m_option1, &QRadioButton::clicked, this, [this] { showSex(false); });
    connect(m_option2, &QRadioButton::clicked, this, [this] { showSex(true); });
    connect(m_tree, &Canvas::mousePressed, this,
            [this](double x, double y, Qt::MouseButtons b, Qt::KeyboardModifiers m) { Tree_MouseDown(x, y, codeOf(b, m)); });
    connect(m_graph, &Canvas::mousePressed, this, [this](double x, double y) { Picture1_MouseDown(x, y); });
    // A resize fits the existing layout to the new canvas instead of calling layOut, so DrawPed
    // and the random generator are not run again and the current view and pick are kept.
    redrawOnResize(m_tree, &m_loading, [this] {
        if (!m_run) return;
        m_layout.fitTo(pixelsToTwips(m_tree->width()), pixelsToTwips(m_tree->height()), kFixedSpacingUpTo);
        redrawTree();
    });
}

// Returns null when no entry has that object name.
MaskEdBox* ContributionsWindow::box(const char* name) const
{
    return findChild<MaskEdBox*>(QString::fromLatin1(name));
}

bool ContributionsWindow::showingDams() const { return m_option2->isChecked(); }

// Packs a click into one number: the button (1 left, 2 right, 4 otherwise; left wins if both are
// down) plus ten times the sum of Shift 1, Ctrl 2 and Alt 4. Shift with the right button gives 2 +
// 10 = 12, Ctrl with the left gives 1 + 20 = 21.
int ContributionsWindow::codeOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const int button = (buttons & Qt::LeftButton) ? 1 : (buttons & Qt::RightButton) ? 2 : 4;
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift += 1;
    if (modifiers & Qt::ControlModifier) shift += 2;
    if (modifiers & Qt::AltModifier) shift += 4;
    return button + 10 * shift;
}

void ContributionsWindow::setControlsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_hh, m_sires, m_dams, m_noff, m_runButton, m_resetPed, m_option1,
                                                      m_option2, m_check1})
        w->setEnabled(on);
}

void ContributionsWindow::showEvent(QShowEvent* event)
{
    // Every show fits the tree again, not only the first, since the room can differ from one show
    // to the next.
    QWidget::showEvent(event);
    // The first run came before the window had its place: its room is known only now.
    if (m_run) fitTreeToLabels();
    if (m_placed) return;
    m_placed = true;
}

// --- Run ----------------------------------------------------------------------------------

void ContributionsWindow::Run_dll_Click()
{
    // The boxes are read once, here; a keystroke later changes nothing of this run.
    ContributionsBoxes boxes{m_hh->text(), m_sires->text(), m_dams->text(), m_noff->text()};
    // One box at a time: each message stands over its own box as the check left it, and over
    // the boxes after it as typed.
    for (const ContributionsBoxCheck& c : boxes.check()) {
        MaskEdBox* box = c.box == ContributionsBoxCheck::Box::HH      ? m_hh
                         : c.box == ContributionsBoxCheck::Box::Sires ? m_sires
                         : c.box == ContributionsBoxCheck::Box::Dams  ? m_dams
                                                                      : m_noff;
        // An emptied box stays blank while its message is up; the text the check decided on is put
        // in afterwards.
        if (c.emptied) box->clear();
        if (c.beep) m_ui.beep();
        m_ui.warn(LangTexts::instance().text(c.key));
        box->setText(c.text);
    }
    const ContributionsSettings settings = boxes.settings();
    // Too large a pedigree is refused before anything is computed, so m_run and the drawing of the
    // previous run remain.
    if (settings.pedCount() > MaxContributionsPedigree) {
        m_ui.warn(LT("MV005_0013"));
        return;
    }

    QString why;
    std::optional<ContributionsRun> run;
    {
        // No input reaches the window between writing the work file and reading the results.
        BusyCursor busy(m_ui);
        // The controls are enabled again straight after the call, whether or not it gave a run, so
        // a failed run leaves the window usable.
        setControlsEnabled(false);
        run = runContributions(settings, m_libraryFolder, why);
        setControlsEnabled(true);
    }
    if (run && settings.pedCount() > LargeContributionsPedigree) m_ui.message(LT("MV005_0011"));
    if (!run) {
        m_ui.warn(LT("MV005_0012") + u'\r' + why);
        return;   // the previous drawing stays
    }
    // The local run is moved from here and must not be read afterwards.
    showRun(std::move(*run));
}

void ContributionsWindow::showRun(ContributionsRun run)
{
    m_run = std::move(run);
    // Animals are numbered from 1, so the vector has one element more than there are animals. It
    // is resized before layOut, whose drawing already reads it: values left from a smaller
    // pedigree would be too short.
    m_values.assign(m_run->pedigree.count() + 1, 0.0);
    m_layout.setPedigree(m_run->pedigree.sire, m_run->pedigree.dam);
    layOut();
    // Drawn after layOut, which sets m_marked; the graph would otherwise highlight an animal
    // number of the previous run.
    DrawContGraph();
    // Founders above the graph's top are told once per run, over the drawing they belong to.
    if (m_run->graph.sires.aboveTop) m_ui.warn(LT("MV005_0004"));
    if (m_run->graph.dams.aboveTop) m_ui.warn(LT("MV005_0005"));
}

// Lays the pedigree out (continuing from the current rows) and draws the whole tree.
void ContributionsWindow::layOut()
{
    BusyCursor busy(m_ui);
    m_tree->setFontFamily(QStringLiteral("Times New Roman"));
    m_layout.DrawPed(Random::global(), pixelsToTwips(m_tree->width()), pixelsToTwips(m_tree->height()),
                     kFixedSpacingUpTo);
    if (m_layout.large()) m_ui.beep();
    // The font size comes from the new layout and must be set before the redraw and before
    // fitTreeToLabels, which measures a label in this font.
    m_tree->setFontSize(m_layout.fontSize());
    // With no pick made, the last animal stands as both picked and marked.
    m_picked = m_marked = m_layout.count();
    m_direction = 1;
    m_view = TreeView::Whole;
    redrawTree();
    fitTreeToLabels();
}

// The fullest row spreads its labels one column spacing apart, (tree width - 500 twips) /
// MaxColumn: the tree keeps at least the width at which they stand clear of each other, as
// far as the main window's area allows (beyond that a huge pedigree's labels crowd).
void ContributionsWindow::fitTreeToLabels()
{
    int need = kMinTreeSide;
    if (m_layout.count() > kFixedSpacingUpTo) {
        // The tree's scale is in twips, so the widest label's width is too.
        const double label = m_tree->textWidth(QString::number(m_layout.count()));
        // Solves the spacing formula for the width. With 20 columns, a label of 240 twips and the
        // gap of 60, the tree needs 20 x 300 + 500 = 6500 twips, which at 15 twips to the pixel is
        // 433.3, rounded up to 434.
        need = static_cast<int>(std::ceil(twipsToPixels(m_layout.maxColumn() * (label + kLabelGap) + 500)));
    }
    // The upper limit is the room left once the window's other parts have their width. The inner
    // max keeps it from falling below kMinTreeSide, as std::clamp requires its lower bound not to
    // exceed its upper one.
    need = std::clamp(need, kMinTreeSide, std::max(kMinTreeSide, roomForWindow(this) - (width() - m_tree->width())));
    // Nothing to do when the minimum already fits, which spares the window a resize on repeated
    // calls from showEvent and layOut.
    if (need == m_tree->minimumWidth()) return;
    // The window widens by what the tree lacks (taken before the tree stretches itself to
    // its new minimum; the layouts settle only later).
    const int grow = need - m_tree->width();
    m_tree->setMinimumWidth(need);
    // A smaller pedigree lowers the minimum width but does not shrink the window.
    if (grow <= 0) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // A maximized or minimized frame keeps its size; only the tree's new minimum applies.
        if (frame->isMaximized() || frame->isMinimized()) return;
        frame->resize(frame->width() + grow, frame->height());
        keepInsideMdiArea(this);
    } else {
        resize(width() + grow, height());
    }
}

// Paints the tree from the current state without changing it. The scale is set anew each time
// because the canvas may have been resized, and a size of at least one pixel keeps it from being
// zero. The whole view is left to displayContributions; the other two clear the canvas, write the
// picked animal's own number and then draw its descendants or ancestors.
void ContributionsWindow::redrawTree()
{
    // Twips from the top left corner.
    m_tree->setScale(0, 0, pixelsToTwips(std::max(1, m_tree->width())), pixelsToTwips(std::max(1, m_tree->height())));
    const PedigreeDrawing::Values v{m_picked, m_direction, &m_values};
    if (m_view == TreeView::Whole) {
        m_drawing->displayContributions(v);
        return;
    }
    m_drawing->offxy();
    m_tree->clear();
    if (m_drawing->Printable(m_picked)) m_drawing->label(m_picked, QString::number(m_picked));
    if (m_view == TreeView::Descendants) m_drawing->DisplayDescendants(m_picked, v);
    else m_drawing->DisplayAncestors(m_picked, v);
}

// Goes back to the whole tree with the last animal as the pick. The layout is not computed again.
void ContributionsWindow::ResetPed_Click()
{
    if (!m_run) return;
    m_direction = 1;
    m_picked = m_marked = m_layout.count();
    m_view = TreeView::Whole;
    redrawTree();
}

void ContributionsWindow::Check1_Click() { DrawContGraph(); }

// Shows the graph of one sex and lays the tree out again. The option is set here as well, so that
// a direct call has the same effect as a click, which has already checked it.
void ContributionsWindow::showSex(bool dams)
{
    if (m_settingSex) return;
    (dams ? m_option2 : m_option1)->setChecked(true);
    if (!m_run) return;
    DrawContGraph();
    layOut();
}

// --- Graph --------------------------------------------------------------------------------

void ContributionsWindow::DrawContGraph()
{
    // Cleared before the test for a run, so without one the graph is left blank.
    m_graph->clear();
    if (!m_run) return;
    const bool dams = showingDams();
    const ContributionsSeries& s = dams ? m_run->graph.dams : m_run->graph.sires;
    const int n = static_cast<int>(s.x.size());
    // Sires are numbered first and dams follow them: with 2 sires, element 0 of the dams' series
    // is animal 3.
    const int firstAnimal = dams ? m_run->settings.NumSires + 1 : 1;
    const double xMin = -3, xMax = 3, yMin = 0, yMax = s.yMax;
    const double dx = xMax - xMin, dy = yMax - yMin, m = 0.1;
    // The height is negative so that y grows upwards. With dx = 6 the view runs from -3.9 to 3.3,
    // the wider left margin holding the y labels.
    m_graph->setScale(xMin - 1.5 * m * dx, yMax + m * dy, (1 + 2 * m) * dx, -(1 + 2 * m) * dy);
    m_graph->setForeColor(qbColor(15));
    m_graph->setLineWidth(2);
    // The fill style is saved and put back, as the frame is to be an outline only.
    const auto fill = m_graph->fillStyle();
    m_graph->setFillStyle(Canvas::FillStyle::Transparent);
    m_graph->box(xMin, yMin, xMax, yMax, qbColor(7));
    m_graph->setFillStyle(fill);
    QFont f = m_graph->drawFont();
    f.setPointSize(8);
    m_graph->setDrawFont(f);
    for (int k = 0; k <= 5; ++k) {
        const double x = xMin + k * dx / 5;
        m_graph->line(x, yMin, x, yMin - 0.02 * dy, qbColor(7));
        // The ticks stand at -3, -1.8, -0.6, 0.6, 1.8 and 3. The two middle ones go without a
        // number, because the axis title starts at -1.2 on the same line.
        if (k != 2 && k != 3) m_graph->text(x - 0.06 * dx, yMin - 0.03 * dy, strN(5, x));
    }
    m_graph->text(xMin + 0.3 * dx, yMin - 0.03 * dy, LT(dams ? "MV005_0002" : "MV005_0001"));
    for (int k = 0; k <= 5; ++k) {
        const double y = yMin + k * dy / 5;
        m_graph->line(xMin, y, xMin - 0.02 * dx, y, qbColor(7));
        m_graph->text(xMin - 0.12 * dx, y + 0.02 * dy, strN(5, y));
    }
    m_graph->setLineWidth(8);
    for (int i = 0; i < n; ++i)
        m_graph->point(s.x[i], s.y[i], qbColor(firstAnimal + i == m_marked ? 12 : 14));
    m_graph->setLineWidth(1);
    // Regression lines need more than two points. The observed slope is drawn solid and the
    // expected one dotted, both between -2.8 and 2.8, just inside the frame; the solid style is
    // then restored for the next drawing.
    if (m_check1->isChecked() && n > 2) {
        const RegressionLine obs = ClipRegressionLine(-2.8, 2.8, s.obsSlope, yMax, n);
        m_graph->line(obs.x1, obs.y1, obs.x2, obs.y2);
        const RegressionLine exp = ClipRegressionLine(-2.8, 2.8, s.expSlope, yMax, n);
        m_graph->setLineStyle(Canvas::LineStyle::Dot);
        m_graph->line(exp.x1, exp.y1, exp.x2, exp.y2);
        m_graph->setLineStyle(Canvas::LineStyle::Solid);
    }
}

// --- Picks --------------------------------------------------------------------------------

void ContributionsWindow::Tree_MouseDown(double x, double y, int code)
{
    // Without a layout there are no cells to search, so the click only beeps.
    if (!m_layout.ready()) {
        m_ui.beep();
        return;
    }
    const int animal = m_layout.animalAt(x, y);
    if (animal == 0) return;   // an empty cell or a point outside the grid
    ShowPicked(code, animal);
}

// Picks the founder nearest to the click, however far away it is. Each difference is divided by
// the graph's extent on that axis, since breeding values and contributions have different units:
// 0.72 on an axis 7.2 wide counts as 0.1. Squaring removes the sign of the negative height, and on
// a tie the first point wins. The pick goes on with code 1, as a plain left click on the tree.
void ContributionsWindow::Picture1_MouseDown(double x, double y)
{
    if (!m_run) return;
    const bool dams = showingDams();
    const ContributionsSeries& s = dams ? m_run->graph.dams : m_run->graph.sires;
    if (s.x.empty()) return;
    const double w = m_graph->scaleWidth(), h = m_graph->scaleHeight();
    int best = 0;
    double bestD = 0;
    for (int i = 0; i < static_cast<int>(s.x.size()); ++i) {
        const double d = std::pow((x - s.x[i]) / w, 2) + std::pow((y - s.y[i]) / h, 2);
        if (i == 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    ShowPicked(1, (dams ? m_run->settings.NumSires + 1 : 1) + best);
}

// Brings graph and tree to a picked animal. The left button shows contributions to descendants
// (direction 1), the right one those from ancestors (direction -1); with Shift the whole tree
// stays in view, without it only that branch is drawn.
void ContributionsWindow::ShowPicked(int code, int animal)
{
    if (!m_run || animal < 1 || animal > m_layout.count()) return;
    // The graph marks every pick; the tree's pick changes only with the values that go with
    // it, so a later redraw never shows one animal with another's values.
    m_marked = animal;
    // The option must be set before DrawContGraph, which reads it to choose the series. The flag
    // makes showSex return at once meanwhile, so a pick does not lay the tree out again. An animal
    // of any other sex code leaves the option as it was.
    m_settingSex = true;
    if (m_layout.sex(animal) == 1) m_option1->setChecked(true);
    else if (m_layout.sex(animal) == 2) m_option2->setChecked(true);
    m_settingSex = false;
    DrawContGraph();
    const Pedigree& p = m_run->pedigree;
    switch (code) {
    case 11:
        contributionsToDescendants(p, animal, m_values);
        m_direction = 1;
        m_view = TreeView::Whole;
        break;
    case 1:
        contributionsToDescendants(p, animal, m_values);
        m_direction = 1;
        m_view = TreeView::Descendants;
        break;
    case 12:
        contributionsFromAncestors(p, animal, m_values);
        m_direction = -1;
        m_view = TreeView::Whole;
        break;
    case 2:
        contributionsFromAncestors(p, animal, m_values);
        m_direction = -1;
        m_view = TreeView::Ancestors;
        break;
    default:
        return;   // another button or key: only the sex shown and the graph change
    }
    // Reached only when the switch has filled m_values for this animal.
    m_picked = animal;
    redrawTree();
}

} // namespace tavir
