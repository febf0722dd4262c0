#include "WindowSizes.h"

#include "WindowState.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tavir {

void checkAtEverySize(QWidget* window, const std::function<void(QWidget*, const QString&)>& check, QSize area)
{
    QMdiArea mdi;
    mdi.resize(area);
    mdi.show();
    // As the main window adds a child: the size it gave itself inside the frame's decoration,
    // placed again once its layouts have settled.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    QMdiSubWindow* frame = mdi.addSubWindow(window);
    frame->show();
    window->show();
    const QSize decoration = frame->size() - window->size();
    placeInside(frame, wanted + decoration, mdi.viewport()->rect());
    QCoreApplication::processEvents();
    placeInside(frame, wanted + decoration, mdi.viewport()->rect());
    QCoreApplication::processEvents();
    const QSize normal = frame->size();
    check(window, QStringLiteral("default size"));
    frame->resize(QSize(1, 1).expandedTo(usableMinimumSize(frame)));
    QCoreApplication::processEvents();
    check(window, QStringLiteral("smallest size"));
    frame->showMaximized();
    QCoreApplication::processEvents();
    check(window, QStringLiteral("maximised"));
    frame->showNormal();
    frame->resize(normal);
    QCoreApplication::processEvents();
}

} // namespace tavir
