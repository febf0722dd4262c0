#pragma once
// The core-data editor's 94 cells: which field each shows, how its text is made and how
// an edited text is stored back. Plain functions, so the mapping is tested without a window.

#include "CoreData.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tavir {

enum class CellKind {
    Name,          // text field, stored as typed
    Single,        // single-precision number, 7 significant digits shown
    Double,        // EconWeights (shown by strN(5)), IndexWeights (15 significant digits shown)
    Correlation,   // upper-triangle correlation, shown with a zero before the point
};

struct EditCoreCell {
    QString name;           // objectName of the box: "pname", "Tsd(0)", "DirMeans(17)"
    QString what;           // how a message names the cell
    CellKind kind;
    bool indexInput;        // stored by the index recalculation as well
    std::function<QString*(CoreData&)> text;   // Name cells
    std::function<float*(CoreData&)> single;   // Single and Correlation cells
    std::function<double*(CoreData&)> real;    // Double cells
};

// The cells in the order the window fills them.
const std::vector<EditCoreCell>& editCoreCells();
// Index of the cell with this objectName; -1 when there is none.
int editCoreCellIndex(const QString& name);

// The text a cell shows for the value in data.
QString editCoreCellText(const EditCoreCell& cell, const CoreData& data);
// Texts of all cells, in the order of editCoreCells().
QStringList editCoreCellTexts(const CoreData& data);

// The number typed in a cell: a whole number text ("." as the point, blanks around
// allowed); an empty cell reads 0; nullopt when the text is not a number.
std::optional<double> editCoreCellNumber(const QString& text);

enum class StoreScope { All, IndexInputs };

struct EditCoreStoreResult {
    bool ok = true;
    int badCell = -1;       // the first cell that is not a number, or not one its field holds
    int stored = 0;         // cells written
};

// Writes into data every cell whose text differs from the text it showed (shown), among
// all cells or only the index inputs; then makes both correlation tables symmetric with
// unit diagonals. When an edited number cell is not a number, or one beyond its field's
// range, nothing is written.
EditCoreStoreResult storeEditCoreCells(CoreData& data, const QStringList& texts, const QStringList& shown,
                                       StoreScope scope);

// Why the cell's text was not stored: not a number, or a number beyond the field's range
// (with the range). Either way nothing was stored.
QString editCoreBadCellMessage(const EditCoreCell& cell, const QString& text);

} // namespace tavir
