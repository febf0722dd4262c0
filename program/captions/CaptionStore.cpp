#include "CaptionStore.h"

#include "LangTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace tavir {

namespace {

// Whether a caption marks an access key: an "&" before a character ("&&" is a plain "&").
bool marksAccessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return true;
        ++i;
    }
    return false;
}

// The control after w in its window's tab order that takes the focus by Tab.
QWidget* nextTabStop(QWidget* w)
{
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() == w->window() && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled()) return n;
    }
    return nullptr;
}

} // namespace

bool applyCaption(QObject* target, CaptionProperty property, const QString& text)
{
    if (!target) return false;
    switch (property) {
    case CaptionProperty::WindowCaption:
        if (auto* w = qobject_cast<QWidget*>(target)) { w->setWindowTitle(text); return true; }
        return false;
    case CaptionProperty::ToolTip:
        if (auto* w = qobject_cast<QWidget*>(target)) { w->setToolTip(text); return true; }
        if (auto* a = qobject_cast<QAction*>(target)) { a->setToolTip(text); return true; }
        return false;
    case CaptionProperty::MenuCaption:
    case CaptionProperty::Caption:
    case CaptionProperty::Text:
        if (auto* m = qobject_cast<QMenu*>(target)) { m->setTitle(text); return true; }
        if (auto* a = qobject_cast<QAction*>(target)) { a->setText(text); return true; }
        if (auto* g = qobject_cast<QGroupBox*>(target)) { g->setTitle(text); return true; }
        if (auto* b = qobject_cast<QAbstractButton*>(target)) { b->setText(text); return true; }
        if (auto* l = qobject_cast<QLabel*>(target)) {
            l->setText(text);
            // A label's access key takes the focus to the control after it, as a button's
            // moves to the button; the label then shows the key marked, not the "&".
            if (!l->buddy() && marksAccessKey(text)) l->setBuddy(nextTabStop(l));
            return true;
        }
        if (auto* e = qobject_cast<QLineEdit*>(target)) { e->setText(text); return true; }
        if (auto* p = qobject_cast<QPlainTextEdit*>(target)) { p->setPlainText(text); return true; }
        if (auto* t = qobject_cast<QTextEdit*>(target)) { t->setPlainText(text); return true; }
        // Any other object with a text property (a custom control).
        if (target->metaObject()->indexOfProperty("text") >= 0) return target->setProperty("text", text);
        if (target->metaObject()->indexOfProperty("title") >= 0) return target->setProperty("title", text);
        return false;
    }
    return false;
}

namespace {

// Whether o belongs to a window that window holds (a module window inside the main window's
// area, a dialog) rather than to window itself: those windows name their controls as they
// like, often as the main window does ("mnuFile"), and their setters caption them.
bool ownedByInnerWindow(const QObject* o, const QWidget* window)
{
    for (const QObject* p = o->parent(); p && p != window; p = p->parent()) {
        const auto* w = qobject_cast<const QWidget*>(p);
        if (!w) continue;
        if (qobject_cast<const QMdiSubWindow*>(w)) return true;
        if (w->isWindow() && !qobject_cast<const QMenu*>(w)) return true;
    }
    return false;
}

// Control names are not case-sensitive in this program's window designs ("Frame3D2" and
// "Frame3d2" name one frame), so a store that misses by exact name tries again ignoring case.
QObject* findControl(QWidget* window, const QString& name)
{
    if (window->objectName() == name) return window;
    const QList<QObject*> all = window->findChildren<QObject*>();
    for (QObject* o : all) {
        if (o->objectName() == name && !ownedByInnerWindow(o, window)) return o;
    }
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0) return window;
    for (QObject* o : all) {
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0 && !ownedByInnerWindow(o, window)) return o;
    }
    return nullptr;
}

} // namespace

int applyCaptions(QWidget* window, std::span<const CaptionStore> stores)
{
    if (!window) return 0;
    int found = 0;
    for (const CaptionStore& s : stores) {
        const QString& text = LT(s.key);
        QObject* target = nullptr;
        if (s.property == CaptionProperty::WindowCaption) {
            target = window;
        } else {
            target = findControl(window, QString::fromLatin1(s.control));
        }
        if (applyCaption(target, s.property, text)) ++found;
    }
    return found;
}

} // namespace tavir
