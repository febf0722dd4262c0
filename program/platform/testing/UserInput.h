#pragma once
// Clicks and keys as the window system delivers them: the focus moves with a click before
// the widget sees it, and a key goes to the focused widget and on to its parents while
// none takes it. Sent as the Qt test library sends them.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// The one class Qt lets mark an event as the window system's own.
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* e) { e->setSpontaneous(); }
};

namespace tavir {

inline void userClick(QWidget* w, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(w, &e);   // sendEvent would clear the mark
    }
}

// A key pressed and released in the focused widget; false when no widget has the focus.
inline bool userKey(int key, const QString& text = QString())
{
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(w, &e);
    }
    return true;
}

// Printable ASCII typed one by one (a letter's key is its capital's code).
inline bool userType(const QString& text)
{
    for (QChar c : text)
        if (!userKey(c.toUpper().unicode(), QString(c))) return false;
    return true;
}

} // namespace tavir
