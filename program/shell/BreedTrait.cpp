/*
 * Lets the user tick a set number of breeds and of traits and writes the choice into the CoreData
 * record given to the dialog. The starting ticks come from ChosenBreeds and ChosenTraits through
 * ticksFromList; OK reads the boxes back, counts them and passes them through storeChoice into the
 * same two lists. Nothing is written until both counts match, so Cancel leaves the lists as they
 * were. The instruction line and the refusal message share one sentence builder and differ in
 * their text keys. Boxes and list elements are numbered 1 to 4.
 */
#include "BreedTrait.h"

#include "Captions.h"
#include "DialogSupport.h"
#include "LangTexts.h"
#include "ShellHost.h"
#include "Twips.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace tavir {
namespace {

// A whole number with one leading blank, or its minus sign.
QString wholeNumber(int k) { return k < 0 ? QString::number(k) : u' ' + QString::number(k); }

// Any number but 1 takes the ending, 0 included.
QString pluralEnding(int wanted, const char* key) { return wanted == 1 ? QString() : LT(key); }

// With 2 breeds and 1 trait to choose, the parts are open, " 2", breed, the MV002_0001 ending,
// join, " 1" and trait with no ending. The blank before a number comes from wholeNumber; none is
// added after it.
QString choiceSentence(const CoreData& d, const char* open, const char* breed, const char* join, const char* trait)
{
    return LT(open) + wholeNumber(d.BreedsToChoose) + LT(breed) + pluralEnding(d.BreedsToChoose, "MV002_0001")
         + LT(join) + wholeNumber(d.TraitsToChoose) + LT(trait) + pluralEnding(d.TraitsToChoose, "MV002_0002");
}

} // namespace

Ticks ticksFromList(const ByTrait<short>& list)
{
    Ticks t{};
    // The value counts as a flag, not as a box number: 1, 0, 3, 0 ticks boxes 1 and 3.
    for (size_t i = 1; i <= 4; ++i) t[i] = list[i] >= 1;
    return t;
}

int tickedCount(const Ticks& ticks)
{
    int n = 0;
    for (size_t i = 1; i <= 4; ++i) n += ticks[i] ? 1 : 0;
    return n;
}

void storeChoice(ByTrait<short>& list, const Ticks& ticks)
{
    // The flags go in first, because the second pass overwrites as many elements from the front as
    // there are ticks. Ticks on 2 and 4 give 0, 1, 0, 1 and then 2, 4, 0, 1. j never passes i, so
    // the writes stay within 1 to 4.
    for (size_t i = 1; i <= 4; ++i) list[i] = ticks[i] ? 1 : 0;
    size_t j = 1;
    for (size_t i = 1; i <= 4; ++i)
        if (ticks[i]) list[j++] = static_cast<short>(i);
}

QString breedTraitInstruction(const CoreData& d)
{
    return choiceSentence(d, "MV002_0003", "MV002_0004", "MV002_0005", "MV002_0006");
}

QString breedTraitRefusal(const CoreData& d)
{
    return choiceSentence(d, "MV002_0007", "MV002_0008", "MV002_0009", "MV002_0010");
}

BreedTraitDialog::BreedTraitDialog(CoreData& data, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("BreedTrait"));
    setModal(true);
    auto* traitFrame = new QGroupBox(this);
    traitFrame->setObjectName(QStringLiteral("Frame3D1"));
    auto* breedFrame = new QGroupBox(this);
    breedFrame->setObjectName(QStringLiteral("Frame3d2"));
    // The first boxes below the frames' titles; the frames and all below them move down as far.
    const int firstTop = firstControlTop(breedFrame, twipsToPixels(240));
    // A control added below the frames needs this offset too, or a tall frame title makes them
    // overlap.
    const int down = firstTop - twipsToPixels(240);
    for (int i = 1; i <= 4; ++i) {
        auto* b = new QCheckBox(breedFrame);
        b->setObjectName(QStringLiteral("Breed%1").arg(i));
        // Row 4 begins 900 twips below firstTop. In the design it ends at 240 + 900 + 255 = 1395,
        // inside the frame's height of 1560.
        b->setGeometry(twipsToPixels(120), firstTop + twipsToPixels(300 * (i - 1)), twipsToPixels(2400), twipsToPixels(255));
        m_breeds[static_cast<size_t>(i)] = b;
        auto* t = new QCheckBox(traitFrame);
        t->setObjectName(QStringLiteral("Trait%1").arg(i));
        t->setGeometry(twipsToPixels(120), firstTop + twipsToPixels(300 * (i - 1)), twipsToPixels(2400), twipsToPixels(255));
        m_traits[static_cast<size_t>(i)] = t;
    }
    breedFrame->setGeometry(twipsToPixels(120), twipsToPixels(120), twipsToPixels(2700), twipsToPixels(1560) + down);
    traitFrame->setGeometry(twipsToPixels(2940), twipsToPixels(120), twipsToPixels(2700), twipsToPixels(1560) + down);
    m_instruct = new QLineEdit(this);
    m_instruct->setObjectName(QStringLiteral("Instruct"));
    m_instruct->setReadOnly(true);
    m_instruct->setGeometry(twipsToPixels(120), twipsToPixels(1800) + down, twipsToPixels(5520), twipsToPixels(300));
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(twipsToPixels(1200), twipsToPixels(2220) + down, twipsToPixels(1500), twipsToPixels(375));
    ok->setDefault(true);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setGeometry(twipsToPixels(3000), twipsToPixels(2220) + down, twipsToPixels(1500), twipsToPixels(375));
    setFixedSize(twipsToPixels(5760), twipsToPixels(2760) + down);
    connect(ok, &QPushButton::clicked, this, &BreedTraitDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load
    SetCaptionsBreedTrait(this);
    // Comes after SetCaptionsBreedTrait, so the title and box texts taken from the data are the
    // ones that remain.
    setWindowTitle(m_data.BreedTraitPurpose + QStringLiteral(": ") + m_data.SystemName);
    const Ticks breeds = ticksFromList(m_data.ChosenBreeds);
    const Ticks traits = ticksFromList(m_data.ChosenTraits);
    for (size_t i = 1; i <= 4; ++i) {
        m_breeds[i]->setText(m_data.BreedNames[i]);
        m_traits[i]->setText(m_data.TraitNames[i][1]);
        m_breeds[i]->setChecked(breeds[i]);
        m_traits[i]->setChecked(traits[i]);
    }
    m_instruct->setText(breedTraitInstruction(m_data));
    // Needs the final title and the controls already in their designed places.
    fitCaption();
}

void BreedTraitDialog::fitCaption()
{
    // The caption is the module's purpose and the system's name, longer than the designed
    // width holds: widen the dialog to show it whole (with room for the title bar's icon and
    // buttons) and keep the controls centred in it.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 160;
    const int designed = twipsToPixels(5760);
    int width = qMax(designed, wanted);
    // The designed width wins over the screen limit, so a narrow screen shortens the visible
    // title, not the room for the controls.
    if (const QScreen* screen = this->screen()) width = qMin(width, qMax(designed, screen->availableGeometry().width() - 40));
    // A designed width of 384 pixels and a wanted one of 500 give a shift of 58. It is added to
    // the current positions, so a second call would move the controls again. Direct children
    // suffice, as the check boxes travel with their frames.
    const int shift = (width - designed) / 2;
    if (shift > 0)
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->move(child->pos() + QPoint(shift, 0));
    setFixedSize(width, height());
}

QString BreedTraitDialog::instruction() const { return m_instruct->text(); }

void BreedTraitDialog::okClicked()
{
    Ticks breeds{}, traits{};
    for (size_t i = 1; i <= 4; ++i) {
        breeds[i] = m_breeds[i]->checkState() == Qt::Checked;
        traits[i] = m_traits[i]->checkState() == Qt::Checked;
    }
    // Too many ticks are refused like too few. The dialog then stays open with the ticks as the
    // user left them.
    if (tickedCount(breeds) != m_data.BreedsToChoose || tickedCount(traits) != m_data.TraitsToChoose) {
        UiServices& ui = shellUi();
        ui.beep();
        ui.message(breedTraitRefusal(m_data), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    storeChoice(m_data.ChosenBreeds, breeds);
    storeChoice(m_data.ChosenTraits, traits);
    accept();
}

bool ShowBreedTraitDialog()
{
    // An answer function set in the shell host replaces the dialog: its result is returned and no
    // window is built.
    if (shellHost().answerBreedTraitDialog) return shellHost().answerBreedTraitDialog();
    BreedTraitDialog dialog(core(), shellHost().mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tavir
