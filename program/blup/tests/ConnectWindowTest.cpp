#include "ConnectWindow.h"

#include "BlupTestData.h"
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

#include <cmath>

using namespace tavir;

namespace {

void loadEnglish()
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
}

// The first trait's values the window opens with.
void setFirstTrait(double phenSd, double heritability)
{
    core().PhenSD[1] = phenSd;
    core().Heritabilities[1] = heritability;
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

void sendKey(QWidget* to, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// The middle of row band r (1..S) of the lower half, as the window stands.
double bandMiddle(const ConnectWindow& w, int r)
{
    const ConnectLayout l = w.layout();
    const int s = w.core().setCount();
    return l.height() * (0.9 + (r - 0.1) / (s + 2)) / 2;
}

// The sire that fills the chosen slot; the evaluation runs on the next turn of the event loop
// under the wait cursor, and nothing is drawn before it.
void pressSire(ConnectWindow& w, int s)
{
    const ConnectLayout l = w.layout();
    const QImage before = w.canvas()->image();
    press(w.canvas(), (l.sireLeft(s) + l.sireRight(s)) / 2, 1000);
    EXPECT_TRUE(w.isWorking());
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(w.canvas()->image(), before);
    QApplication::processEvents();
    w.finishWork();
    EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);
    EXPECT_NE(w.canvas()->image(), before);
}

// A plain Yes/No box: no icon.
void expectPlainQuestion(const ScriptedUi::Shown& shown, const char* text, const char* title)
{
    EXPECT_EQ(shown.text, LT(text));
    EXPECT_EQ(shown.title, LT(title));
    EXPECT_EQ(shown.buttons, MsgButtons::YesNo);
    EXPECT_EQ(shown.icon, MsgIcon::None);
}

}

TEST(ConnectWindow, MovesSiresWithTheMouseAndReevaluates)
{
    ensureGuiApp();
    loadEnglish();
    CoreData& cd = core();
    setFirstTrait(5, 0.25);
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

    // A number typed into the sets box waits for Run, whether Return ends it or the box is
    // left; it is not added to the list either.
    {
        auto* sets = w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"));
        QLineEdit* edit = sets->lineEdit();
        const size_t asked = ui.messages.size();
        edit->selectAll();
        sendKey(edit, Qt::Key_3, QStringLiteral("3"));
        sendKey(edit, Qt::Key_Return);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
        QApplication::processEvents();
        w.finishWork();
        EXPECT_EQ(ui.messages.size(), asked);
        EXPECT_EQ(w.core().setCount(), 5);
        EXPECT_FALSE(w.core().isOriginal());
        EXPECT_EQ(sets->count(), ConnectCore::MaxSets);
        EXPECT_EQ(edit->text(), QStringLiteral("3"));
        // A pick of an entry of the list asks once; No keeps the design, the box shows the pick.
        ui.answer(MsgAnswer::No);
        sendKey(sets, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(ui.messages.size(), asked + 1);
        expectPlainQuestion(ui.messages.back(), "MV004_0013", "MV004_0014");
        EXPECT_EQ(w.core().setCount(), 5);
        EXPECT_EQ(sets->currentText(), QStringLiteral("4"));
    }

    // Run on an edited design asks first; No keeps it; Yes takes the box's number.
    ui.answer(MsgAnswer::No);
    w.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
    EXPECT_FALSE(w.core().isOriginal());
    expectPlainQuestion(ui.messages.back(), "MV004_0016", "MV004_0017");

    EXPECT_EQ(w.core().setCount(), 5);
    // A typed number of sets outside 1..10 is set to the limit with a message; Yes restarts.
    w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"))->setEditText(QStringLiteral("12"));
    ui.answer(MsgAnswer::Yes);
    w.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
    w.finishWork();
    EXPECT_TRUE(w.core().isOriginal());
    EXPECT_EQ(w.core().setCount(), 10);
    EXPECT_EQ(w.currentSet(), 0);
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"))->currentText(), QStringLiteral("10"));

    EXPECT_TRUE(ui.answers.empty());
    EXPECT_EQ(ui.yields, 0);   // the event loop never runs nested inside a handler
}

// Another window's evaluation waiting for the external program holds only that route's work
// files: a sire placed meanwhile is evaluated, with its estimates, and nothing is said.
TEST(ConnectWindow, EvaluatesWhileAnotherWindowWaitsForTheExternalProgram)
{
    ensureGuiApp();
    loadEnglish();
    setFirstTrait(5, 0.25);
    ScriptedUi ui;
    ConnectWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    const BlupStatus waiting = blup_test::whileAnExternalEvaluationWaits([&] {
        pressSlot(w, 1, 1);
        pressSire(w, 7);
    });
    EXPECT_EQ(waiting, BlupStatus::Cancelled);
    EXPECT_EQ(w.core().slotSire(1, 0, 1), 7);
    EXPECT_EQ(w.core().lastEvaluation().status, BlupStatus::Solved);
    EXPECT_TRUE(w.core().lastEvaluation().covariateFitted);
    EXPECT_NE(w.core().lastEvaluation().estGenetic, 0.0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ConnectWindow, ClosingBeforeTheEvaluationRunsDropsIt)
{
    ensureGuiApp();
    loadEnglish();
    setFirstTrait(5, 0.25);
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

// A sire placed evaluates with the heritability as typed and leaves its box alone; outside
// 0..1 the limit is used with a beep and a message. Run rewrites the box with the value used.
TEST(ConnectWindow, TypedHeritabilityIsUsedWhenASireIsPlacedAndRewrittenAtRun)
{
    ensureGuiApp();
    loadEnglish();
    setFirstTrait(5, 0.25);
    struct Row { const char* typed; double used; const char* message; const char* afterRun; } rows[] = {
        {"0.30", 0.3, nullptr, ".3"},
        {"1.5", 0.9999, "MV004_0022", "1"},
        {"-0.2", 0.0001, "MV004_0021", "0"},
        {"0", 0.0001, nullptr, "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        ScriptedUi ui;
        ConnectWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("HeritabilityTextBox"));
        EXPECT_EQ(box->text(), QStringLiteral(".25"));   // as the simulation at load wrote it
        box->setText(QString::fromLatin1(r.typed));
        pressSlot(w, 1, 2);
        pressSire(w, 8);
        EXPECT_DOUBLE_EQ(w.core().lastEvaluation().heritability, r.used);
        EXPECT_EQ(box->text(), QString::fromLatin1(r.typed));
        const QStringList expected = r.message ? QStringList{LT(r.message)} : QStringList{};
        EXPECT_EQ(ui.texts(), expected);
        EXPECT_EQ(ui.beeps, r.message ? 1 : 0);

        ui.messages.clear();
        ui.answer(MsgAnswer::Yes);
        w.resetButton_Click();
        EXPECT_TRUE(w.isWorking());
        EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);   // Run shows no wait cursor
        w.finishWork();
        EXPECT_EQ(box->text(), QString::fromLatin1(r.afterRun));
        EXPECT_DOUBLE_EQ(w.core().lastEvaluation().heritability, r.used);
        EXPECT_EQ(ui.texts(), QStringList{LT("MV004_0016")} + expected);
        // A new number of sets shows it, from before the boxes are read.
        w.NumberOfSets_Click();
        EXPECT_TRUE(w.isWorking());
        EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
        w.finishWork();
        EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);
    }
}

// With all links shown the lowest row band of the lower half, r = S, is the current set
// itself: a press there in a herd's block clears that herd's slots of the current set, and
// with one set it is the only way to a herd's row.
TEST(ConnectWindow, LowestRowBandSelectsTheCurrentSetsHerdRow)
{
    ensureGuiApp();
    loadEnglish();
    setFirstTrait(5, 0.25);
    for (int sets : {5, 1}) {
        SCOPED_TRACE(sets);
        ScriptedUi ui;
        ConnectWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        auto* box = w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"));
        box->setCurrentIndex(sets - 1);
        emit box->activated(sets - 1);
        QApplication::processEvents();
        w.finishWork();
        ASSERT_EQ(w.core().setCount(), sets);
        const int current = sets > 1 ? 3 : 0;
        if (sets > 1) {
            // A press between the herds on band S leaves the current set where it is.
            press(w.canvas(), w.layout().width() / 2 - 75, bandMiddle(w, current));   // from set 0
            ASSERT_EQ(w.currentSet(), current);
            press(w.canvas(), w.layout().width() / 2 - 75, bandMiddle(w, sets));
            EXPECT_EQ(w.currentSet(), current);
        }
        // Links hidden: the herd blocks do nothing.
        const ConnectLayout l = w.layout();
        press(w.canvas(), l.right() - 300, bandMiddle(w, sets));
        EXPECT_TRUE(w.core().isOriginal());

        auto* showFull = w.findChild<QPushButton*>(QStringLiteral("ShowFull"));
        showFull->click();
        press(w.canvas(), l.right() - 300, bandMiddle(w, sets));
        for (int j = 1; j <= ConnectCore::Slots; ++j) EXPECT_EQ(w.core().slotSire(2, current, j), ConnectCore::Cleared);
        EXPECT_EQ(w.core().slotSire(1, current, 1), 1);
        EXPECT_FALSE(showFull->isEnabled());
        pressSire(w, 3);
        for (int j = 1; j <= ConnectCore::Slots; ++j) EXPECT_EQ(w.core().slotSire(2, current, j), 3);
        EXPECT_TRUE(showFull->isEnabled());
        EXPECT_TRUE(w.core().lastEvaluation().covariateFitted);
    }
}

// The lower rows' lines are drawn set by set: where they meet at a sire the line of the
// highest-numbered set lies on top, wherever the current set stands.
TEST(ConnectWindow, LowerRowLinesAreDrawnInTheOrderOfTheSets)
{
    ensureGuiApp();
    loadEnglish();
    setFirstTrait(5, 0.25);
    for (int current : {3, 0}) {
        SCOPED_TRACE(current);
        ScriptedUi ui;
        ConnectWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        w.findChild<QPushButton*>(QStringLiteral("ShowFull"))->click();
        const double between = w.layout().width() / 2 - 75;
        // Set 4's first herd-1 slot gets its sire back: its line, and only its, is black.
        press(w.canvas(), between, bandMiddle(w, 4));
        ASSERT_EQ(w.currentSet(), 4);
        pressSlot(w, 1, 1);
        pressSire(w, 1);
        press(w.canvas(), between, bandMiddle(w, (current + 1) % 5));
        ASSERT_EQ(w.currentSet(), current);
        const ConnectLayout l = w.layout();
        for (double below : {0.0, 60.0})
            EXPECT_EQ(w.canvas()->pixelAt(l.anchorX(1), ConnectLayout::AnchorY + below), qbColor(0)) << below;
    }
}

// A superiority or standard deviation beyond 1E+30 in size is refused before Run or a new
// number of sets asks or changes anything: true values and records are kept in single
// precision, and 1E39 gave values and estimates that are no numbers. The design, its values
// and results stay, and the typed text stays for the user to mend.
TEST(ConnectWindow, SuperioritiesAndDeviationsBeyondWhatRecordsHoldAreRefused)
{
    ensureGuiApp();
    loadEnglish();
    setFirstTrait(5, 0.25);
    const QString kept = QStringLiteral("\rThe design and its results stay as they were.");
    const QString genetic = QStringLiteral("The genetic superiority of herd 2 must lie between -1E+30 and 1E+30.");
    const QString environmental = QStringLiteral("The environmental superiority of herd 2 must lie between -1E+30 and 1E+30.");
    const QString deviation = QStringLiteral("The standard deviation must be no larger than 1E+30 in size.");
    struct Row { const char* box; const char* typed; QString refusal; } rows[] = {
        {"GeneticTextBox", "1E39", genetic},
        {"GeneticTextBox", "-2E30", genetic},
        {"EnvironmentalTextBox", "3E38", environmental},
        {"StdDevTextBox", "1E39", deviation},
        {"StdDevTextBox", "-3E38", deviation},   // its sign alone is mended
        {"GeneticTextBox", "1E30", {}},
        {"StdDevTextBox", "-1E30", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " " + r.typed);
        ScriptedUi ui;
        ConnectWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        pressSlot(w, 1, 1);
        pressSire(w, 7);
        const ConnectCore before = w.core();
        auto* box = w.findChild<QLineEdit*>(QLatin1String(r.box));
        box->setText(QString::fromLatin1(r.typed));
        auto* sets = w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"));
        if (r.refusal.isEmpty()) {
            ui.answer(MsgAnswer::Yes);
            w.resetButton_Click();
            w.finishWork();
            EXPECT_EQ(ui.texts(), QStringList{LT("MV004_0016")});
            ASSERT_TRUE(w.core().simulated() && w.core().evaluated());
            for (int i = 1; i <= w.core().animalCount(); ++i) {
                EXPECT_TRUE(std::isfinite(w.core().trueBV(i)) && std::isfinite(w.core().phenotype(i))) << i;
                EXPECT_TRUE(std::isfinite(w.core().ebv(i))) << i;
            }
            EXPECT_TRUE(std::isfinite(w.core().lastEvaluation().estEnvironmental));
            continue;
        }
        sets->setCurrentIndex(2);
        w.NumberOfSets_Click();
        w.resetButton_Click();
        EXPECT_FALSE(w.isWorking());
        EXPECT_EQ(ui.texts(), QStringList(2, r.refusal + kept));   // no question first
        EXPECT_EQ(sets->currentText(), QStringLiteral("5"));
        EXPECT_EQ(box->text(), QString::fromLatin1(r.typed));
        EXPECT_EQ(w.core().slotSire(1, 0, 1), 7);
        for (int i = 1; i <= w.core().animalCount(); ++i) {
            EXPECT_EQ(w.core().trueBV(i), before.trueBV(i)) << i;
            EXPECT_EQ(w.core().phenotype(i), before.phenotype(i)) << i;
            EXPECT_EQ(w.core().ebv(i), before.ebv(i)) << i;
        }
        EXPECT_EQ(w.core().lastEvaluation().estGenetic, before.lastEvaluation().estGenetic);
        EXPECT_EQ(w.core().lastEvaluation().estEnvironmental, before.lastEvaluation().estEnvironmental);
    }

    // Such a standard deviation in the core data: the window opens on its design with nothing
    // simulated, and no value drawn, until Run finds usable boxes.
    setFirstTrait(3e38, 0.25);
    ScriptedUi ui;
    ConnectWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{deviation + QStringLiteral("\rNothing is simulated until Run finds usable values.")});
    EXPECT_FALSE(w.core().simulated());
    EXPECT_FALSE(w.core().evaluated());
    const QString opening = deviation + QStringLiteral("\rNothing is simulated until Run finds usable values.");
    const ConnectLayout l = w.layout();
    // The first sire's value boxes keep their colour alone: no text on them.
    auto noSireValue = [&] {
        for (const auto& [top, colour] : {std::pair{900, 11}, std::pair{1200, 14}}) {
            const QRect r = QRectF(w.canvas()->userToPixel(l.sireLeft(1), top), w.canvas()->userToPixel(l.sireRight(1), top + 300))
                                .normalized().toAlignedRect().adjusted(2, 2, -2, -2);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ASSERT_EQ(w.canvas()->image().pixelColor(x, y), qbColor(colour)) << top << ": " << x << "," << y;
        }
    };
    auto drawn = [&] {
        QStringList texts;
        for (const Canvas::DrawnText& t : w.canvas()->drawnTexts()) texts << t.text;
        texts.sort();
        return texts;
    };
    noSireValue();
    const QStringList openingTexts = drawn();
    EXPECT_TRUE(openingTexts.contains(LT("MV004_0011").trimmed()) && openingTexts.contains(LT("MV004_0012").trimmed()))
        << openingTexts.join(u'|').toStdString();

    // Whatever the user does, nothing is evaluated and no value drawn. A sire placed, also after
    // a heritability the evaluation would refuse, takes its slot and repeats the opening's
    // message; so do a set chosen and Reset with the boxes as they stand.
    auto placeSire = [&](int sire) {
        pressSlot(w, 1, 2);
        const ConnectLayout now = w.layout();
        press(w.canvas(), (now.sireLeft(sire) + now.sireRight(sire)) / 2, 1000);
        EXPECT_FALSE(w.isWorking());
        QApplication::processEvents();
        EXPECT_EQ(w.core().slotSire(1, 0, 2), sire);
    };
    placeSire(7);
    w.findChild<QLineEdit*>(QStringLiteral("HeritabilityTextBox"))->setText(QStringLiteral("5"));
    placeSire(8);
    w.ShowFull_Click();
    w.ShowFull_Click();
    auto* sets = w.findChild<QComboBox*>(QStringLiteral("NumberOfSets"));
    sets->setCurrentIndex(2);
    w.NumberOfSets_Click();
    w.resetButton_Click();
    EXPECT_EQ(ui.texts(), QStringList(5, opening));
    EXPECT_FALSE(w.core().simulated() || w.core().evaluated());
    noSireValue();
    EXPECT_EQ(drawn(), openingTexts);

    w.findChild<QLineEdit*>(QStringLiteral("HeritabilityTextBox"))->setText(QStringLiteral(".25"));
    w.findChild<QLineEdit*>(QStringLiteral("StdDevTextBox"))->setText(QStringLiteral("20"));
    ui.answer(MsgAnswer::Yes);   // the design was changed
    w.resetButton_Click();
    w.finishWork();
    EXPECT_TRUE(w.core().simulated() && w.core().evaluated());
    setFirstTrait(5, 0.25);
}
