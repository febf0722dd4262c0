/*
 * Turns failures of the text file and of the item reader into one PopulationInputError, so that
 * callers test a bool and then read kind, line and detail.
 */
#include "PopulationInput.h"

#include "TextFile.h"

namespace tavir {

bool readInputHead(ItemReader& r, const char* tag, PopulationInputError& err)
{
    err = {};
    QStringView line;
    for (int n = 1; n <= 3; ++n) {
        if (!r.reader().readLine(line)) {
            err = {n == 3 ? PopulationInputError::Kind::WrongTag : PopulationInputError::Kind::BadItem, n,
                   QStringLiteral("the file ends before line 3")};
            return false;
        }
    }
    // Only the third line is still held here.
    if (line != QLatin1String(tag)) {
        err = {PopulationInputError::Kind::WrongTag, 3, quotedItem(line)};
        return false;
    }
    return true;
}

bool readInputText(const QString& path, QString& content, PopulationInputError& err)
{
    QString why;
    if (readTextFile(path, TextFileKind::InputFile, content, &why)) return true;
    err = {PopulationInputError::Kind::Unreadable, 0, why};
    return false;
}

bool inputItemsRead(const ItemReader& r, PopulationInputError& err)
{
    if (r.ok()) return true;
    err = {PopulationInputError::Kind::BadItem, r.error().line, r.error().text};
    return false;
}

} // namespace tavir
