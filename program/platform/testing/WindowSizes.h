#pragma once
// Shows a module window as the main window does, in an MDI area, at its default size, its
// smallest and maximised, and lets a test check it at each:
//     checkAtEverySize(new LociWindow(ui, 1), [&](QWidget* w, const QString& size) { ... });
// The area takes the window over and deletes it at the end.

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace tavir {

void checkAtEverySize(QWidget* window, const std::function<void(QWidget*, const QString&)>& check,
                      QSize area = QSize(1270, 980));

} // namespace tavir
