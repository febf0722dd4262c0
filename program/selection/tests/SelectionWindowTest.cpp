// Sel, Index and Ellipse windows offscreen: each opens from the core data, computes and
// draws; Sel's run goes a generation per turn, defers a resize and closes after the step
// in progress; the Index exercise runs through its stages; Ellipse writes edited values
// back to the pair it shows and turns a click into economic weights.

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "EllipseWindow.h"
#include "GuiTestApp.h"
#include "Index22Window.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "SelWindow.h"
#include "ShellHost.h"
#include "WatchingUi.h"
#include "StrN.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace tavir;

namespace {

void pump(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class SelectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        core().assignProductionSystem(CoreData::builtInDefault());
        shellHost().ui = &ui;
    }
    void TearDown() override { shellHost() = ShellHost{}; }

    // The first run comes from the first showing; it is run to its end here.
    std::unique_ptr<SelWindow> openSel(int number = 1)
    {
        auto w = std::make_unique<SelWindow>(ui, number);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        pump();
        w->finishRun();
        return w;
    }

    // The same in a frame of area, shown, its first run under way.
    SelWindow* openSelIn(QMdiArea& area)
    {
        area.resize(1200, 900);
        area.show();
        auto* w = new SelWindow(ui, 1);
        area.addSubWindow(w)->show();
        pump();
        return w;
    }

    ScriptedUi ui;
};

} // namespace

TEST_F(SelectionWindowTest, SelOpensWithTheTraitsDefaultsAndRunsFiveGenerations)
{
    auto w = openSel();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sel - a test of simple selection theory:   Weaning weight in Angus"));
    EXPECT_EQ(w->box(SelField::StdDev)->text(), QStringLiteral("20"));
    EXPECT_EQ(w->box(SelField::PropSel)->text(), QStringLiteral(".1"));
    ASSERT_NE(w->lastRun(), nullptr);
    EXPECT_EQ(w->lastRun()->history().size(), 5u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.busyDepth, 0);
    // The means panel is white, the background light grey.
    EXPECT_EQ(w->canvas()->pixelAt(1.6 * 40, 2.3), qbColor(15));
    EXPECT_EQ(w->canvas()->pixelAt(1.05 * 40, 5.9), qbColor(7));
    // Results prints onto the drawing.
    const QImage before = w->canvas()->image();
    w->clickResults();
    EXPECT_NE(w->canvas()->image(), before);

    // Every store of the caption table finds its control.
    EXPECT_EQ(applyCaptions(w.get(), captionTable(QStringLiteral("Sel"))), 16);

    auto second = openSel(2);
    EXPECT_TRUE(second->windowTitle().startsWith(QStringLiteral("Sel - a test of simple selection theory(2):")));
}

TEST_F(SelectionWindowTest, SelChecksTheBoxesAndWritesTheCorrectionsBack)
{
    auto w = openSel();
    const SelCore* accepted = w->lastRun();
    const auto history = accepted->history();
    // A refused run keeps the last drawing and its numbers.
    w->box(SelField::InitMean)->setText(QStringLiteral("10"));
    w->clickReRun();
    EXPECT_FALSE(w->isRunning());
    ASSERT_EQ(ui.texts(), QStringList{LT("MV026_0011")});
    EXPECT_EQ(w->lastRun()->history(), history);

    ui.messages.clear();
    w->box(SelField::InitMean)->setText(QStringLiteral("200"));
    w->box(SelField::PopSize)->setText(QStringLiteral("10.5"));
    w->box(SelField::StdDev)->setText(QStringLiteral("-5"));
    w->clickReRun();
    w->finishRun();
    EXPECT_EQ(ui.texts(), QStringList{LT("MV026_0006") + QStringLiteral(" 10")});
    EXPECT_EQ(w->box(SelField::PopSize)->text(), QStringLiteral("10"));
    EXPECT_EQ(w->box(SelField::PropSel)->text(), QStringLiteral(".2"));
    EXPECT_EQ(w->box(SelField::StdDev)->text(), QStringLiteral("5"));
    EXPECT_EQ(w->lastRun()->popSize(), 10);
    EXPECT_EQ(w->lastRun()->selected(), 2);
}

TEST_F(SelectionWindowTest, SelRunLeavesTheBoxesSelectedAndBlanksBeforeGenerationNumbers)
{
    auto w = openSel();
    w->box(SelField::StdDev)->setText(QStringLiteral("-5"));   // rewritten, then selected too
    w->box(SelField::InitMean)->deselect();
    w->clickReRun();
    w->finishRun();
    for (SelField f : {SelField::PopSize, SelField::PropSel, SelField::Heritability, SelField::StdDev,
                       SelField::InitMean, SelField::GenEffect}) {
        SCOPED_TRACE(static_cast<int>(f));
        const MaskEdBox* b = w->box(f);
        EXPECT_FALSE(b->text().isEmpty());
        EXPECT_EQ(b->selectionStart(), 0);
        EXPECT_EQ(b->selectedText(), b->text().left(10));
    }

    // Each generation number starts a blank's width right of where its text starts, 0.025 x 40
    // left of its tick: the ink of the digit lies right of that blank.
    const Canvas* c = w->canvas();
    const QImage img = c->image();
    const double blank = c->userToPixel(c->textWidth(QStringLiteral(" ")), 0).x() - c->userToPixel(0, 0).x();
    ASSERT_GE(blank, 2);
    for (int k = 0; k <= 1; ++k) {
        SCOPED_TRACE(k);
        const double tickX = (1.2 + 0.12 * k) * 40;
        const QPointF start = c->userToPixel(tickX - 0.025 * 40, 0.9);
        const int top = static_cast<int>(std::ceil(start.y())) + 1;
        const int bottom = static_cast<int>(c->userToPixel(0, 0.9 - c->textHeight()).y());
        int left = -1;
        for (int x = static_cast<int>(start.x()) - 2; x < static_cast<int>(c->userToPixel(tickX, 0).x()) && left < 0; ++x)
            for (int y = top; y <= bottom; ++y)
                if (qGray(img.pixel(x, y)) < 128) { left = x; break; }
        ASSERT_GE(left, 0);
        EXPECT_GE(left, start.x() + blank - 1);
    }
}

// Regression: a mean that moved more than the graph's range (strong selection with h2 = 1,
// or a large year effect) was drawn through the other graph, the legend and the histograms;
// the genetic-mean dots stay inside their graph too.
TEST_F(SelectionWindowTest, SelGraphLinesStayInsideTheirPanels)
{
    auto w = openSel();
    w->box(SelField::Heritability)->setText(QStringLiteral("1"));
    w->box(SelField::PropSel)->setText(QStringLiteral(".02"));
    w->box(SelField::GenEffect)->setText(QStringLiteral("2000"));
    const double NC = SelCore::NumClasses;
    // Wider spreads until a genetic mean would stand in sight above its graph.
    bool dotAbove = false;
    for (double sd = 10; sd <= 80 && !dotAbove; sd += 0.25) {
        w->box(SelField::StdDev)->setText(QString::number(sd));
        w->clickReRun();
        w->finishRun();
        const SelCore& run = *w->lastRun();
        const double M = run.inputs().InitMean;
        for (const SelGeneration& g : run.history()) {
            const double dot = 3.45 + 3 * (run.histLow() + g.genoMean - M) / M;
            dotAbove = dotAbove || (dot > 5.75 && dot < 5.9);
        }
    }
    ASSERT_TRUE(dotAbove);
    const Canvas& c = *w->canvas();
    const double M = w->lastRun()->inputs().InitMean;
    bool outside = false;
    for (int g = 1; g <= SelCore::NumGenerations; ++g)
        outside = outside || std::abs(3 * w->lastRun()->history()[g - 1].yearEffect / M) > 1.5;
    ASSERT_TRUE(outside) << "the year effects should leave the lower graph's range";
    int stray = 0;
    const QPointF a = c.userToPixel(1.21 * NC, 6), b = c.userToPixel(1.87 * NC, 0);
    for (int py = static_cast<int>(a.y()) + 1; py < static_cast<int>(b.y()); ++py)
        for (int px = static_cast<int>(a.x()) + 1; px < static_cast<int>(b.x()); ++px) {
            const double y = c.pixelToUser(QPointF(px, py)).y();
            const QColor colour = c.image().pixelColor(px, py);
            // The year effect (light red) only inside the lower panel, the mean (blue) only in the upper.
            if (colour == qbColor(12) && (y > 3.05 + 0.03 || y < 0.4 - 0.03)) ++stray;
            if (colour == qbColor(1) && (y > 5.65 + 0.03 || y < 3.1 - 0.03)) ++stray;
            if (colour == qbColor(4) && y > 5.65 + 0.03) ++stray;   // a genetic-mean dot above its graph
        }
    EXPECT_EQ(stray, 0);
}

// Regression: the smallest window drew its rows of numbers and its legend lines into each other.
TEST_F(SelectionWindowTest, SelAtItsSmallestSizeKeepsTextRowsApart)
{
    auto w = openSel();
    w->resize(1, 1);
    pump();
    w->finishRun();
    const Canvas& c = *w->canvas();
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const QFontMetricsF fm(c.drawFont(), &probe);
    const double unit = c.height() / std::abs(c.scaleHeight());
    EXPECT_GE(0.2 * unit, fm.tightBoundingRect(QStringLiteral("0123456789")).height() + 1);   // results, generation axis
    EXPECT_GE(0.3 * unit, fm.height());                                                       // legend lines
}

TEST_F(SelectionWindowTest, SelRunsAGenerationPerTurnAndDefersAResize)
{
    auto w = openSel();
    const auto first = w->lastRun()->history();
    w->redraw();   // same seed
    EXPECT_TRUE(w->isRunning());
    EXPECT_LT(w->lastRun()->history().size(), 5u);
    w->resize(w->width() + 40, w->height() + 30);
    QCoreApplication::sendPostedEvents();   // the layout gives the drawing its new size; no step runs
    EXPECT_TRUE(w->isRunning());
    EXPECT_TRUE(w->redrawPending());
    // Let the interrupted run and the deferred one finish on their own turns.
    for (int i = 0; i < 200 && (w->isRunning() || w->redrawPending()); ++i) pump(5);
    pump(50);
    w->finishRun();
    EXPECT_EQ(w->lastRun()->history(), first);   // the same sample, drawn again at the new size
    EXPECT_EQ(ui.busyDepth, 0);
}

// A refusal is told at every Rerun, but a resize that meets the same inputs again does not
// tell it again; other inputs, or the same after an accepted run, are told once more.
TEST_F(SelectionWindowTest, SelRefusalIsToldOncePerStateOverResizes)
{
    auto w = openSel();
    auto resizes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            w->resize(w->width() + 7, w->height() + 5);
            for (int k = 0; k < 200 && (w->isRunning() || w->redrawPending()); ++k) pump(5);
            pump(10);
        }
    };
    const struct { const char* mean; bool rerun; int resizes; qsizetype told; } steps[] = {
        {"10", false, 3, 1},
        {"10", true, 0, 2},    // a click always tells
        {"10", false, 2, 2},
        {"5", false, 2, 3},    // another mean, another state
        {"200", false, 1, 3},  // accepted
        {"10", false, 2, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.mean);
        w->box(SelField::InitMean)->setText(QString::fromLatin1(s.mean));
        if (s.rerun) w->clickReRun();
        resizes(s.resizes);
        w->finishRun();
        EXPECT_EQ(ui.texts(), QStringList(s.told, LT("MV026_0011")));
    }
    EXPECT_DOUBLE_EQ(w->lastRun()->inputs().InitMean, 200);
}

// A resize that comes while the refusal's box stands does not open a second box over it.
TEST_F(SelectionWindowTest, SelRefusalBoxIsNotOpenedAgainByAResizeWhileItStands)
{
    SelWindow* sel = nullptr;
    int nested = 0;
    WatchingUi watching(ui, [&] {
        if (!sel || nested++) return;
        sel->resize(sel->width() + 9, sel->height() + 6);
        QCoreApplication::sendPostedEvents();
        pump(10);
    });
    auto w = std::make_unique<SelWindow>(watching, 1);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    pump();
    w->finishRun();
    sel = w.get();
    w->box(SelField::InitMean)->setText(QStringLiteral("10"));
    w->resize(w->width() + 7, w->height() + 5);
    for (int k = 0; k < 200 && (w->isRunning() || w->redrawPending()); ++k) pump(5);
    pump(20);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(ui.texts(), QStringList{LT("MV026_0011")});
}

// Restoring the minimised window runs what its boxes hold; a refusal is told once however
// often the window is restored.
TEST_F(SelectionWindowTest, SelRestoredFromMinimisedRunsItsBoxesAgain)
{
    QMdiArea area;
    SelWindow* w = openSelIn(area);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    w->finishRun();
    const auto minimiseEditRestore = [&](const char* mean) {
        frame->showMinimized();
        pump(10);
        w->box(SelField::InitMean)->setText(QString::fromLatin1(mean));
        w->box(SelField::GenEffect)->setText(QStringLiteral("3"));
        frame->showNormal();
        for (int k = 0; k < 200 && (w->isRunning() || w->redrawPending()); ++k) pump(5);
        pump(10);
        w->finishRun();
    };
    minimiseEditRestore("200");
    EXPECT_DOUBLE_EQ(w->lastRun()->inputs().GenEffect, 3);
    EXPECT_TRUE(ui.messages.empty());
    minimiseEditRestore("10");
    minimiseEditRestore("10");
    EXPECT_EQ(ui.texts(), QStringList{LT("MV026_0011")});
}

// Results prints its numbers with as many characters as the window's outer width allows:
// the frame's width, its border included.
TEST_F(SelectionWindowTest, SelResultsDigitsFollowTheFramesWidth)
{
    QMdiArea area;
    SelWindow* w = openSelIn(area);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    w->box(SelField::GenEffect)->setText(QStringLiteral("3"));
    ASSERT_GT(frame->width(), w->width());
    const struct { int frameTwips; int digits; } rows[] = {{9510, 5}, {9495, 4}, {8010, 4}, {7995, 3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frameTwips);
        frame->resize(r.frameTwips / 15, frame->height());
        pump();
        for (int k = 0; k < 200 && (w->isRunning() || w->redrawPending()); ++k) pump(5);
        w->finishRun();
        ASSERT_EQ(frame->width() * 15, r.frameTwips);
        const SelCore& run = *w->lastRun();
        QStringList expected;
        for (const SelGeneration& g : run.history())
            for (double v : {run.histLow() + g.phenMean, g.yearEffect, run.histLow() + g.genoMean})
                expected << strN(r.digits, v).trimmed();
        const size_t before = w->canvas()->drawnTexts().size();
        w->clickResults();
        QStringList printed;
        for (size_t i = before; i < w->canvas()->drawnTexts().size(); ++i) printed << w->canvas()->drawnTexts()[i].text;
        EXPECT_EQ(printed, expected);
    }
}

TEST_F(SelectionWindowTest, SelClosedDuringARunClosesAfterTheStepInProgress)
{
    auto* w = new SelWindow(ui, 1);
    QPointer<SelWindow> alive(w);
    w->show();
    pump();
    w->finishRun();
    w->clickReRun();
    ASSERT_TRUE(w->isRunning());
    EXPECT_FALSE(w->close());          // refused while the step runs, closes when it is done
    // As long as a loaded machine needs; ends as soon as the window is gone.
    QElapsedTimer t;
    t.start();
    while (alive && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(ui.busyDepth, 0);
}

// OK or Cancel, Change goes on: the defaults of the trait then chosen, a new seed, a new run.
TEST_F(SelectionWindowTest, SelChangeTakesTheDefaultsOfTheTraitTheDialogLeaves)
{
    const struct { bool ok; const char* title; const char* heritability; const char* sd; } rows[] = {
        {true, "Sel - a test of simple selection theory:   Yearling weight in Charolais", ".35", "30"},
        {false, "Sel - a test of simple selection theory:   Weaning weight in Angus", ".25", "20"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ok);
        auto w = openSel();
        w->setBreedTraitDialog([ok = r.ok] {
            if (ok) {
                core().ChosenTraits[1] = 2;
                core().ChosenBreeds[1] = 3;
            }
            return ok;
        });
        w->box(SelField::Heritability)->setText(QStringLiteral(".9"));
        w->clickChange();
        EXPECT_TRUE(w->isRunning());
        w->finishRun();
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(r.title));
        EXPECT_EQ(w->box(SelField::Heritability)->text(), QString::fromLatin1(r.heritability));
        EXPECT_EQ(w->box(SelField::StdDev)->text(), QString::fromLatin1(r.sd));
        EXPECT_DOUBLE_EQ(w->lastRun()->inputs().Heritability, QString::fromLatin1(r.heritability).toDouble());
    }
}

TEST_F(SelectionWindowTest, IndexExerciseThroughHintsErrorsAndResults)
{
    core().IndexSD = 0;
    Index22Window w(ui, 1, nullptr, [] { return true; });
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    pump();
    EXPECT_EQ(w.windowTitle(), LT("MV014_0004") + QStringLiteral("Angus") + LT("MV014_0005"));
    EXPECT_EQ(w.hintButton()->text(), QStringLiteral("&Hint"));
    {
        Index22Window other(ui, 2, nullptr, [] { return true; });
        EXPECT_EQ(applyCaptions(&other, captionTable(QStringLiteral("Index22"))), 4);
    }
    auto type = [&](MaskEdBox* cell, const char* text) {
        cell->setText(QString::fromLatin1(text));
        w.pressEnter();
    };
    type(w.pCell(0), "");
    ASSERT_EQ(ui.texts(), QStringList{LT("MV014_0046")});
    type(w.pCell(0), "500");
    EXPECT_EQ(w.exercise().errors(), 1);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Errors"))->text(), QStringLiteral(" 1"));
    EXPECT_TRUE(w.messageLines().value(0).startsWith(LT("MV014_0047") + QStringLiteral("1,1).")));
    type(w.pCell(0), "400");
    type(w.pCell(1), "420");
    // The first two hints give the cell the focus back as it was, a partly typed entry unselected.
    w.pCell(2)->setText(QStringLiteral("4"));
    for (int h = 1; h <= 2; ++h) {
        w.hintButton()->setFocus();
        w.clickHelp();
        EXPECT_EQ(w.focusWidget(), w.pCell(2)) << h;
        EXPECT_FALSE(w.pCell(2)->hasSelectedText()) << h;
        EXPECT_EQ(w.pCell(2)->text(), QStringLiteral("4")) << h;
    }
    w.clickHelp();                      // the third hint fills in P(2,1)
    EXPECT_EQ(w.pCell(2)->text(), QStringLiteral("  420"));   // strN(5) as it stands
    EXPECT_EQ(w.messageLines().size(), 3);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Helps"))->text(), QStringLiteral(" 3"));
    type(w.pCell(3), "900");
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::EnterG);
    EXPECT_TRUE(w.gCell(0)->hasFocus() || !QApplication::focusWidget());
    for (auto [k, text] : {std::pair{0, "100"}, std::pair{1, "142"}, std::pair{2, "142"}, std::pair{3, "315"}}) type(w.gCell(k), text);
    ASSERT_TRUE(w.resultButton()->isVisibleTo(&w));
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0045"));
    w.clickResBut();
    EXPECT_EQ(w.pCell(0)->text(), QStringLiteral(".0049"));
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0034"));
    w.clickResBut();
    EXPECT_FALSE(w.gCell(0)->isVisibleTo(&w));
    w.clickResBut();
    EXPECT_EQ(w.bCell(0)->text(), QStringLiteral(".2235"));
    EXPECT_EQ(w.bCell(1)->text(), QStringLiteral(".4824"));   // from G(1,2) entered as 142
    EXPECT_FALSE(w.resultButton()->isVisibleTo(&w));
    EXPECT_FALSE(w.hintButton()->isVisibleTo(&w));
    EXPECT_NEAR(core().IndexSD, 17.886, 0.01);
    EXPECT_TRUE(w.messageLines().last().startsWith(LT("MV014_0041")));
    EXPECT_EQ(ui.messages.size(), 1u);
    // The b and a cells and the two count boxes are entry boxes too: they take the focus and
    // typing, which changes no result and no count.
    for (const char* name : {"bmat(0)", "Amat(1)", "Helps", "Errors"}) {
        auto* box = w.findChild<MaskEdBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        EXPECT_EQ(w.focusWidget(), box) << name;
        box->end(false);
        QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QCoreApplication::sendEvent(box, &seven);
        EXPECT_TRUE(box->text().endsWith(u'7')) << name;
    }
    EXPECT_EQ(w.exercise().helps(), 3);
    EXPECT_NEAR(core().IndexSD, 17.886, 0.01);
    // A new size redraws the whole exercise from its state.
    w.resize(w.width() + 60, w.height() + 40);
    pump();
    EXPECT_TRUE(w.messageLines().last().startsWith(LT("MV014_0041")));
}

// No captions at load: a key pressed in any Index window captions the one opened last, and
// only that one; once it is closed a key press captions nothing.
TEST_F(SelectionWindowTest, IndexKeyPressesCaptionTheNewestIndexWindow)
{
    const struct { const char* key; const char* text; } texts[] = {
        {"FV014_0001", "Indice"}, {"FV014_0002", "&Pista"}, {"FV014_0003", "Errores: "}, {"FV014_0004", "Ayudas: "},
    };
    for (const auto& t : texts) LangTexts::instance().store(QLatin1String(t.key), QLatin1String(t.text));
    WindowRegistry& registry = WindowRegistry::instance();
    registry.resetForTests();
    auto open = [&] {
        auto* w = new Index22Window(ui, registry.reserve(Module::Index22), nullptr, [] { return true; });
        registry.place(Module::Index22, registry.count(Module::Index22), w);
        return w;
    };
    struct Shown { QString title, help, helps, errors; bool operator==(const Shown&) const = default; };
    auto shown = [](Index22Window* w) {
        return Shown{w->windowTitle(), w->hintButton()->text(), w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                     w->findChild<QLabel*>(QStringLiteral("Label2"))->text()};
    };
    auto press = [](QWidget* to) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QCoreApplication::sendEvent(to, &e);
    };
    const Shown atLoad{LT("MV014_0004") + QStringLiteral("Angus") + LT("MV014_0005"), QStringLiteral("&Hint"),
                       QStringLiteral("Helps: "), QStringLiteral("Errors: ")};
    const Shown captioned{QStringLiteral("Indice"), QStringLiteral("&Pista"), QStringLiteral("Ayudas: "), QStringLiteral("Errores: ")};

    std::unique_ptr<Index22Window> older(open());
    EXPECT_EQ(shown(older.get()), atLoad);
    QPointer<Index22Window> newer(open());
    EXPECT_EQ(shown(newer), atLoad);
    press(older->pCell(0));
    EXPECT_EQ(shown(older.get()), atLoad) << "an older window is not captioned";
    EXPECT_EQ(shown(newer), captioned);
    delete newer;
    press(older->gCell(1));
    EXPECT_EQ(shown(older.get()), atLoad);
    registry.resetForTests();
}

// With G complete, Enter checks G(2,2) again wherever the focus is (the window sees the key
// first): right shows the result button with its first caption, wrong is counted and reported
// but not used by the results; once a result is shown Enter does nothing.
// The matrix names stand on the brackets' top line, clear of the cells, in red.
TEST_F(SelectionWindowTest, IndexEnterAfterGRechecksTheLastGCell)
{
    Index22Window w(ui, 1, nullptr, [] { return true; });
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    pump();
    const Canvas* c = w.canvas();
    const double lineH = c->textHeight();
    int red = 0, cyan = 0;
    for (double x = 5; x < 15; x += 0.2)
        for (double y = 70 - lineH; y < 70; y += 0.2) {
            red += c->pixelAt(x, y) == qbColor(4);
            cyan += c->pixelAt(x, y) == qbColor(11);
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(cyan, 0);
    const QPoint nameLine = c->userToPixel(0, 70 - lineH).toPoint();
    for (MaskEdBox* cell : {w.bCell(0), w.pCell(0), w.gCell(1)}) EXPECT_GE(cell->geometry().top(), nameLine.y());

    auto enterOn = [](QWidget* to) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    };
    for (int k = 0; k < 24; ++k) w.clickHelp();   // three hints fill in each cell of P and G
    ASSERT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0011"));
    const double truth = w.exercise().trueG(2, 2);
    enterOn(w.resultButton());                     // the filled-in value is right
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0045"));
    EXPECT_TRUE(w.resultButton()->isVisibleTo(&w));
    EXPECT_EQ(w.exercise().errors(), 0);
    EXPECT_DOUBLE_EQ(w.exercise().enteredG()(2, 2), 315);   // as the cell shows it

    w.gCell(3)->setText(QStringLiteral("5000"));
    enterOn(w.gCell(3));
    EXPECT_EQ(w.exercise().errors(), 1);
    EXPECT_DOUBLE_EQ(w.exercise().enteredG()(2, 2), 315);
    EXPECT_TRUE(w.messageLines().value(0).startsWith(LT("MV014_0043") + QStringLiteral("2,2).")));
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowInverse);
    const QString right = QString::number(truth, 'g', 17);
    w.gCell(3)->setText(right);
    enterOn(w.resultButton());
    EXPECT_EQ(w.exercise().errors(), 1);
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0045"));
    EXPECT_TRUE(ui.messages.empty());

    // Refused again, then revealed: the results use the value found right, and the cell shows it.
    w.gCell(3)->setText(QStringLiteral("5000"));
    enterOn(w.hintButton());
    EXPECT_EQ(w.exercise().errors(), 2);
    w.clickResBut();
    ASSERT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowProduct);
    EXPECT_EQ(w.gCell(3)->text(), right);
    // With P's inverse shown, G is still checked: a wrong value is counted and not used, a
    // right one sends the button back to the first reveal, which shows the same inverse again.
    const QString inverseCell = w.pCell(1)->text();
    w.gCell(3)->setText(QStringLiteral("5000"));
    enterOn(w.gCell(3));
    EXPECT_EQ(w.exercise().errors(), 3);
    EXPECT_DOUBLE_EQ(w.exercise().enteredG()(2, 2), truth);
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowProduct);
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0034"));
    w.gCell(3)->setText(right);
    enterOn(w.resultButton());
    EXPECT_EQ(w.exercise().errors(), 3);
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0045"));
    const auto& drawn = c->drawnTexts();   // the cells still hold P's inverse, named so
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const Canvas::DrawnText& t) { return t.text == LT("MV014_0033"); }));
    EXPECT_EQ(w.pCell(1)->text(), inverseCell);
    w.clickResBut();
    ASSERT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowProduct);
    EXPECT_EQ(w.pCell(1)->text(), inverseCell);
    w.gCell(3)->setText(QStringLiteral("5000"));
    w.clickResBut();
    const Matrix& pinv = w.exercise().Pinv();
    EXPECT_NEAR(w.exercise().PinvG()(2, 2), pinv(2, 1) * w.exercise().trueG(1, 2) + pinv(2, 2) * truth, 1e-9);
    // With the product shown, G is hidden and Enter checks nothing.
    enterOn(w.resultButton());
    EXPECT_EQ(w.exercise().errors(), 3);
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowWeights);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SelectionWindowTest, IndexWithBothEconomicValuesZeroEndsWithAMessage)
{
    core().EconWeights[1] = core().EconWeights[2] = 0;
    Index22Window w(ui, 1, nullptr, [] { return true; });
    w.show();
    pump();
    for (int k = 0; k < 4; ++k) {
        w.clickHelp();
        w.clickHelp();
        w.clickHelp();
    }
    for (int k = 0; k < 4; ++k) {
        w.clickHelp();
        w.clickHelp();
        w.clickHelp();
    }
    ASSERT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_EQ(w.resultButton()->text(), LT("MV014_0011"));
    w.clickResBut();
    w.clickResBut();
    w.clickResBut();
    EXPECT_EQ(w.exercise().stage(), IndexExercise::Stage::Finished);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("no variance")));
    EXPECT_EQ(w.messageLines().size(), 1);   // the index, no responses
}

// Regression: the window shrank to a 200-pixel drawing in which the title was cut, the
// result lines ran into each other and the cells showed the middle of their numbers.
TEST_F(SelectionWindowTest, IndexAtItsSmallestSizeKeepsEveryTextReadable)
{
    Index22Window w(ui, 1, nullptr, [] { return true; });
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.resize(1, 1);
    pump();
    for (int k = 0; k < 8; ++k) {
        w.clickHelp();
        w.clickHelp();
        w.clickHelp();
    }
    w.clickResBut();
    w.clickResBut();
    w.clickResBut();
    pump();
    const Canvas& c = *w.canvas();
    const QRectF drawing(0, 0, c.width(), c.height());
    const std::vector<QRectF> lines = w.messageLineRects();
    ASSERT_GE(lines.size(), 9u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(w.messageLines().value(static_cast<int>(i)).toStdString());
        EXPECT_TRUE(drawing.contains(lines[i]));
        EXPECT_LE(lines[i].bottom(), c.userToPixel(0, 11.5).y() + 1);   // inside the result area
        for (size_t j = 0; j < i; ++j)   // lines a line height apart touch; a pixel more overlaps
            EXPECT_FALSE(lines[j].adjusted(0.5, 0.5, -0.5, -0.5).intersects(lines[i].adjusted(0.5, 0.5, -0.5, -0.5)))
                << lines[j].x() << "," << lines[j].y() << " " << lines[i].x() << "," << lines[i].y();
    }
    for (int k = 0; k < 2; ++k) {
        const MaskEdBox* cell = w.bCell(k);
        EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->text()), cell->width() - 6);
    }
    // The texts of the parameter panel stay on it.
    const double panelBottom = c.userToPixel(0, 75).y();
    int onPanel = 0;
    for (const Canvas::DrawnText& t : c.drawnTexts())
        if (t.rect.top() < panelBottom) {
            ++onPanel;
            EXPECT_LE(t.rect.bottom(), panelBottom + 1) << t.text.toStdString();
        }
    EXPECT_GE(onPanel, 14);
    // The matrix names, on the brackets' top line, stand clear of the cells.
    const double nameBottom = c.userToPixel(0, 70 - c.textHeight()).y();
    for (const MaskEdBox* cell : {w.bCell(0), w.pCell(1)}) EXPECT_GE(cell->geometry().top(), nameBottom);
}

// Regression: the drawing shrank to 60 pixels, cutting the response legend, the axis values
// and the axis titles at its right edge.
TEST_F(SelectionWindowTest, EllipseAtItsSmallestSizeKeepsItsTextsInside)
{
    EllipseWindow w(ui, 1);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.resize(1, 1);
    pump();
    w.clickRun();
    const Canvas& c = *w.canvas();
    const double right = c.scaleLeft() + c.scaleWidth(), bottom = c.scaleTop() + c.scaleHeight();
    const double sd1 = 20, sd2 = 30;   // weaning and yearling weight
    const QString legend = LT("MV012_0012") + QStringLiteral("5.078, 10.27") + LT("MV012_0013") + QStringLiteral(".2235, .4823)");
    EXPECT_LE(-0.65 * 0.75 * sd1 + c.textWidth(legend), right);
    EXPECT_GE(-0.825 * 0.75 * sd2 - c.textHeight(), bottom);   // y points up
    EXPECT_LE(0.8 * 0.75 * sd1 * 0.91 + c.textWidth(QStringLiteral("10.9kg")), right);
    EXPECT_LE(0.3 * 0.75 * sd1 + c.textWidth(QStringLiteral("Weaning weight")), right);
    EXPECT_TRUE(ui.messages.empty());
}

// Regression: with a genetic correlation of 1, economic values of 1 and -1 cancel in G a, so
// the index weights and variance are 0; the message said both economic values were 0.
TEST_F(SelectionWindowTest, IndexWithoutVarianceFromCancellingValuesSaysSo)
{
    CoreData& d = core();
    d.PhenSD[1] = d.PhenSD[2] = 1;
    d.Heritabilities[1] = d.Heritabilities[2] = 0.5f;
    d.PhenCorr[1][2] = d.PhenCorr[2][1] = 0.5f;
    d.GenCorr[1][2] = d.GenCorr[2][1] = 1;
    d.EconWeights[1] = 1;
    d.EconWeights[2] = -1;
    Index22Window w(ui, 1, nullptr, [] { return true; });
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    auto type = [&](MaskEdBox* cell, const char* text) {
        cell->setText(QString::fromLatin1(text));
        w.pressEnter();
    };
    for (auto [k, text] : {std::pair{0, "1"}, std::pair{1, ".5"}, std::pair{2, ".5"}, std::pair{3, "1"}}) type(w.pCell(k), text);
    for (int k = 0; k < 4; ++k) type(w.gCell(k), ".5");
    ASSERT_EQ(w.exercise().stage(), IndexExercise::Stage::ShowInverse);
    w.clickResBut();
    w.clickResBut();
    w.clickResBut();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.messages[0].text.contains(QStringLiteral("economic values 0")));
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("cancel")));
    EXPECT_EQ(w.messageLines().size(), 1);   // the index, no responses
}

// Regression: an Index window opened smaller than its drawing's texts need, and the
// subwindow frame cut off its right part (the a column and the correlations).
TEST_F(SelectionWindowTest, WindowsOpenAtLeastAsLargeAsTheyNeed)
{
    auto sel = openSel();
    Index22Window index(ui, 1, nullptr, [] { return true; });
    EllipseWindow ellipse(ui, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{sel.get(), &index, &ellipse}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
}

TEST_F(SelectionWindowTest, EllipseDrawsTheShownPairAndWritesEditsBackToIt)
{
    EllipseWindow w(ui, 1);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    pump();
    EXPECT_EQ(w.windowTitle(), LT("MV012_0004") + QStringLiteral(":   Beef cattle - Angus"));
    {
        EllipseWindow other(ui, 2);
        EXPECT_EQ(applyCaptions(&other, captionTable(QStringLiteral("Ellipse"))), 26);
        EXPECT_TRUE(other.windowTitle().startsWith(LT("MV012_0004") + QStringLiteral("(2):")));
    }
    ASSERT_EQ(w.shownPair(), (std::array<int, 3>{0, 1, 2}));
    EXPECT_NEAR(core().IndexSD, 17.8865, 1e-4);
    // The boxes show strN(5) as it stands.
    EXPECT_EQ(w.box("Eco1Text")->text(), QStringLiteral("  1.5"));
    EXPECT_EQ(w.box("RpText")->text(), QStringLiteral("   .7"));
    EXPECT_TRUE(ui.messages.empty());
    // The ellipse is drawn in yellow through its points; the corner is background.
    const std::vector<QPointF> points = EllipseCore({20, 30, 0.25, 0.35, 0.7, 0.8}).ellipsePoints();
    for (size_t i : {size_t(10), size_t(40), size_t(90)}) EXPECT_EQ(w.canvas()->pixelAt(points[i].x(), points[i].y()), qbColor(14)) << i;
    EXPECT_EQ(w.canvas()->pixelAt(-0.88 * 15, 0.88 * 22.5), qbColor(1));

    // An edit is stored as typed in the pair shown and drawn; only the run's own checks answer
    // a value it cannot use. An untouched box writes nothing.
    const struct { const char* box; const char* typed; float* stored; const char* told; int beeps; } edits[] = {
        {"h21Text", "1.5", &core().Heritabilities[1], nullptr, 0},
        {"RaText", "-1.4", &core().GenCorr[1][2], nullptr, 0},
        {"h22Text", "-.2", &core().Heritabilities[2], "MV012_0008", 1},
        {"RpText", "1.2", &core().PhenCorr[2][1], "MV012_0009", 0},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.box);
        const CoreData kept = core();
        ui.messages.clear();
        ui.beeps = 0;
        const QImage before = w.canvas()->image();
        QLineEdit* box = w.box(e.box);
        box->setText(QString::fromLatin1(e.typed));
        box->setModified(true);
        w.boxFinished(box);
        EXPECT_EQ(*e.stored, QString::fromLatin1(e.typed).toFloat());
        EXPECT_EQ(ui.texts(), e.told ? QStringList{LT(e.told)} : QStringList{});
        EXPECT_EQ(ui.beeps, e.beeps);
        if (!e.told) {
            EXPECT_NE(w.canvas()->image(), before);
        }
        core() = kept;
        w.clickRun();
    }
    EXPECT_EQ(core().GenCorr[2][1], 0.8f);
    w.boxFinished(w.box("h22Text"));
    EXPECT_EQ(core().Heritabilities[2], 0.35f);

    // Return stores nothing; losing the focus stores the edit.
    QLineEdit* eco2 = w.box("Eco2Text");
    eco2->setText(QStringLiteral("2"));
    eco2->setModified(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(eco2, &enter);
    EXPECT_EQ(core().EconWeights[2], 1);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(eco2, &out);
    EXPECT_EQ(core().EconWeights[2], 2);
    EXPECT_EQ(eco2->text(), QStringLiteral("    2"));

    // Ticks changed but not yet drawn: the edit still goes to traits 1 and 2.
    w.traitBox(1)->setChecked(false);
    w.traitBox(3)->setChecked(true);
    QLineEdit* ra = w.box("RaText");
    ra->setText(QStringLiteral("-1.4"));
    ra->setModified(true);
    const float rg23 = core().GenCorr[2][3];
    w.boxFinished(ra);
    EXPECT_EQ(core().GenCorr[1][2], -1.4f);
    EXPECT_EQ(core().GenCorr[2][1], -1.4f);
    EXPECT_EQ(core().GenCorr[2][3], rg23);
    EXPECT_EQ(w.shownPair(), (std::array<int, 3>{0, 2, 3}));

    // Three ticks: a message and the old drawing stays.
    ui.messages.clear();
    w.traitBox(4)->setChecked(true);
    w.clickRun();
    EXPECT_EQ(ui.texts(), QStringList{LT("MV012_0007")});
    EXPECT_EQ(w.shownPair(), (std::array<int, 3>{0, 2, 3}));
}

// Before any drawing the boxes show the ticked pair's values under labels naming it, and an
// edit goes to the pair the labels name: a later refusal that changes the ticked pair (three
// ticks) leaves the labels, and after a drawing a refused pair leaves the drawn pair's boxes.
TEST_F(SelectionWindowTest, EllipseEditBeforeAnyDrawingGoesToTheTickedPair)
{
    using Field = float& (*)();
    const struct {
        const char* name;
        void (*refused)();
        std::vector<std::vector<int>> ticks;   // each ticked and run after the opening
        QStringList told;                      // by the opening and those runs
        QStringList labels;                    // Eco1, Eco2, Herit1, Herit2
        QStringList boxes;                     // Eco1Text, Eco2Text, h21Text, h22Text, RaText, RpText
        const char* box;
        const char* typed;
        Field edited;
        float editedTo;
        Field kept;
        float keptAt;
        std::array<int, 3> drawn;              // after the edit's run
    } rows[] = {
        {"no heritability (MV012_0008)", [] { core().Heritabilities[2] = 0; }, {}, {LT("MV012_0008")},
         {"Econ. wt. WWT", "YWT", "Herit. WWT", "YWT"}, {"  1.5", "    1", "  .25", "    0", "   .8", "   .7"},
         "h22Text", ".3", [] () -> float& { return core().Heritabilities[2]; }, .3f,
         [] () -> float& { return core().Heritabilities[3]; }, .35f, {0, 1, 2}},
        {"a singular P (MV012_0009)", [] { core().PhenCorr[1][2] = core().PhenCorr[2][1] = 1; }, {}, {LT("MV012_0009")},
         {"Econ. wt. WWT", "YWT", "Herit. WWT", "YWT"}, {"  1.5", "    1", "  .25", "  .35", "   .8", "    1"},
         "RpText", ".3", [] () -> float& { return core().PhenCorr[1][2]; }, .3f,
         [] () -> float& { return core().PhenCorr[1][3]; }, .1f, {0, 1, 2}},
        {"three ticked after a refused pair", [] { core().PhenSD[1] = 0; }, {{1, 3}, {1, 2, 3}},
         {LT("MV012_0008"), LT("MV012_0008"), LT("MV012_0007")},
         {"Econ. wt. WWT", "FAT", "Herit. WWT", "FAT"}, {"  1.5", "   -5", "  .25", "  .35", "   .1", "   .1"},
         "h22Text", ".9", [] () -> float& { return core().Heritabilities[3]; }, .9f,
         [] () -> float& { return core().Heritabilities[2]; }, .35f, {0, 0, 0}},
        {"a refused pair after a drawing", [] { core().Heritabilities[3] = 0; }, {{1, 3}}, {LT("MV012_0008")},
         {"Econ. wt. WWT", "YWT", "Herit. WWT", "YWT"}, {"  1.5", "    1", "  .25", "  .35", "   .8", "   .7"},
         "h22Text", ".4", [] () -> float& { return core().Heritabilities[2]; }, .4f,
         [] () -> float& { return core().Heritabilities[3]; }, 0, {0, 1, 2}},
    };
    const char* labelNames[] = {"Eco1", "Eco2", "Herit1", "Herit2"};
    const char* boxNames[] = {"Eco1Text", "Eco2Text", "h21Text", "h22Text", "RaText", "RpText"};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        core().assignProductionSystem(CoreData::builtInDefault());
        ui.messages.clear();
        r.refused();
        EllipseWindow w(ui, 1);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        pump();
        for (const auto& ticked : r.ticks) {
            for (int t = 1; t <= 4; ++t) w.traitBox(t)->setChecked(std::count(ticked.begin(), ticked.end(), t) > 0);
            w.clickRun();
        }
        QStringList labels, boxes;
        for (const char* name : labelNames) labels << w.findChild<QLabel*>(QLatin1String(name))->text();
        for (const char* name : boxNames) boxes << w.box(name)->text();
        EXPECT_EQ(labels, r.labels);
        EXPECT_EQ(boxes, r.boxes);

        QLineEdit* box = w.box(r.box);
        box->setText(QString::fromLatin1(r.typed));
        box->setModified(true);
        w.boxFinished(box);
        EXPECT_EQ(r.edited(), r.editedTo);
        EXPECT_EQ(r.kept(), r.keptAt);
        EXPECT_EQ(w.shownPair(), r.drawn);
        // The edit's run tells the ticked pair's refusal again, or draws and shows the value as strN does.
        QStringList told = r.told;
        if (!r.ticks.empty()) told << told.last();
        EXPECT_EQ(ui.texts(), told);
        EXPECT_EQ(box->text(), (r.ticks.empty() ? QStringLiteral("   ") : QString()) + QLatin1String(r.typed));
    }
}

TEST_F(SelectionWindowTest, EllipseClickAimsTheIndexAndFailuresAreMessages)
{
    EllipseWindow w(ui, 1);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    pump();
    w.clickDrawing(10, 5);
    EXPECT_DOUBLE_EQ(core().EconWeights[1], 1.5);
    EXPECT_NEAR(core().EconWeights[2] / core().EconWeights[1], -0.4058121, 1e-6);
    EXPECT_TRUE(ui.messages.empty());

    w.clickEconLines();
    EXPECT_TRUE(w.econLinesOn());
    w.clickSingleTrait();
    EXPECT_TRUE(w.singleTraitOn());
    QStringList drawn;
    for (const Canvas::DrawnText& t : w.canvas()->drawnTexts()) drawn << t.text;
    EXPECT_TRUE(drawn.contains(QStringLiteral("WWT (5,  7.1)"))) << drawn.join(u'|').toStdString();   // y as strN(4) stands
    EXPECT_FALSE(w.econLinesOn());      // every redraw clears the lines

    core().PhenCorr[1][2] = core().PhenCorr[2][1] = 1;
    w.clickRun();
    EXPECT_EQ(ui.texts(), QStringList{LT("MV012_0009")});
    const int beeps = ui.beeps;
    w.clickDrawing(1, 1);               // no model to aim from: a beep, no change
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.beeps, beeps + 1);
    // The lines of equal value need no model: drawn from the last weights over the cleared window.
    auto magenta = [&] {
        const QImage image = w.canvas()->image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == qbColor(13);
        return n;
    };
    EXPECT_EQ(magenta(), 0);
    w.clickEconLines();
    EXPECT_TRUE(w.econLinesOn());
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("EconLines"))->text(), LT("MV012_0002"));
    EXPECT_GT(magenta(), 100);
    w.clickEconLines();                 // off: a run, which tells the singular P again
    EXPECT_FALSE(w.econLinesOn());
    EXPECT_EQ(ui.texts(), (QStringList{LT("MV012_0009"), LT("MV012_0009")}));
    ui.messages.clear();

    // Too narrow to draw: computes, draws nothing, does not fail.
    core().PhenCorr[1][2] = core().PhenCorr[2][1] = 0.7f;
    w.resize(w.minimumSizeHint().width(), 80);
    pump();
    w.clickRun();
    EXPECT_TRUE(ui.messages.empty());
}

// A refused drawing is told at every click of Run, but a resize that meets the same ticks and
// values again does not tell it again; another refusing state is told once more.
TEST_F(SelectionWindowTest, EllipseRefusalIsToldOncePerStateOverResizes)
{
    using Set = void (*)(EllipseWindow&);
    const struct { const char* key; int beep; Set first, other; } rows[] = {
        {"MV012_0007", 0, [](EllipseWindow& w) { w.traitBox(3)->setChecked(true); },
         [](EllipseWindow& w) { w.traitBox(4)->setChecked(true); }},
        {"MV012_0008", 1, [](EllipseWindow&) { core().Heritabilities[2] = 0; },
         [](EllipseWindow&) { core().Heritabilities[1] = 0; }},
        {"MV012_0009", 0, [](EllipseWindow&) { core().PhenCorr[1][2] = core().PhenCorr[2][1] = 1; },
         [](EllipseWindow&) { core().PhenCorr[1][2] = core().PhenCorr[2][1] = -1; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        core().assignProductionSystem(CoreData::builtInDefault());
        EllipseWindow w(ui, 1);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        pump();
        ui.messages.clear();
        ui.beeps = 0;
        auto resizes = [&](int n) {
            for (int i = 0; i < n; ++i) {
                w.resize(w.width() + 7, w.height() + 5);
                pump(10);
            }
        };
        auto told = [&](qsizetype n) {
            EXPECT_EQ(ui.texts(), QStringList(n, LT(r.key)));
            EXPECT_EQ(ui.beeps, r.beep * n);
        };
        r.first(w);
        resizes(3);
        told(1);
        w.clickRun();
        told(2);
        resizes(2);
        told(2);
        r.other(w);
        resizes(2);
        told(3);
    }
}
