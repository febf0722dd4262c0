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
#include "ScriptedUi.h"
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

// Every object of window (the window included) whose name a store would match: the exact
// name, or failing that the name in any letter case.
QList<QObject*> controlsNamed(QWidget* window, const QString& name)
{
    QList<QObject*> all = window->findChildren<QObject*>();
    all.prepend(window);
    QList<QObject*> exact, anyCase;
    for (QObject* o : all) {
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
        for (const char* input : {"popsim.inp", "PopsimMT.inp", "PopQTL.inp"})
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
        own("DataView", new DataViewWindow);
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

bool insideOtherWindow(QWidget* control, QWidget* window)
{
    for (QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QMdiArea*>(p) || p->isWindow()) return true;
    }
    return false;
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

// Captions of the list that share an access key, as "x: caption | caption".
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

} // namespace

TEST_F(AllCaptions, AccessKeysAreUniqueInEachWindowAndEachMenu)
{
    // The English texts, as every window shows them when it opens.
    std::vector<Built> windows = buildShellWindows();
    for (Built& b : buildModuleWindows()) windows.push_back(b);
    for (const Built& b : windows) {
        ASSERT_TRUE(b.window) << b.windowClass.toStdString();
        SCOPED_TRACE(b.windowClass.toStdString());
        const QStringList inWindow = clashes(windowCaptions(b.window));
        EXPECT_TRUE(inWindow.isEmpty()) << inWindow.join(QStringLiteral("\n")).toStdString();
        for (QMenu* menu : b.window->findChildren<QMenu*>()) {
            if (insideOtherWindow(menu, b.window)) continue;
            QStringList entries;
            for (QAction* a : menu->actions()) entries << a->text();
            const QStringList inMenu = clashes(entries);
            EXPECT_TRUE(inMenu.isEmpty()) << menu->objectName().toStdString() << ": "
                                          << inMenu.join(QStringLiteral("\n")).toStdString();
        }
    }
}
