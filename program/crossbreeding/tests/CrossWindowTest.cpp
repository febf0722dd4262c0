// Cross window offscreen: the start text and the core-data listing at load, the system
// buttons and their tables, shading by a state flag (not the caption), the two pages of
// system 11 and separate windows.

#include "Canvas.h"
#include "CoreData.h"
#include "CoreDataListing.h"
#include "CrossWindow.h"
#include "DataView.h"
#include "GuiTestApp.h"
#include "LayoutCheck.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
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
    // The core-data listing comes up with the data the window opened with, and an open one
    // is refreshed.
    ASSERT_NE(dataViewWindow(), nullptr);
    EXPECT_EQ(dataViewWindow()->lines(), coreDataListing(core()));
    core().PhenSD[1] = 99;
    auto second = std::make_unique<CrossWindow>(ui, 2);
    EXPECT_EQ(dataViewWindow()->lines(), coreDataListing(core()));
    delete dataViewWindow();
}

TEST_F(CrossWindowTest, ShadingKeepsItsStateAndTurnsSystemElevensPage)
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

    // System 11 turns its page at every entry, a redraw for the shading included.
    struct Step { bool shading; int page; const char* caption; const char* title; } steps[] = {
        {false, 1, "MV006_0050", "MV006_0051"}, {true, 0, "MV006_0048", "MV006_0049"},
        {true, 1, "MV006_0050", "MV006_0051"}, {false, 0, "MV006_0048", "MV006_0049"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caption);
        const bool shaded = w->shadingOn();
        if (step.shading) w->clickShading();
        else w->clickSystem(11);
        EXPECT_EQ(w->shadingOn(), step.shading ? !shaded : shaded);
        EXPECT_EQ(w->lastSystem(), 11);
        EXPECT_EQ(w->systemPage(), step.page);
        EXPECT_EQ(w->systemButton(11)->text(), LT(step.caption));
        EXPECT_EQ(w->page().lines.front().front().text, QString(45, ' ') + LT(step.title));
        // The last row's shared breed: 2 on the first page, 4 on the second.
        EXPECT_EQ(w->page().lines.back().front().text.mid(3, 1), step.page == 1 ? "2" : "4");
    }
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
