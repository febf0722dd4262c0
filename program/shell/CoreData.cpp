/*
 * Holds the program's shared data record and the register of its module windows. builtInDefault
 * builds a complete production system in a record of its own, assignProductionSystem copies such a
 * system into another record, and sameProductionSystem compares two of them. Arrays by trait or
 * breed are used from element 1 to 4. WindowRegistry hands out window numbers for each module:
 * reserve gives a number first, then place fills its slot and window looks it up.
 */
#include "CoreData.h"

#include "NumberText.h"
#include "SelectionIndex.h"

namespace tavir {

CoreData& CoreData::instance()
{
    // Built on the first call and shared from then on, so a change through the returned reference
    // is seen by all users of the record.
    static CoreData record;
    return record;
}

// The half above the diagonal is the source: PhenCorr[1][2] overwrites PhenCorr[2][1]. Values
// entered in the lower half alone are lost, and the diagonal becomes 1.
void CoreData::symmetriseCorrelations()
{
    for (int i = 1; i <= 4; ++i) {
        PhenCorr[i][i] = 1;
        GenCorr[i][i] = 1;
        for (int j = i + 1; j <= 4; ++j) {
            PhenCorr[j][i] = PhenCorr[i][j];
            GenCorr[j][i] = GenCorr[i][j];
        }
    }
}

// Gives 1, 2, 3, 4 in both lists, which ticksFromList reads as all boxes ticked.
void CoreData::resetChosenLists()
{
    for (short i = 1; i <= 4; ++i) {
        ChosenTraits[i] = i;
        ChosenBreeds[i] = i;
    }
}

// Copies the production system but not the working state: ChosenBreeds, ChosenTraits and IndexSD
// keep their values. The fields are the same as in sameProductionSystem, so a field added to one
// belongs in the other.
void CoreData::assignProductionSystem(const CoreData& o)
{
    SystemName = o.SystemName;
    TraitNames = o.TraitNames;
    BreedNames = o.BreedNames;
    TraitUnits = o.TraitUnits;
    EconWeights = o.EconWeights;
    IndexWeights = o.IndexWeights;
    DirectMeans = o.DirectMeans;
    MaternalDeviations = o.MaternalDeviations;
    PhenSD = o.PhenSD;
    Heritabilities = o.Heritabilities;
    PhenCorr = o.PhenCorr;
    GenCorr = o.GenCorr;
    HeterosisDirect = o.HeterosisDirect;
    HeterosisMaternal = o.HeterosisMaternal;
    PopBreedingMales = o.PopBreedingMales;
    PopBreedingFemales = o.PopBreedingFemales;
    PopWeaningRate = o.PopWeaningRate;
    PopMaleFirstDrop = o.PopMaleFirstDrop;
    PopMaleLastDrop = o.PopMaleLastDrop;
    PopFemaleFirstDrop = o.PopFemaleFirstDrop;
    PopFemaleLastDrop = o.PopFemaleLastDrop;
    PopMaleSurvival = o.PopMaleSurvival;
    PopFemaleSurvival = o.PopFemaleSurvival;
}

bool CoreData::sameProductionSystem(const CoreData& o) const
{
    // Numbers are compared without a tolerance, so a difference in the last digit makes two
    // systems unequal.
    return SystemName == o.SystemName && TraitNames == o.TraitNames && BreedNames == o.BreedNames
        && TraitUnits == o.TraitUnits && EconWeights == o.EconWeights && IndexWeights == o.IndexWeights
        && DirectMeans == o.DirectMeans && MaternalDeviations == o.MaternalDeviations && PhenSD == o.PhenSD
        && Heritabilities == o.Heritabilities && PhenCorr == o.PhenCorr && GenCorr == o.GenCorr
        && HeterosisDirect == o.HeterosisDirect && HeterosisMaternal == o.HeterosisMaternal
        && PopBreedingMales == o.PopBreedingMales && PopBreedingFemales == o.PopBreedingFemales
        && PopWeaningRate == o.PopWeaningRate && PopMaleFirstDrop == o.PopMaleFirstDrop
        && PopMaleLastDrop == o.PopMaleLastDrop && PopFemaleFirstDrop == o.PopFemaleFirstDrop
        && PopFemaleLastDrop == o.PopFemaleLastDrop && PopMaleSurvival == o.PopMaleSurvival
        && PopFemaleSurvival == o.PopFemaleSurvival;
}

CoreData CoreData::builtInDefault()
{
    CoreData d;
    d.SystemName = QStringLiteral("Beef cattle");
    const char* full[] = {"", "Weaning weight", "Yearling weight", "Fat depth", "Calves weaned"};
    const char* shortName[] = {"", "WWT", "YWT", "FAT", "CW"};
    const char* units[] = {"", "kg", "kg", "mm", "%"};
    const char* breeds[] = {"", "Angus", "Hereford", "Charolais", "Brahman"};
    for (int t = 1; t <= 4; ++t) {
        // Element 1 is the full name and element 0 the short one; the dialogs rely on this order
        // for box texts and column headings.
        d.TraitNames[t][1] = QString::fromLatin1(full[t]);
        d.TraitNames[t][0] = QString::fromLatin1(shortName[t]);
        d.TraitUnits[t] = QString::fromLatin1(units[t]);
        d.BreedNames[t] = QString::fromLatin1(breeds[t]);
    }
    // Direct means and maternal deviations, by trait for breeds 1..4.
    const float means[5][5] = {{}, {0, 200, 195, 220, 190}, {0, 350, 345, 400, 330}, {0, 8, 7, 5, 6}, {0, 85, 84, 80, 78}};
    const float maternal[5][5] = {{}, {0, 5, 0, -5, 8}, {0, 3, 0, -4, 5}, {0, 0, 0, 0, 0}, {0, 2, 0, -3, 4}};
    for (int t = 1; t <= 4; ++t)
        for (int b = 1; b <= 4; ++b) {
            // The trait is the first index and the breed the second: means[1][3] is 220, the
            // weaning weight of Charolais.
            d.DirectMeans[t][b] = means[t][b];
            d.MaternalDeviations[t][b] = maternal[t][b];
        }
    d.PhenSD = {0, 20, 30, 2, 36};
    d.Heritabilities = {0, .25f, .35f, .35f, .05f};
    d.EconWeights = {0, 1.5, 1, -5, 2};
    // Six values for the pairs 1-2, 1-3, 1-4, 2-3, 2-4 and 3-4, in the order of the loop below. k
    // runs on across the rows, so pc[3], .2, belongs to pair 2-3.
    const float pc[6] = {.7f, .1f, 0, .2f, 0, .1f};
    const float gc[6] = {.8f, .1f, -.1f, .2f, -.1f, .2f};
    int k = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = i + 1; j <= 4; ++j, ++k) {
            d.PhenCorr[i][j] = pc[k];
            d.GenCorr[i][j] = gc[k];
        }
    // Must follow the filling of the upper half and come before ComputeIndexWeights, which is
    // given the whole record.
    d.symmetriseCorrelations();
    d.HeterosisDirect = {0, 8, 12, .2f, 5};
    d.HeterosisMaternal = {0, 10, 8, 0, 8};
    d.PopBreedingMales = 20;
    d.PopBreedingFemales = 500;
    d.PopWeaningRate = .85f;
    d.PopMaleFirstDrop = 2;
    d.PopMaleLastDrop = 5;
    d.PopFemaleFirstDrop = 2;
    d.PopFemaleLastDrop = 10;
    d.PopMaleSurvival = .8f;
    d.PopFemaleSurvival = .85f;
    // The leading false is the unused element 0; all four traits are chosen.
    const IndexWeightsResult w = ComputeIndexWeights(d, {false, true, true, true, true});
    // As the shipped file holds them (15 significant digits), so both records are equal.
    for (int t = 1; t <= 4; ++t) parseNumber(numberText(w.weights[t], 15), d.IndexWeights[t]);
    d.resetChosenLists();
    return d;
}

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

int WindowRegistry::count(Module m) const
{
    // Element 0 is a filler, so a list of three elements means two windows. Reserved numbers count
    // even if no window has been placed.
    const auto& list = m_windows[static_cast<size_t>(m)];
    return list.isEmpty() ? 0 : static_cast<int>(list.size()) - 1;
}

int WindowRegistry::reserve(Module m)
{
    auto& list = m_windows[static_cast<size_t>(m)];
    if (list.isEmpty()) list.append(nullptr);   // element 0 is never used
    list.append(nullptr);
    // The first call leaves two elements and returns 1, the next returns 2. The slot stays empty
    // until place is called.
    return static_cast<int>(list.size()) - 1;
}

void WindowRegistry::place(Module m, int number, QObject* window)
{
    auto& list = m_windows[static_cast<size_t>(m)];
    // A number that was never reserved is ignored without a message.
    if (number >= 1 && number < list.size()) list[number] = window;
}

QObject* WindowRegistry::window(Module m, int number) const
{
    const auto& list = m_windows[static_cast<size_t>(m)];
    // A null result can mean a number out of range or a slot still empty, so callers must test it.
    if (number < 1 || number >= list.size()) return nullptr;
    return list[number].data();
}

namespace {
// The position is the numeric value of the Module, so the order must match that enumeration. A
// missing name would leave a null pointer at the end.
const char* const kClassNames[ModuleKinds] = {
    "Ages", "Connect", "Contributions", "Cross", "CrossTable", "Desire", "Diversity", "Ellipse", "Index22",
    "Loci", "Loops", "Nucleus", "PopQTL", "Popsim", "PopsimMT", "Relatives", "Sel", "SireBr"};
}

QString WindowRegistry::className(Module m)
{
    // There is no range check: m must be a real module below ModuleKinds.
    return QString::fromLatin1(kClassNames[static_cast<size_t>(m)]);
}

bool WindowRegistry::moduleOf(const QString& name, Module& out)
{
    for (int i = 0; i < ModuleKinds; ++i)
        if (name == QLatin1String(kClassNames[i])) {
            out = static_cast<Module>(i);
            return true;
        }
    // out is left unchanged when the name is unknown, so test the result before using it.
    return false;
}

void WindowRegistry::resetForTests()
{
    // Emptying the lists also drops the filler elements, so numbering starts again at 1.
    for (auto& l : m_windows) l.clear();
}

} // namespace tavir
