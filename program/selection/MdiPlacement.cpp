/*
 * Fits a shown window's MDI frame into the viewport, starting from the frame's current size, and
 * closes windows through a zero-delay timer.
 */
#include "MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace tavir {

void placeInsideMdiArea(QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized() || frame->isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty()) return;
    const QSize size = frame->size().boundedTo(room);
    frame->resize(size);
    // In a room 800 wide, a frame 300 wide at x = 650 moves to 500; one at -20 moves to 0.
    frame->move(std::clamp(frame->x(), 0, std::max(0, room.width() - size.width())),
                std::clamp(frame->y(), 0, std::max(0, room.height() - size.height())));
}

void closeLater(QWidget* window)
{
    // Turns null if the window is destroyed before the timer fires.
    QPointer<QWidget> w(window);
    QTimer::singleShot(0, window, [w] {
        if (!w) return;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame->close();
        else w->close();
    });
}

} // namespace tavir
