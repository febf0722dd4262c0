/*
 * Writes a scenario as text lines and reads it back through a checking reader. Writer and reader
 * share no table of fields, so the order of items in diversityFileLines and readDiversityText must
 * be changed together. Reading goes strictly forward: DiversityItems takes one item at a time, and
 * the first refusal fills the caller's error and ends the read through a chain of || tests. The
 * sizes come first, then the tables are allocated and filled, and problem() has the last word.
 */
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

// The tables must match the sizes, since at() throws on a short one; problem() is not consulted
// here.
QStringList diversityFileLines(const DiversityScenario& s)
{
    QStringList out;
    const auto labelled = [&](double v, const char* label) {
        out << PrintLine().plain(printNumber(v)).zoned(QString::fromLatin1(label)).text();
    };
    labelled(s.numPops, "Number of populations");
    labelled(s.numConserve, "Number of individuals to conserve");
    labelled(s.numLoci, "Number of marker loci");
    // The reader takes this number and discards it, but the item must keep its place in the order.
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

// Reads the file's items in order. Each number is checked against its own field as it is read,
// so a refusal names its line, the field, the item as written and the range the field takes.
class DiversityItems {
public:
    // The error object is held by reference and written only on a refusal, so it must outlive this
    // reader.
    DiversityItems(const QString& content, DiversityReadError& err) : m_r(content), m_err(err) {}

    // A field that takes any number; 1E400 is beyond its range.
    bool real(double& v, const QString& field) { return read(v, field, NumberField::Double); }
    // A single-precision field (the weighting, a merit).
    bool single(double& v, const QString& field)
    {
        if (!read(v, field, NumberField::Single)) return false;
        return fitsSingle(v) || fail(field, outOfRangeProblem(m_r.item(), NumberField::Single));
    }
    // A frequency, 0..1.
    bool fraction(double& v, const QString& field)
    {
        if (!read(v, field, NumberField::Double, 0, 1)) return false;
        return (v >= 0 && v <= 1) || fail(field, outsideRangeProblem(m_r.item(), 0, 1));
    }
    // A count: the number rounded to the nearest whole number, halves to even, within lo..hi.
    bool count(int& out, const QString& field, int lo, int hi)
    {
        double v = 0;
        if (!read(v, field, NumberField::Double, lo, hi)) return false;
        // The range is tested after rounding: with limits 2 to 20, 1.5 and 20.5 pass as 2 and 20,
        // while 20.6 becomes 21 and is refused.
        const double n = std::nearbyint(v);
        // The negated form refuses NaN too, and the test precedes the cast because converting a
        // double outside the range of int is undefined.
        if (!(n >= lo && n <= hi)) return fail(field, outsideRangeProblem(m_r.item(), lo, hi));
        out = static_cast<int>(n);
        return true;
    }
    // A label or heading, discarded.
    bool label(const QString& what)
    {
        return m_r.skipText() || fail(QString(), QStringLiteral("the file ends before ") + what);
    }

private:
    // lo < hi: the field's own range, which a number beyond any double is told against.
    bool read(double& v, const QString& field, NumberField kind, double lo = 0, double hi = 0)
    {
        if (m_r.readNumber(v, kind)) return true;
        // The end of the file is tested before the other causes. The message already names the
        // field, so fail gets no prefix to add.
        if (m_r.endedEarly()) return fail(QString(), QStringLiteral("the file ends before ") + field);
        if (m_r.outOfRange() && lo < hi) return fail(field, outsideRangeProblem(m_r.item(), lo, hi));
        return fail(field, m_r.problem());
    }
    // Notes the reader's current line and gives back false, so that callers can return it directly
    // or chain it after ||.
    bool fail(const QString& field, const QString& why)
    {
        m_err.line = m_r.line();
        m_err.problem = field.isEmpty() ? why : field + QStringLiteral(": ") + why;
        return false;
    }

    FreeFormatReader m_r;
    DiversityReadError& m_err;
};

// The text needs a %1, which becomes the number counted from 1, as in the written file.
QString ofPopulation(const char* field, int pop)
{
    return QString::fromLatin1(field).arg(pop + 1);
}

} // namespace

std::optional<DiversityScenario> readDiversityText(const QString& content, DiversityReadError& err)
{
    DiversityItems in(content, err);
    DiversityScenario s;
    double unused = 0;
    // Sizes first, so that a damaged count never sizes the tables.
    if (!in.count(s.numPops, QStringLiteral("the number of populations"), DiversityMinPops, DiversityMaxPops)
        || !in.label(QStringLiteral("the first label"))
        || !in.count(s.numConserve, QStringLiteral("the number to conserve"), 0, DiversityMaxCount)
        || !in.label(QStringLiteral("the second label"))
        || !in.count(s.numLoci, QStringLiteral("the number of marker loci"), DiversityMinLoci, DiversityMaxLoci)
        || !in.label(QStringLiteral("the third label"))
        || !in.real(unused, QStringLiteral("the alleles per locus")) || !in.label(QStringLiteral("the fourth label"))
        || !in.single(s.weight, QStringLiteral("the weighting")) || !in.label(QStringLiteral("the fifth label")))
        return std::nullopt;
    // From here the arrays have their final sizes, which the unchecked indexing below relies on.
    s.resizeZeroed();

    if (!in.label(QStringLiteral("the population table"))) return std::nullopt;
    for (int i = 0; i < s.numPops; ++i) {
        // The row's own number must be readable but is discarded: rows are assigned by position,
        // so a file listing 2 before 1 is not reordered. A negative number saved is accepted,
        // unlike a negative number available.
        if (!in.real(unused, ofPopulation("the population number of row %1", i))
            || !in.single(s.merit[i], ofPopulation("the merit of population %1", i))
            || !in.count(s.available[i], ofPopulation("the number available in population %1", i), 0, DiversityMaxCount)
            || !in.count(s.saved[i], ofPopulation("the number saved from population %1", i), -DiversityMaxCount,
                         DiversityMaxCount))
            return std::nullopt;
    }
    if (!in.label(QStringLiteral("the allele frequencies"))) return std::nullopt;
    for (int i = 0; i < s.numPops; ++i) {
        // The heading is skipped without comparing its number; the loop index decides which
        // population the frequencies go to.
        if (!in.label(ofPopulation("the heading of population %1", i))) return std::nullopt;
        for (int l = 0; l < s.numLoci; ++l)
            if (!in.fraction(s.freqAt(i, l), ofPopulation("the allele frequency of population %1", i)
                                                  + QStringLiteral(" at locus %1").arg(l + 1)))
                return std::nullopt;
    }
    // Every item has been checked as it was read; this only guards the tables' sizes.
    if (auto why = s.problem()) {
        err.line = 0;
        err.problem = *why;
        return std::nullopt;
    }
    // Reading stops at the last frequency, so anything after it in the text goes unnoticed.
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
