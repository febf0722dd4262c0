#include "ModuleRegistration.h"

#include "ConnectWindow.h"
#include "ContributionsWindow.h"
#include "LoopsWindow.h"
#include "ModuleWindows.h"
#include "PopsimWindow.h"
#include "RelativesWindow.h"

namespace tavir {

// Each built module puts its real window in place of the empty placeholder.
void registerModuleWindows(ModuleWindowFactory& factory)
{
    factory.setMaker(Module::Connect, [](UiServices& ui, int number) -> QWidget* { return new ConnectWindow(ui, number); });
    factory.setMaker(Module::Contributions, [](UiServices& ui, int number) -> QWidget* { return new ContributionsWindow(ui, number); });
    factory.setMaker(Module::Loops, [](UiServices& ui, int number) -> QWidget* { return new LoopsWindow(ui, number); });
    factory.setMaker(Module::Popsim, [](UiServices& ui, int number) -> QWidget* { return new PopsimWindow(ui, number); });
    factory.setMaker(Module::Relatives, [](UiServices& ui, int number) -> QWidget* { return new RelativesWindow(ui, number); });
}

} // namespace tavir
