#include "GuiTestApp.h"

#include <QApplication>
#include <QTimer>

namespace tavir {

void ensureGuiApp()
{
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavir-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets in static test fixtures may outlive any exit-time order.
    new QApplication(argc, argv);
}

int exitCodeOf(const std::function<void()>& act)
{
    QObject turns;   // the pending turns die with it, so none ends a later loop
    QTimer::singleShot(0, &turns, [&turns, &act] {
        act();
        QTimer::singleShot(0, &turns, [&turns] {
            QTimer::singleShot(0, &turns, [] { QCoreApplication::exit(7); });
        });
    });
    return QCoreApplication::exec();
}

} // namespace tavir
