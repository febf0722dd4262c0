#include "LociWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "NumberText.h"
#include "Palette.h"
#include "Random.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavir {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Height of the band above y = 1 in the drawing, in twips.
constexpr double kTopBand = 1215;

QString trimmedNumber(double v) { return numberText(v).trimmed(); }

} // namespace

LociWindow::LociWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui)
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard loading(m_loading);
    setObjectName(QString::fromLatin1(Key));
    buildControls();
    SetCaptionsLoci(this);
    resize(twipsToPixels(8800), twipsToPixels(6600));

    m_seed = Random::global().newRepeatSeed();
    m_popSize->setText(trimmedNumber(m_params.popSize));
    m_numLoci->setText(trimmedNumber(m_params.loci));
    m_aEffect->setText(trimmedNumber(m_params.a));
    m_dEffect->setText(trimmedNumber(m_params.d));
    m_geneFreq->setText(trimmedNumber(m_params.p));

    // The caption names the window and the first chosen trait and breed.
    const CoreData& cd = core();
    const int trait = std::clamp<int>(cd.ChosenTraits[1], 1, 4);
    const int breed = std::clamp<int>(cd.ChosenBreeds[1], 1, 4);
    setWindowTitle(LT("MV017_0001") + u' ' + QString::number(number) + QStringLiteral("     ")
                   + cd.TraitNames[trait][1].trimmed() + LT("MV017_0002") + cd.BreedNames[breed].trimmed());

    RunLoci();
    keepTextsWhole();
    // A resize draws the same sample again at the new size, from two animals on.
    redrawOnResize(m_canvas, &m_loading, [this] {
        if (m_params.popSize >= 2) RunLoci();
    });
}

void LociWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    auto row = [&](int r, const char* label, const char* boxName, const char* range) {
        auto* l = new QLabel(frame);
        l->setObjectName(QString::fromLatin1(label));
        auto* b = new MaskEdBox(frame);
        b->setObjectName(QString::fromLatin1(boxName));
        b->setFixedWidth(twipsToPixels(900));
        auto* rl = new QLabel(frame);
        rl->setObjectName(QString::fromLatin1(range));
        grid->addWidget(l, r, 0);
        grid->addWidget(b, r, 1);
        grid->addWidget(rl, r, 2);
        return b;
    };
    m_popSize = row(0, "Label1", "PopSize", "Label6");
    m_numLoci = row(1, "Label2", "NumLoci", "Label7");
    m_aEffect = row(2, "Label3", "AEffect", "Label8");
    m_dEffect = row(3, "Label4", "DEffect", "Label9");
    m_geneFreq = row(4, "Label5", "GeneFreq", "Label10");
    grid->setColumnStretch(2, 1);
    m_reRun = new QPushButton(frame);
    m_reRun->setObjectName(QStringLiteral("ReRun"));
    grid->addWidget(m_reRun, 0, 3, 2, 1, Qt::AlignTop);
    layout->addWidget(frame);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("LociCanvas"));
    m_canvas->setBackColor(qbColor(3));
    m_canvas->setForeColor(qbColor(0));
    m_canvas->setMinimumSize(320, 220);   // grown to fit the texts once the font is known
    layout->addWidget(m_canvas, 1);

    connect(m_reRun, &QPushButton::clicked, this, &LociWindow::clickReRun);
}

MaskEdBox* LociWindow::box(const char* name) const
{
    return findChild<MaskEdBox*>(QString::fromLatin1(name));
}

void LociWindow::clickReRun()
{
    m_seed = Random::global().newRepeatSeed();
    RunLoci();
}

void LociWindow::RunLoci()
{
    BusyCursor busy(m_ui);
    LociParams p;
    p.popSize = Val(m_popSize->text());
    p.loci = Val(m_numLoci->text());
    p.a = Val(m_aEffect->text());
    p.d = Val(m_dEffect->text());
    p.p = Val(m_geneFreq->text());
    // The typed number is checked first (5000.5 animals is too many), then counts are made
    // whole, so the boxes show the numbers simulated.
    const auto check = [&](double& v, double lo, double hi, const char* lowKey, const char* highKey, MaskEdBox* b,
                           bool whole = false) {
        const auto fmt = [](double x) { return trimmedNumber(x); };
        ClampAndWarn(m_ui, v, lo, kInf, LT(lowKey), b, fmt);
        ClampAndWarn(m_ui, v, -kInf, hi, LT(highKey), b, fmt);
        if (whole) v = std::floor(v);
        b->setText(trimmedNumber(v));
    };
    check(p.popSize, 1, 5000, "MV017_0003", "MV017_0004", m_popSize, true);
    check(p.loci, 1, 1000, "MV017_0005", "MV017_0006", m_numLoci, true);
    check(p.a, 0, 5, "MV017_0007", "MV017_0008", m_aEffect);
    check(p.d, -5, 5, "MV017_0009", "MV017_0010", m_dEffect);
    check(p.p, 0, 1, "MV017_0011", "MV017_0012", m_geneFreq);
    m_params = p;

    Random& random = Random::global();
    random.applyRepeatSeed(m_seed);
    m_sample = simulateLoci(m_params, random);
    draw();
}

// The sample mean's text hangs from y = 0.07, so the drawing is at least the band above
// y = 1 plus that text's height / 0.07 high; the longest line (the animals beyond the
// histogram) sets the width.
void LociWindow::keepTextsWhole()
{
    const Canvas& c = *m_canvas;
    const double pxPerUnitX = c.width() / std::abs(c.scaleWidth());
    const double pxPerUnitY = c.height() / std::abs(c.scaleHeight());
    const double lineWidth = c.textWidth(printNumber(5000) + LT("MV017_0015")) * pxPerUnitX;
    const double lineHeight = c.textHeight() * pxPerUnitY;
    m_canvas->setMinimumSize(std::max(320, static_cast<int>(std::ceil(lineWidth)) + 2),
                             std::max(220, static_cast<int>(std::ceil(twipsToPixels(kTopBand) + lineHeight / 0.07)) + 2));
}

// The sample's cell height, lowered where the tallest bar would pass the top of the drawing
// (its outline one pixel below the edge), so that every cell of every bar can be counted.
double LociWindow::fittedCellHeight() const
{
    const Canvas& c = *m_canvas;
    const int tallest = *std::max_element(m_sample.counts.begin(), m_sample.counts.end());
    if (tallest == 0) return m_sample.cellHeight;
    const double onePixel = std::abs(c.scaleHeight()) / std::max(c.height(), 1);
    const double room = c.scaleTop() - onePixel - 0.1;
    return std::min(m_sample.cellHeight, std::max(room, 0.0) / tallest);
}

void LociWindow::draw()
{
    Canvas& c = *m_canvas;
    const LociSample& s = m_sample;
    c.setBackColor(qbColor(3));
    c.setForeColor(qbColor(0));
    c.clear();
    // y = 1 lies 1215 twips below the top; a low window keeps at least a fifth of its
    // height under y = 1 so the scale never divides by zero or turns over.
    const double h = std::max<double>(pixelsToTwips(c.height()), 1);
    const double top = h / std::max(h - kTopBand, 0.2 * h);
    c.setScaleCorners(0, top, 1, 0);

    c.point(0, 0.1);
    m_cellHeight = fittedCellHeight();
    const double w = 1.0 / LociSample::Bars;
    for (int b = 0; b < LociSample::Bars; ++b) {
        const int n = s.counts[static_cast<size_t>(b)];
        if (n == 0) continue;
        const double x1 = (b - 0.5) * w, x2 = (b + 0.5) * w;
        c.filledBox(x1, 0.1, x2, 0.1 + n * m_cellHeight, qbColor(1));
        for (int j = 1; j <= n; ++j)
            c.box(x1, 0.1 + (j - 1) * m_cellHeight, x2, 0.1 + j * m_cellHeight, qbColor(13));
    }
    c.line(1, 0.1, 0, 0.1);
    for (int t = 0; t <= 10; ++t) c.line(t / 10.0, 0.1, t / 10.0, 0.08);

    // A small solid triangle under the baseline points at the sample mean.
    const double xm = (s.meanDeviation - s.low) / (10 * s.histogramSd);
    for (int k = -5; k <= 5; ++k) c.line(xm, 0.1, xm + k * 0.001, 0.07);

    // The texts come last, each on the background colour, so that tall bars never hide them.
    const auto label = [&c](double x, double y, const QString& str) {
        c.filledBox(x, y, x + c.textWidth(str), y - c.textHeight(str), qbColor(3));
        c.text(x, y, str);
    };
    label(0, 0.8, LT("MV017_0013") + strN(6, s.expected.mean));
    label(c.currentX(), c.currentY(), LT("MV017_0014") + strN(5, s.expected.sd));
    if (s.outOfRange > 1) label(c.currentX(), c.currentY(), printNumber(s.outOfRange) + LT("MV017_0015"));
    // A sample mean far out in the tails keeps its text inside the drawing.
    const QString meanText = LT("MV017_0016") + strN(5, s.expected.mean + s.meanDeviation);
    label(std::clamp(xm + 0.005 - 0.1, 0.0, std::max(0.0, 1 - c.textWidth(meanText))), 0.07, meanText);
}

} // namespace tavir
