#include "ScrollFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>

namespace tavir {
namespace {

constexpr char Marked[] = "tavirScrollWithFocus";

bool marked(const QWidget* w)
{
    const auto* area = qobject_cast<const QScrollArea*>(w);
    return area && area->property(Marked).toBool();
}

// Each marked area that holds the control scrolls it into view, the innermost first; a
// control already whole in its view leaves the view where it is.
void bringIntoView(QWidget* control)
{
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        if (marked(p)) {
            auto* area = static_cast<QScrollArea*>(p);
            QWidget* content = area->widget();
            if (content && content->isAncestorOf(control)) {
                // Whole where it fits, from its top left corner where it does not (a line box's
                // own rule would settle for its caret).
                const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
                const QPoint middle = control->mapTo(content, control->rect().center());
                if (!area->viewport()->rect().contains(shown))
                    area->ensureVisible(middle.x(), middle.y(), control->width() / 2 + 1, control->height() / 2 + 1);
            }
        }
        if (p->isWindow()) break;
    }
}

// One filter on the application serves every marked area: key presses go to the focused
// control, so the areas above it never see them first.
class ScrollFocusFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
            return false;   // a modifier alone changes nothing in the control
        default: break;
        }
        auto* w = static_cast<QWidget*>(watched);
        if (marked(w)) {
            // A key the focused control left unused goes on to the window, past the view.
            event->ignore();
            return true;
        }
        if (w == QApplication::focusWidget()) bringIntoView(w);
        return false;
    }
};

} // namespace

void scrollWithFocus(QScrollArea* area)
{
    static QPointer<ScrollFocusFilter> filter;
    if (!filter && qApp) {
        filter = new ScrollFocusFilter(qApp);
        qApp->installEventFilter(filter);
    }
    area->setFocusPolicy(Qt::NoFocus);
    area->setProperty(Marked, true);
}

} // namespace tavir
