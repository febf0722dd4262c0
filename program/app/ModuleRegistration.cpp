/*
 * Fills the window factory with one maker per module, keyed by Module value, plus a separate maker
 * for the Mate window. Nothing is built here: a window comes into being only when its maker is
 * called with the UI services and a number. The program registers before it creates the main
 * window, and the tests register again after each factory reset.
 */
#include "ModuleRegistration.h"

#include "AgesWindow.h"
#include "ConnectWindow.h"
#include "ContributionsWindow.h"
#include "CrossTableWindow.h"
#include "CrossWindow.h"
#include "DesireWindow.h"
#include "DiversityWindow.h"
#include "EllipseWindow.h"
#include "Index22Window.h"
#include "LociWindow.h"
#include "LoopsWindow.h"
#include "MateWindow.h"
#include "ModuleWindows.h"
#include "NucleusWindow.h"
#include "PopQTLWindow.h"
#include "PopsimMTWindow.h"
#include "PopsimWindow.h"
#include "RelativesWindow.h"
#include "SelWindow.h"
#include "SireBrWindow.h"

namespace tavir {

// Each built module puts its real window in place of the empty placeholder.
void registerModuleWindows(ModuleWindowFactory& factory)
{
    // The lambdas capture nothing and receive ui at call time, so registration can run before any
    // UiServices object exists. No parent is passed to the new window, so the code that calls the
    // maker has to place or delete it.
    factory.setMaker(Module::Ages, [](UiServices& ui, int number) -> QWidget* { return new AgesWindow(ui, number); });
    factory.setMaker(Module::Connect, [](UiServices& ui, int number) -> QWidget* { return new ConnectWindow(ui, number); });
    factory.setMaker(Module::Contributions, [](UiServices& ui, int number) -> QWidget* { return new ContributionsWindow(ui, number); });
    // Every maker returns a plain QWidget*, so pairing Cross with CrossTableWindow would still
    // compile; check key and class together.
    factory.setMaker(Module::Cross, [](UiServices& ui, int number) -> QWidget* { return new CrossWindow(ui, number); });
    factory.setMaker(Module::CrossTable, [](UiServices& ui, int number) -> QWidget* { return new CrossTableWindow(ui, number); });
    factory.setMaker(Module::Desire, [](UiServices& ui, int number) -> QWidget* { return new DesireWindow(ui, number); });
    factory.setMaker(Module::Diversity, [](UiServices& ui, int number) -> QWidget* { return new DiversityWindow(ui, number); });
    factory.setMaker(Module::Ellipse, [](UiServices& ui, int number) -> QWidget* { return new EllipseWindow(ui, number); });
    factory.setMaker(Module::Index22, [](UiServices& ui, int number) -> QWidget* { return new Index22Window(ui, number); });
    factory.setMaker(Module::Loci, [](UiServices& ui, int number) -> QWidget* { return new LociWindow(ui, number); });
    factory.setMaker(Module::Loops, [](UiServices& ui, int number) -> QWidget* { return new LoopsWindow(ui, number); });
    factory.setMaker(Module::Nucleus, [](UiServices& ui, int number) -> QWidget* { return new NucleusWindow(ui, number); });
    // These three share one function template instead of a lambda each, so a change to it reaches
    // all of them.
    factory.setMaker(Module::PopQTL, makePopulationWindow<PopQTLWindow>);
    factory.setMaker(Module::Popsim, makePopulationWindow<PopsimWindow>);
    factory.setMaker(Module::PopsimMT, makePopulationWindow<PopsimMTWindow>);
    factory.setMaker(Module::Relatives, [](UiServices& ui, int number) -> QWidget* { return new RelativesWindow(ui, number); });
    factory.setMaker(Module::Sel, [](UiServices& ui, int number) -> QWidget* { return new SelWindow(ui, number); });
    factory.setMaker(Module::SireBr, [](UiServices& ui, int number) -> QWidget* { return new SireBrWindow(ui, number); });
    // Mate has no Module key and takes no number, hence its own setter.
    factory.setMateMaker([](UiServices& ui) -> QWidget* { return new MateWindow(ui); });
}

} // namespace tavir
