/*
 * Opens module windows through the real factory and registry, with a scripted user interface and a
 * window list standing in for the main window. The fixture plugs both into the shared ShellHost,
 * and each new window arrives through addChildWindow. The tests then follow window numbers,
 * captions, help contexts, the single mate window, and makers that fail. Factory, registry and
 * host are shared by the whole process, so they are reset around the tests.
 */
#include "GuiTestSupport.h"
#include "LangTexts.h"
#include "ModuleWindows.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace tavir;

namespace {

class ModuleWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because no QWidget may be built before the application object exists.
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        WindowRegistry::instance().resetForTests();
        ModuleWindowFactory::instance().resetForTests();
        shellHost().ui = &ui;
        // The list takes ownership of each window handed over, so the tests need not delete any.
        shellHost().addChildWindow = [this](QWidget* w) { shown.emplace_back(w); };
    }
    void TearDown() override
    {
        // The windows go first, while the host they were opened with is still in place. The host
        // is then emptied because it points at ui and captures this fixture, both about to die.
        shown.clear();
        shellHost() = ShellHost{};
        ModuleWindowFactory::instance().resetForTests();
    }
    // Compares addresses only, so it may be asked about a window already destroyed.
    QWidget* find(QWidget* w)
    {
        for (auto& p : shown)
            if (p.get() == w) return w;
        return nullptr;
    }
    // Dropping the owning pointer deletes the widget, as closing the window would.
    void destroy(QWidget* w)
    {
        std::erase_if(shown, [w](const std::unique_ptr<QWidget>& p) { return p.get() == w; });
    }
    ScriptedUi ui;
    std::vector<std::unique_ptr<QWidget>> shown;
};

} // namespace

TEST_F(ModuleWindows, NumbersOnlyGrowAndModulesCountApart)
{
    QWidget* a = OpenModuleWindow(Module::Popsim);
    QWidget* b = OpenModuleWindow(Module::Popsim);
    QWidget* c = OpenModuleWindow(Module::Popsim);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(windowNumber(a), 1);
    EXPECT_EQ(windowNumber(b), 2);
    EXPECT_EQ(windowNumber(c), 3);
    // Closing number 2 leaves a gap: 3 keeps its number and the next window becomes 4.
    destroy(b);
    EXPECT_EQ(WindowRegistry::instance().window(Module::Popsim, 2), nullptr);
    EXPECT_EQ(WindowRegistry::instance().window(Module::Popsim, 3), c);
    QWidget* d = OpenModuleWindow(Module::Popsim);
    EXPECT_EQ(windowNumber(d), 4);
    EXPECT_EQ(windowNumber(c), 3);
    QWidget* sel = OpenModuleWindow(Module::Sel);
    EXPECT_EQ(windowNumber(sel), 1);
    // Three windows are open here, yet the count is 4: it follows the numbers given, not the
    // windows still there.
    EXPECT_EQ(WindowRegistry::instance().count(Module::Popsim), 4);
    EXPECT_EQ(ui.busyDepth, 0);   // the wait cursor of the population simulations is restored
}

TEST_F(ModuleWindows, IdentityCaptionAndHelpContext)
{
    for (const ModuleInfo& info : moduleTable()) {
        QWidget* first = OpenModuleWindow(info.module);
        QWidget* second = OpenModuleWindow(info.module);
        ASSERT_TRUE(first && second);
        const QString cls = WindowRegistry::className(info.module);
        SCOPED_TRACE(cls.toStdString());
        EXPECT_EQ(windowClassName(second), cls);
        EXPECT_EQ(windowHelpContext(second), info.helpContext);
        EXPECT_EQ(first->windowTitle().endsWith("(1)"), false);
        // The first window never shows a number. The second has "(2)" added to the same title
        // exactly when the table asks for it.
        EXPECT_EQ(second->windowTitle() == first->windowTitle() + "(2)", info.numberInCaption);
        if (!info.numberInCaption) {
            EXPECT_EQ(second->windowTitle(), first->windowTitle());
        }
    }
    EXPECT_EQ(windowHelpContext(OpenModuleWindow(Module::Connect)), 1000000416);
}

TEST_F(ModuleWindows, OneMateWindow)
{
    int made = 0;
    ModuleWindowFactory::instance().setMateMaker([&made](UiServices&) {
        ++made;
        return new QLabel(QStringLiteral("mate"));
    });
    QWidget* m = OpenMateWindow();
    ASSERT_TRUE(m);
    EXPECT_EQ(OpenMateWindow(), m);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(windowClassName(m), "mate");
    EXPECT_EQ(shown.size(), 1u);
    destroy(m);
    QWidget* again = OpenMateWindow();
    // The maker's count proves that a new window was built. Comparing with the old pointer would
    // not, since the allocator may reuse its address.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(find(again), again);
    destroy(again);
}

TEST_F(ModuleWindows, RegisteredMakerAndFailedLoads)
{
    int askedNumber = 0;
    // Number 1 opens, 2 throws and must lead to one message carrying the exception's text, and 3
    // returns null and must add no message. Both failures use up their number, so the next window
    // is 4.
    ModuleWindowFactory::instance().setMaker(Module::Loci, [&](UiServices&, int number) -> QWidget* {
        askedNumber = number;
        if (number == 2) throw std::runtime_error("loci.inp is missing");
        if (number == 3) return nullptr;   // the window has told the user itself
        return new QLabel(QStringLiteral("loci"));
    });
    QWidget* w = OpenModuleWindow(Module::Loci);
    ASSERT_TRUE(w);
    EXPECT_EQ(windowClassName(w), "Loci");
    EXPECT_EQ(askedNumber, 1);
    EXPECT_EQ(OpenModuleWindow(Module::Loci), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("loci.inp is missing"));
    EXPECT_EQ(OpenModuleWindow(Module::Loci), nullptr);
    EXPECT_EQ(ui.messages.size(), 1u);
    // The program goes on, and numbers are not given again.
    QWidget* next = OpenModuleWindow(Module::Loci);
    ASSERT_TRUE(next);
    EXPECT_EQ(windowNumber(next), 4);
    EXPECT_EQ(shown.size(), 2u);
}
