#include "ModuleRegistration.h"

#include "ConnectWindow.h"
#include "CrossTableWindow.h"
#include "CrossWindow.h"
#include "MateWindow.h"
#include "ModuleWindows.h"
#include "PopsimWindow.h"
#include "RelativesWindow.h"
#include "SireBrWindow.h"

namespace tavir {

// Each built module puts its real window in place of the empty placeholder.
void registerModuleWindows(ModuleWindowFactory& factory)
{
    factory.setMaker(Module::Connect, [](UiServices& ui, int number) -> QWidget* { return new ConnectWindow(ui, number); });
    factory.setMaker(Module::Cross, [](UiServices& ui, int number) -> QWidget* { return new CrossWindow(ui, number); });
    factory.setMaker(Module::CrossTable, [](UiServices& ui, int number) -> QWidget* { return new CrossTableWindow(ui, number); });
    factory.setMaker(Module::Popsim, [](UiServices& ui, int number) -> QWidget* { return new PopsimWindow(ui, number); });
    factory.setMaker(Module::Relatives, [](UiServices& ui, int number) -> QWidget* { return new RelativesWindow(ui, number); });
    factory.setMateMaker([](UiServices& ui) -> QWidget* { return new MateWindow(ui); });
    factory.setMaker(Module::SireBr, [](UiServices& ui, int number) -> QWidget* { return new SireBrWindow(ui, number); });
}

} // namespace tavir
