/*
 * Turns the text of a parameter file into DesireTraits and writes such a text from them.
 * parseDesireFile walks one FreeFormatReader from top to bottom, mixing whole-line reads with
 * free-format number reads, so the order of its calls is the file's layout. Correlation rows
 * arrive as raw lines, and splitCorrelationRow fills one triangle of each matrix from them; mirror
 * completes both at the end. A refusal travels up as text in problem and gets its line number in
 * parseDesireFile.
 */
#include "DesireFile.h"

#include "FreeFormatReader.h"
#include "NumberText.h"
#include "TextFile.h"

#include <QStringList>


namespace tavir {

namespace {

// count free-format numbers from the reader: an empty item between two commas reads as 0, a
// group may run over several lines, and what follows its last number on that line is the
// next line the caller reads. field names number i ("the heritability of trait %1") in a refusal.
// single: the numbers are held where a single-precision number must hold them, and one
// beyond its range is refused.
bool readNumbers(FreeFormatReader& r, int count, std::vector<double>& out, const char* field, QString& problem,
                 bool single = false)
{
    // The caller hands in the same vector for each group, so old numbers must go first. After a
    // refusal it holds the numbers read up to that point.
    out.clear();
    while (static_cast<int>(out.size()) < count) {
        const QString name = QString::fromLatin1(field).arg(out.size() + 1);
        double v = 0;
        if (!r.readNumber(v, single ? NumberField::Single : NumberField::Double)) {
            problem = r.endedEarly() ? QStringLiteral("the file ends before ") + name : name + QStringLiteral(": ") + r.problem();
            return false;
        }
        if (single && !fitsSingle(v)) {
            problem = name + QStringLiteral(": ") + outOfRangeProblem(r.item(), NumberField::Single);
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// The number of traits: a whole number from 1 to DesireMaxTraits.
bool readTraitCount(FreeFormatReader& r, int& n, QString& problem)
{
    const QString name = QStringLiteral("the number of traits");
    long count = 0;
    if (!r.readInt(count)) {
        // A count too large for the reader gets the same 1 to DesireMaxTraits message as one that
        // reads but fails the check below.
        problem = r.endedEarly() ? QStringLiteral("the file ends before ") + name
                  : name + QStringLiteral(": ") + (r.outOfRange() ? outsideRangeProblem(r.item(), 1, DesireMaxTraits) : r.problem());
        return false;
    }
    // Checked while still a long, so the narrowing to int below cannot change the value.
    if (count < 1 || count > DesireMaxTraits) {
        problem = name + QStringLiteral(": ") + outsideRangeProblem(r.item(), 1, DesireMaxTraits);
        return false;
    }
    n = static_cast<int>(count);
    return true;
}

} // namespace

QString DesireReadError::describe() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

bool splitCorrelationRow(QStringView rawLine, int row, DesireTraits& t, QString* problem)
{
    const int n = t.n;
    // Blanks at either end go; tabs stay and make fields.
    qsizetype from = 0, to = rawLine.size();
    while (from < to && rawLine.at(from) == u' ') ++from;
    while (to > from && rawLine.at(to - 1) == u' ') --to;
    const QStringView line = rawLine.sliced(from, to - from);
    // A field's number as Val reads it; one beyond a single-precision number is refused.
    auto value = [&](QStringView field, double& v) {
        const QStringView number = valPrefix(field);
        v = 0;
        if (number.isEmpty()) return true;
        QString why;
        if (!parseNumber(number, v, &why, NumberField::Single)) {
            if (problem) *problem = why;
            return false;
        }
        if (fitsSingle(v)) return true;
        if (problem) *problem = outOfRangeProblem(number, NumberField::Single);
        return false;
    };
    auto store = [&](int j, QStringView field) {
        double v = 0;
        // The diagonal is passed over before its field is looked at, so any text may stand there.
        if (j == row) return true;
        if (!value(field, v)) {
            if (problem)
                *problem = (j > row ? QStringLiteral("the phenotypic correlation of traits %1 and %2").arg(row).arg(j)
                                    : QStringLiteral("the genetic correlation of traits %1 and %2").arg(j).arg(row))
                           + QStringLiteral(": ") + *problem;
            // By now problem holds the correlation's name in front of the reason that value gave.
            return false;
        }
        (j > row ? t.corrP(row, j) : t.corrG(row, j)) = v;
        return true;
    };
    // A field runs from after one separator to the next; a blank after a blank separates nothing.
    qsizetype fieldStart = 0;
    // Column of the field being gathered; it moves on at each separator that ends a field.
    int j = 1;
    QChar previous;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Only blanks collapse. In "0.2  0.3" the second blank just moves the field start, but a
        // blank straight after a comma still ends a field, an empty one that reads as 0.
        if (c == u' ' && previous == u' ') {
            fieldStart = i + 1;
            continue;
        }
        previous = c;
        if (c == u' ' || c == u',' || c == u'\t') {
            if (j > n) {
                if (problem) *problem = QStringLiteral("the row has more than %1 correlations").arg(n);
                return false;
            }
            if (!store(j, line.sliced(fieldStart, i - fieldStart))) return false;
            ++j;
            fieldStart = i + 1;
        }
    }
    // No separator follows the last field, so the loop has not stored it. In row 4 of 4 traits
    // three separators leave j at 4, the diagonal, and the field is skipped.
    return j <= row || store(n, line.sliced(fieldStart));
}

std::optional<DesireTraits> parseDesireFile(const QString& content, DesireReadError& err)
{
    FreeFormatReader r(content);
    auto fail = [&](const QString& reason) {
        // The line is taken from the reader at this moment, so fail has to be called before
        // anything more is read.
        err.line = r.line();
        err.reason = reason;
        return std::nullopt;
    };
    QStringView text;
    if (!r.readLine(text) || !r.readLine(text)) return fail(QStringLiteral("the file ends before the number of traits"));
    QString problem;
    int count = 0;
    if (!readTraitCount(r, count, problem)) return fail(problem);
    DesireTraits t;
    // Must come before any value is stored: it gives each list n + 1 places, with place 0 unused.
    t.resize(count);
    const int n = t.n;
    // The header's wording is not checked; the line is only consumed.
    if (!r.readLine(text)) return fail(QStringLiteral("the file ends before the trait names"));
    for (int i = 1; i <= n; ++i) {
        if (!r.readLine(text)) return fail(QStringLiteral("the file ends before the trait names"));
        t.label[static_cast<size_t>(i)] = text.toString();
    }
    // The entries stand in file order and point into t, so t must not be resized while they are in
    // use.
    const struct { std::vector<double>* values; const char* field; } groups[] = {
        {&t.econ, "the economic value of trait %1"},
        {&t.h2, "the heritability of trait %1"},
        {&t.sd, "the standard deviation of trait %1"},
    };
    std::vector<double> numbers;
    for (const auto& group : groups) {
        if (!r.readLine(text)) return fail(QStringLiteral("the file ends before a header line"));
        // Heritabilities and standard deviations must fit single precision; economic values may
        // use the full double range.
        if (!readNumbers(r, n, numbers, group.field, problem, group.values != &t.econ)) return fail(problem);
        for (int i = 1; i <= n; ++i) (*group.values)[static_cast<size_t>(i)] = numbers[static_cast<size_t>(i - 1)];
    }
    if (!r.readLine(text)) return fail(QStringLiteral("the file ends before the correlation table"));
    for (int i = 1; i <= n; ++i) {
        if (!r.readLine(text)) return fail(QStringLiteral("the file ends before the correlation table is complete"));
        if (!splitCorrelationRow(text, i, t, &problem)) return fail(problem);
    }
    // Needs all the rows: row 1 brings the phenotypic correlation of traits 1 and 2, but their
    // genetic one comes only with row 2.
    t.mirror();
    return t;
}

std::optional<DesireTraits> readDesireFile(const QString& path, DesireReadError& err)
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::DesireFile, content, &why)) {
        err.line = 0;
        err.reason = why;
        return std::nullopt;
    }
    return parseDesireFile(content, err);
}

QString desireFileText(const DesireTraits& t, const QString& title)
{
    // Full precision, so that the file reads back the same numbers.
    auto num = [](double v) { return QString::number(v, 'g', 17); };
    QStringList lines;
    // The title must not contain a line break, because the parser skips exactly two lines before
    // the number of traits. The same holds for each trait name below.
    lines << title << QStringLiteral("Desired-gains index parameters") << QString::number(t.n)
          << QStringLiteral("Trait names");
    for (int i = 1; i <= t.n; ++i) lines << t.label[static_cast<size_t>(i)];
    auto group = [&](const char* header, const std::vector<double>& v) {
        lines << QString::fromLatin1(header);
        QStringList items;
        for (int i = 1; i <= t.n; ++i) items << num(v[static_cast<size_t>(i)]);
        lines << items.join(u' ');
    };
    group("Economic values", t.econ);
    group("Heritabilities", t.h2);
    group("Phenotypic standard deviations", t.sd);
    lines << QStringLiteral("Correlations: phenotypic above the diagonal, genetic below");
    // For two traits the rows are "1 rP" and "rG 1", with rP from corrP(1, 2) and rG from corrG(2,
    // 1).
    for (int i = 1; i <= t.n; ++i) {
        QStringList items;
        for (int j = 1; j <= t.n; ++j)
            items << (j > i ? num(t.corrP(i, j)) : j < i ? num(t.corrG(i, j)) : QStringLiteral("1"));
        lines << items.join(u' ');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace tavir
