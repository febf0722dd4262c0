/*
 * Helps windows redraw, keep their numbers in range and stay inside the MDI area. An event filter
 * redraws a widget after a resize or a restore, the range checks correct a value and tell the
 * user, and the frame functions share sizes and marks kept as dynamic properties on the frame or
 * its window. Work that must wait for the current event, such as the redraw after a restore or a
 * delayed close, runs from a zero timer.
 */
#include "WindowState.h"

#include "MaskEdBox.h"
#include "Twips.h"
#include "UiServices.h"

#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace tavir {

RedrawOnResize::RedrawOnResize(QWidget* watched, const LoadingState* loading, std::function<void()> redraw)
    : QObject(watched), m_widget(watched), m_loading(loading), m_redraw(std::move(redraw))
{
    // The watched widget is also the parent, so the filter goes when it goes. The loading state is
    // read at later events and must live as long; null means never loading.
    watched->installEventFilter(this);
}

bool RedrawOnResize::shouldRedraw(const QWidget* widget, const LoadingState* loading)
{
    if (!widget || (loading && loading->isLoading())) return false;
    // Minimising a frame or main window does not mark the widgets inside it as minimised, so the
    // parents are asked too.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->isMinimized()) return false;
    return true;
}

// The windows the widget sits in (its MDI frame and its top-level window) are known only once
// it is shown; installing again on the same object does not add a second filter.
void RedrawOnResize::watchWindows()
{
    for (QWidget* w = m_widget->parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) w->installEventFilter(this);
}

bool RedrawOnResize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Show) watchWindows();
        if (event->type() == QEvent::Resize && m_redraw && shouldRedraw(m_widget, m_loading)) {
            m_restorePending = false;   // a restore that resizes is drawn here
            m_redraw();
        }
        return false;
    }
    if (event->type() != QEvent::WindowStateChange) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only a change out of the minimised state counts. The ancestor test drops windows the widget
    // has since left, whose filters stay installed, and the pending flag keeps two windows
    // restored together from queuing two redraws.
    if (!window || !window->isAncestorOf(m_widget) || !(change->oldState() & Qt::WindowMinimized)
        || window->isMinimized() || m_restorePending)
        return false;
    // The frame shows its contents again after this event; draw once that is done.
    m_restorePending = true;
    // A resize that comes before the timer runs draws and clears the flag, and the timer then does
    // nothing. With this as context, the call is dropped if the filter is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (!m_restorePending) return;
        m_restorePending = false;
        if (m_redraw && shouldRedraw(m_widget, m_loading)) m_redraw();
    });
    return false;
}

RedrawOnResize* redrawOnResize(QWidget* widget, const LoadingState* loading, std::function<void()> redraw)
{
    return widget ? new RedrawOnResize(widget, loading, std::move(redraw)) : nullptr;
}

bool ClampAndWarn(UiServices& ui, double& value, double lo, double hi, const QString& reason,
                  QLineEdit* box, const std::function<QString(double)>& format)
{
    if (!std::isnan(value) && value >= lo && value <= hi) return false;
    // With limits 1 and 10, 12 becomes 10 and 0 becomes 1. NaN needs its own test because
    // comparing it with lo is false, which would send it to hi.
    value = (std::isnan(value) || value < lo) ? lo : hi;
    ui.beep();
    ui.message(reason);
    if (box) box->setText(format ? format(value) : QString::number(value));
    return true;
}

bool ClampAndWarn(UiServices& ui, double& value, double lo, double hi, const QString& reason,
                  QLineEdit* box, int width)
{
    const auto* masked = qobject_cast<MaskEdBox*>(box);
    return ClampAndWarn(ui, value, lo, hi, reason, box, [&](double v) {
        return masked ? masked->format(v, width) : MaskEdBox::formatDefault(v, width);
    });
}

int CountFromCoreData(UiServices& ui, double value, int lo, int hi, const QString& what)
{
    const int n = roundedCount(value, lo, hi);
    // The limits are half a unit wider because the value is rounded: for 1 to 10, 0.5 and 10.4
    // pass silently, while 0.4 and 10.5 are reported.
    if (std::isnan(value) || value < lo - 0.5 || value >= hi + 0.5) {
        ui.beep();
        ui.message(QStringLiteral("%1 in the core data is %2, outside %3 to %4; %5 is used.")
                       .arg(what, QString::number(value, 'g', 7)).arg(lo).arg(hi).arg(n));
    }
    return n;
}

namespace {
constexpr const char* kDefaultFrameSize = "tavirDefaultFrameSize";
}

void setDefaultFrameSize(QMdiSubWindow* frame, QSize size) { frame->setProperty(kDefaultFrameSize, size); }

QSize defaultFrameSize(const QMdiSubWindow* frame)
{
    const QSize recorded = frame->property(kDefaultFrameSize).toSize();
    // An unset property reads as an invalid size, which means none was recorded.
    if (recorded.isValid()) return recorded;
    const QWidget* w = frame->widget();
    // The difference is the frame's border and title bar: a 210 by 130 frame around a 200 by 100
    // window adds 10 by 30.
    return w ? w->sizeHint() + (frame->size() - w->size()) : frame->sizeHint();
}

QSize usableMinimumSize(const QMdiSubWindow* frame)
{
    const QWidget* w = frame->widget();
    if (!w) return frame->minimumSizeHint();
    const QSize decoration = frame->size() - w->size();
    if (w->layout()) return w->layout()->totalMinimumSize().expandedTo(w->minimumSize()) + decoration;
    // isEmpty is true when either side is zero, so a minimum set in one direction only is passed
    // over.
    if (!w->minimumSize().isEmpty()) return w->minimumSize() + decoration;
    // Controls at fixed places: the size it opened at (a strip left by Tile is no measure).
    const QSize recorded = frame->property(kDefaultFrameSize).toSize();
    return recorded.isValid() ? recorded : w->size() + decoration;
}

void placeInside(QMdiSubWindow* frame, QSize size, const QRect& area)
{
    // The minimum is applied last and wins over the area: 600 by 250 in an area of 400 by 300 with
    // a minimum of 450 by 200 gives 450 by 250. An area without extent leaves the size alone.
    if (area.width() > 0 && area.height() > 0)
        size = size.boundedTo(area.size()).expandedTo(usableMinimumSize(frame));
    frame->resize(size);
    // right() is the last column inside, hence the + 1. In an area 400 wide from 0, a frame 150
    // wide at 300 moves to 250; one 450 wide would get -50, and qMax puts it at 0 so that its left
    // edge shows.
    const int x = qMax(area.left(), qMin(frame->x(), area.right() + 1 - frame->width()));
    const int y = qMax(area.top(), qMin(frame->y(), area.bottom() + 1 - frame->height()));
    frame->move(x, y);
}

void keepInsideMdiArea(QWidget* window)
{
    auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized() || frame->isMinimized()) return;
    placeInside(frame, frame->size(), area->viewport()->rect());
}

namespace {
const char* const kMovesUpWhenPlacedLow = "tavirMovesUpWhenPlacedLow";
}

void setMovesUpWhenPlacedLow(QWidget* window)
{
    if (window) window->setProperty(kMovesUpWhenPlacedLow, true);
}

void moveUpWhenPlacedLow(QMdiSubWindow* frame)
{
    QWidget* window = frame ? frame->widget() : nullptr;
    if (!window || !window->property(kMovesUpWhenPlacedLow).toBool()) return;
    if (frame->isMaximized() || frame->isMinimized()) return;
    // A top at 100 pixels is 1500 twips and moves to 500, which is 33 pixels; 66 pixels is 990
    // twips and stays. Each call moves a frame that is still low, so call it once per placing.
    const int top = pixelsToTwips(frame->y());
    if (top > 1000) frame->move(frame->x(), twipsToPixels(top - 1000));
}

void closeWindowLater(QWidget* window)
{
    if (!window) return;
    // The frame is looked up when the timer runs, so a window that has changed parents meanwhile
    // closes with its present one.
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
        if (!w) return;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame->close();
        else w->close();
    });
}

} // namespace tavir
