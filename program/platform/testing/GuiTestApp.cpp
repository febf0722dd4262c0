#include "GuiTestApp.h"

#include <QApplication>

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

} // namespace tavir
