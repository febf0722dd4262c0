/*
 * Gives the shell's windows access to the host's UI services, raises open windows whether or not
 * they sit in an MDI area, and works out where controls may start inside a titled group box.
 */
#include "DialogSupport.h"

#include "ShellHost.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <cassert>

namespace tavir {

UiServices& shellUi()
{
    assert(shellHost().ui && "the main window sets shellHost().ui at start");
    return *shellHost().ui;
}

void bringToFront(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    frame->raise();
    // Inside an MDI area the area decides which sub-window is active; a window standing alone asks
    // the window system instead.
    if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    else frame->activateWindow();
}

int firstControlTop(const QGroupBox* group, int designedTop)
{
    // The style's contents rectangle for a group with a title (any title: only its height counts).
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = QStringLiteral("Xg");
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect contents = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, group);
    // Some styles report a contents top smaller than the title text, so the larger value counts.
    // With contents at 14, a font height of 16 and designedTop 18, the result is max(18, 16 + 4) =
    // 20.
    const int titleBottom = qMax(contents.top(), group->fontMetrics().height());
    return qMax(designedTop, titleBottom + 4);
}

} // namespace tavir
