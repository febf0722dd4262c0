#include "PopsimInput.h"

#include "ResultItems.h"
#include "TextFile.h"

namespace tavir {

std::optional<PopsimInput> parsePopsimInput(const QString& content, PopsimInputError& err, QStringList* notes)
{
    err = {};
    ItemReader r(content);
    QString line;
    for (int n = 1; n <= 3; ++n) {
        if (!r.reader().readLine(line)) {
            err = {n == 3 ? PopsimInputError::Kind::WrongTag : PopsimInputError::Kind::BadItem, n,
                   QStringLiteral("the file ends before line 3")};
            return std::nullopt;
        }
    }
    if (line != QLatin1String("DLL001")) {
        err = {PopsimInputError::Kind::WrongTag, 3, line};
        return std::nullopt;
    }
    PopsimInput in;
    in.PedigreeWindow = r.whole("PedigreeWindow");
    in.PedigreeWindowSize = r.real("PedigreeWindowSize");
    in.Rseed = r.whole("Rseed");
    in.BlupRoute = r.whole("BlupRoute");
    const int routeLine = r.line();
    in.InbreedingOption = r.whole("InbreedingOption");
    in.RecordSire = r.whole("RecordSire");
    in.RecordDam = r.whole("RecordDam");
    in.FixedUsed[1] = r.real("FixedUsed(1)");
    in.FixedUsed[2] = r.real("FixedUsed(2)");
    in.YSD = r.real("YSD");
    in.SexEff = r.single("SexEff");
    in.CriterionCode = r.whole("CriterionCode");
    in.MatingCode = r.whole("MatingCode");
    in.ReplacementPolicy = r.whole("ReplacementPolicy");
    in.YearGo = r.whole("YearGo");
    in.NumYears = r.whole("NumYears");
    static const char* sizes[] = {"LitterSize(0)", "LitterSize(1)", "LitterSize(2)", "LitterSize(3)", "LitterSize(4)"};
    static const char* maiden[] = {"LitterProbMaiden(0)", "LitterProbMaiden(1)", "LitterProbMaiden(2)", "LitterProbMaiden(3)", "LitterProbMaiden(4)"};
    static const char* adult[] = {"LitterProbAdult(0)", "LitterProbAdult(1)", "LitterProbAdult(2)", "LitterProbAdult(3)", "LitterProbAdult(4)"};
    for (int k = 0; k < 5; ++k) in.LitterSize[static_cast<size_t>(k)] = r.real(sizes[k]);
    for (int k = 0; k < 5; ++k) in.LitterProbMaiden[static_cast<size_t>(k)] = r.single(maiden[k]);
    for (int k = 0; k < 5; ++k) in.LitterProbAdult[static_cast<size_t>(k)] = r.single(adult[k]);
    if (!r.ok()) {
        err = {PopsimInputError::Kind::BadItem, r.error().line, r.error().text};
        return std::nullopt;
    }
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
    QString content, why;
    if (!readTextFile(path, TextFileKind::InputFile, content, &why)) {
        err = {PopsimInputError::Kind::Unreadable, 0, why};
        return std::nullopt;
    }
    return parsePopsimInput(content, err, notes);
}

} // namespace tavir
