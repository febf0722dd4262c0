// Index exercise: the stages with the worked two-trait example (weaning and yearling weight
// of the shipped core data), the 1 % rule, hints, and an index without variance.

#include "IndexCore.h"
#include "LangTexts.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {

// Weaning weight (SD 20, h² .25, $1.5) and yearling weight (SD 30, h² .35, $1); rP .7, rG .8.
const IndexTraits kWorked{20, 30, 0.25, 0.35, 0.7, 0.8, 1.5, 1};
// The short names end up in the hints of P and the long ones in the hints of G, so the literal
// texts compared below depend on these four strings and on their order.
const IndexTraitNames kNames{QStringLiteral("Weaning weight"), QStringLiteral("Yearling weight"),
                             QStringLiteral("WWT"), QStringLiteral("YWT")};

// Enters the texts one after another, each into the cell the exercise has then reached, and stops
// at the first that is not Right. ASSERT_EQ returns only from this helper, so a failure here does
// not stop the calling test; the stage checks that follow it catch an exercise left halfway.
template <size_t N> void enterAll(IndexExercise& x, const char* const (&texts)[N])
{
    for (const char* t : texts) ASSERT_EQ(x.enter(QString::fromLatin1(t)), IndexExercise::Entry::Right) << t;
}

} // namespace

class IndexCoreTest : public ::testing::Test {
protected:
    // The hint texts are compared word for word in English, so the built-in texts must be loaded
    // first; if that fails, the test body is not run.
    void SetUp() override { ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish()); }
};

TEST_F(IndexCoreTest, WorkedExampleThroughAllStages)
{
    IndexExercise x(kWorked);
    EXPECT_EQ(x.stage(), IndexExercise::Stage::EnterP);
    // Nothing can be revealed while cells are open: the call answers NotNow and the exercise stays
    // where it is.
    EXPECT_EQ(x.revealNext(), IndexExercise::Reveal::NotNow);
    // Cells go row by row: P(1,1) = 20² = 400, P(1,2) = P(2,1) = .7 · 20 · 30 = 420, P(2,2) = 30²
    // = 900. Each off-diagonal cell is typed on its own.
    enterAll(x, {"400", "420", "420", "900"});
    EXPECT_EQ(x.stage(), IndexExercise::Stage::EnterG);
    EXPECT_EQ(x.row(), 1);
    EXPECT_EQ(x.col(), 1);
    // True G: .25 · 400 = 100, .8 · √(100 · 315) = 141.99 twice, .35 · 900 = 315. The two
    // off-diagonals are typed differently on purpose, so the results show which numbers they were
    // computed from.
    enterAll(x, {"100", "142", "141.9", "315"});
    EXPECT_EQ(x.stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_EQ(x.errors(), 0);

    ASSERT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    // The determinant of P is 400 · 900 - 420² = 183600, so the inverse holds 900/183600,
    // -420/183600 and 400/183600.
    EXPECT_NEAR(x.Pinv()(1, 1), 0.00490196, 1e-8);
    EXPECT_NEAR(x.Pinv()(1, 2), -0.00228758, 1e-8);
    EXPECT_NEAR(x.Pinv()(2, 2), 0.00217865, 1e-8);
    // A stage is named after what the next reveal will show: the first call showed the inverse,
    // this one shows the product P⁻¹G and the third the weights with the results.
    ASSERT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    ASSERT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    EXPECT_EQ(x.stage(), IndexExercise::Stage::Finished);
    // The entered G(1,2) = 142 and G(2,1) = 141.9 are within 1 %; the results use them.
    EXPECT_NEAR(x.b(1), 0.2236, 5e-4);
    // By hand, G a = (150 + 142, 212.85 + 315) = (292, 527.85) and b(2) = (400 · 527.85 - 420 ·
    // 292) / 183600 = 0.482. The tolerance leaves room for the rounded entries of G.
    EXPECT_NEAR(x.b(2), 0.4823, 5e-4);
    EXPECT_NEAR(x.indexSD(), 17.886, 0.01);
    EXPECT_NEAR(x.response(1), 5.078, 0.01);
    EXPECT_NEAR(x.response(2), 10.269, 0.01);
    // With b = P⁻¹G a the economic response a'R is the index SD (G as entered is nearly symmetric).
    EXPECT_NEAR(1.5 * x.response(1) + 1 * x.response(2), x.indexSD(), 0.01);
}

TEST_F(IndexCoreTest, EnterAfterACompleteGChecksItsLastCellAgain)
{
    IndexExercise x(kWorked);
    enterAll(x, {"400", "420", "420", "900", "100", "142", "142", "315"});
    ASSERT_EQ(x.stage(), IndexExercise::Stage::ShowInverse);
    // 316 lies within 1 % of 315 (311.85 to 318.15), so it passes and replaces the stored value,
    // although the cell was already complete.
    EXPECT_EQ(x.enter(QStringLiteral("316")), IndexExercise::Entry::Right);
    EXPECT_EQ(x.stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_EQ(x.row(), 2);
    EXPECT_EQ(x.col(), 2);
    EXPECT_DOUBLE_EQ(x.enteredG()(2, 2), 316);
    EXPECT_EQ(x.enter(QStringLiteral("400")), IndexExercise::Entry::Wrong);
    EXPECT_EQ(x.errors(), 1);
    EXPECT_TRUE(x.lastWrong());
    EXPECT_DOUBLE_EQ(x.enteredG()(2, 2), 316);   // the wrong value is not what the results use
    // An empty entry is not counted as an error: the count goes from 1 to just 2 at the next wrong
    // value below.
    EXPECT_EQ(x.enter(QString()), IndexExercise::Entry::NotANumber);
    EXPECT_EQ(x.enter(QStringLiteral("315")), IndexExercise::Entry::Right);
    EXPECT_DOUBLE_EQ(x.enteredP()(2, 2), 900);
    // With P's inverse shown, the same check; a right value goes back to the first reveal.
    ASSERT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    ASSERT_EQ(x.stage(), IndexExercise::Stage::ShowProduct);
    EXPECT_EQ(x.enter(QStringLiteral("400")), IndexExercise::Entry::Wrong);
    EXPECT_EQ(x.stage(), IndexExercise::Stage::ShowProduct);
    EXPECT_DOUBLE_EQ(x.enteredG()(2, 2), 315);
    EXPECT_EQ(x.errors(), 2);
    EXPECT_EQ(x.enter(QStringLiteral("314")), IndexExercise::Entry::Right);
    EXPECT_EQ(x.stage(), IndexExercise::Stage::ShowInverse);
    EXPECT_DOUBLE_EQ(x.enteredG()(2, 2), 314);
    // With the product shown nothing is checked.
    ASSERT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    // Two reveals are needed again, because the right value 314 took the exercise back to
    // ShowInverse.
    ASSERT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    ASSERT_EQ(x.stage(), IndexExercise::Stage::ShowWeights);
    // NotANumber is also the answer when no cell is open to checking, so a caller cannot conclude
    // from it that the text was unreadable.
    EXPECT_EQ(x.enter(QStringLiteral("400")), IndexExercise::Entry::NotANumber);
    EXPECT_DOUBLE_EQ(x.enteredG()(2, 2), 314);
    EXPECT_EQ(x.errors(), 2);
}

TEST_F(IndexCoreTest, OnePercentRuleAndWhatCountsAsANumber)
{
    struct Row { IndexTraits traits; const char* text; IndexExercise::Entry result; } rows[] = {
        {kWorked, "403.9", IndexExercise::Entry::Right},     // true P(1,1) is 400
        {kWorked, "404.1", IndexExercise::Entry::Wrong},
        {kWorked, "396.1", IndexExercise::Entry::Right},
        {kWorked, "395.9", IndexExercise::Entry::Wrong},
        {kWorked, "400abc", IndexExercise::Entry::Right},    // a prefix is read
        {kWorked, "", IndexExercise::Entry::NotANumber},
        {kWorked, "  ", IndexExercise::Entry::NotANumber},
        {kWorked, "abc", IndexExercise::Entry::NotANumber},
        {kWorked, "0", IndexExercise::Entry::Wrong},
        {kWorked, "0.0", IndexExercise::Entry::Wrong},       // a number, checked as one
        {kWorked, "0.", IndexExercise::Entry::Wrong},
        {kWorked, "-0", IndexExercise::Entry::Wrong},
    };
    // Each row gets a new exercise, so its text is always checked against P(1,1) = 400, where 1 %
    // allows 396 to 404.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        IndexExercise x(r.traits);
        EXPECT_EQ(x.enter(QString::fromLatin1(r.text)), r.result);
        EXPECT_EQ(x.errors(), r.result == IndexExercise::Entry::Wrong ? 1 : 0);
        // Only a right entry moves on; after a wrong or unreadable one the same cell stays open.
        EXPECT_EQ(x.cellIndex(), r.result == IndexExercise::Entry::Right ? 1 : 0);
    }
    // A true covariance of 0: only entries within 0.000001 of it pass.
    IndexTraits uncorrelated = kWorked;
    // P(1,2) = 0 · 20 · 30 = 0, and 1 % of 0 would leave no margin at all, hence the fixed one.
    uncorrelated.rP = 0;
    for (const char* zero : {"0", "0.0", "0.", "-0", "0.0000009"}) {
        IndexExercise x(uncorrelated);
        ASSERT_EQ(x.enter(QStringLiteral("400")), IndexExercise::Entry::Right);
        EXPECT_EQ(x.enter(QString::fromLatin1(zero)), IndexExercise::Entry::Right) << zero;
    }
    IndexExercise x(uncorrelated);
    ASSERT_EQ(x.enter(QStringLiteral("400")), IndexExercise::Entry::Right);
    EXPECT_EQ(x.enter(QStringLiteral("0.000002")), IndexExercise::Entry::Wrong);
}

TEST_F(IndexCoreTest, ThreeHintsFillTheCellAndMoveOn)
{
    IndexExercise x(kWorked);
    // The wrong entry comes first to show that hints keep the error count and that errors do not
    // use up hints.
    ASSERT_EQ(x.enter(QStringLiteral("1")), IndexExercise::Entry::Wrong);
    const auto h1 = x.hint(kNames);
    const auto h2 = x.hint(kNames);
    const auto h3 = x.hint(kNames);
    ASSERT_TRUE(h1 && h2 && h3);
    EXPECT_EQ(h1->level, 1);
    EXPECT_EQ(h3->level, 3);
    EXPECT_TRUE(h1->text.startsWith(QStringLiteral("P(1,1) = Vp1"))) << h1->text.toStdString();
    EXPECT_TRUE(h1->text.endsWith(QStringLiteral("WWT")));
    EXPECT_EQ(h3->text, QStringLiteral("P(1,1) = Vp1 =   400"));
    EXPECT_DOUBLE_EQ(h3->filled, 400);
    EXPECT_DOUBLE_EQ(x.enteredP()(1, 1), 400);
    EXPECT_EQ(x.cellIndex(), 1);
    EXPECT_EQ(x.helps(), 3);
    EXPECT_EQ(x.errors(), 1);
    // cellHints() counts for the open cell and starts again at 0 in the next one, while helps()
    // keeps the total of the exercise.
    EXPECT_EQ(x.cellHints(), 0);
    // The G off-diagonal hint names rG and both variances.
    enterAll(x, {"420", "420", "900"});
    ASSERT_EQ(x.enter(QStringLiteral("100")), IndexExercise::Entry::Right);
    x.hint(kNames);
    x.hint(kNames);
    const auto g = x.hint(kNames);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->onP);
    // The value filled in is the unrounded .8 · √31500 = 141.98591, not the 142 that the hint text
    // shows.
    EXPECT_NEAR(g->filled, 141.98591, 1e-4);
    EXPECT_TRUE(g->text.contains(QStringLiteral("SQR("))) << g->text.toStdString();
}

// The numbers of the hints are five characters wide, spaced as the exercise writes them.
TEST_F(IndexCoreTest, HintTextsOfEveryCell)
{
    IndexExercise x(kWorked);
    QStringList texts;
    // Eight cells with three hints each make 24 texts, so text k belongs to cell k / 3 at level k
    // % 3 + 1. Text 17, for example, is the third hint of cell 5, G(1,2).
    for (int k = 0; k < 24; ++k) texts << x.hint(kNames)->text;
    const struct { int at; const char* text; } rows[] = {
        {1, "P(1,1) = Vp1 = SD1 * SD1 =    20 *    20 "},
        {2, "P(1,1) = Vp1 =   400"},
        {5, "P(1,2) = COVp(1,2) =    .7  *   20  *   30 =   420"},
        {12, "G(1,1) = Va1 is the additive genetic variance of Weaning weight"},
        {13, "G(1,1) = Va1 =  h2(1) * Vp1"},
        {14, "G(1,1) = Va1 =   .25 *  400 =   100"},
        {17, "G(1,2) = COVa(1,2) =    .8  * SQR(  .25 *  400  *  .35 *  900) =   142"},
    };
    for (const auto& r : rows) EXPECT_EQ(texts.value(r.at), QString::fromLatin1(r.text));
    EXPECT_EQ(x.stage(), IndexExercise::Stage::ShowInverse);
}

TEST_F(IndexCoreTest, ZeroEconomicValuesEndWithoutResponses)
{
    IndexTraits t = kWorked;
    // With a = 0, G a and so b are 0. The inverse and the product do not depend on a, which is why
    // only the third reveal reports it; the exercise still finishes, with responses and index SD
    // at 0.
    t.a1 = t.a2 = 0;
    IndexExercise x(t);
    enterAll(x, {"400", "420", "420", "900"});
    enterAll(x, {"100", "142", "142", "315"});
    EXPECT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    EXPECT_EQ(x.revealNext(), IndexExercise::Reveal::Done);
    EXPECT_EQ(x.revealNext(), IndexExercise::Reveal::NoVariance);
    EXPECT_EQ(x.stage(), IndexExercise::Stage::Finished);
    EXPECT_EQ(x.response(1), 0);
    EXPECT_EQ(x.indexSD(), 0);
}

TEST_F(IndexCoreTest, SingularEnteredPStaysForAnotherTry)
{
    IndexTraits t = kWorked;
    t.rP = 1;   // P = [400 600; 600 900] is singular
    IndexExercise x(t);
    enterAll(x, {"400", "600", "600", "900"});
    enterAll(x, {"100", "142", "142", "315"});
    EXPECT_EQ(x.revealNext(), IndexExercise::Reveal::Singular);
    // A refused P does not advance the stage, so a further reveal meets the same P again.
    EXPECT_EQ(x.stage(), IndexExercise::Stage::ShowInverse);

    // A correlation of 1 in any units, P typed exactly or filled in by the third hints (the
    // products of the single-precision SDs): P is refused, not inverted from its rounding.
    struct Row { float sd1, sd2; const char *p11, *p12, *p22; } rows[] = {
        {1.7f, 2.9f, "2.89", "4.93", "8.41"},
        {36.1f, 0.37f, "1303.21", "13.357", ".1369"},
        {0.001f, 1000, ".000001", "1", "1000000"},
        {12345.6f, 0.0123f, "152413839.36", "151.85088", ".00015129"},
    };
    // On paper each determinant is 0, as in 2.89 · 8.41 = 4.93², but binary rounding can leave a
    // tiny remainder. The SDs differ by up to a factor of a million, so a fixed cutoff for the
    // determinant would not suit every row. t still has the correlation of 1 set above.
    for (const Row& r : rows)
        for (bool byHints : {false, true}) {
            SCOPED_TRACE(::testing::Message() << r.sd1 << " and " << r.sd2 << (byHints ? " by hints" : " typed"));
            t.sd1 = r.sd1;
            t.sd2 = r.sd2;
            IndexExercise e(t);
            if (byHints) {
                while (e.stage() == IndexExercise::Stage::EnterP) ASSERT_TRUE(e.hint(kNames));
            } else {
                // p12 is typed twice, for P(1,2) and for P(2,1).
                for (const char* cell : {r.p11, r.p12, r.p12, r.p22})
                    ASSERT_EQ(e.enter(QString::fromLatin1(cell)), IndexExercise::Entry::Right) << cell;
            }
            while (e.stage() == IndexExercise::Stage::EnterG) ASSERT_TRUE(e.hint(kNames));
            EXPECT_EQ(e.revealNext(), IndexExercise::Reveal::Singular);
        }
}
