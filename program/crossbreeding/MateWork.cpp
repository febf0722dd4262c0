#include "MateWork.h"

#include "CoreData.h"
#include "MateSettings.h"
#include "NumberText.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tavir {

MateBoxes mateDefaults(const CoreData& d)
{
    // The core data as they stand; the check before a run says what the library cannot take.
    MateBoxes b;
    b.nSires = d.PopBreedingMales;
    // Dams per sire in single precision, a fraction where the females are no multiple of the
    // males; with no finite quotient (no males) it is 0.
    const float perSire = static_cast<float>(double(d.PopBreedingFemales) / d.PopBreedingMales);
    b.nDams = std::isfinite(perSire) ? perSire : 0;
    double n = std::floor((double(d.PopFemaleLastDrop) - d.PopFemaleFirstDrop + 1) * double(d.PopWeaningRate) + 0.5);
    if (std::isfinite(n) && std::fmod(n, 2) != 0) n += 1;
    b.nProg = n;
    return b;
}

QString mateBoxText(double v) { return numberText(v, 7); }

std::optional<QString> mateBoxTextProblem(int box, const QString& text)
{
    static const char* const names[11] = {"Sires at home", "Dams per sire", "Progeny per dam",
                                          "Progress in foreign populations", "Home population open (1) or closed (0)",
                                          "Generation closed from", "Cost per male", "Cost per female",
                                          "Total generations", "Maximum number of genotypes", "Random seed"};
    const QString t = text.trimmed();
    double v = 0;
    QString why;
    if (t.isEmpty() || parseNumber(t, v, &why)) return std::nullopt;
    return QStringLiteral("%1: %2.").arg(QLatin1String(names[box]), why);
}

std::optional<QString> mateBoxesProblem(const MateBoxes& b, const CoreData& data)
{
    // Each box against the library's field: a whole number where it reads one, within the
    // field's type, and within the library's own limits. What the library takes as it comes
    // (an odd progeny count loses one, any open value but 0 is open, a genotype limit below 1
    // stops at the first group) is left to it.
    constexpr double i32Min = std::numeric_limits<std::int32_t>::min(), i32Max = std::numeric_limits<std::int32_t>::max();
    constexpr double i16Min = std::numeric_limits<std::int16_t>::min(), i16Max = std::numeric_limits<std::int16_t>::max();
    struct Whole { double v; const char* name; double lo, hi; } wholes[] = {
        {b.nSires, "Sires at home", 1, i32Max},
        {b.nDams, "Dams per sire", 1, i32Max},
        {b.nProg, "Progeny per dam", 2, i32Max},
        {b.openClose, "Home population open (1) or closed (0)", i16Min, i16Max},
        {b.closeFrom, "Generation closed from", i16Min, i16Max},
        {b.totGen, "Total generations", 0, mate::kMaxGenerations},
        {b.nGenotypes, "Maximum number of genotypes", i32Min, mate::kMaxGenotypes},
        {b.ranSeed, "Random seed", i32Min, i32Max},
    };
    for (const Whole& w : wholes) {
        if (!std::isfinite(w.v) || w.v != std::floor(w.v))
            return QStringLiteral("%1 must be a whole number.").arg(QLatin1String(w.name));
        if (w.v >= w.lo && w.v <= w.hi) continue;
        // Where the broken bound is the library's own and the other only the field's type,
        // the message names the broken one alone.
        const QString name = QLatin1String(w.name), lo = numberText(w.lo, 15), hi = numberText(w.hi, 15);
        if (w.v < w.lo && w.lo != i32Min && w.hi == i32Max)
            return QStringLiteral("%1 must be at least %2.").arg(name, lo);
        if (w.v > w.hi && w.hi != i32Max && w.lo == i32Min)
            return QStringLiteral("%1 must be at most %2.").arg(name, hi);
        return QStringLiteral("%1 must lie between %2 and %3.").arg(name, lo, hi);
    }
    // The library's sizes per generation, with the progeny it keeps (an even number).
    const double families = b.nSires * b.nDams, progeny = families * (std::floor(b.nProg / 2) * 2);
    if (progeny > double(mate::kMaxProgeny))
        return QStringLiteral("Sires at home x dams per sire x progeny per dam is above the limit of %1.")
            .arg(numberText(double(mate::kMaxProgeny)));
    const double candidates = 10 * b.nSires + 10 * families + progeny;
    if (candidates > double(mate::kMaxCandidates))
        return QStringLiteral("Sires at home, dams per sire and progeny per dam give %1 candidates per generation, above the limit of %2.")
            .arg(numberText(candidates), numberText(double(mate::kMaxCandidates)));
    const struct { double v; const char* name; } reals[] = {
        {b.forProg, "Progress in foreign populations"}, {b.costM, "Cost per male"}, {b.costF, "Cost per female"}};
    for (const auto& r : reals)
        if (!std::isfinite(r.v) || std::fabs(r.v) > mate::kMaxMagnitude)
            return QStringLiteral("%1 must be a number below %2 in size.").arg(QLatin1String(r.name), numberText(mate::kMaxMagnitude));
    // Last, the library's own reader judges the whole work file (the core data included).
    const QString text = mateDatLines(b, data).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = text.toLatin1();
    mate::ReadError err;
    if (!mate::readMateSettings(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), err))
        return QString::fromStdString(err.message);
    return std::nullopt;
}

QStringList mateDatLines(const MateBoxes& b, const CoreData& d)
{
    auto box = [](std::initializer_list<double> values) {
        QString line;
        for (double v : values) line += printNumber(v, 15);
        return line;
    };
    auto core = [](std::initializer_list<double> values) {
        QString line;
        for (double v : values) line += printNumber(v, 7);
        return line;
    };
    const double h2 = d.Heritabilities[1], hd = d.HeterosisDirect[1], hm = d.HeterosisMaternal[1];
    return {
        box({1, b.nGenotypes, b.ranSeed}),
        box({b.nSires, b.nDams, b.nProg}),
        box({b.nSires, b.nSires * b.nDams}),
        core({d.PhenSD[1], h2}) + box({b.forProg}),
        core({d.DirectMeans[1][1], d.DirectMeans[1][2], d.DirectMeans[1][3], d.DirectMeans[1][4]}),
        core({d.MaternalDeviations[1][1], d.MaternalDeviations[1][2], d.MaternalDeviations[1][3], d.MaternalDeviations[1][4]}),
        core({hd, hd, hd, hd, hd, hd}),
        core({hm, hm, hm, hm, hm, hm}),
        box({1}) + core({h2}) + box({1}),
        box({1}),
        box({1}),
        box({b.openClose, b.closeFrom}),
        box({b.costM, b.costF}),
        box({b.totGen, double(b.reportLevel)}),
    };
}

std::optional<QString> mateStopLine(const QString& reportPath)
{
    QFile f(reportPath);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // The end of the report is enough: its last line is all that counts.
    constexpr qint64 tail = 4096;
    if (f.size() > tail && !f.seek(f.size() - tail)) return std::nullopt;
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.isEmpty()) continue;
        // A generation line starts with its number (asterisks from 100 on).
        if (line[0].isDigit() || line[0] == QLatin1Char('*')) return std::nullopt;
        return line;
    }
    return std::nullopt;
}

} // namespace tavir
