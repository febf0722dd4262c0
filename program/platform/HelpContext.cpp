#include "HelpContext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tavir {
namespace {
const char* const kHelpProperty = "tavirHelpContext";
}

void setHelpContext(QWidget* window, long context)
{
    window->setProperty(kHelpProperty, static_cast<qlonglong>(context));
}

long helpContextOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHelpProperty);
        if (v.isValid() && v.toLongLong() != 0) return static_cast<long>(v.toLongLong());
    }
    return 0;
}

HelpKey::HelpKey(std::function<void(QWidget*)> onHelp, QObject* parent) : QObject(parent), m_onHelp(std::move(onHelp))
{
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches the application's filters once per widget it climbs through; the
    // first (the focus widget) answers and stops it.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    if (m_onHelp) m_onHelp(static_cast<QWidget*>(watched));
    return true;
}

} // namespace tavir
