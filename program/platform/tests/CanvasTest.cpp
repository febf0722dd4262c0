#include "Canvas.h"
#include "GuiTestApp.h"
#include "LayoutCheck.h"
#include "Palette.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tavir;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A 200 x 100 canvas, white, with the given user corners.
struct Surface {
    bool appReady = (ensureGuiApp(), true);   // before the widget
    Canvas c;
    Surface(double x1, double y1, double x2, double y2)
    {
        c.resize(200, 100);
        c.setBackColor(Qt::white);
        c.clear();
        EXPECT_TRUE(c.setScaleCorners(x1, y1, x2, y2));
    }
    // Whether any pixel within one pixel of the image point has the colour.
    bool nearPixel(int px, int py, const QColor& colour) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (c.image().valid(px + dx, py + dy) && c.image().pixelColor(px + dx, py + dy) == colour)
                    return true;
        return false;
    }
    // Bounding box of the pixels that differ from white.
    QRect inked() const
    {
        QRect r;
        for (int y = 0; y < c.image().height(); ++y)
            for (int x = 0; x < c.image().width(); ++x)
                if (c.image().pixelColor(x, y) != QColor(Qt::white)) r |= QRect(x, y, 1, 1);
        return r;
    }
};

} // namespace

TEST(Palette, SixteenColoursAndClampedIndex)
{
    const int rgb[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                            {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                            {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                            {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qbColor(i), QColor(rgb[i][0], rgb[i][1], rgb[i][2]));
    }
    EXPECT_EQ(qbColor(-1), qbColor(0));
    EXPECT_EQ(qbColor(16), qbColor(15));
    EXPECT_EQ(qbColor(std::numeric_limits<int>::min()), qbColor(0));
    EXPECT_EQ(rgbColor(214, 300, -4), QColor(214, 255, 0));
}

TEST(Twips, FifteenPerPixelBothWays)
{
    EXPECT_EQ(twipsToPixels(7200), 480);
    EXPECT_EQ(twipsToPixels(5400), 360);
    EXPECT_EQ(pixelsToTwips(480), 7200);
    EXPECT_EQ(twipsToPixels(22), 1);     // nearest pixel
    EXPECT_EQ(twipsToPixels(23), 2);
    EXPECT_EQ(twipsToPixels(-23), -2);
    for (int px : {0, 1, 7, 640, 1920})
        EXPECT_EQ(twipsToPixels(pixelsToTwips(px)), px);
}

TEST(Canvas, LineBoxAndCircleLandWhereUserCoordinatesSayYUp)
{
    Surface s(0, 1, 1, 0);   // y points up
    s.c.line(0, 0.5, 1, 0.5, qbColor(1));
    EXPECT_EQ(s.c.pixelAt(0.5, 0.5), qbColor(1));
    EXPECT_EQ(s.c.image().pixelColor(100, 50), qbColor(1));
    EXPECT_EQ(s.c.pixelAt(0.5, 0.7), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(s.c.currentX(), 1);
    EXPECT_DOUBLE_EQ(s.c.currentY(), 0.5);

    // A box high up in user y lies near the top of the image.
    s.c.filledBox(0.1, 0.9, 0.3, 0.7, qbColor(12));
    EXPECT_EQ(s.c.pixelAt(0.2, 0.8), qbColor(12));
    EXPECT_EQ(s.c.image().pixelColor(40, 20), qbColor(12));
    EXPECT_EQ(s.c.image().pixelColor(40, 80), QColor(Qt::white));

    // Outline box with a solid fill.
    s.c.setFillStyle(Canvas::FillStyle::Solid);
    s.c.setFillColor(qbColor(14));
    s.c.box(0.6, 0.4, 0.9, 0.1, qbColor(0));
    EXPECT_EQ(s.c.pixelAt(0.75, 0.25), qbColor(14));
    EXPECT_EQ(s.c.image().pixelColor(120, 75), qbColor(0));   // left edge, x = 0.6

    // lineTo continues from the drawing position.
    s.c.setCurrent(0, 0);
    s.c.lineTo(0, 1, qbColor(2));
    EXPECT_EQ(s.c.image().pixelColor(0, 30), qbColor(2));
}

TEST(Canvas, CircleRadiusIsInHorizontalUnits)
{
    Surface s(0, 5, 20, 0);   // 10 pixels per unit across, 20 up
    s.c.setFillStyle(Canvas::FillStyle::Transparent);
    s.c.circle(10, 2.5, 3, qbColor(4));   // centre pixel (100, 50), radius 30 pixels
    EXPECT_TRUE(s.nearPixel(130, 50, qbColor(4)));
    EXPECT_TRUE(s.nearPixel(70, 50, qbColor(4)));
    EXPECT_TRUE(s.nearPixel(100, 20, qbColor(4)));   // round on the screen, not 60 pixels high
    EXPECT_TRUE(s.nearPixel(100, 80, qbColor(4)));
    EXPECT_EQ(s.c.image().pixelColor(100, 50), QColor(Qt::white));   // not filled
    EXPECT_EQ(s.inked(), QRect(70, 20, 61, 61));

    s.c.setFillStyle(Canvas::FillStyle::Solid);
    s.c.setFillColor(qbColor(9));
    s.c.circle(10, 2.5, 1, qbColor(4));
    EXPECT_EQ(s.c.image().pixelColor(100, 50), qbColor(9));
}

TEST(Canvas, TextSitsBelowAndRightOfItsPositionAndMovesToTheNextLine)
{
    for (bool yUp : {true, false}) {
        SCOPED_TRACE(yUp ? "y up" : "y down");
        Surface s(0, yUp ? 1 : 0, 1, yUp ? 0 : 1);
        const double y = yUp ? 0.8 : 0.2;   // 20 pixels from the top either way
        s.c.text(0.25, y, QStringLiteral("Hello"));
        const QRect ink = s.inked();
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), 49);
        EXPECT_GE(ink.top(), 20);
        EXPECT_LE(ink.right(), 50 + s.c.textWidth(QStringLiteral("Hello")) * 200 + 1);
        EXPECT_LE(ink.bottom(), 20 + s.c.textHeight() * 100 + 1);
        EXPECT_GT(s.c.textHeight(), 0);

        // The next line starts at the left edge, one text height further down.
        EXPECT_DOUBLE_EQ(s.c.currentX(), 0);
        EXPECT_NEAR(s.c.currentY(), yUp ? y - s.c.textHeight() : y + s.c.textHeight(), 1e-12);

        // Text that does not end its line lets the next follow it.
        s.c.text(0.1, y, QStringLiteral("ab"), Canvas::TextEnd::SameLine);
        EXPECT_NEAR(s.c.currentX(), 0.1 + s.c.textWidth(QStringLiteral("ab")), 1e-12);
        EXPECT_DOUBLE_EQ(s.c.currentY(), y);
    }
}

TEST(Canvas, RotatedTextAtNinetyDegreesRunsUpwards)
{
    Surface s(0, 0, 200, 100);
    s.c.setFontSize(12);
    s.c.rotatedText(100, 90, QStringLiteral("Tavir"), 90, qbColor(4));
    const QRect ink = s.inked();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_LE(ink.bottom(), 91);
    EXPECT_GE(ink.left(), 99);
}

TEST(Canvas, OverlayNeverTouchesTheImage)
{
    Surface s(0, 1, 1, 0);
    s.c.line(0, 0.5, 1, 0.5);
    const QImage before = s.c.image();
    s.c.overlayLine(0.5, 0, 0.5, 1, qbColor(12));
    s.c.overlayBox(0.1, 0.9, 0.2, 0.8, qbColor(12));
    s.c.overlayText(0.6, 0.9, QStringLiteral("x = 0.6"), qbColor(12));
    EXPECT_EQ(s.c.image(), before);
    EXPECT_EQ(s.c.composed().pixelColor(100, 20), qbColor(12));
    s.c.grab();   // a real paint
    EXPECT_EQ(s.c.image(), before);
    s.c.clearOverlay();
    EXPECT_FALSE(s.c.hasOverlay());
    EXPECT_EQ(s.c.composed(), before);
}

// In exclusive-or mode a figure takes the exclusive-or of its colour with what lies under it,
// and the same figure drawn again gives the image back; texts still paint over.
TEST(Canvas, ExclusiveOrFiguresDrawnTwiceRestoreTheImage)
{
    Surface s(0, 0, 1, 1);
    s.c.setBackColor(rgbColor(0, 0, 128));
    s.c.clear();
    s.c.line(0.5, 0, 0.5, 1, qbColor(3));
    const QImage before = s.c.image();
    s.c.setDrawMode(Canvas::DrawMode::Xor);
    s.c.line(0, 0.5, 1, 0.5, qbColor(15));
    s.c.filledBox(0.1, 0.1, 0.2, 0.2, qbColor(14));
    s.c.point(0.8, 0.2, qbColor(15));
    EXPECT_EQ(s.c.pixelAt(0.25, 0.5), rgbColor(255, 255, 127));   // over the background
    EXPECT_EQ(s.c.pixelAt(0.5, 0.5), rgbColor(255, 127, 127));    // over the copied line
    EXPECT_EQ(s.c.pixelAt(0.15, 0.15), rgbColor(255, 255, 128));
    EXPECT_EQ(s.c.pixelAt(0.8, 0.2), rgbColor(255, 255, 127));
    EXPECT_EQ(s.c.image().pixelColor(50, 50).alpha(), 255);
    s.c.line(0, 0.5, 1, 0.5, qbColor(15));
    s.c.filledBox(0.1, 0.1, 0.2, 0.2, qbColor(14));
    s.c.point(0.8, 0.2, qbColor(15));
    EXPECT_EQ(s.c.image(), before);

    s.c.setForeColor(qbColor(0));
    s.c.text(0.05, 0.6, QStringLiteral("MMM"));
    bool black = false;
    for (int y = 60; y < 80; ++y)
        for (int x = 10; x < 60; ++x) black = black || s.c.image().pixelColor(x, y) == qbColor(0);
    EXPECT_TRUE(black);
    s.c.setDrawMode(Canvas::DrawMode::Copy);
    s.c.line(0, 0.9, 1, 0.9, qbColor(15));
    EXPECT_EQ(s.c.pixelAt(0.25, 0.9), qbColor(15));
}

TEST(Canvas, NonFiniteCoordinatesDrawNothing)
{
    Surface s(0, 1, 1, 0);
    const QImage blank = s.c.image();
    for (double bad : {NaN, Inf, -Inf}) {
        SCOPED_TRACE(bad);
        s.c.line(bad, 0.5, 1, 0.5);
        s.c.line(0, 0.5, 1, bad);
        s.c.box(0, 0, bad, 1);
        s.c.filledBox(bad, 0, 1, 1);
        s.c.circle(0.5, 0.5, bad);
        s.c.circle(bad, 0.5, 0.1);
        s.c.arc(0.5, 0.5, 0.1, 0, bad);
        s.c.ellipse(0.5, 0.5, 0.1, bad);
        s.c.point(bad, bad);
        s.c.text(bad, 0.5, QStringLiteral("x"));
        s.c.rotatedText(0.5, 0.5, QStringLiteral("x"), bad);
        s.c.overlayLine(bad, 0, 1, 1, Qt::red);
        EXPECT_FALSE(s.c.pixelAt(bad, 0.5).isValid());
    }
    EXPECT_EQ(s.c.image(), blank);
    EXPECT_FALSE(s.c.hasOverlay());
}

TEST(Canvas, HugeCoordinatesAreClippedNotWrapped)
{
    Surface s(0, 1, 1, 0);
    s.c.line(0.5, 0.5, 1e300, 0.5, qbColor(1));      // the visible half still shows
    EXPECT_EQ(s.c.pixelAt(0.75, 0.5), qbColor(1));
    EXPECT_EQ(s.c.pixelAt(0.25, 0.5), QColor(Qt::white));
    s.c.line(0.5, 0.5, 1e12, 1e12, qbColor(2));   // a diagonal keeps its slope when clipped
    EXPECT_TRUE(s.nearPixel(150, 25, qbColor(2)));
    EXPECT_TRUE(s.nearPixel(198, 1, qbColor(2)));
    s.c.filledBox(-1e300, 0.2, 1e300, 0.1, qbColor(3));
    EXPECT_EQ(s.c.image().pixelColor(0, 85), qbColor(3));
    EXPECT_EQ(s.c.image().pixelColor(199, 85), qbColor(3));
    s.c.circle(0.5, 0.5, 1e300);   // skipped, no crash
    s.c.text(1e300, 0.5, QStringLiteral("far"));
    EXPECT_FALSE(s.c.pixelAt(1e300, 0.5).isValid());
}

TEST(Canvas, ZeroSizeScaleIsRefused)
{
    Surface s(0, 1, 1, 0);
    EXPECT_FALSE(s.c.setScale(0, 0, 0, 1));
    EXPECT_FALSE(s.c.setScale(0, 0, 1, 0));
    EXPECT_FALSE(s.c.setScaleCorners(1, 1, 1, 0));
    EXPECT_FALSE(s.c.setScale(NaN, 0, 1, 1));
    EXPECT_DOUBLE_EQ(s.c.scaleTop(), 1);
    EXPECT_DOUBLE_EQ(s.c.scaleHeight(), -1);

    Canvas empty;   // a canvas of no size draws nothing and converts safely
    empty.resize(0, 0);
    empty.setScaleCorners(0, 1, 1, 0);
    empty.line(0, 0, 1, 1);
    empty.text(0, 0, QStringLiteral("x"));
    EXPECT_TRUE(std::isfinite(empty.pixelToUser(5, 5).x()));
}

TEST(Canvas, ModesAndConversionsRoundTrip)
{
    ensureGuiApp();
    Canvas c;
    c.resize(300, 150);
    EXPECT_EQ(c.scaleMode(), Canvas::ScaleMode::Pixels);
    EXPECT_EQ(c.userToPixel(12, 34), QPointF(12, 34));
    c.setScaleMode(Canvas::ScaleMode::Twips);
    EXPECT_EQ(c.userToPixel(150, 300), QPointF(10, 20));
    EXPECT_DOUBLE_EQ(c.scaleWidth(), 4500);

    c.setScale(-2, 3, 4, -6);   // the old Scale (-2, 3)-(2, -3)
    EXPECT_EQ(c.userToPixel(-2, 3), QPointF(0, 0));
    EXPECT_EQ(c.userToPixel(2, -3), QPointF(300, 150));
    const QPointF u = c.pixelToUser(c.userToPixel(0.7, -1.3));
    EXPECT_NEAR(u.x(), 0.7, 1e-12);
    EXPECT_NEAR(u.y(), -1.3, 1e-12);

    // A user scale keeps its numbers over a resize; the drawing is kept where it fits.
    c.setBackColor(Qt::white);
    c.clear();
    c.filledBox(-2, 3, -1, 2, qbColor(4));
    c.resize(600, 300);
    c.filledBox(-2, 3, -1.99, 2.99);   // draws through the new size
    EXPECT_EQ(c.image().size(), QSize(600, 300));
    EXPECT_EQ(c.userToPixel(2, -3), QPointF(600, 300));
    EXPECT_EQ(c.image().pixelColor(10, 10), qbColor(4));
    EXPECT_EQ(c.image().pixelColor(500, 250), QColor(Qt::white));
}

TEST(Canvas, MouseEventsArriveInUserCoordinates)
{
    Surface s(0, 1, 1, 0);
    double gotX = -1, gotY = -1;
    Qt::MouseButtons gotButtons;
    Qt::KeyboardModifiers gotMods;
    QObject::connect(&s.c, &Canvas::mousePressed, [&](double x, double y, Qt::MouseButtons b, Qt::KeyboardModifiers m) {
        gotX = x; gotY = y; gotButtons = b; gotMods = m;
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 25), s.c.mapToGlobal(QPointF(50, 25)),
                      Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&s.c, &press);
    EXPECT_DOUBLE_EQ(gotX, 0.25);
    EXPECT_DOUBLE_EQ(gotY, 0.75);
    EXPECT_EQ(gotButtons, Qt::MouseButtons(Qt::RightButton));
    EXPECT_EQ(gotMods, Qt::KeyboardModifiers(Qt::ShiftModifier));

    s.c.setCurrent(0.4, 0.4);
    s.c.clear();   // clearing also puts the drawing position back at (0, 0)
    EXPECT_DOUBLE_EQ(s.c.currentX(), 0);
    EXPECT_DOUBLE_EQ(s.c.currentY(), 0);
}

TEST(Canvas, LinesAndPolylineDrawLikeSingleLinesAndSkipBadPoints)
{
    Surface s(0, 1, 10, 0);
    s.c.lines({QLineF(1, 0.2, 9, 0.2), QLineF(5, 0.1, 5, 0.9), QLineF(NaN, 0.5, 3, 0.5)}, qbColor(4));
    EXPECT_EQ(s.c.pixelAt(3, 0.2), qbColor(4));
    EXPECT_EQ(s.c.pixelAt(5, 0.6), qbColor(4));
    EXPECT_EQ(s.c.pixelAt(2, 0.5), QColor(Qt::white));   // the segment with NaN is skipped
    s.c.polyline({QPointF(1, 0.8), QPointF(4, 0.8), QPointF(4, Inf), QPointF(8, 0.8)}, qbColor(2));
    EXPECT_EQ(s.c.pixelAt(2, 0.8), qbColor(2));
    EXPECT_EQ(s.c.pixelAt(6, 0.8), QColor(Qt::white));   // both pieces through the infinite point go
    EXPECT_DOUBLE_EQ(s.c.currentX(), 8);
}

TEST(Canvas, DrawnTextsKeepTheInkedRectangleAndPanelUntilCleared)
{
    Surface s(0, 0, 200, 100);
    s.c.text(20, 10, QStringLiteral("  Hello  "));
    s.c.beginPanel(QStringLiteral("plot"), 100, 0, 200, 100);
    s.c.rotatedText(150, 90, QStringLiteral("Up"), 90);
    s.c.text(120, 20, QStringLiteral("a\nbc"));
    s.c.endPanel();
    s.c.text(0, 80, QStringLiteral("   "));   // blanks only: nothing shows

    const auto& t = s.c.drawnTexts();
    ASSERT_EQ(t.size(), 4u);
    // Blanks at either end take no room: the rectangle covers the letters the image shows.
    EXPECT_EQ(t[0].text, QStringLiteral("Hello"));
    EXPECT_EQ(t[0].panel, -1);
    const QRect ink = s.inked();
    EXPECT_NEAR(t[0].rect.left(), ink.left(), 2);
    EXPECT_NEAR(t[0].rect.width(), s.c.textWidth(QStringLiteral("Hello")), 1e-9);
    EXPECT_GE(ink.right(), t[0].rect.right() - 3);
    // A turned text covers a tall, narrow rectangle above its anchor.
    EXPECT_GT(t[1].rect.height(), t[1].rect.width());
    EXPECT_NEAR(t[1].rect.bottom(), 90, 1);
    // Each line of a text is one drawn text, in the panel begun before it.
    EXPECT_EQ(t[2].text, QStringLiteral("a"));
    EXPECT_EQ(t[3].text, QStringLiteral("bc"));
    EXPECT_NEAR(t[3].rect.top(), t[2].rect.bottom(), 1e-9);
    ASSERT_EQ(s.c.panels().size(), 1u);
    EXPECT_EQ(t[3].panel, 0);
    EXPECT_EQ(s.c.panels()[0].rect, QRectF(100, 0, 100, 100));

    // A filled box over the whole of a text removes it; over a part, marks it covered.
    s.c.filledBox(0, 0, 99, 40, Qt::white);
    s.c.filledBox(120, 20, 122, 60, Qt::red);
    ASSERT_EQ(s.c.drawnTexts().size(), 3u);
    EXPECT_EQ(s.c.drawnTexts()[0].text, QStringLiteral("Up"));
    EXPECT_FALSE(s.c.drawnTexts()[0].covered);
    EXPECT_TRUE(s.c.drawnTexts()[1].covered);

    s.c.clear();
    EXPECT_TRUE(s.c.drawnTexts().empty());
    EXPECT_TRUE(s.c.panels().empty());
    s.c.text(10, 10, QStringLiteral("x"));
    EXPECT_EQ(s.c.drawnTexts()[0].panel, -1);   // clear ends the panel too
}

TEST(DrawnTextCheck, FindsTextsOutsideTheirPanelOrCanvasAndOverlapsLessTheExceptions)
{
    ensureGuiApp();
    QWidget window;
    window.resize(300, 150);
    auto* c = new Canvas(&window);
    c->setObjectName(QStringLiteral("Graph"));
    c->setGeometry(0, 0, 200, 100);
    c->setBackColor(Qt::white);
    c->clear();
    const double h = c->textHeight();

    c->text(10, 10, QStringLiteral("Sound"));
    c->text(10, 10 + h, QStringLiteral("Stacked"));   // the next line touches, no more
    c->text(190, 40, QStringLiteral("Cut"));           // past the right edge
    c->beginPanel(QStringLiteral("Legend"), 100, 60, 150, 100);
    c->text(125, 70, QStringLiteral("Long legend"));   // past the panel's right side
    c->endPanel();
    c->text(12, 10 + h / 2, QStringLiteral("On top"));  // on "Sound" and "Stacked"

    using Kind = DrawnTextException::Kind;
    const DrawnTextsExpected all{{QStringLiteral("Sound"), QStringLiteral("Stacked"), QStringLiteral("Cut"),
                                  QStringLiteral("Long legend"), QStringLiteral("On top")}, 5};
    const QStringList found = drawnTextProblems(&window, all);
    EXPECT_EQ(found.size(), 4) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("\"Cut\" runs outside the canvas (right")).size() == 1);
    EXPECT_TRUE(found.filter(QStringLiteral("\"Long legend\" runs outside panel Legend (right")).size() == 1);
    EXPECT_TRUE(found.filter(QStringLiteral("Graph: \"Sound\" overlaps \"On top\"")).size() == 1);
    EXPECT_TRUE(found.filter(QStringLiteral("\"Stacked\" overlaps \"On top\"")).size() == 1);

    DrawnTextOptions options;
    options.exceptions = {
        {Kind::Outside, QStringLiteral("Graph"), QStringLiteral("Cut|Long.*"), {}, QStringLiteral("test")},
        {Kind::Overlap, {}, QStringLiteral("On top"), QStringLiteral("S.*"), QStringLiteral("test")},
    };
    EXPECT_EQ(drawnTextProblems(&window, all, options), QStringList());
    // An exception names its canvas; another canvas's texts are still checked.
    options.exceptions[0].canvas = QStringLiteral("Other");
    EXPECT_EQ(drawnTextProblems(&window, all, options).size(), 2);

    // Texts count only where the window shows the canvas: a canvas half outside its window
    // cuts the texts on its hidden part.
    c->clear();
    c->text(120, 10, QStringLiteral("Hidden half"));
    window.resize(130, 150);
    EXPECT_EQ(drawnTextProblems(&window, {{QStringLiteral("Hidden half")}}).size(), 1);
}

// A drawing that shows nothing fails the check: an empty canvas, a hidden one, one on a page
// not shown and one scrolled out of view, against the texts or the number of texts expected.
TEST(DrawnTextCheck, AWindowThatDrawsNothingFails)
{
    ensureGuiApp();
    QWidget window;
    window.resize(300, 150);
    auto* pages = new QStackedWidget(&window);
    pages->setGeometry(0, 0, 300, 150);
    auto* first = new QWidget;
    auto* second = new QWidget;
    pages->addWidget(first);
    pages->addWidget(second);
    auto* c = new Canvas(second);
    c->setObjectName(QStringLiteral("Graph"));
    c->setGeometry(0, 0, 200, 100);
    c->setBackColor(Qt::white);
    c->clear();
    window.show();
    const DrawnTextsExpected named{{QStringLiteral("Generation"), QStringLiteral("Mean .*")}, 2};
    const DrawnTextsExpected counted{{}, 2};

    // Nothing drawn yet.
    pages->setCurrentWidget(second);
    EXPECT_EQ(drawnTextProblems(&window, named),
              QStringList({QStringLiteral("\"Generation\" is not drawn on a shown canvas"),
                           QStringLiteral("\"Mean .*\" is not drawn on a shown canvas"),
                           QStringLiteral("expected at least 2 drawn texts, found 0")}));
    EXPECT_EQ(drawnTextProblems(&window, counted), QStringList(QStringLiteral("expected at least 2 drawn texts, found 0")));
    EXPECT_EQ(drawnTextProblems(&window, {}), QStringList(QStringLiteral("expected at least 1 drawn texts, found 0")));
    // Only a drawing said to have no text passes empty.
    EXPECT_EQ(drawnTextProblems(&window, {{}, 0}), QStringList());

    c->text(10, 10, QStringLiteral("Generation"));
    c->text(10, 50, QStringLiteral("Mean 12.5"));
    EXPECT_EQ(drawnTextProblems(&window, named), QStringList());
    EXPECT_EQ(drawnTextProblems(&window, counted), QStringList());
    const auto failsBoth = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(drawnTextProblems(&window, named).size(), 3);
        EXPECT_EQ(drawnTextProblems(&window, counted).size(), 1);
    };
    pages->setCurrentWidget(first);
    failsBoth("on a page not shown");
    pages->setCurrentWidget(second);
    c->hide();
    failsBoth("hidden");
    c->show();
    c->move(0, 400);
    failsBoth("out of view");
    c->move(0, 0);
    EXPECT_EQ(drawnTextProblems(&window, named), QStringList());
    // A text that went missing is named.
    c->clear();
    c->text(10, 10, QStringLiteral("Generation"));
    c->text(10, 50, QStringLiteral("Year"));
    EXPECT_EQ(drawnTextProblems(&window, named), QStringList(QStringLiteral("\"Mean .*\" is not drawn on a shown canvas")));
}

// A scroll area shows its contents whole as the user scrolls: the checks take them whole, a
// part scrolled out of view included, and a control beside the area meets only what it shows.
TEST(DrawnTextCheck, ScrollAreaContentsAreCheckedWhole)
{
    ensureGuiApp();
    QWidget window;
    window.resize(300, 150);
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 300, 100);
    auto* contents = new QWidget;
    contents->resize(280, 400);
    area->setWidget(contents);
    auto* below = new QPushButton(QStringLiteral("Below"), &window);
    below->setGeometry(0, 100, 300, 40);
    auto* c = new Canvas(contents);
    c->setGeometry(0, 0, 280, 100);
    c->setBackColor(Qt::white);
    c->clear();
    auto* far = new Canvas(contents);
    far->setGeometry(0, 300, 280, 100);
    far->setBackColor(Qt::white);
    far->clear();
    auto* hidden = new QLabel(QStringLiteral("A caption far too long for its label"), contents);
    hidden->setGeometry(0, 200, 40, 20);
    auto* under = new QLabel(QStringLiteral("Under"), contents);
    under->setGeometry(0, 110, 100, 20);   // where the button lies, but scrolled out of view
    window.show();

    c->text(10, 10, QStringLiteral("Top"));
    far->text(10, 50, QStringLiteral("Far down"));
    EXPECT_EQ(drawnTextProblems(&window, {{QStringLiteral("Top"), QStringLiteral("Far down")}, 2}), QStringList());
    const QStringList layout = layoutProblems(&window);
    ASSERT_EQ(layout.size(), 1) << layout.join(u'\n').toStdString();
    EXPECT_TRUE(layout[0].startsWith(QStringLiteral("QLabel \"A caption far too long"))) << layout[0].toStdString();
    // Scrolled down, the label lies under nothing; the button still meets only the view.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_EQ(layoutProblems(&window), layout);
}

// Two option buttons side by side, each caption whole and no control over another: the check
// still finds a caption that ends as near the next mark as its own mark stands before it, since
// the reader cannot tell which mark it belongs to. A button or a bare mark after it, a mark on
// another line or one a little farther off is no problem.
TEST(LayoutCheck, CaptionAsNearTheNextMarkAsItsOwnIsFound)
{
    ensureGuiApp();
    struct Row { const char* name; int gap; bool nextIsMark; int down; bool problem; } rows[] = {
        {"next option at the end of the control", 0, true, 0, true},
        {"next option a little farther", 20, true, 0, false},
        {"next option on the line below", 0, true, 30, false},
        {"a button at the end of the control", 0, false, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget window;
        window.resize(400, 100);
        auto* inb = new QRadioButton(QStringLiteral("Inbreeding"), &window);
        inb->setObjectName(QStringLiteral("OptInb"));
        inb->setGeometry(QRect(QPoint(0, 0), inb->sizeHint()));
        QAbstractButton* next = r.nextIsMark ? static_cast<QAbstractButton*>(new QRadioButton(QStringLiteral("EBVs"), &window))
                                             : new QPushButton(QStringLiteral("EBVs"), &window);
        next->setGeometry(QRect(QPoint(inb->width() + r.gap, r.down), next->sizeHint()));
        window.show();
        const QStringList p = layoutProblems(&window);
        if (r.problem) {
            ASSERT_EQ(p.size(), 1) << p.join(u'\n').toStdString();
            EXPECT_TRUE(p[0].startsWith(QStringLiteral("OptInb \"Inbreeding\": the caption ends"))) << p[0].toStdString();
        } else {
            EXPECT_EQ(p, QStringList());
        }
    }
}
