#include "ModuleRegistration.h"

#include "ConnectWindow.h"
#include "ModuleWindows.h"
#include "PopQTLWindow.h"
#include "PopsimMTWindow.h"
#include "PopsimWindow.h"
#include "RelativesWindow.h"

namespace tavir {

// Each built module puts its real window in place of the empty placeholder.
void registerModuleWindows(ModuleWindowFactory& factory)
{
    factory.setMaker(Module::Connect, [](UiServices& ui, int number) -> QWidget* { return new ConnectWindow(ui, number); });
    factory.setMaker(Module::Popsim, [](UiServices& ui, int number) -> QWidget* { return new PopsimWindow(ui, number); });
    factory.setMaker(Module::PopsimMT, [](UiServices& ui, int number) -> QWidget* { return new PopsimMTWindow(ui, number); });
    factory.setMaker(Module::PopQTL, [](UiServices& ui, int number) -> QWidget* { return new PopQTLWindow(ui, number); });
    factory.setMaker(Module::Relatives, [](UiServices& ui, int number) -> QWidget* { return new RelativesWindow(ui, number); });
}

} // namespace tavir
