#include "CrossTableWindow.h"
#include "WindowState.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "MarkBox.h"
#include "NumberText.h"
#include "ScrollFocus.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// A cell's state shows as a system colour, by role: window background (Base), button face
// (Button), 3-D highlight (Light) and inactive border (Midlight, the nearest role).
enum class CellColour { WindowBack, ButtonFace, InactiveBorder, Highlight3D };
const QColor BracketColour(0, 0, 0);

QPalette::ColorRole colourRole(CellColour c)
{
    switch (c) {
    case CellColour::WindowBack: return QPalette::Base;
    case CellColour::ButtonFace: return QPalette::Button;
    case CellColour::Highlight3D: return QPalette::Light;
    case CellColour::InactiveBorder: break;
    }
    return QPalette::Midlight;
}

// The palette's own text colour where it stands out from the background, else black or white.
QColor readableText(const QPalette& pal, const QColor& back)
{
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        const QColor text = pal.color(role);
        if (std::abs(text.lightnessF() - back.lightnessF()) >= 0.4) return text;
    }
    return back.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

void setBack(QLineEdit* e, const QPalette& pal, CellColour c)
{
    const QColor back = pal.color(colourRole(c));
    e->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; }")
                         .arg(back.name(), readableText(pal, back).name()));
}

void setTabStop(QWidget* w, bool on) { w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

// A table cell keeps its arrow and page keys: one that moves to no other cell edits in place
// or does nothing, and never reaches the scroll area around the table, which would scroll.
class CellEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QLineEdit::keyPressEvent(e);
        if (isArrow(e->key()) || e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) e->accept();
    }
};

// Grid columns: row label, cross, the ten effect columns, merit, observed mark.
constexpr int ColCross = 1, ColEffect0 = 2, ColMerit = 12, ColObserved = 13;
constexpr int GridRow0 = 3;   // the first table row; above it group marks, headings, effects

} // namespace

CrossTableWindow::CrossTableWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_number(number), m_breedTraitDialog([] { return ShowBreedTraitDialog(); })
{
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    SetCaptionsCrossTable(this);
    for (int c = 0; c < EffectCount; ++c)
        m_headings[c]->setText(LangTexts::instance().text(QStringLiteral("MV007_%1").arg(15 + c, 4, 10, QLatin1Char('0'))));
    m_windowTitle = windowTitle();
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    // A new table asks the shared breed-and-trait lists for trait 1 and three breeds.
    CoreData& d = core();
    d.ChosenTraits = {d.ChosenTraits[0], 1, 0, 0, 0};
    d.BreedsToChoose = 3;
    d.TraitsToChoose = 1;
    m_breedNumber->setCurrentIndex(1);   // three breeds; runs breedNumberChanged
    showTraitCaption("MV007_0014");
    fitColumns();
    resize(m_scroll->widget()->sizeHint() + QSize(4, 4));
    m_loadHeight = height();
    applyMinimumSize();
    // Columns widen for their texts; connected last, so the load's own texts are fitted above.
    auto fit = [this] { fitColumns(); };
    for (QLineEdit* e : m_effects) connect(e, &QLineEdit::textChanged, this, fit);
    for (Row& row : m_rows) {
        connect(row.merit, &QLineEdit::textChanged, this, fit);
        for (QLineEdit* e : row.coef) connect(e, &QLineEdit::textChanged, this, fit);
    }
}

// The children's removal moves the focus; this window no longer follows it by then.
CrossTableWindow::~CrossTableWindow() { disconnect(m_focusWatch); }

QSize CrossTableWindow::smallestSize() const
{
    // The size rules: never narrower than the first row's observed mark plus 200 twips (and
    // the scroll bar that more rows bring), nor lower than the button bar plus 600 twips;
    // and never so low that the effect row and the first row are cut.
    QLayout* content = m_scroll->widget()->layout();
    const QMargins margins = content->contentsMargins();
    return {m_scroll->widget()->sizeHint().width() - margins.right() + twipsToPixels(200)
                + m_scroll->verticalScrollBar()->sizeHint().width(),
            std::max(margins.top() + content->itemAt(0)->sizeHint().height() + twipsToPixels(600), m_loadHeight)};
}

void CrossTableWindow::applyMinimumSize() { setMinimumSize(smallestSize()); }

void CrossTableWindow::fitColumns()
{
    // Each effect column is as wide as the widest of its effect and the coefficients of the
    // shown rows, the merit column as its widest merit in the best mark's bold; never below
    // the widths they open with.
    const int air = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    auto need = [air](const QLineEdit* e, const QFont& font) {
        QString t = e->text();
        while (t.endsWith(u' ')) t.chop(1);
        return t.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(t) + air + e->textMargins().left() + e->textMargins().right();
    };
    bool changed = false;
    for (int c = 0; c < EffectCount; ++c) {
        int w = std::max(m_cellWidth, need(m_effects[c], m_effects[c]->font()));
        for (int r = 0; r < m_rowCount; ++r) {
            const QLineEdit* e = m_rows[static_cast<size_t>(r)].coef[c];
            w = std::max(w, need(e, e->font()));
        }
        if (m_effects[c]->minimumWidth() == w) continue;
        changed = true;
        m_effects[c]->setFixedWidth(w);
        for (Row& row : m_rows) row.coef[c]->setFixedWidth(w);
    }
    QFont bold = m_rows[0].merit->font();
    bold.setBold(true);
    int w = m_meritWidth;
    for (int r = 0; r < m_rowCount; ++r) w = std::max(w, need(m_rows[static_cast<size_t>(r)].merit, bold));
    if (m_rows[0].merit->minimumWidth() != w) {
        changed = true;
        for (Row& row : m_rows) row.merit->setFixedWidth(w);
    }
    if (!changed) return;
    // The window grows first: a larger minimum would stretch this widget past its frame.
    m_scroll->widget()->layout()->activate();
    drawBracket();   // the ticks follow the columns' new edges
    growToContent();
    applyMinimumSize();
}

void CrossTableWindow::buildUi()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    scrollWithFocus(m_scroll);
    auto* content = new QWidget;
    m_scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    auto* layout = new QVBoxLayout(content);

    auto* bar = new QHBoxLayout;
    m_breedNumber = new QComboBox(content);
    m_breedNumber->setObjectName(QStringLiteral("breedNumber"));
    // The same three entries in every language.
    m_breedNumber->addItems({QStringLiteral("2 Breeds"), QStringLiteral("3 Breeds"), QStringLiteral("4 Breeds")});
    bar->addWidget(m_breedNumber);
    auto button = [&](const char* name, void (CrossTableWindow::*slot)()) {
        auto* b = new QPushButton(content);
        b->setObjectName(QLatin1String(name));
        if (slot) connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    m_newRow = button("newRow", &CrossTableWindow::clickNewRow);
    m_resetButton = button("resetButton", &CrossTableWindow::clickReset);
    m_changeTrait = button("ChangeTrait", &CrossTableWindow::clickChangeTrait);
    m_updateButton = button("updateButton", &CrossTableWindow::clickUpdate);
    m_defaults = button("defaultsButton", &CrossTableWindow::clickPurebreeds);
    m_close = button("closeButton", nullptr);
    connect(m_close, &QPushButton::clicked, this, [this] { closeWindowLater(this); });
    m_calculate = button("calculateObButton", &CrossTableWindow::clickCalculate);
    bar->addStretch(1);
    layout->addLayout(bar);
    // A change of the list's position acts; picking the entry already shown does nothing.
    connect(m_breedNumber, &QComboBox::currentIndexChanged, this, &CrossTableWindow::breedNumberChanged);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    m_cellWidth = fontMetrics().horizontalAdvance(QStringLiteral(" .0625")) + 12;
    m_meritWidth = twipsToPixels(1100);
    const int cellWidth = m_cellWidth;
    const int groupSpan[4][2] = {{ColEffect0, 4}, {ColEffect0 + 4, 4}, {ColEffect0 + 8, 1}, {ColEffect0 + 9, 1}};
    // The bracket over the effect columns lies below the group marks, which sit on its line
    // just right of each group's left tick.
    m_bracket = new Canvas(content);
    m_bracket->setObjectName(QStringLiteral("bracket"));
    connect(m_bracket, &Canvas::resized, this, &CrossTableWindow::drawBracket);
    for (int g = 0; g < 4; ++g) {
        auto* holder = new QWidget(content);
        auto* inset = new QHBoxLayout(holder);
        inset->setContentsMargins(twipsToPixels(195), 0, 0, 0);
        // The marks keep the captions the caption table gives them but show the box alone.
        auto* mark = new MarkBox(210, holder);
        mark->setObjectName(QStringLiteral("obDataTop(%1)").arg(g));
        connect(mark, &QCheckBox::toggled, this, [this] {
            paintEffects();
            updateFromCoreData();
        });
        inset->addWidget(mark);
        grid->addWidget(holder, 0, groupSpan[g][0], 1, groupSpan[g][1], Qt::AlignLeft | Qt::AlignVCenter);
        m_groups[static_cast<size_t>(g)] = mark;
    }
    auto* label2 = new QLabel(content);
    label2->setObjectName(QStringLiteral("Label2"));
    m_label1 = new QLabel(content);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = font();
    bold.setBold(true);
    label2->setFont(bold);
    m_label1->setFont(bold);
    grid->addWidget(label2, 1, ColCross);
    grid->addWidget(m_label1, 2, ColCross);
    auto* meritLabel = new QLabel(content);
    meritLabel->setObjectName(QStringLiteral("meritLabel"));
    meritLabel->setFont(bold);
    meritLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(meritLabel, 2, ColMerit);
    for (int c = 0; c < EffectCount; ++c) {
        auto* h = new QLabel(content);
        h->setObjectName(QStringLiteral("colLabel(%1)").arg(c));
        h->setAlignment(Qt::AlignCenter);
        QSizePolicy keep = h->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        h->setSizePolicy(keep);
        grid->addWidget(h, 1, ColEffect0 + c);
        auto* e = new CellEdit(content);
        e->setObjectName(QStringLiteral("BMatrix(%1)").arg(c));
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(cellWidth);
        e->setSizePolicy(keep);
        setTabStop(e, false);
        e->installEventFilter(this);
        grid->addWidget(e, 2, ColEffect0 + c);
        m_headings[c] = h;
        m_effects[c] = e;
    }
    // Added after the effect cells, so the layout has placed them when the bracket is resized.
    m_bracket->setFixedHeight(std::max(twipsToPixels(360), m_groups[0]->sizeHint().height()));
    grid->addWidget(m_bracket, 0, ColEffect0, 1, EffectCount);
    grid->setColumnStretch(ColObserved + 1, 1);   // spare width goes to the right of the table
    layout->addLayout(grid);
    layout->addStretch(1);
    content->setProperty("grid", QVariant::fromValue(static_cast<QObject*>(grid)));
    for (int r = 0; r < MaxTableRows; ++r) buildRow(r);
    // Tab order: row by row, cross, coefficients, merit, observed mark.
    QWidget* previous = m_calculate;
    for (Row& row : m_rows) {
        setTabOrder(previous, row.cross);
        previous = row.cross;
        for (QLineEdit* e : row.coef) { setTabOrder(previous, e); previous = e; }
        setTabOrder(previous, row.merit);
        setTabOrder(row.merit, row.observed);
        previous = row.observed;
    }
    for (int r = 1; r < MaxTableRows; ++r) showRow(r, false);
    for (int r = 0; r < MaxTableRows; ++r) setRowKind(r, RowKind::Notation);
    paintEffects();
}

void CrossTableWindow::buildRow(int r)
{
    auto* grid = static_cast<QGridLayout*>(m_scroll->widget()->property("grid").value<QObject*>());
    QWidget* content = m_scroll->widget();
    Row& row = m_rows[static_cast<size_t>(r)];
    const int gr = GridRow0 + r;
    const int cellWidth = m_cellWidth;
    row.label = new QLabel(QString::number(r + 1), content);
    row.label->setObjectName(QStringLiteral("rowLabel(%1)").arg(r));
    grid->addWidget(row.label, gr, 0);
    row.cross = new CellEdit(content);
    row.cross->setObjectName(QStringLiteral("breedMatrix(%1)").arg(r));
    row.cross->setAlignment(Qt::AlignCenter);
    row.cross->setMinimumWidth(twipsToPixels(1500));
    row.cross->installEventFilter(this);
    if (r > 0) row.cross->setToolTip(LT("MV007_0011"));
    grid->addWidget(row.cross, gr, ColCross);
    for (int c = 0; c < EffectCount; ++c) {
        auto* e = new CellEdit(content);
        e->setObjectName(QStringLiteral("XMatrix(%1)").arg(r * EffectCount + c));
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(cellWidth);
        e->installEventFilter(this);
        grid->addWidget(e, gr, ColEffect0 + c);
        row.coef[c] = e;
    }
    row.merit = new CellEdit(content);
    row.merit->setObjectName(QStringLiteral("YMatrix(%1)").arg(r));
    row.merit->setAlignment(Qt::AlignCenter);
    row.merit->setFixedWidth(m_meritWidth);
    row.merit->setReadOnly(true);
    row.merit->installEventFilter(this);
    // Any other text in the cell, written or typed, is no longer the table's mark.
    connect(row.merit, &QLineEdit::textChanged, this, [this, r] { m_rows[static_cast<size_t>(r)].meritMarked = false; });
    grid->addWidget(row.merit, gr, ColMerit);
    row.observed = new MarkBox(255, content);
    row.observed->setObjectName(QStringLiteral("obData(%1)").arg(r));
    connect(row.observed, &QCheckBox::toggled, this, [this, r](bool on) {
        Row& x = m_rows[static_cast<size_t>(r)];
        x.merit->setReadOnly(!on);
        paintRow(r);
        if (on || x.cross->text().isEmpty()) return;
        if (x.kind == RowKind::HandEntered) updateRowMerit(r);
        else updateRow(r);
    });
    grid->addWidget(row.observed, gr, ColObserved);
}

// --- Cell states ---------------------------------------------------------------------

CrossTableWindow::RowKind CrossTableWindow::rowKind(int row) const { return m_rows.at(static_cast<size_t>(row)).kind; }
bool CrossTableWindow::observed(int r) const { return m_rows.at(static_cast<size_t>(r)).observed->isChecked(); }

void CrossTableWindow::setRowKind(int r, RowKind kind)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    row.kind = kind;
    const bool typed = kind == RowKind::HandEntered;
    for (QLineEdit* e : row.coef) {
        e->setReadOnly(!typed);
        setTabStop(e, typed);
    }
    paintRow(r);
}

void CrossTableWindow::paintRow(int r)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    const CellColour crossColour = row.kind == RowKind::HandEntered ? CellColour::Highlight3D
                                   : row.kind == RowKind::Purebred  ? CellColour::InactiveBorder
                                                                    : CellColour::ButtonFace;
    const QPalette& pal = palette();
    setBack(row.cross, pal, crossColour);
    for (QLineEdit* e : row.coef)
        setBack(e, pal, row.kind == RowKind::HandEntered ? CellColour::Highlight3D : CellColour::ButtonFace);
    setBack(row.merit, pal, row.observed->isChecked() ? CellColour::WindowBack : CellColour::InactiveBorder);
}

void CrossTableWindow::paintEffects()
{
    for (int c = 0; c < EffectCount; ++c)
        setBack(m_effects[c], palette(),
                m_groups[static_cast<size_t>(effectGroup(c))]->isChecked() ? CellColour::WindowBack
                                                                           : CellColour::InactiveBorder);
}

void CrossTableWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cells take their colours from the palette again when it changes.
    if (event->type() != QEvent::PaletteChange || !m_effects[9] || !m_groups[3] || !m_bracket) return;
    for (int r = 0; r < MaxTableRows; ++r)
        if (m_rows[static_cast<size_t>(r)].observed) paintRow(r);
    paintEffects();
    drawBracket();
}

void CrossTableWindow::showRow(int r, bool on)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    for (QWidget* w : {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.cross), static_cast<QWidget*>(row.merit),
                       static_cast<QWidget*>(row.observed)})
        w->setVisible(on);
    for (int c = 0; c < EffectCount; ++c) row.coef[c]->setVisible(on && columnShown(c, m_breeds));
}

void CrossTableWindow::applyColumns()
{
    for (int c = 0; c < EffectCount; ++c) {
        const bool shown = columnShown(c, m_breeds);
        m_headings[c]->setVisible(shown);
        m_effects[c]->setVisible(shown);
        for (int r = 0; r < m_rowCount; ++r) m_rows[static_cast<size_t>(r)].coef[c]->setVisible(shown);
    }
    drawBracket();
}

void CrossTableWindow::drawBracket()
{
    // Line1 runs over all ten columns; the ticks stand at the left edges of the groups and
    // at the right end of the last column, and ticks 1 and 3 close the purebred and maternal
    // groups after their last shown breed.
    const int left = m_bracket->x();
    auto edge = [&](int c) { return double(m_effects[c]->x() - left); };
    const double right = m_effects[9]->geometry().right() + 1 - left - 1;
    const double y = m_bracket->height() / 2, bottom = m_bracket->height() - 1;
    const double ticks[7] = {edge(0), edge(m_breeds), edge(4), edge(m_breeds + 4), edge(8), edge(9), right};
    m_line1 = QLineF(edge(0), y, right, y);
    for (int i = 0; i < 7; ++i) m_line2[static_cast<size_t>(i)] = QLineF(ticks[i], y, ticks[i], bottom);
    m_bracket->setScaleMode(Canvas::ScaleMode::Pixels);
    m_bracket->setBackColor(palette().color(QPalette::Window));
    m_bracket->clear();
    std::vector<QLineF> lines{m_line1};
    lines.insert(lines.end(), m_line2.begin(), m_line2.end());
    m_bracket->lines(lines, BracketColour);
    m_bracket->update();
}

// --- Values ----------------------------------------------------------------------------

Effects CrossTableWindow::effects() const
{
    Effects e{};
    for (int c = 0; c < EffectCount; ++c) e[c] = Val(m_effects[c]->text());
    return e;
}

Effects CrossTableWindow::coefficients(int r) const
{
    Effects x{};
    for (int c = 0; c < EffectCount; ++c) x[c] = Val(m_rows.at(static_cast<size_t>(r)).coef[c]->text());
    return x;
}

QString CrossTableWindow::crossText(int row) const { return m_rows.at(static_cast<size_t>(row)).cross->text(); }
QString CrossTableWindow::coefficientText(int row, int column) const
{
    return m_rows.at(static_cast<size_t>(row)).coef.at(static_cast<size_t>(column))->text();
}
QString CrossTableWindow::meritCellText(int row) const { return m_rows.at(static_cast<size_t>(row)).merit->text(); }
QString CrossTableWindow::effectCellText(int column) const { return m_effects.at(static_cast<size_t>(column))->text(); }
bool CrossTableWindow::meritEmphasised(int row) const { return m_rows.at(static_cast<size_t>(row)).merit->font().bold(); }
bool CrossTableWindow::columnVisible(int column) const { return !m_effects.at(static_cast<size_t>(column))->isHidden(); }
bool CrossTableWindow::breedNumberEnabled() const { return m_breedNumber->isEnabled(); }
QLineEdit* CrossTableWindow::crossCell(int row) const { return m_rows.at(static_cast<size_t>(row)).cross; }
QLineEdit* CrossTableWindow::coefficientCell(int row, int column) const
{
    return m_rows.at(static_cast<size_t>(row)).coef.at(static_cast<size_t>(column));
}
QLineEdit* CrossTableWindow::meritCell(int row) const { return m_rows.at(static_cast<size_t>(row)).merit; }
QLineEdit* CrossTableWindow::effectCell(int column) const { return m_effects.at(static_cast<size_t>(column)); }

// --- Rows and effects --------------------------------------------------------------------

void CrossTableWindow::updateRow(int r)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    const GrandparentBreeds g = parseCross(row.cross->text(), m_breeds);
    if (!isComplete(g)) return;
    row.cross->setText(writeCrossText(g));
    if (breedsOutOfRange(g, m_breeds)) {
        m_ui.message(LT("MV007_0027"), MsgButtons::Ok, MsgIcon::None, LT("MV007_0028"));
        markBestMerit();
        return;
    }
    const Effects x = calcCoefficients(g);
    for (int c = 0; c < EffectCount; ++c) row.coef[c]->setText(tavir::coefficientText(x[c]));
    setMerit(r, rowMerit(x, effects()));
    markBestMerit();
}

void CrossTableWindow::setMerit(int r, double merit)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    row.merit->setText(meritText(merit));
    row.meritMarked = !meritFits(merit);
}

void CrossTableWindow::updateRowMerit(int r)
{
    // The running sum passes through the cell's text after each column; once it leaves the
    // double range the cell keeps its mark, which reads as no number.
    QLineEdit* merit = m_rows.at(static_cast<size_t>(r)).merit;
    const Effects x = coefficients(r), e = effects();
    double sum = 0;
    setMerit(r, sum);
    for (int c = 0; c < EffectCount && meritFits(sum); ++c) {
        sum = Val(merit->text()) + e[c] * x[c];
        setMerit(r, sum);
    }
    markBestMerit();
}

void CrossTableWindow::markBestMerit()
{
    std::vector<std::optional<double>> merits;
    for (int r = 0; r < m_rowCount; ++r) {
        const Row& row = m_rows[static_cast<size_t>(r)];
        const QString t = row.merit->text();
        merits.push_back(t.trimmed().isEmpty() || row.meritMarked ? std::nullopt : std::optional<double>(Val(t)));
    }
    const std::vector<int> best = bestMeritRows(merits);
    for (int r = 0; r < MaxTableRows; ++r) {
        QLineEdit* m = m_rows[static_cast<size_t>(r)].merit;
        QFont f = m->font();
        f.setBold(std::find(best.begin(), best.end(), r) != best.end());
        m->setFont(f);
    }
}

void CrossTableWindow::updateFromCoreData()
{
    const CoreData& d = core();
    const int t = m_trait;
    for (int c = 0; c < EffectCount; ++c) {
        if (m_groups[static_cast<size_t>(effectGroup(c))]->isChecked()) continue;
        const int b = m_tableBreeds[static_cast<size_t>(c % 4 + 1)];
        double v = 0;
        if (c < 4) v = b ? d.DirectMeans.at(t).at(b) : 0;
        else if (c < 8) v = b ? d.MaternalDeviations.at(t).at(b) : 0;
        else if (c == 8) v = d.HeterosisDirect.at(t);
        else v = d.HeterosisMaternal.at(t);
        m_effects[c]->setText(effectText(v));
    }
}

void CrossTableWindow::refreshRows()
{
    // Predicted rows again from the new effects; observed rows keep their typed merits and
    // hand-entered rows their typed coefficients.
    for (int r = 0; r < m_rowCount; ++r) {
        if (observed(r)) continue;
        const Row& row = m_rows[static_cast<size_t>(r)];
        if (row.kind == RowKind::HandEntered) {
            if (!row.merit->text().isEmpty()) updateRowMerit(r);
        } else if (!row.cross->text().isEmpty()) {
            updateRow(r);
        }
    }
}

void CrossTableWindow::evaluateRow(int r)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    if (row.kind == RowKind::HandEntered) return;
    if (!observed(r)) {
        updateRow(r);
        return;
    }
    // An observed row: the canonical text and its coefficients; the typed merit stays.
    const GrandparentBreeds g = parseCross(row.cross->text(), m_breeds);
    if (!isComplete(g) || breedsOutOfRange(g, m_breeds)) return;
    row.cross->setText(writeCrossText(g));
    const Effects x = calcCoefficients(g);
    for (int c = 0; c < EffectCount; ++c) row.coef[c]->setText(tavir::coefficientText(x[c]));
}

void CrossTableWindow::crossTextCheck(int r)
{
    Row& row = m_rows.at(static_cast<size_t>(r));
    if (crossCharsValid(row.cross->text(), m_breeds)) {
        // A hand-entered or purebred row becomes a notation row: its coefficients and merit are
        // emptied until the row is evaluated again.
        if (row.kind != RowKind::Notation) {
            setRowKind(r, RowKind::Notation);
            for (QLineEdit* e : row.coef) e->clear();
            row.cross->setToolTip(LT("MV007_0030"));
            if (!observed(r)) row.merit->clear();   // a typed observed merit stays
            markBestMerit();
        }
        return;
    }
    if (row.kind != RowKind::HandEntered) {
        setRowKind(r, RowKind::HandEntered);
        row.cross->setToolTip(LT("MV007_0029"));
        for (int i = 0; i < 10; ++i) m_ui.beep();
    }
}

// --- Buttons -------------------------------------------------------------------------------

void CrossTableWindow::setBreedCount(int breeds)
{
    if (breeds < 2 || breeds > 4 || !m_breedNumber->isEnabled()) return;
    m_breedNumber->setCurrentIndex(breeds - 2);
}

void CrossTableWindow::breedNumberChanged(int index)
{
    const int breeds = index + 2;
    if (breeds < 2 || breeds > 4) return;
    m_breeds = breeds;
    CoreData& d = core();
    d.BreedsToChoose = static_cast<short>(breeds);
    for (int b = 1; b <= 4; ++b) {
        m_tableBreeds[static_cast<size_t>(b)] = b <= breeds ? b : 0;
        d.ChosenBreeds[static_cast<size_t>(b)] = static_cast<short>(m_tableBreeds[static_cast<size_t>(b)]);
    }
    applyColumns();
    updateFromCoreData();
}

void CrossTableWindow::clickNewRow()
{
    if (!m_newRow->isEnabled() || m_rowCount >= MaxTableRows) return;
    m_tableReady = false;
    if (m_rowCount + 1 >= MaxTableRows) {
        m_newRow->setEnabled(false);
        m_defaults->setEnabled(false);
    }
    m_breedNumber->setEnabled(false);
    const int r = m_rowCount++;
    Row& row = m_rows[static_cast<size_t>(r)];
    row.cross->clear();
    row.cross->setToolTip(LT("MV007_0012"));
    for (QLineEdit* e : row.coef) e->clear();
    row.merit->clear();
    row.observed->setChecked(false);
    setRowKind(r, RowKind::Notation);
    showRow(r, true);
    if (m_rowCount + m_breeds > MaxTableRows) m_defaults->setEnabled(false);
    growToContent();
    m_tableReady = true;
    row.cross->setFocus();
}

void CrossTableWindow::clickPurebreeds()
{
    if (!m_defaults->isEnabled()) return;
    BusyCursor busy(m_ui);
    if (!m_rows[static_cast<size_t>(m_rowCount - 1)].cross->text().isEmpty()) clickNewRow();
    for (int b = 1; b <= m_breeds; ++b) {
        if (b > 1) clickNewRow();
        const int r = m_rowCount - 1;
        Row& row = m_rows[static_cast<size_t>(r)];
        setRowKind(r, RowKind::Purebred);
        row.cross->setText(QString(4, QChar(char16_t('0' + b))) + u'x' + QString(4, QChar(char16_t('0' + b))));
        updateRow(r);
        row.cross->setToolTip(LangTexts::instance().text(QStringLiteral("MV007_%1").arg(3 + b, 4, 10, QLatin1Char('0'))));
    }
}

void CrossTableWindow::clickReset()
{
    m_tableReady = false;
    BusyCursor busy(m_ui);
    setWindowTitle(LT("MV007_0025"));
    for (int r = m_rowCount - 1; r >= 1; --r) {
        m_rows[static_cast<size_t>(r)].observed->setChecked(false);
        showRow(r, false);
    }
    Row& row = m_rows[0];
    row.cross->clear();
    row.cross->setToolTip(LT("MV007_0026"));
    for (QLineEdit* e : row.coef) e->clear();
    row.merit->clear();
    row.observed->setChecked(false);
    setRowKind(0, RowKind::Notation);
    m_rowCount = 1;
    for (QWidget* w : {static_cast<QWidget*>(m_newRow), static_cast<QWidget*>(m_defaults), static_cast<QWidget*>(m_resetButton),
                       static_cast<QWidget*>(m_breedNumber)})
        w->setEnabled(true);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (!frame->isMaximized() && !frame->isMinimized()) frame->resize(frame->width(), m_loadHeight + (frame->height() - height()));
    } else if (!isMaximized() && !isMinimized()) {
        resize(width(), m_loadHeight);
    }
    for (QCheckBox* g : m_groups) g->setChecked(false);
    clickUpdate();
    markBestMerit();
    showTraitCaption(nullptr);
    row.cross->setFocus();
    m_tableReady = true;
}

void CrossTableWindow::clickUpdate()
{
    updateFromCoreData();
    refreshRows();
}

void CrossTableWindow::setObserved(int row, bool on) { m_rows.at(static_cast<size_t>(row)).observed->setChecked(on); }
void CrossTableWindow::setGroupMarked(int group, bool on) { m_groups.at(static_cast<size_t>(group))->setChecked(on); }

void CrossTableWindow::clickCalculate()
{
    // Observed crosses get their coefficients first; hand-entered rows keep the typed ones.
    std::vector<ObservedCross> crosses;
    for (int r = 0; r < m_rowCount; ++r) {
        if (!observed(r)) continue;
        if (m_rows[static_cast<size_t>(r)].kind != RowKind::HandEntered) evaluateRow(r);
        crosses.push_back({coefficients(r), Val(m_rows[static_cast<size_t>(r)].merit->text())});
    }
    std::array<bool, EffectCount> inUse{};
    for (int c = 0; c < EffectCount; ++c)
        inUse[c] = columnShown(c, m_breeds) && m_groups[static_cast<size_t>(effectGroup(c))]->isChecked();
    const EffectEstimate e = estimateEffects(crosses, inUse);
    if (!e.singular && std::none_of(e.value.begin(), e.value.end(), [](const auto& v) { return v.has_value(); })) return;
    // Every effect cell is cleared to "####" first; the unmarked groups stay so until a
    // group mark or Update fills them from the core data again.
    for (QLineEdit* cell : m_effects) cell->setText(QStringLiteral("####"));
    if (e.singular) return;
    for (int c = 0; c < EffectCount; ++c)
        if (e.value[c]) m_effects[c]->setText(strN(5, *e.value[c]));
}

void CrossTableWindow::clickChangeTrait()
{
    // The dialog starts from this table's own breeds and trait; the shared lists are
    // written only for it, only OK takes its choice back, and Cancel leaves them as they were.
    CoreData& d = core();
    const auto chosenBreeds = d.ChosenBreeds, chosenTraits = d.ChosenTraits;
    const auto breedsToChoose = d.BreedsToChoose, traitsToChoose = d.TraitsToChoose;
    d.BreedsToChoose = static_cast<short>(m_breeds);
    d.TraitsToChoose = 1;
    d.ChosenBreeds = {0, 0, 0, 0, 0};
    d.ChosenTraits = {0, 0, 0, 0, 0};
    for (int b = 1; b <= m_breeds; ++b) d.ChosenBreeds.at(static_cast<size_t>(m_tableBreeds[static_cast<size_t>(b)])) = 1;
    d.ChosenTraits.at(static_cast<size_t>(m_trait)) = 1;
    if (!m_breedTraitDialog || !m_breedTraitDialog()) {
        d.ChosenBreeds = chosenBreeds;
        d.ChosenTraits = chosenTraits;
        d.BreedsToChoose = breedsToChoose;
        d.TraitsToChoose = traitsToChoose;
        return;
    }
    std::array<int, 5> breeds{};
    for (int b = 1; b <= m_breeds; ++b) breeds[static_cast<size_t>(b)] = d.ChosenBreeds.at(static_cast<size_t>(b));
    const int trait = d.ChosenTraits.at(1);
    for (int b = 1; b <= m_breeds; ++b)
        if (breeds[static_cast<size_t>(b)] < 1 || breeds[static_cast<size_t>(b)] > 4) return;
    if (trait < 1 || trait > 4) return;
    m_tableBreeds = breeds;
    m_trait = trait;
    updateFromCoreData();
    refreshRows();
    showTraitCaption("MV007_0003");
}

void CrossTableWindow::showTraitCaption(const char* labelKey)
{
    const CoreData& d = core();
    setWindowTitle(m_windowTitle + QStringLiteral(" (") + d.TraitNames.at(m_trait).at(1) + QLatin1Char(')'));
    if (labelKey) m_label1->setText(LT(labelKey) + d.TraitUnits.at(m_trait) + QLatin1Char(')'));
}

void CrossTableWindow::growToContent()
{
    // The window grows with its rows and columns while the main window's area has room.
    const QSize wanted = (m_scroll->widget()->sizeHint() + QSize(4, 4)).expandedTo(smallestSize());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (frame->isMaximized() || frame->isMinimized()) return;
        const QSize have = frame->contentsRect().size();
        if (wanted.width() <= have.width() && wanted.height() <= have.height()) return;
        frame->resize(frame->size() + (have.expandedTo(wanted) - have));
        keepInsideMdiArea(this);
    } else if (!isMaximized() && !isMinimized()) {
        if (wanted.width() <= width() && wanted.height() <= height()) return;
        resize(size().expandedTo(wanted));
    }
}

// --- Keys ------------------------------------------------------------------------------------

void CrossTableWindow::typeCross(int row, const QString& text)
{
    m_breedNumber->setEnabled(false);
    m_rows.at(static_cast<size_t>(row)).cross->setText(text);
    crossTextCheck(row);
}

void CrossTableWindow::typeCoefficient(int row, int column, const QString& text)
{
    QLineEdit* e = coefficientCell(row, column);
    if (e->isReadOnly()) return;
    e->setText(text);
    if (!text.isEmpty() && !observed(row)) updateRowMerit(row);
}

void CrossTableWindow::typeMerit(int row, const QString& text)
{
    if (!meritCell(row)->isReadOnly()) meritCell(row)->setText(text);
}

void CrossTableWindow::typeEffect(int column, const QString& text) { effectCell(column)->setText(text); }
void CrossTableWindow::pressEnter(int row) { evaluateRow(row); }

void CrossTableWindow::leaveCross(int row)
{
    m_crossLeftPending = -1;
    if (m_tableReady && row < m_rowCount) evaluateRow(row);
}

void CrossTableWindow::focusMoved(QWidget* now)
{
    // A cross cell whose focus went to the menu bar or out of the program is left when the
    // focus comes back elsewhere.
    if (m_crossLeftPending < 0 || !now || qobject_cast<QMenuBar*>(now)) return;
    const int r = m_crossLeftPending;
    if (now == crossCell(r)) m_crossLeftPending = -1;
    else leaveCross(r);
}

CrossTableWindow::CellPlace CrossTableWindow::place(const QObject* cell) const
{
    for (int c = 0; c < EffectCount; ++c)
        if (m_effects[c] == cell) return {Cell::Effect, -1, c};
    for (int r = 0; r < m_rowCount; ++r) {
        const Row& row = m_rows[static_cast<size_t>(r)];
        if (row.cross == cell) return {Cell::Cross, r, -1};
        if (row.merit == cell) return {Cell::Merit, r, -1};
        for (int c = 0; c < EffectCount; ++c)
            if (row.coef[c] == cell) return {Cell::Coefficient, r, c};
    }
    return {};
}

QWidget* CrossTableWindow::navigationTarget(QWidget* cell, int key) const
{
    const CellPlace p = place(cell);
    auto* edit = qobject_cast<QLineEdit*>(cell);
    const bool atEnd = edit && edit->cursorPosition() == edit->text().size();
    const bool atStart = edit && edit->cursorPosition() == 0;
    const int last = m_rowCount - 1;
    // The next shown column one or two steps along, or -1.
    auto step = [&](int c, int dir) {
        for (int k = 1; k <= 2; ++k) {
            const int n = c + dir * k;
            if (n >= 0 && n < EffectCount && columnShown(n, m_breeds)) return n;
        }
        return -1;
    };
    auto row = [&](int r) -> const Row& { return m_rows[static_cast<size_t>(r)]; };
    switch (p.kind) {
    case Cell::Cross:
        if (key == Qt::Key_Right && atEnd) return row(p.row).coef[0];
        if (key == Qt::Key_Left && atStart && p.row > 0) return row(p.row - 1).merit;
        if (key == Qt::Key_Up && p.row > 0) return row(p.row - 1).cross;
        if (key == Qt::Key_Down && p.row < last) return row(p.row + 1).cross;
        break;
    case Cell::Coefficient:
        if (key == Qt::Key_Right && atEnd) {
            if (p.column == 9) return row(p.row).merit;
            const int n = step(p.column, 1);
            return n < 0 ? nullptr : row(p.row).coef[n];
        }
        if (key == Qt::Key_Left && atStart) {
            if (p.column == 0) return row(p.row).cross;
            const int n = step(p.column, -1);
            return n < 0 ? nullptr : row(p.row).coef[n];
        }
        if (key == Qt::Key_Up) return p.row == 0 ? static_cast<QWidget*>(m_effects[p.column]) : row(p.row - 1).coef[p.column];
        if (key == Qt::Key_Down && p.row < last) return row(p.row + 1).coef[p.column];
        break;
    case Cell::Merit:
        if (key == Qt::Key_Right && atEnd && p.row < last) return row(p.row + 1).cross;
        if (key == Qt::Key_Left && atStart) return row(p.row).coef[9];
        if (key == Qt::Key_Up && p.row > 0) return row(p.row - 1).merit;
        if (key == Qt::Key_Down && p.row < last) return row(p.row + 1).merit;
        break;
    case Cell::Effect:
        if (key == Qt::Key_Right && atEnd && p.column < 9) {
            const int n = step(p.column, 1);
            return n < 0 ? nullptr : m_effects[n];
        }
        if (key == Qt::Key_Left && atStart && p.column > 0) {
            const int n = step(p.column, -1);
            return n < 0 ? nullptr : m_effects[n];
        }
        if (key == Qt::Key_Down) return row(0).coef[p.column];
        break;
    case Cell::None:
        break;
    }
    return nullptr;
}

bool CrossTableWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);
    const CellPlace p = place(watched);
    if (p.kind == Cell::None) return QWidget::eventFilter(watched, event);
    if (type == QEvent::FocusOut) {
        if (p.kind != Cell::Cross) return false;
        // A pop-up menu keeps the cell. The menu bar and the application losing its activation
        // give the focus back to the cell, so the row waits for where the focus goes next.
        // Any other widget, in this window or another window of the program, leaves the cell.
        // A window that is closing or hidden leaves its row as it stands.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::PopupFocusReason || !isVisible()) return false;
        QWidget* next = QApplication::focusWidget();
        if (why == Qt::MenuBarFocusReason || !next || next == watched || qobject_cast<QMenuBar*>(next))
            m_crossLeftPending = p.row;
        else
            leaveCross(p.row);
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        if (key->isAutoRepeat()) return false;
        if (p.kind == Cell::Cross) crossTextCheck(p.row);
        // Any row's merit follows its coefficients and the effects as they stand, also after
        // an arrow key brought the focus here from an edited effect.
        if (p.kind == Cell::Coefficient && !coefficientCell(p.row, p.column)->text().isEmpty() && !observed(p.row))
            updateRowMerit(p.row);
        return false;
    }
    // Key press.
    const int k = key->key();
    if (p.kind == Cell::Cross) {
        m_breedNumber->setEnabled(false);
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter evaluates the row; with Ctrl it also adds a row.
            evaluateRow(p.row);
            if (key->modifiers() & Qt::ControlModifier) clickNewRow();
            return true;
        }
    }
    if (isArrow(k)) {
        if (QWidget* target = navigationTarget(static_cast<QWidget*>(watched), k)) {
            target->setFocus();
            return true;
        }
    }
    return false;
}

} // namespace tavir
