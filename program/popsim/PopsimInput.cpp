#include "PopsimInput.h"

#include "FreeFormatReader.h"
#include "TextFile.h"

namespace tavir {
namespace {

bool fail(PopsimInputError& err, PopsimInputError::Kind kind, int line, const QString& detail)
{
    err.kind = kind;
    err.line = line;
    err.detail = detail;
    return false;
}

// Integer items are 16-bit whole numbers.
bool readShort(FreeFormatReader& r, int& out, PopsimInputError& err)
{
    long v = 0;
    if (!r.readInt(v))
        return fail(err, PopsimInputError::Kind::BadItem, r.line(), r.problem());
    if (v < -32768 || v > 32767)
        return fail(err, PopsimInputError::Kind::BadItem, r.line(), QStringLiteral("%1 is outside -32768..32767").arg(v));
    out = static_cast<int>(v);
    return true;
}

template <typename T>
bool readReal(FreeFormatReader& r, T& out, PopsimInputError& err)
{
    if (!r.readNumber(out))
        return fail(err, PopsimInputError::Kind::BadItem, r.line(), r.problem());
    return true;
}

} // namespace

std::optional<PopsimInput> parsePopsimInput(const QString& content, PopsimInputError& err)
{
    err = {};
    FreeFormatReader r(content);
    QString line;
    for (int n = 1; n <= 3; ++n) {
        if (!r.readLine(line)) {
            fail(err, n == 3 ? PopsimInputError::Kind::WrongTag : PopsimInputError::Kind::BadItem, n,
                 QStringLiteral("the file ends before line 3"));
            return std::nullopt;
        }
    }
    if (line != QLatin1String("DLL001")) {
        fail(err, PopsimInputError::Kind::WrongTag, 3, line);
        return std::nullopt;
    }
    PopsimInput in;
    bool ok = readShort(r, in.PedigreeWindow, err) && readReal(r, in.PedigreeWindowSize, err)
        && readShort(r, in.Rseed, err) && readShort(r, in.BlupRoute, err)
        && readShort(r, in.InbreedingOption, err) && readShort(r, in.RecordSire, err)
        && readShort(r, in.RecordDam, err) && readReal(r, in.FixedUsed[1], err)
        && readReal(r, in.FixedUsed[2], err) && readReal(r, in.YSD, err) && readReal(r, in.SexEff, err)
        && readShort(r, in.CriterionCode, err) && readShort(r, in.MatingCode, err)
        && readShort(r, in.ReplacementPolicy, err) && readShort(r, in.YearGo, err)
        && readShort(r, in.NumYears, err);
    for (int k = 0; ok && k < 5; ++k) ok = readReal(r, in.LitterSize[k], err);
    for (int k = 0; ok && k < 5; ++k) ok = readReal(r, in.LitterProbMaiden[k], err);
    for (int k = 0; ok && k < 5; ++k) ok = readReal(r, in.LitterProbAdult[k], err);
    if (!ok) return std::nullopt;
    return in;
}

std::optional<PopsimInput> readPopsimInput(const QString& path, PopsimInputError& err)
{
    QString content, why;
    if (!readTextFile(path, content, &why)) {
        err = {PopsimInputError::Kind::Unreadable, 0, why};
        return std::nullopt;
    }
    return parsePopsimInput(content, err);
}

} // namespace tavir
