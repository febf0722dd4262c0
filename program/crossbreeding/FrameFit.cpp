/*
 * Works on the QMdiSubWindow that is a window's direct parent; a window without one is left as it
 * is, or closed by itself. The first-show path runs from an event filter over a zero timer into
 * fitFrameIntoArea.
 */
#include "FrameFit.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

namespace tavir {

void fitFrameIntoArea(QWidget* window)
{
    auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized() || frame->isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty()) return;
    const QSize size = frame->size().boundedTo(room);
    frame->resize(size);
    // The size was cut to the room first, so the upper bounds cannot be negative: a 900 pixel
    // frame in an 800 pixel room gets width 800 and x 0.
    frame->move(std::clamp(frame->x(), 0, room.width() - size.width()), std::clamp(frame->y(), 0, room.height() - size.height()));
}

namespace {

class FitOnFirstShow : public QObject {
public:
    explicit FitOnFirstShow(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            // Deferred until the Show event has been handled; with w as context the call is
            // dropped if the window is destroyed first.
            QTimer::singleShot(0, w, [w] { fitFrameIntoArea(w); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void fitFrameWhenShown(QWidget* window) { new FitOnFirstShow(window); }

void closeWindowFrame(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->close();
    else window->close();
}

} // namespace tavir
