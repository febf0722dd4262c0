#include "Index22Window.h"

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

#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

// Colours: the window's background, white, and the panel's cyan.
constexpr int Back = 1, White = 15, Panel = 100;

// Where the cells of each bracketed matrix stand (user units, y up): below the matrix names,
// whose line starts at the brackets' top (70) and is at most 3 units high.
constexpr double CellW = 9, CellH = 7, CellTop = 66.5;
QRectF matrixCell(double left, int i, int j) { return {left + (j - 1) * 11.0, CellTop - (i - 1) * 11.5 - CellH, CellW, CellH}; }
QRectF vectorCell(double left, int i) { return {left, CellTop - (i - 1) * 11.5 - CellH, CellW, CellH}; }

QString one(int i) { return strN(1, i).trimmed(); }

QString withoutTrailingBlanks(QString t)
{
    while (t.endsWith(u' ')) t.chop(1);
    return t;
}

// Text metrics as the canvas draws them (96 dpi).
QFontMetricsF canvasMetrics(const QFont& font)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    return QFontMetricsF(font, &probe);
}

} // namespace

Index22Window::Index22Window(UiServices& ui, int number, QWidget* parent, std::function<bool()> breedTraitDialog)
    : QWidget(parent), m_ui(ui), m_number(number), m_x(IndexTraits{})
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard loading(m_loading);
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIdentity(this, QLatin1String(Key), number, HelpContext);

    CoreData& d = core();
    d.ChosenBreeds = {0, 1, 0, 0, 0};
    d.ChosenTraits = {0, 1, 1, 0, 0};
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 2;
    d.BreedTraitPurpose = LT("MV014_0003");
    if (breedTraitDialog) breedTraitDialog();
    else ShowBreedTraitDialog();
    if (d.ChosenTraits[2] == 1) d.ChosenTraits[2] = 2;
    const int t1 = std::clamp<int>(d.ChosenTraits[1], 1, 4), t2 = std::clamp<int>(d.ChosenTraits[2], 1, 4);
    const int breed = std::clamp<int>(d.ChosenBreeds[1], 1, 4);
    m_x = IndexExercise({d.PhenSD[t1], d.PhenSD[t2], d.Heritabilities[t1], d.Heritabilities[t2], d.PhenCorr[t1][t2],
                         d.GenCorr[t1][t2], d.EconWeights[t1], d.EconWeights[t2]});
    m_names = {d.TraitNames[t1][1], d.TraitNames[t2][1], d.TraitNames[t1][0], d.TraitNames[t2][0]};
    m_unit1 = d.TraitUnits[t1];
    m_unit2 = d.TraitUnits[t2];

    buildUi();
    m_canvas->setMinimumSize(minimumDrawingSize());
    // No captions at load: the first key press in any Index window captions the newest one.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    setWindowTitle(LT("MV014_0004") + withoutTrailingBlanks(d.BreedNames[breed]) + LT("MV014_0005"));
    // Never below what the drawing's texts need: the frame would cut the window's right part.
    resize(QSize(twipsToPixels(6000), twipsToPixels(6000)).expandedTo(minimumSizeHint()));

    // SetUpExercise: cell texts and counts.
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
            const int k = 2 * (i - 1) + (j - 1);
            m_P[k]->setText(QStringLiteral("P(%1,%2)").arg(i).arg(j));
            m_G[k]->setText(QStringLiteral("G(%1,%2)").arg(i).arg(j));
        }
        m_b[i - 1]->setText(QStringLiteral("b(%1)").arg(i));
        m_a[i - 1]->setText(numberText(i == 1 ? m_x.traits().a1 : m_x.traits().a2, 15).rightJustified(4));
    }
    showCounts();
    for (MaskEdBox* c : {m_P[0], m_P[1], m_P[2], m_P[3], m_G[0], m_G[1], m_G[2], m_G[3], m_a[0], m_a[1]}) c->selectAll();
    m_P[0]->setFocus();
}

void Index22Window::buildUi()
{
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("IndexDrawing"));
    m_canvas->setBackColor(qbColor(Back));
    auto cell = [&](const QString& name) {
        auto* c = new MaskEdBox(m_canvas);
        c->setObjectName(name);
        c->setAlignment(Qt::AlignRight);
        return c;
    };
    for (int k = 0; k < 4; ++k) {
        m_P[k] = cell(QStringLiteral("Pmat(%1)").arg(k));
        m_G[k] = cell(QStringLiteral("Gmat(%1)").arg(k));
    }
    for (int k = 0; k < 2; ++k) {
        m_b[k] = cell(QStringLiteral("bmat(%1)").arg(k));
        m_a[k] = cell(QStringLiteral("Amat(%1)").arg(k));
    }

    auto* bar = new QHBoxLayout;
    m_help = new QPushButton(this);
    m_help->setObjectName(QStringLiteral("Help"));
    m_help->setText(QStringLiteral("&Hint"));
    m_help->setAutoDefault(false);
    auto* label1 = new QLabel(QStringLiteral("Helps: "), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_helps = new MaskEdBox(this);
    m_helps->setObjectName(QStringLiteral("Helps"));
    auto* label2 = new QLabel(QStringLiteral("Errors: "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_errors = new MaskEdBox(this);
    m_errors->setObjectName(QStringLiteral("Errors"));
    for (MaskEdBox* count : {m_helps, m_errors}) {
        count->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("8888")) + 14);
    }
    m_resBut = new QPushButton(this);
    m_resBut->setObjectName(QStringLiteral("ResBut"));
    m_resBut->setAutoDefault(false);
    m_resBut->setDefault(false);
    m_resBut->hide();
    bar->addWidget(m_help);
    bar->addSpacing(12);
    bar->addWidget(label1);
    bar->addWidget(m_helps);
    bar->addWidget(label2);
    bar->addWidget(m_errors);
    bar->addStretch();
    bar->addWidget(m_resBut);
    connect(m_help, &QPushButton::clicked, this, &Index22Window::clickHelp);
    connect(m_resBut, &QPushButton::clicked, this, &Index22Window::clickResBut);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addWidget(m_canvas, 1);
    main->addLayout(bar);
}

// The drawing scales with the window but its texts do not: below this size the title, the
// longest result lines and the numbers in the cells no longer fit, and the ten result lines
// run out of their area into each other.
QSize Index22Window::minimumDrawingSize() const
{
    const QFontMetricsF fm = canvasMetrics(m_canvas->drawFont());
    QFont titleFont = m_canvas->drawFont();
    titleFont.setPointSizeF(18);
    const QString n = QStringLiteral("-8.888");
    const double widths[] = {
        canvasMetrics(titleFont).horizontalAdvance(LT("MV014_0018")) / 0.92,   // from x = 6
        fm.horizontalAdvance(LT("MV014_0035") + n + QStringLiteral(" * ") + m_names.full1 + QStringLiteral("  +  ") + n
                             + QStringLiteral(" * ") + m_names.full2) / 0.88,   // from x = 10
        fm.horizontalAdvance(LT("MV014_0041") + n) / 0.93,                      // from x = 5
        fm.horizontalAdvance(LT("MV014_0038")) / 0.84,                          // from x = 15
        // A cell shows its name or up to five characters (strN of width 5) inside its frame.
        (std::max(QFontMetricsF(m_P[0]->font()).horizontalAdvance(QStringLiteral("-8.88")),
                  QFontMetricsF(m_P[0]->font()).horizontalAdvance(QStringLiteral("G(2,2)"))) + 10) / (CellW / 100),
    };
    const double width = *std::max_element(std::begin(widths), std::end(widths));
    const double height = 10.5 * fm.height() / ((43 - 11.5) / 100);   // result lines from y = 43 down to 11.5
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

std::vector<QRectF> Index22Window::messageLineRects() const
{
    const QFontMetricsF fm = canvasMetrics(m_canvas->drawFont());
    std::vector<QRectF> out;
    for (const TextLine& l : m_area.lines)
        out.emplace_back(m_canvas->userToPixel(l.x, l.y), QSizeF(fm.horizontalAdvance(l.text), fm.height()));
    return out;
}

void Index22Window::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed) return;
    m_placed = true;
}

bool Index22Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_seesKeys) {
        // Every key press captions the Index window opened last, whichever window has the
        // keyboard; nothing once that window is closed.
        WindowRegistry& registry = WindowRegistry::instance();
        if (auto* newest = qobject_cast<QWidget*>(registry.window(Module::Index22, registry.count(Module::Index22))))
            SetCaptionsIndex22(newest);
        // Enter checks the current cell wherever the focus is, the result button included.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pressEnter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Index22Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The whole exercise is drawn from its state, so a new size loses nothing.
    if (RedrawOnResize::shouldRedraw(this, &m_loading)) drawAll();
}

QColor Index22Window::colour(int code) const { return code == Panel ? rgbColor(0, 255, 255) : qbColor(code); }

void Index22Window::showCounts()
{
    m_helps->setText(u' ' + QString::number(m_x.helps()));
    m_errors->setText(u' ' + QString::number(m_x.errors()));
}

void Index22Window::setArea(double x1, double y1, double x2, double y2, int colour)
{
    m_showInstructions = false;
    m_area = Area{QRectF(QPointF(x1, y1), QPointF(x2, y2)), colour, {}};
    drawAll();
}

void Index22Window::addLine(double x, double y, const QString& text, int colour)
{
    m_area.lines.push_back({x, y, text, colour});
    m_canvas->setForeColor(this->colour(colour));
    m_canvas->text(x, y, text);
}

QStringList Index22Window::messageLines() const
{
    QStringList out;
    for (const TextLine& l : m_area.lines) out << l.text;
    return out;
}

void Index22Window::drawAll()
{
    Canvas& cv = *m_canvas;
    cv.setBackColor(colour(Back));
    cv.clear();
    cv.setScaleCorners(0, 100, 100, 0);
    cv.setLineWidth(1);
    cv.setFillStyle(Canvas::FillStyle::Transparent);
    const double lineH = cv.textHeight();
    const IndexTraits& t = m_x.traits();

    // Parameter panel.
    cv.filledBox(2, 75, 98, 99, colour(Panel));
    QFont normal = cv.drawFont();
    QFont title = normal;
    title.setPointSizeF(18);
    cv.setDrawFont(title);
    cv.setForeColor(colour(12));
    cv.text(6, 98, LT("MV014_0018"));
    double y = 98 - cv.textHeight();
    cv.setDrawFont(normal);
    cv.setForeColor(colour(0));
    // Column headings: pieces parted by two or more blanks go over the columns; the last two
    // over the two correlations, which share one text under the first of them.
    const double rGx = 77 + cv.textWidth(strN(5, t.rP) + QStringLiteral("  "));
    const double columns[] = {23, 42, 61, 77, rGx};
    for (const char* key : {"MV014_0019", "MV014_0020"}) {
        const QStringList parts = LT(key).trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        if (parts.size() > 1 && parts.size() <= 5) {
            for (int i = 0; i < parts.size(); ++i) cv.text(columns[i], y, parts[i]);
        } else {
            cv.text(26, y, LT(key));
        }
        y -= lineH;
    }
    y -= lineH * 0.3;   // a third of the empty line: with the headings under the title a whole one leaves the panel
    for (int n = 1; n <= 2; ++n) {
        const double sd = n == 1 ? t.sd1 : t.sd2, h = n == 1 ? t.h1 : t.h2, a = n == 1 ? t.a1 : t.a2;
        const QString& unit = n == 1 ? m_unit1 : m_unit2;
        cv.setForeColor(colour(0));
        cv.text(3, y, (n == 1 ? m_names.full1 : m_names.full2) + u':');
        cv.setForeColor(colour(1));
        cv.text(23, y, strN(5, a) + QStringLiteral("$/") + unit);
        cv.text(42, y, strN(5, sd) + unit);
        cv.text(61, y, strN(5, h));
        y -= lineH;
        if (n == 1) {
            cv.text(77, y, strN(5, t.rP) + QStringLiteral("  ") + strN(5, t.rG));
            y -= lineH;
        }
    }

    // The brackets of b, P⁻¹, G and a: an outline with its middle covered leaves a bracket each side.
    const IndexExercise::Stage stage = m_x.stage();
    const bool inverseShown = m_inverseRevealed;
    const bool productShown = stage == IndexExercise::Stage::ShowWeights || stage == IndexExercise::Stage::Finished;
    struct Bracket { double x1, x2; bool shown; };
    const Bracket brackets[] = {{2, 15, true}, {22, 47, true}, {54, 79, !productShown}, {84, 98, true}};
    for (const Bracket& b : brackets) {
        if (!b.shown) continue;
        cv.filledBox(b.x1, 45, b.x2, 70, colour(White));
        cv.setLineWidth(2);
        cv.box(b.x1 + 1, 46, b.x2 - 1, 69, colour(0));
        cv.setLineWidth(1);
        cv.filledBox(b.x1 + 2, 45, b.x2 - 2, 70, colour(White));
    }
    // The matrix names on the brackets' top line; once shown, P's inverse and the product
    // get a white patch of their own under their name.
    cv.setForeColor(colour(4));
    cv.text(7, 70, LT("MV014_0021"));
    if (inverseShown) {
        cv.filledBox(30, 66, 39, 70, colour(White));
        cv.text(32, 70, productShown ? QStringLiteral("P-1G") : LT("MV014_0033"));
    } else {
        cv.text(33, 70, LT("MV014_0022"));
    }
    if (!productShown) cv.text(64, 70, LT("MV014_0023"));
    cv.text(89, 70, LT("MV014_0024"));
    cv.setForeColor(colour(White));
    if (!inverseShown) cv.text(49, 73, QStringLiteral("-1"));
    cv.text(17, 59, QStringLiteral("="));

    // Message or result area.
    if (m_showInstructions) {
        cv.filledBox(8, 31, 92, 40, colour(White));
        cv.setForeColor(colour(Back));
        cv.text(12, 39, LT("MV014_0025"));
        cv.text(12, 39 - lineH, LT("MV014_0026"));
    } else if (m_area.colour >= 0) {
        cv.filledBox(m_area.rect.left(), m_area.rect.top(), m_area.rect.right(), m_area.rect.bottom(), colour(m_area.colour));
        for (const TextLine& l : m_area.lines) {
            cv.setForeColor(colour(l.colour));
            cv.text(l.x, l.y, l.text);
        }
    }
    placeCells();
}

void Index22Window::placeCells()
{
    const Canvas& cv = *m_canvas;
    auto place = [&](QWidget* w, const QRectF& r) {
        const QPointF a = cv.userToPixel(r.left(), r.bottom()), b = cv.userToPixel(r.right(), r.top());
        w->setGeometry(QRectF(a, b).normalized().toRect());
    };
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
            const int k = 2 * (i - 1) + (j - 1);
            place(m_P[k], matrixCell(24.5, i, j));
            place(m_G[k], matrixCell(56.5, i, j));
        }
        place(m_b[i - 1], vectorCell(4, i));
        place(m_a[i - 1], vectorCell(86.5, i));
    }
}

MaskEdBox* Index22Window::currentCell() const
{
    const auto& cells = m_x.stage() == IndexExercise::Stage::EnterG ? m_G : m_P;
    return cells.at(static_cast<size_t>(m_x.cellIndex()));
}

void Index22Window::afterCellDone()
{
    switch (m_x.stage()) {
    case IndexExercise::Stage::EnterP:
    case IndexExercise::Stage::EnterG:
        currentCell()->setFocus();
        currentCell()->selectAll();
        break;
    case IndexExercise::Stage::ShowInverse:
        m_resBut->setText(LT("MV014_0045"));
        m_resBut->show();
        m_resBut->setFocus();
        break;
    default:
        break;
    }
}

void Index22Window::pressEnter()
{
    const IndexExercise::Stage stage = m_x.stage();
    // G complete and still shown: Enter checks the last G cell again.
    const bool recheckG = stage == IndexExercise::Stage::ShowInverse || stage == IndexExercise::Stage::ShowProduct;
    if (stage != IndexExercise::Stage::EnterP && stage != IndexExercise::Stage::EnterG && !recheckG) return;
    const bool onP = stage == IndexExercise::Stage::EnterP;
    MaskEdBox* cell = recheckG ? m_G.at(3) : currentCell();
    cell->setFocus();
    const int i = m_x.row(), j = m_x.col();
    switch (m_x.enter(cell->text())) {
    case IndexExercise::Entry::NotANumber:
        m_ui.beep();
        m_ui.message(LT(onP ? "MV014_0046" : "MV014_0042"));
        return;
    case IndexExercise::Entry::Wrong:
        m_ui.beep();
        setArea(1, 25, 99, 40, White);
        addLine(23, 39, LT(onP ? "MV014_0047" : "MV014_0043") + one(i) + u',' + one(j) + QStringLiteral(")."), Back);
        addLine(23, 39 - m_canvas->textHeight(), LT(onP ? "MV014_0048" : "MV014_0044"), Back);
        showCounts();
        cell->selectAll();
        return;
    case IndexExercise::Entry::Right:
        if (recheckG || m_x.stage() == IndexExercise::Stage::ShowInverse) {
            m_acceptedG22 = cell->text();
            setArea(1, 25, 99, 40, Back);
        }
        afterCellDone();
        return;
    }
}

void Index22Window::clickHelp()
{
    if (m_resBut->isVisible()) return;
    const bool freshArea = m_x.cellHints() == 0 || m_x.lastWrong();
    const auto h = m_x.hint(m_names);
    if (!h) return;
    showCounts();
    if (freshArea) setArea(1, 25, 99, 40, White);
    addLine(1, 44 - 4.5 * h->level, h->text, Back);
    if (h->level == 3) {
        (h->onP ? m_P : m_G).at(static_cast<size_t>(2 * (h->i - 1) + (h->j - 1)))->setText(strN(5, h->filled));
        if (m_x.stage() == IndexExercise::Stage::ShowInverse) {
            m_acceptedG22 = m_G.at(3)->text();
            m_resBut->setText(LT("MV014_0011"));
            m_resBut->show();
            m_resBut->setFocus();
            return;
        }
        afterCellDone();
        return;
    }
    // The cell gets the focus back as it was: a partly typed entry is not selected.
    currentCell()->setFocus();
}

void Index22Window::clickResBut()
{
    const IndexExercise::Stage stage = m_x.stage();
    if (stage == IndexExercise::Stage::ShowInverse) {
        setArea(1, 25, 99, 40, Back);
        if (m_x.revealNext() == IndexExercise::Reveal::Singular) {
            m_ui.message(LT("MV014_0032"));
            return;
        }
        for (int k = 0; k < 4; ++k) m_P[k]->setText(strN(5, m_x.Pinv()(k / 2 + 1, k % 2 + 1)));
        // A value a re-check refused is not used: the cell shows again the one the results use.
        m_G.at(3)->setText(m_acceptedG22);
        m_resBut->setText(LT("MV014_0034"));
        m_inverseRevealed = true;
        drawAll();
    } else if (stage == IndexExercise::Stage::ShowProduct) {
        m_resBut->setText(LT("MV014_0030"));
        m_x.revealNext();
        for (int k = 0; k < 4; ++k) {
            m_P[k]->setText(strN(5, m_x.PinvG()(k / 2 + 1, k % 2 + 1)));
            m_G[k]->hide();
        }
        drawAll();
    } else if (stage == IndexExercise::Stage::ShowWeights) {
        const IndexExercise::Reveal r = m_x.revealNext();
        for (int k = 0; k < 2; ++k) m_b[k]->setText(strN(5, m_x.b(k + 1)));
        m_resBut->hide();
        m_resBut->setEnabled(false);
        m_help->hide();
        m_seesKeys = false;
        const IndexTraits& t = m_x.traits();
        setArea(1, 11.5, 99, 43, White);
        const double lineH = m_canvas->textHeight();
        double y = 43;
        addLine(10, y, LT("MV014_0035") + strN(5, m_x.b(1)) + QStringLiteral(" * ") + withoutTrailingBlanks(m_names.full1)
                           + QStringLiteral("  +  ") + strN(5, m_x.b(2)) + QStringLiteral(" * ") + withoutTrailingBlanks(m_names.full2),
                Back);
        y -= lineH;
        if (r == IndexExercise::Reveal::NoVariance) {
            // P was inverted, so it is positive definite: the weights are 0 because G a is,
            // either both economic values are 0 or G (a genetic correlation of 1) cancels them.
            m_ui.message(t.a1 == 0 && t.a2 == 0
                             ? QStringLiteral("With both economic values 0 the index has no variance, so there are no responses to show.")
                             : QStringLiteral("With G as entered the economic values cancel (G times them is 0), so the index "
                                              "weights are 0, the index has no variance and there are no responses to show."));
            return;
        }
        core().IndexSD = m_x.indexSD();
        addLine(10, y, LT("MV014_0036") + strN(5, m_x.indexSD()), Back);
        y -= lineH;
        addLine(5, y, LT("MV014_0037"), 4);
        y -= lineH;
        addLine(15, y, LT("MV014_0038"), 4);
        y -= lineH;
        addLine(15, y, LT("MV014_0039"), 4);
        y -= lineH;
        // The heading's pieces (parted by two or more blanks) stand over the columns below,
        // which are fractions of the width, not counts of blanks.
        const QStringList heads = LT("MV014_0040").trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        if (heads.size() == 3) {
            addLine(12, y, heads[0], 0);
            addLine(40, y, heads[1], 0);
            addLine(68, y, heads[2], 0);
        } else {
            addLine(13, y, LT("MV014_0040"), 0);
        }
        y -= lineH;
        for (int n = 1; n <= 2; ++n) {
            const double a = n == 1 ? t.a1 : t.a2;
            addLine(12, y, n == 1 ? m_names.full1 : m_names.full2, Back);
            addLine(40, y, strN(5, m_x.response(n)) + u' ' + (n == 1 ? m_unit1 : m_unit2), Back);
            addLine(68, y, QStringLiteral("$ ") + strN(5, a * m_x.response(n)), Back);
            y -= lineH;
        }
        addLine(5, y, LT("MV014_0041") + strN(5, m_x.indexSD()), 0);
    }
}

} // namespace tavir
