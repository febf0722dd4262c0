/*
 * Configures the shared four-trait window for PopsimMT. Two tables supply its message numbers, its
 * results writer and reader and its input file; the constructor passes them to the base, then
 * builds the pages and menus, sets the captions and opens the window.
 */
#include "PopsimMTWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "PopsimMTResults.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowState.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tavir {
namespace {

const PopulationWindow::Keys kKeys{"MV024", 58, 12, 59, 65, 67, 13, 56, 57, 119, 120, 121, 122, 49, PopsimMTWindow::HelpContext,
                                   {108, 61, 62}, 14};

// The results and input functions go in as callables, so the shared window can write and read
// PopsimMT's files without naming them itself.
PopsimMTWindow::Parts parts()
{
    return {{110, 90, 91, 92, 109, "MV024_0112", "FV024_0056", false, true}, 72, 73, 93, 24, 23, 25, 95, 94, 96, 99, "MV024_0098",
            popsimMTResultsLines, parsePopsimMTResults, {QStringLiteral("PopsimMT.inp"), readPopsimMTInput}};
}

} // namespace

PopsimMTWindow::PopsimMTWindow(UiServices& ui, int windowNumber, QWidget* parent)
    : FourTraitWindowOf(ui, windowNumber, kKeys, parent, parts())
{
    // Key is a class constant, so the object name is the same for every windowNumber.
    setObjectName(QLatin1String(Key));
    buildMultiTraitPages({{"Label16", "YSD"}, {"Label17", "SexEff"}}, {{"Label18", "Rseed"}});
    buildMenus(Module::PopsimMT, 69);
    // Comes after the pages and menus, so their widgets already exist when the window is handed
    // over.
    SetCaptionsPopsimMT(this);
    openWindow(7000);
}

} // namespace tavir
