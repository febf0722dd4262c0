/*
 * Checks helpers that clamp numbers with a warning, redraw a widget on resize or restore, carry a
 * stop request into a running loop and shift low-placed MDI windows up. Most tests walk a table of
 * rows, with SCOPED_TRACE marking the row in a failure. ScriptedUi records beeps and messages for
 * the assertions. Tests that build widgets call ensureGuiApp first, since Qt needs an application
 * object before a QWidget exists.
 */
#include "GuiTestApp.h"
#include "MaskEdBox.h"
#include "ScriptedUi.h"
#include "WindowState.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <cmath>

using namespace tavir;

TEST(ClampAndWarn, OutOfRangeTakesTheLimitBeepsWarnsAndRewritesTheBox)
{
    ensureGuiApp();
    const struct { double value; double expected; bool clamped; } rows[] = {
        {0.5, 0.5, false}, {0, 0, false}, {1, 1, false},
        {-0.2, 0, true}, {1.7, 1, true}, {NAN, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        ScriptedUi ui;
        MaskEdBox box;
        // Pads to the width given to ClampAndWarn: at width 4, 1.7 clamped to 1 must show as "
        // 1.0", so the rewrite has to go through this formatter.
        box.setFormatter([](int width, double v) { return QString::number(v, 'f', 1).rightJustified(width); });
        box.setText(QStringLiteral("typed"));
        double v = r.value;
        EXPECT_EQ(ClampAndWarn(ui, v, 0, 1, QStringLiteral("Heritability must lie between 0 and 1"), &box, 4), r.clamped);
        EXPECT_EQ(v, r.expected);
        EXPECT_EQ(ui.beeps, r.clamped ? 1 : 0);
        if (r.clamped) {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Heritability must lie between 0 and 1")});
            EXPECT_EQ(ui.messages.at(0).buttons, MsgButtons::Ok);
            EXPECT_EQ(box.text(), QString::number(r.expected, 'f', 1).rightJustified(4));
        } else {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(box.text(), QStringLiteral("typed"));   // an edited box is left alone
        }
    }

    // A plain line edit with a formatter of the caller's, and no box at all.
    ScriptedUi ui;
    QLineEdit plain;
    double v = 250;
    EXPECT_TRUE(ClampAndWarn(ui, v, 1, 99, "too many", &plain, [](double x) { return QString::number(x); }));
    EXPECT_EQ(plain.text(), QStringLiteral("99"));
    // The assignment yields v itself, so the call clamps v from -5 to 1 in place. A null box
    // leaves nothing to rewrite, yet the beep still sounds.
    EXPECT_TRUE(ClampAndWarn(ui, v = -5, 1, 99, "too few", nullptr, 3));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(ui.beeps, 2);
}

TEST(CountFromCoreData, AnyRealBecomesACountInRangeAndAClampIsTold)
{
    // Rounding comes before the range test, and only a change made by the limits is told: 19.6
    // becomes 20 silently, while 1000.5 rounds to 1001 and -0.7 to -1, so both are clamped with a
    // warning.
    const struct { double value; int expected; bool told; } rows[] = {
        {20, 20, false}, {19.6, 20, false}, {0, 0, false}, {1000.4, 1000, false},
        {2.1e9, 1000, true}, {-1e30, 0, true}, {1e300, 1000, true}, {NAN, 0, true},
        {INFINITY, 1000, true}, {-0.7, 0, true}, {1000.5, 1000, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        ScriptedUi ui;
        EXPECT_EQ(roundedCount(r.value, 0, 1000), r.expected);
        EXPECT_EQ(CountFromCoreData(ui, r.value, 0, 1000, QStringLiteral("Number of breeding males")), r.expected);
        EXPECT_EQ(ui.beeps, r.told ? 1 : 0);
        if (r.told) {
            ASSERT_EQ(ui.texts().size(), 1);
            EXPECT_TRUE(ui.texts().at(0).startsWith(QStringLiteral("Number of breeding males")));
        }
    }
    // Even with the whole int range allowed, 3e9 must be limited before conversion, because
    // casting an out-of-range double to int is undefined.
    EXPECT_EQ(roundedCount(3e9, INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(roundedCount(-3e9, INT_MIN, INT_MAX), INT_MIN);
}

TEST(RedrawOnResize, SkipsWhileLoadingOrMinimised)
{
    ensureGuiApp();
    QWidget w;
    LoadingState loading;
    int redraws = 0;
    redrawOnResize(&w, &loading, [&] { ++redraws; });
    const auto resizeTo = [&](int width) {
        QResizeEvent e(QSize(width, 100), w.size());
        QCoreApplication::sendEvent(&w, &e);
    };
    {
        LoadingGuard guard(loading);
        LoadingGuard nested(loading);
        resizeTo(200);
        EXPECT_TRUE(loading.isLoading());
    }
    EXPECT_FALSE(loading.isLoading());
    EXPECT_EQ(redraws, 0);
    resizeTo(300);
    EXPECT_EQ(redraws, 1);

    QWidget frame;   // a minimised frame around the watched widget
    auto* inner = new QWidget(&frame);
    int innerRedraws = 0;
    redrawOnResize(inner, nullptr, [&] { ++innerRedraws; });
    // Only the enclosing frame is minimised, not inner itself, so the redraw check has to look at
    // the window around the watched widget.
    frame.setWindowState(Qt::WindowMinimized);
    QResizeEvent e(QSize(50, 50), QSize(10, 10));
    QCoreApplication::sendEvent(inner, &e);
    EXPECT_EQ(innerRedraws, 0);
    frame.setWindowState(Qt::WindowNoState);
    QCoreApplication::sendEvent(inner, &e);
    EXPECT_EQ(innerRedraws, 1);
}

namespace {
void pumpEvents()
{
    // Handling an event can post further ones, hence several rounds; the 10 ms limit on each keeps
    // the wait short.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

// Restoring a minimised window draws once more, in an MDI frame or on its own, whatever state it
// goes back to; a restore while the window loads draws nothing.
TEST(RedrawOnResize, RestoringFromMinimisedRedrawsOnce)
{
    ensureGuiApp();
    const struct { const char* name; bool inMdi; bool maximised; bool areaGrows; bool loadingAtRestore; int redraws; } rows[] = {
        {"MDI frame", true, false, false, false, 1},
        {"MDI frame, maximised before", true, true, false, false, 1},
        {"MDI frame, maximised, the area grown meanwhile", true, true, true, false, 1},
        {"MDI frame, loading", true, false, false, true, 0},
        {"own window", false, false, false, false, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QMdiArea area;
        area.resize(600, 400);
        auto* window = new QWidget;
        auto* canvas = new QWidget;
        (new QVBoxLayout(window))->addWidget(canvas);
        LoadingState loading;
        int redraws = 0;
        redrawOnResize(canvas, &loading, [&] { ++redraws; });
        // The widget to minimise and restore: the subwindow frame in an MDI area, otherwise the
        // window itself. A window outside the area has no parent to delete it, so own does.
        QWidget* shown = window;
        std::unique_ptr<QWidget> own;
        if (r.inMdi) {
            area.show();
            shown = area.addSubWindow(window);
        } else {
            own.reset(window);
        }
        r.maximised ? shown->showMaximized() : shown->show();
        pumpEvents();
        shown->showMinimized();
        pumpEvents();
        if (r.areaGrows) area.resize(700, 500);
        pumpEvents();
        // Counted after minimising and growing the area, so the difference holds only redraws
        // caused by the restore.
        const int before = redraws;
        {
            std::optional<LoadingGuard> guard;
            if (r.loadingAtRestore) guard.emplace(loading);
            r.maximised ? shown->showMaximized() : shown->showNormal();
            // Posted events must arrive while the guard still lives; left to pumpEvents, they
            // would come after loading had ended and could draw.
            if (r.loadingAtRestore) QCoreApplication::sendPostedEvents();
        }
        pumpEvents();
        EXPECT_EQ(redraws - before, r.redraws);
    }
}

TEST(StopRequest, SetByOneSideTestedByTheOther)
{
    StopRequest stop;
    int years = 0;
    // A request made in year 3 does not cut that year short: years still goes to 4, and only then
    // does the loop condition see it.
    for (; years < 10 && !stop.requested(); ++years)
        if (years == 3) stop.request();   // the button's click arrives during year 3
    EXPECT_EQ(years, 4);
    stop.reset();
    EXPECT_FALSE(stop.requested());
}

// A marked window placed more than 1000 twips (66.7 pixels) down moves up by 1000 twips;
// an unmarked, maximised or higher one stays.
TEST(MoveUpWhenPlacedLow, OnlyAMarkedWindowBelowTheLimitMoves)
{
    ensureGuiApp();
    struct Case { int placed; bool marked; bool maximised; int shown; };
    // At 15 twips to the pixel, 1000 twips are 66.67 pixels: 200 lands on 133 and 67 on 0, while
    // 66 is under the limit and stays. The maximised frame sits at 0.
    const Case cases[] = {
        {200, true, false, 133}, {67, true, false, 0}, {66, true, false, 66},
        {200, false, false, 200}, {200, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        QMdiArea area;
        area.resize(900, 900);
        area.show();
        auto* w = new QWidget;
        w->resize(300, 200);
        // The mark goes on the inner widget but moveUpWhenPlacedLow receives the frame, so it must
        // reach the mark through the frame.
        if (c.marked) setMovesUpWhenPlacedLow(w);
        QMdiSubWindow* frame = area.addSubWindow(w);
        frame->show();
        frame->move(30, c.placed);
        if (c.maximised) frame->showMaximized();
        moveUpWhenPlacedLow(frame);
        EXPECT_EQ(frame->y(), c.shown);
    }
}
