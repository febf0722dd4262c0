#include "RelativesCore.h"
#include "ScriptedUi.h"
#include "StrN.h"

#include <gtest/gtest.h>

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
