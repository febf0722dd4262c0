/*
 * Runs a nucleus breeding scheme from a window: input boxes and migration check boxes on the left,
 * a canvas with selection curves, a graph of the tier means and a table on the right. The start
 * and next-generation buttons lead to simulateGeneration, which builds the model from the boxes
 * when there is none, takes one step and draws it. The step is kept in m_lastStep, so redrawAll
 * can rebuild the picture after a resize without computing again. A restart drops the model; until
 * then, changes to the boxes have no effect on the run.
 */
#include "NucleusWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "ScrollFocus.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

// The colours are function-local statics, so they are made at first use and not during static
// initialisation, when other globals may not be ready.
const QColor& yellow() { static const QColor c = qbColor(14); return c; }
const QColor& nucleusColour() { static const QColor c = qbColor(12); return c; }
const QColor& baseColour() { static const QColor c = qbColor(10); return c; }
const QColor& axisColour() { static const QColor c = qbColor(3); return c; }
const QColor& background() { static const QColor c = qbColor(1); return c; }

// Box texts as the window shows its defaults: no digit before the point.
QString shortNumber(double v) { return numberText(v); }

// Baselines of the four curves in the canvas's user scale, where y grows upwards. The base levels
// 0.54 and 0.06 are also the bottom edges of the male and female panels, so moving one means
// moving the boxes drawn in drawDistributionPanels and clickClearGraphs too.
constexpr double LevelNucMales = 0.84, LevelBaseMales = 0.54, LevelNucFemales = 0.36, LevelBaseFemales = 0.06;

} // namespace

// The order matters: buildControls fills m_boxes, which the at() calls below rely on, and the
// captions must be in place before the size hints are asked for at the end.
NucleusWindow::NucleusWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_number(number)
{
    setMovesUpWhenPlacedLow(this);
    setObjectName(QString::fromLatin1(Key));
    buildControls();
    SetCaptionsNucleus(this);
    CoreData& d = tavir::core();
    // These choices are written to the object that tavir::core() hands out, not to this window, so
    // they replace whatever breeds and traits were chosen there before.
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 1;
    d.BreedTraitPurpose = LT("MV021_0007");
    d.ChosenBreeds = {0, 1, 0, 0, 0};
    d.ChosenTraits = {0, 1, 0, 0, 0};
    // The starting texts come from the member initialisers of NucleusInputs, so a changed default
    // there shows up here without a second edit.
    const NucleusInputs defaults;
    m_boxes.at(QStringLiteral("PropNuc"))->setText(shortNumber(defaults.nucleusShare));
    m_boxes.at(QStringLiteral("Repram"))->setText(shortNumber(defaults.maleProportion));
    m_boxes.at(QStringLiteral("Repewe"))->setText(shortNumber(defaults.femaleProportion));
    m_boxes.at(QStringLiteral("NMacc"))->setText(shortNumber(defaults.nucleusMaleAccuracy));
    m_boxes.at(QStringLiteral("BMacc"))->setText(shortNumber(defaults.baseMaleAccuracy));
    m_boxes.at(QStringLiteral("NFacc"))->setText(shortNumber(defaults.nucleusFemaleAccuracy));
    m_boxes.at(QStringLiteral("BFacc"))->setText(shortNumber(defaults.baseFemaleAccuracy));
    m_boxes.at(QStringLiteral("SDgen"))->setText(u' ' + shortNumber(defaults.geneticSD));
    setWindowTitle(InstanceCaption(Module::Nucleus, LT("MV021_0008"), number));
    // The nominal size gives way to the minimum size hint, which grows with the font and the
    // length of the captions.
    resize(std::max(twipsToPixels(8800), minimumSizeHint().width()), std::max(twipsToPixels(6600), minimumSizeHint().height()));
}

// Looks through the child widgets at any depth by object name and gives null when no push button
// has that name.
QPushButton* NucleusWindow::button(const QString& name) const { return findChild<QPushButton*>(name); }

// Builds the widgets without their captions and registers the boxes and check boxes under their
// object names, which readInputs later uses as keys. A renamed control must therefore be renamed
// there and in the constructor as well.
void NucleusWindow::buildControls()
{
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The inputs scroll when the window is made small, rather than squeeze.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("NucleusInputs"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollWithFocus(scroll);
    auto* panel = new QWidget;
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(4, 4, 4, 4);
    // Makes one group box with a row for each label and box pair. It returns the grid so that the
    // caller can add other widgets, as the migration group does after passing an empty list.
    auto frame = [&](const char* name, std::initializer_list<std::pair<const char*, const char*>> boxes) {
        auto* g = new QGroupBox(panel);
        g->setObjectName(QString::fromLatin1(name));
        auto* grid = new QGridLayout(g);
        grid->setVerticalSpacing(2);
        int row = 0;
        for (auto [label, box] : boxes) {
            auto* l = new QLabel(g);
            l->setObjectName(QString::fromLatin1(label));
            auto* b = new MaskEdBox(g);
            b->setObjectName(QString::fromLatin1(box));
            b->setMaximumWidth(60);
            grid->addWidget(l, row, 0);
            grid->addWidget(b, row, 1);
            ++row;
            m_boxes[QString::fromLatin1(box)] = b;
        }
        col->addWidget(g);
        return grid;
    };
    frame("Frame3D1", {{"Label1", "PropNuc"}, {"Label2", "Repram"}, {"Label3", "Repewe"}});
    frame("Frame3d2", {{"Label4", "NMacc"}, {"Label5", "NFacc"}, {"Label6", "BMacc"}, {"Label7", "BFacc"}, {"Label8", "SDgen"}});
    auto* migration = frame("Frame3D3", {});
    int i = 0;
    for (const char* name : {"upm", "dnm", "upf", "dnf"}) {
        auto* c = new QCheckBox(panel);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        // Two to a row: upm and dnm land in row 0, upf and dnf in row 1, so up is the left column
        // and down the right.
        migration->addWidget(c, i / 2, i % 2);
        m_checks[QString::fromLatin1(name)] = c;
        ++i;
    }
    col->addStretch();
    scroll->setWidget(panel);
    // The width is fixed because horizontal scrolling is off; extra room goes to the canvas, which
    // has the stretch factor.
    scroll->setFixedWidth(235);
    outer->addWidget(scroll);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("NucleusCanvas"));
    {
        // The user scale spans 1.67 across and 1.02 down. The table's lines start at 0.07 and
        // its footnote at 0.08 of the panels (0 to 1); the legend's lines lie 0.03 apart, the
        // axes' captions 0.03 below their numbers and 0.03 above the bottom edge: the drawing is
        // at least big enough that these stay whole and apart (line boxes may share their
        // descent, but not the bottom edge).
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(3780);   // the canvas measures at 96 dpi
        probe.setDotsPerMeterY(3780);
        const QFontMetricsF fm(f, &probe);
        // A text's pixel width is scaled up by the whole scale's 1.67 over the user units left for
        // the text. A heading 285 pixels wide needs 285 * 1.67 / 0.95 = 501 pixels of canvas,
        // which beats the floor of 320.
        double width = 320;
        for (const char* key : {"MV021_0002", "MV021_0003", "MV021_0005"})
            width = std::max(width, fm.horizontalAdvance(LT(key)) * 1.67 / 0.95);
        width = std::max(width, fm.horizontalAdvance(LT("MV021_0006")) * 1.67 / 0.92);
        // One line of text has to fit in 0.03 of the 1.02 user units: a font 14 pixels high asks
        // for 14 * 1.02 / 0.03 = 476 pixels.
        const double height = std::max(260.0, fm.height() * 1.02 / 0.03);
        m_canvas->setMinimumSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    }
    m_canvas->setBackColor(background());
    m_canvas->setForeColor(qbColor(15));
    m_canvas->setDrawFont(f);
    outer->addWidget(m_canvas, 1);

    // The panel is a child of the canvas and floats over the drawing. Start and Clear Graphs are
    // children of the canvas too, but get no layout, because placeButtons moves them on their own.
    m_buttonPanel = new QWidget(m_canvas);
    auto* bl = new QVBoxLayout(m_buttonPanel);
    bl->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, QWidget* parent, QVBoxLayout* layout) {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        if (layout) layout->addWidget(b);
        return b;
    };
    m_start = button("Re_start", m_canvas, nullptr);
    m_next = button("Next_gen", m_buttonPanel, bl);
    m_dataShow = button("DataShow", m_buttonPanel, bl);
    m_clearGraph = button("ClearGraph", m_buttonPanel, bl);
    m_clearGraphs2 = button("Cleargraphs2", m_canvas, nullptr);
    // Before the first press there is no run to step, list or clear, so Start is the one run
    // button on view. clickStart shows the next three, and showNucleusData shows Clear Graphs
    // along with the table.
    for (QPushButton* b : {m_next, m_dataShow, m_clearGraph, m_clearGraphs2}) b->hide();

    connect(m_start, &QPushButton::clicked, this, &NucleusWindow::clickStart);
    connect(m_next, &QPushButton::clicked, this, &NucleusWindow::clickNextGeneration);
    connect(m_dataShow, &QPushButton::clicked, this, &NucleusWindow::clickShowData);
    connect(m_clearGraph, &QPushButton::clicked, this, &NucleusWindow::clickClearGraph);
    connect(m_clearGraphs2, &QPushButton::clicked, this, &NucleusWindow::clickClearGraphs);
    connect(m_canvas, &Canvas::resized, this, [this] {
        // The scale is set again before anything else, since both the button positions and the
        // drawing are worked out from user coordinates.
        m_canvas->setScaleCorners(-0.65, 1.01, 1.02, -0.01);
        placeButtons();
        redrawAll();
    });
    m_canvas->setScaleCorners(-0.65, 1.01, 1.02, -0.01);
}

// Turns user coordinates into pixel positions, so it has to run again after a resize, after
// m_started changes and when Clear Graphs appears. Each button is sized before it is moved, as its
// caption may have changed.
void NucleusWindow::placeButtons()
{
    // Start waits in the free corner above the means graph and moves into the graph's lower
    // right once pressed; the other run buttons take the corner, Clear Graphs sits on the
    // lower panel's bottom right.
    const QPointF corner = m_canvas->userToPixel(-0.63, 0.97);
    m_start->adjustSize();
    m_start->move((m_started ? m_canvas->userToPixel(-0.225, 0.18) : corner).toPoint());
    m_buttonPanel->adjustSize();
    m_buttonPanel->move(corner.toPoint());
    m_clearGraphs2->adjustSize();
    m_clearGraphs2->move(m_canvas->userToPixel(0.715, clearGraphsTop()).toPoint());
}

double NucleusWindow::clearGraphsTop() const
{
    // At 0.105; where the window is so low that the button would reach past the panel's bottom
    // edge onto the axis numbers, as high as it must be to end at that edge.
    const double height = m_clearGraphs2->sizeHint().height() * std::fabs(m_canvas->scaleHeight()) / std::max(1, m_canvas->height());
    return std::max(0.105, LevelBaseFemales + height);
}

// Copies the controls into the given inputs and lets problem() judge them. On failure the user has
// been told why and the inputs are filled all the same, so a caller must not use them after false;
// both callers pass a local and leave at once.
bool NucleusWindow::readInputs(NucleusInputs& in)
{
    auto v = [&](const char* name) { return m_boxes.at(QString::fromLatin1(name))->value(); };
    in.nucleusShare = v("PropNuc");
    in.maleProportion = v("Repram");
    in.femaleProportion = v("Repewe");
    in.nucleusMaleAccuracy = v("NMacc");
    in.nucleusFemaleAccuracy = v("NFacc");
    in.baseMaleAccuracy = v("BMacc");
    in.baseFemaleAccuracy = v("BFacc");
    in.geneticSD = v("SDgen");
    in.malesUp = m_checks.at(QStringLiteral("upm"))->isChecked();
    in.malesDown = m_checks.at(QStringLiteral("dnm"))->isChecked();
    in.femalesUp = m_checks.at(QStringLiteral("upf"))->isChecked();
    in.femalesDown = m_checks.at(QStringLiteral("dnf"))->isChecked();
    if (auto why = in.problem()) {
        m_ui.message(*why, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    return true;
}

void NucleusWindow::clickStart()
{
    // The first press computes a generation and so needs usable inputs; a Restart only resets,
    // and the next Next gen. reads the boxes.
    NucleusInputs in;
    // On the first press this is just a gate, and its result is dropped: resetNucleus below
    // empties m_model, so simulateGeneration reads the boxes again for itself.
    if (!m_started && !readInputs(in)) return;
    BusyCursor busy(m_ui);
    m_clearGraphs2->hide();
    m_tableShown = false;
    // Clears the run but leaves the means graph standing, so after a restart the new run's lines
    // are drawn over those of earlier runs until the graph is cleared.
    resetNucleus();
    m_dataShow->setText(LT("MV021_0013"));
    if (!m_started) {
        // Set once and not taken back by a restart. It has to be true before placeButtons runs
        // below, as it decides where Start goes.
        m_started = true;
        m_start->setText(LT("MV021_0015"));
        drawMeansAxes();
        simulateGeneration();
        m_clearGraph->show();
        m_dataShow->show();
    }
    m_next->show();
    m_next->setEnabled(generation() < NucleusModel::MaxGeneration);
    placeButtons();
}

void NucleusWindow::resetNucleus()
{
    m_model.reset();
    m_lastStep.reset();
    m_shownNucleusMean = m_prevNucleusMean = 0;
    m_shownBaseMean = m_prevBaseMean = 0;
    // The warning about short quotas may appear again in the next run; it is held back just within
    // one run.
    m_shortWarned = false;
    drawDistributionPanels();
}

void NucleusWindow::clickNextGeneration()
{
    if (!m_started || !m_next->isEnabled()) return;
    BusyCursor busy(m_ui);
    m_clearGraphs2->hide();
    m_tableShown = false;
    // Off while the step runs, because a message shown from simulateGeneration could otherwise let
    // a second click start another step. Afterwards it comes back unless the last generation has
    // been reached.
    m_next->setEnabled(false);
    simulateGeneration();
    m_next->setEnabled(generation() < NucleusModel::MaxGeneration);
}

// Maps a tier mean to a height in the means graph, in genetic SDs: a mean of 0 lies at 2 / 16 =
// 0.125 and a mean of 4 SD at 6 / 16 = 0.375. relabelMeansAxis puts its numbers by the same scale,
// so the two must change together.
double NucleusWindow::meanY(double m) const { return (2 + m / m_sigma) / 16; }

void NucleusWindow::simulateGeneration()
{
    // The boxes are read just when no model exists, that is on the first press and on the first
    // step after a restart. If they are unusable, m_model stays empty and the next press tries
    // again.
    if (!m_model) {
        NucleusInputs in;
        if (!readInputs(in)) return;
        m_lastRead = in;
        // meanY, the axis labels and the panels drawn without a model all use m_sigma, so it must
        // be set before the relabelling and before any line is drawn.
        m_sigma = in.geneticSD;
        m_model.emplace(in);
        relabelMeansAxis(m_sigma);
    }
    NucleusModel& model = *m_model;
    // A refused step leaves the model, the picture and the stored means as they were. The last
    // generation passes without a message, since the callers disable the button on reaching it.
    switch (model.canStep()) {
    case NucleusModel::Refusal::MalesOffGrid:
        m_ui.beep();
        m_ui.message(LT("MV021_0009"));
        return;
    case NucleusModel::Refusal::FemalesOffGrid:
        m_ui.beep();
        m_ui.message(LT("MV021_0010"));
        return;
    case NucleusModel::Refusal::LastGeneration:
        return;
    case NucleusModel::Refusal::None:
        break;
    }
    const std::optional<NucleusModel::Step> s = model.step();
    if (!s) return;

    const int gen = s->generation;
    drawStep(*s);
    m_lastStep = *s;
    Canvas& c = *m_canvas;
    c.setLineWidth(2);
    // The segment for generation g ends at the tick for g with that generation's mean, which the
    // step before worked out. So the graph lags one behind the model: the first step draws a flat
    // line from tick 0 to tick 1, and the mean it has just produced is drawn by the second.
    c.line(-0.68 + 0.1 * gen, meanY(m_prevNucleusMean), -0.58 + 0.1 * gen, meanY(m_shownNucleusMean), nucleusColour());
    c.line(-0.68 + 0.1 * gen, meanY(m_prevBaseMean), -0.58 + 0.1 * gen, meanY(m_shownBaseMean), baseColour());
    c.setLineWidth(1);
    // The shift must come after the lines and before the new means are fetched, or a segment would
    // lose its starting point.
    m_prevNucleusMean = m_shownNucleusMean;
    m_prevBaseMean = m_shownBaseMean;
    m_shownNucleusMean = model.nucleusMean(model.generation());
    m_shownBaseMean = model.baseMean(model.generation());
    // anyQuotaShort stays true once a step has run short, so the flag keeps the message from
    // returning at each later step.
    if (model.anyQuotaShort() && !m_shortWarned) {
        m_shortWarned = true;
        m_ui.message(QStringLiteral("Not enough candidates lie on the scale to fill every quota: "
                                    "the tier takes every candidate down to -4 genetic SD."));
    }
}

void NucleusWindow::drawStep(const NucleusModel::Step& step)
{
    drawDistributionPanels(true);
    Canvas& c = *m_canvas;
    // Indexed by NucleusModel::Group, so the order must follow that enum: nucleus males, base
    // males, nucleus females, base females.
    const double levels[4] = {LevelNucMales, LevelBaseMales, LevelNucFemales, LevelBaseFemales};
    for (int g = 0; g < 4; ++g) {
        // An extra point one grid step left of 0 puts the start of the curve on its baseline, so
        // that a curve cut off at -4 SD rises from there and does not begin in mid-air.
        std::vector<QPointF> curve{{-NucleusModel::GridStep, levels[g]}};
        for (int i = 0; i < NucleusModel::GridPoints; ++i) curve.emplace_back(NucleusModel::gridX(i), levels[g] + step.density[g][i]);
        c.polyline(curve, yellow());
    }
    // Draws one upright line per grid point from the baseline to the curve. The colour tells which
    // tier takes the candidates, not where they were born: animals of the base curve that go to
    // the nucleus get the nucleus colour. Lines are gathered by colour so that each colour takes
    // one call.
    auto hatch = [&](const NucleusModel::SexSelection& sel, int nucGroup, int baseGroup) {
        std::vector<QLineF> nucleus, base;
        for (int i = 0; i < NucleusModel::GridPoints; ++i) {
            const double x = NucleusModel::gridX(i);
            auto add = [&](NucleusHatch h, int group) {
                // Candidates of no mass leave no mark (not a dotted baseline).
                if (h == NucleusHatch::None || step.density[group][i] < 1e-4) return;
                (h == NucleusHatch::Nucleus ? nucleus : base).emplace_back(x, levels[group], x, levels[group] + step.density[group][i]);
            };
            add(sel.hatchNucleus[i], nucGroup);
            add(sel.hatchBase[i], baseGroup);
        }
        c.lines(nucleus, nucleusColour());
        c.lines(base, baseColour());
    };
    hatch(step.sires, NucleusModel::NucleusMales, NucleusModel::BaseMales);
    // The hatching begins on the baselines and paints over them, so they are drawn again once it
    // is done.
    c.line(1, LevelNucMales, 0, LevelNucMales, yellow());
    c.line(1, LevelBaseMales, 0, LevelBaseMales, yellow());
    hatch(step.dams, NucleusModel::NucleusFemales, NucleusModel::BaseFemales);
    c.line(1, LevelNucFemales, 0, LevelNucFemales, yellow());
    c.line(1, LevelBaseFemales, 0, LevelBaseFemales, yellow());
    drawTierTexts();
}

void NucleusWindow::redrawAll()
{
    // A new size: the panels of the last step, the means of the run so far and the table again.
    m_canvas->clear();
    if (!m_started) return;
    // The means graph comes first because its lines can reach into the area of the panels, which
    // are then painted over it.
    drawMeansAxes();
    if (m_model) {
        Canvas& c = *m_canvas;
        c.setLineWidth(2);
        // Rebuilds the segments simulateGeneration drew, from the means kept in the model. The
        // loop stops before the current generation, whose mean is not drawn yet, and max(1, g - 1)
        // makes the first segment flat. Earlier runs are gone from the model and so do not come
        // back after a resize.
        for (int g = 1; g < m_model->generation(); ++g) {
            const int previous = std::max(1, g - 1);
            c.line(-0.68 + 0.1 * g, meanY(m_model->nucleusMean(previous)), -0.58 + 0.1 * g, meanY(m_model->nucleusMean(g)),
                   nucleusColour());
            c.line(-0.68 + 0.1 * g, meanY(m_model->baseMean(previous)), -0.58 + 0.1 * g, meanY(m_model->baseMean(g)),
                   baseColour());
        }
        c.setLineWidth(1);
    }
    if (m_lastStep && m_model) drawStep(*m_lastStep);
    else drawDistributionPanels();
    if (m_tableShown) showNucleusData();
}

// Paints the two empty panels with their ticks and numbers. With withCurves true the tier texts
// are left out, because drawStep writes them itself after the hatching; without it they would be
// covered.
void NucleusWindow::drawDistributionPanels(bool withCurves)
{
    Canvas& c = *m_canvas;
    c.filledBox(1, 0.54, 0, 1, qbColor(0));
    c.filledBox(1, 0.52, 0, 0.06, qbColor(0));
    c.box(1, 0.54, 0, 1, yellow());
    c.box(1, 0.52, 0, 0.06, yellow());
    c.setForeColor(qbColor(15));
    c.text(0.01, 0.98, LT("MV021_0019"));
    c.text(0.01, 0.50, LT("MV021_0020"));
    c.line(1, LevelNucMales, 0, LevelNucMales, yellow());
    c.line(1, LevelNucFemales, 0, LevelNucFemales, yellow());
    if (!withCurves) drawTierTexts();
    // The panels span 12 genetic SDs, so the ticks stand one SD apart.
    for (int k = 0; k <= 12; ++k)
        for (double level : {LevelNucMales, LevelBaseMales, LevelNucFemales, LevelBaseFemales})
            c.line(k / 12.0, level, k / 12.0, level - 0.01, baseColour());
    c.filledBox(-0.03, 0.05, 1.02, 0.02, background());
    // After a restart there is no model, and the axis keeps the SD of the last run until new
    // inputs are read.
    const double sigma = m_model ? m_model->inputs().geneticSD : m_sigma;
    // The numbers stand under the panels: one that would reach past their left or right edge
    // (in a wide window the first stands left of the panels, beside the generation numbers)
    // moves in just enough to end at that edge.
    c.beginPanel(QStringLiteral("EBV axis"), 0, 0.06, 1, -0.01);
    for (int k = 0; k <= 6; ++k) {
        const double x = k / 6.0;
        c.line(x, 0.06, x, 0.05, baseColour());
        // Turns the position back into a breeding value: k = 0 gives -4 SD, k = 2 gives 0 and k =
        // 6 gives 8 SD, so with an SD of 2 the numbers run from -8 to 16 in steps of 4.
        const QString number = strN(4, 2 * sigma * (6 * x - 2));
        const QString shown = number.trimmed();
        // strN may pad with blanks on the left. Their width is added to the position and the
        // trimmed number is drawn, so the clamp below works on the visible digits. The inner max
        // keeps the upper bound from falling below 0, as std::clamp needs ordered bounds.
        const double left = x - 0.05 + c.textWidth(number.left(number.indexOf(shown)));
        c.text(std::clamp(left, 0.0, std::max(0.0, 1 - c.textWidth(shown))), 0.05, shown);
    }
    c.endPanel();
    c.text(0.3, 0.02, LT("MV021_0023"));
}

// The texts under the nucleus lines come after the curves, each on the panel's black, so that
// the hatching of the base's hump never runs through them.
void NucleusWindow::drawTierTexts()
{
    Canvas& c = *m_canvas;
    c.setForeColor(qbColor(15));
    for (const auto& [y, key] : {std::pair{0.79, "MV021_0021"}, std::pair{0.31, "MV021_0022"}}) {
        const QString text = LT(key);
        c.filledBox(0.01, y, 0.01 + c.textWidth(text), y - c.textHeight(text), qbColor(0));
        c.text(0.01, y, text);
    }
}

// Begins by blanking the whole graph area, which is how clickClearGraph wipes the lines of past
// runs. The stored means are untouched, so the next segment goes on from where the last one ended.
void NucleusWindow::drawMeansAxes()
{
    Canvas& c = *m_canvas;
    c.filledBox(-0.65, 0.06, -0.005, 0.7, background());
    c.line(-0.58, 0.06, -0.06, 0.06, axisColour());
    c.setForeColor(qbColor(15));
    beginMeansPanel();
    for (int i = 0; i <= 5; ++i) {
        const double x = -0.58 + 0.1 * i;
        c.line(x, 0.06, x, 0.05, baseColour());
        c.text(x - 0.02, 0.05, strForm(i));   // " 0": with the blank of a number's text
    }
    c.endPanel();
    c.text(-0.43, 0.02, LT("MV021_0016"));
    relabelMeansAxis(m_sigma);
    c.setLineWidth(2);
    // Each legend text stands where its line ends.
    c.line(-0.55, 0.36, -0.45, 0.41, nucleusColour());
    // print writes at the point the last line reached, so nothing may be drawn between a legend
    // line and its text.
    c.print(LT("MV021_0017"));
    c.line(-0.55, 0.33, -0.45, 0.38, baseColour());
    c.print(LT("MV021_0018"));
    c.setLineWidth(1);
}

// Replaces just the strip with the numbers and leaves the lines in the graph alone. The heights j
// / 8 agree with meanY: j = 1.5 lies at 0.1875 and is labelled with one SD, and meanY gives 3 / 16
// for that mean.
void NucleusWindow::relabelMeansAxis(double sigma)
{
    Canvas& c = *m_canvas;
    c.filledBox(-0.6, 0.06, -0.65, 0.41, background());
    c.setForeColor(qbColor(15));
    beginMeansPanel();
    for (double j = 1; j <= 3.0001; j += 0.5) {
        c.line(-0.59, j / 8, -0.58, j / 8, baseColour());
        c.text(-0.65, j / 8 + 0.015, strN(3, 2 * sigma * (j - 1)));
    }
    c.endPanel();
    c.line(-0.58, 0.06, -0.58, 0.41, axisColour());
}

// The means graph's numbers belong left of the distribution panels.
void NucleusWindow::beginMeansPanel() { m_canvas->beginPanel(QStringLiteral("means graph"), -0.65, 0.7, -0.005, -0.01); }

void NucleusWindow::clickShowData() { showNucleusData(); }

void NucleusWindow::clickClearGraph() { drawMeansAxes(); }

// Blanks both panels and writes the table afresh, so it can be read without curves behind it.
// m_lastStep is kept, so a later redraw brings the curves back under the table.
void NucleusWindow::clickClearGraphs()
{
    Canvas& c = *m_canvas;
    c.filledBox(1, 0.54, 0, 1, qbColor(0));
    c.filledBox(1, 0.52, 0, 0.06, qbColor(0));
    c.box(1, 0.54, 0, 1, yellow());
    c.box(1, 0.52, 0, 0.06, yellow());
    showNucleusData();
}

// Writes the table on top of whatever the panels show: tier means in the upper one, migration
// percentages in the lower. Without a model the values are 0 and the nucleus share is that of the
// inputs last used.
void NucleusWindow::showNucleusData()
{
    Canvas& c = *m_canvas;
    m_tableShown = true;
    m_clearGraphs2->show();
    // Called here because showing the button is what makes its position matter, and because the
    // lower block must end above it.
    placeButtons();
    const int last = generation();
    const double p = m_model ? m_model->inputs().nucleusShare : m_lastRead.nucleusShare;
    auto mean = [&](int g, bool nucleus) {
        if (!m_model || g > m_model->generation()) return 0.0;
        return nucleus ? m_model->nucleusMean(g) : m_model->baseMean(g);
    };
    // Rows that would run below the panels are left out; the latest generations are kept.
    const double lineHeight = c.textHeight();
    // The 5 stands for the title, the two heading lines and the two blank ones. With a line height
    // of 0.04, 0.45 / 0.04 gives 11 lines and so 6 rows; at generation 10 these are generations 5
    // to 10.
    const int fitting = std::max(1, static_cast<int>((0.99 - 0.54) / lineHeight) - 5);
    c.setForeColor(qbColor(11));
    c.text(0.35, 0.99, LT("MV021_0001"));
    c.print(QString());
    c.text(0.07, c.currentY(), LT("MV021_0002"));
    c.text(0.07, c.currentY(), LT("MV021_0003"));
    c.print(QString());
    for (int i = std::max(1, last - fitting + 1); i <= last; ++i) {
        // The last row is the current generation, whose parents are not selected yet, so it gets a
        // colour of its own.
        if (i == last) c.setForeColor(qbColor(3));
        const double y = c.currentY();
        c.text(0.07, y, strForm(i), Canvas::TextEnd::SameLine);
        c.text(0.27, y, strNLeft(5, mean(i, true)), Canvas::TextEnd::SameLine);
        c.text(0.47, y, strNLeft(5, mean(i, false)), Canvas::TextEnd::SameLine);
        // The population mean weighs the tiers by their share: with p = 0.2 and means of 3 and 1
        // it is 0.6 + 0.8 = 1.4, and the next column shows the lead of 2.
        c.text(0.67, y, strNLeft(5, p * mean(i, true) + (1 - p) * mean(i, false)), Canvas::TextEnd::SameLine);
        c.text(0.87, y, strNLeft(5, mean(i, true) - mean(i, false)));
    }
    c.setForeColor(qbColor(11));
    c.text(0.27, 0.5, LT("MV021_0004"));
    c.print(QString());
    c.text(0.07, c.currentY(), LT("MV021_0005"));
    c.print(QString());
    // The lower block ends above Clear Graphs.
    const int fittingLower = std::max(1, static_cast<int>((0.5 - clearGraphsTop()) / lineHeight) - 6);
    // Ends one generation earlier than the upper block, because a generation has migration figures
    // once its parents have been selected. At generation 1 the loop writes no rows.
    for (int i = std::max(1, last - fittingLower); i <= last - 1; ++i) {
        const double y = c.currentY();
        c.text(0.07, y, strForm(i), Canvas::TextEnd::SameLine);
        c.text(0.27, y, strNLeft(5, m_model ? m_model->nucSiresFromBase(i) : 0), Canvas::TextEnd::SameLine);
        c.text(0.47, y, strNLeft(5, m_model ? m_model->nucDamsFromBase(i) : 0), Canvas::TextEnd::SameLine);
        c.text(0.67, y, strNLeft(5, m_model ? m_model->baseSiresFromNuc(i) : 0), Canvas::TextEnd::SameLine);
        c.text(0.87, y, strNLeft(5, m_model ? m_model->baseDamsFromNuc(i) : 0));
    }
    c.print(QString());
    c.text(0.08, c.currentY(), LT("MV021_0006"));
    c.setForeColor(qbColor(15));
}

} // namespace tavir
