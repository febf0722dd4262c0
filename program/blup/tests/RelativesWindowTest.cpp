#include "RelativesWindow.h"

#include "Canvas.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "TextFile.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tavir;

namespace {

void loadEnglish()
{
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
}

void mouse(Canvas* c, QEvent::Type type, double x, double y)
{
    const QPointF p = c->userToPixel(x, y);
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, p, c->mapToGlobal(p), b, held, Qt::NoModifier);
    QApplication::sendEvent(c, &e);
}

void click(Canvas* c, double x, double y)
{
    mouse(c, QEvent::MouseButtonPress, x, y);
    mouse(c, QEvent::MouseButtonRelease, x, y);
}

QString results(const RelativesWindow& w)
{
    QStringList out;
    for (int j = 0; j < w.core().animalCount(); ++j) out << w.resultLabel(j)->text().trimmed();
    return out.join(u' ');
}

}

TEST(RelativesWindow, PedigreesLinksAndPhenotypesByMouse)
{
    ensureGuiApp();
    loadEnglish();
    ScriptedUi ui;
    RelativesWindow w(ui, 3);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), LT("MV025_0010") + QStringLiteral("(3)"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("AllLinks"))->text(), LT("FV025_0002"));

    // At start: the 16-animal pedigree with EBVs, every phenotype 1.
    ASSERT_EQ(w.labelCount(), 16);
    EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("OptEbv"))->isChecked());
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(w.phenotypeLabel(j)->text(), QStringLiteral("1"));
        EXPECT_TRUE(w.resultLabel(j)->isVisible());
    }

    w.findChild<QPushButton*>(QStringLiteral("PedTen"))->click();
    ASSERT_EQ(w.labelCount(), 9);
    EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("OptInb"))->isChecked());
    EXPECT_EQ(results(w), QStringLiteral("0 0 0 0 .25 .25 .313 .313 .469"));

    // A press on the link from animal 3 to its sire switches it off and shows it light red.
    click(w.canvas(), 2.5, 1.5);
    EXPECT_EQ(results(w), QStringLiteral("0 0 0 0 .125 .25 .281 .281 .438"));
    EXPECT_EQ(w.canvas()->pixelAt(2.5, 1.5), qbColor(12));
    click(w.canvas(), 2.5, 1.5);
    EXPECT_EQ(results(w), QStringLiteral("0 0 0 0 .25 .25 .313 .313 .469"));
    EXPECT_EQ(w.canvas()->pixelAt(2.5, 1.5), qbColor(15));

    // The phenotype editor: plus twice on animal 9, minus once, accept.
    w.findChild<QRadioButton*>(QStringLiteral("OptEbv"))->click();
    click(w.canvas(), 4.5, 8.5);
    ASSERT_TRUE(w.phenotypeEditor()->isVisible());
    for (double x : {45.0, 45.0, 10.0, 80.0}) click(w.phenotypeEditor(), x, 50);
    EXPECT_FALSE(w.phenotypeEditor()->isVisible());
    EXPECT_EQ(w.core().animal(9).phenotype, 2);
    EXPECT_GT(w.resultLabel(8)->text().toDouble(), 0.0);

    // The fit-mean button keeps its state in the window, whatever its caption says.
    auto* fit = w.findChild<QPushButton*>(QStringLiteral("FitMeanButton"));
    fit->click();
    EXPECT_TRUE(w.core().fitMean());
    EXPECT_TRUE(fit->text().startsWith(LT("MV025_0009")));
    fit->setText(QStringLiteral("anything"));
    fit->click();
    EXPECT_FALSE(w.core().fitMean());
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(RelativesWindow, CustomPedigreeDrawnWithTheMouse)
{
    ensureGuiApp();
    loadEnglish();
    ScriptedUi ui;
    RelativesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    auto* custom = w.findChild<QPushButton*>(QStringLiteral("PedCustom"));

    ui.answer(MsgAnswer::Ok);
    custom->click();
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("PedTen"))->isEnabled());
    click(w.canvas(), 0.5, 0.5);   // 1
    click(w.canvas(), 2.5, 0.5);   // 2
    click(w.canvas(), 1.5, 4.5);   // 3
    click(w.canvas(), 1.5, 1.5);   // next to row 1: refused with a message
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.back().text, LT("MV025_0012"));
    const int beeps = ui.beeps;
    click(w.canvas(), 0.6, 0.4);   // an occupied cell: a beep only
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(w.core().animalCount(), 3);
    EXPECT_EQ(w.canvas()->pixelAt(0.5, 0.3), rgbColor(255, 255, 0));

    ui.answerCancel();             // no more instruction boxes
    custom->click();
    auto drag = [&](double x1, double y1, double x2, double y2) {
        mouse(w.canvas(), QEvent::MouseButtonPress, x1, y1);
        mouse(w.canvas(), QEvent::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2);
        EXPECT_TRUE(w.canvas()->hasOverlay());
        mouse(w.canvas(), QEvent::MouseButtonRelease, x2, y2);
        EXPECT_FALSE(w.canvas()->hasOverlay());
    };
    drag(1.5, 4.5, 0.5, 0.5);
    drag(1.5, 4.5, 2.5, 0.5);
    drag(1.5, 4.5, 0.5, 0.5);      // the third link
    EXPECT_EQ(ui.messages.back().text, LT("MV025_0017"));

    custom->click();               // finish: no box after Cancel
    EXPECT_EQ(w.core().editState(), RelativesCore::EditState::Normal);
    EXPECT_EQ(w.core().animal(3).sire, 1);
    EXPECT_EQ(w.core().animal(3).dam, 2);
    EXPECT_EQ(w.labelCount(), 3);
    EXPECT_TRUE(w.resultLabel(2)->isVisible());
    EXPECT_TRUE(ui.answers.empty());
}

// A new layout switches every link on; the all-links button is put back only when it was
// left offering to switch them on.
TEST(RelativesWindow, NewLayoutSwitchesTheAllLinksButtonBack)
{
    ensureGuiApp();
    loadEnglish();
    LangTexts::instance().store("FV025_0002", "at start");
    LangTexts::instance().store("MV025_0002", "now off");
    LangTexts::instance().store("MV025_0004", "now on");
    ScriptedUi ui;
    RelativesWindow w(ui, 1);
    auto* all = w.findChild<QPushButton*>("AllLinks");
    EXPECT_EQ(all->text(), "at start");
    w.PedTen_Click();
    EXPECT_EQ(all->text(), "at start");
    w.AllLinks_Click();                                   // all off
    EXPECT_FALSE(w.core().animal(9).sireLinkOn);
    EXPECT_EQ(all->text(), "now off");
    w.Pedsixteen_Click();                                 // the new layout has every link on
    EXPECT_TRUE(w.core().animal(9).sireLinkOn);
    EXPECT_EQ(all->text(), "now on");
    w.PedTen_Click();
    w.AllLinks_Click();                                   // one click switches them off again
    EXPECT_FALSE(w.core().animal(5).sireLinkOn);
    EXPECT_EQ(results(w), "0 0 0 0 0 0 0 0 0");
    loadEnglish();
}

TEST(RelativesWindow, PhenotypeEditorFollowsItsAnimalOnResize)
{
    ensureGuiApp();
    loadEnglish();
    ScriptedUi ui;
    RelativesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    click(w.canvas(), 1.5, 0.95);                         // animal 1, outside its labels
    ASSERT_FALSE(w.phenotypeEditor()->isHidden());
    w.hide();                                             // resized while not on screen, as in a maximise
    w.resize(w.width() * 3 / 2, w.height() * 3 / 2);
    w.show();
    QApplication::processEvents();
    const QPoint want = w.canvas()->userToPixel(2 - 0.8, 1 - 0.12).toPoint();
    EXPECT_EQ(w.phenotypeEditor()->pos(), want);
}

TEST(RelativesWindow, GlobHeritAndGlobPhenChangeTheModelAndTheLabels)
{
    ensureGuiApp();
    loadEnglish();
    ScriptedUi ui;
    RelativesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    auto* herit = w.findChild<QPushButton*>(QStringLiteral("GlobHerit"));
    auto* phen = w.findChild<QPushButton*>(QStringLiteral("GlobPhen"));
    ASSERT_TRUE(herit && phen);

    // A value outside 0..1 is refused with a beep and a message, and asked again.
    ui.answerText(QStringLiteral("1.5"));
    ui.answerText(QStringLiteral(".6"));
    herit->click();
    EXPECT_EQ(w.core().heritability(), 0.6);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.texts(), QStringList{LT("MV025_0027")});
    EXPECT_EQ(herit->text(), LT("MV025_0029") + QStringLiteral(".6)"));
    // Cancel keeps the heritability.
    ui.answerCancel();
    herit->click();
    EXPECT_EQ(w.core().heritability(), 0.6);

    // Every phenotype takes the common one, on screen and in the evaluation.
    const QString before = results(w);
    w.findChild<QPushButton*>(QStringLiteral("FitMeanButton"))->click();   // no mean: the level shows
    ui.answerText(QStringLiteral("5"));
    phen->click();
    EXPECT_EQ(w.core().defaultPhenotype(), 5);
    EXPECT_EQ(phen->text(), LT("MV025_0032") + QStringLiteral("5)"));
    for (int j = 0; j < w.core().animalCount(); ++j) {
        EXPECT_EQ(w.phenotypeLabel(j)->text(), QStringLiteral("5"));
        EXPECT_EQ(w.core().animal(j + 1).phenotype, 5);
    }
    EXPECT_NE(results(w), before);
    // Out of the 16-bit range: a beep and no change.
    ui.answerText(QStringLiteral("40000"));
    phen->click();
    EXPECT_EQ(w.core().defaultPhenotype(), 5);
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_TRUE(ui.answers.empty());
}
