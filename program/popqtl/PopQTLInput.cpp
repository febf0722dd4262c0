/*
 * Turns the text of an input file into a PopQTLInput by pulling items from one reader in file
 * order, so the sequence of reads is the file format. The effects leave the parser still in
 * phenotypic standard deviations, and scaleEffects turns them into trait units as a separate step
 * that needs the core data.
 */
#include "PopQTLInput.h"

#include "CoreData.h"

namespace tavir {

void PopQTLInput::scaleEffects(const CoreData& d)
{
    for (int t = 1; t <= 4; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        // PhenSD counts traits from 1 and the effects from 0: with PhenSD[1] = 10, QtlEffect1[0]
        // goes from 0.5 to 5. Nothing marks a record as scaled, so a second call would multiply
        // again.
        QtlEffect1[i] = QtlEffect1[i] * d.PhenSD[t];
        QtlEffect2[i] = QtlEffect2[i] * d.PhenSD[t];
    }
}

std::optional<PopQTLInput> parsePopQTLInput(const QString& content, PopQTLInputError& err, QStringList* notes)
{
    ItemReader r(content);
    PopQTLInput in;
    if (!readInputOpening(r, "DLLQ01", in, err)) return std::nullopt;
    in.InbreedingOption = r.whole("InbreedingOption");
    in.QtlFreq = r.single("QtlFreq");
    static const char* one[] = {"QtlEffect1(1)", "QtlEffect1(2)", "QtlEffect1(3)", "QtlEffect1(4)"};
    static const char* two[] = {"QtlEffect2(1)", "QtlEffect2(2)", "QtlEffect2(3)", "QtlEffect2(4)"};
    // One and two copies alternate here trait by trait, unlike the results file, which holds all
    // four one-copy effects before the two-copy ones.
    for (size_t t = 0; t < 4; ++t) {
        in.QtlEffect1[t] = r.single(one[t]);
        in.QtlEffect2[t] = r.single(two[t]);
    }
    in.QtlWeight = r.single("QtlWeight");
    return readFourTraitRest(r, in, QStringLiteral("PopQTL.inp"), err, notes);
}

std::optional<PopQTLInput> readPopQTLInput(const QString& path, PopQTLInputError& err, QStringList* notes)
{
    return readInputFile(path, err, notes, parsePopQTLInput);
}

} // namespace tavir
