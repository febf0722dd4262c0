/*
 * Checks the dialog in which the user ticks a set number of breeds and traits, and the two helpers
 * that turn ticks into the stored lists and back. The dialog tests set the wanted counts and lists
 * in the core data first, then build the dialog, press its buttons and look at the core data and
 * the recorded messages. The last test shows the dialog and measures its layout.
 */
#include "DialogTestSupport.h"

#include "BreedTrait.h"
#include "LayoutCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

using namespace tavir;

// The chosen numbers are packed to the front, and a slot not overwritten keeps its tick as 1 or 0.
// Ticks on 2 and 4 start as 0, 1, 0, 1 and end as 2, 4, 0, 1.
TEST(BreedTraitChoice, CompactionCases)
{
    const struct { Ticks ticks; ByTrait<short> list; } rows[] = {
        {{false, false, true, false, true}, {9, 2, 4, 0, 1}},
        {{false, false, false, true, false}, {9, 3, 0, 1, 0}},
        {{false, true, false, true, false}, {9, 1, 3, 1, 0}},
        {{false, true, true, true, true}, {9, 1, 2, 3, 4}},
        {{}, {9, 0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        ByTrait<short> list{9, 7, 7, 7, 7};   // element 0 is never written
        storeChoice(list, r.ticks);
        EXPECT_EQ(list, r.list);
    }
    EXPECT_EQ(ticksFromList({0, 1, 1, 1, 0}), (Ticks{false, true, true, true, false}));
    // Only the slot counts, not the number in it: a 3 in slot 1 ticks box 1.
    EXPECT_EQ(ticksFromList({0, 3, 0, 0, 0}), (Ticks{false, true, false, false, false}));
}

class BreedTrait : public DialogTest {};

TEST_F(BreedTrait, LoadShowsNamesTicksAndInstruction)
{
    CoreData& d = core();
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 2;
    d.BreedTraitPurpose = "Choose for Sel";
    // Slots 1 and 3 are not zero, so boxes 1 and 3 are expected to be ticked.
    d.ChosenBreeds = {0, 3, 0, 1, 0};
    d.ChosenTraits = {0, 1, 1, 1, 0};
    BreedTraitDialog dlg(d);
    EXPECT_EQ(dlg.windowTitle(), "Choose for Sel: " + d.SystemName);
    EXPECT_EQ(dlg.breedBox(2)->text(), d.BreedNames[2]);
    EXPECT_EQ(dlg.findChild<QGroupBox*>("Frame3d2")->title(), LT("FV002_0010"));
    EXPECT_EQ(dlg.traitBox(4)->text(), d.TraitNames[4][1]);
    EXPECT_TRUE(dlg.breedBox(1)->isChecked());
    EXPECT_FALSE(dlg.breedBox(2)->isChecked());
    EXPECT_TRUE(dlg.breedBox(3)->isChecked());
    EXPECT_TRUE(dlg.traitBox(3)->isChecked());
    EXPECT_FALSE(dlg.traitBox(4)->isChecked());
    EXPECT_EQ(dlg.instruction(), LT("MV002_0003") + " 1" + LT("MV002_0004") + LT("MV002_0005") + " 2"
                                     + LT("MV002_0006") + LT("MV002_0002"));
}

TEST_F(BreedTrait, WrongCountIsRefusedAndCancelKeepsTheLists)
{
    CoreData& d = core();
    d.BreedsToChoose = 2;
    d.TraitsToChoose = 0;
    d.ChosenBreeds = {0, 1, 1, 1, 0};
    d.ChosenTraits = {0, 0, 0, 0, 0};
    const ByTrait<short> breeds = d.ChosenBreeds, traits = d.ChosenTraits;
    BreedTraitDialog dlg(d);
    // Three breeds are ticked where two are wanted, so OK must beep, warn and leave the dialog
    // open.
    dlg.findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.messages[0].text, LT("MV002_0007") + " 2" + LT("MV002_0008") + LT("MV002_0001")
                                       + LT("MV002_0009") + " 0" + LT("MV002_0010") + LT("MV002_0002"));
    // Rejected is also the result of a dialog that has not been closed, so this shows that OK did
    // not accept.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(d.ChosenBreeds, breeds);
    dlg.findChild<QPushButton*>("Cancel")->click();
    EXPECT_EQ(d.ChosenBreeds, breeds);
    EXPECT_EQ(d.ChosenTraits, traits);

    // A new dialog starts from the unchanged lists, with boxes 1, 2 and 3 ticked.
    BreedTraitDialog again(d);
    again.breedBox(1)->setChecked(false);
    again.breedBox(4)->setChecked(true);   // boxes 2, 3 and 4 ticked: still refused
    again.findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(ui.beeps, 2);
    again.breedBox(3)->setChecked(false);  // 2 and 4; no trait wanted, none ticked
    again.findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(d.ChosenBreeds, (ByTrait<short>{0, 2, 4, 0, 1}));
    EXPECT_EQ(d.ChosenTraits, (ByTrait<short>{0, 0, 0, 0, 0}));
}

namespace {

// The first and last check box inside a group, by their place.
std::pair<QCheckBox*, QCheckBox*> firstAndLast(QGroupBox* group)
{
    // The group must hold at least one check box, since front and back need a list that is not
    // empty. Sorting is by height because the order of findChildren does not tell the place on
    // screen.
    QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>();
    std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
    return {boxes.front(), boxes.back()};
}

} // namespace

TEST_F(BreedTrait, LongCaptionShowsWholeAndTheBoxesClearTheFrameTitles)
{
    CoreData& d = core();
    d.BreedsToChoose = 0;
    d.TraitsToChoose = 2;
    d.BreedTraitPurpose = "Index exercise: choose two traits";
    d.SystemName = "Beef cattle";
    BreedTraitDialog dlg(d);
    dlg.show();
    // Lets the pending show and layout events run, so that the positions measured below are final.
    QCoreApplication::processEvents();
    // Room for the caption in a bold title font beside the title bar's icon and buttons.
    QFont bold = dlg.font();
    bold.setBold(true);
    EXPECT_GE(dlg.width(), QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + 100);
    for (const char* name : {"Frame3d2", "Frame3D1"}) {
        SCOPED_TRACE(name);
        auto* group = dlg.findChild<QGroupBox*>(name);
        const auto [first, last] = firstAndLast(group);
        EXPECT_GE(first->y(), group->fontMetrics().height() + 2);   // below the title, not on it
        // The bottom of a QRect is its last pixel row, so this leaves at least two free rows
        // inside the frame.
        EXPECT_LE(last->geometry().bottom(), group->height() - 3);  // inside the frame's lower edge
        EXPECT_GE(group->x(), 0);
        EXPECT_LE(group->geometry().right(), dlg.width() - 1);
    }
    EXPECT_EQ(layoutProblems(&dlg), QStringList());
}
