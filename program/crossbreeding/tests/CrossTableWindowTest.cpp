// CrossTable window offscreen: the table at load, the number of breeds, purebred rows,
// observed rows and the estimate, hand-entered rows kept by Update, the breed-and-trait
// dialog with the table's own choice, and the cell keys.

#include "Canvas.h"
#include "CoreData.h"
#include "CrossTableWindow.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "MarkBox.h"
#include "ScriptedUi.h"
#include "Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace tavir;

namespace {

class CrossTableWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        CoreData& d = core();
        d.assignProductionSystem(CoreData::builtInDefault());
        for (int b = 1; b <= 4; ++b) {
            d.DirectMeans[1][b] = static_cast<float>(10 * b);
            d.MaternalDeviations[1][b] = 0;
        }
        d.HeterosisDirect[1] = 1;
        d.HeterosisMaternal[1] = 0;
        w = std::make_unique<CrossTableWindow>(ui, 1);
    }
    ScriptedUi ui;
    std::unique_ptr<CrossTableWindow> w;
};

TEST_F(CrossTableWindowTest, OpensWithThreeBreedsAndOneRow)
{
    // The trait's name and unit as they stand.
    core().TraitNames[1][1] = " Weaning weight ";
    core().TraitUnits[1] = "kg ";
    // A new table writes trait 1 and breeds 1 to 3 into the shared lists, whatever they held.
    CoreData& d = core();
    d.ChosenBreeds = {0, 4, 2, 1, 3};
    d.ChosenTraits = {0, 3, 2, 0, 0};
    d.BreedsToChoose = 4;
    d.TraitsToChoose = 2;
    w = std::make_unique<CrossTableWindow>(ui, 1);
    using Lists = std::array<short, 5>;
    EXPECT_EQ(d.ChosenTraits, (Lists{0, 1, 0, 0, 0}));
    EXPECT_EQ(d.ChosenBreeds, (Lists{0, 1, 2, 3, 0}));
    EXPECT_EQ(d.BreedsToChoose, 3);
    EXPECT_EQ(d.TraitsToChoose, 1);
    EXPECT_EQ(w->windowTitle(), LT("FV007_0001") + " ( Weaning weight )");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), LT("MV007_0014") + "kg )");
    EXPECT_EQ(w->breedCount(), 3);
    EXPECT_EQ(w->rowCount(), 1);
    for (int c = 0; c < EffectCount; ++c) EXPECT_EQ(w->columnVisible(c), c != 3 && c != 7) << c;
    EXPECT_EQ(w->effectCellText(1), " 20");
    EXPECT_EQ(w->effectCellText(8), " 1");

    // Picking the entry already shown changes nothing: a typed effect stays.
    auto* list = w->findChild<QComboBox*>(QStringLiteral("breedNumber"));
    w->typeEffect(0, " 99");
    emit list->activated(1);
    EXPECT_EQ(w->effectCellText(0), " 99");
    w->setBreedCount(2);
    EXPECT_EQ(d.ChosenBreeds, (Lists{0, 1, 2, 0, 0}));
    EXPECT_EQ(d.BreedsToChoose, 2);
    for (int c : {2, 3, 6, 7}) EXPECT_FALSE(w->columnVisible(c));
    EXPECT_EQ(w->effectCellText(0), " 10");   // a change refills the effects
    w->typeCross(0, "1");
    EXPECT_FALSE(w->breedNumberEnabled());
    w->setBreedCount(4);
    EXPECT_EQ(w->breedCount(), 2);   // fixed until Reset
    w->clickReset();
    EXPECT_TRUE(w->breedNumberEnabled());
    w->setBreedCount(4);
    EXPECT_TRUE(w->columnVisible(3));
    EXPECT_EQ(d.ChosenBreeds, (Lists{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.BreedsToChoose, 4);
}

// The marks keep the captions the caption table gives them and show the box alone, at the
// design's width; the breed-number list is the same in every language.
TEST_F(CrossTableWindowTest, MarksKeepTheirCaptionsUnseenAndTheBreedListStays)
{
    const struct { const char* mark; const char* key; int widthTwips; } marks[] = {
        {"obDataTop(3)", "FV007_0004", 210}, {"obDataTop(2)", "FV007_0006", 210}, {"obDataTop(1)", "FV007_0008", 210},
        {"obDataTop(0)", "FV007_0010", 210}, {"obData(0)", "FV007_0023", 255},
    };
    LangTexts& lt = LangTexts::instance();
    for (const auto& m : marks) lt.store(QLatin1String(m.key), QStringLiteral("Observado ") + QLatin1String(m.mark));
    for (const char* key : {"MV007_0008", "MV007_0009", "MV007_0010"}) lt.store(QLatin1String(key), QStringLiteral("Razas"));
    w = std::make_unique<CrossTableWindow>(ui, 2);
    w->show();
    QCoreApplication::processEvents();
    for (const auto& m : marks) {
        SCOPED_TRACE(m.mark);
        auto* box = w->findChild<QCheckBox*>(QLatin1String(m.mark));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), LT(m.key));
        EXPECT_TRUE(qobject_cast<MarkBox*>(box)) << "a mark that draws no caption";
        EXPECT_EQ(box->width(), box->sizeHint().width());
        EXPECT_GE(box->width(), twipsToPixels(m.widthTwips));
    }
    auto* breeds = w->findChild<QComboBox*>(QStringLiteral("breedNumber"));
    ASSERT_EQ(breeds->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(breeds->itemText(i), QStringLiteral("%1 Breeds").arg(i + 2));
    EXPECT_EQ(breeds->toolTip(), LT("FV007_0012"));
    EXPECT_EQ(layoutProblems(w.get()), QStringList());
}

TEST_F(CrossTableWindowTest, BracketTicksFollowTheBreeds)
{
    w->show();
    QCoreApplication::processEvents();
    const Canvas* b = w->bracket();
    ASSERT_GT(b->image().height(), 6);
    auto leftOf = [&](int c) { return w->effectCell(c)->mapTo(w.get(), QPoint()).x() - b->mapTo(w.get(), QPoint()).x(); };
    auto inked = [&](double x, double y) { return b->image().pixelColor(int(x), int(y)) == QColor(0, 0, 0); };
    const double tickY = b->height() - 2;
    for (int n : {2, 3, 4}) {
        SCOPED_TRACE(n);
        w->setBreedCount(n);
        EXPECT_EQ(w->line2(1).x1(), leftOf(n));
        EXPECT_EQ(w->line2(3).x1(), leftOf(n + 4));
        // Ticks at the groups' left edges, after the last shown breed of the purebred and
        // maternal groups, and at the right end; none at the other column edges.
        for (int c = 0; c < EffectCount; ++c) {
            const bool tick = c == 0 || c == n || c == 4 || c == n + 4 || c == 8 || c == 9;
            EXPECT_EQ(inked(leftOf(c), tickY), tick) << "column " << c;
        }
        EXPECT_TRUE(inked(w->line2(6).x1(), tickY));
        EXPECT_EQ(w->line2(6).x1(), leftOf(9) + w->effectCell(9)->width() - 1);
        // Line1 runs over every column, hidden ones included.
        for (int c = 0; c < EffectCount; ++c) EXPECT_TRUE(inked(leftOf(c) + 3, w->line1().y1())) << "column " << c;
    }
    // A column that widens for a long effect and narrows again moves the ticks with it.
    for (const char* effect : {"-123.4567891", " 10"}) {
        SCOPED_TRACE(effect);
        w->typeEffect(0, effect);
        QCoreApplication::processEvents();
        for (int i : {1, 2, 3}) EXPECT_EQ(w->line2(i).x1(), leftOf(i == 2 ? 4 : i == 1 ? 4 : 8)) << "tick " << i;
    }
}

TEST_F(CrossTableWindowTest, NeverSmallerThanTheButtonBarAndTheFirstRow)
{
    w->show();
    w->resize(1, 1);
    QCoreApplication::processEvents();
    const QCheckBox* mark = w->findChild<QCheckBox*>("obData(0)");
    EXPECT_GE(w->width(), mark->mapTo(w.get(), QPoint(mark->width(), 0)).x());
    const QPushButton* bar = w->findChild<QPushButton*>("newRow");
    EXPECT_GT(w->height(), bar->mapTo(w.get(), QPoint(0, bar->height())).y());
    // The first row stays whole, scroll bars or not.
    const QLineEdit* merit = w->meritCell(0);
    EXPECT_GE(w->height(), merit->mapTo(w.get(), QPoint(0, merit->height())).y());
}

// Long numbers widen their columns and the window, alone or in the main window's area, so no
// effect, coefficient or merit is cut; the smallest size still keeps the first row's observed
// mark whole.
TEST_F(CrossTableWindowTest, LongNumbersWidenTheirColumns)
{
    core().DirectMeans[1][1] = 12.34567f;
    core().HeterosisDirect[1] = -.1234567f;
    for (bool inArea : {false, true}) {
        SCOPED_TRACE(inArea ? "in an area" : "alone");
        QMdiArea area;
        area.resize(1200, 900);
        w = std::make_unique<CrossTableWindow>(ui, 1);
        CrossTableWindow* t = w.get();
        QMdiSubWindow* frame = nullptr;
        if (inArea) {
            frame = area.addSubWindow(w.release());
            area.show();
        }
        t->show();
        t->setBreedCount(4);
        t->typeCross(0, "1233x1233");
        t->pressEnter(0);
        t->clickNewRow();
        t->typeCross(1, "own");
        t->typeCoefficient(1, 1, ".333333333");
        t->typeEffect(2, "-123.4567891");
        QKeyEvent e(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(t->coefficientCell(0, 2), &e);
        ASSERT_GT(t->meritCellText(0).size(), 12) << t->meritCellText(0).toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(layoutProblems(t), QStringList());
        const QCheckBox* mark = t->findChild<QCheckBox*>("obData(0)");
        EXPECT_GE(t->width(), mark->mapTo(t, QPoint(mark->width(), 0)).x());
        if (frame) {
            EXPECT_LE(t->width(), frame->contentsRect().width());   // the frame grew with it
            continue;
        }
        t->resize(1, 1);
        QCoreApplication::processEvents();
        EXPECT_GE(t->width(), mark->mapTo(t, QPoint(mark->width(), 0)).x());
    }
}

TEST_F(CrossTableWindowTest, PurebredRowsAndPrediction)
{
    w->clickPurebreeds();
    ASSERT_EQ(w->rowCount(), 3);   // row 1 reused
    EXPECT_EQ(w->crossText(0), "1 " + QString(QChar(0xD7)) + " 1");
    EXPECT_EQ(w->meritCellText(2), " 30");
    EXPECT_TRUE(w->meritEmphasised(2));
    EXPECT_FALSE(w->meritEmphasised(0));
    w->clickNewRow();
    w->typeCross(3, "12 x 3");
    w->pressEnter(3);
    EXPECT_EQ(w->crossText(3), "12 " + QString(QChar(0xD7)) + " 3");
    EXPECT_EQ(w->coefficientText(3, 2), " .5");
    EXPECT_EQ(w->meritCellText(3), " 23.5");   // .25*10 + .25*20 + .5*30 + heterosis 1
    // A breed above the number of breeds in use.
    w->typeCross(3, "1x4");
    EXPECT_EQ(w->rowKind(3), CrossTableWindow::RowKind::HandEntered);
    EXPECT_EQ(ui.beeps, 10);
}

// A key released in a purebred row's cross cell, an arrow key that moved the focus there
// included, makes it a notation row with its coefficients and merit emptied: its old merit no
// longer counts for the best mark until leaving the cell evaluates the row again. A merit
// typed into an observed row stays.
TEST_F(CrossTableWindowTest, KeyInAPurebredRowEmptiesItsCoefficientsAndMerit)
{
    auto release = [](QWidget* to, int key) {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    };
    w->clickPurebreeds();
    ASSERT_EQ(w->rowCount(), 3);
    ASSERT_EQ(w->meritCellText(2), " 30");
    ASSERT_TRUE(w->meritEmphasised(2));
    release(w->crossCell(2), Qt::Key_Down);
    EXPECT_EQ(w->rowKind(2), CrossTableWindow::RowKind::Notation);
    EXPECT_EQ(w->crossCell(2)->toolTip(), LT("MV007_0030"));
    for (int c = 0; c < EffectCount; ++c) EXPECT_TRUE(w->coefficientText(2, c).isEmpty()) << "cell " << c + 1;
    EXPECT_TRUE(w->meritCellText(2).isEmpty());
    EXPECT_FALSE(w->meritEmphasised(2));
    EXPECT_TRUE(w->meritEmphasised(1));        // " 20" is now the best
    EXPECT_EQ(ui.beeps, 0);
    w->leaveCross(2);
    EXPECT_EQ(w->coefficientText(2, 2), " 1");
    EXPECT_EQ(w->meritCellText(2), " 30");
    EXPECT_TRUE(w->meritEmphasised(2));

    w->setObserved(0, true);
    w->typeMerit(0, "35");
    release(w->crossCell(0), Qt::Key_Up);
    EXPECT_EQ(w->rowKind(0), CrossTableWindow::RowKind::Notation);
    EXPECT_TRUE(w->coefficientText(0, 0).isEmpty());
    EXPECT_EQ(w->meritCellText(0), "35");
    EXPECT_TRUE(w->meritEmphasised(0));
}

// A key released in a coefficient cell that is not empty predicts the row's merit from the
// effects as they stand, in purebred, notation and hand-entered rows alike (an edited effect,
// then an arrow key into the table); an observed row keeps its typed merit.
TEST_F(CrossTableWindowTest, KeyReleasedInACoefficientCellPredictsTheMerit)
{
    w->clickPurebreeds();                  // rows 1 to 3: 1 x 1, 2 x 2, 3 x 3
    w->clickNewRow();
    w->typeCross(3, "12x3");
    w->pressEnter(3);
    w->clickNewRow();
    w->typeCross(4, "own");
    w->typeCoefficient(4, 0, "1");
    w->clickNewRow();                      // row 6 stays empty
    w->setObserved(1, true);
    w->typeMerit(1, "99");
    ASSERT_EQ(w->meritCellText(0), " 10");
    ASSERT_EQ(w->meritCellText(3), " 23.5");
    w->typeEffect(0, "50");
    const struct { int row; const char* merit; } rows[] = {
        {0, " 50"},      // purebred
        {3, " 33.5"},    // .25 x 50 + .25 x 20 + .5 x 30 + heterosis 1
        {4, " 50"},      // hand-entered
        {1, "99"},       // observed
        {5, ""},         // no coefficients
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        QKeyEvent e(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(w->coefficientCell(r.row, 0), &e);
        EXPECT_EQ(w->meritCellText(r.row), r.merit);
    }
    EXPECT_TRUE(w->meritEmphasised(1));
    EXPECT_FALSE(w->meritEmphasised(0));
}

TEST_F(CrossTableWindowTest, ObservedRowsAreEstimatedAndKeepTheirMerits)
{
    CoreData& d = core();
    d.HeterosisDirect[1] = 0;
    w->setBreedCount(2);
    const char* crosses[] = {"1x1", "2x2", "1x2", "2x1"};
    const char* merits[] = {"10", "20", "17", "15"};
    for (int r = 0; r < 4; ++r) {
        if (r) w->clickNewRow();
        w->typeCross(r, crosses[r]);   // no Enter: Calculate computes the coefficients itself
        w->setObserved(r, true);
        w->typeMerit(r, merits[r]);
    }
    // A key release that turns a row back into a cross keeps its typed merit.
    w->typeCross(2, "1a2");
    w->typeCross(2, "1x2");
    EXPECT_EQ(w->meritCellText(2), "17");
    w->typeEffect(8, "5");
    w->setGroupMarked(0, true);
    w->setGroupMarked(1, true);
    w->typeEffect(8, " 0");
    w->clickCalculate();
    EXPECT_EQ(w->effectCellText(0), " 11.5");
    EXPECT_EQ(w->effectCellText(1), " 19.5");
    EXPECT_EQ(w->effectCellText(4), "   -1");
    EXPECT_EQ(w->effectCellText(5), "    1");
    EXPECT_EQ(w->effectCellText(8), "####");   // groups not in use wait for the core data
    EXPECT_EQ(w->effectCellText(9), "####");
    for (int r = 0; r < 4; ++r) EXPECT_EQ(w->meritCellText(r), merits[r]);
    // Update fills the unmarked groups again and keeps the estimates and the typed merits.
    w->clickUpdate();
    EXPECT_EQ(w->effectCellText(8), " 0");
    EXPECT_EQ(w->effectCellText(9), " 0");
    EXPECT_EQ(w->effectCellText(0), " 11.5");
    EXPECT_EQ(w->effectCellText(4), "   -1");
    for (int r = 0; r < 4; ++r) EXPECT_EQ(w->meritCellText(r), merits[r]);
}

TEST_F(CrossTableWindowTest, LeastSquaresWorkedExamples)
{
    // The core data are on another scale than the observed merits (breeds 10 and 20,
    // maternal 5 and -5, heterosis 1 and 2): groups not in use must leave the fit alone.
    CoreData& d = core();
    d.MaternalDeviations[1][1] = 5;
    d.MaternalDeviations[1][2] = -5;
    d.HeterosisMaternal[1] = 2;
    const QString no = QStringLiteral("####");
    struct Case {
        const char* name;
        const char* merits[4];
        bool groups[4];
        QString cells[EffectCount];
    } cases[] = {
        {"purebred", {"10", "20", "16", "16"}, {true, false, false, false},
         {" 10.5", " 20.5", no, no, no, no, no, no, no, no}},
        {"maternal", {"10", "20", "17", "15"}, {false, true, false, false},
         {no, no, no, no, "   -3", "    3", no, no, no, no}},
    };
    const char* crosses[] = {"1x1", "2x2", "1x2", "2x1"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        w = std::make_unique<CrossTableWindow>(ui, 1);
        w->setBreedCount(2);
        for (int r = 0; r < 4; ++r) {
            if (r) w->clickNewRow();
            w->typeCross(r, crosses[r]);
            w->pressEnter(r);
            w->setObserved(r, true);
            w->typeMerit(r, k.merits[r]);
        }
        for (int g = 0; g < 4; ++g) w->setGroupMarked(g, k.groups[g]);
        w->clickCalculate();
        for (int c = 0; c < EffectCount; ++c) EXPECT_EQ(w->effectCellText(c), k.cells[c]) << "cell " << c + 1;
    }
}

TEST_F(CrossTableWindowTest, SingularEstimateMarksEveryEffectCell)
{
    w->setBreedCount(2);
    w->typeCross(0, "1x1");
    w->setObserved(0, true);
    w->typeMerit(0, "10");
    w->setGroupMarked(0, true);
    w->clickCalculate();
    for (int c = 0; c < EffectCount; ++c) EXPECT_EQ(w->effectCellText(c), "####") << c;
    // A group-mark click fills the unmarked groups from the core data again.
    w->setGroupMarked(2, true);
    EXPECT_EQ(w->effectCellText(9), " 0");
    EXPECT_EQ(w->effectCellText(1), "####");
}

// Each cell state shows its system colour by role, and the text stands out from it, also
// after the palette changes: a dark palette whose 3-D highlight is light.
TEST_F(CrossTableWindowTest, CellStatesShowThePalettesColours)
{
    w->show();
    w->typeCross(0, "1x2");
    w->pressEnter(0);
    w->clickPurebreeds();   // rows 1 to 3
    w->clickNewRow();
    const int typed = w->rowCount() - 1;
    w->typeCross(typed, "A1x2");
    w->typeCoefficient(typed, 0, ".5");
    w->setObserved(1, true);
    w->typeMerit(1, "7");
    w->setGroupMarked(0, true);
    const struct { const char* what; QLineEdit* cell; QPalette::ColorRole role; } cells[] = {
        {"notation cross", w->crossCell(0), QPalette::Button},
        {"notation coefficient", w->coefficientCell(0, 0), QPalette::Button},
        {"predicted merit", w->meritCell(0), QPalette::Midlight},
        {"purebred cross", w->crossCell(1), QPalette::Midlight},
        {"observed merit", w->meritCell(1), QPalette::Base},
        {"hand-entered cross", w->crossCell(typed), QPalette::Light},
        {"hand-entered coefficient", w->coefficientCell(typed, 0), QPalette::Light},
        {"marked effect", w->effectCell(0), QPalette::Base},
        {"effect from the core data", w->effectCell(8), QPalette::Midlight},
    };
    QPalette dark;
    for (auto [role, colour] : {std::pair{QPalette::Base, 0x1e1e1e}, {QPalette::Button, 0x353535},
                                {QPalette::Light, 0xd8d8d8}, {QPalette::Midlight, 0x505050},
                                {QPalette::Text, 0xf0f0f0}, {QPalette::ButtonText, 0xf0f0f0},
                                {QPalette::WindowText, 0xf0f0f0}, {QPalette::Window, 0x2a2a2a}})
        dark.setColor(role, QColor::fromRgb(static_cast<QRgb>(colour)));
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark ? "dark" : "standard");
        if (isDark) w->setPalette(dark);
        const QPalette pal = w->palette();
        for (const auto& c : cells) {
            SCOPED_TRACE(c.what);
            ASSERT_FALSE(c.cell->text().isEmpty());
            const QImage image = c.cell->grab().toImage();
            const QColor back = pal.color(c.role);
            EXPECT_EQ(image.pixelColor(4, image.height() / 2).rgb(), back.rgb());
            float contrast = 0;
            for (int y = 3; y < image.height() - 3; ++y)
                for (int x = 3; x < image.width() - 3; ++x)
                    contrast = std::max(contrast, std::abs(image.pixelColor(x, y).lightnessF() - back.lightnessF()));
            EXPECT_GE(contrast, 0.4f);
        }
    }
}

// A hand-entered row keeps its name and typed coefficients when the rows are predicted again
// (Update, its observed mark going off, a trait change), though its name would read as a
// cross; its merit follows the new effects.
TEST_F(CrossTableWindowTest, HandEnteredRowsKeepTheirTypedCoefficients)
{
    const struct { const char* name; std::function<void(CrossTableWindow&)> act; } actions[] = {
        {"update", [](CrossTableWindow& t) { t.clickUpdate(); }},
        {"observed mark off", [](CrossTableWindow& t) { t.setObserved(0, false); }},
        {"trait change", [](CrossTableWindow& t) {
             t.setBreedTraitDialog([] {
                 core().ChosenBreeds = {0, 1, 2, 3, 0};
                 core().ChosenTraits = {0, 1, 0, 0, 0};
                 return true;
             });
             t.clickChangeTrait();
         }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        core().DirectMeans[1][1] = 10;
        w = std::make_unique<CrossTableWindow>(ui, 1);
        w->typeCross(0, "A1x2");
        ASSERT_EQ(w->rowKind(0), CrossTableWindow::RowKind::HandEntered);
        w->typeCoefficient(0, 0, ".5");
        w->typeCoefficient(0, 1, ".5");
        EXPECT_EQ(w->meritCellText(0), " 15");
        if (std::string(a.name) == "observed mark off") w->setObserved(0, true);
        core().DirectMeans[1][1] = 30;
        w->typeEffect(0, "30");
        a.act(*w);
        EXPECT_EQ(w->crossText(0), "A1x2");
        EXPECT_EQ(w->coefficientText(0, 0), ".5");
        EXPECT_EQ(w->coefficientText(0, 5), "");
        EXPECT_EQ(w->meritCellText(0), " 25");
    }
}

// An observed row's coefficients follow its cross on Enter and on leaving the cell; the
// typed merit stays.
TEST_F(CrossTableWindowTest, ObservedRowCoefficientsFollowTheirCross)
{
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "enter" : "leave");
        w = std::make_unique<CrossTableWindow>(ui, 1);
        w->typeCross(0, "1x1");
        w->pressEnter(0);
        w->setObserved(0, true);
        w->typeMerit(0, "12");
        w->typeCross(0, "1x2");
        if (enter) w->pressEnter(0);
        else w->leaveCross(0);
        EXPECT_EQ(w->crossText(0), "1 " + QString(QChar(0xD7)) + " 2");
        const char* coefficients[] = {" .5", " .5", " 0", " 0", " 0", " 1", " 0", " 0", " 1", " 0"};
        for (int c = 0; c < EffectCount; ++c) EXPECT_EQ(w->coefficientText(0, c), coefficients[c]) << "cell " << c + 1;
        EXPECT_EQ(w->meritCellText(0), "12");
    }
}

// Leaving the cross cell evaluates its row; the focus going to another window, a pop-up menu
// or the menu bar does not, and the row is evaluated when the focus moves on in the window.
TEST_F(CrossTableWindowTest, LeavingTheCrossCellEvaluatesTheRow)
{
    // Each case starts with "1x2" typed in row 0 of a window of the main window's area, the
    // focus in its cross cell; after each step the row is evaluated or not.
    struct Step { const char* what; std::function<void()> go; bool evaluated; };
    QMainWindow* main = nullptr;
    CrossTableWindow* first = nullptr;
    CrossTableWindow* second = nullptr;
    QMdiArea* area = nullptr;
    auto focusMenuBar = [&] { main->menuBar()->setFocus(Qt::MenuBarFocusReason); };
    auto activate = [&](QWidget* window) { QApplication::setActiveWindow(window); };
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"within the window", {{"tab", [&] { first->coefficientCell(0, 0)->setFocus(Qt::TabFocusReason); }, true}}},
        {"another window", {{"click", [&] { second->crossCell(0)->setFocus(Qt::MouseFocusReason); }, true}}},
        {"a new window", {{"open", [&] { area->addSubWindow(new CrossTableWindow(ui, 3))->show(); }, true}}},
        {"closing the window", {{"close", [&] { first->parentWidget()->close(); }, false}}},
        {"pop-up menu",
         {{"pop-up", [&] {
               QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
               QCoreApplication::sendEvent(first->crossCell(0), &out);
           }, false},
          {"tab", [&] { first->coefficientCell(0, 0)->setFocus(Qt::TabFocusReason); }, true}}},
        {"menu bar",
         {{"menu bar", focusMenuBar, false},
          {"back", [&] { first->crossCell(0)->setFocus(Qt::MenuBarFocusReason); }, false},
          {"menu bar again", focusMenuBar, false},
          {"another window", [&] { second->crossCell(0)->setFocus(Qt::OtherFocusReason); }, true}}},
        {"application",
         {{"deactivated", [&] { activate(nullptr); }, false},
          {"activated", [&] { activate(main); }, false},
          {"tab", [&] { first->coefficientCell(0, 0)->setFocus(Qt::TabFocusReason); }, true}}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        QMainWindow window;
        main = &window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        area = new QMdiArea;
        window.setCentralWidget(area);
        window.resize(1200, 900);
        first = new CrossTableWindow(ui, 1);
        second = new CrossTableWindow(ui, 2);
        area->addSubWindow(first);
        area->addSubWindow(second);
        window.show();
        activate(&window);
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        first->crossCell(0)->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(first->crossCell(0)->hasFocus());
        first->typeCross(0, "1x2");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.go();
            EXPECT_EQ(first->coefficientText(0, 0), step.evaluated ? " .5" : "");
        }
    }
}

TEST_F(CrossTableWindowTest, BreedTraitDialogStartsFromTheTable)
{
    w->typeCross(0, "1x3");
    w->pressEnter(0);
    std::array<short, 5> ticks{};
    w->setBreedTraitDialog([&] {
        ticks = core().ChosenBreeds;
        core().ChosenBreeds = {0, 1, 2, 4, 0};   // the user ticks breed 4 for breed 3
        core().ChosenTraits = {0, 2, 0, 0, 0};
        return true;
    });
    w->clickChangeTrait();
    EXPECT_EQ(ticks, (std::array<short, 5>{0, 1, 1, 1, 0}));
    EXPECT_EQ(w->trait(), 2);
    EXPECT_EQ(w->tableBreeds()[3], 4);
    EXPECT_EQ(w->effectCellText(2), effectText(core().DirectMeans[2][4]));
    EXPECT_TRUE(w->windowTitle().endsWith("(" + core().TraitNames[2][1] + ")"));
    // A second window and another module's dialog leave this table's trait and breeds alone.
    {
        CrossTableWindow second(ui, 2);
        core().ChosenBreeds = {0, 1, 2, 3, 0};
        core().ChosenTraits = {0, 3, 0, 0, 0};
    }
    w->clickUpdate();
    EXPECT_EQ(w->effectCellText(2), effectText(core().DirectMeans[2][4]));
    // Cancel changes nothing, in the window or in the shared lists, whatever the dialog was
    // given or left there.
    const QString title = w->windowTitle(), merit = w->meritCellText(0);
    core().BreedsToChoose = 2;
    core().TraitsToChoose = 2;
    const CoreData before = core();
    w->setBreedTraitDialog([] {
        core().ChosenTraits = {0, 0, 0, 0, 0};
        return false;
    });
    w->clickChangeTrait();
    EXPECT_EQ(w->trait(), 2);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->meritCellText(0), merit);
    EXPECT_EQ(core().ChosenBreeds, before.ChosenBreeds);
    EXPECT_EQ(core().ChosenTraits, before.ChosenTraits);
    EXPECT_EQ(core().BreedsToChoose, 2);
    EXPECT_EQ(core().TraitsToChoose, 2);
}

TEST_F(CrossTableWindowTest, CellKeysMoveThroughTheGrid)
{
    w->clickNewRow();
    w->clickNewRow();
    struct Row { QWidget* from; int key; QWidget* to; } rows[] = {
        {w->coefficientCell(2, 0), Qt::Key_Up, w->coefficientCell(1, 0)},
        {w->coefficientCell(0, 5), Qt::Key_Up, w->effectCell(5)},
        {w->effectCell(5), Qt::Key_Down, w->coefficientCell(0, 5)},
        {w->coefficientCell(1, 4), Qt::Key_Left, w->coefficientCell(1, 2)},   // 3 breeds: column 3 hidden
        {w->coefficientCell(1, 0), Qt::Key_Left, w->crossCell(1)},
        {w->coefficientCell(1, 9), Qt::Key_Right, w->meritCell(1)},
        {w->crossCell(1), Qt::Key_Left, w->meritCell(0)},
        {w->crossCell(0), Qt::Key_Up, nullptr},
        {w->meritCell(2), Qt::Key_Down, nullptr},
        {w->meritCell(1), Qt::Key_Right, w->crossCell(2)},
    };
    for (const Row& r : rows) EXPECT_EQ(w->navigationTarget(r.from, r.key), r.to) << r.from->objectName().toStdString();
    w->clickReset();
    w->setBreedCount(2);
    w->clickNewRow();
    EXPECT_EQ(w->navigationTarget(w->coefficientCell(1, 4), Qt::Key_Left), nullptr);   // 2 and 3 hidden
}

// An arrow key with no cell to go to leaves the focus in its cell and the view where it is;
// left and right still move the caret inside the text.
TEST_F(CrossTableWindowTest, ArrowKeysWithNoTargetKeepTheFocusAndTheView)
{
    w->setBreedCount(2);
    for (int i = 0; i < 11; ++i) w->clickNewRow();
    const int last = w->rowCount() - 1;
    w->show();
    QApplication::setActiveWindow(w.get());
    w->resize(w->minimumSize());
    QCoreApplication::processEvents();
    auto* scroll = w->findChild<QScrollArea*>();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * bar->singleStep());
    w->crossCell(0)->setText("12x3");
    const struct Row { QLineEdit* cell; int key; int caret; int caretAfter; } rows[] = {
        {w->crossCell(0), Qt::Key_Up, 0, 0},
        {w->crossCell(0), Qt::Key_Left, 0, 0},
        {w->crossCell(0), Qt::Key_Right, 0, 1},      // not at the end: the caret moves
        {w->crossCell(last), Qt::Key_Down, 0, 0},
        {w->coefficientCell(last, 0), Qt::Key_Down, 0, 0},
        {w->coefficientCell(5, 4), Qt::Key_Left, 0, 0},   // columns 2 and 3 hidden
        {w->meritCell(0), Qt::Key_Up, 0, 0},
        {w->meritCell(last), Qt::Key_Down, 0, 0},
        {w->meritCell(last), Qt::Key_Right, 0, 0},
        {w->effectCell(4), Qt::Key_Up, 0, 0},
        {w->effectCell(0), Qt::Key_Left, 0, 0},
        {w->effectCell(9), Qt::Key_Right, -1, -1},   // -1: at the end
        {w->effectCell(4), Qt::Key_Left, 0, 0},      // columns 3 and 2 hidden
        {w->crossCell(5), Qt::Key_PageDown, 0, 0},   // no page keys in a cell
        {w->coefficientCell(5, 0), Qt::Key_PageUp, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell->objectName().toStdString() + " key " + std::to_string(r.key));
        ASSERT_EQ(w->navigationTarget(r.cell, r.key), nullptr);
        r.cell->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(r.cell->hasFocus());
        r.cell->setCursorPosition(r.caret < 0 ? int(r.cell->text().size()) : r.caret);
        bar->setValue(bar->maximum() / 2);
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum() / 2);
        // The cell whole in view, which a key would otherwise bring back first.
        const QPoint middle = r.cell->mapTo(scroll->widget(), r.cell->rect().center());
        scroll->ensureVisible(middle.x(), middle.y(), r.cell->width() / 2 + 1, r.cell->height() / 2 + 1);
        const int v = bar->value(), h = scroll->horizontalScrollBar()->value();
        QKeyEvent press(QEvent::KeyPress, r.key, Qt::NoModifier);
        QCoreApplication::sendEvent(r.cell, &press);
        QKeyEvent release(QEvent::KeyRelease, r.key, Qt::NoModifier);
        QCoreApplication::sendEvent(r.cell, &release);
        EXPECT_EQ(QApplication::focusWidget(), r.cell);
        EXPECT_EQ(bar->value(), v);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), h);
        EXPECT_EQ(r.cell->cursorPosition(), r.caretAfter < 0 ? int(r.cell->text().size()) : r.caretAfter);
    }
}

// A merit beyond the double range shows the overflow mark of its side, which the running sum
// of a typed coefficient keeps to its end; a marked merit is never the best.
TEST_F(CrossTableWindowTest, MeritBeyondTheDoubleRangeShowsTheOverflowMark)
{
    const QString large = LT("MV029_0035"), small = LT("MV029_0036");
    w->clickNewRow();
    w->typeCross(1, "2x2");
    w->pressEnter(1);
    ASSERT_EQ(w->meritCellText(1), " 20");
    w->typeCross(0, "own");
    ASSERT_EQ(w->rowKind(0), CrossTableWindow::RowKind::HandEntered);
    w->typeEffect(0, "1e300");
    // Breed 2's effect is the other row's merit and a later column of the running sum; a mark
    // read as 0 would be the best beside -20.
    const struct { const char* coefficient; const char* effect; const QString& merit; } rows[] = {
        {"1e10", "-20", large}, {"-1e10", "-20", small},
        {"1e10", "20", large}, {"-1e10", "20", small}, {"1e-10", "20", " 1E+290"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.coefficient) + " beside " + r.effect);
        w->typeEffect(1, r.effect);
        w->pressEnter(1);
        ASSERT_EQ(w->meritCellText(1).trimmed(), r.effect);
        w->typeCoefficient(0, 0, r.coefficient);
        w->typeCoefficient(0, 1, "1");
        EXPECT_EQ(w->meritCellText(0), r.merit);
        EXPECT_EQ(w->meritEmphasised(0), r.merit != large && r.merit != small);
        EXPECT_EQ(w->meritEmphasised(1), !w->meritEmphasised(0));
    }
    // A predicted row whose terms sum past the range.
    w->typeEffect(0, "1.5e308");
    w->typeEffect(8, "1.5e308");
    w->typeCross(1, "1x2");
    w->pressEnter(1);
    EXPECT_EQ(w->meritCellText(1), large);
    EXPECT_FALSE(w->meritEmphasised(1));
    // The mark is the table's only until the cell says something else.
    w->setObserved(1, true);
    w->typeMerit(1, "1e305");
    w->typeCoefficient(0, 0, "0");
    EXPECT_EQ(w->meritCellText(0), " 20");
    EXPECT_TRUE(w->meritEmphasised(1));
}

TEST_F(CrossTableWindowTest, TwentyRowsAtMost)
{
    for (int i = 0; i < 25; ++i) w->clickNewRow();
    EXPECT_EQ(w->rowCount(), MaxTableRows);
    w->clickReset();
    EXPECT_EQ(w->rowCount(), 1);
    w->clickNewRow();
    EXPECT_TRUE(w->crossText(1).isEmpty());
}

TEST_F(CrossTableWindowTest, KeysInTheCrossCell)
{
    auto key = [](QWidget* to, QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(type, k, mods);
        QCoreApplication::sendEvent(to, &e);
    };
    QLineEdit* cell = w->crossCell(0);
    cell->setText("1x2");
    key(cell, QEvent::KeyPress, Qt::Key_2);
    EXPECT_FALSE(w->breedNumberEnabled());     // the first key fixes the number of breeds
    key(cell, QEvent::KeyRelease, Qt::Key_2);
    key(cell, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(w->crossText(0), "1 " + QString(QChar(0xD7)) + " 2");
    EXPECT_EQ(w->meritCellText(0), " 16");     // (10 + 20) / 2 + heterosis 1
    // Ctrl+Enter evaluates the row and adds one.
    cell->setText("2x1");
    key(cell, QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w->rowCount(), 2);
    EXPECT_EQ(w->crossText(0), "2 " + QString(QChar(0xD7)) + " 1");
    QLineEdit* second = w->crossCell(1);
    second->setText("q");
    key(second, QEvent::KeyRelease, Qt::Key_Q);
    EXPECT_EQ(w->rowKind(1), CrossTableWindow::RowKind::HandEntered);
    EXPECT_EQ(ui.beeps, 10);
    // A typed coefficient predicts the merit at once.
    QLineEdit* coef = w->coefficientCell(1, 2);
    coef->setText("1");
    key(coef, QEvent::KeyRelease, Qt::Key_1);
    EXPECT_EQ(w->meritCellText(1), " 30");
}

TEST_F(CrossTableWindowTest, CloseButtonClosesTheFrame)
{
    QMdiArea area;
    QPointer<QMdiSubWindow> frame = area.addSubWindow(w.release());
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    frame->widget()->findChild<QPushButton*>("closeButton")->click();
    for (int i = 0; i < 5 && !frame.isNull(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(frame.isNull());
}

} // namespace
