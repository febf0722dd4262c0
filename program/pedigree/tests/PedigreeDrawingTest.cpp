#include "PedigreeDrawing.h"

#include "Canvas.h"
#include "GuiTestApp.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {

// The label offsets are f × 15 and f × 20 + 75 units of the scale the layout was made in, so
// they grow in user units as the view zooms out and keep their size on the screen.
TEST(PedigreeDrawing, LabelOffsetsFollowTheZoomFromTheLayoutScale)
{
    ensureGuiApp();
    Canvas canvas;
    canvas.resize(400, 300);
    canvas.setFontSize(12);
    PedigreeLayout layout;
    PedigreeDrawing drawing(canvas, layout);
    const struct { double width, height; bool layoutScale; double dx, dy; } cases[] = {
        {6000, 4500, false, 180, 315},    // no layout scale: the present units
        {6000, 4500, true, 180, 315},     // the layout's own scale
        {12000, 9000, true, 360, 630},    // zoomed out by 2
        {3000, 2250, true, 90, 157.5},    // zoomed in by 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        canvas.setScale(0, 0, c.width, c.height);
        drawing.setLayoutScale(c.layoutScale ? 6000 : 0, c.layoutScale ? 4500 : 0);
        drawing.offxy();
        EXPECT_DOUBLE_EQ(drawing.labelDX(), c.dx);
        EXPECT_DOUBLE_EQ(drawing.labelDY(), c.dy);
    }
}

// The relatives are walked depth first, once per path: the sire's whole line before the
// dam's, each progeny's line before the next progeny's. Animal 5 of full sibs 3 and 4 meets
// its grandparents twice; founder 1 reaches 5 through 3 and through 4.
TEST(PedigreeDrawing, RelativesAreDrawnOncePerPathInWalkOrder)
{
    ensureGuiApp();
    Canvas canvas;
    PedigreeLayout layout;
    layout.setPedigree({0, 0, 0, 1, 1, 3, 3}, {0, 0, 0, 2, 2, 4, 0});
    layout.locateAll();
    layout.FillProgeny();
    const PedigreeDrawing drawing(canvas, layout);
    using L = PedigreeDrawing::Link;
    EXPECT_EQ(drawing.ancestorLinks(5),
              (std::vector<L>{{3, 5, 12}, {1, 3, 12}, {2, 3, 14}, {4, 5, 14}, {1, 4, 12}, {2, 4, 14}}));
    EXPECT_EQ(drawing.descendantLinks(1), (std::vector<L>{{1, 3, 12}, {3, 5, 12}, {3, 6, 12}, {1, 4, 12}, {4, 5, 14}}));
    EXPECT_EQ(drawing.descendantLinks(2), (std::vector<L>{{2, 3, 14}, {3, 5, 12}, {3, 6, 12}, {2, 4, 14}, {4, 5, 14}}));
    EXPECT_TRUE(drawing.ancestorLinks(1).empty());
    EXPECT_TRUE(drawing.descendantLinks(6).empty());
}

} // namespace
