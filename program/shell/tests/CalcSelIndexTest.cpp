/*
 * Checks the selection-index dialog: its number formats, the weights it writes to the core data,
 * its refusals, the details it prints and its layout. The fixture makes the traits uncorrelated,
 * so the expected weights can be worked out by hand. Tests change the core data and then press OK
 * or call the slot that also shows the details; messages are recorded by the test's user
 * interface.
 */
#include "DialogTestSupport.h"

#include "CalcSelIndex.h"
#include "LayoutCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>

using namespace tavir;

// "###0.###" with a point and with a comma as the decimal sign, and the weights' plain text,
// which keeps "." whatever the user's sign.
TEST(CalcSelIndexText, Pictures)
{
    // Rounding to three decimals comes before the sign is settled: -0.0001 becomes a plain zero
    // without minus, and 0.0005 rounds up to 0.001. The plain weight has a blank where a minus
    // would stand.
    const struct { double v; const char* picture; const char* comma; const char* weight; } rows[] = {
        {5, "5.", "5,", " 5"},       {0.25, "0.25", "0,25", " .25"},   {-0.1234, "-0.123", "-0,123", "-.123"},
        {1234.5678, "1234.568", "1234,568", " 1234.568"}, {-0.0001, "0.", "0,", " 0"},
        {0.0005, "0.001", "0,001", " .001"}, {-3, "-3.", "-3,", "-3"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(pictureNumber(r.v, ".").toStdString(), r.picture);
        EXPECT_EQ(pictureNumber(r.v, ",").toStdString(), r.comma);
        EXPECT_EQ(plainWeight(r.v).toStdString(), r.weight);
    }
    // The user's decimal sign by default.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(pictureNumber(2.5).toStdString(), "2,5");
    EXPECT_EQ(plainWeight(2.5).toStdString(), " 2.5");
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(before);
}

// With unit correlation tables P and G are diagonal, and the standard deviations cancel: each
// ticked trait's weight is its heritability times its economic weight.
class CalcSelIndex : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        CoreData& d = core();
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) d.PhenCorr[i][j] = d.GenCorr[i][j] = i == j ? 1.0f : 0.0f;
    }
};

TEST_F(CalcSelIndex, OkWritesWeightsOfTickedTraitsOnly)
{
    CoreData& d = core();
    // The nines stand for earlier weights, so the zeros expected for traits 2 and 4 prove that
    // unticked traits are overwritten.
    d.IndexWeights = {0, 9, 9, 9, 9};
    d.IndexSD = 7;
    CalcSelIndexDialog dlg(d);
    EXPECT_EQ(dlg.traitBox(3)->text(), d.TraitNames[3][1]);
    // Only two boxes are cleared and none is set, so the test relies on the dialog opening with
    // all four ticked.
    dlg.traitBox(2)->setChecked(false);
    dlg.traitBox(4)->setChecked(false);
    dlg.findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_NEAR(d.IndexWeights[1], d.Heritabilities[1] * d.EconWeights[1], 1e-6);
    EXPECT_NEAR(d.IndexWeights[3], d.Heritabilities[3] * d.EconWeights[3], 1e-6);
    EXPECT_EQ(d.IndexWeights[2], 0);
    EXPECT_EQ(d.IndexWeights[4], 0);
    EXPECT_EQ(d.IndexSD, 7);                  // only the details write IndexSD
}

// Three refusals in turn: no trait ticked, a singular P and a negative heritability. The last two
// share one message text.
TEST_F(CalcSelIndex, RefusalsLeaveTheWeights)
{
    CoreData& d = core();
    const auto weights = d.IndexWeights;
    CalcSelIndexDialog dlg(d);
    for (int t = 1; t <= 4; ++t) dlg.traitBox(t)->setChecked(false);
    dlg.okPlusClicked();
    dlg.traitBox(1)->setChecked(true);
    dlg.traitBox(2)->setChecked(true);
    const auto corr = d.PhenCorr;
    const auto sd = d.PhenSD;
    // Two traits that are one, in other units: P is singular, its single-precision rounding aside.
    d.PhenCorr[1][2] = d.PhenCorr[2][1] = 1;
    d.PhenSD[1] = 1.7f;
    // P becomes 2.89, 4.93, 4.93, 8.41, and 2.89 × 8.41 equals 4.93², so its determinant is zero
    // apart from rounding.
    d.PhenSD[2] = 2.9f;
    dlg.okPlusClicked();
    // The good values return before the next case, so that only the heritability can cause the
    // third refusal.
    d.PhenCorr = corr;
    d.PhenSD = sd;
    d.Heritabilities[4] = -0.1f;               // √h² of an unticked trait is needed too
    dlg.okPlusClicked();
    EXPECT_EQ(ui.texts(), (QStringList{LT("MV003_0001"), LT("MV003_0002"), LT("MV003_0002")}));
    EXPECT_EQ(d.IndexWeights, weights);
    EXPECT_TRUE(dlg.details().empty());
    // A trait in small units (variance 1e-6) is no refusal.
    d.Heritabilities[4] = 0.3f;
    d.PhenSD[1] = 0.001f;
    dlg.okPlusClicked();
    // Still the three earlier messages: the small variance was accepted.
    EXPECT_EQ(ui.texts().size(), 3);
    EXPECT_NE(d.IndexWeights, weights);
}

TEST_F(CalcSelIndex, DetailsShowWeightsResponsesAndIndexSD)
{
    CoreData& d = core();
    d.PhenSD = {0, 2, 1, 1, 1};
    d.Heritabilities = {0, 0.25f, 0.5f, 0, 0};
    d.EconWeights = {0, 1, 2, 0, 0};
    CalcSelIndexDialog dlg(d);
    dlg.traitBox(3)->setChecked(false);
    dlg.traitBox(4)->setChecked(false);
    dlg.okPlusClicked();
    // P = diag(4, 1), G·a = (1, 1): b = (.25, 1), σ² = .25² × 4 + 1 = 1.25.
    EXPECT_NEAR(d.IndexSD, std::sqrt(1.25), 1e-9);
    EXPECT_EQ(dlg.findChild<QPushButton*>("Cancel")->text(), LT("MV003_0003"));
    // The integer division gives 303, the least height in pixels once the details are shown.
    EXPECT_GE(dlg.height(), 4550 / 15);
    QStringList texts;
    for (const PrintedText& t : dlg.details()) texts << t.text;
    // Each weight with 10 blanks in front, the last 13 characters kept: " 1" stands in 12.
    EXPECT_TRUE(texts.contains(QString("          .25") + "           1"));
    // R(1) = b1·σA1² / σ = .25 / 1.118; R(2) = 1 × .5 / 1.118.
    EXPECT_TRUE(texts.contains(pictureNumber(0.25 / std::sqrt(1.25))));
    EXPECT_TRUE(texts.contains(pictureNumber(2 * 0.5 / std::sqrt(1.25))));
    EXPECT_EQ(texts.last(), pictureNumber(std::sqrt(1.25)));
    dlg.findChild<QPushButton*>("Cancel")->click();
    EXPECT_NEAR(d.IndexWeights[1], 0.25, 1e-9);   // written weights stay after Cancel
}

// Without economic weights each index weight is zero, and so is the variance. The statistics must
// then be shown as zeros instead of a division by zero, and no message appears.
TEST_F(CalcSelIndex, ZeroVarianceIndexShowsZeros)
{
    CoreData& d = core();
    d.EconWeights = {};
    CalcSelIndexDialog dlg(d);
    dlg.okPlusClicked();
    EXPECT_EQ(d.IndexSD, 0);
    ASSERT_FALSE(dlg.details().empty());
    for (const PrintedText& t : dlg.details()) {
        if (t.colour == 15 && !t.follows) {
            // The number picture keeps its decimal sign even without decimals, so zero reads "0."
            // or "0,".
            EXPECT_EQ(t.text, "0" + QLocale().decimalPoint());
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CalcSelIndex, FirstBoxClearsTheFrameTitle)
{
    CalcSelIndexDialog dlg(core());
    dlg.show();
    // The layout must have run before positions are compared.
    QCoreApplication::processEvents();
    auto* group = dlg.findChild<QGroupBox*>("Frame3D1");
    // Stops the test here if the frame is not found, as the lines below use the pointer.
    ASSERT_TRUE(group);
    auto* first = dlg.findChild<QCheckBox*>("tr1");
    auto* last = dlg.findChild<QCheckBox*>("tr4");
    EXPECT_GE(first->y(), group->fontMetrics().height() + 2);
    EXPECT_LE(last->geometry().bottom(), group->height() - 3);
    EXPECT_EQ(layoutProblems(&dlg), QStringList());
}
