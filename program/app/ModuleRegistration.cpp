#include "ModuleRegistration.h"

#include "ModuleWindows.h"

namespace tavir {

void registerModuleWindows(ModuleWindowFactory& factory)
{
    // Modules register here as their windows are built, for example:
    // factory.setMaker(Module::Popsim, [](UiServices& ui, int number) { return new PopsimWindow(ui, number); });
    (void)factory;
}

} // namespace tavir
