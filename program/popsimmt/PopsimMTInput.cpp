#include "PopsimMTInput.h"

namespace tavir {

std::optional<PopsimMTInput> parsePopsimMTInput(const QString& content, PopsimMTInputError& err, QStringList* notes)
{
    ItemReader r(content);
    if (!readInputHead(r, "DLL001", err)) return std::nullopt;
    PopsimMTInput in;
    in.PedigreeWindow = r.whole("PedigreeWindow");
    in.PedigreeWindowSize = r.real("PedigreeWindowSize");
    in.Rseed = r.whole("Rseed");
    in.InbreedingOption = r.whole("InbreedingOption");
    int criterionLine = 0;
    readRunItems(r, in, criterionLine, 32767, [&] { readFourTraitEffects(r, in); });
    readLitterProbabilities(r, in.LitterProbMaiden, in.LitterProbAdult);
    if (!inputItemsRead(r, err)) return std::nullopt;
    refuseFourTraitCriterion(in, QStringLiteral("PopsimMT.inp"), criterionLine, notes);
    return in;
}

std::optional<PopsimMTInput> readPopsimMTInput(const QString& path, PopsimMTInputError& err, QStringList* notes)
{
    QString content;
    if (!readInputText(path, content, err)) return std::nullopt;
    return parsePopsimMTInput(content, err, notes);
}

} // namespace tavir
