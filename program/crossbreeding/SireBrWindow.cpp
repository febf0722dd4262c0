#include "SireBrWindow.h"
#include "WindowState.h"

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

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// The graph's user coordinates: the class panel at x 0..0.5, the merit panel at 0.8..1.3.
constexpr double GraphLeft = -0.16, GraphRight = 1.35;

// The first number of each axis starts a hair inside its panel rather than left of the tick
// (-0.02 and 0.75), where black on the dark background half hid it.
constexpr double ClassPanelLeft = -0.005, MeritPanelLeft = 0.775;

// The graph's least size in twips: the merit panel's title ("Merit of the year's daughters",
// from x 0.8) needs this width, and the two lines of the top left title at 0.022 apart this
// height.
constexpr int GraphMinWidth = 5925, GraphMinHeight = 5895;

// The distributions box's corner: left on the merit panel, top just under its strip.
constexpr double ShowDistLeft = 0.79, ShowDistTop = 0.05;

// The dark strip under the merit panel, which the first year's repaint covers.
void drawMeritStrip(Canvas& g) { g.filledBox(0.79, 0.053, 1.31, 0.06, qbColor(1)); }

double ageRowY(int a, int lastAge) { return 0.95 - 0.8 * a / lastAge; }
double traitRowY(int t) { return 0.95 - 0.82 * t / 4; }

} // namespace

SireBrWindow::SireBrWindow(UiServices& ui, int number, QWidget* parent) : QWidget(parent), m_ui(ui), m_number(number)
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard loading(m_loading);
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scrollWithFocus(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* row = new QHBoxLayout(content);
    auto* left = new QVBoxLayout;
    row->addLayout(left);

    auto* breeds = new QGroupBox(content);
    breeds->setObjectName(QStringLiteral("Frame3D1"));
    auto* bl = new QVBoxLayout(breeds);
    for (int b = 1; b <= 4; ++b) {
        auto* box = new QCheckBox(breeds);
        box->setObjectName(QStringLiteral("br%1").arg(b));
        bl->addWidget(box);
        m_breeds[static_cast<size_t>(b)] = box;
    }
    left->addWidget(breeds);

    auto* population = new QGroupBox(content);
    population->setObjectName(QStringLiteral("Frame3D3"));
    auto* pl = new QGridLayout(population);
    const char* labels[5] = {"Label17", "Label19", "Label15", "Label1", "Label2"};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(population);
        label->setObjectName(QLatin1String(labels[i]));
        auto* box = new MaskEdBox(population);
        box->setObjectName(QStringLiteral("Tstru(%1)").arg(i));
        box->setMaximumWidth(twipsToPixels(900));
        box->setMinimumWidth(twipsToPixels(600));
        pl->addWidget(label, i, 0);
        pl->addWidget(box, i, 1);
        m_boxes[static_cast<size_t>(i)] = box;
    }
    left->addWidget(population);

    auto* time = new QGroupBox(content);
    time->setObjectName(QStringLiteral("Frame3d2"));
    auto* tl = new QGridLayout(time);
    m_stopByYear = new QRadioButton(time);
    m_stopByYear->setObjectName(QStringLiteral("StopByYear"));
    m_stopByYear->setChecked(true);
    m_zip = new QRadioButton(time);
    m_zip->setObjectName(QStringLiteral("ZipYears"));
    m_reset = new QPushButton(time);
    m_reset->setObjectName(QStringLiteral("StopNow"));
    tl->addWidget(m_stopByYear, 0, 0);
    tl->addWidget(m_reset, 0, 1);
    tl->addWidget(m_zip, 1, 0, 1, 2);
    left->addWidget(time);

    auto* use = new QGroupBox(content);
    use->setObjectName(QStringLiteral("Frame3d4"));
    auto* ul = new QVBoxLayout(use);
    m_gradeBack = new QPushButton(use);
    m_gradeBack->setObjectName(QStringLiteral("GradeBack"));
    m_rotate = new QPushButton(use);
    m_rotate->setObjectName(QStringLiteral("Rotate"));
    m_gradeUp = new QPushButton(use);
    m_gradeUp->setObjectName(QStringLiteral("GradeUp"));
    for (QPushButton* b : {m_gradeBack, m_rotate, m_gradeUp}) ul->addWidget(b);
    left->addWidget(use);
    left->addStretch(1);

    m_graph = new Canvas(content);
    m_graph->setObjectName(QStringLiteral("graph"));
    // As small as its texts allow: wide enough for the merit panel's title from x 0.8 to the
    // right edge, high enough that the two lines of the top left title do not run together.
    m_graph->setMinimumSize(twipsToPixels(GraphMinWidth), twipsToPixels(GraphMinHeight));
    m_graph->setBackColor(qbColor(1));
    m_graph->setFontSize(7.5);
    row->addWidget(m_graph, 1);
    // The distributions box stands on the merit panel's bottom margin, under the strip.
    m_showDist = new QCheckBox(m_graph);
    m_showDist->setObjectName(QStringLiteral("ShowDist"));
    QPalette grey = m_showDist->palette();
    grey.setColor(QPalette::Window, qbColor(7));
    m_showDist->setPalette(grey);
    m_showDist->setAutoFillBackground(true);
    connect(m_graph, &Canvas::resized, this, &SireBrWindow::placeShowDist);

    // The window's background is dark blue; the frames keep the usual colours on it.
    const QColor frameBack = content->palette().color(QPalette::Window);
    QPalette back = content->palette();
    back.setColor(QPalette::Window, qbColor(1));
    content->setPalette(back);
    content->setAutoFillBackground(true);
    for (QGroupBox* frame : {breeds, population, time, use}) {
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, frameBack);
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
    }

    connect(m_gradeBack, &QPushButton::clicked, this, [this] { clickPolicy(SireBrPolicy::GradeBack); });
    connect(m_rotate, &QPushButton::clicked, this, [this] { clickPolicy(SireBrPolicy::Rotate); });
    connect(m_gradeUp, &QPushButton::clicked, this, [this] { clickPolicy(SireBrPolicy::GradeUp); });
    connect(m_reset, &QPushButton::clicked, this, &SireBrWindow::clickReset);
    connect(m_showDist, &QCheckBox::toggled, this, [this](bool on) {
        if (on && m_herd.year() > 0 && !m_loading.isLoading()) drawDistributions(4);
    });

    SetCaptionsSireBr(this);
    setWindowTitle(InstanceCaption(Module::SireBr, LT("MV027_0002"), m_number));

    // Requests for the breed-and-trait dialog of other windows: two breeds, four traits.
    CoreData& d = core();
    d.ChosenBreeds = {0, 1, 2, 0, 0};
    d.ChosenTraits = {0, 1, 1, 1, 1};
    d.BreedsToChoose = 2;
    d.TraitsToChoose = 4;
    d.BreedTraitPurpose = LT("MV027_0001");
    m_breeds[1]->setChecked(true);
    m_breeds[2]->setChecked(true);
    m_boxes[0]->setText(strForm(d.PopFemaleFirstDrop));
    m_boxes[1]->setText(strForm(d.PopFemaleLastDrop));
    m_boxes[2]->setText(strForm(d.PopFemaleSurvival));
    m_boxes[3]->setText(QStringLiteral("1"));
    m_boxes[4]->setText(QStringLiteral("50"));

    m_graph->setScaleCorners(GraphLeft, 1, GraphRight, 0);
    m_graph->clear();
    setUpHerd();
    redrawOnResize(m_graph, &m_loading, [this] { drawAll(); });
    resize(content->sizeHint());
}

void SireBrWindow::placeShowDist()
{
    // Where the graph is so low that the box would reach past its bottom, it ends there.
    m_showDist->adjustSize();
    m_graph->setScaleCorners(GraphLeft, 1, GraphRight, 0);
    QPoint corner = m_graph->userToPixel(ShowDistLeft, ShowDistTop).toPoint();
    corner.setY(std::min(corner.y(), m_graph->height() - m_showDist->height()));
    m_showDist->move(corner);
}

bool SireBrWindow::policyButtonsEnabled() const { return m_gradeUp->isEnabled(); }

void SireBrWindow::enablePolicies(bool on)
{
    for (QPushButton* b : {m_gradeBack, m_rotate, m_gradeUp}) b->setEnabled(on);
}

void SireBrWindow::setZip(bool zip) { (zip ? m_zip : m_stopByYear)->setChecked(true); }
void SireBrWindow::setShowDistributions(bool on) { m_showDist->setChecked(on); }
void SireBrWindow::setBreedTicked(int breed, bool on) { m_breeds.at(static_cast<size_t>(breed))->setChecked(on); }
void SireBrWindow::setBox(int index, const QString& text) { m_boxes.at(static_cast<size_t>(index))->setText(text); }

bool SireBrWindow::setUpHerd()
{
    const CoreData& d = core();
    for (int b = 1; b <= 4; ++b) m_breeds[static_cast<size_t>(b)]->setText(QStringLiteral("%1: ").arg(b) + d.BreedNames.at(b));

    // The breed boxes go to the core data's exchange fields first; the ages and survival
    // follow, in range or not, also when a check refuses the set-up (then only the boxes
    // that hold a number). Nothing else changes on a refusal.
    SireBrInputs in;
    for (int b = 1; b <= 4; ++b) in.breeds.at(b) = m_breeds[static_cast<size_t>(b)]->isChecked();
    storeSireBrChoice(in.breeds, core());
    in.firstDrop = m_boxes[0]->value();
    in.lastDrop = m_boxes[1]->value();
    in.survival = m_boxes[2]->value();
    for (size_t i = 0; i < in.numbers.size(); ++i) {
        double typed = 0;
        in.numbers[i] = parseNumber(valPrefix(m_boxes[i]->text()), typed);
    }
    in.homeBox = m_boxes[3]->value();
    in.rotationBox = m_boxes[4]->value();
    SireBrSetup setup;
    const SireBrRefusal why = checkSireBrInputs(in, setup);
    storeSireBrAges(in, why, core());
    if (why != SireBrRefusal::None) {
        m_ui.beep();
        m_ui.message(LT(sireBrRefusalKey(why)), MsgButtons::Ok, why == SireBrRefusal::BreedCount ? MsgIcon::Warning : MsgIcon::None);
        return false;
    }
    m_herd = SireBrHerd(setup, core());
    m_rotationFactor = setup.rotationFactor;
    m_frameStrip = true;
    drawAll();
    return true;
}

void SireBrWindow::clickPolicy(SireBrPolicy policy)
{
    if (m_runner.isRunning() || !policyButtonsEnabled()) return;
    if (policy == SireBrPolicy::Rotate) {
        const std::optional<int> factor = sireBrRotationFactor(m_boxes[4]->value());
        if (!factor) {
            m_ui.beep();
            m_ui.message(LT("MV027_0003"));
            return;
        }
        m_rotationFactor = *factor;
    }
    enablePolicies(false);
    m_yearFailed = false;
    m_policy = policy;
    m_runner.start([this] { return runYear(); }, [this] { afterRun(); });
}

bool SireBrWindow::runYear()
{
    // A fault ends the run; its message follows once the run has ended (afterRun).
    const SireBrYearEnd end = m_herd.nextYear(m_policy, m_rotationFactor, core());
    if (end == SireBrYearEnd::NoHerd) {
        m_yearFailed = true;
        return false;
    }
    m_frameStrip = false;
    drawPanels();   // painted over, and the year's herd and merit where the year advanced
    if (end != SireBrYearEnd::Done) {
        m_yearFailed = true;
        return false;
    }
    if (m_showDist->isChecked()) {
        const int flat = m_herd.traitWithoutSpread(core());
        drawDistributions(flat ? flat - 1 : 4);
        if (flat) {
            m_yearFailed = true;
            return false;
        }
    }
    return m_zip->isChecked() && m_herd.year() < SireBrYears;
}

void SireBrWindow::afterRun()
{
    if (m_closing) return;
    if (m_resetAfterRun) {
        m_resetAfterRun = false;
        enablePolicies(true);
        setUpHerd();
        return;
    }
    // A failed year keeps the buttons off until Reset, as does a finished zip run; a single
    // year, or a zip run stopped by choosing "Stop each year", gives them back.
    if (m_yearFailed) {
        m_ui.beep();
        m_ui.message(LT("MV027_0017"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (m_stopByYear->isChecked()) enablePolicies(true);
}

void SireBrWindow::clickReset()
{
    m_stopByYear->setChecked(true);
    if (m_runner.isRunning()) {   // the set-up follows the year in progress
        m_resetAfterRun = true;
        m_runner.requestStop();
        return;
    }
    enablePolicies(true);
    setUpHerd();
}

void SireBrWindow::closeEvent(QCloseEvent* e)
{
    // Years run one per event-loop turn, so a close comes between two: the run ends here.
    if (m_runner.isRunning()) {
        m_closing = true;
        m_runner.requestStop();
        m_runner.runToEnd();
    }
    e->accept();
}

void SireBrWindow::drawAll()
{
    if (!m_herd.valid()) return;
    m_graph->setScaleCorners(GraphLeft, 1, GraphRight, 0);
    m_graph->clear();
    drawFrame();
    drawPanels();
    if (m_showDist->isChecked() && m_herd.year() > 0) drawDistributions(4);
}

void SireBrWindow::drawFrame()
{
    Canvas& g = *m_graph;
    const CoreData& d = core();
    const int last = m_herd.lastAge();
    const QColor yellow = qbColor(14), white = qbColor(15), black = qbColor(0), back = qbColor(1);
    auto text = [&](double x, double y, const QString& s, const QColor& c) {
        g.setForeColor(c);
        g.text(x, y, s);
    };
    g.filledBox(-0.01, 0.05, 0.51, 0.95, qbColor(11));
    text(-0.15, 0.982, LT("MV027_0010"), yellow);
    text(-0.15, 0.96, LT("MV027_0011"), yellow);
    text(0.06, 0.99, LT("MV027_0012"), white);
    g.filledBox(-0.1, 0.14, -0.04, 0.92, back);
    for (int a = 1; a <= last; ++a) text(-0.1, ageRowY(a, last) + 0.4 / last, QString::number(a), yellow);
    g.filledBox(0.62, 0.14, 0.77, 0.92, back);
    for (int t = 1; t <= 4; ++t) text(0.63, 1.05 - 0.82 * t / 4, d.TraitNames.at(t).at(0), yellow);
    text(-0.01, 0.09, LT("MV027_0013") + d.BreedNames.at(m_herd.setup().importedBreed), black);
    g.filledBox(0.77, 0.01, 1.33, 0.95, qbColor(7));
    drawMeritStrip(g);
    text(0.62, 0.97, LT("MV027_0014"), yellow);
    text(0.8, 0.99, LT("MV027_0015"), white);
    const char* classNumbers[5] = {"0", ".25", ".5", ".75", "1"};
    for (int i = 0; i < 5; ++i) text(i == 0 ? ClassPanelLeft : 0.125 * i - 0.04, 0.13, QLatin1String(classNumbers[i]), black);
    text(0.14, 0.04, LT("MV027_0016"), yellow);
    g.filledBox(0.3, 0.04, 0.42, 0.01, qbColor(12));
    text(0.3, 0.04, QString::number(m_herd.year()), yellow);
}

void SireBrWindow::drawPanels()
{
    Canvas& g = *m_graph;
    const int last = m_herd.lastAge();
    const QColor black = qbColor(0);
    g.setFillStyle(Canvas::FillStyle::Transparent);

    // Class panel: one row of breed classes per age, filled bars for breeding ages.
    g.filledBox(-0.01, 0.15, 0.51, 0.95, qbColor(11));
    for (int a = 1; a <= last; ++a) {
        const double y = ageRowY(a, last);
        g.line(0, y, 0.5, y, black);
        for (int i = 0; i <= 4; ++i) g.line(0.125 * i, y, 0.125 * i, y - 0.01, black);
        const double h = 0.75 * m_herd.ageShare(a) / (last * m_herd.ageShare(1));
        const bool breeding = a >= m_herd.firstDrop();
        for (int c = 0; c < SireBrClasses; ++c) {
            const double s = m_herd.herdShare(a, c);
            if (s == 0 || m_herd.year() == 0) continue;
            if (breeding) g.filledBox(0.005 * c - 0.01, y, 0.005 * c + 0.01, y + s * h, black);
            else g.box(0.005 * c - 0.01, y, 0.005 * c + 0.01, y + s * h, black);
        }
    }

    // Merit panel: one histogram of the daughters' merit per trait.
    g.filledBox(0.79, 0.05, 1.31, 0.95, qbColor(7));
    if (m_frameStrip) drawMeritStrip(g);   // the frame's, until a year paints the panel over
    const double numberHeight = g.textHeight();
    for (int t = 1; t <= 4; ++t) {
        const double y = traitRowY(t);
        // The first axis number starts left of the repainted area: clear under all of it too,
        // so that a run does not print it over itself year after year.
        const QString first = strN(4, m_herd.meritMin(t));
        g.filledBox(MeritPanelLeft, y - 0.02, std::max(0.79, MeritPanelLeft + g.textWidth(first)), y - 0.02 - numberHeight, qbColor(7));
        g.line(0.8, y, 1.3, y, black);
        for (int i = 0; i <= 4; ++i) {
            const double x = 0.8 + 0.125 * i;
            g.line(x, y, x, y - 0.01, black);
            g.setForeColor(black);
            g.text(i == 0 ? MeritPanelLeft : 0.75 + 0.25 * i / 2.1, y - 0.02, strN(4, m_herd.meritMin(t) + 0.25 * i * m_herd.meritRange(t)));
        }
        if (m_herd.year() == 0) continue;
        for (int b = 0; b < SireBrClasses; ++b) {
            const double s = m_herd.meritShare(t, b);
            if (s != 0) g.box(0.79 + 0.005 * b, y, 0.81 + 0.005 * b, y + 0.15 * s, black);
        }
    }

    // Each year's box is a little narrower than the frame's.
    g.filledBox(0.3, 0.04, 0.4, 0.01, qbColor(12));
    g.setForeColor(qbColor(14));
    g.text(0.3, 0.04, QString::number(m_herd.year()));
    g.update();
}

void SireBrWindow::drawDistributions(int traits)
{
    Canvas& g = *m_graph;
    const QColor red = qbColor(4);
    for (int t = 1; t <= traits; ++t) {
        const double y = traitRowY(t);
        g.setCurrent(0.8, y);
        for (int b = 0; b <= 100; b += 2) g.lineTo(0.8 + 0.005 * b, y + 0.15 * m_herd.distribution(t, b, core()), red);
    }
    g.update();
}

} // namespace tavir
