#include "ModuleRegistration.h"

#include "ModuleWindows.h"
#include "PopsimWindow.h"

namespace tavir {

void registerModuleWindows(ModuleWindowFactory& factory)
{
    factory.setMaker(Module::Popsim, [](UiServices& ui, int number) -> QWidget* { return new PopsimWindow(ui, number); });
}

} // namespace tavir
