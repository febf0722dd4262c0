/*
 * Draws an n by n grid of panes showing how pairs of traits respond to index selection, and turns
 * a click on a response into economic values. The box and tick handlers write m_traits,
 * m_criteria, m_fixed and m_desired; runPlot shows m_traits in the boxes, updates m_index from it
 * and draws pane after pane. Outside a run the canvas keeps the scale of the selected pane, so
 * mouse positions arrive as responses of traits m_selX and m_selY. A move in that pane becomes
 * desired gains by way of the gain boxes, and a press solves for those gains, derives economic
 * values and runs the plot again. New trait data must be stored before buildTraitGrid and the grid
 * built before runPlot, because the boxes are found by names numbered up to n.
 */
#include "DesireWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "DesireFile.h"
#include "LangTexts.h"
#include "MarkBox.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

// The gain handler in connectRow compares against this exact text, blanks included. A bare "-" is
// a different text there and counts as a gain of 0.
const QString NoValue = QStringLiteral("-    ");

QColor colour(int index) { return qbColor(index); }
const QColor BackColour = qbColor(1);
const QColor AxisColour = qbColor(11);
const QColor EllipseColour = qbColor(14);
const QColor EconLineColour = qbColor(13);
const QColor OptimumColour = qbColor(12);
const QColor ForeColour = qbColor(15);
const QColor SingleTraitColour = qbColor(10);
const QColor RestrictedColour = qbColor(12);
const QColor DesiredLineColour = qbColor(10);
const QColor OtherTraitsColour = qbColor(0);

// Builds names such as "CorrText(7)". box() and tick() compose the same form when they look a
// widget up, so the two patterns must stay alike.
QString element(const char* array, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i); }

} // namespace

// Gives the text of an input, response or gain box. 0.00012 becomes "1.2e-04", is cut at the e and
// leaves as "1.2E-4"; 0.0002 loses its ".0" as well and leaves as "2E-4". Infinity and NaN give
// "-".
QString DesireWindow::boxText(double v)
{
    if (!std::isfinite(v)) return QStringLiteral("-");
    // Width 5 where it shows the number; where it would show 0 for a number that is not 0, or
    // an overflow mark, a short exponent form that keeps the magnitude (the box is read back).
    const QString text = strNWithMarks(5, v, QString(), QString());
    // Both marks are passed as empty strings, so an empty result means the width could not hold
    // the number. The test on Val catches a text that would read back as 0 for a value that is not
    // 0.
    if (!text.isEmpty() && (v == 0 || Val(text) != 0)) return text;
    QString mantissa = QString::number(v, 'e', 1);            // "1.2e-04"
    const qsizetype e = mantissa.indexOf(u'e');
    // Going through an integer drops the plus sign and the leading zero: "-04" becomes -4 and
    // "+07" becomes 7, which keeps the text short.
    const int exponent = mantissa.mid(e + 1).toInt();
    mantissa.truncate(e);
    if (mantissa.endsWith(QStringLiteral(".0"))) mantissa.chop(2);
    return mantissa + u'E' + QString::number(exponent);
}

// Index weights are output: connectRow attaches no handler to IndWtText, so a mark may stand in
// place of the number here, which boxText avoids.
QString DesireWindow::weightText(double v)
{
    return strNWithMarks(5, v, LT("MV009_0016"), QStringLiteral("  0  "));
}

DesireWindow::DesireWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_number(number)
{
    setMovesUpWhenPlacedLow(this);
    // Held to the end of the constructor. While it stands, hitReRun and runPlot return at once, so
    // filling the boxes neither raises the notice nor draws.
    LoadingGuard guard(m_loading);
    setObjectName(QString::fromLatin1(Key));
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    buildFrame();
    // The captions go on before buildTraitGrid, which copies the text of the first fix mark to the
    // marks of the other rows.
    SetCaptionsDesire(this);
    setWindowTitle(InstanceCaption(Module::Desire, LT("MV009_0005"), number) + QStringLiteral(":   ")
                   + tavir::core().SystemName.trimmed());
    m_traits = DesireTraits::fromCoreData(tavir::core());
    buildTraitGrid();
    // The constructor itself draws nothing; the plot follows from the canvas being resized or from
    // an explicit run.
    redrawOnResize(m_canvas, &m_loading, [this] { runPlot(); });
}

// Finishes the sizing that fitWindow had to put off because the widget was not yet in an MDI area.
// It waits until the frame is neither maximised nor minimised, since a size set before that would
// not be the restored one.
void DesireWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (m_fitWhenRestored && frame && !frame->isMaximized() && !frame->isMinimized())
        QTimer::singleShot(0, this, [this] {
            // Several resize events can queue this call before the first one runs. fitWindow
            // clears the flag once it has sized the frame, so the later calls do nothing and a
            // size chosen by the user afterwards is kept.
            if (m_fitWhenRestored) fitWindow();
        });
}

// Makes the widgets that outlive a change of traits: buttons, header labels, the two ticks of the
// first row, canvas and notice. The remaining widgets of the rows belong to buildTraitGrid, which
// deletes and remakes them.
void DesireWindow::buildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("FrameParas"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QVBoxLayout(m_frame);
    fl->setContentsMargins(4, 2, 4, 2);
    fl->setSpacing(2);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, void (DesireWindow::*slot)()) {
        auto* b = new QPushButton(m_frame);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("Run", &DesireWindow::clickRun);
    button("OpenFile", &DesireWindow::clickOpenFile);
    button("Contours", &DesireWindow::clickContours);
    button("EconLines", &DesireWindow::clickEconLines);
    button("SingleTrait", &DesireWindow::clickSingleTrait);
    buttons->addStretch(1);
    fl->addLayout(buttons);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(3);
    m_grid->setVerticalSpacing(1);
    fl->addLayout(m_grid);
    m_labelLeft = new QLabel(m_frame);
    m_labelLeft->setObjectName(QStringLiteral("LabelLeft"));
    m_labelRight = new QLabel(m_frame);
    m_labelRight->setObjectName(QStringLiteral("LabelRight"));
    m_objective1 = new QCheckBox(m_frame);
    m_objective1->setObjectName(element("Objective", 1));
    m_objective1->setChecked(true);   // the first row's criterion tick keeps its state through rebuilds
    // The fix marks carry a caption but show the box alone, on every row.
    m_fix1 = new MarkBox(255, m_frame);
    m_fix1->setObjectName(element("FixDesire", 1));
    outer->addWidget(m_frame);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("DesireCanvas"));
    m_canvas->setMinimumSize(200, 200);
    m_canvas->setBackColor(BackColour);
    m_canvas->setForeColor(ForeColour);
    m_canvas->setDrawFont(font());
    // Without tracking, Qt reports moves only while a button is held, and hovering could neither
    // select a pane nor offer gains.
    m_canvas->setMouseTracking(true);
    // The re-run notice stands on the plot just below the grid frame (placeNotice); the plot
    // keeps its size while it shows.
    m_notice = new QLabel(m_canvas);
    m_notice->setObjectName(QStringLiteral("ReRunNotice"));
    m_notice->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid black; padding: 0px; }")
                                .arg(OptimumColour.name(), ForeColour.name()));
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notice->hide();
    outer->addWidget(m_canvas, 1);
    connect(m_canvas, &Canvas::mouseMoved, this,
            [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) { pointerMoved(x, y); });
    connect(m_canvas, &Canvas::mousePressed, this,
            [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) { pointerPressed(x, y); });
}

// Finds a box in the map that buildTraitGrid refills. An unknown name gives null and the callers
// use the result untested, so i must lie within the grid last built: 1..n, or 1..n*n for CorrText.
QLineEdit* DesireWindow::box(const QString& array, int i) const
{
    return m_boxes.value(QStringLiteral("%1(%2)").arg(array).arg(i));
}

// Ticks are not in m_boxes, so they are searched among the child widgets by name. This relies on
// buildTraitGrid deleting old rows at once, as a leftover of the same name could be found instead.
QCheckBox* DesireWindow::tick(const QString& array, int i) const
{
    return findChild<QCheckBox*>(QStringLiteral("%1(%2)").arg(array).arg(i));
}

// Asks for the notice's own hidden flag. isVisible would also be false while the window around it
// is not on screen.
bool DesireWindow::noticeShown() const { return !m_notice->isHidden(); }

// The order matters: the grid takes its size from m_traits, and runPlot would return at once if it
// ran under the loading guard that buildTraitGrid holds.
void DesireWindow::setTraits(const DesireTraits& traits)
{
    m_traits = traits;
    buildTraitGrid();
    runPlot();
}

// Rebuilds the rows for m_traits.n traits and resets gains, fix ticks, responses and the selected
// pane; of the criterion ticks only the first row's keeps its state. n must be at least 1, because
// element 1 of the vectors and a header label at index min(n, 5) - 1 are used untested.
void DesireWindow::buildTraitGrid()
{
    // Covers the whole rebuild. Deleting or hiding a box that has the focus can make it lose the
    // focus, and eventFilter must not commit its text into the new traits.
    LoadingGuard guard(m_loading);
    const int n = m_traits.n;
    for (QWidget* w : m_gridWidgets) delete w;
    m_gridWidgets.clear();
    m_boxes.clear();
    // The handlers hold pointers to the boxes just deleted and are keyed by their addresses, which
    // a new widget may be given again.
    m_leaveHandlers.clear();
    // These vectors run 1..n like those of the traits, hence n + 1 elements with element 0 unused.
    m_criteria.assign(static_cast<size_t>(n) + 1, true);
    m_criteria[1] = m_objective1->isChecked();
    m_fixed.assign(static_cast<size_t>(n) + 1, false);
    m_desired.assign(static_cast<size_t>(n) + 1, std::nullopt);
    m_response.assign(static_cast<size_t>(n) + 1, std::nan(""));
    m_selX = m_selY = 1;

    // Columns 0 to 3 hold the criterion tick, economic value, heritability and SD. With 4 traits
    // the correlations take columns 4 to 7, then weight, gain, fix mark and response take 8 to 11.
    const int corrColumn = 4, rightColumn = 4 + n;
    m_grid->addWidget(m_labelLeft, 0, 0, 1, rightColumn);
    m_grid->addWidget(m_labelRight, 0, rightColumn, 1, 4);
    const char* labelKeys[] = {"MV009_0021", "MV009_0022", "MV009_0023", "MV009_0024", "MV009_0025"};
    // Grids of one to four traits have a header text each; five or more traits share the last one.
    m_labelLeft->setText(LT(labelKeys[std::min(n, 5) - 1]));
    auto edit = [&](const char* array, int i, int row, int col, int width) {
        auto* e = new QLineEdit(m_frame);
        e->setObjectName(element(array, i));
        e->setFixedWidth(width);
        m_grid->addWidget(e, row, col);
        m_gridWidgets.push_back(e);
        m_boxes.insert(e->objectName(), e);
        return e;
    };
    // The first row's ticks are kept: their handlers of the last build go.
    for (QCheckBox* first : {m_objective1, m_fix1}) disconnect(first, nullptr, this, nullptr);
    for (int i = 1; i <= n; ++i) {
        QCheckBox* objective = m_objective1;
        if (i > 1) {
            objective = new QCheckBox(m_frame);
            objective->setObjectName(element("Objective", i));
            m_gridWidgets.push_back(objective);
            objective->setChecked(true);
        }
        m_grid->addWidget(objective, i, 0);
        edit("EcoText", i, i, 1, 46);
        edit("h2Text", i, i, 2, 40);
        edit("SDText", i, i, 3, 40);
        for (int j = 1; j <= n; ++j) {
            // Correlation boxes are numbered through by row: with 4 traits, row 2 and column 3
            // give (2 - 1) * 4 + 3 = 7. connectRow and fillBoxes compute the same number.
            QLineEdit* c = edit("CorrText", (i - 1) * n + j, i, corrColumn + j - 1, 40);
            c->setEnabled(i != j);
        }
        edit("IndWtText", i, i, rightColumn, 46);
        edit("DesireText", i, i, rightColumn + 1, 46);
        QCheckBox* fix = m_fix1;
        if (i > 1) {
            fix = new MarkBox(255, m_frame);
            fix->setObjectName(element("FixDesire", i));
            fix->setText(m_fix1->text());
            m_gridWidgets.push_back(fix);
        }
        // This matches the cleared m_fixed. The fix handler listens to clicked, which setChecked
        // does not emit, so no gain is written here.
        fix->setChecked(false);
        m_grid->addWidget(fix, i, rightColumn + 2);
        edit("RespText", i, i, rightColumn + 3, 46);
        // Connected before fillBoxes runs, so the first fill already passes through the
        // correlation handlers and the matrices take the values shown.
        connectRow(i);
    }
    // Spare width goes right of the grid, so the rows keep together when the window is wide.
    for (int col = 0; col < m_grid->columnCount(); ++col) m_grid->setColumnStretch(col, 0);
    // A QGridLayout keeps its columns after their widgets are gone, which is why the stretch of
    // the last grid is cleared first. Going from 4 to 6 traits moves the stretched column from 12
    // to 14.
    m_grid->setColumnStretch(rightColumn + 4, 1);
    fillBoxes();
    for (int i = 1; i <= n; ++i) {
        box(QStringLiteral("IndWtText"), i)->setText(QStringLiteral(" ? "));
        box(QStringLiteral("RespText"), i)->setText(QStringLiteral(" ? "));
        box(QStringLiteral("DesireText"), i)->setText(NoValue);
    }
    // In grid units pane a spans a to a + 1 across, and pane b spans b to b + 1 down. The 0.25
    // left of the first column holds the row names; the 0.15 below the last row holds the column
    // names, with 0.1 left free at the top.
    m_gridLeft = 0.75;
    m_gridRight = n + 1;
    m_gridTop = 0.9;
    m_gridBottom = n + 1.15;
    // Must come before fitWindow, which reads the canvas's minimum size through minimumSizeHint.
    fitCanvasToNames();
    // A layout shows its new widgets only on a later turn of the event loop: show them now, so
    // the window is sized for the new grid, not the old one. Shown inside a visible frame each
    // would lay the whole grid out again: the frame is hidden meanwhile.
    const QPointer<QWidget> focus = m_frame->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : nullptr;
    m_frame->hide();
    for (QWidget* w : m_gridWidgets) w->show();
    m_objective1->show();
    m_fix1->show();
    m_frame->show();
    // Hiding the frame takes the focus from a widget inside it, such as the button just clicked.
    // The guarded pointer is null if that widget has been deleted meanwhile.
    if (focus) focus->setFocus();
    fitWindow();
}

void DesireWindow::fitCanvasToNames()
{
    // A name in the bottom row starts 0.4 X left of its pane's centre, and the next pane's
    // clearing box starts 0.85 X right of it: 1.25 of the pane's 1.8 X. Below it lie 0.27 Y of
    // the pane's 1.8 Y. Panes are (n + 0.25) across and down: the drawing is at least big enough
    // that each name stays whole (its line box whole).
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);   // the canvas measures at 96 dpi
    probe.setDotsPerMeterY(3780);
    const QFontMetricsF fm(m_canvas->drawFont(), &probe);
    const double panes = m_traits.n + 0.25;
    double widest = 0;
    for (int i = 1; i <= m_traits.n; ++i)
        widest = std::max(widest, fm.horizontalAdvance(m_traits.label[static_cast<size_t>(i)]));
    // Four traits and a widest name of 50 pixels give 4.25 * 52 * 1.44 = 318.24, rounded up to a
    // minimum width of 319.
    const double width = panes * (widest + 2) * 1.8 / 1.25;
    // Four traits and a line height of 13 pixels give 4.25 * 14 * 6.667 = 396.7, rounded up to
    // 397.
    const double height = panes * (fm.height() + 1) * 1.8 / 0.27;
    m_canvas->setMinimumSize(std::max(200, static_cast<int>(std::ceil(width))), std::max(200, static_cast<int>(std::ceil(height))));
}

// Sizes the window for the present grid, limited to the MDI area where the minimum size allows,
// and moves it into view. The row widgets must already be shown, because hidden ones do not count
// in the size hints.
void DesireWindow::fitWindow()
{
    m_frame->adjustSize();
    const int w = std::max({m_frame->sizeHint().width() + 8, 560, minimumSizeHint().width()});
    // The plot's share of the height is 0.85 of the width, so the smallest width of 560 gives it
    // about 476 pixels below the grid frame.
    QSize size(w, std::max(static_cast<int>(0.85 * w) + m_frame->sizeHint().height(), minimumSizeHint().height()));
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea()) {
        // A new grid brings the window back to its normal state, sized for the grid.
        if (frame->isMaximized() || frame->isMinimized()) frame->showNormal();
        m_fitWhenRestored = false;
        const QSize room = frame->mdiArea()->viewport()->size();
        // Title bar and edges, measured after showNormal because a maximised or minimised frame
        // has other borders.
        const QSize border = frame->size() - this->size();
        // Shrunk to the area, but never below what the grid and the names need.
        size = size.boundedTo(room - border).expandedTo(minimumSizeHint());
        frame->resize(size + border);
        // The inner max keeps the upper bound of the clamp from falling below 0, which std::clamp
        // does not allow. A frame larger than the area ends up at its top left corner.
        frame->move(std::clamp(frame->x(), 0, std::max(0, room.width() - frame->width())),
                    std::clamp(frame->y(), 0, std::max(0, room.height() - frame->height())));
        return;
    }
    // Not yet in its frame: the frame may open maximised beside a maximised window, and the
    // size to restore to is this one.
    m_fitWhenRestored = true;
    resize(size);
}

// Writes m_traits into the input boxes. Correlations thereby take on the rounding of their text,
// while economic value, heritability and SD keep their full digits until their box loses the
// focus.
void DesireWindow::fillBoxes()
{
    // The boxes' change handlers run as typing would: a correlation box stores what it shows.
    const int n = m_traits.n;
    // While this is set hitReRun stays silent, since a refill is no change by the user. The
    // earlier value is put back at the end instead of false, so a fill inside another fill does
    // not end the outer one.
    const bool wasRefilling = m_refilling;
    m_refilling = true;
    for (int i = 1; i <= n; ++i) {
        const auto s = static_cast<size_t>(i);
        tick(QStringLiteral("Objective"), i)->setText(m_traits.label[s]);
        box(QStringLiteral("EcoText"), i)->setText(boxText(m_traits.econ[s]));
        box(QStringLiteral("h2Text"), i)->setText(boxText(m_traits.h2[s]));
        box(QStringLiteral("SDText"), i)->setText(boxText(m_traits.sd[s]));
        for (int j = 1; j <= n; ++j)
            box(QStringLiteral("CorrText"), (i - 1) * n + j)
                ->setText(i == j ? QStringLiteral("1") : boxText(i < j ? m_traits.corrP(i, j) : m_traits.corrG(i, j)));
    }
    m_refilling = wasRefilling;
}

// Keeps one handler per box: a second call for the same box replaces the first.
void DesireWindow::onLeave(QLineEdit* e, std::function<void()> handler)
{
    m_leaveHandlers.insert(e, std::move(handler));
    e->installEventFilter(this);
}

// Opening a context menu also takes the focus from a box, with the popup reason, and does not
// count as leaving it. The event is passed on in each case, so the box still handles its own loss
// of focus.
bool DesireWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A box commits when it loses the focus; Return does nothing of its own.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && !m_loading.isLoading())
        if (const auto it = m_leaveHandlers.constFind(watched); it != m_leaveHandlers.constEnd()) {
            // Called through a copy, so the function stays alive even if the call changes
            // m_leaveHandlers.
            const std::function<void()> handler = it.value();
            handler();
        }
    return QWidget::eventFilter(watched, event);
}

void DesireWindow::connectRow(int i)
{
    const int n = m_traits.n;
    const auto s = static_cast<size_t>(i);
    // Economic value, heritability and SD are taken when their box loses the focus; the
    // heritability and SD boxes tell of a change at every change, a correlation box stores its
    // number at every change, and a desired-gain box is its gain.
    QLineEdit* eco = box(QStringLiteral("EcoText"), i);
    onLeave(eco, [this, eco, s] {
        const double v = Val(eco->text());
        // Compared with the number as shown, not as stored. A value with more digits than the box
        // can show would otherwise count as changed when the user merely tabs through.
        if (v != Val(boxText(m_traits.econ[s]))) hitReRun("MV009_0003");
        m_traits.econ[s] = v;
    });
    QLineEdit* h2 = box(QStringLiteral("h2Text"), i);
    connect(h2, &QLineEdit::textChanged, this, [this] { hitReRun("MV009_0009"); });
    onLeave(h2, [this, h2, s] { m_traits.h2[s] = Val(h2->text()); });
    QLineEdit* sd = box(QStringLiteral("SDText"), i);
    connect(sd, &QLineEdit::textChanged, this, [this] { hitReRun("MV009_0015"); });
    onLeave(sd, [this, sd, s] { m_traits.sd[s] = Val(sd->text()); });
    for (int j = 1; j <= n; ++j) {
        if (j == i) continue;
        // A box above the diagonal holds a phenotypic correlation and one below it a genetic one.
        // Each change writes both (i, j) and (j, i), so the matrices stay symmetric without a call
        // to mirror().
        connect(box(QStringLiteral("CorrText"), (i - 1) * n + j), &QLineEdit::textChanged, this, [this, i, j](const QString& text) {
            const double v = Val(text);
            if (i < j) m_traits.corrP(i, j) = m_traits.corrP(j, i) = v;
            else m_traits.corrG(i, j) = m_traits.corrG(j, i) = v;
            hitReRun("MV009_0001");
        });
    }
    connect(box(QStringLiteral("DesireText"), i), &QLineEdit::textChanged, this, [this, s](const QString& text) {
        // Any text but the no-value mark is a gain ("" and "-" are 0).
        m_desired[s] = text == NoValue ? std::nullopt : std::optional<double>(Val(text));
        // A run uses the gain of a ticked trait only, so the gains that follow the pointer in
        // other rows do not call for one.
        if (m_fixed[s]) hitReRun("MV009_0002");
    });
    connect(tick(QStringLiteral("FixDesire"), i), &QCheckBox::clicked, this, [this, s, i](bool on) {
        // Set before the text below changes, so the text handler already sees the new state. The
        // gain is taken from the shown response, with its rounding.
        m_fixed[s] = on;
        // Ticked, the response shown becomes the desired gain.
        box(QStringLiteral("DesireText"), i)->setText(on ? box(QStringLiteral("RespText"), i)->text() : NoValue);
        hitReRun("MV009_0004");
    });
    connect(tick(QStringLiteral("Objective"), i), &QCheckBox::clicked, this, [this, s](bool on) {
        m_criteria[s] = on;
        hitReRun("MV009_0010");
    });
}

// Tells the user that the plot no longer fits the data; a later change replaces the text. The text
// must be set before placeNotice, which measures it for the width.
void DesireWindow::hitReRun(const char* key)
{
    if (m_loading.isLoading() || m_refilling) return;
    m_notice->setText(LT(key));
    placeNotice();
    m_notice->raise();
    m_notice->show();
}

void DesireWindow::placeNotice()
{
    // Just below the grid frame, from 490 twips left of the middle of the window's width less its
    // margins; as wide as its design box, wider where its text needs it, and moved left only
    // where the window is too narrow to show it whole.
    const double margin = 0.05 - 0.005 * (m_traits.n - 4);
    const double middle = margin + 0.5 * (1 - margin);
    const double half = twipsToPixels(m_notice->text() == LT("MV009_0019") ? 590.0 : 490.0);
    const QFontMetrics fm(m_notice->font());
    const int indent = static_cast<int>(std::lround(0.03 * half));
    m_notice->setIndent(indent);
    const int width = std::max(static_cast<int>(std::lround(half * (2 - margin))), indent + fm.horizontalAdvance(m_notice->text()) + 4);
    const int boxHeight = std::max(twipsToPixels(220), fm.height() + 2);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    const double outerHeight = frame ? frame->height() : this->height();
    const double frameHeight = m_frame->y() + m_frame->height();
    // The frame's bottom edge plus 5 percent, reduced by the ratio of inner to outer window
    // height. The notice is a child of the canvas, so the canvas's own offset is taken off, here
    // and for the left edge.
    const int top = static_cast<int>(std::lround(1.05 * frameHeight / outerHeight * this->height())) - m_canvas->y();
    int left = static_cast<int>(std::lround(middle * this->width() - half)) - m_canvas->x();
    // The outer max wins when the text is wider than the canvas: the notice then starts at the
    // left edge and its end is cut.
    left = std::max(0, std::min(left, m_canvas->width() - width));
    m_notice->setGeometry(left, std::max(0, top), width, boxHeight);
}

void DesireWindow::takeEdits()
{
    // A box still being typed in counts as left when the user runs.
    if (QWidget* f = focusWidget())
        if (const auto it = m_leaveHandlers.constFind(f); it != m_leaveHandlers.constEnd()) {
            const std::function<void()> handler = it.value();
            handler();
        }
}

void DesireWindow::clickRun()
{
    // Must come first. runPlot begins by refilling the boxes from m_traits, so an economic value,
    // heritability or SD still being typed would be overwritten by the old one.
    takeEdits();
    runPlot();
}

void DesireWindow::clickContours()
{
    m_showContours = !m_showContours;
    runPlot();
}

void DesireWindow::clickEconLines()
{
    m_showEconLines = !m_showEconLines;
    runPlot();
}

void DesireWindow::clickSingleTrait()
{
    m_showSingleTrait = !m_showSingleTrait;
    runPlot();
}

QString DesireWindow::singularPText() const
{
    return LT("MV009_0017") + QStringLiteral("\r") + traitList(m_traits, m_index.singularP());
}

// Shows a message unless text, traits and criteria all equal those of the last one. runPlot clears
// the remembered text once both matrices are regular, so a fault that returns is reported again.
void DesireWindow::warnSingular(const QString& text)
{
    // Once per state of the data: a redraw on resize does not repeat it.
    if (text == m_lastWarning && m_traits == m_lastWarningTraits && m_criteria == m_lastWarningCriteria) return;
    // Remembered before the message is shown, so a redraw that happens while it is open finds the
    // state already reported.
    m_lastWarning = text;
    m_lastWarningTraits = m_traits;
    m_lastWarningCriteria = m_criteria;
    m_ui.message(text);
}

// Gives the half-size units of a pane as fixed multiples of the two traits' SDs, so panes of
// traits measured in very different units look alike.
DesireWindow::Pane DesireWindow::pane(int a, int b) const
{
    return {PaneXFactor * m_traits.sd[static_cast<size_t>(a)], PaneYFactor * m_traits.sd[static_cast<size_t>(b)]};
}

// Scales the whole canvas so that pane (a, b) gets its own response units with zero at its centre.
// With a = 1 and 4 traits the left edge lies at -0.9X - 0.25 * 1.8X = -1.35X and the right edge at
// 6.3X. The selection is not touched, so callers that draw or convert must restore the selected
// pane's scale.
void DesireWindow::paneScale(int a, int b)
{
    const Pane p = pane(a, b);
    const double x0 = -0.9 * p.X, x1 = 0.9 * p.X, dx = x1 - x0;
    const double y0 = PaneYHigh * p.Y, y1 = PaneYLow * p.Y, dy = y1 - y0;
    // An SD of 0 makes both corners of its axis 0. If the canvas refuses the corners, a plain
    // scale with panes one unit wide and high is used, so positions can still be converted to
    // panes.
    if (!m_canvas->setScaleCorners(x0 + dx * (m_gridLeft - a), y0 + dy * (m_gridTop - b), x0 + dx * (m_gridRight - a),
                                   y0 + dy * (m_gridBottom - b)))
        m_canvas->setScaleCorners(m_gridLeft - a, -(m_gridTop - b), m_gridRight - a, -(m_gridBottom - b));
}

// Selects a pane and sets its scale together. The two must agree outside a run, because
// pointerMoved takes x and y as responses of the selected traits.
void DesireWindow::setPaneScale(int a, int b)
{
    m_selX = a;
    m_selY = b;
    paneScale(a, b);
}

// Computes and redraws everything from the current data. With no criterion or a singular P it
// clears the outputs, warns and leaves the old drawing; otherwise it fills the outputs, sorts the
// traits into fixed and free and draws the n * n panes.
void DesireWindow::runPlot()
{
    // A resize can ask for a plot while one is under way or the grid is half built. Each way out
    // below must clear m_running, or later runs and mouse events would be ignored.
    if (m_running || m_loading.isLoading()) return;
    m_running = true;
    BusyCursor busy(m_ui);
    const int n = m_traits.n;
    // Before the index update, so the index is computed from the correlations as the boxes show
    // them.
    fillBoxes();
    m_index.update(m_traits, m_criteria);
    auto clearOutputs = [&] {
        for (int i = 1; i <= n; ++i) {
            // The response gets "-" and not NoValue: a fix tick copies this text into the gain
            // box, where "-" means a gain of 0 and NoValue would mean no gain.
            box(QStringLiteral("RespText"), i)->setText(QStringLiteral("-"));
            box(QStringLiteral("IndWtText"), i)->setText(NoValue);
            m_response[static_cast<size_t>(i)] = std::nan("");
        }
    };
    if (m_index.criterionCount() == 0) {
        clearOutputs();
        warnSingular(QStringLiteral("No trait is ticked as a selection criterion: tick at least one to build an index."));
        m_running = false;
        return;
    }
    if (!m_index.singularP().isEmpty()) {
        // A singular P leaves nothing to compute: the drawing stays as it was, the outputs go.
        clearOutputs();
        warnSingular(singularPText());
        m_running = false;
        return;
    }
    // A singular G does not stop the run, since the index weights need only the inverse of P. It
    // matters when a click has to turn weights back into economic values.
    if (!m_index.singularG().isEmpty())
        warnSingular(LT("MV009_0018") + QStringLiteral("\r") + traitList(m_traits, m_index.singularG()));
    else
        m_lastWarning.clear();   // the data are sound again: a later fault is told anew

    const auto economic = m_index.ordinary(m_traits.econ);
    for (int i = 1; i <= n; ++i) {
        const auto s = static_cast<size_t>(i);
        m_response[s] = economic ? economic->response[s] : std::nan("");
        box(QStringLiteral("RespText"), i)->setText(economic ? boxText(economic->response[s]) : QStringLiteral("-"));
        box(QStringLiteral("IndWtText"), i)->setText(NoValue);
    }
    // Weights are numbered by criterion, boxes by trait. With traits 1 and 3 as criteria, b(2, 1)
    // belongs to trait 3 and goes to IndWtText(3).
    if (economic)
        for (int c = 1; c <= m_index.criterionCount(); ++c)
            box(QStringLiteral("IndWtText"), m_index.indexTraits()[static_cast<size_t>(c)])->setText(weightText(economic->b(c, 1)));

    // Placed after the early returns, so the notice stays up when the plot still shows older data.
    m_notice->hide();
    m_canvas->clear();

    // Restricted responses need a fixed gain and at least two criteria more than fixed traits.
    int fixedCount = 0;
    std::vector<int> fixed, freeTraits;
    std::vector<double> gains(1, 0.0);
    for (int t = 1; t <= n; ++t) {
        // Both the tick and a gain are needed. A gain that only follows the pointer leaves its
        // trait free, as does a tick whose gain box holds the no-value mark.
        if (m_fixed[static_cast<size_t>(t)] && m_desired[static_cast<size_t>(t)]) {
            ++fixedCount;
            fixed.push_back(t);
            gains.push_back(*m_desired[static_cast<size_t>(t)]);
        } else {
            freeTraits.push_back(t);
        }
    }
    std::optional<DesiredGainsSolver> solver;
    // Four criteria with two fixed traits leave 2: the solver is made and its curves take colour
    // 4. A third fixed trait leaves 1 and no solver is made; three or more to spare give colour
    // 12.
    const int spare = m_index.criterionCount() - fixedCount;
    if (fixedCount > 0 && spare > 1) solver.emplace(m_index, fixed, gains, freeTraits);
    const int restrictedColour = spare == 2 ? 4 : 12;

    m_pointsDropped = false;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // Each pane starts from the gains as given; a pane's own scaling stays in that pane.
            std::optional<DesiredGainsSolver> paneSolver = solver;
            drawPane(i, j, paneSolver ? &*paneSolver : nullptr, restrictedColour);
        }
    if (m_pointsDropped) m_ui.beep();   // restricted responses the gains do not allow: once per run
    // The last pane drawn left its own scale on the canvas; mouse positions need that of the
    // selected pane again.
    setPaneScale(m_selX, m_selY);
    m_canvas->update();
    m_running = false;
}

// Draws one pane with the response of trait i across and of trait j upwards, later shapes covering
// earlier ones. Off the diagonal it shows ellipse, contours and gain lines; on the diagonal, where
// both axes are the same trait, responses lie on a slanted line. A null solver leaves out the
// restricted responses.
void DesireWindow::drawPane(int i, int j, DesiredGainsSolver* solver, int restrictedColour)
{
    Canvas& c = *m_canvas;
    const int n = m_traits.n;
    const auto si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    paneScale(i, j);
    const Pane p = pane(i, j);
    const double X = p.X, Y = p.Y;
    // Written as a negated comparison so that NaN is turned away too.
    if (!(X > 0) || !(Y > 0)) return;   // a trait without spread has no pane to draw
    c.setLineWidth(1);
    // The first column's pane clears its names' margin on the left, the bottom row's below.
    if (i == 1) c.filledBox(-1.2 * X, -0.95 * Y, 0.95 * X, 0.95 * Y, BackColour);
    if (j == n) c.filledBox(-0.95 * X, -1.2 * Y, 0.95 * X, 0.95 * Y, BackColour);
    if (i != 1 && j != n) c.filledBox(-0.95 * X, -0.95 * Y, 0.95 * X, 0.95 * Y, BackColour);

    std::vector<QLineF> axes{{-0.8 * X, 0, 0.8 * X, 0}, {0, -0.8 * Y, 0, 0.8 * Y}};
    for (int k = -8; k <= 8; ++k) {
        axes.emplace_back(0.1 * k * X, 0.025 * Y, 0.1 * k * X, -0.025 * Y);
        axes.emplace_back(0.015 * X, 0.1 * k * Y, -0.015 * X, 0.1 * k * Y);
    }
    c.lines(axes, AxisColour);
    std::vector<QPointF> curve;

    const double hi = m_traits.h2[si], hj = m_traits.h2[sj];
    // Weights that aim the index along a pane's axes; none for a trait without genetic variance.
    const bool aimable = hi > 0 && hj > 0;
    // One over the genetic standard deviation, so equal factors weigh both traits equally in
    // genetic units. An h2 of 0.25 with an SD of 2 has a genetic SD of 1 and gives a weight of 1.
    const double ai = aimable ? 1 / (m_traits.sd[si] * std::sqrt(hi)) : 0;
    const double aj = aimable ? 1 / (m_traits.sd[sj] * std::sqrt(hj)) : 0;
    std::vector<double> e(static_cast<size_t>(n) + 1, 0.0);

    if (i != j) {
        // The other traits' response, with the pane's two values set to 0.
        e = m_traits.econ;
        e[si] = e[sj] = 0;
        double roi = 0, roj = 0;
        const bool hasOther = m_index.responsePair(e, i, j, roi, roj);
        if (hasOther) {
            c.setLineWidth(3);
            c.circle(roi, roj, 0.005 * X, m_showContours ? EllipseColour : OtherTraitsColour);
        }
        // The response ellipse.
        c.setLineWidth(2);
        if (aimable) {
            std::fill(e.begin(), e.end(), 0.0);
            curve.clear();
            // The response depends on the direction of the weights and not on their size, so one
            // turn of the angle traces the ellipse. 44 steps of 0.15 reach 6.6, a little more than
            // a full turn of 6.28, which closes the curve.
            for (int step = 0; step <= 44; ++step) {
                const double t = 0.15 * step;
                e[si] = std::sin(t) * ai;
                e[sj] = std::cos(t) * aj;
                double ri = 0, rj = 0;
                if (m_index.responsePair(e, i, j, ri, rj)) curve.emplace_back(ri, rj);
            }
            c.polyline(curve, EllipseColour);
        }
        // Contours of equal economic value between the other traits' point and the ellipse.
        if (m_showContours && hasOther && aimable) {
            c.setLineWidth(1);
            e = m_traits.econ;
            // Aims away from the side on which the other traits' response lies: a positive roi
            // gives -1, a negative one +1, and 0 counts as +1.
            const double Ai = roi > 0 ? -1 : roi < 0 ? 1 : 1, Aj = roj > 0 ? -1 : roj < 0 ? 1 : 1;
            auto aim = [&](double w, double& ri, double& rj) {
                e[si] = Ai * w * ai;
                e[sj] = Aj * w * aj;
                return m_index.responsePair(e, i, j, ri, rj);
            };
            double ei = 0, ej = 0;
            // With weights this large the other traits hardly count, so (ei, ej) lies practically
            // on the ellipse and serves as the far end of the scale. Both of its distances from
            // the other traits' point are divisors below and must not vanish.
            if (aim(99999, ei, ej) && std::fabs(ei - roi) > 1e-12 * X && std::fabs(ej - roj) > 1e-12 * Y) {
                double w = 10;
                for (double level : {0.25, 0.55, 0.85}) {
                    for (int pass = 0; pass < 100; ++pass) {
                        double pi = 0, pj = 0;
                        if (!aim(w, pi, pj)) break;
                        // Distance from the other traits' point as a share of the way to the
                        // ellipse: 0 at that point, and 0.7071 * sqrt(1 + 1) = 1 at the far end.
                        const double dist = 0.7071 * std::sqrt(std::pow((pj - roj) / (ej - roj), 2) + std::pow((pi - roi) / (ei - roi), 2));
                        if (!(dist > 0)) break;
                        // Corrects w in proportion: at level 0.25, a w of 10 that reaches 0.5
                        // becomes 5. The correction comes before the test, so the accepted w has
                        // it as well, and the next level starts from there.
                        w = w * level / dist;
                        if (std::fabs(dist - level) <= 0.05) break;
                    }
                    // At 45 degrees sine and cosine are about 0.707, and 1.414 times that is 1, so
                    // the curve passes through weights of the size just fitted.
                    const double bi = 1.414 * w * ai, bj = 1.414 * w * aj;
                    curve.clear();
                    for (int step = 0; step <= 33; ++step) {
                        const double t = 0.2 * step;
                        e[si] = std::sin(t) * bi;
                        e[sj] = std::cos(t) * bj;
                        double ri = 0, rj = 0;
                        if (m_index.responsePair(e, i, j, ri, rj)) curve.emplace_back(ri, rj);
                    }
                    c.polyline(curve, EllipseColour);
                }
            }
        }
        // Desired gains of fixed traits: the stretch of their line inside the response ellipse.
        if (m_fixed[si] && m_desired[si]) {
            const double d = *m_desired[si];
            // Trait i runs across, so its gain is a vertical line and the segment gives its ends
            // in y. For trait j below the arguments are swapped and the ends are in x. A gain
            // outside the ellipse gets a thin line over the full pane.
            if (auto seg = m_index.desiredGainSegment(i, j, d)) {
                c.setLineWidth(2);
                c.line(d, seg->first, d, seg->second, DesiredLineColour);
            } else {
                c.setLineWidth(1);
                c.line(d, -0.8 * Y, d, 0.8 * Y, DesiredLineColour);
            }
        }
        if (m_fixed[sj] && m_desired[sj]) {
            const double d = *m_desired[sj];
            if (auto seg = m_index.desiredGainSegment(j, i, d)) {
                c.setLineWidth(2);
                c.line(seg->first, d, seg->second, d, DesiredLineColour);
            } else {
                c.setLineWidth(1);
                c.line(-0.8 * X, d, 0.8 * X, d, DesiredLineColour);
            }
        }
    } else {
        c.setLineWidth(2);
        std::fill(e.begin(), e.end(), 0.0);
        double r1 = 0, r2 = 0, dummy = 0;
        // Weight on this trait alone, once up and once down, gives its largest responses both
        // ways. Asking for the pair (i, i) returns the same number twice, hence the unused second
        // value.
        e[si] = 1;
        const bool up = m_index.responsePair(e, i, i, r1, dummy);
        e[si] = -1;
        const bool down = m_index.responsePair(e, i, i, r2, dummy);
        if (up && down) c.line(r2, r2, r1, r1, EllipseColour);
        if (m_fixed[si] && m_desired[si]) {
            c.circle(*m_desired[si], *m_desired[si], 0.05 * X, DesiredLineColour);
            c.setLineWidth(1);
        }
    }

    // Restricted responses in panes of free traits.
    if (solver && !m_fixed[si] && !m_fixed[sj]) {
        // Must be the same list in the same order as the one runPlot gave the solver, because the
        // weights are matched to the free traits by position.
        std::vector<int> freeTraits;
        for (int t = 1; t <= n; ++t)
            if (!(m_fixed[static_cast<size_t>(t)] && m_desired[static_cast<size_t>(t)])) freeTraits.push_back(t);
        // Positions start at 1: with free traits 1, 3 and 4, trait 3 is at 2. The search always
        // succeeds here, since neither trait of this pane is ticked as fixed.
        const auto pos = [&](int t) {
            return static_cast<size_t>(std::find(freeTraits.begin(), freeTraits.end(), t) - freeTraits.begin()) + 1;
        };
        std::vector<double> w(freeTraits.size() + 1, 0.0);
        DesireIndex::Index r;
        c.setLineWidth(2);
        if (i != j && aimable) {
            curve.clear();
            for (int step = 0; step <= 44; ++step) {
                const double t = 0.15 * step;
                w[pos(i)] = std::sin(t) * ai;
                w[pos(j)] = std::cos(t) * aj;
                // The solver scales gains down when they do not fit and keeps them so, which means
                // later points of this curve use the reduced gains.
                if (solver->solve(w, r) == DesiredGainsSolver::Status::Ok) curve.emplace_back(r.response[si], r.response[sj]);
                else m_pointsDropped = true;
            }
            c.polyline(curve, colour(restrictedColour));
        } else if (i == j) {
            // Trait i is the only free trait with a weight, first downwards and then upwards. The
            // line is drawn only when both ends can be solved.
            w[pos(i)] = -9999;
            DesireIndex::Index a;
            const bool okA = solver->solve(w, a) == DesiredGainsSolver::Status::Ok;
            w[pos(i)] = 9999;
            if (okA && solver->solve(w, r) == DesiredGainsSolver::Status::Ok)
                c.line(a.response[si], a.response[si], r.response[si], r.response[si], RestrictedColour);
            else
                m_pointsDropped = true;
        }
    }

    if (m_showEconLines && i != j) drawEconLines(i, j);
    if (m_showSingleTrait) drawSingleTraitPoints(i, j);

    c.setForeColor(ForeColour);
    if (j == n) c.text(-0.4 * X, -0.9 * Y, m_traits.label[si]);
    if (i == 1) c.text(-1.3 * X, 0.5 * Y, m_traits.label[sj]);

    // The economic optimum.
    if (std::isfinite(m_response[si]) && std::isfinite(m_response[sj])) {
        c.setLineWidth(4);
        c.circle(m_response[si], m_response[sj], 0.025 * X, OptimumColour);
        c.setLineWidth(2);
        c.circle(m_response[si], m_response[sj], 0.005 * X, ForeColour);
    }
    c.setLineWidth(1);
}

// Draws lines along which the summed economic value of the two responses stays equal. When one
// value is close to 0 the lines run parallel to its trait's axis, at 17 even steps, and none is
// marked as best.
void DesireWindow::drawEconLines(int a, int b)
{
    Canvas& c = *m_canvas;
    const auto sa = static_cast<size_t>(a), sb = static_cast<size_t>(b);
    const double ex = m_traits.econ[sa], ey = m_traits.econ[sb];
    const double halfX = m_traits.sd[sa] * PaneXFactor * PaneYHigh * 0.8, halfY = m_traits.sd[sb] * PaneYFactor * 0.72;
    c.setLineWidth(1);
    if (std::fabs(ex) < 0.001) {
        std::vector<QLineF> l;
        for (int k = -8; k <= 8; ++k) l.emplace_back(-halfX, k * halfY / 8, halfX, k * halfY / 8);
        c.lines(l, EconLineColour);
        return;
    }
    if (std::fabs(ey) < 0.001) {
        std::vector<QLineF> l;
        for (int k = -8; k <= 8; ++k) l.emplace_back(k * halfX / 8, -halfY, k * halfX / 8, halfY);
        c.lines(l, EconLineColour);
        return;
    }
    const double q = ex / ey;
    const double Ax = PaneXFactor * PaneYHigh, Ay = PaneYFactor * 0.9;
    // Half the length of a line, measured along x. It is chosen so that the squared extents in x
    // and y, each as a share of the pane's half size, add up to 0.7, which keeps steep and flat
    // lines within the pane.
    const double D = std::sqrt(0.7 / (std::pow(1 / (Ax * m_traits.sd[sa]), 2) + std::pow(q / (Ay * m_traits.sd[sb]), 2)));
    const double r = halfX / halfY;
    double cx = 0, cy = 0;
    std::vector<QLineF> l;
    for (int k = -5; k <= 5; ++k) {
        const double t = k * D / 5;
        // Each line falls by q per unit of x, since ex * x + ey * y is constant there. The centres
        // (r * q * t, t / r) move at right angles to the lines as seen in a pane with equal sides.
        l.emplace_back(r * q * t + D, t / r - q * D, r * q * t - D, t / r + q * D);
        cx = r * q * t;
        cy = t / r;
    }
    c.lines(l, EconLineColour);
    // cx and cy still hold the centre of the last line, at t = D. With ex = 2, ey = -1 and r = 1
    // it is (-2D, D), worth -5D, so the highest value lies at the other end and s becomes -D.
    const double s = ex * cx + ey * cy > 0 ? D : -D;
    c.line(r * q * s + s, s / r - q * s, r * q * s - s, s / r + q * s, OptimumColour);
}

// Marks the responses to selection on one trait's own phenotype, up and down, first for trait a
// and then for trait b. The selected trait responds by h2 * SD and the other through the genetic
// correlation.
void DesireWindow::drawSingleTraitPoints(int a, int b)
{
    Canvas& c = *m_canvas;
    const auto sa = static_cast<size_t>(a), sb = static_cast<size_t>(b);
    c.setLineWidth(3);
    const double mark = 0.01 * PaneXFactor * m_traits.sd[sa];
    // A typed heritability may be negative; cutting it at 0 keeps the square roots below defined.
    const double ha = std::max(0.0, m_traits.h2[sa]), hb = std::max(0.0, m_traits.h2[sb]);
    const double ra = ha * m_traits.sd[sa];
    // Heritabilities of 0.25 and 0.16 have a product whose root is 0.2; with a correlation of 0.5
    // and an SD of 10 the correlated response is 1.
    const double cb = m_traits.corrG(a, b) * std::sqrt(hb * ha) * m_traits.sd[sb];
    c.circle(ra, cb, mark, SingleTraitColour);
    c.circle(-ra, -cb, mark, SingleTraitColour);
    const double rb = hb * m_traits.sd[sb];
    const double ca = m_traits.corrG(b, a) * std::sqrt(ha * hb) * m_traits.sd[sa];
    c.circle(ca, rb, mark, SingleTraitColour);
    c.circle(-ca, -rb, mark, SingleTraitColour);
}

// Goes from the current scale to pixels and from there to grid units, so the result does not
// depend on which pane is selected.
bool DesireWindow::paneUnderPointer(double x, double y, int& a, int& b) const
{
    const QPointF px = m_canvas->userToPixel(x, y);
    if (m_canvas->width() <= 0 || m_canvas->height() <= 0) return false;
    // With 4 traits and a canvas 425 pixels wide, pixel 150 gives 0.75 + 1.5 = 2.25, which is
    // column 2. Positions in the name margins are clamped to the nearest pane.
    const double u = m_gridLeft + px.x() / m_canvas->width() * (m_gridRight - m_gridLeft);
    const double r = m_gridTop + px.y() / m_canvas->height() * (m_gridBottom - m_gridTop);
    a = std::clamp(static_cast<int>(std::floor(u - 1)) + 1, 1, m_traits.n);
    b = std::clamp(static_cast<int>(std::floor(r - 1)) + 1, 1, m_traits.n);
    return true;
}

void DesireWindow::pointerMoved(double x, double y)
{
    // During a run the scale changes from pane to pane, and x and y could not be read as
    // responses.
    if (m_running) return;
    int a = 0, b = 0;
    if (!paneUnderPointer(x, y, a, b)) return;
    if (a != m_selX || b != m_selY) {
        // Returns without offering gains, because x and y are still in the units of the pane just
        // left. The next move arrives in the new scale.
        setPaneScale(a, b);
        return;
    }
    // In the selected pane the pointer's two responses are offered as desired gains (a box's
    // text is its gain).
    for (int t = 1; t <= m_traits.n; ++t)
        if (!m_fixed[static_cast<size_t>(t)]) box(QStringLiteral("DesireText"), t)->setText(NoValue);
    // On a diagonal pane both pairs name the same trait, so the y value, written last, is the one
    // that stands.
    for (auto [t, v] : {std::pair{m_selX, x}, std::pair{m_selY, y}})
        if (!m_fixed[static_cast<size_t>(t)]) box(QStringLiteral("DesireText"), t)->setText(boxText(v));
}

// Takes a point in the units of pane (a, b) and passes it on as the mouse would deliver it, in the
// units of the selected pane. The pixel position is the common ground between the two scales.
// clickPane does the same for a press.
void DesireWindow::pointAt(int a, int b, double x, double y)
{
    paneScale(a, b);
    const QPointF px = m_canvas->userToPixel(x, y);
    paneScale(m_selX, m_selY);
    const QPointF user = m_canvas->pixelToUser(px);
    pointerMoved(user.x(), user.y());
}

void DesireWindow::clickPane(int a, int b, double x, double y)
{
    paneScale(a, b);
    const QPointF px = m_canvas->userToPixel(x, y);
    paneScale(m_selX, m_selY);
    const QPointF user = m_canvas->pixelToUser(px);
    pointerPressed(user.x(), user.y());
}

// The first press in another pane only selects it. A press in the selected pane takes its position
// as desired gains, solves for index weights, turns them into economic values and redraws. Each
// refusal leaves m_traits.econ as it was.
void DesireWindow::pointerPressed(double x, double y)
{
    if (m_running) return;
    // Data or ticks may have been edited since the last run, and the checks and the solver below
    // work on m_index.
    m_index.update(m_traits, m_criteria);
    const int before[2] = {m_selX, m_selY};
    // Brings the gains up to the pressed position; they reach m_desired through the text handlers
    // before the loop below reads them.
    pointerMoved(x, y);
    if (m_selX != before[0] || m_selY != before[1]) {
        m_ui.beep();   // the first click only selects the pane
        return;
    }
    if (!m_index.singularP().isEmpty()) {
        // Refused as a run refuses it, before any value changes; a click is told every time.
        m_ui.message(singularPText());
        return;
    }
    const int n = m_traits.n, m = m_index.criterionCount();
    std::vector<int> fixed, freeTraits;
    std::vector<double> gains(1, 0.0);
    for (int t = 1; t <= n; ++t) {
        // Here a gain alone makes a trait fixed, so the pointer's two traits join the ticked ones;
        // runPlot asks for the tick as well.
        if (m_desired[static_cast<size_t>(t)]) {
            fixed.push_back(t);
            gains.push_back(*m_desired[static_cast<size_t>(t)]);
        } else {
            freeTraits.push_back(t);
        }
    }
    const int k = static_cast<int>(fixed.size());
    // Each gain uses up one criterion: with 3 criteria, two ticked traits and the pane's two free
    // ones make 4 gains, which is refused.
    if (k > m) {
        m_ui.message(LT("MV009_0006"));
        return;
    }
    if (m == 0) {   // no criterion and no desired gain: nothing to aim at
        warnSingular(QStringLiteral("No trait is ticked as a selection criterion: tick at least one to build an index."));
        return;
    }
    DesiredGainsSolver solver(m_index, fixed, gains, freeTraits);
    std::vector<double> w(freeTraits.size() + 1, 0.0);
    // Weights are numbered by place in freeTraits from 1, not by trait. The present economic
    // values steer what the gains leave open.
    for (size_t c = 0; c < freeTraits.size(); ++c) w[c + 1] = m_traits.econ[static_cast<size_t>(freeTraits[c])];
    DesireIndex::Index r;
    switch (solver.solve(w, r)) {
    case DesiredGainsSolver::Status::Ok: break;
    case DesiredGainsSolver::Status::SingularRestriction:
        m_ui.beep();
        m_ui.message(QStringLiteral("The criteria cannot hold these desired gains apart: ") + traitList(m_traits, solver.fixedTraits()),
                     MsgButtons::Ok, MsgIcon::Warning);
        return;
    case DesiredGainsSolver::Status::NoFreeVariance:
    case DesiredGainsSolver::Status::NoIndex:
        m_ui.beep();
        return;
    case DesiredGainsSolver::Status::TooManyPasses:
        m_ui.message(LT("MV009_0020"));
        return;
    }
    // Shown before the economic values are derived, so these responses stay visible if that step
    // fails; after a success runPlot writes them anew.
    for (int t = 1; t <= n; ++t) box(QStringLiteral("RespText"), t)->setText(boxText(r.response[static_cast<size_t>(t)]));
    // Passes the gains as the solver scaled them, which are the ones r.b delivers, and not those
    // read from the boxes.
    const auto derived = deriveEconomicValues(m_traits, m_index, r.b, fixed, solver.gains(), freeTraits);
    switch (derived.status) {
    case DerivedEconomicValues::Status::Ok: break;
    case DerivedEconomicValues::Status::Singular:
        m_ui.message(LT(m == n ? "MV009_0007" : "MV009_0008") + QStringLiteral("\r") + traitList(m_traits, derived.singularTraits));
        return;
    case DerivedEconomicValues::Status::AllZero:
        m_ui.message(QStringLiteral("These desired gains give no economic values: every value would be 0."));
        return;
    }
    // Stored only after each step has succeeded. runPlot then shows the new values in their boxes
    // and draws the optimum they lead to.
    m_traits.econ = derived.econ;
    runPlot();
}

// An empty path means that no file was chosen, and nothing changes. A file that reads well
// replaces the traits through setTraits, which also drops the fix ticks and gains of the old set.
void DesireWindow::clickOpenFile()
{
    FileDialogRequest request;
    request.filter = LT("MV009_0011");
    request.title = LT("MV009_0012");
    request.defaultExt = LT("MV009_0013").trimmed();
    const QString path = m_ui.openFileName(request);
    if (path.isEmpty()) return;
    DesireReadError err;
    const auto traits = readDesireFile(path, err);
    if (!traits) {
        // The file is refused whole; the traits in the window stay.
        m_ui.message(LT("MV009_0014") + QStringLiteral("\r") + path + QStringLiteral("\r") + err.describe());
        return;
    }
    setTraits(*traits);
}

} // namespace tavir
