#include "PopsimMTInput.h"

#include "ResultItems.h"
#include "TextFile.h"

namespace tavir {

std::optional<PopsimMTInput> parsePopsimMTInput(const QString& content, PopsimMTInputError& err, QStringList* notes)
{
    err = {};
    ItemReader r(content);
    QString line;
    for (int n = 1; n <= 3; ++n) {
        if (!r.reader().readLine(line)) {
            err = {n == 3 ? PopsimMTInputError::Kind::WrongTag : PopsimMTInputError::Kind::BadItem, n,
                   QStringLiteral("the file ends before line 3")};
            return std::nullopt;
        }
    }
    if (line != QLatin1String("DLL001")) {
        err = {PopsimMTInputError::Kind::WrongTag, 3, line};
        return std::nullopt;
    }
    PopsimMTInput in;
    in.PedigreeWindow = r.whole("PedigreeWindow");
    in.PedigreeWindowSize = r.real("PedigreeWindowSize");
    in.Rseed = r.whole("Rseed");
    in.InbreedingOption = r.whole("InbreedingOption");
    in.RecordSire = r.whole("RecordSire");
    in.RecordDam = r.whole("RecordDam");
    in.FixedUsed[1] = r.real("FixedUsed(1)");
    in.FixedUsed[2] = r.real("FixedUsed(2)");
    static const char* ysd[] = {"YSD(1)", "YSD(2)", "YSD(3)", "YSD(4)"};
    static const char* sex[] = {"SexEff(1)", "SexEff(2)", "SexEff(3)", "SexEff(4)"};
    for (int t = 0; t < 4; ++t) in.YSD[static_cast<size_t>(t)] = r.real(ysd[t]);
    for (int t = 0; t < 4; ++t) in.SexEff[static_cast<size_t>(t)] = r.real(sex[t]);
    in.CriterionCode = r.whole("CriterionCode");
    const int criterionLine = r.line();
    in.MatingCode = r.whole("MatingCode");
    in.ReplacementPolicy = r.whole("ReplacementPolicy");
    in.YearGo = r.whole("YearGo");
    in.NumYears = r.whole("NumYears");
    static const char* sizes[] = {"LitterSize(0)", "LitterSize(1)", "LitterSize(2)", "LitterSize(3)", "LitterSize(4)"};
    static const char* maiden[] = {"LitterProbMaiden(0)", "LitterProbMaiden(1)", "LitterProbMaiden(2)", "LitterProbMaiden(3)", "LitterProbMaiden(4)"};
    static const char* adult[] = {"LitterProbAdult(0)", "LitterProbAdult(1)", "LitterProbAdult(2)", "LitterProbAdult(3)", "LitterProbAdult(4)"};
    for (int k = 0; k < 5; ++k) in.LitterSize[static_cast<size_t>(k)] = r.real(sizes[k]);
    for (int k = 0; k < 5; ++k) in.LitterProbMaiden[static_cast<size_t>(k)] = r.real(maiden[k]);
    for (int k = 0; k < 5; ++k) in.LitterProbAdult[static_cast<size_t>(k)] = r.real(adult[k]);
    if (!r.ok()) {
        err = {PopsimMTInputError::Kind::BadItem, r.error().line, r.error().text};
        return std::nullopt;
    }
    if (in.CriterionCode != 1 && in.CriterionCode != 2 && in.CriterionCode != 4) {
        if (notes)
            *notes << QStringLiteral("PopsimMT.inp, line %1: CriterionCode %2 is not one of 1 (random), 2 (selection index) "
                                     "and 4 (4-trait BLUP); 1 is used.").arg(criterionLine).arg(in.CriterionCode);
        in.CriterionCode = 1;
    }
    return in;
}

std::optional<PopsimMTInput> readPopsimMTInput(const QString& path, PopsimMTInputError& err, QStringList* notes)
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::InputFile, content, &why)) {
        err = {PopsimMTInputError::Kind::Unreadable, 0, why};
        return std::nullopt;
    }
    return parsePopsimMTInput(content, err, notes);
}

} // namespace tavir
