#include "ModuleRegistration.h"

#include "ConnectWindow.h"
#include "ModuleWindows.h"
#include "RelativesWindow.h"

namespace tavir {

void registerModuleWindows(ModuleWindowFactory& factory)
{
    // Modules register here as their windows are built, for example:
    // factory.setMaker(Module::Popsim, [](UiServices& ui, int number) { return new PopsimWindow(ui, number); });
    factory.setMaker(Module::Connect, [](UiServices& ui, int number) { return new ConnectWindow(ui, number); });
    factory.setMaker(Module::Relatives, [](UiServices& ui, int number) { return new RelativesWindow(ui, number); });
}

} // namespace tavir
