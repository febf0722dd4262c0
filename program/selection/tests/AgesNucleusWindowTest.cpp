#include "AgesWindow.h"
#include "NucleusWindow.h"

#include "Canvas.h"
#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "MarkBox.h"
#include "MaskEdBox.h"
#include "NumberText.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "Twips.h"
#include "WindowSizes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

using namespace tavir;

namespace {

void setUpCore()
{
    ensureGuiApp();
    ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
    core().assignProductionSystem(CoreData::builtInDefault());
}

void typeInto(MaskEdBox* b, const QString& text)
{
    b->setText(text);
    b->setModified(true);
}

} // namespace

TEST(AgesWindow, OpensComputesAndAdoptsAClickedAlternative)
{
    setUpCore();
    core().PopBreedingMales = 4;
    core().PopBreedingFemales = 100;
    core().PopMaleFirstDrop = 2;
    core().PopMaleLastDrop = 3;
    ScriptedUi ui;
    AgesWindow w(ui, 2);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.windowTitle().startsWith(LT("MV001_0050") + QStringLiteral("(2):   ")));
    EXPECT_EQ(w.box(QStringLiteral("MateRatio"))->text(), QStringLiteral("25"));
    EXPECT_EQ(w.box(QStringLiteral("SexRatio"))->text(), QStringLiteral("50"));
    w.clickReRun();
    ASSERT_TRUE(w.lastComplete());
    // The diagram panel is drawn in blue; the background in cyan.
    EXPECT_EQ(w.canvas()->pixelAt(0.6, 0.7), qbColor(1));
    EXPECT_EQ(w.canvas()->pixelAt(0.45, 0.45), qbColor(3));

    // A click near the fourth male alternative keeps males to age 2 + 4 - 1 = 5, written as
    // a number's text.
    const AgesResult r = *w.lastComplete();
    w.clickDiagram(0.75 + 0.04 * r.maleL[4], 0.39 + 0.13 * r.maleI[4]);
    EXPECT_EQ(w.box(QStringLiteral("LastDropm"))->text(), QStringLiteral(" 5"));
    EXPECT_EQ(w.lastComplete()->nm, 4);
    EXPECT_FLOAT_EQ(core().PopMaleLastDrop, 5);
    // An empty quadrant does nothing.
    w.clickDiagram(0.6, 0.7);
    EXPECT_EQ(w.box(QStringLiteral("LastDropm"))->text(), QStringLiteral(" 5"));
    EXPECT_TRUE(ui.messages.empty());
}

// The breeding numbers of the core data are used as stored: the mating ratio is their quotient
// and the number of females shows as it stands, fractions too, without a word.
TEST(AgesWindow, BreedingNumbersFromTheCoreDataAreUsedAsStored)
{
    const struct { float males, females; const char* ratio; const char* females_; double S; } rows[] = {
        {4, 100, "25", "100", 4},
        {0.5f, 100, "200", "100", 0.5},
        {4, 99.6f, "24.9", "99.6", 4},
        {3, 100, "33.33333", "100", 3},
        {2.5e9f, 1e10f, "4", "1E+10", 2.5e9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.males << " males, " << r.females << " females");
        setUpCore();
        core().PopBreedingMales = r.males;
        core().PopBreedingFemales = r.females;
        ScriptedUi ui;
        AgesWindow w(ui, 1);
        EXPECT_EQ(w.box(QStringLiteral("PopSize"))->text(), QLatin1String(r.females_));
        EXPECT_EQ(w.box(QStringLiteral("MateRatio"))->text(), QLatin1String(r.ratio));
        w.clickReRun();
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_TRUE(w.lastComplete());
        EXPECT_NEAR(w.lastComplete()->S, r.S, 1e-6 * r.S);
        EXPECT_FLOAT_EQ(static_cast<float>(w.lastComplete()->N), r.females);
    }
}

// Opened on core data with no breeding males, the window says so once and runs nothing over
// the empty boxes the load leaves (a resize does nothing, ReRun and an option only beep, and
// the core data keep their ages and survival) until every box holds a value. Change with
// males in the core data fills the boxes and runs.
TEST(AgesWindow, NoBreedingMalesIsToldAloneAndNothingRunsOverEmptyBoxes)
{
    using Typed = std::vector<std::pair<const char*, const char*>>;
    const Typed everyBox = {{"Heritability", ".3"}, {"StdDev", "20"}, {"Weaningrate", ".9"}, {"MateRatio", "25"},
                            {"FirstDropm", "2"},    {"FirstDropf", "2"}, {"LastDropm", "4"},  {"LastDropf", "8"},
                            {"SurvM", ".7"},        {"SurvF", ".75"},    {"PopSize", "100"},  {"SexRatio", "50"}};
    const struct { const char* typed; Typed boxes; } rows[] = {
        {"nothing", {}},
        {"one box", {{"Heritability", ".25"}}},
        {"every box", everyBox},
    };
    auto stored = [] {
        const CoreData& d = core();
        return std::array<float, 7>{d.PopWeaningRate,    d.PopMaleFirstDrop, d.PopFemaleFirstDrop, d.PopMaleLastDrop,
                                    d.PopFemaleLastDrop, d.PopMaleSurvival,  d.PopFemaleSurvival};
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        setUpCore();
        core().PopBreedingMales = 0;
        core().PopBreedingFemales = 100;
        const std::array<float, 7> before = stored();
        ScriptedUi ui;
        AgesWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        w.resize(w.width() + 20, w.height() + 10);
        QApplication::processEvents();
        EXPECT_EQ(ui.texts(), QStringList{LT("MV001_0048")});
        EXPECT_EQ(w.windowTitle(), LT("MV001_0049"));
        EXPECT_EQ(ui.beeps, 0);

        for (const auto& [box, text] : r.boxes) typeInto(w.box(QString::fromLatin1(box)), QString::fromLatin1(text));
        w.clickReRun();
        EXPECT_EQ(ui.texts(), QStringList{LT("MV001_0048")});
        if (r.boxes.size() < everyBox.size()) {
            w.findChild<QCheckBox*>(QStringLiteral("CheckWhole"))->click();
            EXPECT_EQ(ui.texts(), QStringList{LT("MV001_0048")});
            EXPECT_EQ(ui.beeps, 2);
            EXPECT_FALSE(w.lastComplete());
            EXPECT_EQ(stored(), before);
        } else {
            EXPECT_EQ(ui.beeps, 0);
            ASSERT_TRUE(w.lastComplete());
            EXPECT_EQ(w.lastComplete()->N, 100);
            EXPECT_EQ(stored(), (std::array<float, 7>{.9f, 2, 2, 4, 8, .7f, .75f}));
        }

        core().PopBreedingMales = 4;
        w.setBreedTraitDialog([] { return true; });
        w.clickChange();
        EXPECT_EQ(w.box(QStringLiteral("MateRatio"))->text(), QStringLiteral("25"));
        EXPECT_EQ(w.box(QStringLiteral("Weaningrate"))->text(), numberText(core().PopWeaningRate));
        EXPECT_TRUE(w.lastComplete());
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

// Return in a box runs nothing; Change, whether the dialog ends with OK or Cancel, loads the
// boxes again for the breed and trait chosen and runs.
TEST(AgesWindow, ReturnDoesNothingAndChangeGoesOnAfterEitherEnd)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    MaskEdBox* h2 = w.box(QStringLiteral("Heritability"));
    typeInto(h2, QStringLiteral(".9"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(h2, &enter);
    EXPECT_FALSE(w.lastComplete());
    EXPECT_EQ(h2->text(), QStringLiteral(".9"));

    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        typeInto(h2, QStringLiteral(".9"));
        w.setBreedTraitDialog([ok] {
            if (ok) core().ChosenTraits = {0, 2, 0, 1, 0};
            return ok;
        });
        w.clickChange();
        const int t = ok ? 2 : 1;
        EXPECT_EQ(h2->text(), numberText(core().Heritabilities[t]));
        EXPECT_TRUE(w.windowTitle().contains(core().TraitNames[t][1].trimmed()));
        ASSERT_TRUE(w.lastComplete());
    }
}

TEST(AgesWindow, RefusedRunsAndClicksBeforeAnyResult)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    typeInto(w.box(QStringLiteral("MateRatio")), QStringLiteral("0"));
    w.clickReRun();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(w.lastComplete());
    const QString before = w.box(QStringLiteral("LastDropf"))->text();
    w.clickDiagram(0.6, 0.2);   // no alternatives yet: ignored
    EXPECT_EQ(w.box(QStringLiteral("LastDropf"))->text(), before);

    // Heritability 1.5 is corrected with a beep and a message, and the run goes on.
    typeInto(w.box(QStringLiteral("MateRatio")), QStringLiteral("20"));
    typeInto(w.box(QStringLiteral("Heritability")), QStringLiteral("1.5"));
    ui.messages.clear();
    w.clickReRun();
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front().text, LT("MV001_0002"));
    EXPECT_EQ(w.box(QStringLiteral("Heritability"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.lastComplete());
}

// Males dropping from 2 to 11 are ten classes and are taken as typed; 2 to 12 becomes 2 to
// 11 with the message that names the new last drop.
TEST(AgesWindow, LastDropSpansTenClassesFromAnyFirstDrop)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ui.messages.clear();
    typeInto(w.box(QStringLiteral("FirstDropm")), QStringLiteral("2"));
    typeInto(w.box(QStringLiteral("LastDropm")), QStringLiteral("11"));
    w.clickReRun();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(w.box(QStringLiteral("LastDropm"))->text(), QStringLiteral("11"));
    ASSERT_TRUE(w.lastComplete());
    EXPECT_EQ(w.lastComplete()->nm, 10);
    EXPECT_FLOAT_EQ(core().PopMaleLastDrop, 11);

    typeInto(w.box(QStringLiteral("LastDropm")), QStringLiteral("12"));
    w.clickReRun();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, LT("MV001_0007") + QStringLiteral(" 11"));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(w.box(QStringLiteral("LastDropm"))->text(), QStringLiteral("11"));
    EXPECT_FLOAT_EQ(core().PopMaleLastDrop, 11);
    ASSERT_TRUE(w.lastComplete());
    EXPECT_EQ(w.lastComplete()->nm, 10);
}

// A first drop of 15 is taken as typed, without a message: its classes lie beyond the
// table's ten ages, so every male cell shows "  - ", and the interval counts from age 15
// (15 + (8/3 + 2 x 4/3) / 4 - 1 = 46/3 with 4 sires at survival .5). Past 22 the first drop
// is lowered to 22 with a message.
TEST(AgesWindow, FirstDropsBeyondTheTableAreComputed)
{
    setUpCore();
    core().PopBreedingMales = 4;
    core().PopBreedingFemales = 100;
    core().PopMaleSurvival = 0.5f;
    core().PopWeaningRate = 1.5f;
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ui.messages.clear();
    typeInto(w.box(QStringLiteral("FirstDropm")), QStringLiteral("15"));
    typeInto(w.box(QStringLiteral("LastDropm")), QStringLiteral("16"));
    w.clickReRun();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(w.box(QStringLiteral("FirstDropm"))->text(), QStringLiteral("15"));
    EXPECT_FLOAT_EQ(core().PopMaleFirstDrop, 15);
    ASSERT_TRUE(w.lastComplete());
    EXPECT_EQ(w.lastComplete()->nm, 2);
    EXPECT_NEAR(w.lastComplete()->Lm, 46.0 / 3, 1e-6);
    int emptyCells = 0;
    for (const Canvas::DrawnText& t : w.canvas()->drawnTexts())
        if (t.text == QStringLiteral("-")) ++emptyCells;   // "  - ", kept without its blanks
    EXPECT_EQ(emptyCells, 11);   // all ten male cells, and the females' age 1 (they drop from 2 to 10)

    typeInto(w.box(QStringLiteral("FirstDropm")), QStringLiteral("23"));
    typeInto(w.box(QStringLiteral("LastDropm")), QStringLiteral("23"));
    w.clickReRun();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("A first drop is taken up to age 22: males' first drop is now 22"));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(w.box(QStringLiteral("FirstDropm"))->text(), QStringLiteral("22"));
    EXPECT_FLOAT_EQ(core().PopMaleFirstDrop, 22);
    ASSERT_TRUE(w.lastComplete());
    EXPECT_NEAR(w.lastComplete()->Lm, 22 + 1.0 / 3, 1e-6);   // ages 22 and 23, as 15 and 16 above
}

TEST(AgesWindow, WholeNumberRatioWarnsOnceAcrossRedraws)
{
    setUpCore();
    core().PopBreedingMales = 3;
    core().PopBreedingFemales = 100;
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ui.messages.clear();
    typeInto(w.box(QStringLiteral("MateRatio")), QStringLiteral("30"));
    w.findChild<QCheckBox*>(QStringLiteral("CheckWhole"))->setChecked(true);
    w.clickReRun();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages.front().text.startsWith(LT("MV001_0013")));
    w.clickReRun();
    w.resize(w.width() + 40, w.height());
    QApplication::processEvents();
    EXPECT_EQ(ui.messages.size(), 1u);
    // Later runs read the ratio the box shows.
    EXPECT_EQ(w.matingRatio(), w.box(QStringLiteral("MateRatio"))->value());
    EXPECT_NEAR(w.matingRatio(), 100.0 / 3, 1e-3);
}

// A resize reruns with the same inputs and tells none of their messages again; a new value
// typed before the resize, ReRun, an option and a click on the diagram tell them.
TEST(AgesWindow, ResizeTellsARunsMessageOncePerState)
{
    const struct { const char* box; const char* value; QString starts; } rows[] = {
        {"FirstDropm", "2.5", LT("MV001_0052")},
        {"Weaningrate", "0.01", LT("MV001_0015")},
        {"PopSize", "0", QString()},
        {"SurvF", "1E39", LT("FV001_0014").trimmed()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        setUpCore();
        ScriptedUi ui;
        AgesWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        const std::pair<const char*, const char*> start[] = {
            {"MateRatio", "20"}, {"PopSize", "100"}, {"Weaningrate", "0.9"}, {"SexRatio", "50"}, {"FirstDropm", "2"},
            {"LastDropm", "4"}, {"FirstDropf", "2"}, {"LastDropf", "6"}, {"SurvM", "0.8"}, {"SurvF", "0.8"}};
        for (auto [box, value] : start) typeInto(w.box(QString::fromLatin1(box)), QString::fromLatin1(value));
        w.clickReRun();
        ASSERT_TRUE(w.lastComplete());
        ui.messages.clear();
        typeInto(w.box(QString::fromLatin1(row.box)), QString::fromLatin1(row.value));
        for (int grow : {40, 40}) {
            w.resize(w.width() + grow, w.height());
            QApplication::processEvents();
            ASSERT_EQ(ui.messages.size(), 1u);
        }
        EXPECT_TRUE(ui.messages[0].text.startsWith(row.starts)) << ui.messages[0].text.toStdString();
        w.clickReRun();
        EXPECT_EQ(ui.messages.size(), 2u);
        w.findChild<QCheckBox*>(QStringLiteral("CheckFinite"))->click();
        EXPECT_EQ(ui.messages.size(), 3u);
        w.resize(w.width() - 80, w.height());
        QApplication::processEvents();
        EXPECT_EQ(ui.messages.size(), 3u);
        EXPECT_EQ(ui.messages[2].text, ui.messages[0].text);
    }
}

// Each run reads every box as it stands, edited or set from code: a sex ratio typed together
// with a herd of 0 is refused with the herd, and used once the herd is mended.
TEST(AgesWindow, EveryRunReadsWhatTheBoxesShow)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    ui.messages.clear();
    typeInto(w.box(QStringLiteral("SexRatio")), QStringLiteral("40"));
    typeInto(w.box(QStringLiteral("PopSize")), QStringLiteral("0"));
    w.clickReRun();
    w.clickReRun();
    EXPECT_EQ(ui.messages.size(), 2u);
    typeInto(w.box(QStringLiteral("PopSize")), QStringLiteral("100"));
    w.clickReRun();
    ASSERT_TRUE(w.lastComplete());
    const AgesResult& r = *w.lastComplete();
    EXPECT_NEAR(r.Cm / (r.Cm + r.Cf), 0.4, 1e-12);

    // A box filled from code, with no edit mark, counts as well.
    const double R = r.R;
    w.box(QStringLiteral("StdDev"))->setText(QString::number(2 * w.box(QStringLiteral("StdDev"))->value()));
    w.clickReRun();
    ASSERT_TRUE(w.lastComplete());
    EXPECT_NEAR(w.lastComplete()->R, 2 * R, 1e-9 * R);
    EXPECT_EQ(ui.messages.size(), 2u);
}

// A value the core data's single precision cannot hold is refused, naming its box, before
// any value of the run is stored.
TEST(AgesWindow, ValuesBeyondSinglePrecisionAreRefusedBeforeStoring)
{
    const struct { const char* box; const char* label; const char* text; } rows[] = {
        {"Weaningrate", "FV001_0021", "1E39"},
        {"SurvM", "FV001_0015", "1E39"},
        {"SurvF", "FV001_0014", "-1E39"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        setUpCore();
        ScriptedUi ui;
        AgesWindow w(ui, 1);
        w.show();
        QApplication::processEvents();
        ui.messages.clear();
        typeInto(w.box(QStringLiteral("FirstDropm")), QStringLiteral("3"));
        typeInto(w.box(QLatin1String(row.box)), QLatin1String(row.text));
        const CoreData before = core();
        w.clickReRun();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, LT(row.label).trimmed() + QStringLiteral(": ")
                                           + outOfRangeProblem(QString::fromLatin1(row.text), NumberField::Single));
        for (auto field : {&CoreData::PopWeaningRate, &CoreData::PopMaleSurvival, &CoreData::PopFemaleSurvival,
                           &CoreData::PopMaleFirstDrop, &CoreData::PopFemaleFirstDrop, &CoreData::PopMaleLastDrop,
                           &CoreData::PopFemaleLastDrop})
            EXPECT_EQ(core().*field, before.*field);
    }
}

// The two options keep the captions their table gives them; the labels beside the boxes show
// them wrapped, and a click on a label ticks its box.
TEST(AgesWindow, OptionsKeepTheirCaptionsAndShowThemBeside)
{
    setUpCore();
    LangTexts::instance().store(QStringLiteral("FV001_0004"), QStringLiteral("Solo animales enteros"));
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    w.clickOptions();
    QApplication::processEvents();
    for (const char* name : {"CheckFinite", "CheckWhole"}) {
        SCOPED_TRACE(name);
        auto* box = w.findChild<QCheckBox*>(QLatin1String(name));
        auto* beside = w.findChild<QLabel*>(QLatin1String(name) + QStringLiteral("Text"));
        ASSERT_TRUE(box && beside);
        EXPECT_EQ(box->text(), LT(qstrcmp(name, "CheckFinite") == 0 ? "FV001_0003" : "FV001_0004"));
        EXPECT_EQ(beside->text(), box->text());
        EXPECT_TRUE(qobject_cast<MarkBox*>(box)) << "the box draws no caption of its own";
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), beside->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(beside, &release);
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_EQ(layoutProblems(&w), QStringList());
    // The Options button's tip tells what it does, not what Change does.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("OptionsButton"))->toolTip(), LT("FV001_0007"));
}

// The three input panels stand side by side from 840, 3480 and 6120 twips, each ending where
// the next begins, with the buttons after them; a label and an eight-character number fit each row.
TEST(AgesWindow, InputPanelsStandAtTheirPlaces)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    for (auto [name, left] : {std::pair{"Frame3D1", 840}, {"Frame3d2", 3480}, {"Frame3D3", 6120}}) {
        const QFrame* f = w.findChild<QFrame*>(QString::fromLatin1(name));
        const QRect r(f->mapTo(&w, QPoint(0, 0)), f->size());
        EXPECT_EQ(r.left(), twipsToPixels(left)) << name;
        EXPECT_EQ(r.width(), twipsToPixels(3480) - twipsToPixels(840)) << name;
    }
    for (const char* box : {"Heritability", "MateRatio", "FirstDropf", "SexRatio"})
        w.box(QString::fromLatin1(box))->setText(QStringLiteral("33.33333"));
    EXPECT_EQ(layoutProblems(&w), QStringList());
}

// At its smallest size the window cut the texts of the candidates box ("= 212." and
// ".459" under the diagram); the box now keeps its texts inside at any size.
TEST(AgesWindow, SmallestSizeKeepsTheCandidateTextsInTheirBox)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    w.resize(100, 100);
    QApplication::processEvents();
    w.clickReRun();
    ASSERT_TRUE(w.lastComplete());
    int inked = 0;
    for (double x = 0.478; x < 0.49; x += 0.002)
        for (double y = 0.59; y < 0.77; y += 0.004) inked += w.canvas()->pixelAt(x, y) != qbColor(15);
    EXPECT_EQ(inked, 0);
}

// The line through the chosen points runs 0.0625 beyond each of them, out of the diagram's
// box too, but stops where it would enter the explanation box.
TEST(AgesWindow, CurrentChoiceLineProlongedUpToTheNextPanel)
{
    setUpCore();
    ScriptedUi ui;
    AgesWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    const Canvas& c = *w.canvas();
    // Light cyan within two pixels of the point (x, y) of the drawing.
    auto lineNear = [&](double x, double y) {
        const QPointF at = c.userToPixel(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            if (c.pixelAt(x, c.pixelToUser(at.x(), at.y() + dy).y()) == qbColor(11)) return true;
        return false;
    };
    struct Row { const char* first; const char* last; double femaleInterval; } rows[] = {
        {"2", "10", 6},     // nine classes from 2: the line leaves the diagram on the left
        {"4", "13", 8.5},   // ten classes from 4 at survival 1: the point left of the diagram
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        typeInto(w.box(QStringLiteral("FirstDropf")), QLatin1String(row.first));
        typeInto(w.box(QStringLiteral("LastDropf")), QLatin1String(row.last));
        typeInto(w.box(QStringLiteral("SurvF")), QStringLiteral("1"));
        w.clickReRun();
        ASSERT_TRUE(w.lastComplete());
        const AgesResult& r = *w.lastComplete();
        ASSERT_NEAR(r.Lf, row.femaleInterval, 0.6);
        const double fx = 0.75 - 0.04 * r.Lf, fy = 0.39 - 0.13 * r.ifm;
        const double mx = 0.75 + 0.04 * r.Lm, my = 0.39 + 0.13 * r.im;
        const double slope = (my - fy) / (mx - fx);
        auto y = [&](double x) { return fy + (x - fx) * slope; };
        const double end = std::max(0.39, fx - 0.0625);
        EXPECT_TRUE(lineNear(end + 0.005, y(end + 0.005)));
        EXPECT_TRUE(lineNear(mx + 0.055, y(mx + 0.055)));
        EXPECT_FALSE(lineNear(mx + 0.07, y(mx + 0.07)));
        if (end == 0.39) {
            EXPECT_FALSE(lineNear(0.385, y(0.385)));
            EXPECT_EQ(c.pixelAt(0.385, 0.3), qbColor(2));
        } else {
            EXPECT_FALSE(lineNear(end - 0.008, y(end - 0.008)));
        }
    }
}

TEST(NucleusWindow, StartStepsToTheLastGeneration)
{
    setUpCore();
    ScriptedUi ui;
    NucleusWindow w(ui, 2);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), LT("MV021_0008") + QStringLiteral("(2)"));
    EXPECT_EQ(w.box(QStringLiteral("PropNuc"))->text(), QStringLiteral(".2"));
    EXPECT_FALSE(w.button(QStringLiteral("Next_gen"))->isVisibleTo(&w));

    w.clickStart();
    EXPECT_TRUE(w.started());
    EXPECT_EQ(w.generation(), 2);
    EXPECT_EQ(w.button(QStringLiteral("Re_start"))->text(), LT("MV021_0015"));
    EXPECT_TRUE(w.button(QStringLiteral("Next_gen"))->isVisibleTo(&w));
    EXPECT_GT(w.model()->nucleusMean(2), w.model()->baseMean(2));
    w.clickShowData();
    EXPECT_TRUE(w.button(QStringLiteral("Cleargraphs2"))->isVisibleTo(&w));

    // Every female mated and every male used: no gain, so the run goes to generation 50.
    w.box(QStringLiteral("Repram"))->setText(QStringLiteral("1"));
    w.box(QStringLiteral("Repewe"))->setText(QStringLiteral("1"));
    w.clickStart();   // Restart: the inputs are read at the next step
    EXPECT_EQ(w.generation(), 1);
    for (int g = 0; g < 60; ++g) w.clickNextGeneration();
    EXPECT_EQ(w.generation(), NucleusModel::MaxGeneration);
    EXPECT_FALSE(w.button(QStringLiteral("Next_gen"))->isEnabled());
    EXPECT_LE(ui.messages.size(), 1u);   // at most the one warning about open quotas
}

// A quota still open at the scale's end is said once per run, not at every step.
TEST(NucleusWindow, AnOpenQuotaIsReportedOncePerRun)
{
    setUpCore();
    ScriptedUi ui;
    NucleusWindow w(ui, 1);
    w.box(QStringLiteral("Repewe"))->setText(QStringLiteral("1"));
    w.box(QStringLiteral("NFacc"))->setText(QStringLiteral("1"));
    w.box(QStringLiteral("BFacc"))->setText(QStringLiteral("1"));
    w.clickStart();
    for (int g = 0; g < 3; ++g) w.clickNextGeneration();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("Not enough candidates")));
    // A resize redraws the run and the table and tells nothing again.
    w.show();
    w.clickShowData();
    for (int grow : {60, -30}) {
        w.resize(w.width() + grow, w.height() + grow);
        QApplication::processEvents();
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    w.clickStart();
    w.clickNextGeneration();
    EXPECT_EQ(ui.messages.size(), 2u);
}

// The first Start, which computes a generation, refuses inputs the step cannot take; a Restart
// only resets, and the next Next gen. reads the boxes and refuses them there.
TEST(NucleusWindow, BadInputsAreRefusedWhereTheyAreRead)
{
    setUpCore();
    ScriptedUi ui;
    NucleusWindow w(ui, 1);
    w.box(QStringLiteral("PropNuc"))->setText(QStringLiteral("1"));
    w.clickStart();
    EXPECT_FALSE(w.started());
    ASSERT_EQ(ui.messages.size(), 1u);
    w.box(QStringLiteral("PropNuc"))->setText(QStringLiteral(".3"));
    w.box(QStringLiteral("NMacc"))->setText(QStringLiteral("0"));
    w.clickStart();
    EXPECT_FALSE(w.started());
    EXPECT_EQ(ui.messages.size(), 2u);

    w.box(QStringLiteral("NMacc"))->setText(QStringLiteral(".75"));
    w.clickStart();
    w.clickNextGeneration();
    ASSERT_EQ(w.generation(), 3);
    w.box(QStringLiteral("SDgen"))->setText(QStringLiteral("0"));
    w.clickStart();
    EXPECT_EQ(w.generation(), 1);
    EXPECT_EQ(ui.messages.size(), 2u);
    w.clickNextGeneration();
    EXPECT_EQ(w.generation(), 1);
    EXPECT_EQ(ui.messages.size(), 3u);
    w.box(QStringLiteral("SDgen"))->setText(QStringLiteral("2"));
    w.clickNextGeneration();
    EXPECT_EQ(w.generation(), 2);
    EXPECT_EQ(ui.messages.size(), 3u);
}

TEST(NucleusWindow, ResizeRedrawsThePanelsAtTheNewSize)
{
    setUpCore();
    ScriptedUi ui;
    NucleusWindow w(ui, 1);
    w.show();
    QApplication::processEvents();
    w.clickStart();
    w.clickNextGeneration();
    w.resize(w.width() + 200, w.height() + 120);
    QApplication::processEvents();
    // The panels are black and framed at the new size, the background blue around them.
    EXPECT_EQ(w.canvas()->pixelAt(0.98, 0.7), qbColor(0));
    EXPECT_EQ(w.canvas()->pixelAt(0.98, 0.1), qbColor(0));
    EXPECT_EQ(w.canvas()->pixelAt(1.01, 0.7), qbColor(1));
    EXPECT_EQ(w.canvas()->pixelAt(-0.3, 0.6), qbColor(1));
}

// Regression: maximised, the EBV axis's first number ("-8") stood left of the distribution
// panels, beside the generation axis's "5". Each axis number lies in its own panel at every
// size: the EBV numbers under the distribution panels, the means graph's left of them.
TEST(NucleusWindow, AxisNumbersStayInTheirPanelsAtEverySize)
{
    setUpCore();
    ScriptedUi ui;
    auto* nucleus = new NucleusWindow(ui, 1);
    nucleus->clickStart();
    nucleus->clickNextGeneration();
    checkAtEverySize(nucleus, [&](QWidget* w, const QString& size) {
        SCOPED_TRACE(size.toStdString());
        const QStringList problems = drawnTextProblems(w, {{QStringLiteral("Generation"), QStringLiteral("-8"), QStringLiteral("16")}, 18});
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        const Canvas& c = *qobject_cast<NucleusWindow*>(w)->canvas();
        std::map<QString, QStringList> numbers;
        for (const Canvas::DrawnText& t : c.drawnTexts())
            if (t.panel >= 0) numbers[c.panels().at(static_cast<size_t>(t.panel)).name] << t.text;
        for (auto& [panel, texts] : numbers) texts.sort();
        EXPECT_EQ(numbers[QStringLiteral("EBV axis")], (QStringList{"-4", "-8", "0", "12", "16", "4", "8"}));
        EXPECT_EQ(numbers[QStringLiteral("means graph")], (QStringList{"0", "0", "1", "2", "2", "3", "4", "4", "5", "6", "8"}));
        // The first EBV number starts at the panels' left edge, not left of it.
        for (const Canvas::DrawnText& t : c.drawnTexts()) {
            if (t.text == QLatin1String("-8")) {
                EXPECT_GE(t.rect.left(), c.userToPixel(0, 0).x() - 1.5);
            }
        }
        // The generation numbers are printed as numbers, " 3", from 0.02 left of their ticks.
        const double blank = c.userToPixel(c.textWidth(QStringLiteral(" ")), 0).x() - c.userToPixel(0, 0).x();
        int generations = 0;
        for (const Canvas::DrawnText& t : c.drawnTexts()) {
            if (t.panel < 0 || c.panels().at(static_cast<size_t>(t.panel)).name != QLatin1String("means graph")
                || std::fabs(t.rect.top() - c.userToPixel(0, 0.05).y()) > 2)
                continue;
            ++generations;
            const double start = c.userToPixel(-0.6 + 0.1 * t.text.toInt(), 0).x();
            EXPECT_NEAR(t.rect.left(), start + blank, 1.5) << t.text.toStdString();
        }
        EXPECT_EQ(generations, 6);
    });
}

// Regression: at generation 1 with the defaults the green hatching of the base females ran
// through "below" of the lower panel's "Nucleus above, base below". The panels' texts show
// whole over the curves: no hatching pixel lies inside any of them, at any size.
TEST(NucleusWindow, PanelTextsStandWholeOverTheHatchingAtEverySize)
{
    setUpCore();
    ScriptedUi ui;
    auto* nucleus = new NucleusWindow(ui, 1);
    nucleus->clickStart();
    checkAtEverySize(nucleus, [&](QWidget* w, const QString& size) {
        SCOPED_TRACE(size.toStdString());
        const Canvas& c = *qobject_cast<NucleusWindow*>(w)->canvas();
        const QImage& img = c.image();
        int hatched = 0;   // pixels of hatching anywhere: the check has something to find
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == qbColor(12) || img.pixelColor(x, y) == qbColor(10)) ++hatched;
        EXPECT_GT(hatched, 1000);
        const QStringList texts{LT("MV021_0019"), LT("MV021_0020"), LT("MV021_0021"), LT("MV021_0022")};
        int found = 0;
        for (const Canvas::DrawnText& t : c.drawnTexts()) {
            if (!texts.contains(t.text)) continue;
            ++found;
            const QRect r = t.rect.toAlignedRect() & img.rect();
            int inside = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (img.pixelColor(x, y) == qbColor(12) || img.pixelColor(x, y) == qbColor(10)) ++inside;
            EXPECT_EQ(inside, 0) << t.text.toStdString() << " at y " << t.rect.top();
        }
        EXPECT_EQ(found, 4);
    });
}

// Restart stands at (-0.225, 0.18) once pressed, Clear Graphs with its top at 0.105 over the
// lower panel (higher only where it would reach the axis numbers), each legend text where its
// line ends; no button covers a drawn text, the table's included, at any size.
TEST(NucleusWindow, ButtonsAndLegendStandAtTheirPlaces)
{
    setUpCore();
    ScriptedUi ui;
    auto* nucleus = new NucleusWindow(ui, 1);
    nucleus->clickStart();
    for (int g = 0; g < 8; ++g) nucleus->clickNextGeneration();
    nucleus->clickShowData();
    checkAtEverySize(nucleus, [&](QWidget* w, const QString& size) {
        SCOPED_TRACE(size.toStdString());
        auto* n = qobject_cast<NucleusWindow*>(w);
        const Canvas& c = *n->canvas();
        auto near = [&](QPoint p, double x, double y) {
            const QPointF at = c.userToPixel(x, y);
            EXPECT_NEAR(p.x(), at.x(), 1.0);
            EXPECT_NEAR(p.y(), at.y(), 1.0);
        };
        near(n->button(QStringLiteral("Re_start"))->pos(), -0.225, 0.18);
        // Clear Graphs' top is at 0.105 unless the button would then reach below the panel.
        QPushButton* clear = n->button(QStringLiteral("Cleargraphs2"));
        EXPECT_NEAR(clear->x(), c.userToPixel(0.715, 0).x(), 1.0);
        EXPECT_NEAR(clear->y(), std::min(c.userToPixel(0, 0.105).y(), c.userToPixel(0, 0.06).y() - clear->height()), 1.0);
        for (const auto& [text, x, y] : {std::tuple{LT("MV021_0017"), -0.45, 0.41}, std::tuple{LT("MV021_0018"), -0.45, 0.38}}) {
            int found = 0;
            for (const Canvas::DrawnText& t : c.drawnTexts()) {
                if (t.text != text) continue;
                ++found;
                const QPointF end = c.userToPixel(x, y);
                EXPECT_NEAR(t.rect.left(), end.x(), 3.0);
                EXPECT_GE(t.rect.top(), end.y() - 1);
                EXPECT_LT(t.rect.top(), end.y() + c.textHeight() / std::fabs(c.scaleHeight()) * c.height());
            }
            EXPECT_EQ(found, 1) << text.toStdString();
        }
        // The table's generation column holds numbers, " 3", printed from 0.07.
        const double column = c.userToPixel(0.07, 0).x();
        const double blank = c.userToPixel(c.textWidth(QStringLiteral(" ")), 0).x() - c.userToPixel(0, 0).x();
        int rows = 0;
        for (const Canvas::DrawnText& t : c.drawnTexts()) {
            bool whole = false;
            t.text.toInt(&whole);
            if (!whole || t.rect.left() < column - 1 || t.rect.left() > column + blank + 1.5) continue;
            ++rows;
            EXPECT_NEAR(t.rect.left(), column + blank, 1.5) << t.text.toStdString();
        }
        EXPECT_GE(rows, 2);
        for (QPushButton* b : c.findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(w)) continue;
            const QRect r = b->geometry().translated(b->parentWidget()->mapTo(&c, QPoint(0, 0)));
            for (const Canvas::DrawnText& t : c.drawnTexts())
                EXPECT_FALSE(r.toRectF().intersects(t.rect)) << b->objectName().toStdString() << " covers \"" << t.text.toStdString() << '"';
        }
    });
}
