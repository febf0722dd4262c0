#include "DesireWindow.h"

#include "Canvas.h"
#include "CoreData.h"
#include "DesireFile.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "MarkBox.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "TextFile.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavir;

namespace {

void setUpCore()
{
    ensureGuiApp();
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    core().assignProductionSystem(CoreData::builtInDefault());
}

int pixelsOf(const Canvas* c, const QColor& colour)
{
    const QImage img = c->image();
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) count += img.pixelColor(x, y) == colour;
    return count;
}

} // namespace

TEST(DesireWindow, BoxTextKeepsMagnitude)
{
    struct Row { double v; const char* text; } rows[] = {
        {0.5, "   .5"}, {-0.25, "-.25"}, {12.345, "12.35"}, {1e6, "1E6"}, {-1e6, "-1E6"}, {0.00012, "1.2E-4"}, {0, "    0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(DesireWindow::boxText(r.v).trimmed(), QString::fromLatin1(r.text).trimmed());
    }
    EXPECT_EQ(DesireWindow::boxText(std::nan("")), QStringLiteral("-"));
}

TEST(DesireWindow, OpensDrawsAndAClickSetsTheTarget)
{
    setUpCore();
    ScriptedUi ui;
    DesireWindow w(ui, 2);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.windowTitle().startsWith(LT("MV009_0005") + QStringLiteral("(2):   ")));
    ASSERT_EQ(w.traits().n, 4);
    EXPECT_EQ(w.tick(QStringLiteral("Objective"), 2)->text(), core().TraitNames[2][1].trimmed());
    w.clickRun();
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(14)), 100);   // response ellipses
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(12)), 10);    // economic optima
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u'|').toStdString();

    // Pane (2, 1): the first click selects it, the second sets the target there.
    const double X = 0.75 * w.traits().sd[2], Y = 0.75 * w.traits().sd[1];
    const std::vector<double> before = w.traits().econ;
    w.clickPane(2, 1, 0.3 * X, 0.2 * Y);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(w.selectedPaneX(), 2);
    w.clickPane(2, 1, 0.3 * X, 0.2 * Y);
    EXPECT_NE(w.traits().econ, before);
    ASSERT_TRUE(w.desiredGain(2) && w.desiredGain(1));
    // The new economic values give an index whose responses point at the target.
    const auto r = w.index().ordinary(w.traits().econ);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->response[2] / r->response[1], *w.desiredGain(2) / *w.desiredGain(1), 1e-6);
    EXPECT_NEAR(*w.desiredGain(2), 0.3 * X, 1e-6 * X);
}

TEST(DesireWindow, FixTickCopiesTheResponseAndDrawsTheSegment)
{
    setUpCore();
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    w.clickRun();
    QCheckBox* fix = w.tick(QStringLiteral("FixDesire"), 1);
    fix->click();
    ASSERT_TRUE(w.desiredGain(1));
    EXPECT_TRUE(w.noticeShown());
    w.clickRun();
    EXPECT_FALSE(w.noticeShown());
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(10)), 20);    // desired-gain segments
    fix->click();
    EXPECT_FALSE(w.desiredGain(1));
    EXPECT_EQ(w.box(QStringLiteral("DesireText"), 1)->text(), QStringLiteral("-    "));
}

// Every row's fix mark carries the caption the caption table gives the first one and shows
// the box alone, whatever number of traits the grid is built for; the first row's objective
// tick shows its trait's name.
TEST(DesireWindow, FixMarksCarryTheirCaptionUnseenOnEveryRow)
{
    setUpCore();
    LangTexts::instance().store(QStringLiteral("FV009_0008"), QStringLiteral("Fijar la ganancia"));
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    DesireTraits six = w.traits();
    six.resize(6);
    for (int i = 1; i <= 6; ++i) {
        six.label[static_cast<size_t>(i)] = QStringLiteral("Trait %1").arg(i);
        six.sd[static_cast<size_t>(i)] = six.econ[static_cast<size_t>(i)] = 1;
        six.h2[static_cast<size_t>(i)] = 0.3;
    }
    six.mirror();
    DesireTraits two = w.traits();
    two.resize(2);
    for (DesireTraits* t : {static_cast<DesireTraits*>(nullptr), &six, &two}) {
        if (t) w.setTraits(*t);
        QApplication::processEvents();
        const int n = w.traits().n;
        SCOPED_TRACE(n);
        EXPECT_EQ(w.tick(QStringLiteral("Objective"), 1)->text(), w.traits().label[1].trimmed());
        for (int i = 1; i <= n; ++i) {
            QCheckBox* fix = w.tick(QStringLiteral("FixDesire"), i);
            ASSERT_TRUE(fix) << i;
            EXPECT_EQ(fix->text(), QStringLiteral("Fijar la ganancia")) << i;
            EXPECT_TRUE(qobject_cast<MarkBox*>(fix)) << i;
            EXPECT_TRUE(fix->isVisibleTo(&w)) << i;
            EXPECT_FALSE(fix->isChecked()) << i;
            EXPECT_GE(fix->width(), twipsToPixels(255)) << i;
            EXPECT_EQ(fix->width(), fix->sizeHint().width()) << i;
        }
        EXPECT_FALSE(w.tick(QStringLiteral("FixDesire"), n + 1));
        EXPECT_EQ(layoutProblems(&w), QStringList());
        // The kept first row works once per click after every build.
        w.clickRun();
        w.tick(QStringLiteral("FixDesire"), 1)->click();
        ASSERT_TRUE(w.desiredGain(1));
        w.tick(QStringLiteral("FixDesire"), 1)->click();
        EXPECT_FALSE(w.desiredGain(1));
    }
}

TEST(DesireWindow, NoCriterionAndSingularMatricesAreRefused)
{
    setUpCore();
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    for (int i = 1; i <= 4; ++i) w.tick(QStringLiteral("Objective"), i)->click();
    w.clickRun();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(w.box(QStringLiteral("RespText"), 1)->text(), QStringLiteral("-"));
    for (int i = 1; i <= 4; ++i) w.tick(QStringLiteral("Objective"), i)->click();

    // Traits 1 and 2 made one phenotype: a message naming them, given once per change.
    DesireTraits t = w.traits();
    t.sd[2] = t.sd[1];
    t.corrP(1, 2) = t.corrP(2, 1) = 1;
    ui.messages.clear();
    w.setTraits(t);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(t.label[1].trimmed()));
    EXPECT_TRUE(ui.messages[0].text.contains(t.label[2].trimmed()));
    w.resize(w.width() + 30, w.height() + 10);
    QApplication::processEvents();
    w.clickRun();
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(DesireWindow, OffersNoSave)
{
    // The program only reads Desire files: the window has Open and no way to write one.
    setUpCore();
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("OpenFile")));
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("SaveFile")));
    for (const QPushButton* b : w.findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->text().contains(QStringLiteral("Save"), Qt::CaseInsensitive));
    }
}

TEST(DesireWindow, OpenedFileGivesItsTraitsAndABadFileChangesNothing)
{
    setUpCore();
    QTemporaryDir dir;
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    DesireTraits t = w.traits();
    t.econ[3] = 1.0 / 3;
    const QString path = dir.filePath(QStringLiteral("four.des"));
    ASSERT_TRUE(writeTextFile(path, desireFileText(t, QStringLiteral("four"))));
    ui.answerText(path);
    w.clickOpenFile();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.traits(), t);

    QFile bad(dir.filePath(QStringLiteral("bad.des")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("title\r\ncomment\r\n14\r\n");
    bad.close();
    ui.answerText(bad.fileName());
    ui.messages.clear();
    w.clickOpenFile();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(LT("MV009_0014")));
    EXPECT_EQ(w.traits(), t);

    ui.answerText(QStringLiteral(TAVIR_TEST_DATA "/three_traits.des"));
    w.clickOpenFile();
    EXPECT_EQ(w.traits().n, 3);
    EXPECT_TRUE(w.box(QStringLiteral("CorrText"), 9));
    EXPECT_FALSE(w.box(QStringLiteral("CorrText"), 10));
    EXPECT_FALSE(w.box(QStringLiteral("CorrText"), 5)->isEnabled());

    // One trait: one diagonal pane, its response h2 sd per unit intensity.
    DesireTraits one;
    one.resize(1);
    one.label[1] = QStringLiteral("Weight");
    one.econ[1] = 1;
    one.h2[1] = 0.25;
    one.sd[1] = 8;
    one.mirror();
    w.setTraits(one);
    EXPECT_EQ(w.box(QStringLiteral("RespText"), 1)->text().trimmed(), QStringLiteral("2"));
    EXPECT_FALSE(w.box(QStringLiteral("CorrText"), 1)->isEnabled());
    EXPECT_FALSE(w.box(QStringLiteral("EcoText"), 2));
}

TEST(DesireWindow, PointerInTheSelectedPaneOffersItsResponses)
{
    setUpCore();
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    w.clickRun();
    w.tick(QStringLiteral("FixDesire"), 3)->click();
    const double fixedGain = *w.desiredGain(3);
    // Pane (1, 1) is selected after a build: moving in it writes traits 1's box; a move into
    // pane (3, 1) only selects that pane.
    const double X = 0.75 * w.traits().sd[1];
    w.pointAt(1, 1, 0.25 * X, 0.25 * X);
    EXPECT_NEAR(*w.desiredGain(1), 0.25 * X, 0.01 * X);
    EXPECT_FALSE(w.desiredGain(2));
    EXPECT_TRUE(w.canvas()->hasOverlay());
    w.pointAt(3, 1, 0, 0);
    EXPECT_EQ(w.selectedPaneX(), 3);
    w.pointAt(3, 1, 0.1 * w.traits().sd[3], 0.2 * X);
    EXPECT_DOUBLE_EQ(*w.desiredGain(3), fixedGain);   // a fixed gain stays
    EXPECT_NEAR(*w.desiredGain(1), 0.2 * X, 0.01 * X);
    EXPECT_EQ(w.box(QStringLiteral("DesireText"), 2)->text(), QStringLiteral("-    "));
}

// The re-run notice sat in the button row and showed "Heritability ch" at the window's
// opening size; it now shows its whole text, over the plot, without moving the plot.
TEST(DesireWindow, ReRunNoticeShowsItsWholeText)
{
    setUpCore();
    ScriptedUi ui;
    DesireWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    w.clickRun();
    const QSize plot = w.canvas()->size();
    QLineEdit* h2 = w.box(QStringLiteral("h2Text"), 1);
    h2->setText(QStringLiteral(".3"));
    h2->setModified(true);
    emit h2->editingFinished();
    QApplication::processEvents();
    ASSERT_TRUE(w.noticeShown());
    const auto* notice = w.findChild<QLabel*>(QStringLiteral("ReRunNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), LT("MV009_0009"));
    EXPECT_GE(notice->width(), notice->fontMetrics().horizontalAdvance(notice->text()));
    EXPECT_LE(notice->geometry().right(), w.canvas()->width());
    EXPECT_EQ(w.canvas()->size(), plot);
}
