#pragma once
// Opening module windows: the module table (command word, menu control, class name, help
// context), the factory that builds each module's window, the placeholder window used until
// a module provides its own, and the single Mate window.

#include "CoreData.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

namespace tavir {

class UiServices;

struct ModuleInfo {
    Module module;
    const char* word;          // command-line word: "popsim"
    const char* menuControl;   // Modules menu item: "mnuModPopsim"
    long helpContext;          // topic of "Tavir.hlp" the window's F1 opens
    bool numberInCaption;      // InstanceCaption: "(n)" after the title from the second window on
    bool busyWhileLoading;     // the population simulations load under the wait cursor
};

// The eighteen modules in the order of the Modules menu.
const std::array<ModuleInfo, ModuleKinds>& moduleTable();
const ModuleInfo& moduleInfo(Module m);
// The module of a command-line word (exact and case-sensitive).
std::optional<Module> moduleOfWord(const QString& word);

// Class name of the single Mate window.
inline const QString& mateClassName() { static const QString name = QStringLiteral("mate"); return name; }

// Window identity, kept as properties of the window (never read from its caption).
void setWindowIdentity(QWidget* window, const QString& className, int number, long helpContext);
QString windowClassName(const QWidget* window);
int windowNumber(const QWidget* window);
long windowHelpContext(const QWidget* window);

// The title with the window number in brackets for the modules that show it, when number > 1.
QString InstanceCaption(Module m, const QString& title, int number);

// Caption setter of a window class by name (empty table: nothing is set).
void setCaptionsByClass(QWidget* window, const QString& className);

// Builds a module's window; number is its place in the registry. A maker that fails shows
// its own message and returns null; an exception is reported by the opener.
using ModuleWindowMaker = std::function<QWidget*(UiServices& ui, int number)>;
using MateWindowMaker = std::function<QWidget*(UiServices& ui)>;

class ModuleWindowFactory {
public:
    static ModuleWindowFactory& instance();
    void setMaker(Module m, ModuleWindowMaker maker);
    void setMateMaker(MateWindowMaker maker);
    bool hasMaker(Module m) const;
    // The module's own window, or the placeholder when the module has registered none.
    QWidget* create(Module m, UiServices& ui, int number) const;
    QWidget* createMate(UiServices& ui) const;
    void resetForTests();

private:
    std::array<ModuleWindowMaker, ModuleKinds> m_makers;
    MateWindowMaker m_mateMaker;
};

// An empty child window with its module's caption, number and help context.
class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    ModuleWindow(const QString& className, int number, long helpContext, QWidget* parent = nullptr);
};

// OpenModuleWindow: the module's count grows by one and a new window, kept in the registry
// under that number, is shown as a child of the main window. Null when loading failed (the
// user has been told; the count stays raised).
QWidget* OpenModuleWindow(Module m);
// Loads the single Mate window; does nothing while it is open. Returns the window.
QWidget* OpenMateWindow();
QWidget* mateWindow();

} // namespace tavir
