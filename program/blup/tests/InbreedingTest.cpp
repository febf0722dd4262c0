/*
 * Checks CalcInbreeding against coefficients that can be worked out by hand, then against the
 * diagonal of a relationship matrix built by the tabular method. Pedigrees are parallel sire and
 * dam lists in which animals count from 1 and 0 is an unknown parent. Badly numbered pedigrees
 * must be refused, and the last test feeds the coefficients into inverseRelationshipTerms to see
 * that its terms sum to a true inverse.
 */
#include "BlupTestData.h"
#include "Inbreeding.h"
#include "MixedModel.h"

#include <gtest/gtest.h>

using namespace tavir;
using blup_test::Pedigree;

TEST(CalcInbreeding, TextbookPedigrees)
{
    // An animal's coefficient is half the relationship between its parents. Full sibs 3 and 4 are
    // related by 0.5, so their offspring 5 gets 0.25; with one parent unknown it is 0.
    struct Row { const char* name; Pedigree ped; std::vector<double> f; } rows[] = {
        {"no pedigree", {{}, {}}, {}},
        {"full sibs mated", {{0, 0, 1, 1, 3}, {0, 0, 2, 2, 4}}, {0, 0, 0, 0, 0.25}},
        {"half sibs mated", {{0, 0, 0, 1, 1, 4}, {0, 0, 0, 2, 3, 5}}, {0, 0, 0, 0, 0, 0.125}},
        {"parent and offspring", {{0, 0, 1, 1}, {0, 0, 2, 3}}, {0, 0, 0, 0.25}},
        {"selfing twice", {{0, 1, 2}, {0, 1, 2}}, {0, 0.5, 0.75}},
        {"one parent known", {{0, 1, 0}, {0, 0, 2}}, {0, 0, 0}},
        // Repeated full-sib mating: F_t = (1 + 2 F_(t-1) + F_(t-2)) / 4.
        {"repeated full-sib mating", {{0, 0, 1, 1, 3, 3, 5, 5, 7, 7, 9}, {0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10}},
         {0, 0, 0, 0, 0.25, 0.25, 0.375, 0.375, 0.5, 0.5, 0.59375}},
        // The window's built-in nine-animal pedigree.
        {"nine animals", {{0, 0, 1, 1, 4, 4, 5, 5, 7}, {0, 0, 2, 2, 3, 2, 6, 6, 8}},
         {0, 0, 0, 0, 0.25, 0.25, 0.3125, 0.3125, 0.46875}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<double> f = CalcInbreeding(r.ped.sires, r.ped.dams);
        // Stops here on a size mismatch, since the loop below indexes both vectors by the size of
        // f.
        ASSERT_EQ(f.size(), r.f.size());
        for (std::size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i], r.f[i], 1e-12) << "animal " << i + 1;
    }
}

TEST(CalcInbreeding, AgreesWithTabularMethodOnSimulatedPopulation)
{
    const BlupRequest rq = blup_test::simulatedPopulation(400, 8, 11);
    const std::vector<double> f = CalcInbreeding(rq.sires, rq.dams);
    const std::vector<double> a = blup_test::tabularA({rq.sires, rq.dams});
    double largest = 0;
    for (int i = 0; i < 400; ++i) {
        // The diagonal of A, stored row by row, is 1 + F, hence the subtraction.
        EXPECT_NEAR(f[i], a[i * 400 + i] - 1.0, 1e-12);
        largest = std::max(largest, f[i]);
    }
    EXPECT_GT(largest, 0.05);   // the fixture is inbred enough to show a fault
}

TEST(CalcInbreeding, RefusesPedigreeOutOfOrder)
{
    // The number is the animal expected to be reported, not the parent at fault: in the first row
    // animal 2 names 3 as its sire.
    struct Row { Pedigree ped; int animal; } rows[] = {
        {{{0, 3, 0}, {0, 0, 0}}, 2},     // sire numbered after its offspring
        {{{0, 0, 0}, {0, 0, 3}}, 3},     // its own dam
        {{{0, 0, 7}, {0, 0, 1}}, 3},     // beyond the pedigree
        {{{0, -1}, {0, 0}}, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(pedigreeProblem(r.ped.sires, r.ped.dams), r.animal);
        // An empty pedigree gives an empty result too, so emptiness alone does not show a refusal.
        EXPECT_TRUE(CalcInbreeding(r.ped.sires, r.ped.dams).empty());
    }
}

// A⁻¹ by Henderson's rules with inbreeding, including a selfed animal and a selfing parent
// mated again, times the tabular A gives the identity.
TEST(InverseRelationship, EqualsInverseOfTabularA)
{
    const Pedigree ped{{0, 0, 1, 3, 4, 4, 5, 6}, {0, 0, 2, 3, 2, 5, 4, 7}};
    BlupModel model;
    model.sires = ped.sires;
    model.dams = ped.dams;
    model.phenotypes.assign(8, 0.0);
    const int n = 8;
    std::vector<double> ainv(n * n, 0.0);
    for (const AinvTerm& t : inverseRelationshipTerms(model, CalcInbreeding(ped.sires, ped.dams))) {
        // Several terms can fall on one cell, so they are added up.
        ainv[t.row * n + t.column] += t.value;
        // Off-diagonal terms are mirrored to fill both triangles; mirroring a diagonal term would
        // count it twice.
        if (t.row != t.column) ainv[t.column * n + t.row] += t.value;
    }
    const std::vector<double> a = blup_test::tabularA(ped);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k) sum += ainv[i * n + k] * a[k * n + j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
        }
}
