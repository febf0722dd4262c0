#include "ConnectWindow.h"

#include "Canvas.h"
#include "ConnectLayout.h"
#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavir;

namespace {

void loadEnglish()
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
}

// A press at (x, y) in twips.
void press(Canvas* c, double x, double y)
{
    const QPointF p = c->userToPixel(x, y);
    QMouseEvent e(QEvent::MouseButtonPress, p, c->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c, &e);
}

void pressSlot(ConnectWindow& w, int herd, int j)
{
    const ConnectLayout l = w.layout();
    press(w.canvas(), (l.slotLeft(herd, j) + l.slotRight(herd, j)) / 2, l.currentTop() + 150);
}

// The sire that fills the chosen slot; the evaluation runs on the next turn of the event loop.
void pressSire(ConnectWindow& w, int s)
{
    const ConnectLayout l = w.layout();
    press(w.canvas(), (l.sireLeft(s) + l.sireRight(s)) / 2, 1000);
    EXPECT_TRUE(w.isWorking());
    QApplication::processEvents();
    w.finishWork();
}

}

TEST(ConnectWindow, MovesSiresWithTheMouseAndReevaluates)
{
    ensureGuiApp();
    loadEnglish();
    CoreData& cd = core();
    cd.PhenSD[1] = 5;
    cd.Heritabilities[1] = 0.25f;
    cd.TraitNames[1][1] = QStringLiteral("Weight ");
    cd.BreedNames[1] = QStringLiteral("Merino");
    ScriptedUi ui;
    ConnectWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), LT("MV004_0002") + QStringLiteral(":   Weight") + LT("MV004_0003") + QStringLiteral("Merino"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("GeneticTextBox"))->text(), QStringLiteral(" 10"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("EnvironmentalTextBox"))->text(), QStringLiteral("-20"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("resetButton"))->text(), LT("FV004_0002"));
    EXPECT_FALSE(w.core().lastEvaluation().covariateFitted);
    EXPECT_EQ(w.core().lastEvaluation().estGenetic, 0.0);

    // A slot first (cleared, its TBV band light red), then the sire that fills it.
    pressSlot(w, 1, 1);
    EXPECT_EQ(w.core().slotSire(1, 0, 1), ConnectCore::Cleared);
    {
        const ConnectLayout l = w.layout();
        EXPECT_EQ(w.canvas()->pixelAt(l.slotLeft(1, 1) + 30, l.currentTop() + 30), qbColor(12));
    }
    pressSire(w, 7);
    EXPECT_EQ(w.core().slotSire(1, 0, 1), 7);
    EXPECT_TRUE(w.core().lastEvaluation().covariateFitted);
    EXPECT_NE(w.core().lastEvaluation().estGenetic, 0.0);

    // After a resize a click still lands on what is drawn.
    w.resize(900, 640);
    QApplication::processEvents();
    pressSlot(w, 2, 2);
    EXPECT_EQ(w.core().slotSire(2, 0, 2), ConnectCore::Cleared);
    pressSire(w, 2);
    EXPECT_EQ(w.core().slotSire(2, 0, 2), 2);

    // A lower row becomes the current set.
    {
        const ConnectLayout l = w.layout();
        press(w.canvas(), l.width() / 2 - 75, l.lowerRowTop(2) + 150);
        EXPECT_EQ(w.currentSet(), 2);
    }

    // One pick of the sets box that the box reports twice asks once.
    {
        auto* sets = w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"));
        const size_t asked = ui.messages.size();
        ui.answer(MsgAnswer::No);
        emit sets->activated(sets->currentIndex());
        emit sets->activated(sets->currentIndex());
        QApplication::processEvents();
        EXPECT_EQ(ui.messages.size(), asked + 1);
        EXPECT_FALSE(w.core().isOriginal());
    }

    // Run on an edited design asks first; No keeps it.
    ui.answer(MsgAnswer::No);
    w.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
    EXPECT_FALSE(w.core().isOriginal());

    // A typed number of sets outside 1..10 is set to the limit with a message; Yes restarts.
    w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"))->setEditText(QStringLiteral("12"));
    ui.answer(MsgAnswer::Yes);
    w.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
    w.finishWork();
    EXPECT_TRUE(w.core().isOriginal());
    EXPECT_EQ(w.core().setCount(), 10);
    EXPECT_EQ(w.currentSet(), 0);
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"))->currentText(), QStringLiteral("10"));

    // The heritability box is checked at the next evaluation too.
    w.findChild<QLineEdit*>(QStringLiteral("HeritabilityTextBox"))->setText(QStringLiteral("1.5"));
    pressSlot(w, 1, 3);
    pressSire(w, 3);
    EXPECT_EQ(ui.messages.back().text, LT("MV004_0022"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("HeritabilityTextBox"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(ui.answers.empty());
    EXPECT_EQ(ui.yields, 0);   // the event loop never runs nested inside a handler
}

TEST(ConnectWindow, ClosingBeforeTheEvaluationRunsDropsIt)
{
    ensureGuiApp();
    loadEnglish();
    ScriptedUi ui;
    auto* w = new ConnectWindow(ui, 1);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QApplication::processEvents();
    pressSlot(*w, 1, 1);
    const ConnectLayout l = w->layout();
    press(w->canvas(), (l.sireLeft(4) + l.sireRight(4)) / 2, 1000);
    ASSERT_TRUE(w->isWorking());
    // The close runs between turns: the pending evaluation goes with the window.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(ui.yields, 0);
}
