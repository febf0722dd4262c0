#pragma once
// The breed-and-trait dialog: the user ticks exactly the number of breeds and traits a
// module asks for (BreedsToChoose, TraitsToChoose); OK hands the choice back through
// ChosenBreeds and ChosenTraits. ShowBreedTraitDialog (ShellHost.h) shows it modally.

#include "CoreData.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

namespace tavir {

using Ticks = std::array<bool, 5>;   // element 0 unused

// Box i is ticked when element i of a starting list is 1 or more.
Ticks ticksFromList(const ByTrait<short>& list);
int tickedCount(const Ticks& ticks);
// After OK: elements 1.. hold the ticked numbers in ascending order; the elements after
// the last one keep the flag (1 or 0) of their own box. Element 0 is not written.
void storeChoice(ByTrait<short>& list, const Ticks& ticks);
// The instruction and the refusal message for the wanted numbers in data.
QString breedTraitInstruction(const CoreData& data);
QString breedTraitRefusal(const CoreData& data);

class BreedTraitDialog : public QDialog {
    Q_OBJECT
public:
    explicit BreedTraitDialog(CoreData& data, QWidget* parent = nullptr);

    QCheckBox* breedBox(int b) const { return m_breeds.at(static_cast<size_t>(b)); }   // 1..4
    QCheckBox* traitBox(int t) const { return m_traits.at(static_cast<size_t>(t)); }   // 1..4
    QString instruction() const;
    // OK_Click: refuses a wrong count (beep and message), else stores the choice and accepts.
    void okClicked();

private:
    // Called once the caption is set.
    void fitCaption();

    CoreData& m_data;
    std::array<QCheckBox*, 5> m_breeds{};
    std::array<QCheckBox*, 5> m_traits{};
    QLineEdit* m_instruct = nullptr;
};

} // namespace tavir
