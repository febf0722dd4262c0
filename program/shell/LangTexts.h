#pragma once
// The localised text table: every caption (FV) and message (MV) text of the program under
// its fixed ten-character key, filled from the language text files.

#include <QHash>
#include <QString>
#include <QStringList>

namespace tavir {

class LangTexts {
public:
    // The process-wide table.
    static LangTexts& instance();

    // Whether key is one of the table's 1966 keys (exact, case-sensitive).
    static bool isKey(const QString& key);
    // All keys in ascending order.
    static const QStringList& allKeys();

    // The text under key; empty when no load has filled it (or key is not in the table).
    const QString& text(const QString& key) const;
    // Stores text under key; a key that is not in the table is ignored.
    void store(const QString& key, const QString& text);
    // Every line of a language text file: key in columns 32..41 (trailing blanks removed),
    // text from column 43 to the line end, blanks kept.
    void loadLines(const QStringList& lines);
    // The English texts built into the program; false when they cannot be read.
    bool loadBuiltInEnglish();
    void clear() { m_texts.clear(); }

private:
    QHash<QString, QString> m_texts;
};

// Shorthand for a text of the process-wide table.
inline const QString& LT(const char* key) { return LangTexts::instance().text(QString::fromLatin1(key)); }

} // namespace tavir
