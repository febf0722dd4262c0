#include "ConnectWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "ConnectLayout.h"
#include "CoreData.h"
#include "HelpContext.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "Palette.h"
#include "Random.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QComboBox>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

const QColor kLinkOriginal = rgbColor(255, 255, 255);
const QColor kLinkEdited = rgbColor(0, 0, 0);
QColor tbvColour() { return qbColor(11); }
QColor ebvColour() { return qbColor(14); }
QColor phenColour() { return qbColor(10); }
QColor herdColour() { return qbColor(3); }
QColor clearedColour() { return qbColor(12); }

QLabel* keyLabel(QWidget* parent, const char* name, const QColor& colour, QRect r)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(r);
    return l;
}

} // namespace

ConnectWindow::ConnectWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui)
{
    setObjectName(QString::fromLatin1(Key));
    std::optional<LoadingGuard> loading(std::in_place, m_loading);
    buildControls();
    SetCaptionsConnect(this);
    setHelpContext(this, HelpContext);
    CoreData& cd = CoreData::instance();
    cd.BreedTraitPurpose = LT("MV004_0001");
    cd.ChosenBreeds[1] = 1;
    cd.ChosenTraits[1] = 1;
    QString title = LT("MV004_0002");
    if (number > 1) title += u'(' + QString::number(number) + u')';
    setWindowTitle(title + QStringLiteral(":   ") + cd.TraitNames[1][1].trimmed() + LT("MV004_0003") + cd.BreedNames[1].trimmed());
    resize(twipsToPixels(9900), twipsToPixels(7500));

    m_herd1Label = LT("MV004_0004");
    m_herd2Label = LT("MV004_0005");
    m_herd1MeansLabel = LT("MV004_0006");
    m_herd2MeansLabel = LT("MV004_0007");

    // Default superiorities: 100 for a trait with a phenotypic SD above 5, else 10.
    float x = 10.0f * cd.PhenSD[1];
    if (x > 50) x = 100;
    if (x < 99) x = 10;
    m_genetic->setText(strForm(x));
    m_environmental->setText(strForm(-2.0 * x));
    m_heritability->setText(strForm(cd.Heritabilities[1]));
    m_stdDev->setText(strForm(cd.PhenSD[1]));
    m_sets->setCurrentIndex(4);

    if (refusedBoxes()) m_core.emplace(5);   // the design with nothing simulated
    else restartDesign(5, readParams());
    loading.reset();
    DrawDiagram();
}

void ConnectWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("ConnectCanvas"));
    m_canvas->setScaleMode(Canvas::ScaleMode::Twips);
    m_canvas->setBackColor(qbColor(7));
    // The diagram and its texts stand at fixed twips: smaller than the size the window opens
    // with, the estimates run under the boxes and past the edge.
    m_canvas->setMinimumSize(twipsToPixels(9900), twipsToPixels(7500));
    layout->addWidget(m_canvas);
    QFont f = font();
    f.setBold(true);
    m_canvas->setDrawFont(f);

    auto frame = [&](const char* name, QRect r) {
        auto* g = new QGroupBox(m_canvas);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(r);
        return g;
    };
    auto label = [](QWidget* parent, const char* name, QRect r) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        return l;
    };
    auto edit = [](QWidget* parent, const char* name, QRect r) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        return e;
    };
    QGroupBox* f1 = frame("Frame1", QRect(4, 0, 250, 42));
    label(f1, "GeneticLabel", QRect(6, 17, 48, 18));
    m_genetic = edit(f1, "GeneticTextBox", QRect(56, 16, 42, 20));
    label(f1, "EnvironmentalLabel", QRect(104, 17, 92, 18));
    m_environmental = edit(f1, "EnvironmentalTextBox", QRect(198, 16, 46, 20));
    QGroupBox* f2 = frame("Frame2", QRect(258, 0, 214, 42));
    label(f2, "HeritabilityLabel", QRect(6, 17, 70, 18));
    m_heritability = edit(f2, "HeritabilityTextBox", QRect(76, 16, 40, 20));
    label(f2, "StdDevLabel", QRect(120, 17, 56, 18));
    m_stdDev = edit(f2, "StdDevTextBox", QRect(176, 16, 34, 20));
    QGroupBox* f3 = frame("Frame3", QRect(476, 0, 56, 42));
    m_sets = new QComboBox(f3);
    m_sets->setObjectName(QStringLiteral("NumberOfSets"));
    m_sets->setEditable(true);
    for (int i = 1; i <= ConnectCore::MaxSets; ++i) m_sets->addItem(QString::number(i));
    m_sets->setGeometry(4, 16, 48, 21);
    m_reset = new QPushButton(m_canvas);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setGeometry(536, 2, 54, 20);
    m_showFull = new QPushButton(m_canvas);
    m_showFull->setObjectName(QStringLiteral("ShowFull"));
    m_showFull->setGeometry(536, 22, 54, 20);
    keyLabel(m_canvas, "TBVKey", tbvColour(), QRect(592, 2, 66, 13));
    keyLabel(m_canvas, "EBVKey", ebvColour(), QRect(592, 15, 66, 13));
    keyLabel(m_canvas, "PhenKey", phenColour(), QRect(592, 28, 66, 13));

    // A pick of an entry of the list starts a new design; a number typed into the box waits
    // for Run. The box reports Return and leaving the box after typing as picks too: those
    // reports come from its line edit, whose signals reach us around the box's own handlers.
    m_sets->setInsertPolicy(QComboBox::NoInsert);
    auto* typed = new QLineEdit;
    for (auto signal : {&QLineEdit::returnPressed, &QLineEdit::editingFinished})
        connect(typed, signal, this, [this] { m_setsTyped = true; });
    m_sets->setLineEdit(typed);
    for (auto signal : {&QLineEdit::returnPressed, &QLineEdit::editingFinished})
        connect(typed, signal, this, [this] { m_setsTyped = false; });
    m_sets->setCompleter(nullptr);
    // Handled on the next turn of the event loop, once the list has closed.
    connect(m_sets, &QComboBox::activated, this, [this] {
        if (!m_setsTyped) QTimer::singleShot(0, this, &ConnectWindow::NumberOfSets_Click);
    });
    connect(m_reset, &QPushButton::clicked, this, &ConnectWindow::resetButton_Click);
    connect(m_showFull, &QPushButton::clicked, this, &ConnectWindow::ShowFull_Click);
    connect(m_canvas, &Canvas::mousePressed, this, [this](double x, double y) { Form_MouseDown(x, y); });
    redrawOnResize(m_canvas, &m_loading, [this] { DrawDiagram(); });
}

ConnectLayout ConnectWindow::layout() const
{
    return ConnectLayout(m_canvas->scaleWidth(), m_canvas->scaleHeight(), m_core->setCount(), m_currentSet);
}

QString ConnectWindow::num(double v) const { return strNWithMarks(5, v, LT("MV004_0026"), LT("MV004_0027")); }

// --- Design and simulation ------------------------------------------------------------

void ConnectWindow::restartWithBoxes()
{
    // The boxes are read (and any message shown) now; the new design is simulated and
    // evaluated on the next turn of the event loop.
    double sets = std::nearbyint(Val(m_sets->currentText()));
    ClampAndWarn(m_ui, sets, 1, ConnectCore::MaxSets, LT("FV004_0006") + QStringLiteral(": 1 - 10"), m_sets->lineEdit(),
                 [](double v) { return QString::number(static_cast<int>(v)); });
    m_showAllLinks = false;
    m_currentSet = 0;
    m_pending = {};
    m_showFull->setEnabled(true);
    const ConnectParams p = readParams();
    runLater([this, n = static_cast<int>(sets), p] {
        restartDesign(n, p);
        DrawDiagram();
    });
}

void ConnectWindow::restartDesign(int sets, const ConnectParams& params)
{
    ConnectCore next(sets);
    next.simulate(params, Random::global());
    const ConnectEvaluation ev = next.evaluate(params.heritability, m_ui);
    m_pending = {};
    // A new design that could not be evaluated does not replace one with results.
    if (ConnectCore::answered(ev.status) || !m_core || !m_core->evaluated()) {
        m_core = std::move(next);
    } else {
        m_sets->setEditText(QString::number(m_core->setCount()));
    }
    tellNotEvaluated(ev.status);
}

void ConnectWindow::tellNotEvaluated(BlupStatus status)
{
    // The engine has told why it refused a pedigree or found no record, and a failed external
    // program; the rest is told here. The text table has no key for these messages.
    switch (status) {
    case BlupStatus::Solved:
    case BlupStatus::NotConverged:
    case BlupStatus::NoRecord:
    case BlupStatus::PedigreeOutOfOrder:
    case BlupStatus::ExternalFailed:
        return;
    case BlupStatus::Busy:
        m_ui.warn(QStringLiteral("Another window's evaluation is under way, so this design cannot be evaluated now.\r"
                                 "The design and its results stay as they were."));
        return;
    default:
        m_ui.warn(QStringLiteral("This design could not be evaluated.\rThe design and its results stay as they were."));
        return;
    }
}

void ConnectWindow::runLater(std::function<void()> work)
{
    finishWork();
    m_runner.start([work = std::move(work)] { work(); return false; }, [this] { unsetCursor(); });
}

void ConnectWindow::finishWork()
{
    if (m_runner.isRunning()) m_runner.runToEnd();
}

bool ConnectWindow::refusedBoxes()
{
    ConnectParams p;
    p.genetic = Val(m_genetic->text());
    p.environmental = Val(m_environmental->text());
    p.sdPhenotypic = Val(m_stdDev->text());
    const std::optional<QString> why = p.problem();
    if (!why) return false;
    if (m_core) m_sets->setEditText(QString::number(m_core->setCount()));
    if (m_core && m_core->simulated()) {
        m_ui.warn(*why + QStringLiteral("\rThe design and its results stay as they were."));
    } else {
        m_notSimulated = *why + QStringLiteral("\rNothing is simulated until Run finds usable values.");
        m_ui.warn(m_notSimulated);
    }
    return true;
}

ConnectParams ConnectWindow::readParams()
{
    ConnectParams p;
    p.genetic = Val(m_genetic->text());
    p.environmental = Val(m_environmental->text());
    p.heritability = heritabilityInUse();
    // A new simulation shows the heritability it runs with.
    m_heritability->setText(numberText(p.heritability));
    p.sdPhenotypic = Val(m_stdDev->text());
    if (p.sdPhenotypic == 0) {
        p.sdPhenotypic = 1;
        m_ui.beep();
        m_stdDev->setText(QStringLiteral("1"));
        m_ui.message(LT("MV004_0023"));
    } else if (p.sdPhenotypic < 0) {
        p.sdPhenotypic = -p.sdPhenotypic;
        m_stdDev->setText(numberText(p.sdPhenotypic));
    }
    return p;
}

double ConnectWindow::heritabilityInUse()
{
    // Outside 0..1 the variance ratio of the evaluation would be negative: the limit is used.
    double h2 = Val(m_heritability->text());
    const QString reason = LT(h2 < 0 ? "MV004_0021" : "MV004_0022");
    ClampAndWarn(m_ui, h2, 0, 1, reason, nullptr, std::function<QString(double)>{});
    return h2;
}

void ConnectWindow::NumberOfSets_Click()
{
    finishWork();
    if (refusedBoxes()) return;
    if (!m_core->isOriginal() && !m_ui.askYesNo(LT("MV004_0013"), LT("MV004_0014"), MsgIcon::None)) return;
    setCursor(Qt::WaitCursor);
    m_showFull->setText(LT("MV004_0015"));
    restartWithBoxes();
}

void ConnectWindow::resetButton_Click()
{
    finishWork();
    if (refusedBoxes()) return;
    if (!m_core->isOriginal() && !m_ui.askYesNo(LT("MV004_0016"), LT("MV004_0017"), MsgIcon::None)) return;
    m_showFull->setText(LT("MV004_0018"));
    restartWithBoxes();
}

void ConnectWindow::ShowFull_Click()
{
    finishWork();
    m_showAllLinks = !m_showAllLinks;
    m_showFull->setText(LT(m_showAllLinks ? "MV004_0019" : "MV004_0020"));
    DrawDiagram();
}

// --- Mouse: a slot (or a herd's row of a set) first, then the sire that fills it ------

void ConnectWindow::Form_MouseDown(double x, double y)
{
    finishWork();
    const ConnectHit h = layout().hit(x, y, m_pending.kind != Pending::Kind::None, m_showAllLinks);
    switch (h.kind) {
    case ConnectHit::Kind::None:
        return;
    case ConnectHit::Kind::Sire:
        if (m_pending.kind != Pending::Kind::None) placeSire(h.index);
        return;
    case ConnectHit::Kind::Slot:
        m_pending = {Pending::Kind::Slot, h.herd, m_currentSet, h.index};
        m_core->clearSlot(h.herd, m_currentSet, h.index);
        break;
    case ConnectHit::Kind::HerdRow:
        m_pending = {Pending::Kind::Row, h.herd, h.set, 0};
        for (int j = 1; j <= ConnectCore::Slots; ++j) m_core->clearSlot(h.herd, h.set, j);
        m_showFull->setEnabled(false);
        break;
    case ConnectHit::Kind::LowerRow:
        m_currentSet = h.set;
        break;
    }
    DrawDiagram();
}

void ConnectWindow::placeSire(int sire)
{
    if (m_pending.kind == Pending::Kind::Slot) {
        m_core->setSlotSire(m_pending.herd, m_pending.set, m_pending.slot, sire);
    } else {
        for (int j = 1; j <= ConnectCore::Slots; ++j) m_core->setSlotSire(m_pending.herd, m_pending.set, j, sire);
    }
    // With nothing simulated the design takes the sire, and there is nothing to evaluate.
    if (!m_core->simulated()) {
        m_pending = {};
        m_showFull->setEnabled(true);
        DrawDiagram();
        m_ui.warn(m_notSimulated);
        return;
    }
    // The heritability as typed now, its box left as it stands. Nothing is drawn until the
    // new design is evaluated: a message stands over the picture as it was.
    const double h2 = heritabilityInUse();
    setCursor(Qt::WaitCursor);
    runLater([this, h2] {
        const BlupStatus status = m_core->evaluate(h2, m_ui).status;
        tellNotEvaluated(status);
        DrawDiagram();
        m_showFull->setEnabled(true);
        m_pending = {};
    });
}

// --- The diagram ----------------------------------------------------------------------

void ConnectWindow::DrawDiagram()
{
    Canvas& c = *m_canvas;
    const ConnectCore& d = *m_core;
    const ConnectLayout l = layout();
    const double W = l.width(), H = l.height(), R = l.right();
    const double P = l.progenyWidth(), G = l.progenyGap();
    const int S = d.setCount();
    const int cur = m_currentSet;
    auto box = [&](double x1, double y1, double x2, double y2, const QColor& fill) {
        c.filledBox(x1, y1, x2, y2, fill);
        c.setFillStyle(Canvas::FillStyle::Transparent);
        c.box(x1, y1, x2, y2, qbColor(0));
    };
    c.clear();
    c.setForeColor(Qt::black);
    // A design never evaluated shows no estimates, and one never simulated no values, rather
    // than zeros that would read as results.
    auto estimate = [&](double v) { return d.evaluated() ? num(v) : QString(); };
    auto value = [&](double v) { return d.simulated() ? num(v) : QString(); };

    // Sires: true and estimated breeding values.
    for (int s = 1; s <= ConnectCore::Sires; ++s) {
        box(l.sireLeft(s), 900, l.sireRight(s), 1200, tbvColour());
        box(l.sireLeft(s), 1200, l.sireRight(s), 1500, ebvColour());
        c.text(l.sireTextX(s), 960, value(d.trueBV(s)));
        c.text(l.sireTextX(s), 1260, estimate(d.ebv(s)));
    }
    c.text(W / 2 - 310, 650, LT("MV004_0008"));
    c.text(W / 2 - 520, H / 3.5, LT("MV004_0009"));

    // Herd backgrounds with their labels (written again at the end, over the lines).
    c.filledBox(G * 0.5, H / 3.1, l.herdBlockWidth(), H * 1.79 / 2, herdColour());
    c.text(P * 2.5, H / 3.5, m_herd1Label);
    c.filledBox(R - G * 0.5, H / 3.1, R - l.herdBlockWidth(), H * 1.79 / 2, herdColour());
    c.text(R - P * 3.2, H / 3.5, m_herd2Label);

    // Lower rows: the sets after the current one, without values.
    const double band = ConnectLayout::LowerRowHeight;
    for (int k = 1; k < S; ++k) {
        const int p = l.setAtPosition(k);
        const double y = l.lowerRowTop(k);
        for (int herd = 1; herd <= 2; ++herd) {
            const QColor tbv = d.slotSire(herd, p, 1) == ConnectCore::Cleared ? clearedColour() : tbvColour();
            for (int j = 1; j <= ConnectCore::Slots; ++j) {
                const double a = l.slotLeft(herd, j), b = l.slotRight(herd, j);
                box(a, y, b, y + band, tbv);
                box(a, y + band, b, y + 2 * band, ebvColour());
                box(a, y + 2 * band, b, y + 3 * band, phenColour());
            }
        }
        c.text(W / 2 - 175, y + 50, strForm(p + 1));
    }

    // Lines from the progeny to their sires: the current set always, the others on request.
    auto lineToSire = [&](int herd, int set, int j, double y, bool current) {
        const int s = d.slotSire(herd, set, j);
        if (s < 1) return;
        c.line(l.lineStartX(herd, j, current), y, l.anchorX(s), ConnectLayout::AnchorY,
               d.slotEdited(herd, set, j) ? kLinkEdited : kLinkOriginal);
    };
    for (int herd = 1; herd <= 2; ++herd)
        for (int j = 1; j <= ConnectCore::Slots; ++j) lineToSire(herd, cur, j, l.currentTop(), true);
    // Set by set, so where lines meet at a sire the later set's line lies on top.
    if (m_showAllLinks) {
        for (int q = 0; q < S; ++q) {
            if (q == cur) continue;
            const int k = q > cur ? q - cur : q - cur + S;
            for (int herd = 1; herd <= 2; ++herd)
                for (int j = 1; j <= ConnectCore::Slots; ++j) lineToSire(herd, q, j, l.lowerRowTop(k), false);
        }
    }

    // The current set in full.
    const double y0 = l.currentTop();
    for (int herd = 1; herd <= 2; ++herd) {
        for (int j = 1; j <= ConnectCore::Slots; ++j) {
            const int n = d.animalOf(herd, cur, j);
            const double a = l.slotLeft(herd, j), b = l.slotRight(herd, j);
            box(a, y0, b, y0 + 300, d.slotSire(herd, cur, j) == ConnectCore::Cleared ? clearedColour() : tbvColour());
            box(a, y0 + 300, b, y0 + 600, ebvColour());
            box(a, y0 + 600, b, y0 + 900, phenColour());
            const double tx = l.slotTextX(herd, j);
            c.text(tx, y0 + 60, value(d.trueBV(n)));
            c.text(tx, y0 + 360, estimate(d.ebv(n)));
            c.text(tx, y0 + 660, value(d.phenotype(n)));
        }
    }

    // Means of each herd's progeny over all sets, summed in single precision.
    const double yb = l.meansTop();
    for (int herd = 1; herd <= 2; ++herd) {
        float tbv = 0, ebv = 0, phen = 0;
        for (int p = 0; p < S; ++p)
            for (int j = 1; j <= ConnectCore::Slots; ++j) {
                const int n = d.animalOf(herd, p, j);
                tbv += static_cast<float>(d.trueBV(n));
                ebv += static_cast<float>(d.ebv(n));
                phen += static_cast<float>(d.phenotype(n));
            }
        const double count = ConnectCore::Slots * S;
        c.text(herd == 1 ? G : R - (l.herdBlockWidth() - G * 0.5), yb + 60, herd == 1 ? m_herd1MeansLabel : m_herd2MeansLabel);
        const double values[] = {tbv / count, ebv / count, phen / count};
        const QColor colours[] = {tbvColour(), ebvColour(), phenColour()};
        const double e = l.meansRight(herd);
        for (int i = 0; i < 3; ++i) {
            const double left = e - (3 - i) * P;
            box(left, yb, left + P, yb + 300, colours[i]);
            c.text(left + 0.2 * P, yb + 60, i == 1 ? estimate(values[i]) : value(values[i]));
        }
    }
    c.text(W / 2 - 175, y0 + 350, strForm(cur + 1));

    // Legend: the two estimated superiorities of herd 2.
    const double yl = l.legendTop();
    const ConnectEvaluation& ev = d.lastEvaluation();
    c.filledBox(W / 2.5, yl - 40, W / 2.5 + 1500, yl + 240, ebvColour());
    c.filledBox(W / 1.7, yl - 40, W / 1.7 + 2000, yl + 240, phenColour());
    c.setFillStyle(Canvas::FillStyle::Transparent);
    c.box(W / 2.5, yl - 40, W / 2.5 + 1500, yl + 240, qbColor(0));
    c.box(W / 1.7, yl - 40, W / 1.7 + 2000, yl + 240, qbColor(0));
    c.text(W / 10, yl, LT("MV004_0010"));
    c.text(W / 2.5, yl, LT("MV004_0011") + estimate(ev.estGenetic));
    c.text(W / 1.7, yl, LT("MV004_0012") + estimate(ev.estEnvironmental));

    // The herd labels over the lines.
    c.text(P * 2.5, H / 3.5, m_herd1Label);
    c.text(R - P * 3.2, H / 3.5, m_herd2Label);
    unsetCursor();
}

} // namespace tavir
