#pragma once
// What a user meets who clicks a scroll bar of area while control has the focus, then types
// and presses a key the control leaves unused (Down unless told): each problem as a line,
// none when the focus stays in the control, the typed text reaches it, the first key brings
// it back into view whole and the unused key leaves the view where it is. The window must be
// shown and active.

#include "UserInput.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

namespace tavir {

inline QStringList scrollBarClickProblems(QScrollArea* area, QWidget* control, const QString& typed, int unusedKey = Qt::Key_Down)
{
    QStringList problems;
    const auto name = [](const QWidget* w) { return w ? QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className())) : QStringLiteral("nothing"); };
    const auto whole = [&] {
        return area->viewport()->rect().contains(QRect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size()));
    };
    area->ensureWidgetVisible(control);
    control->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() != control) return {QStringLiteral("%1 takes no focus").arg(name(control))};
    // Page clicks on a bar that shows, at its far end and then at its near end, until the
    // control has left the view.
    QScrollBar* bar = area->verticalScrollBar()->isVisible() ? area->verticalScrollBar() : area->horizontalScrollBar();
    if (!bar->isVisible()) return {QStringLiteral("the area shows no scroll bar")};
    const bool vertical = bar->orientation() == Qt::Vertical;
    const QPoint farEnd = vertical ? QPoint(bar->width() / 2, bar->height() - 3) : QPoint(bar->width() - 3, bar->height() / 2);
    const QPoint nearEnd = vertical ? QPoint(bar->width() / 2, 3) : QPoint(3, bar->height() / 2);
    for (int i = 0; i < 20 && whole() && bar->value() < bar->maximum(); ++i) userClick(bar, farEnd);
    for (int i = 0; i < 20 && whole() && bar->value() > bar->minimum(); ++i) userClick(bar, nearEnd);
    QCoreApplication::processEvents();
    if (whole()) return {QStringLiteral("the bar's clicks leave %1 in view").arg(name(control))};
    if (QApplication::focusWidget() != control)
        problems << QStringLiteral("after a click on the bar the focus is on %1").arg(name(QApplication::focusWidget()));
    auto* box = qobject_cast<QLineEdit*>(control);
    const QString before = box ? box->text() : QString();
    userType(typed);
    if (box && box->text() != before + typed) problems << QStringLiteral("typed '%1', the box holds '%2'").arg(typed, box->text());
    if (!whole()) problems << QStringLiteral("%1 stays out of view after a key").arg(name(control));
    const int h = area->horizontalScrollBar()->value(), v = area->verticalScrollBar()->value();
    userKey(unusedKey);
    if (QApplication::focusWidget() != control) problems << QStringLiteral("the key took the focus to %1").arg(name(QApplication::focusWidget()));
    if (area->horizontalScrollBar()->value() != h || area->verticalScrollBar()->value() != v)
        problems << QStringLiteral("the key moved the view by %1, %2").arg(area->horizontalScrollBar()->value() - h).arg(area->verticalScrollBar()->value() - v);
    return problems;
}

} // namespace tavir
