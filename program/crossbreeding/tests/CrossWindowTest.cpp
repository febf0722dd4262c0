// Cross window offscreen: the start text, the system buttons and their tables, shading by
// a state flag (not the caption), the two pages of system 11 and separate windows.

#include "Canvas.h"
#include "CoreData.h"
#include "CrossWindow.h"
#include "GuiTestApp.h"
#include "LayoutCheck.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "WindowSizes.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace tavir;

namespace {

class CrossWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        core().assignProductionSystem(CoreData::builtInDefault());
    }
    // Whether any pixel of the picture has this colour.
    static bool shows(const Canvas* c, const QColor& colour)
    {
        const QImage& img = c->image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == colour) return true;
        return false;
    }
    ScriptedUi ui;
};

TEST_F(CrossWindowTest, OpensWithStartTextAndCaptions)
{
    auto w = std::make_unique<CrossWindow>(ui, 1);
    EXPECT_EQ(w->windowTitle(), LT("MV006_0021") + " 1     " + core().SystemName);
    EXPECT_EQ(w->systemButton(0)->text(), LT("MV006_0001"));
    EXPECT_EQ(w->systemButton(11)->text(), LT("MV006_0012") + QChar(0xD7) + LT("MV006_0013"));
    EXPECT_EQ(w->page().lines.size(), 5u);
    EXPECT_TRUE(shows(w->picture(), Qt::white));
}

TEST_F(CrossWindowTest, ShadingKeepsItsStateAndPage)
{
    auto w = std::make_unique<CrossWindow>(ui, 1);
    // Before any system: the pure-breed table.
    w->clickShading();
    EXPECT_TRUE(w->shadingOn());
    EXPECT_EQ(w->lastSystem(), 0);
    EXPECT_EQ(w->findChild<QPushButton*>("Shading")->text(), LT("MV006_0023"));
    // The caption no longer decides: the toggle works whatever the texts are.
    LangTexts::instance().store("MV006_0023", "x");
    w->clickShading();
    EXPECT_FALSE(w->shadingOn());
    w->clickShading();
    EXPECT_TRUE(w->shadingOn());

    w->clickSystem(11);
    EXPECT_EQ(w->systemPage(), 1);
    EXPECT_EQ(w->systemButton(11)->text(), LT("MV006_0050"));
    const QString firstRow = w->page().lines.back().front().text;
    w->clickShading();   // same page again
    EXPECT_EQ(w->systemPage(), 1);
    EXPECT_EQ(w->page().lines.back().front().text, firstRow);
    w->clickSystem(11);
    EXPECT_EQ(w->systemPage(), 0);
    EXPECT_EQ(w->systemButton(11)->text(), LT("MV006_0048"));
}

TEST_F(CrossWindowTest, EverySystemPrintsItsTable)
{
    auto w = std::make_unique<CrossWindow>(ui, 1);
    for (int s = 0; s < CrossSystems; ++s) {
        w->clickSystem(s);
        EXPECT_EQ(w->lastSystem(), s);
        EXPECT_GE(w->page().lines.size(), s == 6 || s == 9 ? 5u : 6u) << s;
    }
    EXPECT_EQ(ui.busyDepth, 0);
    // Column 5 prints in yellow (full shade while shading is off).
    w->clickSystem(0);
    EXPECT_TRUE(shows(w->picture(), QColor(255, 255, 0)));
}

// Every system's table, plain and shaded, keeps each row label clear of the row's first
// number and every text whole, at the default size, the smallest and maximised.
TEST_F(CrossWindowTest, EverySystemKeepsItsTextsWholeAndApartAtEverySize)
{
    checkAtEverySize(new CrossWindow(ui, 1), [&](QWidget* w, const QString& size) {
        auto* cross = qobject_cast<CrossWindow*>(w);
        ASSERT_TRUE(cross);
        for (bool shaded : {false, true}) {
            if (cross->shadingOn() != shaded) cross->clickShading();
            for (int s = 0; s < CrossSystems; ++s) {
                cross->clickSystem(s);
                // Every piece of the system's page that has letters.
                int pieces = 0;
                for (const CrossLine& line : cross->page().lines)
                    for (const CrossPiece& piece : line) pieces += !piece.text.trimmed().isEmpty();
                const QStringList problems = drawnTextProblems(w, {{}, pieces});
                EXPECT_TRUE(problems.isEmpty()) << "system " << s << (shaded ? " shaded" : "") << " at its "
                                                << size.toStdString() << ":\n" << problems.join(u'\n').toStdString();
            }
        }
    });
}

TEST_F(CrossWindowTest, WindowsKeepTheirOwnState)
{
    auto a = std::make_unique<CrossWindow>(ui, 1), b = std::make_unique<CrossWindow>(ui, 2);
    a->clickShading();
    a->clickSystem(4);
    EXPECT_FALSE(b->shadingOn());
    EXPECT_EQ(b->lastSystem(), 0);
    EXPECT_TRUE(b->windowTitle().contains(" 2     "));
}

} // namespace
