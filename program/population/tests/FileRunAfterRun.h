#pragma once
// File > Run of a four-trait window: off from the load, on once a run reaches its last year
// and on from then; a stopped run leaves it as it was.

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace tavir {

template <class Window>
void expectFileRunOnlyAfterARunReachesItsLastYear(Window& w)
{
    auto* fileRun = w.template findChild<QAction*>(QStringLiteral("mnuFileRun"));
    auto* years = w.template findChild<QLineEdit*>(QStringLiteral("NumYears"));
    ASSERT_NE(fileRun, nullptr);
    ASSERT_NE(years, nullptr);
    EXPECT_FALSE(fileRun->isEnabled()) << "off from the load";
    years->setText(QStringLiteral("3"));
    w.clickRun();
    ASSERT_TRUE(w.core().hasRun());
    EXPECT_FALSE(fileRun->isEnabled());
    w.clickNext();
    w.finishRunNow();
    w.clickZip(false);
    w.clickExit();          // the run stops after the year in progress
    w.finishRunNow();
    ASSERT_FALSE(w.core().runComplete());
    EXPECT_FALSE(fileRun->isEnabled()) << "a stopped run leaves it as it was";
    w.clickRun();           // a new run, a year per press to its last
    ASSERT_EQ(w.core().CurrentYear, w.core().s.YearGo - 1);
    for (int k = 0; k <= w.core().s.NumYears; ++k) {   // years YearGo .. YearGo + NumYears
        EXPECT_FALSE(fileRun->isEnabled());
        w.clickNext();
        w.finishRunNow();
    }
    ASSERT_TRUE(w.core().runComplete());
    EXPECT_TRUE(fileRun->isEnabled());
    w.clickExit();
    w.clickRun();
    EXPECT_FALSE(w.core().runComplete());
    EXPECT_TRUE(fileRun->isEnabled()) << "and stays on";
}

} // namespace tavir
