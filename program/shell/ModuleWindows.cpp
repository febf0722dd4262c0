/*
 * Opens module windows and the one Mate window, and attaches to each window the class name, number
 * and help context by which other code recognises it. An opening request takes a number from the
 * registry, has the factory build the window under an exception guard, files it in the registry
 * and then shows it through the shell host. The Mate window bypasses the registry and lives in a
 * single guarded slot. Makers must be set before a window is opened, or the placeholder appears
 * instead.
 */
#include "ModuleWindows.h"

#include "Captions.h"
#include "HelpContext.h"
#include "ShellHost.h"
#include "UiServices.h"

#include <QLabel>
#include <QVBoxLayout>
#include <exception>

namespace tavir {
namespace {

const char* const kClassProperty = "tavirClassName";
const char* const kNumberProperty = "tavirWindowNumber";

// QPointer turns null by itself when the window is destroyed, so a destroyed Mate window frees the
// slot without any notice from its owner.
QPointer<QWidget>& mateSlot()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

const std::array<ModuleInfo, ModuleKinds>& moduleTable()
{
    // Lookups search by the module or word field, so row order matters only to code that walks the
    // table; the first row also serves as the fallback of moduleInfo.
    static const std::array<ModuleInfo, ModuleKinds> table{{
        {Module::Ages, "ages", "mnuModAges", 1000000128, true, false},
        {Module::Contributions, "contributions", "mnuModContributions", 1000000352, false, false},
        {Module::Cross, "cross", "mnuModCross", 1000000144, false, false},
        {Module::Connect, "connect", "mnuModConnect", 1000000416, true, false},
        {Module::CrossTable, "crosstable", "mnuModCrossTable", 1000000368, false, false},
        {Module::Desire, "desire", "mnuModDesire", 1000000448, true, false},
        {Module::Diversity, "diversity", "mnuModDiversity", 1000000432, true, false},
        {Module::Ellipse, "ellipse", "mnuModEllipse", 1000000160, true, false},
        {Module::Loci, "loci", "mnuModLoci", 1000000176, false, false},
        {Module::Loops, "loops", "mnuModLoops", 1000000384, false, false},
        {Module::Index22, "index", "mnuModIndex", 1000000192, false, false},
        {Module::Nucleus, "nucleus", "mnuModNuc", 1000000208, true, false},
        {Module::Popsim, "popsim", "mnuModPopsim", 1000000224, false, true},
        {Module::PopsimMT, "popsimmt", "mnuModPopsimMT", 1000000240, false, true},
        {Module::PopQTL, "popqtl", "mnuModPopQTL", 1000000400, false, true},
        {Module::Relatives, "relatives", "mnuModRel", 1000000256, true, false},
        {Module::Sel, "sel", "mnuModSel", 1000000272, true, false},
        {Module::SireBr, "sirebr", "mnuModSireBr", 1000000288, true, false},
    }};
    return table;
}

const ModuleInfo& moduleInfo(Module m)
{
    for (const ModuleInfo& i : moduleTable())
        if (i.module == m) return i;
    return moduleTable().front();   // every Module value is in the table
}

std::optional<Module> moduleOfWord(const QString& word)
{
    for (const ModuleInfo& i : moduleTable())
        if (word == QLatin1String(i.word)) return i.module;
    return std::nullopt;
}

void setWindowIdentity(QWidget* window, const QString& className, int number, long helpContext)
{
    // Dynamic properties let any QWidget carry an identity without a common base class. A widget
    // that was never given one reads back as an empty class name and number 0.
    window->setProperty(kClassProperty, className);
    window->setProperty(kNumberProperty, number);
    setHelpContext(window, helpContext);
}

QString windowClassName(const QWidget* window)
{
    return window ? window->property(kClassProperty).toString() : QString();
}

int windowNumber(const QWidget* window)
{
    return window ? window->property(kNumberProperty).toInt() : 0;
}

long windowHelpContext(const QWidget* window)
{
    return helpContextOf(window);
}

QString InstanceCaption(Module m, const QString& title, int number)
{
    // With title "T", Ages gives "T" for number 1 and "T(3)" for number 3; Cross, whose flag is
    // false, gives "T" for both.
    if (!moduleInfo(m).numberInCaption || number <= 1) return title;
    return title + u'(' + QString::number(number) + u')';
}

void setCaptionsByClass(QWidget* window, const QString& className)
{
    applyCaptions(window, captionTable(className));
}

ModuleWindowFactory& ModuleWindowFactory::instance()
{
    static ModuleWindowFactory factory;
    return factory;
}

void ModuleWindowFactory::setMaker(Module m, ModuleWindowMaker maker)
{
    // The enum value is the array index, so it must lie in 0..ModuleKinds-1; at() throws
    // otherwise.
    m_makers.at(static_cast<size_t>(m)) = std::move(maker);
}

void ModuleWindowFactory::setMateMaker(MateWindowMaker maker) { m_mateMaker = std::move(maker); }

bool ModuleWindowFactory::hasMaker(Module m) const { return bool(m_makers.at(static_cast<size_t>(m))); }

QWidget* ModuleWindowFactory::create(Module m, UiServices& ui, int number) const
{
    // Only an unset maker leads to the placeholder; a null returned by a maker is passed on as a
    // failed load.
    if (const ModuleWindowMaker& make = m_makers.at(static_cast<size_t>(m))) return make(ui, number);
    return new ModuleWindow(WindowRegistry::className(m), number, moduleInfo(m).helpContext);
}

QWidget* ModuleWindowFactory::createMate(UiServices& ui) const
{
    if (m_mateMaker) return m_mateMaker(ui);
    return new ModuleWindow(mateClassName(), 0, 0);
}

void ModuleWindowFactory::resetForTests()
{
    for (auto& maker : m_makers) maker = nullptr;
    m_mateMaker = nullptr;
}

// The order matters: the caption table may set the title, the class name fills in if it is still
// empty, and the number is appended last to whatever title resulted.
ModuleWindow::ModuleWindow(const QString& className, int number, long helpContext, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(className);
    setWindowIdentity(this, className, number, helpContext);
    setCaptionsByClass(this, className);
    Module m;
    if (windowTitle().isEmpty()) setWindowTitle(className);
    if (WindowRegistry::moduleOf(className, m)) setWindowTitle(InstanceCaption(m, windowTitle(), number));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(this));
    resize(480, 320);
}

namespace {

// Shows a freshly built window inside the main window; a failed load is reported here.
QWidget* showLoaded(QWidget* window, const QString& className, int number, long helpContext)
{
    if (!window) return nullptr;
    // A maker may have set its own identity; that one is kept, and only a window without a class
    // name gets the default.
    if (windowClassName(window).isEmpty()) setWindowIdentity(window, className, number, helpContext);
    if (shellHost().addChildWindow) shellHost().addChildWindow(window);
    else window->show();
    return window;
}

// Turns an exception from make into a warning and null. A null that make returns itself passes
// without a message, because the maker has already shown one.
template <typename Make> QWidget* guardedLoad(UiServices& ui, const QString& className, Make make)
{
    QString why;
    try {
        return make();
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("unknown error");
    }
    ui.warn(QStringLiteral("The %1 window could not be opened.\r\r%2").arg(className, why));
    return nullptr;
}

} // namespace

QWidget* OpenModuleWindow(Module m)
{
    UiServices* ui = shellHost().ui;
    // Checked before reserve, so a call without user services leaves the module's count alone.
    if (!ui) return nullptr;
    const ModuleInfo& info = moduleInfo(m);
    const QString className = WindowRegistry::className(m);
    WindowRegistry& registry = WindowRegistry::instance();
    const int number = registry.reserve(m);
    // The optional keeps the wait cursor until this function returns, by either path, and only for
    // modules that ask for it.
    std::optional<BusyCursor> busy;
    if (info.busyWhileLoading) busy.emplace(*ui);
    QWidget* window = guardedLoad(*ui, className, [&] { return ModuleWindowFactory::instance().create(m, *ui, number); });
    if (!window) return nullptr;
    // Filed before it is shown, so code that runs on showing already finds the window in the
    // registry.
    registry.place(m, number, window);
    return showLoaded(window, className, number, info.helpContext);
}

QWidget* OpenMateWindow()
{
    QPointer<QWidget>& slot = mateSlot();
    if (slot) return slot;
    UiServices* ui = shellHost().ui;
    if (!ui) return nullptr;
    QWidget* window = guardedLoad(*ui, mateClassName(), [&] { return ModuleWindowFactory::instance().createMate(*ui); });
    // After a failed load showLoaded hands back null, the slot stays empty and the next call tries
    // again.
    slot = showLoaded(window, mateClassName(), 0, 0);
    return slot;
}

QWidget* mateWindow() { return mateSlot(); }

} // namespace tavir
