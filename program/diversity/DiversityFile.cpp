#include "DiversityFile.h"

#include "FreeFormatReader.h"
#include "NumberText.h"
#include "TextFile.h"

#include <QFileInfo>

#include <cmath>

namespace tavir {

QString DiversityReadError::describe(const QString& path) const
{
    return fileProblemText(QFileInfo(path).fileName(), line, problem);
}

QStringList diversityFileLines(const DiversityScenario& s)
{
    QStringList out;
    const auto labelled = [&](double v, const char* label) {
        out << PrintLine().plain(printNumber(v)).zoned(QString::fromLatin1(label)).text();
    };
    labelled(s.numPops, "Number of populations");
    labelled(s.numConserve, "Number of individuals to conserve");
    labelled(s.numLoci, "Number of marker loci");
    labelled(2, "Alleles per locus - fixed at 2 so far");
    labelled(s.weight, "Weighting on between-population variance");
    out << QStringLiteral("Population Merit Available Saved ...");
    for (int i = 0; i < s.numPops; ++i)
        out << PrintLine()
                   .plain(printNumber(i + 1))
                   .zoned(printNumber(s.merit.at(i)))
                   .zoned(printNumber(s.available.at(i)))
                   .zoned(printNumber(s.saved.at(i)))
                   .text();
    out << QStringLiteral("Allele frequencies...");
    for (int i = 0; i < s.numPops; ++i) {
        out << QStringLiteral("Population ") + printNumber(i + 1);
        for (int l = 0; l < s.numLoci; ++l) out << printNumber(s.freqAt(i, l));
    }
    return out;
}

bool writeDiversityFile(const QString& path, const DiversityScenario& s, QString* error)
{
    return writeTextLines(path, diversityFileLines(s), error);
}

namespace {

// Counts are whole numbers; a fraction rounds to the nearest, halves to even.
bool toCount(double v, int& out)
{
    if (!std::isfinite(v) || std::abs(v) > 1e9) return false;
    out = static_cast<int>(std::nearbyint(v));
    return true;
}

} // namespace

std::optional<DiversityScenario> readDiversityText(const QString& content, DiversityReadError& err)
{
    FreeFormatReader r(content);
    const auto fail = [&](const QString& why) -> std::optional<DiversityScenario> {
        err.line = r.line();
        err.problem = why;
        return std::nullopt;
    };
    const auto number = [&](double& v, const char* what) {
        if (r.readNumber(v)) return true;
        err.line = r.line();
        err.problem = r.endedEarly() ? QStringLiteral("the file ends before %1").arg(QString::fromLatin1(what))
                                     : QStringLiteral("%1: %2").arg(QString::fromLatin1(what), r.problem());
        return false;
    };
    const auto label = [&](const char* what) {
        QString ignored;
        if (r.readText(ignored)) return true;
        err.line = r.line();
        err.problem = QStringLiteral("the file ends before %1").arg(QString::fromLatin1(what));
        return false;
    };

    DiversityScenario s;
    double v = 0, alleles = 0, weight = 0;
    if (!number(v, "the number of populations") || !label("the first label")) return std::nullopt;
    if (!toCount(v, s.numPops)) return fail(QStringLiteral("the number of populations is out of range"));
    if (!number(v, "the number to conserve") || !label("the second label")) return std::nullopt;
    if (!toCount(v, s.numConserve)) return fail(QStringLiteral("the number to conserve is out of range"));
    if (!number(v, "the number of marker loci") || !label("the third label")) return std::nullopt;
    if (!toCount(v, s.numLoci)) return fail(QStringLiteral("the number of marker loci is out of range"));
    if (!number(alleles, "the alleles per locus") || !label("the fourth label")) return std::nullopt;
    if (!number(weight, "the weighting") || !label("the fifth label")) return std::nullopt;
    s.weight = weight;
    // Sizes first, so that a damaged count never sizes the tables.
    if (s.numPops < DiversityMinPops || s.numPops > DiversityMaxPops || s.numLoci < DiversityMinLoci
        || s.numLoci > DiversityMaxLoci) {
        err.line = 0;
        err.problem = QStringLiteral("the file gives %1 populations and %2 marker loci; the window takes %3 to %4 "
                                     "populations and %5 to %6 loci")
                          .arg(s.numPops).arg(s.numLoci).arg(DiversityMinPops).arg(DiversityMaxPops)
                          .arg(DiversityMinLoci).arg(DiversityMaxLoci);
        return std::nullopt;
    }
    s.resizeZeroed();

    if (!label("the population table")) return std::nullopt;
    for (int i = 0; i < s.numPops; ++i) {
        double m = 0, a = 0, sv = 0;
        if (!number(v, "a population number") || !number(m, "a merit") || !number(a, "a number available")
            || !number(sv, "a number saved"))
            return std::nullopt;
        s.merit[i] = m;
        if (!toCount(a, s.available[i]) || !toCount(sv, s.saved[i]))
            return fail(QStringLiteral("the numbers of population %1 are out of range").arg(i + 1));
        // Checked here, so the message names this line rather than the file's last.
        if (auto why = s.rowProblem(i)) return fail(*why);
    }
    if (!label("the allele frequencies")) return std::nullopt;
    for (int i = 0; i < s.numPops; ++i) {
        if (!label("a population heading")) return std::nullopt;
        for (int l = 0; l < s.numLoci; ++l) {
            if (!number(s.freqAt(i, l), "an allele frequency")) return std::nullopt;
            if (auto why = s.freqProblem(i, l)) return fail(*why);
        }
    }
    if (auto why = s.problem()) {   // the sizes and the weighting: no one line is to blame
        err.line = 0;
        err.problem = *why;
        return std::nullopt;
    }
    return s;
}

std::optional<DiversityScenario> readDiversityFile(const QString& path, DiversityReadError& err)
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::DiversityFile, content, &why)) {
        err.line = 0;
        err.problem = why;
        return std::nullopt;
    }
    return readDiversityText(content, err);
}

} // namespace tavir
