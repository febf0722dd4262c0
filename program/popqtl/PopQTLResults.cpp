/*
 * Tells the shared four-trait results code what a QTL run adds to the file, and joins items into
 * print zones. Writer and parser each build the same format object, whose write and read callbacks
 * mirror each other. An item added, dropped or moved in one callback has to change in its partner
 * too, or the items after it are read into the wrong fields.
 */
#include "PopQTLResults.h"

#include "NumberText.h"
#include "ResultItems.h"
#include "TextFile.h"

#include <cmath>

namespace tavir {

QString zoneLine(const QStringList& items)
{
    PrintLine line;
    for (const QString& item : items) line.zoned(item);
    return line.text();
}

namespace {

// The QTL lines after the years line and each animal's genotype after its criterion; EBVs in
// single precision.
MultiTraitFormat<PopQTLSettings, PopQTLAnimal> format()
{
    MultiTraitFormat<PopQTLSettings, PopQTLAnimal> f;
    f.maxAnimals = kPopQTLMaxAnimals;
    f.singleEBV = true;
    f.writeSettings = [](QStringList& out, const PopQTLSettings& s) {
        // The frequency is a double in the settings but is written in single precision, so 0.2
        // comes out as .2.
        out << zoneLine({itemSingle(static_cast<float>(s.QtlFreq)), itemSingle(s.QtlWeight), itemWhole(s.QtlKnown ? 1 : 0)});
        QStringList one, two;
        for (size_t t = 0; t < kMTTraits; ++t) {
            one << itemSingle(s.QtlEffect1[t]);
            two << itemSingle(s.QtlEffect2[t]);
        }
        out << zoneLine(one) << zoneLine(two);
    };
    f.writeAnimal = [](const PopQTLAnimal& a) { return itemWhole(a.QtlGenotype); };
    f.readSettings = [](ItemReader& r, PopQTLSettings& s) {
        s.QtlFreq = r.single("QtlFreq", 0, 1);
        s.QtlWeight = r.single("QtlWeight", -kMaxTraitValue, kMaxTraitValue);
        // Just the value 1 sets the flag; another number reads as not known and is not an error.
        s.QtlKnown = r.real("QTLknown") == 1;
        for (float& v : s.QtlEffect1) v = r.single("QtlEffect1", -kMaxTraitValue, kMaxTraitValue);
        for (float& v : s.QtlEffect2) v = r.single("QtlEffect2", -kMaxTraitValue, kMaxTraitValue);
    };
    // The range keeps out a genotype such as 3, which would have no effect or genotype value to go
    // with it.
    f.readAnimal = [](ItemReader& r, PopQTLAnimal& a) { a.QtlGenotype = r.whole("QtlGenotype", 0, 2); };
    return f;
}

} // namespace

QStringList popQTLResultsLines(const PopQTLCore& core)
{
    return multiTraitResultsLines(core, format());
}

std::optional<PopQTLResults> parsePopQTLResults(const QString& content, PopulationResultsError& err)
{
    return parseMultiTraitResults<PopQTLResults>(content, err, format());
}

} // namespace tavir
