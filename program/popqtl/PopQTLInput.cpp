#include "PopQTLInput.h"

#include "CoreData.h"
#include "ResultItems.h"
#include "TextFile.h"

namespace tavir {

void PopQTLInput::scaleEffects(const CoreData& d)
{
    for (int t = 1; t <= 4; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        QtlEffect1[i] = QtlEffect1[i] * d.PhenSD[t];
        QtlEffect2[i] = QtlEffect2[i] * d.PhenSD[t];
    }
}

std::optional<PopQTLInput> parsePopQTLInput(const QString& content, PopsimMTInputError& err, QStringList* notes)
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
    if (line != QLatin1String("DLLQ01")) {
        err = {PopsimMTInputError::Kind::WrongTag, 3, line};
        return std::nullopt;
    }
    PopQTLInput in;
    in.PedigreeWindow = r.whole("PedigreeWindow");
    in.PedigreeWindowSize = r.real("PedigreeWindowSize");
    in.Rseed = r.whole("Rseed");
    in.InbreedingOption = r.whole("InbreedingOption");
    in.QtlFreq = r.single("QtlFreq");
    static const char* one[] = {"QtlEffect1(1)", "QtlEffect1(2)", "QtlEffect1(3)", "QtlEffect1(4)"};
    static const char* two[] = {"QtlEffect2(1)", "QtlEffect2(2)", "QtlEffect2(3)", "QtlEffect2(4)"};
    for (size_t t = 0; t < 4; ++t) {
        in.QtlEffect1[t] = r.single(one[t]);
        in.QtlEffect2[t] = r.single(two[t]);
    }
    in.QtlWeight = r.single("QtlWeight");
    in.RecordSire = r.whole("RecordSire");
    in.RecordDam = r.whole("RecordDam");
    in.FixedUsed[1] = r.real("FixedUsed(1)");
    in.FixedUsed[2] = r.real("FixedUsed(2)");
    static const char* ysd[] = {"YSD(1)", "YSD(2)", "YSD(3)", "YSD(4)"};
    static const char* sex[] = {"SexEff(1)", "SexEff(2)", "SexEff(3)", "SexEff(4)"};
    for (size_t t = 0; t < 4; ++t) in.YSD[t] = r.real(ysd[t]);
    for (size_t t = 0; t < 4; ++t) in.SexEff[t] = r.real(sex[t]);
    in.CriterionCode = r.whole("CriterionCode");
    const int criterionLine = r.line();
    in.MatingCode = r.whole("MatingCode", 1, 2);
    in.ReplacementPolicy = r.whole("ReplacementPolicy", 1, 2);
    in.YearGo = r.whole("YearGo");
    in.NumYears = r.whole("NumYears");
    static const char* sizes[] = {"LitterSize(0)", "LitterSize(1)", "LitterSize(2)", "LitterSize(3)", "LitterSize(4)"};
    static const char* maiden[] = {"LitterProbMaiden(0)", "LitterProbMaiden(1)", "LitterProbMaiden(2)", "LitterProbMaiden(3)", "LitterProbMaiden(4)"};
    static const char* adult[] = {"LitterProbAdult(0)", "LitterProbAdult(1)", "LitterProbAdult(2)", "LitterProbAdult(3)", "LitterProbAdult(4)"};
    for (size_t k = 0; k < 5; ++k) in.LitterSize[k] = r.real(sizes[k]);
    for (size_t k = 0; k < 5; ++k) in.LitterProbMaiden[k] = r.real(maiden[k]);
    for (size_t k = 0; k < 5; ++k) in.LitterProbAdult[k] = r.real(adult[k]);
    if (!r.ok()) {
        err = {PopsimMTInputError::Kind::BadItem, r.error().line, r.error().text};
        return std::nullopt;
    }
    if (in.CriterionCode != 1 && in.CriterionCode != 2 && in.CriterionCode != 4) {
        if (notes)
            *notes << QStringLiteral("PopQTL.inp, line %1: CriterionCode %2 is not one of 1 (random), 2 (selection index) "
                                     "and 4 (4-trait BLUP); 1 is used.").arg(criterionLine).arg(in.CriterionCode);
        in.CriterionCode = 1;
    }
    return in;
}

std::optional<PopQTLInput> readPopQTLInput(const QString& path, PopsimMTInputError& err, QStringList* notes)
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::InputFile, content, &why)) {
        err = {PopsimMTInputError::Kind::Unreadable, 0, why};
        return std::nullopt;
    }
    return parsePopQTLInput(content, err, notes);
}

} // namespace tavir
