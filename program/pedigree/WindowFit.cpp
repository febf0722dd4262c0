/*
 * Corrects an MDI frame's size and position once, from a zero-delay timer that does nothing if the
 * window has gone or the frame is maximized or minimized.
 */
#include "WindowFit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tavir {

void keepFrameInsideArea(QWidget* window)
{
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
        if (!w) return;
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QMdiArea* area = frame ? frame->mdiArea() : nullptr;
        if (!area || frame->isMaximized() || frame->isMinimized()) return;
        const QSize room = area->viewport()->size();
        if (room.isEmpty()) return;
        // Shrinking first keeps the upper limits of the clamps below from going negative.
        const QSize size = frame->size().boundedTo(room);
        frame->resize(size);
        frame->move(std::clamp(frame->x(), 0, room.width() - size.width()),
                    std::clamp(frame->y(), 0, room.height() - size.height()));
    });
}

} // namespace tavir
