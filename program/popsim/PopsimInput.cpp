#include "PopsimInput.h"

namespace tavir {

std::optional<PopsimInput> parsePopsimInput(const QString& content, PopsimInputError& err, QStringList* notes)
{
    ItemReader r(content);
    if (!readInputHead(r, "DLL001", err)) return std::nullopt;
    PopsimInput in;
    in.PedigreeWindow = r.whole("PedigreeWindow");
    in.PedigreeWindowSize = r.real("PedigreeWindowSize");
    in.Rseed = r.whole("Rseed");
    in.BlupRoute = r.whole("BlupRoute");
    const int routeLine = r.line();
    in.InbreedingOption = r.whole("InbreedingOption");
    int criterionLine = 0;
    readRunItems(r, in, criterionLine, 32767, [&] {
        in.YSD = r.real("YSD");
        in.SexEff = r.single("SexEff");
    });
    readLitterProbabilities(r, in.LitterProbMaiden, in.LitterProbAdult);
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
    QString content;
    if (!readInputText(path, content, err)) return std::nullopt;
    return parsePopsimInput(content, err, notes);
}

} // namespace tavir
