// Sire Breed window offscreen: set-up at load, years one per step and zipped to 100, Reset
// during a run, refused set-ups that keep the herd and store the typed ages, the core data
// read at each year, faults before and after the year advances, and closing during a run.

#include "Canvas.h"
#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "WatchingUi.h"
#include "WindowSizes.h"
#include "SireBrWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tavir;

namespace {

class SireBrWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        core().assignProductionSystem(CoreData::builtInDefault());
        core().PopFemaleFirstDrop = 2;
        core().PopFemaleLastDrop = 6;
        core().PopFemaleSurvival = 0.8f;
        w = new SireBrWindow(ui, 1);
    }
    void TearDown() override { delete w.data(); }
    ScriptedUi ui;
    QPointer<SireBrWindow> w;
};

TEST_F(SireBrWindowTest, OpensWithAPureHomeHerd)
{
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->windowTitle(), LT("MV027_0002"));
    EXPECT_TRUE(w->findChild<QCheckBox*>("br1")->isChecked());
    EXPECT_TRUE(w->findChild<QCheckBox*>("br2")->text().startsWith("2: "));
    EXPECT_EQ(w->herd().year(), 0);
    EXPECT_EQ(w->herd().setup().homeBreed, 1);
    EXPECT_EQ(w->herd().setup().importedBreed, 2);
    EXPECT_EQ(w->herd().herdShare(3, 0), 1);
    EXPECT_EQ(core().ChosenBreeds[1], 1);
    EXPECT_EQ(core().ChosenBreeds[2], 2);
    EXPECT_EQ(w->graph()->pixelAt(0.25, 0.5), qbColor(11));   // the class panel
    // The window's background is dark blue beside the graph; the frames keep their own.
    w->show();
    QCoreApplication::processEvents();
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(w->graph()->mapTo(w, QPoint(-2, w->graph()->height() / 2))), qbColor(1));
    const QWidget* frame = w->findChild<QWidget*>("Frame3D1");
    EXPECT_NE(shot.pixelColor(frame->mapTo(w, QPoint(frame->width() - 4, frame->height() / 2))), qbColor(1));
}

TEST_F(SireBrWindowTest, StripUnderTheMeritPanelShowsUntilTheFirstYear)
{
    Canvas* g = w->graph();
    EXPECT_EQ(g->pixelAt(1.05, 0.0565), qbColor(1));
    w->resize(w->width() + 40, w->height() + 40);   // a redraw at year 0 keeps it
    w->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(g->pixelAt(1.05, 0.0565), qbColor(1));
    w->clickPolicy(SireBrPolicy::GradeBack);
    w->runner().runToEnd();
    EXPECT_EQ(g->pixelAt(1.05, 0.0565), qbColor(7));
}

TEST_F(SireBrWindowTest, StepsOneYearPerClickAndZipsToHundred)
{
    w->clickPolicy(SireBrPolicy::GradeUp);
    EXPECT_TRUE(w->running());
    EXPECT_FALSE(w->policyButtonsEnabled());
    w->runner().runToEnd();
    EXPECT_EQ(w->herd().year(), 1);
    EXPECT_TRUE(w->policyButtonsEnabled());

    w->setShowDistributions(true);
    w->setZip(true);
    w->clickPolicy(SireBrPolicy::Rotate);
    w->runner().runToEnd();
    EXPECT_EQ(w->herd().year(), 100);
    EXPECT_FALSE(w->policyButtonsEnabled());   // a finished zip waits for Reset
    // The smoothed distributions are drawn in red over the merit panel.
    const QImage& img = w->graph()->image();
    bool red = false;
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x) red = img.pixelColor(x, y) == qbColor(4);
    EXPECT_TRUE(red);
    w->clickReset();
    EXPECT_EQ(w->herd().year(), 0);
    EXPECT_TRUE(w->policyButtonsEnabled());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SireBrWindowTest, ResetDuringARunSetsUpAfterTheYear)
{
    w->setZip(true);
    w->clickPolicy(SireBrPolicy::GradeUp);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    w->setBox(1, "4");
    w->clickReset();            // only asks the run to stop
    EXPECT_TRUE(w->running());
    w->runner().runToEnd();
    EXPECT_FALSE(w->running());
    EXPECT_EQ(w->herd().year(), 0);
    EXPECT_EQ(w->herd().lastAge(), 4);
    EXPECT_TRUE(w->policyButtonsEnabled());
    // The next click runs a year: no stop request is left over.
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    EXPECT_EQ(w->herd().year(), 1);
}

TEST_F(SireBrWindowTest, RefusedSetUpKeepsTheHerdAndStoresTheTypedAges)
{
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    // The breed boxes reach the core data's exchange fields before the checks: flags when
    // the count is wrong, the list of the two breeds otherwise. The ages and survival (2, 6
    // and .8 before; typed 3, 7 and .7 unless the case says otherwise) follow as typed, in
    // range or not; a box that holds no number leaves its value.
    struct Case { int breedOn; int box; const char* text; const char* key; std::array<short, 5> chosen; std::array<float, 3> ages; } cases[] = {
        {3, -1, "", "MV027_0004", {0, 1, 1, 1, 0}, {2, 6, .8f}}, {0, 1, "25", "MV027_0006", {0, 1, 2, 0, 0}, {3, 25, .7f}},
        {0, 0, "0", "MV027_0005", {0, 1, 2, 0, 0}, {0, 7, .7f}}, {0, 0, "x", "MV027_0005", {0, 1, 2, 0, 0}, {2, 7, .7f}},
        {0, 0, "", "MV027_0005", {0, 1, 2, 0, 0}, {2, 7, .7f}}, {0, 1, "-", "MV027_0006", {0, 1, 2, 0, 0}, {3, 6, .7f}},
        {0, 0, "1e39", "MV027_0005", {0, 1, 2, 0, 0}, {2, 7, .7f}}, {0, 2, "1.5", "MV027_0007", {0, 1, 2, 0, 0}, {3, 7, 1.5f}},
        {0, 3, "3", "MV027_0008", {0, 1, 2, 0, 0}, {3, 7, .7f}}, {0, 4, "120", "MV027_0009", {0, 1, 2, 0, 0}, {3, 7, .7f}},
        {0, 1, "25e", "MV027_0006", {0, 1, 2, 0, 0}, {3, 25, .7f}},   // the check and the store read 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        core().PopFemaleFirstDrop = 2;
        core().PopFemaleLastDrop = 6;
        core().PopFemaleSurvival = .8f;
        core().ChosenTraits = {0, 1, 1, 1, 1};
        w->setBox(0, "3");
        w->setBox(1, "7");
        w->setBox(2, ".7");
        if (c.breedOn) w->setBreedTicked(c.breedOn, true);
        if (c.box >= 0) w->setBox(c.box, QString::fromLatin1(c.text));
        ui.messages.clear();
        w->clickReset();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, LT(c.key));
        EXPECT_EQ(w->herd().year(), 1);           // the herd of the last set-up stays
        EXPECT_EQ(w->herd().lastAge(), 6);
        EXPECT_EQ((std::array<float, 3>{core().PopFemaleFirstDrop, core().PopFemaleLastDrop, core().PopFemaleSurvival}), c.ages);
        EXPECT_EQ(core().ChosenBreeds, c.chosen);
        EXPECT_EQ(core().ChosenTraits, (std::array<short, 5>{}));
        if (c.breedOn) w->setBreedTicked(c.breedOn, false);
        w->setBox(3, "1");
        w->setBox(4, "50");
    }
}

// The year paints the panels over (the frame's strip under the merit panel goes), then
// fails before it advances: the year stays, in single steps and in a zip run alike.
TEST_F(SireBrWindowTest, YearWithoutBreedersEndsTheRun)
{
    w->setBox(2, "0");   // no female lives to her first drop at age 2
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip);
        ui.messages.clear();
        w->clickReset();
        ASSERT_TRUE(ui.messages.empty());
        ASSERT_EQ(w->graph()->pixelAt(1.05, 0.0565), qbColor(1));
        w->setZip(zip);
        w->clickPolicy(SireBrPolicy::GradeBack);
        w->runner().runToEnd();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, LT("MV027_0017"));
        EXPECT_EQ(w->herd().year(), 0);
        EXPECT_EQ(w->graph()->pixelAt(1.05, 0.0565), qbColor(7));
        EXPECT_FALSE(w->running());
        EXPECT_FALSE(w->policyButtonsEnabled());
    }
}

// A first drop after the last passes the set-up; its years have no daughters but run as any
// other: one per click with the buttons back, or zipped to year 100.
TEST_F(SireBrWindowTest, FirstDropAfterTheLastRunsYearsWithoutDaughters)
{
    w->setBox(0, "7");
    w->clickReset();
    ASSERT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->herd().breederShare(), 0);
    w->setShowDistributions(true);
    for (SireBrPolicy policy : {SireBrPolicy::GradeBack, SireBrPolicy::Rotate, SireBrPolicy::GradeUp}) {
        w->clickPolicy(policy);
        w->runner().runToEnd();
        EXPECT_TRUE(w->policyButtonsEnabled());
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->herd().year(), 3);
    EXPECT_EQ(w->herd().herdShare(4, 0), 1);   // the pure age 1 of the set-up, three years on
    EXPECT_EQ(w->herd().herdShare(3, 0), 0);
    w->setZip(true);
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->herd().year(), SireBrYears);
    EXPECT_FALSE(w->policyButtonsEnabled());
}

TEST_F(SireBrWindowTest, EachYearTakesTheCoreDataOfItsMoment)
{
    // An edit between years reaches the next year's merit; the first-drop age stays the
    // set-up's, so the daughters still make up the whole herd.
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    const int before = static_cast<int>(std::nearbyint(100 * (w->herd().merit(1, .75, .5, core()) - w->herd().meritMin(1)) / w->herd().meritRange(1)));
    for (int b = 1; b <= 4; ++b) core().DirectMeans[1][b] += 10;
    core().PopFemaleFirstDrop = 5;
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->herd().year(), 2);
    double daughters = 0, atBefore = 0;
    for (int c = 0; c < SireBrClasses; ++c) daughters += w->herd().daughterShare(c);
    EXPECT_NEAR(daughters, 1, 1e-12);
    for (int b = 0; b < SireBrClasses; ++b) atBefore += b == before ? w->herd().meritShare(1, b) : 0;
    EXPECT_LT(atBefore, 1);   // the class-75 daughters moved up with the edit
}

// A fault after the year has advanced: the herd has aged and the year box counts the year,
// the merit panel shows no bars of that year (a merit moved off its axis), or the curves
// stop at the trait with a standard deviation of 0. The zip run ends there, and its message
// comes once, after the run.
TEST_F(SireBrWindowTest, AFaultAfterTheYearHasAdvancedEndsTheRun)
{
    struct Row { const char* what; std::function<void()> edit; bool curves; } rows[] = {
        {"a merit moved off its axis", [] { for (int b = 1; b <= 4; ++b) core().DirectMeans[2][b] += 1e4f; }, false},
        {"trait 3 with no spread", [] { core().PhenSD[3] = 0; }, true},
    };
    auto drawn = [&](QColor colour, int t) {
        const double y = 0.95 - 0.82 * t / 4;
        for (double x = 0.8; x < 1.3; x += 0.002)
            for (double dy = 0.012; dy < 0.14; dy += 0.002)
                if (w->graph()->pixelAt(x, y + dy) == colour) return true;
        return false;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        core().assignProductionSystem(CoreData::builtInDefault());
        ScriptedUi seen;
        bool runningAtMessage = true;
        int yearAtMessage = -1;
        WatchingUi watching(seen, [&] {
            runningAtMessage = w->running();
            yearAtMessage = w->herd().year();
        });
        delete w.data();
        w = new SireBrWindow(watching, 1);
        w->setShowDistributions(r.curves);
        w->clickPolicy(SireBrPolicy::GradeUp);
        w->runner().runToEnd();
        r.edit();
        w->setZip(true);
        w->clickPolicy(SireBrPolicy::GradeUp);
        w->runner().runToEnd();
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].text, LT("MV027_0017"));
        EXPECT_EQ(seen.beeps, 1);
        EXPECT_FALSE(runningAtMessage);
        EXPECT_EQ(yearAtMessage, 2);
        EXPECT_EQ(w->herd().year(), 2);
        EXPECT_FALSE(w->running());
        EXPECT_FALSE(w->policyButtonsEnabled());
        EXPECT_EQ(w->herd().herdShare(1, 50), 1);   // the year's daughters from the pure age-2 dams
        for (int t = 1; t <= 4; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(drawn(qbColor(0), t), r.curves);   // the bars of the daughters' merit
            EXPECT_EQ(drawn(qbColor(4), t), r.curves && t < 3);
        }
        delete w.data();
        w = new SireBrWindow(ui, 1);
    }
}

TEST_F(SireBrWindowTest, AGoodYearAfterAFailedOneGivesTheButtonsBack)
{
    // A year that fails at the curves for a standard deviation of 0, a refused Reset (which
    // still gives the buttons back), then a good single year: the buttons come on again at
    // its end. A negative standard deviation draws its curves like a positive one.
    core().PhenSD[2] = 0;
    w->setShowDistributions(true);
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, LT("MV027_0017"));
    ASSERT_FALSE(w->policyButtonsEnabled());
    w->setBox(3, "3");
    w->clickReset();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, LT("MV027_0008"));
    EXPECT_TRUE(w->policyButtonsEnabled());
    core().PhenSD[2] = -core().PhenSD[1];
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(w->herd().year(), 2);
    EXPECT_TRUE(w->policyButtonsEnabled());
    bool red = false;   // trait 2's curve over its row
    for (double x = 0.8; x < 1.3 && !red; x += 0.002)
        for (double y = 0.54; y < 0.70 && !red; y += 0.002) red = w->graph()->pixelAt(x, y) == qbColor(4);
    EXPECT_TRUE(red);
}

TEST_F(SireBrWindowTest, RefusedRotateClickGivesTheButtonsBack)
{
    w->setBox(4, "-1");
    w->clickPolicy(SireBrPolicy::Rotate);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, LT("MV027_0003"));
    EXPECT_FALSE(w->running());
    EXPECT_TRUE(w->policyButtonsEnabled());
}

TEST_F(SireBrWindowTest, ClosingDuringARunClosesAtOnceAndLeavesNoFrame)
{
    // In an MDI frame, as the shell shows it: years run one per event-loop turn, so a close
    // comes between two; the run ends with no further year, and the window and its frame go.
    QMdiArea area;
    QPointer<QMdiSubWindow> frame = area.addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    w->setZip(true);
    w->clickPolicy(SireBrPolicy::GradeUp);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(w->running());
    const int year = w->herd().year();
    EXPECT_TRUE(frame->close());
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->running());
    EXPECT_EQ(w->herd().year(), year);
    for (int i = 0; i < 20 && !frame.isNull(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace

// The first merit axis number stands partly left of the panel that each year repaints; it
// was printed over itself every year and smeared into a bold blot during a run.
TEST_F(SireBrWindowTest, AxisNumbersLookTheSameAfterManyYears)
{
    auto band = [&] {
        std::vector<QRgb> pixels;
        Canvas* g = w->graph();
        for (int t = 1; t <= 4; ++t) {
            const double y = 0.95 - 0.82 * t / 4;
            for (double x = 0.70; x < 0.80; x += 0.002)
                for (double dy = 0.02; dy < 0.02 + g->textHeight(); dy += 0.002) pixels.push_back(g->pixelAt(x, y - dy).rgb());
        }
        return pixels;
    };
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    const std::vector<QRgb> first = band();
    w->setZip(true);
    w->clickPolicy(SireBrPolicy::GradeUp);
    w->runner().runToEnd();
    ASSERT_EQ(w->herd().year(), 100);
    EXPECT_EQ(band(), first);
}

// The first number of each merit axis and the "0" of the class axis stood half left of their
// panels, black on the dark background: every dark pixel of them now lies on the panel.
TEST_F(SireBrWindowTest, FirstAxisNumbersStandOnTheirPanels)
{
    w->show();
    QCoreApplication::processEvents();
    Canvas* g = w->graph();
    const double th = g->textHeight(), step = 0.001;
    auto blackIn = [&](double x1, double x2, double yTop) {
        int n = 0;
        for (double x = x1; x < x2; x += step)
            for (double dy = 0; dy < th; dy += step) {
                const QColor p = g->pixelAt(x, yTop - dy);   // black text, smoothed at its edges
                n += std::max({p.red(), p.green(), p.blue()}) < 110;
            }
        return n;
    };
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(t);
        const double y = 0.95 - 0.82 * t / 4 - 0.02;
        EXPECT_EQ(blackIn(0.70, 0.77, y), 0);   // the trait column's dark background
        EXPECT_GT(blackIn(0.77, 0.86, y), 0);   // the number itself, on the grey panel
    }
    EXPECT_EQ(blackIn(-0.06, -0.01, 0.13), 0);
    EXPECT_GT(blackIn(-0.01, 0.03, 0.13), 0);
}

// No drawn text leaves its panel or the graph or lies on another, after some years with the
// merit distributions shown, at the default, smallest and maximised size. The distributions
// box stands whole on the merit panel's bottom margin and covers no text.
TEST_F(SireBrWindowTest, DrawnTextsStayWholeAtEverySize)
{
    w->setShowDistributions(true);
    for (int year = 0; year < 3; ++year) {
        w->clickPolicy(SireBrPolicy::GradeUp);
        w->runner().runToEnd();
    }
    ASSERT_EQ(w->herd().year(), 3);
    const DrawnTextsExpected panels{{QRegularExpression::escape(LT("MV027_0012")), QRegularExpression::escape(LT("MV027_0015"))}};
    auto* showDist = w->findChild<QCheckBox*>("ShowDist");
    ASSERT_EQ(showDist->parentWidget(), w->graph());
    checkAtEverySize(w, [&](QWidget* window, const QString& size) {
        SCOPED_TRACE(size.toStdString());
        Canvas* g = w->graph();
        const QRect box = showDist->geometry();
        EXPECT_TRUE(g->rect().contains(box));
        const QPointF topLeft = g->pixelToUser(box.topLeft()), bottomRight = g->pixelToUser(box.bottomRight());
        EXPECT_GE(topLeft.x(), 0.77);
        EXPECT_LE(bottomRight.x(), 1.33);
        EXPECT_LT(topLeft.y(), 0.0535);   // under the strip, or at the bottom of a low graph
        for (const Canvas::DrawnText& t : g->drawnTexts()) EXPECT_FALSE(t.rect.intersects(QRectF(box))) << t.text.toStdString();
        QStringList problems = drawnTextProblems(window, panels);
        EXPECT_TRUE(problems.isEmpty()) << "at its " << size.toStdString() << ":\n" << problems.join(u'\n').toStdString();
        // A year repaints the panels over the frame's texts.
        w->clickPolicy(SireBrPolicy::GradeUp);
        w->runner().runToEnd();
        problems = drawnTextProblems(window, panels);
        EXPECT_TRUE(problems.isEmpty()) << "after a year at its " << size.toStdString() << ":\n" << problems.join(u'\n').toStdString();
    });
}
