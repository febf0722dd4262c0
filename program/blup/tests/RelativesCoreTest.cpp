#include "RelativesCore.h"
#include "ScriptedUi.h"
#include "StrN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tavir;

namespace {

QStringList labels(const RelativesCore::Results& r)
{
    QStringList out;
    for (double v : r.values) out << strN(4, v).trimmed();
    return out;
}

}

TEST(RelativesCore, InbreedingOfThe9AnimalPedigreeWithAndWithoutALink)
{
    ScriptedUi ui;
    RelativesCore core;
    core.loadPedigree9();
    ASSERT_EQ(core.display(), RelativesCore::Display::Inbreeding);
    RelativesCore::Results r = core.evaluate(ui);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(labels(r).join(u' '), QStringLiteral("0 0 0 0 .25 .25 .313 .313 .469"));

    // The link from animal 3 to its sire 1 is vertical; a press on it switches it off.
    const auto link = core.linkAt(2.5, 1.5);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, (RelativesCore::LinkRef{3, true}));
    core.toggleLink(*link);
    EXPECT_EQ(core.evalSire(3), 0);
    EXPECT_EQ(labels(core.evaluate(ui)).join(u' '), QStringLiteral("0 0 0 0 .125 .25 .281 .281 .438"));
    core.toggleLink(*link);
    EXPECT_EQ(labels(core.evaluate(ui)).join(u' '), QStringLiteral("0 0 0 0 .25 .25 .313 .313 .469"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(RelativesCore, EqualPhenotypesWithTheMeanFittedGiveZeroEbvs)
{
    ScriptedUi ui;
    RelativesCore core;   // the 16-animal pedigree, EBVs shown
    core.setFitMean(true);
    const RelativesCore::Results r = core.evaluate(ui);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.mean);
    EXPECT_NEAR(*r.mean, 1.0, 1e-6);
    ASSERT_EQ(r.values.size(), 16u);
    for (double v : r.values) EXPECT_NEAR(v, 0.0, 1e-6);

    // Without the mean the phenotypes are deviations: an animal with a record of 1 gains.
    core.setFitMean(false);
    const RelativesCore::Results d = core.evaluate(ui);
    EXPECT_FALSE(d.mean);
    EXPECT_GT(d.values.at(9), 0.0);
}

// No animal with a record: every EBV is 0, the true BLUP, and without the mean nothing is
// said. With the mean fitted the mean has no estimate: the engine refuses, and that is told
// once, again only when the phenotypes, the links or the mean setting have changed.
TEST(RelativesCore, NoRecordGivesZeroEbvsAndTellsTheRefusedMeanOnce)
{
    ScriptedUi ui;
    RelativesCore core;
    auto noRecords = [&] {
        core.setDefaultPhenotype(0);
        core.applyDefaultPhenotype();
    };
    noRecords();
    const auto link = core.linkAt(5.5, 2.0);   // 7 to its sire 3
    ASSERT_TRUE(link);
    struct Step { const char* what; std::function<void()> change; bool fitMean; int told; };
    const Step steps[] = {
        {"no mean", [] {}, false, 0},
        {"mean fitted", [&] { core.setFitMean(true); }, true, 1},
        {"nothing changed", [] {}, true, 1},
        {"heritability", [&] { core.setHeritability(0.5); }, true, 1},
        {"the same phenotypes again", noRecords, true, 1},
        {"inbreeding shown between", [&] {
             core.setDisplay(RelativesCore::Display::Inbreeding);
             core.evaluate(ui);
             core.setDisplay(RelativesCore::Display::Ebv);
         }, true, 1},
        {"a link", [&] { core.toggleLink(*link); }, true, 2},
        {"all links", [&] { core.setAllLinks(false); }, true, 3},
        {"mean off", [&] { core.setFitMean(false); }, false, 3},
        {"mean on again", [&] { core.setFitMean(true); }, true, 4},
        {"another pedigree", [&] {
             core.loadPedigree9();
             core.setDisplay(RelativesCore::Display::Ebv);
             noRecords();
         }, true, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const RelativesCore::Results r = core.evaluate(ui);
        EXPECT_EQ(r.ok, !s.fitMean);
        EXPECT_EQ(r.noRecord, s.fitMean);
        EXPECT_FALSE(r.mean);
        EXPECT_EQ(r.values, std::vector<double>(core.animalCount(), 0.0));
        EXPECT_EQ(static_cast<int>(ui.messages.size()), s.told);
    }
}

TEST(RelativesCore, LinkUnderAPressIn16AnimalPedigree)
{
    RelativesCore core;
    EXPECT_EQ(core.linkAt(5.5, 2.0), (RelativesCore::LinkRef{7, true}));
    EXPECT_EQ(core.linkAt(5.65, 2.0), (RelativesCore::LinkRef{7, true}));
    EXPECT_FALSE(core.linkAt(5.0, 2.0));
    EXPECT_EQ(core.animalAtPoint(5.5, 3.5), 7);   // a press on a cell is the animal, not a link
}

TEST(RelativesCore, CustomPedigreeRowsAndCells)
{
    using P = RelativesCore::PlaceResult;
    RelativesCore core;
    core.startCustom();
    EXPECT_EQ(core.animalCount(), 0);
    EXPECT_EQ(core.placeAnimal(0.5, 0.5), P::Placed);    // row 1
    EXPECT_EQ(core.placeAnimal(2.5, 2.5), P::Placed);    // row 3
    EXPECT_EQ(core.placeAnimal(4.5, 1.5), P::NextToUsedRow);
    EXPECT_EQ(core.placeAnimal(4.5, 3.5), P::NextToUsedRow);
    EXPECT_EQ(core.placeAnimal(2.2, 2.9), P::Occupied);  // a second animal in a cell
    EXPECT_EQ(core.placeAnimal(4.5, 4.5), P::Placed);    // row 5
    EXPECT_EQ(core.placeAnimal(-0.5, 4.5), P::OutsideGrid);
    EXPECT_EQ(core.placeAnimal(10.0, 4.5), P::OutsideGrid);
    EXPECT_EQ(core.animalCount(), 3);
    EXPECT_EQ(core.animalAt(3, 3), 2);
    EXPECT_EQ(core.animal(3).phenotype, 1);
}

TEST(RelativesCore, CustomPedigreeLinks)
{
    using L = RelativesCore::LinkResult;
    RelativesCore core;
    core.startCustom();
    core.placeAnimal(0.5, 0.5);   // 1, row 1
    core.placeAnimal(2.5, 0.5);   // 2, row 1
    core.placeAnimal(1.5, 4.5);   // 3, row 5
    core.placeAnimal(3.5, 4.5);   // 4, row 5
    core.placeAnimal(5.5, 4.5);   // 5, row 5
    core.startLinking();

    EXPECT_EQ(core.linkAnimals(3, 3), L::NotHigherRow);   // released on its own cell
    EXPECT_EQ(core.linkAnimals(1, 3), L::NotHigherRow);   // a child above its parent
    EXPECT_EQ(core.linkAnimals(3, 1), L::NewSire);
    EXPECT_EQ(core.sexOf(1), 1);
    EXPECT_EQ(core.linkAnimals(3, 2), L::NewDam);
    EXPECT_EQ(core.sexOf(2), 2);
    EXPECT_EQ(core.linkAnimals(3, 1), L::HasBothParents); // the third link
    EXPECT_EQ(core.animal(3).sire, 1);
    EXPECT_EQ(core.animal(3).dam, 2);

    // A female first makes the dam; an unknown parent then becomes the sire.
    EXPECT_EQ(core.linkAnimals(4, 2), L::DamLinked);
    EXPECT_EQ(core.linkAnimals(4, 2), L::HasDam);
    EXPECT_EQ(core.linkAnimals(5, 1), L::SireLinked);
    EXPECT_EQ(core.linkAnimals(5, 1), L::HasSire);        // no dam yet, still refused
    EXPECT_EQ(core.animal(5).dam, 0);

    core.finishCustom();
    EXPECT_EQ(core.editState(), RelativesCore::EditState::Normal);
    ScriptedUi ui;
    core.setDisplay(RelativesCore::Display::Inbreeding);
    EXPECT_TRUE(core.evaluate(ui).ok);
}

// While a pedigree is drawn the engines see none of its links, unless all links are switched
// on, which shows them the links drawn so far; finishing it shows them every link.
TEST(RelativesCore, CustomLinksReachTheEnginesWhenFinishedOrAllSwitchedOn)
{
    ScriptedUi ui;
    RelativesCore core;
    core.setDisplay(RelativesCore::Display::Inbreeding);
    core.startCustom();
    core.placeAnimal(0.5, 0.5);   // 1, row 1
    core.placeAnimal(2.5, 0.5);   // 2, row 1
    core.placeAnimal(0.5, 2.5);   // 3, row 3
    core.placeAnimal(1.5, 4.5);   // 4, row 5: offspring of 3 and of 3's dam
    auto inbreeding = [&] { return labels(core.evaluate(ui)).join(u' '); };
    EXPECT_EQ(inbreeding(), QStringLiteral("0 0 0 0"));   // the engine runs as linking starts
    core.startLinking();
    core.linkAnimals(3, 1);
    core.linkAnimals(3, 2);
    core.linkAnimals(4, 3);
    EXPECT_EQ(core.evalSire(3), 0);
    EXPECT_EQ(core.evalDam(3), 0);
    core.setAllLinks(true);
    EXPECT_EQ(core.evalDam(3), 2);
    EXPECT_EQ(core.evalSire(4), 3);
    core.linkAnimals(4, 2);                               // after the switch: not seen yet
    EXPECT_EQ(core.animal(4).dam, 2);
    EXPECT_EQ(inbreeding(), QStringLiteral("0 0 0 0"));
    core.setAllLinks(false);
    core.setAllLinks(true);
    EXPECT_EQ(inbreeding(), QStringLiteral("0 0 0 .25"));
    core.setAllLinks(false);
    core.finishCustom();
    EXPECT_EQ(inbreeding(), QStringLiteral("0 0 0 .25"));
    EXPECT_TRUE(core.animal(4).damLinkOn);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(RelativesCore, PlacedAfterChildIsRefused)
{
    RelativesCore core;
    core.startCustom();
    core.placeAnimal(0.5, 4.5);   // 1, row 5
    core.placeAnimal(0.5, 0.5);   // 2, row 1: above, but numbered after
    core.startLinking();
    EXPECT_EQ(core.linkAnimals(1, 2), RelativesCore::LinkResult::PlacedAfterChild);
    EXPECT_EQ(core.animal(1).sire, 0);
}

TEST(RelativesCore, LoadingResetsHeritabilityAndPhenotype)
{
    RelativesCore core;
    core.setHeritability(0.5);
    core.setDefaultPhenotype(3);
    core.setPhenotype(2, 7);
    core.loadPedigree16();
    EXPECT_EQ(core.heritability(), 0.25);
    EXPECT_EQ(core.defaultPhenotype(), 1);
    EXPECT_EQ(core.animal(2).phenotype, 1);
}

namespace {

// The numerator relationship matrix by the tabular method (parents numbered first).
std::vector<std::vector<double>> relationships(const RelativesCore& core)
{
    const int n = core.animalCount();
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        const int s = core.evalSire(i + 1) - 1, d = core.evalDam(i + 1) - 1;
        for (int j = 0; j < i; ++j) {
            const double v = 0.5 * ((s >= 0 ? a[j][s] : 0.0) + (d >= 0 ? a[j][d] : 0.0));
            a[i][j] = a[j][i] = v;
        }
        a[i][i] = 1.0 + (s >= 0 && d >= 0 ? 0.5 * a[s][d] : 0.0);
    }
    return a;
}

// x = M^-1 b by Gauss-Jordan elimination with partial pivoting (M small and positive definite).
std::vector<double> solve(std::vector<std::vector<double>> m, std::vector<double> b)
{
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
        std::swap(m[c], m[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = m[r][c] / m[c][c];
            for (std::size_t k = c; k < n; ++k) m[r][k] -= f * m[c][k];
            b[r] -= f * b[c];
        }
    }
    for (std::size_t c = 0; c < n; ++c) b[c] /= m[c][c];
    return b;
}

// BLUP with every animal recorded, from V = A h² + I (1 - h²) (no inverse of A, no mixed-model
// equations): b = (1'V⁻¹1)⁻¹ 1'V⁻¹y, a = h² A V⁻¹ (y - 1b). With fitMean false, b = 0.
std::pair<std::vector<double>, double> exactBlup(const RelativesCore& core, double h2, bool fitMean)
{
    const auto a = relationships(core);
    const std::size_t n = a.size();
    std::vector<std::vector<double>> v(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) v[i][j] = a[i][j] * h2 + (i == j ? 1.0 - h2 : 0.0);
    std::vector<double> y(n), ones(n, 1.0);
    for (std::size_t i = 0; i < n; ++i) y[i] = core.animal(int(i) + 1).phenotype;
    const std::vector<double> vy = solve(v, y), v1 = solve(v, ones);
    double b = 0;
    if (fitMean) {
        double num = 0, den = 0;
        for (std::size_t i = 0; i < n; ++i) { num += vy[i]; den += v1[i]; }
        b = num / den;
    }
    std::vector<double> ebv(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) ebv[i] += h2 * a[i][j] * (vy[j] - b * v1[j]);
    return {ebv, b};
}

} // namespace

TEST(RelativesCore, EbvsAreTheExactMixedModelSolution)
{
    // The 9-animal pedigree (inbred, with links switched off too) and distinct records:
    // a variance ratio taken upside down, or a relationship left out, changes the labels.
    ScriptedUi ui;
    RelativesCore core;
    core.loadPedigree9();
    core.setDisplay(RelativesCore::Display::Ebv);
    const double records[] = {12, 7, 10, 15, 9, 14, 8, 11, 13};
    for (int k = 1; k <= 9; ++k) core.setPhenotype(k, records[k - 1]);
    for (bool linkOff : {false, true}) {
        if (linkOff) core.toggleLink(*core.linkAt(2.5, 1.5));
        for (double h2 : {0.25, 0.6}) {
            for (bool fitMean : {true, false}) {
                SCOPED_TRACE(testing::Message() << "h2 " << h2 << " mean " << fitMean << " link off " << linkOff);
                core.setHeritability(h2);
                core.setFitMean(fitMean);
                const RelativesCore::Results r = core.evaluate(ui);
                ASSERT_TRUE(r.ok);
                const auto [ebv, mean] = exactBlup(core, h2, fitMean);
                ASSERT_EQ(r.values.size(), ebv.size());
                // Gauss-Seidel stops once no solution changes by more than 1e-5 in a round; with
                // the mean fitted it creeps, so the values lie within 2.5e-3 of the exact ones.
                const double tolerance = 2.5e-3;
                for (std::size_t i = 0; i < ebv.size(); ++i) {
                    EXPECT_NEAR(r.values[i], ebv[i], tolerance) << "animal " << i + 1;
                    // The label as shown reads back within that and half its last digit.
                    const QString label = strN(4, r.values[i]).trimmed();
                    const qsizetype point = label.indexOf(u'.');
                    const double half = 0.5 * std::pow(10.0, point < 0 ? 0 : -(label.size() - point - 1));
                    EXPECT_NEAR(label.toDouble(), ebv[i], tolerance + half) << "label of animal " << i + 1;
                }
                if (fitMean) {
                    ASSERT_TRUE(r.mean);
                    EXPECT_NEAR(*r.mean, mean, tolerance);
                }
                // The check has teeth: the variance ratio upside down moves some EBV far more.
                const auto wrong = exactBlup(core, 1 - h2, fitMean).first;
                double largest = 0;
                for (std::size_t i = 0; i < ebv.size(); ++i) largest = std::max(largest, std::fabs(wrong[i] - ebv[i]));
                EXPECT_GT(largest, 20 * tolerance);
            }
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}
