/*
 * Checks the herd settings, copies run options and ages between records, and estimates animal
 * numbers from the herd size. The estimates multiply sires by dams per sire and by the expected
 * litter, and are returned as doubles.
 */
#include "PopulationEngine.h"

#include "CoreData.h"

namespace tavir {

// Returns the text of the first problem met, or nullopt when every check passes.
std::optional<QString> PopulationSettings::herdProblem() const
{
    if (nSires < 1 || nDams < 1) return QStringLiteral("At least one sire and one dam per sire are needed.");
    // The negated range test also refuses NaN, for which both comparisons are false.
    for (double v : LitterSize)
        if (!(v >= 0 && v <= 1000)) return QStringLiteral("Litter sizes must lie between 0 and 1000.");
    if (NumYears < 1) return QStringLiteral("At least one year must be simulated.");
    if (MaleLastDrop > 100 || FemaleLastDrop > 100) return QStringLiteral("Breeding ages above 100 years are not supported.");
    return std::nullopt;
}

void PopulationSettings::keepRunOptions(const PopulationSettings& kept)
{
    PedigreeWindow = kept.PedigreeWindow;
    PedigreeWindowSize = kept.PedigreeWindowSize;
    InbreedingOption = kept.InbreedingOption;
    RecordSire = kept.RecordSire;
    RecordDam = kept.RecordDam;
    FixedUsed = kept.FixedUsed;
}

// Mirror of giveAges; a field added to one belongs in the other too, or it is lost on the way
// back.
void PopulationSettings::takeAges(const CoreData& d)
{
    MaleFirstDrop = d.PopMaleFirstDrop; FemaleFirstDrop = d.PopFemaleFirstDrop;
    MaleLastDrop = d.PopMaleLastDrop; FemaleLastDrop = d.PopFemaleLastDrop;
    MaleSurvival = d.PopMaleSurvival; FemaleSurvival = d.PopFemaleSurvival;
}

void PopulationSettings::giveAges(CoreData& d) const
{
    d.PopMaleFirstDrop = MaleFirstDrop; d.PopFemaleFirstDrop = FemaleFirstDrop;
    d.PopMaleLastDrop = MaleLastDrop; d.PopFemaleLastDrop = FemaleLastDrop;
    d.PopMaleSurvival = MaleSurvival; d.PopFemaleSurvival = FemaleSurvival;
}

double youngPerClass(const PopulationSettings& s, double expectedLitter)
{
    // Half the expected young, rounded to the nearest whole: 3 sires, 5 dams each and litter 1.1
    // give 8.25, so 8.
    return std::floor(0.5 * s.nSires * s.nDams * expectedLitter + 0.5);
}

double baseAnimalsFor(const PopulationSettings& s, double expectedLitter)
{
    const double young = youngPerClass(s, expectedLitter);
    // Sires and dams plus one class for each year before first drop. With 10 sires, 20 dams each,
    // litter 1 and both first drops 2: 10 + 100 + 200 + 100 = 410. The max keeps a first drop of 0
    // from subtracting.
    return s.nSires + std::max(0.0, double(s.MaleFirstDrop) - 1) * young + double(s.nSires) * s.nDams
        + std::max(0.0, double(s.FemaleFirstDrop) - 1) * young;
}

double maxAnimalsFor(const PopulationSettings& s, double expectedLitter)
{
    const double e = expectedLitter;
    // Same herd over 10 years: 12 * 1.15 * 200 + 200 + 10 = 2970.
    double m = (s.NumYears + s.FemaleFirstDrop) * 1.15 * s.nSires * s.nDams * e + double(s.nSires) * s.nDams + s.nSires;
    if (s.PedigreeWindow == 1) {
        // A pedigree window can only lower the estimate: size 1000 gives 1000 + 250 = 1250 here.
        const double w = s.PedigreeWindowSize + 1.25 * s.nSires * s.nDams * e;
        if (m > w) m = w;
    }
    if (m < 100) m = 130;
    return m;
}

} // namespace tavir
