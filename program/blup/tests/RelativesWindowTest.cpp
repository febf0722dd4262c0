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

#include <algorithm>
#include <tuple>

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

// Whether a pixel within one of the point (x, y) has the colour.
bool nearColour(const Canvas* c, double x, double y, const QColor& colour)
{
    const QPoint p = c->userToPixel(x, y).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (c->image().valid(p.x() + dx, p.y() + dy) && c->image().pixelColor(p.x() + dx, p.y() + dy) == colour)
                return true;
    return false;
}

// The x at height y of the line through a and b.
double xAt(QPointF a, QPointF b, double y) { return a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()); }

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

    // A switched link alone is drawn again: where it leaves animal 6 beside the dam link, it
    // lies on top.
    click(w.canvas(), 2.5, 2.0);
    EXPECT_FALSE(w.core().animal(6).sireLinkOn);
    EXPECT_EQ(w.canvas()->pixelAt(3.5, 3.0), qbColor(12));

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

// An answer to GlobPhen that is not a number leaves no animal with a record. Without the mean
// every EBV shows 0, the true BLUP, and no action brings up a box; with the mean the refusal is
// told once, and the fit-mean button shows no mean.
TEST(RelativesWindow, NoRecordAfterAPhenotypeThatIsNotANumber)
{
    ensureGuiApp();
    loadEnglish();
    ScriptedUi ui;
    RelativesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    auto button = [&](const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); };
    auto warnings = [&] {
        return std::count_if(ui.messages.begin(), ui.messages.end(),
                             [](const ScriptedUi::Shown& m) { return m.icon == MsgIcon::Warning; });
    };
    auto acceptPhenotypes = [&] {
        click(w.canvas(), 1.5, 0.95);
        click(w.phenotypeEditor(), 80, 50);
    };
    QPushButton* fit = button("FitMeanButton");
    fit->click();
    EXPECT_EQ(fit->text(), LT("MV025_0009") + QStringLiteral("1"));

    // The mean of phenotypes that are gone is not shown.
    ui.answerText(QStringLiteral("none"));
    button("GlobPhen")->click();
    EXPECT_EQ(w.core().animal(1).phenotype, 0);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(fit->text(), LT("MV025_0007"));
    const QString zeros = QStringList(16, QStringLiteral("0")).join(u' ');
    EXPECT_EQ(results(w), zeros);
    ui.answerCancel();
    button("GlobHerit")->click();
    acceptPhenotypes();
    w.OptInb_Click();
    w.OptEbv_Click();
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(fit->text(), LT("MV025_0007"));
    click(w.canvas(), 5.5, 2.0);   // the link from 7 to its sire 3: told again
    EXPECT_FALSE(w.core().animal(7).sireLinkOn);
    EXPECT_EQ(warnings(), 2);

    // Without the mean every action shows EBVs of 0 and says nothing.
    fit->click();
    EXPECT_EQ(fit->text(), LT("MV025_0008"));
    click(w.canvas(), 5.5, 2.0);
    button("AllLinks")->click();
    ui.answerCancel();
    button("GlobHerit")->click();
    acceptPhenotypes();
    ui.answerText(QStringLiteral("none"));
    button("GlobPhen")->click();
    EXPECT_EQ(results(w), zeros);
    EXPECT_EQ(warnings(), 2);

    // Each step of a pedigree of one's own, without the mean: no box.
    ui.answerCancel();             // the first instruction box, and no more of them
    button("PedCustom")->click();
    click(w.canvas(), 0.5, 0.5);
    click(w.canvas(), 0.5, 4.5);
    button("PedCustom")->click();
    mouse(w.canvas(), QEvent::MouseButtonPress, 0.5, 4.5);
    mouse(w.canvas(), QEvent::MouseMove, 0.5, 0.5);
    mouse(w.canvas(), QEvent::MouseButtonRelease, 0.5, 0.5);
    button("PedCustom")->click();
    EXPECT_EQ(w.core().animal(2).sire, 1);
    EXPECT_EQ(results(w), QStringLiteral("0 0"));
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(ui.answers.empty());
}

// The rubber band and the links of a pedigree of one's own are drawn in exclusive-or mode in
// white: over the dark blue ground they show light yellow, over the grid light red, and a band
// drawn again is gone. Each link writes its mark at its parent, over the earlier ones.
TEST(RelativesWindow, CustomPedigreeDrawnWithTheMouse)
{
    ensureGuiApp();
    loadEnglish();
    LangTexts::instance().store("MV025_0018", "first");
    LangTexts::instance().store("MV025_0022", "again");
    ScriptedUi ui;
    RelativesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    auto* custom = w.findChild<QPushButton*>(QStringLiteral("PedCustom"));
    Canvas* c = w.canvas();

    ui.answer(MsgAnswer::Ok);
    custom->click();
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("PedTen"))->isEnabled());
    click(c, 0.5, 0.5);   // 1
    click(c, 2.5, 0.5);   // 2
    click(c, 1.5, 4.5);   // 3
    click(c, 3.5, 4.5);   // 4
    click(c, 1.5, 1.5);   // next to row 1: refused with a message
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.back().text, LT("MV025_0012"));
    const int beeps = ui.beeps;
    click(c, 0.6, 0.4);   // an occupied cell: a beep only
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(w.core().animalCount(), 4);
    EXPECT_EQ(c->pixelAt(0.5, 0.3), rgbColor(255, 255, 0));

    ui.answerCancel();    // no more instruction boxes
    custom->click();
    const QColor overGround = rgbColor(255, 255, 127), overGrid = rgbColor(255, 127, 127);
    const QPointF child(1.5, 4), sire(0.5, 1);   // 3's top centre, 1's bottom centre
    const QImage before = c->image();
    mouse(c, QEvent::MouseButtonPress, 1.5, 4.5);
    mouse(c, QEvent::MouseMove, 4.5, 2.5);
    EXPECT_TRUE(nearColour(c, xAt(child, {4.5, 2.5}, 3.6), 3.6, overGround));
    EXPECT_FALSE(c->hasOverlay());
    mouse(c, QEvent::MouseMove, 0.5, 0.5);        // the first band goes
    EXPECT_FALSE(nearColour(c, xAt(child, {4.5, 2.5}, 3.6), 3.6, overGround));
    EXPECT_TRUE(nearColour(c, xAt(child, {0.5, 0.5}, 1.5), 1.5, overGround));
    mouse(c, QEvent::MouseButtonRelease, 0.5, 0.5);
    EXPECT_FALSE(nearColour(c, xAt(child, {0.5, 0.5}, 1.5), 1.5, overGround));
    EXPECT_TRUE(nearColour(c, xAt(child, sire, 1.5), 1.5, overGround));
    EXPECT_TRUE(nearColour(c, xAt(child, sire, 2.0), 2.0, overGrid));

    // A press and release on the same animal: refused, and nothing is left on the drawing.
    const QImage linked = c->image();
    click(c, 1.5, 4.5);
    EXPECT_EQ(ui.messages.back().text, LT("MV025_0015"));
    EXPECT_EQ(c->image(), linked);
    EXPECT_NE(linked, before);
    // Drawn anew at a resize, the picture comes back the same.
    const QSize size = w.size();
    w.resize(size + QSize(60, 40));
    QApplication::processEvents();
    EXPECT_NE(c->image().size(), linked.size());
    w.resize(size);
    QApplication::processEvents();
    EXPECT_EQ(c->image(), linked);

    auto drag = [&](double x1, double y1, double x2, double y2) {
        mouse(c, QEvent::MouseButtonPress, x1, y1);
        mouse(c, QEvent::MouseMove, x2, y2);
        mouse(c, QEvent::MouseButtonRelease, x2, y2);
    };
    drag(1.5, 4.5, 2.5, 0.5);
    drag(1.5, 4.5, 0.5, 0.5);      // the third link
    EXPECT_EQ(ui.messages.back().text, LT("MV025_0017"));
    drag(3.5, 4.5, 0.5, 0.5);      // 1 is a sire already: its mark again, over the first
    QStringList atSire;
    const QPointF markAt = c->userToPixel(1 - 0.7, 1 - 0.85);
    for (const Canvas::DrawnText& t : c->drawnTexts())
        if (std::abs(t.rect.top() - markAt.y()) < 3 && std::abs(t.rect.left() - markAt.x()) < 3) atSire << t.text;
    EXPECT_EQ(atSire, (QStringList{QStringLiteral("first"), QStringLiteral("again")}));

    custom->click();               // finish: no box after Cancel
    EXPECT_EQ(w.core().editState(), RelativesCore::EditState::Normal);
    EXPECT_EQ(w.core().animal(3).sire, 1);
    EXPECT_EQ(w.core().animal(3).dam, 2);
    EXPECT_EQ(w.core().animal(4).sire, 1);
    EXPECT_EQ(w.labelCount(), 4);
    EXPECT_TRUE(w.resultLabel(2)->isVisible());
    // Back in copy mode: the links are plain white.
    EXPECT_TRUE(nearColour(c, xAt(child, sire, 1.5), 1.5, qbColor(15)));
    EXPECT_TRUE(ui.answers.empty());
    loadEnglish();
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
    // What the engine takes for 0 and 1 is offered as 0 and 1, and kept so by a Cancel.
    for (auto [typed, offered, caption] : {std::tuple{".0001", 0.0, "0)"}, {".9999", 1.0, "1)"}}) {
        ui.answerText(QString::fromLatin1(typed));
        herit->click();
        ui.answerCancel();
        herit->click();
        EXPECT_EQ(w.core().heritability(), offered);
        EXPECT_EQ(herit->text(), LT("MV025_0029") + QString::fromLatin1(caption));
    }
    // The value in use is offered in full, so that OK on the offer keeps it.
    for (auto [typed, offered] : {std::tuple{"0.123456789", " .123456789"},
                                  {"0.1234567890123456789", " .12345678901234568"}, {"1e-5", " 1E-05"}}) {
        SCOPED_TRACE(typed);
        ui.answerText(QString::fromLatin1(typed));
        herit->click();
        const double inUse = w.core().heritability();
        ui.answerCancel();
        herit->click();
        EXPECT_EQ(ui.offered.back(), QString::fromLatin1(offered));
        ui.answerText(ui.offered.back());
        herit->click();
        EXPECT_EQ(w.core().heritability(), inUse);
    }
    ui.answerText(QStringLiteral(".6"));
    herit->click();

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
