#include "ModuleRegistration.h"

#include "ConnectWindow.h"
#include "DiversityWindow.h"
#include "LociWindow.h"
#include "ModuleWindows.h"
#include "PopsimWindow.h"
#include "RelativesWindow.h"

namespace tavir {

// Each built module puts its real window in place of the empty placeholder.
void registerModuleWindows(ModuleWindowFactory& factory)
{
    factory.setMaker(Module::Connect, [](UiServices& ui, int number) -> QWidget* { return new ConnectWindow(ui, number); });
    factory.setMaker(Module::Diversity, [](UiServices& ui, int number) -> QWidget* { return new DiversityWindow(ui, number); });
    factory.setMaker(Module::Loci, [](UiServices& ui, int number) -> QWidget* { return new LociWindow(ui, number); });
    factory.setMaker(Module::Popsim, [](UiServices& ui, int number) -> QWidget* { return new PopsimWindow(ui, number); });
    factory.setMaker(Module::Relatives, [](UiServices& ui, int number) -> QWidget* { return new RelativesWindow(ui, number); });
}

} // namespace tavir
