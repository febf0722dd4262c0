/*
 * Turns the text of popsim.inp into a PopsimInput by taking its items one after another, so the
 * sequence of reads is itself the file format. A wrong opening ends the parse at once; faults in
 * the later items are asked for once, after the last read.
 */
#include "PopsimInput.h"

namespace tavir {

std::optional<PopsimInput> parsePopsimInput(const QString& content, PopsimInputError& err, QStringList* notes)
{
    ItemReader r(content);
    PopsimInput in;
    if (!readInputOpening(r, "DLL001", in, err)) return std::nullopt;
    in.BlupRoute = r.whole("BlupRoute");
    // Taken before the next item is read, while the reader still stands at BlupRoute; the note
    // further down names this line.
    const int routeLine = r.line();
    in.InbreedingOption = r.whole("InbreedingOption");
    int criterionLine = 0;
    // YSD and SexEff sit among the items common to the population simulations, between FixedUsed
    // and CriterionCode, so they are read through a callback.
    readRunItems(r, in, criterionLine, [&] {
        in.YSD = r.real("YSD");
        in.SexEff = r.single("SexEff");
    });
    readLitterProbabilities(r, in.LitterProbMaiden, in.LitterProbAdult);
    // Comes before the check of the route, so a file that cannot be used sets err and leaves no
    // note about BlupRoute.
    if (!inputItemsRead(r, err)) return std::nullopt;
    // A route other than the two the program has is refused; the in-program engine is used.
    if (in.BlupRoute != 0 && in.BlupRoute != 1) {
        if (notes)
            *notes << QStringLiteral("popsim.inp, line %1: BlupRoute %2 is neither 0 (the program's own BLUP) nor 1 "
                                     "(the evsolve library); 0 is used.").arg(routeLine).arg(in.BlupRoute);
        in.BlupRoute = 0;
    }
    return in;
}

std::optional<PopsimInput> readPopsimInput(const QString& path, PopsimInputError& err, QStringList* notes)
{
    return readInputFile(path, err, notes, parsePopsimInput);
}

} // namespace tavir
