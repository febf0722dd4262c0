#pragma once
// The Desire parameter file: a plain-text table of any number of traits (names, economic
// values, heritabilities, standard deviations and both correlation matrices) that users write
// with an editor. Lines for n traits:
//   1-2 free text; 3 n; 4 header; 5..4+n one name per line; header; n economic values;
//   header; n heritabilities; header; n standard deviations; header; n correlation rows
//   (above the diagonal phenotypic, below genetic; the diagonal is ignored).
// Numbers are free-format (blanks or commas, "." as the point) and a group of n may run over
// several lines. Lines end in CRLF or LF; the file is Windows-1252.

#include "DesireIndex.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tavir {

struct DesireReadError {
    int line = 0;
    QString reason;
    QString describe() const;   // "line 7: ..."
};

// Reads the whole text into fresh trait data; nullopt (with the reason) when the file is
// damaged or its trait count is not a whole number from 1 to DesireMaxTraits.
std::optional<DesireTraits> parseDesireFile(const QString& content, DesireReadError& err);
std::optional<DesireTraits> readDesireFile(const QString& path, DesireReadError& err);

// One correlation row as the file gives it: fields split at a comma, a tab or a run of blanks
// (leading and trailing blanks removed first). Column j > row goes to corrP(row, j), j < row
// to corrG(row, j); the last field of a row lands in column n when it lies right of the
// diagonal. A field reads as Val reads it (an empty or non-numeric one is 0). False, with the
// reason in problem, when a separator ends a field beyond column n or a number lies beyond the
// range of a single-precision number (named with its correlation and as written).
bool splitCorrelationRow(QStringView line, int row, DesireTraits& t, QString* problem = nullptr);

// The text of a Desire file for the traits; parseDesireFile reads it back the same. The
// program never writes a Desire file: tests and the fuzz target build their files with it.
QString desireFileText(const DesireTraits& t, const QString& title);

} // namespace tavir
