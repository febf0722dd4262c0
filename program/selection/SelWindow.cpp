/*
 * Runs the selection simulation from the input boxes and draws it step by step. A click or a
 * resize leads to simulateSelection, which has the boxes checked, shows the messages, builds a new
 * SelCore from the corrected inputs and the window's seed, and hands the runner a step that
 * simulates one generation and draws it. drawFrame must come before the first drawGeneration,
 * because it clears the canvas, sets the user scale and resets the starting points of the two
 * graphs. While a run is going, clicks are ignored, and a resize or a close is remembered for
 * runFinished to carry out.
 */
#include "SelWindow.h"
#include "WindowState.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

constexpr int NC = SelCore::NumClasses;
constexpr int NG = SelCore::NumGenerations;

QColor pal(int i) { return qbColor(i); }

// The two graph panels (user y).
constexpr double LowerPanelLow = 0.4, LowerPanelHigh = 3.05, UpperPanelLow = 3.1, UpperPanelHigh = 5.65;

// Axis numbers: three characters, four when the value passes 999.
QString axisNumber(double v) { return strN(v > 999 ? 4 : 3, v); }

} // namespace

SelWindow::SelWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_number(number), m_breedTraitDialog([] { return ShowBreedTraitDialog(); })
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard loading(m_loading);
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIdentity(this, QLatin1String(Key), number, HelpContext);
    buildUi();
    SetCaptionsSel(this);

    // A new Sel window starts with trait 1 of breed 1, whatever was chosen before.
    CoreData& d = core();
    // The choice lives in the shared core data, and loadTraitDefaults reads element 1 of both
    // arrays, so this has to come before that call.
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 1;
    d.BreedTraitPurpose = LT("MV026_0001");
    d.ChosenBreeds = {0, 1, 0, 0, 0};
    d.ChosenTraits = {0, 1, 0, 0, 0};

    // Never below what the drawing's texts need: the frame would cut the window's lower part.
    resize(QSize(twipsToPixels(8800), twipsToPixels(6600)).expandedTo(minimumSizeHint()));
    // The seed must exist before the first run. The constructor starts none itself; it only
    // registers redraw as the resize action.
    newWindowSeed();
    loadTraitDefaults();
    redrawOnResize(m_canvas, &m_loading, [this] { redraw(); });
}

void SelWindow::buildUi()
{
    auto* top = new QHBoxLayout;
    auto addFrame = [&](const char* frameName, std::initializer_list<std::pair<const char*, SelField>> rows) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(frameName));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(frame);
        g->setContentsMargins(6, 4, 6, 4);
        g->setVerticalSpacing(2);
        int row = 0;
        for (const auto& [labelName, field] : rows) {
            auto* label = new QLabel(frame);
            label->setObjectName(QLatin1String(labelName));
            auto* box = new MaskEdBox(frame);
            // Indexed by the enum value, so the names must stay in the order of SelField: PopSize
            // is 0 and GenEffect is 5.
            static const char* const names[] = {"PopSize", "PropSel", "Heritability", "StdDev", "InitMean", "GenEffect"};
            box->setObjectName(QLatin1String(names[static_cast<int>(field)]));
            box->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-8888.888")) + 12);
            box->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-8888.88888")) + 12);
            label->setBuddy(box);
            g->addWidget(label, row, 0);
            g->addWidget(box, row, 1);
            m_boxes[field] = box;
            ++row;
        }
        top->addWidget(frame);
    };
    addFrame("Frame3D1", {{"Label1", SelField::PropSel}, {"Label2", SelField::Heritability}, {"Label3", SelField::StdDev}});
    addFrame("Frame3d2", {{"Label4", SelField::PopSize}, {"Label5", SelField::InitMean}, {"Label6", SelField::GenEffect}});

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_reRun = button("ReRun");
    m_change = button("Change");
    m_results = button("Results");
    buttons->addStretch();
    top->addLayout(buttons);
    top->addStretch();
    connect(m_reRun, &QPushButton::clicked, this, &SelWindow::clickReRun);
    connect(m_change, &QPushButton::clicked, this, &SelWindow::clickChange);
    connect(m_results, &QPushButton::clicked, this, &SelWindow::clickResults);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("SelDrawing"));
    m_canvas->setBackColor(pal(7));
    // Measured with the canvas's own font, so the canvas has to be created first.
    m_canvas->setMinimumSize(minimumDrawingSize());

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->setSpacing(4);
    main->addLayout(top);
    main->addWidget(m_canvas, 1);
}

// The drawing scales with the window but its texts do not. Rows of text lie 0.2 units apart
// (the result numbers; the generation numbers and the axis title) and the legend lines 0.3
// units, of the 6 the drawing is high; the axis values stand a sixth of the histogram apart.
QSize SelWindow::minimumDrawingSize() const
{
    QImage probe(1, 1, QImage::Format_RGB32);   // the canvas draws at 96 dpi
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const QFontMetricsF fm(m_canvas->drawFont(), &probe);
    const double digits = fm.tightBoundingRect(QStringLiteral("0123456789")).height() + 2;
    // Each term is the full height of 6 units times the text height over its row spacing: digits
    // 10 pixels high need 6 * 10 / 0.2 = 300, a font 16 pixels high needs 6 * 16 / 0.3 = 320, and
    // the larger wins.
    const double height = std::max(6 * digits / 0.2, 6 * fm.height() / 0.3);
    const double units = 1.95 * NC;   // the drawing's width in user units
    // The last generation number, with its leading blank, stands between 1.775 NC and the edge.
    const double lastGeneration = fm.horizontalAdvance(u' ' + QString::number(NG)) + 2;
    // Each text's width is divided by the units it may occupy and multiplied by the 78 units of
    // the whole drawing. An axis number of 28 pixels has 40 / 6 units to itself and so asks for
    // about 328 pixels.
    const double width = std::max({fm.horizontalAdvance(QStringLiteral("8888")) / (NC / 6.0) * units,
                                   lastGeneration / ((1.9 - 1.775) * NC) * units,
                                   fm.horizontalAdvance(LT("MV026_0013")) / ((1.88 - 1.292) * NC) * units,
                                   fm.horizontalAdvance(LT("MV026_0015")) / ((1.88 - 1.292) * NC) * units, 320.0});
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void SelWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed) return;
    m_placed = true;
}

void SelWindow::writeBox(SelField f, double value, int digits)
{
    m_boxes.at(f)->setText(numberText(value, digits));
}

void SelWindow::loadTraitDefaults()
{
    const CoreData& d = core();
    // The chosen indices are forced into 1..4 before they are used on the core data's tables.
    m_trait = std::clamp<int>(d.ChosenTraits[1], 1, 4);
    m_breed = std::clamp<int>(d.ChosenBreeds[1], 1, 4);
    const int t = m_trait, b = m_breed;
    m_unitText = d.TraitUnits[t];
    writeBox(SelField::PropSel, 0.1);
    writeBox(SelField::Heritability, d.Heritabilities[t], 7);
    writeBox(SelField::StdDev, d.PhenSD[t], 7);
    writeBox(SelField::PopSize, 100);
    // The starting mean is the breed's direct mean plus its maternal deviation for the trait,
    // added in double.
    writeBox(SelField::InitMean, double(d.DirectMeans[t][b]) + double(d.MaternalDeviations[t][b]), 7);
    writeBox(SelField::GenEffect, 0);
    const QString title = InstanceCaption(Module::Sel, LT("MV026_0002"), m_number);
    setWindowTitle(title + QStringLiteral(":   ") + d.TraitNames[t][1].trimmed() + LT("MV026_0003") + d.BreedNames[b].trimmed());
}

void SelWindow::newWindowSeed()
{
    m_windowSeed = Random::global().newRepeatSeed();
}

void SelWindow::redraw()
{
    // A run must not be restarted under the runner, so a resize leaves just a mark here, and
    // several resizes during one run leave the same single mark.
    if (isRunning()) {
        m_redrawPending = true;
        return;
    }
    simulateSelection(true);
}

void SelWindow::clickReRun()
{
    if (isRunning()) return;
    // The new seed is what makes Rerun differ from redraw, which keeps the seed and so gets the
    // same animals from the same boxes.
    newWindowSeed();
    simulateSelection();
}

void SelWindow::clickChange()
{
    if (isRunning()) return;
    // OK or Cancel, the window goes on with what the dialog left: defaults, a new sample.
    m_breedTraitDialog();
    newWindowSeed();
    loadTraitDefaults();
    simulateSelection();
}

void SelWindow::setButtonsEnabled(bool on)
{
    for (QPushButton* b : {m_reRun, m_change, m_results}) b->setEnabled(on);
}

// Reads the boxes, carries out the check's events in their order, and starts a run if the inputs
// were accepted. Corrected values are written back even when the run is then refused. onResize
// affects nothing but whether a repeated refusal is shown.
void SelWindow::simulateSelection(bool onResize)
{
    if (isRunning()) return;
    SelInputs in;
    in.PropSel = m_boxes.at(SelField::PropSel)->value();
    in.Heritability = m_boxes.at(SelField::Heritability)->value();
    in.StdDev = m_boxes.at(SelField::StdDev)->value();
    in.PopSize = m_boxes.at(SelField::PopSize)->value();
    in.InitMean = m_boxes.at(SelField::InitMean)->value();
    in.GenEffect = m_boxes.at(SelField::GenEffect)->value();

    const SelCheck check = checkSelInputs(in);
    const SelInputs& c = check.corrected;
    for (const SelCheckEvent& e : check.events) {
        switch (e.kind) {
        case SelCheckEvent::Kind::Rewrite: {
            const double v = e.field == SelField::PopSize ? c.PopSize
                           : e.field == SelField::PropSel ? c.PropSel
                           : e.field == SelField::Heritability ? c.Heritability
                                                               : c.StdDev;
            writeBox(e.field, v);
            break;
        }
        case SelCheckEvent::Kind::Warn:
            if (e.beep) m_ui.beep();
            m_ui.message(e.appendPopSize ? LT(e.key) + u' ' + numberText(c.PopSize) : LT(e.key));
            break;
        case SelCheckEvent::Kind::Refuse: {
            // Every resize meets the same inputs again: once per state is enough there. The
            // mark is set first, so a resize while the box stands does not open another.
            const bool told = onResize && m_toldRefusal == c;
            m_toldRefusal = c;
            if (!told) m_ui.message(LT(e.key));
            break;
        }
        }
    }
    // A refused run leaves the previous m_core and its drawing in place, so Results still works on
    // the last accepted run.
    if (!check.accepted) return;
    m_toldRefusal.reset();
    // An accepted run leaves each box's text selected, ready to be typed over.
    for (auto& [field, box] : m_boxes) box->setSelection(0, 10);

    // Replaces the previous run, so a pointer obtained from lastRun before this no longer shows
    // the old generations. The corrected inputs are used, not the raw box values.
    m_core.emplace(c, m_windowSeed);
    // The drawing starts afresh below, so an earlier resize needs no further redraw.
    m_redrawPending = false;
    // The busy state and the disabled buttons last for the whole run; runFinished undoes both.
    m_ui.setBusy(true);
    setButtonsEnabled(false);
    drawFrame();
    m_runner.start(
        [this] {
            const bool more = m_core->nextGeneration();
            // The history has just grown by one, so its size is the number of the generation to
            // draw, 1 to 5. The step returns false together with the fifth.
            drawGeneration(static_cast<int>(m_core->history().size()));
            return more;
        },
        [this] { runFinished(); });
}

void SelWindow::runFinished()
{
    setButtonsEnabled(true);
    m_ui.setBusy(false);
    // A waiting close takes precedence over a waiting redraw, which would otherwise start another
    // run in a window about to go.
    if (m_closeAfterRun) {
        closeWindowLater(this);
        return;
    }
    if (m_redrawPending) {
        m_redrawPending = false;
        // After the run's own turn, so a burst of resizes costs one redraw.
        QTimer::singleShot(0, this, [this] { if (RedrawOnResize::shouldRedraw(m_canvas, &m_loading)) redraw(); });
    }
}

void SelWindow::closeEvent(QCloseEvent* e)
{
    // The window is not closed under a running step: the runner is asked to stop, this close is
    // refused, and runFinished closes the window afterwards.
    if (isRunning()) {
        m_closeAfterRun = true;
        m_runner.requestStop();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void SelWindow::drawFrame()
{
    Canvas& cv = *m_canvas;
    const double M = m_core->inputs().InitMean;
    cv.setBackColor(pal(7));
    cv.clear();
    // User units run from -2 to 76 across and from 6 at the top to 0 at the bottom. Histograms
    // take x 0 to 40, one unit per class, and the graph panels 44 to 75.2.
    cv.setScaleCorners(-0.05 * NC, NG + 1, 1.9 * NC, 0);
    cv.setLineWidth(1);
    cv.setLineStyle(Canvas::LineStyle::Solid);
    cv.setFillStyle(Canvas::FillStyle::Transparent);

    for (int g = 1; g <= NG; ++g) {
        // Generation 1 stands on the top base line, y = 5, and generation 5 on the bottom one, y =
        // 1. drawGeneration computes the same 6 - g, so the two must change together.
        const double y = 6 - g;
        for (int k = 0; k <= 6; ++k) cv.line(NC * k / 6.0, y, NC * k / 6.0, y - 0.1, pal(4));
        for (int k = 0; k <= 30; ++k) cv.line(NC * k / 30.0, y, NC * k / 30.0, y - 0.05, pal(4));
        cv.line(NC, y, 0, y, pal(0));
    }
    cv.setForeColor(pal(0));
    // Seven values from M/2 to 2M in steps of M/4, matching the range of the classes: M = 200
    // gives 100, 150 and so on to 400. The 0.2 moves each text left of its tick.
    for (int k = 0; k <= 6; ++k) cv.text(NC * (k - 0.2) / 6, 0.82, axisNumber(M * (k + 2) / 4), Canvas::TextEnd::SameLine);

    for (auto [y1, y2] : {std::pair{LowerPanelLow, LowerPanelHigh}, std::pair{UpperPanelLow, UpperPanelHigh}}) {
        cv.filledBox(1.1 * NC, y1, 1.88 * NC, y2, pal(15));
        cv.box(1.1 * NC, y1, 1.88 * NC, y2, pal(0));
    }
    cv.text(0.4 * NC, 0.6, m_unitText);

    for (int k = 0; k <= NG; ++k) {
        // drawGeneration places its points with the same 1.2 + 0.12 * k, so generation 5 falls on
        // x = 72 in both.
        const double x = (1.2 + 0.12 * k) * NC;
        cv.line(x, 1, x, 0.9, pal(4));
        cv.setForeColor(pal(0));
        cv.text(x - 0.025 * NC, 0.9, u' ' + QString::number(k));   // a printed number's leading blank
    }
    cv.setForeColor(pal(0));
    cv.text(1.4 * NC, 0.7, LT("MV026_0012"));
    cv.line(1.2 * NC, 1, 1.81 * NC, 1, pal(0));

    for (int k = 1; k <= 3; ++k) {
        // Ticks at 1.15, 1.9 and 2.65 stand for -M/4, 0 and M/4. That is 3 units of height per M,
        // the scale drawGeneration uses for the year effects.
        const double y = 1.9 + 0.75 * (k - 2);
        cv.line(1.2 * NC, y, 1.18 * NC, y, pal(4));
        cv.setForeColor(pal(0));
        cv.text(1.12 * NC, y + 0.1, axisNumber(-M / 2 + k * M / 4));
    }
    cv.line(1.2 * NC, 1, 1.2 * NC, 2.75, pal(0));
    cv.setLineStyle(Canvas::LineStyle::Dot);
    cv.line(1.2 * NC, 1.9, 1.8 * NC, 1.9, pal(0));
    cv.setLineStyle(Canvas::LineStyle::Solid);

    for (int k = 1; k <= 3; ++k) {
        // Ticks at 3.45, 4.2 and 4.95 stand for M, 1.25M and 1.5M, so the starting mean lies at
        // 3.45, the base drawGeneration counts from.
        const double y = 4.2 + 0.75 * (k - 2);
        cv.line(1.2 * NC, y, 1.18 * NC, y, pal(4));
        cv.setForeColor(pal(0));
        cv.text(1.12 * NC, y + 0.1, axisNumber(3 * M / 4 + k * M / 4));
    }
    cv.line(1.2 * NC, 3.35, 1.2 * NC, 5.05, pal(0));

    cv.setLineWidth(2);
    cv.line(1.25 * NC, 5.3, 1.292 * NC, 5.5, pal(1));
    cv.setForeColor(pal(1));
    cv.print(LT("MV026_0013"));
    cv.line(1.25 * NC, 2.7, 1.292 * NC, 2.9, pal(12));
    cv.setForeColor(pal(12));
    cv.print(LT("MV026_0014"));
    cv.setLineWidth(1);
    cv.setFillStyle(Canvas::FillStyle::Solid);
    cv.setFillColor(pal(4));
    cv.circle(1.27 * NC, 5.1, 0.5, pal(0));
    cv.setFillStyle(Canvas::FillStyle::Transparent);
    cv.setForeColor(pal(4));
    cv.text(1.292 * NC, 5.2, LT("MV026_0015"));

    // Generation 0 is the starting mean with no year effect, so the first segments of both graphs
    // begin there.
    m_prevPhen = M;
    m_prevYear = 0;
}

// Adds generation g to the existing drawing. Calls must follow in order from 1, since each graph
// segment starts at the values the previous call left in m_prevPhen and m_prevYear.
void SelWindow::drawGeneration(int g)
{
    Canvas& cv = *m_canvas;
    const SelCore& s = *m_core;
    const SelGeneration& gen = s.history().at(static_cast<size_t>(g - 1));
    const double M = s.inputs().InitMean, w = s.classWidth(), b = s.barScale(), y0 = 6 - g;
    auto bar = [&](int k, double height, int colour) {
        if (height <= 0) return;
        cv.filledBox(k, y0, k + 1, y0 + height, pal(colour));
        cv.box(k, y0, k + 1, y0 + height, pal(0));
    };
    // A small filled triangle under the base line pointing at a mean.
    auto marker = [&](double mean) {
        // Means are measured from HistLow, so dividing by the class width gives the x position
        // directly: 100 / 7.5 = 13.33. A mean at or beyond the ends of the axis gets no marker.
        const double m = mean / w;
        if (!(m > 0 && m < NC)) return;
        for (double j = -2; j <= 2.0001; j += 0.25) cv.line(m, y0, m + 0.003 * NC * j, y0 - 0.13, pal(1));
    };

    // Animals below class 0 or above the top class have no bar here, although the means include
    // them.
    for (int k = 0; k < NC; ++k) bar(k, gen.count(k) * b, 3);
    marker(gen.phenMean);

    const double x0 = (1.08 + 0.12 * g) * NC, x1 = (1.2 + 0.12 * g) * NC;
    const double phen = s.histLow() + gen.phenMean;
    // A mean or year effect beyond its graph's range runs to the panel's edge and stops there,
    // so it never crosses the other graph, the legend or the histograms.
    auto panelLine = [&](double ya, double yb, double lo, double hi, int colour) {
        if (!std::isfinite(ya) || !std::isfinite(yb)) return;
        // With both ends beyond the same edge nothing of the segment is visible. After this test,
        // an end outside the range means the line really crosses that edge, so yb - ya in the
        // interpolation is not zero.
        if ((ya < lo && yb < lo) || (ya > hi && yb > hi)) return;
        // Where the segment crosses height y; only asked when the ends lie on both sides.
        const auto at = [&](double y) { return x0 + (x1 - x0) * (y - ya) / (yb - ya); };
        double xa = x0, xb = x1, ca = ya, cb = yb;
        if (ya < lo) { xa = at(lo); ca = lo; }
        else if (ya > hi) { xa = at(hi); ca = hi; }
        // For generation 2 the segment runs from x = 52.8 to 57.6. With ya = 5.05, yb = 6.25 and
        // hi = 5.65 it crosses halfway and is cut at x = 55.2.
        if (yb < lo) { xb = at(lo); cb = lo; }
        else if (yb > hi) { xb = at(hi); cb = hi; }
        cv.line(xa, ca, xb, cb, pal(colour));
    };
    cv.setLineWidth(2);
    // A rise of 10 percent of M lifts the line by 0.3: M = 200 and a mean of 220 give 3.75.
    panelLine(3.45 + 3 * (m_prevPhen - M) / M, 3.45 + 3 * (phen - M) / M, UpperPanelLow, UpperPanelHigh, 1);
    panelLine(1.9 + 3 * m_prevYear / M, 1.9 + 3 * gen.yearEffect / M, LowerPanelLow, LowerPanelHigh, 12);
    // The true values are kept, not the clipped ones, so the next segment has its proper slope.
    m_prevPhen = phen;
    m_prevYear = gen.yearEffect;
    cv.setLineWidth(1);
    // The mean breeding value is shown as a dot without a connecting line, and left out when it
    // falls outside the panel.
    const double dot = 3.45 + 3 * (s.histLow() + gen.genoMean - M) / M;
    if (dot >= UpperPanelLow && dot <= UpperPanelHigh) {
        cv.setFillStyle(Canvas::FillStyle::Solid);
        cv.setFillColor(pal(4));
        cv.circle(x1, dot, 0.5, pal(0));
        cv.setFillStyle(Canvas::FillStyle::Transparent);
    }

    // Bars of the selected: part of the truncation class, all of the classes above it.
    const int c = gen.truncationClass;
    // Drawn over the full bars, so the rest of the truncation class stays visible above. Class 0
    // is skipped; its partialCount can include animals counted from class -1.
    if (c > 0 && c < NC) bar(c, gen.partialCount * b, 14);
    // An animal in a higher class has a higher phenotype than the last one selected, so it was
    // selected too and the whole bar is covered.
    for (int k = c + 1; k < NC; ++k) bar(k, gen.count(k) * b, 14);
    marker(gen.selectedMean);
}

void SelWindow::clickResults()
{
    // Before the first accepted run there are no figures, and during a run the drawing is still
    // being added to.
    if (!m_core || isRunning()) return;
    // The digits follow the window's outer width: its frame's, border and title bar included.
    const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    const int outer = pixelsToTwips(frame ? frame->width() : frameGeometry().width());
    // The width is in twips: an outer width of 8200 gives 4, one of 9600 gives 5.
    const int d = outer < 4500 ? 2 : outer < 8000 ? 3 : outer < 9500 ? 4 : 5;
    Canvas& cv = *m_canvas;
    const SelCore& s = *m_core;
    const auto& h = s.history();
    for (int g = 1; g <= static_cast<int>(h.size()); ++g) {
        const double x = (1.15 + 0.12 * g) * NC;
        const SelGeneration& gen = h[static_cast<size_t>(g - 1)];
        cv.setForeColor(pal(1));
        // The means are stored relative to HistLow, so it is added back here; the year effect is a
        // deviation and is printed as it is.
        cv.text(x, 4.95, strN(d, s.histLow() + gen.phenMean));
        cv.setForeColor(pal(12));
        cv.text(x, 2.6, strN(d, gen.yearEffect));
        cv.setForeColor(pal(4));
        cv.text(x, 4.75, strN(d, s.histLow() + gen.genoMean));
    }
}

} // namespace tavir
