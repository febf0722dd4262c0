/*
 * Checks that StepRunner calls its step from the event loop until the step returns false or a stop
 * is requested, then calls the finish callback once. Each test starts a run, pumps events and
 * counts the calls.
 */
#include "GuiTestApp.h"
#include "StepRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

using namespace tavir;

namespace {
// The cap on passes turns a run that never ends into a failed check instead of a hang.
void pumpUntilIdle(const StepRunner& r)
{
    for (int i = 0; i < 10000 && r.isRunning(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

TEST(StepRunner, RunsEachStepOnItsOwnTurnAndFinishesOnce)
{
    ensureGuiApp();
    StepRunner r;
    int steps = 0, finished = 0;
    ASSERT_TRUE(r.start([&] { return ++steps < 5; }, [&] { ++finished; }));
    EXPECT_EQ(steps, 0) << "start never runs a step inside the caller";
    EXPECT_FALSE(r.start([] { return false; })) << "a running runner is not restarted";
    pumpUntilIdle(r);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(r.isRunning());
}

TEST(StepRunner, StopRequestedDuringAStepEndsAfterThatStep)
{
    ensureGuiApp();
    StepRunner r;
    int steps = 0, finished = 0;
    // The step always returns true, so only the request made in its third call can end the run.
    r.start([&] { if (++steps == 3) r.requestStop(); return true; }, [&] { ++finished; });
    pumpUntilIdle(r);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(r.stopRequested()) << "a new run starts without the old request";
}

TEST(StepRunner, FinishedMayStartTheNextRun)
{
    ensureGuiApp();
    StepRunner r;
    int first = 0, second = 0;
    // The second run starts inside the first one's finish callback, so the runner must already
    // accept a new start there.
    r.start([&] { return ++first < 2; }, [&] { r.start([&] { return ++second < 3; }); });
    r.runToEnd();
    pumpUntilIdle(r);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
}
