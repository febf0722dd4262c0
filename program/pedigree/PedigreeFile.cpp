/*
 * Converts between pedigree text and the sire and dam tables, and checks that the tables describe
 * a possible ancestry. Reading collects all records first and calls problem() once at the end,
 * because a parent may be listed after its progeny. Refusals go through PedigreeReadError::fail(),
 * which fills the caller's error and yields the empty optional. Saving only formats the tables and
 * does not call problem().
 */
#include "PedigreeFile.h"

#include "FreeFormatReader.h"
#include "NumberText.h"
#include "TextFile.h"

namespace tavir {

std::optional<QString> Pedigree::problem() const
{
    const int n = count();
    if (dam.size() != sire.size() || n < 0) return QStringLiteral("the sire and dam tables differ in length");
    for (int i = 1; i <= n; ++i)
        for (int p : {sire[i], dam[i]})
            if (p < 0 || p > n)
                return QStringLiteral("animal %1 names parent %2, but the animals are numbered 1 to %3").arg(i).arg(p).arg(n);
    // Kahn's order: every animal whose parents are all placed is placed; what is left lies
    // on a cycle (an animal that is its own ancestor).
    std::vector<int> waiting(n + 1, 0);
    std::vector<std::vector<int>> children(n + 1);
    for (int i = 1; i <= n; ++i)
        for (int p : {sire[i], dam[i]})
            if (p > 0) {
                // A parent that is both sire and dam counts twice here and is also listed twice in
                // children, so the count still comes down to 0. The range check above must come
                // first, as p is used as an index.
                ++waiting[i];
                children[p].push_back(i);
            }
    std::vector<int> ready;
    for (int i = 1; i <= n; ++i)
        if (waiting[i] == 0) ready.push_back(i);
    int placed = 0;
    while (!ready.empty()) {
        const int a = ready.back();
        ready.pop_back();
        ++placed;
        for (int c : children[a])
            if (--waiting[c] == 0) ready.push_back(c);
    }
    if (placed < n) {
        for (int i = 1; i <= n; ++i)
            if (waiting[i] > 0) return QStringLiteral("animal %1 is its own ancestor").arg(i);
    }
    return std::nullopt;
}

QString PedigreeReadError::describe() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

std::optional<Pedigree> parsePedigreeText(const QString& text, PedigreeReadError& error)
{
    FreeFormatReader r(text);
    Pedigree ped;
    for (;;) {
        int id = 0, s = 0, d = 0;
        if (!r.readInt(id)) {
            if (r.endedEarly()) break;   // only blanks and line ends were left
            return error.fail(r.line(), r.problem());
        }
        // Apart from this test the identifier is ignored: "7 0 0 9 1 0 0" gives animals 1 and 2,
        // with 1 the sire of 2.
        if (id == 0) break;
        // Tested after the end record, so a list of exactly the maximum size can still be closed
        // by a 0.
        if (ped.count() == MaxPedigreeAnimals)
            return error.fail(r.line(), QStringLiteral("more than %1 animals").arg(MaxPedigreeAnimals));
        if (!r.readInt(s) || !r.readInt(d)) {
            const QString why = r.endedEarly() ? QStringLiteral("the record of animal %1 is cut short").arg(ped.count() + 1)
                                               : r.problem();
            return error.fail(r.line(), why);
        }
        ped.add(s, d);
    }
    if (auto why = ped.problem()) return error.fail(0, *why);
    return ped;
}

std::optional<Pedigree> readPedigreeFile(const QString& path, PedigreeReadError& error)
{
    QString content, why;
    if (!readTextFile(path, TextFileKind::PedigreeFile, content, &why)) return error.fail(0, why);
    return parsePedigreeText(content, error);
}

QStringList pedigreeLines(const Pedigree& pedigree)
{
    QStringList lines;
    for (int i = 1; i <= pedigree.count(); ++i) {
        PrintLine line;
        // The identifier written is the position, which starts at 1, so no record is taken for the
        // end mark. No closing 0 is written; the parser also stops at the end of the text.
        line.plain(printNumber(i)).nextZone().plain(printNumber(pedigree.sire[i])).plain(printNumber(pedigree.dam[i]));
        lines << line.text();
    }
    return lines;
}

bool writePedigreeFile(const QString& path, const Pedigree& pedigree, QString* error)
{
    return writeTextLines(path, pedigreeLines(pedigree), error);
}

} // namespace tavir
