/*
 * Draws the responses that an index on two ticked traits can reach, and lets the user steer the
 * economic weights from the picture. The input lives in the shared core data: boxes and clicks on
 * the drawing write new values there, and a run reads them back, builds a model and paints the
 * canvas. A run first checks the ticks and the values, and what it keeps from them (pair, scale,
 * weights, model) serves the later clicks. Resizing goes through the same run, with repeated
 * refusals kept quiet. The boxes remember which pair they were filled for, so an edit reaches
 * those traits even if the ticks have changed since.
 */
#include "EllipseWindow.h"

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

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

QColor pal(int i) { return qbColor(i); }

// Colours of the drawing (palette indexes).
constexpr int Background = 1, TextColour = 15, Axes = 11, EllipseColour = 14, EconLineColour = 13,
              CurrentColour = 12, SingleColour = 10;

// Drawing units per phenotypic SD. The canvas spans 0.9 unit each way and the axes 0.8, so an SD
// of 20 gives edges at ±13.5 and axis ends at ±12.
constexpr double UnitX = 0.75, UnitY = 0.75;

} // namespace

// Sets the chosen breed and traits in the core data, builds the controls, then sizes the window.
// It draws nothing itself: the first picture comes from the resize callback or from an action that
// runs.
EllipseWindow::EllipseWindow(UiServices& ui, int number, QWidget* parent) : QWidget(parent), m_ui(ui), m_number(number)
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard loading(m_loading);
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIdentity(this, QLatin1String(Key), number, HelpContext);
    buildUi();
    SetCaptionsEllipse(this);
    // The two toggles change their captions; room for the longest keeps the drawing still.
    for (auto [button, keys] : {std::pair{m_singleTrait, std::array{"FV012_0025", "MV012_0015", "MV012_0017"}},
                                std::pair{m_econLines, std::array{"FV012_0022", "MV012_0002", "MV012_0003"}}}) {
        int widest = 0;
        for (const char* key : keys) widest = std::max(widest, button->fontMetrics().horizontalAdvance(LT(key).trimmed()));
        button->setMinimumWidth(widest + 24);
    }

    CoreData& d = core();
    d.ChosenBreeds[1] = 1;
    d.ChosenTraits[1] = 1;
    d.ChosenTraits[2] = 1;
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 2;

    // Set before the resize below, because minimumSizeHint() comes from the layout, which counts
    // the canvas's minimum size.
    m_canvas->setMinimumSize(minimumDrawingSize());
    // Never below what the drawing's texts need: the frame would cut the window's right part.
    resize(QSize(twipsToPixels(8800), twipsToPixels(6220)).expandedTo(minimumSizeHint()));
    traitCaptions();
    // No slot is connected to the tick boxes, so a changed tick shows in the drawing at the next
    // run.
    m_tr[1]->setChecked(true);
    m_tr[2]->setChecked(true);
    setWindowTitle(InstanceCaption(Module::Ellipse, LT("MV012_0004"), number) + QStringLiteral(":   ")
                   + d.SystemName.trimmed() + QStringLiteral(" - ") + d.BreedNames[std::clamp<int>(d.ChosenBreeds[1], 1, 4)].trimmed());
    redrawOnResize(m_canvas, &m_loading, [this] { redraw(); });
}

// Creates the controls under fixed object names, by which box() finds them. The panel keeps its
// own width and the canvas takes the spare width through its stretch of 1.
void EllipseWindow::buildUi()
{
    auto* panel = new QVBoxLayout;
    panel->setSpacing(4);

    auto* frameTraits = new QGroupBox(this);
    frameTraits->setObjectName(QStringLiteral("Frame3D1"));
    auto* tl = new QVBoxLayout(frameTraits);
    tl->setSpacing(1);
    // Traits count from 1, so m_tr[0] stays null and loops over the boxes must start at 1.
    for (int t = 1; t <= 4; ++t) {
        m_tr[t] = new QCheckBox(frameTraits);
        m_tr[t]->setObjectName(QStringLiteral("tr%1").arg(t));
        tl->addWidget(m_tr[t]);
    }
    panel->addWidget(frameTraits);

    auto* frameParams = new QGroupBox(this);
    frameParams->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frameParams);
    g->setVerticalSpacing(2);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("-88.888")) + 14;
    // Adds one label and box pair and hands both back through the reference parameters.
    auto row = [&](int r, const char* labelName, const char* boxName, QLabel*& label, QLineEdit*& box) {
        label = new QLabel(frameParams);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* b = new MaskEdBox(frameParams);
        b->setObjectName(QLatin1String(boxName));
        b->setFixedWidth(boxWidth);
        box = b;
        label->setBuddy(box);
        g->addWidget(label, r, 0);
        g->addWidget(box, r, 1);
        b->installEventFilter(this);   // its value is taken when it loses the focus
    };
    // These two labels need no member: showKeyParameters rewrites the other four, which carry
    // trait names, and the group box owns them all.
    QLabel *ra = nullptr, *rp = nullptr;
    row(0, "Eco1", "Eco1Text", m_eco1, m_eco1Text);
    row(1, "Eco2", "Eco2Text", m_eco2, m_eco2Text);
    row(2, "Herit1", "h21Text", m_herit1, m_h21Text);
    row(3, "Herit2", "h22Text", m_herit2, m_h22Text);
    row(4, "RaLabel", "RaText", ra, m_raText);
    row(5, "RpLabel", "RpText", rp, m_rpText);
    panel->addWidget(frameParams);

    auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        panel->addWidget(b);
        return b;
    };
    m_run = button("Run");
    m_econLines = button("EconLines");
    m_singleTrait = button("SingleTrait");
    QPushButton* edit = button("Edit_Core");
    QPushButton* keyData = button("KeyData");
    panel->addStretch();
    connect(m_run, &QPushButton::clicked, this, &EllipseWindow::clickRun);
    connect(m_econLines, &QPushButton::clicked, this, &EllipseWindow::clickEconLines);
    connect(m_singleTrait, &QPushButton::clicked, this, &EllipseWindow::clickSingleTrait);
    connect(edit, &QPushButton::clicked, this, &EllipseWindow::clickEditCore);
    connect(keyData, &QPushButton::clicked, this, &EllipseWindow::clickKeyData);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("EllipseDrawing"));
    m_canvas->setBackColor(pal(Background));
    m_canvas->setForeColor(pal(TextColour));
    connect(m_canvas, &Canvas::mousePressed, this, [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) {
        clickDrawing(x, y);
    });

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addLayout(panel);
    main->addWidget(m_canvas, 1);
}

void EllipseWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed) return;
    m_placed = true;
}

// The drawing scales with the window but its texts do not. Below this size the response
// legend, the axis value at the end of the horizontal axis and the axis titles are cut at
// the right edge, and the legend falls through the bottom. Sized for the longest names and
// units of the four traits.
QSize EllipseWindow::minimumDrawingSize() const
{
    QImage probe(1, 1, QImage::Format_RGB32);   // the canvas draws at 96 dpi
    // 96 dots per inch is 96 / 0.0254 = 3779.5 dots per metre, rounded to 3780.
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const QFontMetricsF fm(m_canvas->drawFont(), &probe);
    const CoreData& d = core();
    double name = 0, unit = 0;
    for (int t = 1; t <= 4; ++t) {
        name = std::max(name, fm.horizontalAdvance(d.TraitNames[t][1]));
        unit = std::max(unit, fm.horizontalAdvance(d.TraitUnits[t]));
    }
    const QString n = QStringLiteral("-8.888");
    const QString legend = LT("MV012_0012") + n + QStringLiteral(", ") + n + LT("MV012_0013") + n + QStringLiteral(", ") + n + u')';
    // Where each text starts, as a share of the drawing's width from its left edge.
    const auto share = [](double x) { return (x + 0.9) / 1.8; };
    // Each text's width divided by the share of the canvas to the right of its start gives the
    // canvas width it needs. A name starting at 0.3 has 1 - 1.2 / 1.8 = 1/3 left, so 100 pixels of
    // text need 300. The positions repeat those used in run() and must change together with them.
    const double widths[] = {
        fm.horizontalAdvance(legend) / (1 - share(-0.65)),
        (fm.horizontalAdvance(QStringLiteral("-8.8")) + unit) / (1 - share(0.8 * 0.91)),
        name / (1 - share(0.3)),
    };
    // The legend's line at -0.825 of the half-height must end above the bottom at -0.9.
    const double height = fm.height() / ((0.9 - 0.825) / 1.8);
    // Rounded up with 4 pixels to spare. A text 16 pixels high needs 16 / (0.075 / 1.8) = 384, so
    // the height becomes 388.
    return {static_cast<int>(std::ceil(*std::max_element(std::begin(widths), std::end(widths)) + 4)),
            static_cast<int>(std::ceil(height + 4))};
}

// Gives null when no line edit below this window has that object name.
QLineEdit* EllipseWindow::box(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }

void EllipseWindow::traitCaptions()
{
    for (int t = 1; t <= 4; ++t) m_tr[t]->setText(core().TraitNames[t][1]);
}

bool EllipseWindow::drawable() const
{
    // Too small a drawing would only divide by almost nothing.
    return m_canvas->width() >= 40 && m_canvas->height() >= 40;
}

void EllipseWindow::clickRun() { run(false); }

void EllipseWindow::redraw() { run(true); }

// Tells the user why a run stopped and remembers it. A refusal over the number of ticks comes with
// default traits, so there the key and the ticks alone tell two refusals apart.
void EllipseWindow::refuse(const char* key, bool beep, bool onResize, const EllipseTraits& traits)
{
    Refusal r{QLatin1String(key), {}, traits};
    for (int t = 1; t <= 4; ++t) r.ticks[static_cast<size_t>(t)] = m_tr[t]->isChecked();
    // Every resize meets the same data again: once per state is enough there.
    if (onResize && m_toldRefusal == r) return;
    // Stored before the message goes out, so a resize arriving meanwhile finds the refusal already
    // told.
    m_toldRefusal = r;
    if (beep) m_ui.beep();
    m_ui.message(LT(key));
}

// How far a run gets decides what it leaves behind. A wrong number of ticks or refused values keep
// the earlier drawing, model and m_shown. A singular case clears the canvas and drops the model
// but keeps m_shown. Past that point model, pair and plotted weights are replaced together.
void EllipseWindow::run(bool onResize)
{
    // The lines of equal value are not part of what a run paints, so their toggle starts again
    // from off.
    m_econLinesOn = false;
    m_econLines->setText(LT("MV012_0006"));
    traitCaptions();

    std::array<int, 3> pair{};
    int count = 0;
    for (int t = 1; t <= 4; ++t)
        if (m_tr[t]->isChecked()) {
            ++count;
            // Ticks on 2 and 4 give {0, 2, 4}. The scan goes upwards, so the first trait has the
            // lower number; a third tick is counted but not stored.
            if (count <= 2) pair[count] = t;
        }
    if (count >= 2) m_pair = pair;
    if (count != 2) {
        refuse("MV012_0007", false, onResize);
        return;
    }
    const CoreData& d = core();
    const int t1 = m_pair[1], t2 = m_pair[2];
    const EllipseTraits traits{d.PhenSD[t1], d.PhenSD[t2], d.Heritabilities[t1], d.Heritabilities[t2],
                               d.PhenCorr[t1][t2], d.GenCorr[t1][t2]};
    EllipseCore model(traits);
    // Before any run has got past its checks the boxes would show their starting texts: they
    // show the ticked pair's values, which an edit then changes.
    if (m_shown[1] == 0) showKeyParameters(t1, t2, traits);
    // Tested before the scale is touched: an SD of 0 would put both corners of that axis at 0.
    if (model.status() == EllipseCore::Status::ZeroVariance || model.status() == EllipseCore::Status::NegativeHeritability) {
        refuse("MV012_0008", true, onResize, traits);
        return;
    }
    Canvas& cv = *m_canvas;
    const double sd1 = traits.sd1, sd2 = traits.sd2;
    m_scaleSd1 = sd1;
    m_scaleSd2 = sd2;
    cv.setBackColor(pal(Background));
    cv.clear();
    // The first corner is the top left, so y grows upwards. SDs of 20 and 10 give (-13.5, 6.75)
    // and (13.5, -6.75).
    cv.setScaleCorners(-0.9 * UnitX * sd1, 0.9 * UnitY * sd2, 0.9 * UnitX * sd1, -0.9 * UnitY * sd2);
    if (model.status() == EllipseCore::Status::Singular) {
        // Without a model a click on the drawing beeps instead of aiming at a point that is no
        // longer shown.
        m_model.reset();
        refuse("MV012_0009", false, onResize, traits);
        return;
    }
    // Forgotten once a run gets through, so the same refusal is told again if it comes back, even
    // on a resize.
    m_toldRefusal.reset();
    m_model = model;
    m_shown = m_pair;
    // Copies of the weights this picture is drawn with. The economic lines use them, so they match
    // the plotted point even if the core data change before the next run.
    m_plotEcon1 = d.EconWeights[t1];
    m_plotEcon2 = d.EconWeights[t2];

    showKeyParameters(t1, t2, traits);

    // IndexSD follows every index computed: the current weights', or the last ellipse point's.
    const std::vector<QPointF> points = model.ellipsePoints();
    const IndexOutcome current = model.response(m_plotEcon1, m_plotEcon2);
    if (current.status == IndexOutcome::Status::Ok) core().IndexSD = current.sigmaI;
    else if (current.status == IndexOutcome::Status::ZeroWeights) {
        // The phenotypic SD times the root of the heritability is the genetic SD: 20 with 0.25
        // gives 10. Dividing the weights by it puts both traits on a common footing.
        const double s1 = sd1 * std::sqrt(traits.h1), s2 = sd2 * std::sqrt(traits.h2);
        const IndexOutcome last = model.response(std::sin(6.6) / s1, std::cos(6.6) / s2);
        if (last.status == IndexOutcome::Status::Ok) core().IndexSD = last.sigmaI;
    }
    // Comes after the model, the boxes and IndexSD are up to date, so a tiny window loses the
    // painting and nothing else.
    if (!drawable()) return;

    cv.setForeColor(pal(TextColour));
    cv.setLineWidth(1);
    cv.setFillStyle(Canvas::FillStyle::Transparent);
    // Axes with a tick every tenth of the drawing unit and the value at each axis label.
    double tick = 0.015 * UnitY * sd2;
    cv.line(-0.8 * UnitX * sd1, 0, 0.8 * UnitX * sd1, 0, pal(Axes));
    for (int k = -8; k <= 8; ++k) cv.line(k * 0.1 * UnitX * sd1, tick, k * 0.1 * UnitX * sd1, -tick, pal(Axes));
    // Counts on the pen resting where the last tick (k = 8) ended, at the axis end and one tick
    // below it. Any drawing put in between would move the label and change its number. With an SD
    // of 20 the text starts at 12 * 0.91 = 10.92 and prints that value.
    double x = cv.currentX() * 0.91, y = cv.currentY();
    cv.text(x, y, strN(4, x) + d.TraitUnits[t1]);
    tick = 0.015 * UnitX * sd1;
    cv.line(0, -0.8 * UnitY * sd2, 0, 0.8 * UnitY * sd2, pal(Axes));
    for (int k = -8; k <= 8; ++k) cv.line(tick, k * 0.1 * UnitY * sd2, -tick, k * 0.1 * UnitY * sd2, pal(Axes));
    y = cv.currentY() * 1.03;
    // The last tick ended at -tick, so this lies 13 half ticks left of the axis: -2.925 for an SD
    // of 20.
    x = cv.currentX() * 13;
    cv.text(x, y, strN(4, y) + d.TraitUnits[t2]);

    cv.setLineWidth(2);
    // lineTo continues from the pen, so the first point has to be set on its own; otherwise a line
    // would run in from the last axis tick.
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) cv.point(points[i].x(), points[i].y(), pal(EllipseColour));
        else cv.lineTo(points[i].x(), points[i].y(), pal(EllipseColour));
    }

    if (m_singleTraitOn) {
        cv.setLineWidth(3);
        const double radius = 0.01 * UnitX * sd1;
        auto single = [&](QPointF p, const QString& name) {
            cv.circle(p.x(), p.y(), radius, pal(SingleColour));
            cv.text(p.x() + sd1 / 60, p.y() + sd2 / 20,
                    name + QStringLiteral(" (") + strN(4, p.x()).trimmed() + QStringLiteral(", ") + strN(4, p.y()) + u')');
            // The mirror image through the origin, without a text: a response at (3, 1) also gets
            // a circle at (-3, -1).
            cv.circle(-p.x(), -p.y(), radius, pal(SingleColour));
        };
        single(model.singleTrait1(), d.TraitNames[t1][0]);
        single(model.singleTrait2(), d.TraitNames[t2][0]);
        cv.setLineWidth(1);
    }

    cv.text(0.3 * UnitX * sd1, -0.02 * UnitY * sd2, d.TraitNames[t1][1]);
    cv.text(-0.35 * UnitX * sd1, 0.67 * UnitY * sd2, d.TraitNames[t2][1]);

    if (current.status == IndexOutcome::Status::Ok) {
        cv.setLineWidth(2);
        const double radius = 0.025 * UnitX * sd1;
        cv.circle(current.R1, current.R2, radius, pal(CurrentColour));
        // The same circle again beside the legend text, as its key. With both weights 0 there is
        // no current point, and circle and legend are both left out.
        cv.circle(-0.7 * UnitX * sd1, -0.825 * UnitY * sd2, radius, pal(CurrentColour));
        cv.text(-0.65 * UnitX * sd1, -0.825 * UnitY * sd2,
                LT("MV012_0012") + strN(5, current.R1).trimmed() + QStringLiteral(", ") + strN(5, current.R2)
                    + LT("MV012_0013") + strN(5, current.b1).trimmed() + QStringLiteral(", ") + strN(5, current.b2) + u')');
        cv.setLineWidth(1);
    }
}

void EllipseWindow::showKeyParameters(int t1, int t2, const EllipseTraits& traits)
{
    const CoreData& d = core();
    // From here on an edit in the boxes goes to this pair. It has to change together with the
    // labels, or a typed value would reach traits the user does not see named.
    m_boxPair = {0, t1, t2};
    m_eco1->setText(LT("MV012_0010") + d.TraitNames[t1][0]);
    m_eco2->setText(d.TraitNames[t2][0]);
    m_herit1->setText(LT("MV012_0011") + d.TraitNames[t1][0]);
    m_herit2->setText(d.TraitNames[t2][0]);
    // setText clears a line edit's modified mark, so boxFinished ignores a box that was merely
    // filled. That keeps the full value in the core data from being replaced by the shortened text
    // shown here.
    m_eco1Text->setText(strN(5, d.EconWeights[t1]));
    m_eco2Text->setText(strN(5, d.EconWeights[t2]));
    m_h21Text->setText(strN(5, traits.h1));
    m_h22Text->setText(strN(5, traits.h2));
    m_raText->setText(strN(5, traits.rG));
    m_rpText->setText(strN(5, traits.rP));
}

void EllipseWindow::clickEconLines()
{
    // Looks at the plotted weights, not the current ones; both are also 0 before the first
    // complete run.
    if (m_plotEcon1 == 0 && m_plotEcon2 == 0) {
        m_ui.message(LT("MV012_0001"));
        return;
    }
    m_econLinesOn = !m_econLinesOn;
    if (m_econLinesOn) {
        // Drawn over the existing picture; taking the lines away again needs a whole run.
        drawEconLines();
        m_econLines->setText(LT("MV012_0002"));
    } else {
        clickRun();
        // Must follow clickRun, which sets this button's caption itself.
        m_econLines->setText(LT("MV012_0003"));
    }
}

void EllipseWindow::drawEconLines()
{
    // From the weights of the last complete run on the scale last set: they need no model,
    // so they stand also over the cleared window a singular P leaves.
    if (m_scaleSd1 == 0 || m_scaleSd2 == 0 || !drawable()) return;
    const double sd1 = m_scaleSd1, sd2 = m_scaleSd2;
    // The limits are 0.72 of a unit on both axes, inside the canvas edge at 0.9: an SD of 20 gives
    // 10.8 against 13.5.
    const double xMax = 0.8 * 0.9 * UnitX * sd1, yMax = 0.72 * UnitY * sd2;
    const auto lines = EllipseCore::econLines(m_plotEcon1, m_plotEcon2, xMax, yMax, 0.9 * UnitX * sd1, 0.9 * UnitY * sd2);
    for (const QLineF& l : lines.lines) m_canvas->line(l.x1(), l.y1(), l.x2(), l.y2(), pal(EconLineColour));
    if (lines.best >= 0) {
        const QLineF& l = lines.lines.at(static_cast<size_t>(lines.best));
        // Drawn last, so the best line covers its own copy in the common colour. A negative index
        // means there is none to mark.
        m_canvas->line(l.x1(), l.y1(), l.x2(), l.y2(), pal(CurrentColour));
    }
}

void EllipseWindow::clickSingleTrait()
{
    m_singleTraitOn = !m_singleTraitOn;
    m_singleTrait->setText(LT(m_singleTraitOn ? "MV012_0017" : "MV012_0015"));
    clickRun();
}

void EllipseWindow::clickDrawing(double x, double y)
{
    CoreData& d = core();
    // The pair the model was made for; the ticks may have changed since that run.
    const int t1 = m_shown[1], t2 = m_shown[2];
    if (!m_model || t1 == 0) {
        m_ui.beep();   // no complete run to aim from
        return;
    }
    // The first trait's weight goes into the aiming below, so a weight of 0 is turned away before
    // the model is asked.
    if (d.EconWeights[t1] == 0) {
        m_ui.message(LT("MV012_0005"));
        return;
    }
    const auto w = m_model->weightsForPoint(x, y, d.EconWeights[t1]);
    if (!w) {
        m_ui.message(QStringLiteral("No economic weights aim the index at that point: the genetic (co)variance "
                                    "matrix of these two traits cannot be inverted (check the genetic correlation)."));
        return;
    }
    d.EconWeights[t1] = w->a1;
    d.EconWeights[t2] = w->a2;
    // Redraws with the new weights, which also refreshes the boxes and the legend.
    clickRun();
}

bool EllipseWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Opening a context menu takes the focus with the popup reason; the entry is not finished
    // then, so the text stays pending. The event itself goes on to the box as usual.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        if (auto* b = qobject_cast<QLineEdit*>(watched)) boxFinished(b);
    return QWidget::eventFilter(watched, event);
}

void EllipseWindow::boxFinished(QLineEdit* box)
{
    if (!box->isModified()) return;
    // Cleared before the run, so a second loss of focus for the same text stops at the check
    // above.
    box->setModified(false);
    // The pair the labels name: a run refused after them changes neither.
    const int t1 = m_boxPair[1], t2 = m_boxPair[2];
    if (t1 == 0) return;
    // Stored as typed: the run's own checks answer a value it cannot use.
    const double v = Val(box->text());
    const float f = static_cast<float>(v);
    CoreData& d = core();
    // The weights take the double, heritabilities and correlations the float, where 0.1 becomes
    // 0.100000001. A correlation goes into both halves of its matrix, so it reads the same
    // whichever trait comes first.
    if (box == m_eco1Text) d.EconWeights[t1] = v;
    else if (box == m_eco2Text) d.EconWeights[t2] = v;
    else if (box == m_h21Text) d.Heritabilities[t1] = f;
    else if (box == m_h22Text) d.Heritabilities[t2] = f;
    else if (box == m_raText) d.GenCorr[t1][t2] = d.GenCorr[t2][t1] = f;
    else if (box == m_rpText) d.PhenCorr[t1][t2] = d.PhenCorr[t2][t1] = f;
    box->setModified(false);
    clickRun();
}

void EllipseWindow::clickEditCore()
{
    BusyCursor busy(m_ui);
    ShowEditCoreNormal();
    // Trait names may have been edited, so the tick boxes read them again. The drawing keeps its
    // old values until the next run.
    traitCaptions();
}

void EllipseWindow::clickKeyData() { ShowDataViewRefreshed(); }

} // namespace tavir
