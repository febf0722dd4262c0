// Every window of the program, built as the program builds it, against its caption table:
// each store finds one control and lands on the property it names, and together the setters
// store every caption key once.

#include "BreedTrait.h"
#include "CalcSelIndex.h"
#include "Captions.h"
#include "CoreData.h"
#include "DataView.h"
#include "EditCore.h"
#include "GuiTestApp.h"
#include "LangFrm.h"
#include "LangTexts.h"
#include "Launcher.h"
#include "MainWindow.h"
#include "ModuleRegistration.h"
#include "ModuleWindows.h"
#include "NucleusWindow.h"
#include "PopsimWindow.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace tavir;

namespace {

// Modules still waiting for their own window: skipped while the factory holds the placeholder.
const Module kPending[] = {Module::PopQTL, Module::PopsimMT};

// Whether control belongs to a window that window holds (an MDI child, a dialog); menus are
// windows of their own to the toolkit but belong to the window of their menu bar.
bool insideOtherWindow(QWidget* control, QWidget* window)
{
    for (QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QMdiArea*>(p) || (p->isWindow() && !qobject_cast<QMenu*>(p))) return true;
    }
    return false;
}

// Every object of window (the window included) whose name a store would match: the exact
// name, or failing that the name in any letter case.
QList<QObject*> controlsNamed(QWidget* window, const QString& name)
{
    QList<QObject*> all = window->findChildren<QObject*>();
    all.prepend(window);
    QList<QObject*> exact, anyCase;
    for (QObject* o : all) {
        QWidget* holder = qobject_cast<QWidget*>(o);
        if (!holder) holder = qobject_cast<QWidget*>(o->parent());
        if (holder && holder != window && insideOtherWindow(holder, window)) continue;
        if (o->objectName() == name) exact << o;
        else if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) anyCase << o;
    }
    return exact.isEmpty() ? anyCase : exact;
}

bool isTextBox(const QObject* o)
{
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o)
        || qobject_cast<const QTextEdit*>(o);
}

bool isMenuItem(const QObject* o) { return qobject_cast<const QMenu*>(o) || qobject_cast<const QAction*>(o); }

// The text of the property a store sets, read back from the control; null when the control
// is of a kind that does not carry that property.
std::optional<QString> readBack(QWidget* window, QObject* o, CaptionProperty p)
{
    switch (p) {
    case CaptionProperty::WindowCaption:
        if (o != window) return std::nullopt;
        return window->windowTitle();
    case CaptionProperty::ToolTip:
        if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
        if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
        return std::nullopt;
    case CaptionProperty::MenuCaption:
        if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
        if (auto* a = qobject_cast<QAction*>(o)) return a->text();
        return std::nullopt;
    case CaptionProperty::Text:
        if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
        if (auto* e = qobject_cast<QPlainTextEdit*>(o)) return e->toPlainText();
        if (auto* e = qobject_cast<QTextEdit*>(o)) return e->toPlainText();
        return std::nullopt;
    case CaptionProperty::Caption:
        if (isMenuItem(o) || isTextBox(o) || o == window) return std::nullopt;
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (o->metaObject()->indexOfProperty("text") >= 0) return o->property("text").toString();
        if (o->metaObject()->indexOfProperty("title") >= 0) return o->property("title").toString();
        return std::nullopt;
    }
    return std::nullopt;
}

const char* propertyName(CaptionProperty p)
{
    switch (p) {
    case CaptionProperty::WindowCaption: return "window caption";
    case CaptionProperty::Caption: return "caption";
    case CaptionProperty::MenuCaption: return "menu caption";
    case CaptionProperty::Text: return "text";
    case CaptionProperty::ToolTip: return "tool tip";
    }
    return "?";
}

// Each caption key's text is the key itself, so a store's text shows where it landed.
void keysAsTexts()
{
    LangTexts::instance().clear();
    for (const QString& key : LangTexts::allKeys()) LangTexts::instance().store(key, key);
}

class AllCaptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(prog.isValid() && conf.isValid() && lock.isValid() && work.isValid());
        QFile::copy(QStringLiteral(":/English.lng"), prog.filePath("English.lng"));
        QFile::setPermissions(prog.filePath("English.lng"), QFile::ReadOwner | QFile::WriteOwner);
        writeTextLines(prog.filePath("Languages.lng"), {"0 = English", "1 = Spanish"});
        writeTextLines(prog.filePath("LangSetting.lng"), {"LO:00"});
        QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/default.tvr"), work.filePath("default.tvr"));
        for (const char* input : {"popsim.inp", "PopsimMT.inp", "PopQTL.inp", "tree.txt"})
            QFile::copy(QStringLiteral(TAVIR_DATA_DIR "/") + input, work.filePath(input));
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        WindowRegistry::instance().resetForTests();
        ModuleWindowFactory::instance().resetForTests();
        registerModuleWindows(ModuleWindowFactory::instance());
        main = std::make_unique<MainWindow>(ui, ShellPaths{prog.path(), conf.path(), lock.path(), work.path()});
        main->MDIForm_Load(QString());
        ui.messages.clear();
        // Windows that ask for a breed and trait as they open (Index) get the dialog's OK.
        QObject::connect(&dialogAnswer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
        });
        dialogAnswer.start(20);
    }
    void TearDown() override
    {
        dialogAnswer.stop();
        owned.clear();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleWindowFactory::instance().resetForTests();
        LangTexts::instance().clear();
        QDir::setCurrent(m_oldDir);
    }

    struct Built {
        QString windowClass;
        QPointer<QWidget> window;
    };

    // The shell's own windows that have a caption setter, the main window first.
    std::vector<Built> buildShellWindows()
    {
        std::vector<Built> out;
        out.push_back({QStringLiteral("Tavir"), main.get()});
        main->Mnu_SetLang_Click();
        out.push_back({QStringLiteral("LangFrm"), main->langDialog()});
        main->mnuViewLaunch_Click();
        out.push_back({QStringLiteral("Launcher"), main->launcher()});
        CoreData& data = CoreData::instance();
        auto own = [&](const char* cls, QWidget* w) {
            owned.emplace_back(w);
            out.push_back({QString::fromLatin1(cls), w});
        };
        own("BreedTrait", new BreedTraitDialog(data));
        own("CalcSelIndex", new CalcSelIndexDialog(data));
        ListCoreData();   // the listing as the program opens it, in the main window's area
        out.push_back({QStringLiteral("DataView"), dataViewWindow()});
        own("EditCore", new EditCoreWindow);
        return out;
    }

    // Every module window through the factory, as the Modules menu opens it, and the Mate window.
    std::vector<Built> buildModuleWindows()
    {
        std::vector<Built> out;
        for (const ModuleInfo& info : moduleTable()) {
            if (std::find(std::begin(kPending), std::end(kPending), info.module) != std::end(kPending)
                && !ModuleWindowFactory::instance().hasMaker(info.module)) {
                skipped << WindowRegistry::className(info.module);
                continue;
            }
            QWidget* w = OpenModuleWindow(info.module);
            EXPECT_TRUE(w) << WindowRegistry::className(info.module).toStdString();
            if (w) out.push_back({WindowRegistry::className(info.module), w});
        }
        QWidget* mate = OpenMateWindow();
        EXPECT_TRUE(mate);
        if (mate) out.push_back({mateClassName(), mate});
        QCoreApplication::processEvents();
        return out;
    }

    QTemporaryDir prog, conf, lock, work;
    QString m_oldDir;
    ScriptedUi ui;
    std::unique_ptr<MainWindow> main;
    std::vector<std::unique_ptr<QWidget>> owned;
    QStringList skipped;
    QTimer dialogAnswer;
};

// Runs the window's setter with every key's text equal to the key, then checks each store
// of its table. Returns the keys that landed.
QSet<QString> checkStores(const QString& windowClass, QWidget* window)
{
    SCOPED_TRACE(windowClass.toStdString());
    keysAsTexts();
    setCaptionsByClass(window, windowClass);
    QSet<QString> landed;
    for (const CaptionStore& s : captionTable(windowClass)) {
        const QString key = QString::fromLatin1(s.key);
        const QString name = QString::fromLatin1(s.control);
        QObject* control = window;
        if (s.property != CaptionProperty::WindowCaption) {
            const QList<QObject*> found = controlsNamed(window, name);
            if (found.size() != 1) {
                ADD_FAILURE() << s.key << ": " << found.size() << " controls named " << s.control;
                continue;
            }
            control = found.front();
        }
        const std::optional<QString> text = readBack(window, control, s.property);
        if (!text) {
            ADD_FAILURE() << s.key << ": " << s.control << " (" << control->metaObject()->className()
                          << ") has no " << propertyName(s.property);
            continue;
        }
        EXPECT_EQ(text->toStdString(), key.toStdString()) << s.control << " " << propertyName(s.property);
        if (*text == key) landed.insert(key);
    }
    return landed;
}

} // namespace

TEST_F(AllCaptions, EveryStoreOfEveryWindowFindsItsControlAndProperty)
{
    QSet<QString> landed;
    QSet<QString> built;
    // The main window first, before module windows sit inside its area.
    for (const Built& b : buildShellWindows()) {
        ASSERT_TRUE(b.window) << b.windowClass.toStdString();
        landed += checkStores(b.windowClass, b.window);
        built << b.windowClass;
    }
    for (const Built& b : buildModuleWindows()) {
        ASSERT_TRUE(b.window) << b.windowClass.toStdString();
        landed += checkStores(b.windowClass, b.window);
        built << b.windowClass;
    }

    // Every window class with a table was built, apart from the modules still pending.
    for (const QString& cls : captionWindowClasses()) {
        if (skipped.contains(cls)) continue;
        EXPECT_TRUE(built.contains(cls)) << cls.toStdString();
    }
    if (!skipped.isEmpty())
        std::cout << "[ SKIPPED  ] placeholder windows: " << skipped.join(", ").toStdString() << "\n";

    // Together the built windows' setters store every caption key of their families.
    QSet<QString> expected;
    for (const QString& cls : captionWindowClasses()) {
        if (skipped.contains(cls)) continue;
        for (const CaptionStore& s : captionTable(cls)) expected.insert(QString::fromLatin1(s.key));
    }
    QSet<QString> families;
    for (const QString& key : expected) families.insert(key.left(5));
    for (const QString& key : LangTexts::allKeys()) {
        if (!key.startsWith(QLatin1String("FV")) || !families.contains(key.left(5))) continue;
        if (key == QLatin1String("FV012_0001")) continue; // Ellipse builds its own caption
        EXPECT_TRUE(landed.contains(key)) << key.toStdString() << " is stored nowhere";
    }
    EXPECT_EQ(landed, expected);
}

namespace {

// The stores whose text a window's own load replaces, by window class: the texts the window
// builds itself (captions with numbers and names, values and results, the settings' labels of
// the simulations, the first pedigree's New button), the texts of a window captioned only at
// its first key press (Index), and the Relatives button that each new pedigree layout resets.
// Every other store keeps its text.
const QMap<QString, QStringList>& replacedAtLoad()
{
    static const QMap<QString, QStringList> map = {
        {"BreedTrait", {"FV002_0001", "FV002_0003", "FV002_0006", "FV002_0007", "FV002_0008", "FV002_0009",
                        "FV002_0011", "FV002_0012", "FV002_0013", "FV002_0014"}},
        {"CalcSelIndex", {"FV003_0006", "FV003_0007", "FV003_0008", "FV003_0009"}},
        {"EditCore", {"FV011_0001"}},
        {"Sel", {"FV026_0001"}},
        {"Index22", {"FV014_0001", "FV014_0002", "FV014_0003", "FV014_0004"}},
        {"Ellipse", {"FV012_0003", "FV012_0004", "FV012_0005", "FV012_0006", "FV012_0007", "FV012_0008", "FV012_0011",
                     "FV012_0012", "FV012_0013", "FV012_0014", "FV012_0016", "FV012_0017", "FV012_0018", "FV012_0019",
                     "FV012_0022"}},
        {"Desire", {"FV009_0001", "FV009_0016", "FV009_0018"}},
        {"Ages", {"FV001_0001"}},
        {"Nucleus", {"FV021_0001", "FV021_0018", "FV021_0019", "FV021_0020", "FV021_0021", "FV021_0022", "FV021_0029",
                     "FV021_0030", "FV021_0031"}},
        {"Popsim", {"FV023_0001", "FV023_0045", "FV023_0068"}},
        {"PopsimMT", {"FV024_0001", "FV024_0050", "FV024_0063", "FV024_0071"}},
        {"PopQTL", {"FV022_0001", "FV022_0004", "FV022_0071", "FV022_0092"}},
        {"Relatives", {"FV025_0001", "FV025_0002", "FV025_0019", "FV025_0021"}},
        {"Connect", {"FV004_0001"}},
        {"Loops", {"FV018_0001", "FV018_0008"}},
        {"Cross", {"FV006_0001", "FV006_0004"}},
        {"CrossTable", {"FV007_0001", "FV007_0030"}},
        {"SireBr", {"FV027_0001", "FV027_0025", "FV027_0026", "FV027_0027", "FV027_0028"}},
        {"Loci", {"FV017_0001"}},
        {"Diversity", {"FV010_0001", "FV010_0017", "FV010_0018", "FV010_0019", "FV010_0020", "FV010_0021", "FV010_0030", "FV010_0037",
                       "FV010_0038", "FV010_0046", "FV010_0047", "FV010_0048"}},
    };
    return map;
}

} // namespace

// Windows opened with each key's text equal to the key: what their setters stored at load is
// still there once they are open, but for what their own load replaces.
TEST_F(AllCaptions, WindowsKeepTheStoredTextsTheirLoadDoesNotReplace)
{
    keysAsTexts();
    std::vector<Built> windows = buildShellWindows();
    windows.erase(windows.begin());   // the main window is captioned at each language load, not at its own
    for (Built& b : buildModuleWindows()) windows.push_back(b);
    for (const Built& b : windows) {
        ASSERT_TRUE(b.window) << b.windowClass.toStdString();
        SCOPED_TRACE(b.windowClass.toStdString());
        const QStringList replaced = replacedAtLoad().value(b.windowClass);
        for (const CaptionStore& s : captionTable(b.windowClass)) {
            const QString key = QString::fromLatin1(s.key);
            if (replaced.contains(key)) continue;
            QObject* control = b.window;
            if (s.property != CaptionProperty::WindowCaption) {
                const QList<QObject*> found = controlsNamed(b.window, QString::fromLatin1(s.control));
                ASSERT_EQ(found.size(), 1) << s.key;
                control = found.front();
            }
            QString shown = readBack(b.window, control, s.property).value_or(QStringLiteral("(none)"));
            // CrossTable keeps its caption text as the head of its title.
            if (b.windowClass == QLatin1String("CrossTable") && s.property == CaptionProperty::WindowCaption)
                shown = shown.left(key.size());
            EXPECT_EQ(shown.toStdString(), key.toStdString()) << s.control << " " << propertyName(s.property);
        }
    }
}

namespace {

// The access key of a caption: the character after a single "&" ("&&" is a plain ampersand).
std::optional<QChar> accessKey(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) { ++i; continue; }
        return caption[i + 1].toLower();
    }
    return std::nullopt;
}



// The captions that share one Alt-key space in window: its buttons, check boxes, option
// buttons, frames, labels that lead to a box, and the titles of its own menu bar.
QStringList windowCaptions(QWidget* window)
{
    QStringList out;
    auto take = [&](QWidget* w, const QString& text) {
        if (!insideOtherWindow(w, window)) out << text;
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) take(b, b->text());
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) take(g, g->title());
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy()) take(l, l->text());
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (insideOtherWindow(bar, window)) continue;
        for (QAction* a : bar->actions()) out << a->text();
    }
    return out;
}

// The access keys that two or more captions of the list share, as "x: caption | caption".
QStringList clashes(const QStringList& captions)
{
    QMap<QChar, QStringList> byKey;
    for (const QString& c : captions)
        if (auto k = accessKey(c)) byKey[*k] << c;
    QStringList out;
    for (auto it = byKey.begin(); it != byKey.end(); ++it)
        if (it.value().size() > 1) out << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(" | "));
    return out;
}

// The shared keys alone, in key order ("c", "d").
QStringList clashKeys(const QStringList& clashList)
{
    QStringList out;
    for (const QString& c : clashList) out << c.left(1);
    return out;
}

} // namespace

// Each window and menu repeats an access key only where the designed English texts repeat it
// (Qt then cycles through the controls that share it): the Modules menu's module names, the
// Help menu's "&Technical help" and "Current &Topic", the editor's "&Close" and "&Calculate",
// and in the population windows "&Help" (button and menu) and the two "&Zip" buttons.
TEST_F(AllCaptions, AccessKeysRepeatOnlyWhereTheDesignedTextsRepeatThem)
{
    const QMap<QString, QStringList> designed = {
        {QStringLiteral("Tavir mnuMod"), {"c", "d", "l", "p"}},
        {QStringLiteral("Tavir mnuHelp"), {"t"}},
        {QStringLiteral("EditCore"), {"c"}},
        {QStringLiteral("Popsim"), {"h", "z"}},
        {QStringLiteral("PopsimMT"), {"h", "z"}},
        {QStringLiteral("PopQTL"), {"h", "z"}},
    };
    // The English texts, as every window shows them when it opens.
    std::vector<Built> windows = buildShellWindows();
    for (Built& b : buildModuleWindows()) windows.push_back(b);
    for (const Built& b : windows) {
        ASSERT_TRUE(b.window) << b.windowClass.toStdString();
        SCOPED_TRACE(b.windowClass.toStdString());
        const QStringList inWindow = clashes(windowCaptions(b.window));
        EXPECT_EQ(clashKeys(inWindow), designed.value(b.windowClass)) << inWindow.join(QStringLiteral("\n")).toStdString();
        for (QMenu* menu : b.window->findChildren<QMenu*>()) {
            if (insideOtherWindow(menu, b.window)) continue;
            QStringList entries;
            for (QAction* a : menu->actions()) entries << a->text();
            const QStringList inMenu = clashes(entries);
            EXPECT_EQ(clashKeys(inMenu), designed.value(b.windowClass + u' ' + menu->objectName()))
                << menu->objectName().toStdString() << ": " << inMenu.join(QStringLiteral("\n")).toStdString();
        }
    }
}

namespace {

// What a window shows and how it stands: every named control's texts, tool tip, enabled and
// shown state, and every menu item's text and state.
QStringList snapshot(QWidget* window)
{
    QStringList out;
    out << QStringLiteral("title=") + window->windowTitle();
    for (QObject* o : window->findChildren<QObject*>()) {
        QString line = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
        if (auto* w = qobject_cast<QWidget*>(o)) {
            line += QStringLiteral(" tip=%1 on=%2 shown=%3").arg(w->toolTip()).arg(w->isEnabled()).arg(w->isVisibleTo(window));
            if (auto* b = qobject_cast<QAbstractButton*>(w)) line += QStringLiteral(" text=%1 checked=%2").arg(b->text()).arg(b->isChecked());
            if (auto* l = qobject_cast<QLabel*>(w)) line += QStringLiteral(" text=") + l->text();
            if (auto* g = qobject_cast<QGroupBox*>(w)) line += QStringLiteral(" title=") + g->title();
            if (auto* e = qobject_cast<QLineEdit*>(w)) line += QStringLiteral(" text=") + e->text();
            if (auto* m = qobject_cast<QMenu*>(w)) line += QStringLiteral(" title=") + m->title();
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            line += QStringLiteral(" text=%1 on=%2 checked=%3").arg(a->text()).arg(a->isEnabled()).arg(a->isChecked());
        } else {
            continue;
        }
        out << line;
    }
    return out;
}

// A second language: every English text with "Es " in front ("Error", which the evsolve
// library's status is compared with, stays as it is).
void writeSpanish(const QString& programDir)
{
    QFile english(programDir + QStringLiteral("/English.lng"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray out;
    for (QByteArray line : english.readAll().split('\n')) {
        line.replace('\r', QByteArray());
        if (line.size() < 42) continue;
        const QByteArray text = line.mid(42);
        out += line.left(42) + (text == "Error" || text.isEmpty() ? text : "Es " + text) + "\r\n";
    }
    QFile spanish(programDir + QStringLiteral("/Spanish.lng"));
    ASSERT_TRUE(spanish.open(QIODevice::WriteOnly));
    spanish.write(out);
}

} // namespace

TEST_F(AllCaptions, LanguageChangeRecaptionsOnlyTheMainWindowAndChangesNoBehaviour)
{
    writeSpanish(prog.path());
    std::vector<Built> open = buildModuleWindows();
    ui.messages.clear();
    std::vector<QStringList> before;
    for (const Built& b : open) before.push_back(snapshot(b.window));
    const QString englishRun = LT("FV023_0051");

    main->findChild<QAction*>(QStringLiteral("Mnu_Spanish"))->trigger();
    ASSERT_EQ(LT("FV023_0051"), QStringLiteral("Es ") + englishRun);

    // The main window shows the new language, on every store of its setter.
    EXPECT_EQ(main->windowTitle(), LT("FV013_0001"));
    for (const CaptionStore& s : captionTable(QStringLiteral("Tavir"))) {
        if (s.property != CaptionProperty::MenuCaption) continue;
        const QList<QObject*> found = controlsNamed(main.get(), QString::fromLatin1(s.control));
        ASSERT_EQ(found.size(), 1) << s.control;
        QObject* own = found.front();
        EXPECT_EQ(readBack(main.get(), own, s.property).value_or(QString()).toStdString(), LT(s.key).toStdString())
            << s.key;
    }

    // Windows already open keep what they showed, and how they stood, to the last control.
    for (size_t i = 0; i < open.size(); ++i) {
        ASSERT_TRUE(open[i].window);
        EXPECT_EQ(snapshot(open[i].window), before[i]) << open[i].windowClass.toStdString();
    }

    // They still work: Popsim's Run, captioned in English, starts a run; Nucleus starts.
    for (const Built& b : open) {
        if (b.windowClass == QLatin1String("Popsim")) {
            auto* popsim = qobject_cast<PopsimWindow*>(b.window.data());
            ASSERT_TRUE(popsim);
            popsim->clickRun();
            EXPECT_EQ(popsim->runButtonMode(), PopsimWindow::RunButtonMode::ShowRun);
            EXPECT_TRUE(popsim->runViewShown());
            EXPECT_GT(popsim->core().AnimalCount(), 0);
        }
        if (b.windowClass == QLatin1String("Nucleus")) {
            auto* nucleus = qobject_cast<NucleusWindow*>(b.window.data());
            ASSERT_TRUE(nucleus);
            nucleus->clickStart();
            EXPECT_TRUE(nucleus->started());
            const int generation = nucleus->generation();
            nucleus->clickNextGeneration();
            EXPECT_EQ(nucleus->generation(), generation + 1);
        }
    }

    // A window opened now shows the new language; a new Popsim runs as the English one does.
    QWidget* sel = OpenModuleWindow(Module::Sel);
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->findChild<QAbstractButton*>(QStringLiteral("Change"))->text(), LT("FV026_0002"));
    auto* popsim = qobject_cast<PopsimWindow*>(OpenModuleWindow(Module::Popsim));
    ASSERT_TRUE(popsim);
    // A second Popsim window warns one time in ten that the windows share the generator.
    ui.messages.clear();
    EXPECT_EQ(popsim->findChild<QAbstractButton*>(QStringLiteral("Run"))->text(), LT("FV023_0051"));
    popsim->clickRun();
    EXPECT_EQ(popsim->runButtonMode(), PopsimWindow::RunButtonMode::ShowRun);
    EXPECT_TRUE(popsim->runViewShown());
    EXPECT_GT(popsim->core().AnimalCount(), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(QStringLiteral(" | ")).toStdString();
}
