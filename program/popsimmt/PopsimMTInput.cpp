/*
 * Parses the text in file order, leaving all but one item to the shared four-trait readers.
 */
#include "PopsimMTInput.h"

namespace tavir {

std::optional<PopsimMTInput> parsePopsimMTInput(const QString& content, PopsimMTInputError& err, QStringList* notes)
{
    ItemReader r(content);
    PopsimMTInput in;
    if (!readInputOpening(r, "DLL001", in, err)) return std::nullopt;
    // Must be taken between the opening and the shared rest, which reads on from here.
    in.InbreedingOption = r.whole("InbreedingOption");
    return readFourTraitRest(r, in, QStringLiteral("PopsimMT.inp"), err, notes);
}

std::optional<PopsimMTInput> readPopsimMTInput(const QString& path, PopsimMTInputError& err, QStringList* notes)
{
    return readInputFile(path, err, notes, parsePopsimMTInput);
}

} // namespace tavir
