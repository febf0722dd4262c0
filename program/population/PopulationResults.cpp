/*
 * Writes the herd items and animal heads as text, reads the herd back and words its refusals.
 * herdItems and readHerd must keep the same order of items.
 */
#include "PopulationResults.h"

namespace tavir {

QString herdItems(const PopulationSettings& s)
{
    return itemWhole(s.nSires) + itemWhole(s.nDams) + itemWhole(s.Rseed);
}

QString animalHead(int number, const PopulationAnimal& a)
{
    return itemWhole(number) + itemWhole(a.AnimalSire) + itemWhole(a.AnimalDam) + itemWhole(a.BirthYear)
        + itemWhole(a.AnimalSex) + itemWhole(a.AnimalStatus);
}

void readHerd(ItemReader& r, PopulationSettings& s, int maxAnimals)
{
    s.nSires = r.whole("nSires", 1, maxAnimals);
    const QStringView sires = r.item();
    s.nDams = r.whole("nDams", 1, maxAnimals);
    const QStringView dams = r.item();
    s.Rseed = r.whole("Rseed");
    // Multiplied as double because two counts that each pass can overflow an int: 50000 by 50000
    // is 2.5 billion.
    if (r.ok() && double(s.nSires) * s.nDams > maxAnimals)
        r.fail(quotedNumber(dams) + QStringLiteral(" per sire for ") + fieldAsWritten("nSires", sires)
                   + QStringLiteral(" is more than %1 dams").arg(maxAnimals),
               "nDams");
}

QString fieldAsWritten(const char* field, QStringView item)
{
    return QLatin1String(field) + QLatin1Char(' ') + quotedNumber(item);
}

bool resultsRead(const ItemReader& r, PopulationResultsError& err)
{
    if (r.ok()) return true;
    // Sets these two fields alone, so numberDue and numberRead from readAnimals survive.
    err.line = r.error().line;
    err.text = r.error().text;
    return false;
}

} // namespace tavir
