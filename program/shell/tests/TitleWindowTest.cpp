/*
 * Checks the title window and its text drawing without reference images: text is painted on a grey
 * ground, and the tests look at which pixels differ from it or match a layer colour. The last test
 * takes a splash through loading, timed reveal and two dismissals. Each test calls ensureGuiApp
 * before it paints or creates widgets.
 */
#include "Frm_Splash.h"
#include "GuiTestSupport.h"
#include "ScriptedUi.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

// Must differ from every layer colour passed to drawn, or inked would miss that layer.
const QColor kGround(128, 128, 128);

// The box around every pixel that is not the ground colour.
QRect inked(const QImage& img)
{
    // Starts null; uniting with a null QRect yields the other one, so a blank image returns null.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != kGround) box |= QRect(x, y, 1, 1);
    return box;
}

bool hasColour(const QImage& img, const QColor& c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) return true;
    return false;
}

QImage drawn(short style, const QColor& first, const QColor& second, const QColor& main, int angle = 0)
{
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(kGround);
    QPainter p(&img);   // no antialiasing: every inked pixel has one of the layer colours
    // Must return true even for style 7, which leaves the image blank.
    EXPECT_TRUE(RotateText(p, "Tavir", "Times New Roman", true, false, 24, angle, style, first, second, main, 100, 100, 1));
    return img;
}

void waitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        // Each pass runs events for about 20 ms so timers can fire. A timeout returns silently, so
        // callers must recheck the condition.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

TEST(TitleWindow, ReliefLayers)
{
    ensureGuiApp();
    const QImage a = drawn(1, QColor(), Qt::black, QColor(128, 0, 0));
    EXPECT_TRUE(hasColour(a, Qt::black));
    EXPECT_TRUE(hasColour(a, QColor(128, 0, 0)));
    const QImage b = drawn(1, Qt::white, Qt::black, QColor());
    EXPECT_TRUE(hasColour(b, Qt::white));
    EXPECT_FALSE(hasColour(b, QColor(128, 0, 0)));
    EXPECT_TRUE(inked(drawn(7, Qt::white, Qt::black, Qt::red)).isNull());   // an unknown style draws nothing
}

TEST(TitleWindow, AngleTurnsTheText)
{
    ensureGuiApp();
    const QRect flat = inked(drawn(0, QColor(), QColor(), Qt::black));
    const QRect up = inked(drawn(0, QColor(), QColor(), Qt::black, 90));
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(up.height(), up.width());
    // Y grows downwards, so a clockwise turn would put ink well below the start at y = 100.
    EXPECT_LE(up.bottom(), 100 + 2);   // counter-clockwise: the text runs upwards from its start
}

TEST(TitleWindow, RevealsThenDismissedSafely)
{
    ensureGuiApp();
    ScriptedUi ui;
    QWidget main;
    bool loaded = false;
    auto* splash = new Frm_Splash(ui, &main);
    splash->Form_Load([&] { loaded = true; }, QString());
    // No event loop has run yet, so the callback must fire inside Form_Load.
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(Frm_Splash::current(), splash);
    EXPECT_FALSE(inked(splash->image()).isNull());
    waitUntil([&] { return splash->elementsRevealed(); }, 60000);   // returns as soon as revealed; slack for loaded machines
    EXPECT_TRUE(splash->elementsRevealed());
    DismissSplash(ui);
    EXPECT_EQ(Frm_Splash::current(), nullptr);
    DismissSplash(ui);                       // a second dismissal finds no window
}
