/*
 * Builds the fixed set of text keys from a compact table of number ranges and keeps the loaded
 * texts in a hash. Language lines are cut at fixed columns and pass through one store step that
 * drops unknown keys. Loading never clears the table, so a key the new lines lack keeps its
 * earlier text.
 */
#include "LangTexts.h"

#include "TextFile.h"

#include <QSet>

namespace tavir {
namespace {

struct Family {
    int number;
    int fvLast;                 // FV keys 0001..fvLast (0: none)
    std::initializer_list<int> fvGaps;
    int mvLast;                 // MV keys 0001..mvLast (0: none)
    std::initializer_list<int> mvGaps;
};

// The key families and their gaps.
const Family kFamilies[] = {
    {1, 23, {}, 54, {}},
    {2, 14, {}, 10, {}},
    {3, 9, {}, 8, {}},
    {4, 22, {8}, 27, {}},
    {5, 25, {}, 13, {}},
    {6, 4, {}, 60, {}},
    {7, 32, {}, 30, {}},
    {8, 5, {}, 2, {}},
    {9, 22, {9, 10, 11, 12, 13, 14, 15}, 25, {}},
    {10, 53, {15, 35, 39, 40}, 35, {}},
    {11, 24, {}, 3, {}},
    {12, 27, {}, 17, {}},
    {13, 50, {}, 154, {5, 6, 7, 12}},
    {14, 4, {}, 49, {}},
    {15, 5, {}, 0, {}},
    {16, 8, {}, 18, {}},
    {17, 14, {}, 16, {}},
    {18, 32, {}, 84, {}},
    {19, 5, {}, 0, {}},
    {20, 22, {}, 2, {}},
    {21, 34, {}, 23, {}},
    {22, 112, {}, 134, {}},
    {23, 102, {}, 129, {}},
    {24, 101, {}, 131, {}},
    {25, 22, {}, 63, {}},
    {26, 16, {}, 15, {}},
    {27, 30, {}, 17, {}},
    {28, 0, {}, 13, {}},
    {29, 0, {}, 36, {}},
};

QStringList buildKeys()
{
    // Two lists, joined at the end, put every FV key before the first MV key; with the families in
    // rising order this keeps the whole list ascending.
    QStringList fv, mv;
    auto add = [](QStringList& out, const char* prefix, int family, int last, std::initializer_list<int> gaps) {
        for (int n = 1; n <= last; ++n) {
            if (std::find(gaps.begin(), gaps.end(), n) != gaps.end()) continue;
            // Family 9, number 16 gives "FV009_0016"; its gaps 9 to 15 leave 15 of the 22 FV
            // numbers.
            out << QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(family, 3, 10, QLatin1Char('0')).arg(n, 4, 10, QLatin1Char('0'));
        }
    };
    for (const Family& f : kFamilies) {
        add(fv, "FV", f.number, f.fvLast, f.fvGaps);
        add(mv, "MV", f.number, f.mvLast, f.mvGaps);
    }
    return fv + mv;
}

const QSet<QString>& keySet()
{
    static const QSet<QString> set = [] {
        const QStringList& keys = LangTexts::allKeys();
        return QSet<QString>(keys.begin(), keys.end());
    }();
    return set;
}

} // namespace

LangTexts& LangTexts::instance()
{
    static LangTexts table;
    return table;
}

const QStringList& LangTexts::allKeys()
{
    static const QStringList keys = buildKeys();
    return keys;
}

bool LangTexts::isKey(const QString& key)
{
    return keySet().contains(key);
}

const QString& LangTexts::text(const QString& key) const
{
    // Static because a reference is returned, which must outlive the call; a lookup miss adds
    // nothing to the table.
    static const QString empty;
    const auto it = m_texts.constFind(key);
    return it == m_texts.constEnd() ? empty : it.value();
}

void LangTexts::store(const QString& key, const QString& text)
{
    if (isKey(key)) m_texts.insert(key, text);
}

void LangTexts::loadLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        // A line of 31 characters or fewer ends before the key column.
        if (line.size() < 32) continue;
        QString key = line.mid(31, 10);
        while (key.endsWith(u' ')) key.chop(1);
        // Column 42 is skipped. A line ending at or before it stores an empty text, replacing an
        // earlier one; of duplicate keys the last wins.
        store(key, line.size() > 42 ? line.mid(42) : QString());
    }
}

bool LangTexts::loadBuiltInEnglish()
{
    QStringList lines;
    // A failed read returns before the table is touched.
    if (!readTextLines(QStringLiteral(":/English.lng"), TextFileKind::LanguageFile, lines)) return false;
    loadLines(lines);
    return true;
}

} // namespace tavir
