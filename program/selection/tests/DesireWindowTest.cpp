#include "DesireWindow.h"

#include "Canvas.h"
#include "CoreData.h"
#include "DesireFile.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "MarkBox.h"
#include "NumberText.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "TextFile.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

// n uncorrelated traits "Trait 1".. with SD 1, economic value 1 and heritability 0.3.
DesireTraits plainTraits(int n)
{
    DesireTraits t;
    t.resize(n);
    for (int i = 1; i <= n; ++i) {
        t.label[static_cast<size_t>(i)] = QStringLiteral("Trait %1").arg(i);
        t.sd[static_cast<size_t>(i)] = t.econ[static_cast<size_t>(i)] = 1;
        t.h2[static_cast<size_t>(i)] = 0.3;
    }
    t.mirror();
    return t;
}

// A Desire window on the built-in core data, shown.
struct CoreReady {
    CoreReady() { setUpCore(); }
};
struct Shown : CoreReady {
    ScriptedUi ui;
    DesireWindow w{ui, 1};
    Shown()
    {
        w.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(DesireWindow, BoxTextKeepsMagnitude)
{
    struct Row { double v; const char* text; } rows[] = {
        {0.5, "   .5"}, {-0.25, "-.25"}, {12.345, "12.35"}, {0, "    0"}, {0.0003, "  .0003"}, {-0.0006, "-.001"},
        {99999, "99999"}, {-9999, "-9999"},
        // where width 5 would show 0 or an overflow mark
        {1e6, "1E6"}, {-1e6, "-1E6"}, {99999.5, "1E5"}, {0.00004, "4E-5"}, {-0.0004, "-4E-4"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(DesireWindow::boxText(r.v).trimmed(), QString::fromLatin1(r.text).trimmed());
    }
    EXPECT_EQ(DesireWindow::boxText(std::nan("")), QStringLiteral("-"));
    // An index weight is only shown: width 5 with the window's overflow marks.
    EXPECT_EQ(DesireWindow::weightText(0.00004), QStringLiteral("    0"));
    EXPECT_EQ(DesireWindow::weightText(1e6), LT("MV009_0016"));
    EXPECT_EQ(DesireWindow::weightText(-1e6), QStringLiteral("  0  "));
    EXPECT_EQ(DesireWindow::weightText(-12.345), QStringLiteral("-12.3"));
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
    Shown shown;
    auto& [ui, w] = shown;
    w.clickRun();
    QCheckBox* fix = w.tick(QStringLiteral("FixDesire"), 1);
    fix->click();
    ASSERT_TRUE(w.desiredGain(1));
    EXPECT_TRUE(w.noticeShown());
    w.clickRun();
    EXPECT_FALSE(w.noticeShown());
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(10)), 20);    // desired-gain segments
    EXPECT_EQ(ui.beeps, 0);
    // The output boxes take typing too: a response typed in is what ticking fixes.
    fix->click();
    QLineEdit* resp = w.box(QStringLiteral("RespText"), 1);
    EXPECT_FALSE(resp->isReadOnly());
    EXPECT_FALSE(w.box(QStringLiteral("IndWtText"), 1)->isReadOnly());
    resp->setText(QStringLiteral(".25"));
    fix->click();
    EXPECT_EQ(w.desiredGain(1), 0.25);
    // Any text but the no-value mark is a desired gain.
    struct Typed { const char* text; std::optional<double> gain; } typed[] = {
        {"", 0.0}, {"-", 0.0}, {" 1.5x", 1.5}, {"-    ", std::nullopt}, {"-   ", 0.0},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        w.box(QStringLiteral("DesireText"), 1)->setText(QString::fromLatin1(t.text));
        EXPECT_EQ(w.desiredGain(1), t.gain);
    }
    fix->click();
    EXPECT_FALSE(w.desiredGain(1));
    EXPECT_EQ(w.box(QStringLiteral("DesireText"), 1)->text(), QStringLiteral("-    "));

    // A fixed gain of a trait without genetic variance cannot be held: the restricted responses
    // are left out with one beep for the whole run, not one per point.
    DesireTraits t = w.traits();
    t.h2[4] = 0;
    w.setTraits(t);
    w.tick(QStringLiteral("FixDesire"), 4)->click();
    ASSERT_TRUE(w.desiredGain(4));
    w.clickRun();
    EXPECT_EQ(ui.beeps, 1);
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
    DesireTraits six = plainTraits(6);
    DesireTraits twenty = plainTraits(20);   // more rows than a screen holds: the area scrolls
    DesireTraits two = w.traits();
    two.resize(2);
    for (DesireTraits* t : {static_cast<DesireTraits*>(nullptr), &six, &twenty, &two}) {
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

TEST(DesireWindow, NoCriterionAndSingularPAreRefusedASingularGIsToldAndDrawnOn)
{
    Shown shown;
    auto& [ui, w] = shown;
    // Economic values all 0 give no index: its outputs read "-", nothing is told, and the
    // response ellipses stand.
    const DesireTraits start = w.traits();
    DesireTraits zero = start;
    for (int i = 1; i <= 4; ++i) zero.econ[static_cast<size_t>(i)] = 0;
    w.setTraits(zero);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.box(QStringLiteral("RespText"), 1)->text(), QStringLiteral("-"));
    EXPECT_EQ(w.box(QStringLiteral("IndWtText"), 1)->text(), QStringLiteral("-    "));
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(14)), 100);
    w.setTraits(start);

    // No criterion: told, and no index.
    for (int i = 1; i <= 4; ++i) w.tick(QStringLiteral("Objective"), i)->click();
    w.clickRun();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(w.box(QStringLiteral("RespText"), 1)->text(), QStringLiteral("-"));
    // A click in the selected pane then offers more desired gains than criteria.
    w.clickPane(1, 1, 0.1 * w.traits().sd[1], 0.1 * w.traits().sd[1]);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, LT("MV009_0006"));
    for (int i = 1; i <= 4; ++i) w.tick(QStringLiteral("Objective"), i)->click();

    // Traits 1 and 2 made one phenotype: a message naming them, given once per change; the
    // outputs of the earlier data go, so Fix finds no response to copy.
    w.clickRun();
    ASSERT_NE(w.box(QStringLiteral("RespText"), 3)->text(), QStringLiteral("-"));
    DesireTraits t = w.traits();
    t.sd[2] = t.sd[1];
    t.corrP(1, 2) = t.corrP(2, 1) = 1;
    ui.messages.clear();
    w.setTraits(t);
    ASSERT_EQ(ui.messages.size(), 1u);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.box(QStringLiteral("RespText"), i)->text(), QStringLiteral("-")) << i;
        EXPECT_EQ(w.box(QStringLiteral("IndWtText"), i)->text(), QStringLiteral("-    ")) << i;
    }
    w.tick(QStringLiteral("FixDesire"), 3)->click();
    EXPECT_EQ(w.box(QStringLiteral("DesireText"), 3)->text(), QStringLiteral("-"));
    w.tick(QStringLiteral("FixDesire"), 3)->click();
    EXPECT_TRUE(ui.messages[0].text.contains(t.label[1].trimmed()));
    EXPECT_TRUE(ui.messages[0].text.contains(t.label[2].trimmed()));
    EXPECT_TRUE(ui.messages[0].text.startsWith(LT("MV009_0017")));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    w.resize(w.width() + 30, w.height() + 10);
    QApplication::processEvents();
    w.clickRun();
    EXPECT_EQ(ui.messages.size(), 1u);
    // A click in the selected pane is refused with the same message before any value changes.
    const std::vector<double> econ = w.traits().econ;
    const QString ecoText = w.box(QStringLiteral("EcoText"), 3)->text();
    w.clickPane(1, 1, 0.1 * t.sd[1], 0.2 * t.sd[1]);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, ui.messages[0].text);
    EXPECT_EQ(w.traits().econ, econ);
    EXPECT_EQ(w.box(QStringLiteral("EcoText"), 3)->text(), ecoText);

    // Traits 3 and 4 made one breeding value: a singular G is told once per state of the data,
    // and the panes are drawn on.
    t = w.traits();
    t.corrP(1, 2) = t.corrP(2, 1) = 0.2;
    t.h2[4] = t.h2[3];
    t.sd[4] = t.sd[3];
    t.corrG(3, 4) = t.corrG(4, 3) = 1;
    for (int k = 1; k <= 2; ++k) t.corrG(4, k) = t.corrG(k, 4) = t.corrG(3, k);
    ui.messages.clear();
    w.setTraits(t);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(LT("MV009_0018")));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);   // a plain box without title, as for P
    EXPECT_TRUE(ui.messages[0].title.isEmpty());
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(14)), 100);   // response ellipses
    EXPECT_GT(pixelsOf(w.canvas(), qbColor(12)), 10);    // economic optima
    w.resize(w.width() - 30, w.height() - 10);
    QApplication::processEvents();
    w.clickRun();
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A file opened in a maximised window brings it back to its normal state, sized for the grid.
TEST(DesireWindow, ANewGridRestoresAMaximisedWindow)
{
    setUpCore();
    ScriptedUi ui;
    QMdiArea area;
    area.resize(1200, 1000);
    auto* w = new DesireWindow(ui, 1);
    QMdiSubWindow* frame = area.addSubWindow(w);
    area.show();
    frame->showMaximized();
    QApplication::processEvents();
    w->setTraits(plainTraits(2));
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_LT(frame->width(), area.width());
    EXPECT_GE(w->width(), w->minimumSizeHint().width());
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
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
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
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
    Shown shown;
    auto& [ui, w] = shown;
    w.clickRun();
    w.tick(QStringLiteral("FixDesire"), 3)->click();
    const double fixedGain = *w.desiredGain(3);
    // Pane (1, 1) is selected after a build: moving in it writes traits 1's box; a move into
    // pane (3, 1) only selects that pane.
    const double X = 0.75 * w.traits().sd[1];
    const QImage drawing = w.canvas()->composed();
    w.pointAt(1, 1, 0.25 * X, 0.25 * X);
    EXPECT_NEAR(*w.desiredGain(1), 0.25 * X, 0.01 * X);
    EXPECT_EQ(*w.desiredGain(1), Val(w.box(QStringLiteral("DesireText"), 1)->text()));   // the gain is what its box shows
    EXPECT_FALSE(w.desiredGain(2));
    // The pointer draws nothing of its own: no guide lines, no read-out.
    EXPECT_FALSE(w.canvas()->hasOverlay());
    EXPECT_EQ(w.canvas()->composed(), drawing);
    w.pointAt(3, 1, 0, 0);
    EXPECT_EQ(w.selectedPaneX(), 3);
    w.pointAt(3, 1, 0.1 * w.traits().sd[3], 0.2 * X);
    EXPECT_DOUBLE_EQ(*w.desiredGain(3), fixedGain);   // a fixed gain stays
    EXPECT_NEAR(*w.desiredGain(1), 0.2 * X, 0.01 * X);
    EXPECT_EQ(w.box(QStringLiteral("DesireText"), 2)->text(), QStringLiteral("-    "));
}

// The re-run notice stands just below the grid frame, from 490 twips left of the middle of the
// width between the margins, and is only as much wider than its design box as its text needs.
TEST(DesireWindow, ReRunNoticeStandsBelowTheFrameAndShowsItsWholeText)
{
    Shown shown;
    auto& [ui, w] = shown;
    w.clickRun();
    const QSize plot = w.canvas()->size();
    const auto* notice = w.findChild<QLabel*>(QStringLiteral("ReRunNotice"));
    ASSERT_NE(notice, nullptr);
    const auto* frame = w.findChild<QFrame*>(QStringLiteral("FrameParas"));
    // Each notice as its box or tick raises it.
    const std::pair<const char*, const char*> notices[] = {
        {"MV009_0001", "CorrText"}, {"MV009_0004", "FixDesire"}, {"MV009_0009", "h2Text"}, {"MV009_0015", "SDText"}};
    for (auto [key, array] : notices) {
        SCOPED_TRACE(key);
        if (QString::fromLatin1(array) == QStringLiteral("FixDesire")) w.tick(QStringLiteral("FixDesire"), 2)->click();
        else w.box(QString::fromLatin1(array), 2)->setText(QStringLiteral(".3"));
        ASSERT_TRUE(w.noticeShown());
        EXPECT_EQ(notice->text(), LT(key));
        const QRect r = notice->geometry().translated(w.canvas()->pos());
        EXPECT_NEAR(r.left(), 0.525 * w.width() - twipsToPixels(490.0), 1);
        EXPECT_NEAR(r.top(), frame->geometry().bottom() + 1, 0.06 * frame->height());
        EXPECT_GE(r.width(), twipsToPixels(490.0 * 1.95) - 1);
        EXPECT_GE(r.width(), notice->indent() + notice->fontMetrics().horizontalAdvance(notice->text()));
        EXPECT_LE(r.width(), std::max(twipsToPixels(490.0 * 1.95) + 1, notice->indent() + notice->fontMetrics().horizontalAdvance(notice->text()) + 6.0));
        EXPECT_LE(notice->geometry().right(), w.canvas()->width());
        EXPECT_EQ(w.canvas()->size(), plot);
        w.clickRun();
        EXPECT_FALSE(w.noticeShown());
    }
}

// When each box takes its value and tells of the change: economic value, heritability and SD on
// leaving the box, correlations and desired gains at every change; Return does nothing.
TEST(DesireWindow, BoxesStoreTheirValuesWhenTheyLoseTheFocusOrAtEveryChange)
{
    Shown shown;
    auto& [ui, w] = shown;
    w.clickRun();
    w.tick(QStringLiteral("FixDesire"), 2)->click();
    w.clickRun();
    struct Row {
        const char* array;
        int element;
        const char* key;
        bool storesAtChange;
        std::function<double(const DesireWindow&)> stored;
    } rows[] = {
        {"EcoText", 2, "MV009_0003", false, [](const DesireWindow& d) { return d.traits().econ[2]; }},
        {"h2Text", 2, "MV009_0009", false, [](const DesireWindow& d) { return d.traits().h2[2]; }},
        {"SDText", 2, "MV009_0015", false, [](const DesireWindow& d) { return d.traits().sd[2]; }},
        {"CorrText", 3, "MV009_0001", true, [](const DesireWindow& d) { return d.traits().corrP(3, 1); }},   // rp(1, 3)
        {"CorrText", 9, "MV009_0001", true, [](const DesireWindow& d) { return d.traits().corrG(1, 3); }},   // rg(3, 1)
        {"DesireText", 2, "MV009_0002", true, [](const DesireWindow& d) { return d.desiredGain(2).value_or(-1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.array);
        QLineEdit* e = w.box(QString::fromLatin1(r.array), r.element);
        const double before = r.stored(w);
        e->setText(QStringLiteral("0.123456"));
        const bool noticeAtChange = QString::fromLatin1(r.array) != QStringLiteral("EcoText");
        EXPECT_EQ(w.noticeShown(), noticeAtChange);
        EXPECT_EQ(r.stored(w), r.storesAtChange ? 0.123456 : before);
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(e, &ret);
        EXPECT_EQ(r.stored(w), r.storesAtChange ? 0.123456 : before);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        EXPECT_EQ(r.stored(w), 0.123456);
        ASSERT_TRUE(w.noticeShown());
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("ReRunNotice"))->text(), LT(r.key));
        w.clickRun();
    }
    // Leaving an economic value unchanged tells nothing.
    QLineEdit* eco = w.box(QStringLiteral("EcoText"), 1);
    eco->setText(eco->text().trimmed() + QStringLiteral("0"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(eco, &out);
    EXPECT_FALSE(w.noticeShown());
}

// A run rewrites the boxes as typing would: the correlations then hold what their boxes show,
// while the other values keep theirs; a fixed gain is the response its box showed.
TEST(DesireWindow, AfterARunTheCorrelationsHoldWhatTheirBoxesShow)
{
    Shown shown;
    auto& [ui, w] = shown;
    DesireTraits t = w.traits();
    t.corrP(1, 2) = t.corrP(2, 1) = 0.123456;
    t.corrG(3, 1) = t.corrG(1, 3) = -0.0987654;
    t.h2[1] = 0.123456;
    t.econ[1] = 1.0 / 3;
    w.setTraits(t);
    w.clickRun();
    EXPECT_EQ(w.box(QStringLiteral("CorrText"), 2)->text().trimmed(), QStringLiteral(".1235"));
    for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 1}}) EXPECT_EQ(w.traits().corrP(i, j), Val(QStringLiteral(".1235")));
    for (auto [i, j] : {std::pair{1, 3}, std::pair{3, 1}}) EXPECT_EQ(w.traits().corrG(i, j), Val(QStringLiteral("-.099")));
    EXPECT_EQ(w.traits().h2[1], 0.123456);
    EXPECT_EQ(w.traits().econ[1], 1.0 / 3);
    w.tick(QStringLiteral("FixDesire"), 1)->click();
    EXPECT_EQ(w.box(QStringLiteral("DesireText"), 1)->text(), w.box(QStringLiteral("RespText"), 1)->text());
    EXPECT_EQ(*w.desiredGain(1), Val(w.box(QStringLiteral("RespText"), 1)->text()));
}

// A rebuild ticks the criterion of every new row and leaves the first row's as the user set it;
// trait names stand in the ticks and the panes as they are, blanks and all.
TEST(DesireWindow, RebuildKeepsTheFirstCriterionAndNamesStandAsTheyAre)
{
    Shown shown;
    auto& [ui, w] = shown;
    w.tick(QStringLiteral("Objective"), 1)->click();
    w.tick(QStringLiteral("Objective"), 3)->click();
    DesireTraits t = w.traits();
    t.label[1] = QStringLiteral("  Weight ");
    t.label[2] = QStringLiteral("Fat  ");
    w.setTraits(t);
    EXPECT_FALSE(w.tick(QStringLiteral("Objective"), 1)->isChecked());
    for (int i = 2; i <= 4; ++i) EXPECT_TRUE(w.tick(QStringLiteral("Objective"), i)->isChecked()) << i;
    EXPECT_EQ(w.index().criterionCount(), 3);
    EXPECT_EQ(w.box(QStringLiteral("IndWtText"), 1)->text(), QStringLiteral("-    "));
    EXPECT_EQ(w.tick(QStringLiteral("Objective"), 1)->text(), t.label[1]);
    EXPECT_EQ(w.tick(QStringLiteral("Objective"), 2)->text(), t.label[2]);
    // The drawing keeps the blanks: a name with leading blanks stands further right.
    auto leftEdges = [&w](const QString& name) {
        std::vector<double> left;
        for (const Canvas::DrawnText& d : w.canvas()->drawnTexts())
            if (d.text == name) left.push_back(d.rect.left());
        return left;
    };
    const std::vector<double> blanks = leftEdges(QStringLiteral("Weight"));
    t.label[1] = QStringLiteral("Weight");
    w.setTraits(t);
    const std::vector<double> bare = leftEdges(QStringLiteral("Weight"));
    ASSERT_EQ(blanks.size(), 2u);   // below its column and left of its row
    ASSERT_EQ(bare.size(), 2u);
    for (size_t k = 0; k < 2; ++k) EXPECT_GT(blanks[k], bare[k] + 2) << k;
}
