#pragma once
// A results file with one item replaced by a value no run writes: the reader refuses the
// file whole, naming the line and the field.

#include "PopulationResults.h"
#include "TextFile.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavir {

struct ItemDamage {
    const char* field;
    int line;           // index into the file's lines
    int item;           // index among the line's items
    const char* value;
};

// Replaces item `item` of a line written as items with their blanks.
inline void setResultsItem(QStringList& lines, int line, int item, const char* value)
{
    QStringList items = lines[line].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    items[item] = QLatin1String(value);
    lines[line] = QLatin1Char(' ') + items.join(QLatin1Char(' '));
}

// Each damage written to a file and read back through read(path, err).
template <class Read>
void expectDamagedFilesRefused(const QStringList& good, const std::vector<ItemDamage>& damages, Read read)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("damaged.txt"));
    for (const ItemDamage& d : damages) {
        SCOPED_TRACE(std::string(d.field) + " " + d.value);
        QStringList lines = good;
        setResultsItem(lines, d.line, d.item, d.value);
        ASSERT_TRUE(writeTextLines(path, lines));
        PopulationResultsError err;
        EXPECT_FALSE(read(path, err));
        EXPECT_EQ(err.line, d.line + 1);
        EXPECT_TRUE(err.text.startsWith(QLatin1String(d.field) + QLatin1String(": "))) << err.text.toStdString();
    }
}

// The kept files of real seeded runs (in folder) read through read(path, err).
template <class Read>
void expectKeptResultsFilesRead(const QString& folder, std::initializer_list<const char*> files, Read read)
{
    for (const char* file : files) {
        PopulationResultsError err;
        EXPECT_TRUE(read(QDir(folder).filePath(QLatin1String(file)), err))
            << file << ": line " << err.line << ": " << err.text.toStdString();
    }
}

} // namespace tavir
