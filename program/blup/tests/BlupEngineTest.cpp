/*
 * Checks input rules and fixed-effect results against numbers small enough to work out by hand.
 * Requests come from fixedOnly, which leaves the animal effects out, or from the shared
 * eight-animal example, and go to BlupEvaluate with a scripted window that collects the boxes
 * shown. The language texts live in one instance shared by the whole process, so a test that
 * checks a box's wording stores the text first.
 */
#include "BlupEngine.h"
#include "BlupTestData.h"
#include "LangTexts.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {
// Unrelated animals with records, no animal effects: fixed effects only.
BlupRequest fixedOnly(std::vector<double> y, std::vector<QString> levels)
{
    BlupRequest rq;
    // Taken before y is moved into the request, after which y must not be read.
    const std::size_t n = y.size();
    rq.sires.assign(n, 0);
    rq.dams.assign(n, 0);
    rq.phenotypes = std::move(y);
    // A phenotype of 0 stands for no record: {1, 3, 10, 14, 0} gives four recorded animals and one
    // without.
    rq.recorded = BlupRequest::recordsUnless(rq.phenotypes, 0);
    rq.factors = {{"f", true, std::move(levels)}};
    rq.fitAnimal = false;
    rq.route = BlupRoute::Direct;
    return rq;
}
}

TEST(BlupEvaluate, RouteCodes)
{
    struct Row { std::optional<int> code; BlupRoute route; } rows[] = {
        {std::nullopt, BlupRoute::Direct}, {0, BlupRoute::Direct}, {1, BlupRoute::Direct}, {-7, BlupRoute::Direct},
        {2, BlupRoute::DenseIteration}, {3, BlupRoute::SparseIteration}, {4, BlupRoute::CoefficientFile},
        {5, BlupRoute::ExternalProgram}, {6, BlupRoute::None}, {99, BlupRoute::None},
    };
    for (const Row& r : rows) EXPECT_EQ(blupRouteFromCode(r.code), r.route) << r.code.value_or(-1000);
}

TEST(BlupEvaluate, HeritabilityAndVarianceRatio)
{
    // Lambda is (1 - h2) / h2. An h2 of 0 is raised to 0.0001, giving 0.9999 / 0.0001 = 9999, and
    // 1 is lowered to 0.9999, so lambda stays finite and above 0. Refused values leave both
    // results at 0.
    struct Row { double h2; BlupStatus status; double used; double lambda; } rows[] = {
        {0.0, BlupStatus::Solved, 0.0001, 9999}, {1.0, BlupStatus::Solved, 0.9999, 0.0001 / 0.9999},
        {0.25, BlupStatus::Solved, 0.25, 3}, {-0.1, BlupStatus::InvalidInput, 0, 0},
        {1.5, BlupStatus::InvalidInput, 0, 0}, {std::nan(""), BlupStatus::InvalidInput, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.h2);
        BlupRequest rq = blup_test::mrodeExample31();
        rq.heritability = r.h2;
        ScriptedUi ui;
        const BlupResult res = BlupEvaluate(rq, ui);
        EXPECT_EQ(res.status, r.status);
        EXPECT_DOUBLE_EQ(res.heritability, r.used);
        EXPECT_NEAR(res.lambda, r.lambda, 1e-9);
    }
}

TEST(BlupEvaluate, LevelOrderAndEffectsCoding)
{
    // Levels come in descending character order, and the last has no column: its effect is minus
    // the sum of the others. In the first row the level means are 12 and 2, so the mean is 7 and
    // "2" gets 5. In the last row the mean is 3, which gives -2 and -1 and leaves 3 for "a".
    struct Row {
        const char* name; std::vector<double> y; std::vector<QString> levels; QStringList order; std::vector<double> effects;
    } rows[] = {
        // "0" belongs only to an animal without a record: no level.
        {"two levels", {1, 3, 10, 14, 0}, {"1", "1", "2", "2", "0"}, {"2", "1"}, {5}},
        {"character codes, not numbers", {1, 2, 1}, {"10", "9", "10"}, {"9", "10"}, {0.5}},
        {"case by code", {4, 2}, {"a", "B"}, {"a", "B"}, {1}},
        {"one level, no column", {1, 2}, {"x", "x"}, {"x"}, {}},
        {"three levels", {1, 2, 6}, {"c", "b", "a"}, {"c", "b", "a"}, {-2, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScriptedUi ui;
        const BlupResult res = BlupEvaluate(fixedOnly(r.y, r.levels), ui);
        ASSERT_EQ(res.status, BlupStatus::Solved);
        EXPECT_EQ(res.levels.at(0), r.order);
        ASSERT_EQ(res.solutions.size(), 1 + r.effects.size());
        for (std::size_t k = 0; k < r.effects.size(); ++k) EXPECT_NEAR(res.solutions[1 + k], r.effects[k], 1e-9);
        EXPECT_TRUE(ui.texts().isEmpty());
    }
}

TEST(BlupEvaluate, FixedEffectsOnlyCorrection)
{
    ScriptedUi ui;
    BlupRequest rq = fixedOnly({1, 3, 10, 14, 0}, {"A", "A", "B", "B", "B"});
    rq.covariates = {{"unused", false, {}}};
    BlupResult res = BlupEvaluate(rq, ui);
    // Mean 7, level B +5, level A -5; the mean stays in, and the unrecorded animal's own
    // stored phenotype is corrected too.
    EXPECT_NEAR(res.solutions[0], 7, 1e-9);
    // Level A gives its 5 back, 1 + 5 = 6 and 3 + 5 = 8; level B loses 5, 10 - 5 = 5, 14 - 5 = 9
    // and 0 - 5 = -5.
    const std::vector<double> corrected = {6, 8, 5, 9, -5};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(res.values[i], corrected[i], 1e-9);

    // Without a route the columns are still set up, so there are two solutions, both 0, and
    // correcting by zeros returns the phenotypes as given.
    rq.route = BlupRoute::None;
    res = BlupEvaluate(rq, ui);
    EXPECT_EQ(res.status, BlupStatus::NotSolved);
    EXPECT_EQ(res.solutions, std::vector<double>(2, 0.0));
    EXPECT_EQ(res.values, rq.phenotypes);
    // With animal effects nothing is written for the animals.
    rq.fitAnimal = true;
    res = BlupEvaluate(rq, ui);
    EXPECT_EQ(res.status, BlupStatus::NotSolved);
    EXPECT_TRUE(res.values.empty());
}

TEST(BlupEvaluate, CentredCovariate)
{
    // y = 2 + 3 x exactly; the regression comes out on the centred covariate and the mean
    // at the covariate's average. The caller's values are not changed.
    BlupRequest rq = fixedOnly({5, 8, 11, 14}, {"a", "a", "a", "a"});
    // The average of x is 2.5, so the mean comes out as 2 + 3 x 2.5 = 9.5. The unused covariate's
    // short list does no harm.
    rq.covariates = {{"x", true, {1, 2, 3, 4}}, {"off", false, {9, 9}}};
    ScriptedUi ui;
    const BlupResult res = BlupEvaluate(rq, ui);
    ASSERT_EQ(res.solutions.size(), 2u);
    EXPECT_NEAR(res.solutions[0], 9.5, 1e-9);
    EXPECT_NEAR(res.solutions[1], 3, 1e-9);
    EXPECT_EQ(rq.covariates[0].values, (std::vector<double>{1, 2, 3, 4}));
}

TEST(BlupEvaluate, LevelLimitToldOnceAndNothingPastIt)
{
    std::vector<double> y;
    std::vector<QString> levels;
    for (int k = 0; k < 130; ++k) {
        // Runs from 1 to 7 and so never hits 0, which would take away the record and with it the
        // level.
        y.push_back(1 + k % 7);
        // Padding to three digits makes character order equal number order; unpadded, "L99" would
        // sort above "L129".
        levels.push_back(QStringLiteral("L%1").arg(k, 3, 10, QLatin1Char('0')));
    }
    LangTexts::instance().store("MV028_0004", "Too many levels, limit");
    ScriptedUi ui;
    BlupRequest rq = fixedOnly(y, levels);
    const BlupResult res = BlupEvaluate(rq, ui);
    EXPECT_EQ(ui.texts(), QStringList{"Too many levels, limit 100"});
    // Counting down from L129, the hundredth level is L030. The last one kept has no column, so
    // the mean and 99 columns make 100 solutions.
    ASSERT_EQ(res.levels[0].size(), 100);
    EXPECT_EQ(res.levels[0].front(), "L129");
    EXPECT_EQ(res.levels[0].back(), "L030");
    EXPECT_EQ(res.solutions.size(), 100u);
}

// The level and record markers are the engine's own: language texts that equal real
// levels change nothing.
TEST(BlupEvaluate, ResultsDoNotDependOnLanguageTexts)
{
    BlupRequest rq = blup_test::mrodeExample31();
    rq.route = BlupRoute::Direct;
    ScriptedUi ui;
    LangTexts::instance().clear();
    const BlupResult plain = BlupEvaluate(rq, ui);
    LangTexts::instance().store("MV028_0001", "1");
    LangTexts::instance().store("MV028_0002", "2");
    LangTexts::instance().store("MV028_0003", "1");
    const BlupResult odd = BlupEvaluate(rq, ui);
    EXPECT_EQ(plain.levels, odd.levels);
    EXPECT_EQ(plain.solutions, odd.solutions);
    EXPECT_EQ(plain.values, odd.values);
    LangTexts::instance().clear();
}

TEST(BlupEvaluate, RefusesBadInput)
{
    LangTexts::instance().store("MV028_0011", "Parents must come first. Animal");
    ScriptedUi ui;
    BlupRequest rq = blup_test::mrodeExample31();
    // Parent numbers count from 1, so animal 4 now has a sire that stands after it in the list.
    rq.sires[3] = 8;
    EXPECT_EQ(BlupEvaluate(rq, ui).status, BlupStatus::PedigreeOutOfOrder);
    EXPECT_EQ(ui.texts(), QStringList{"Parents must come first. Animal 4"});

    rq.fitAnimal = false;   // without animal effects the pedigree is not used
    EXPECT_EQ(BlupEvaluate(rq, ui).status, BlupStatus::Solved);

    rq = blup_test::mrodeExample31();
    // Leaves seven levels for eight animals.
    rq.factors[0].levels.pop_back();
    const BlupResult res = BlupEvaluate(rq, ui);
    EXPECT_EQ(res.status, BlupStatus::InvalidInput);
    EXPECT_TRUE(res.values.empty());
}
