#pragma once
// The Mate window's side of the mate library: the box defaults from the core data, the
// checks the boxes must pass, the work file "mate.dat" (trait 1, breeds 1..4), and how the
// library's run ended, from its report.

#include <QString>
#include <QStringList>

#include <optional>

namespace tavir {

struct CoreData;

// The eleven boxes as numbers, and the report level 0 (low), 1 (medium) or 2 (high).
struct MateBoxes {
    double nSires = 10, nDams = 5, nProg = 4, forProg = 0, openClose = 1, closeFrom = 0;
    double costM = 0, costF = 0, totGen = 5, nGenotypes = 150, ranSeed = 0;
    int reportLevel = 0;
};

// Defaults at load: sires the breeding males, dams per sire the breeding females per male
// in single precision (not rounded), progeny per dam from the drops and the weaning rate,
// rounded and made even; the core data as they stand, whatever the library can take.
MateBoxes mateDefaults(const CoreData& data);
// A box value as text: shortest decimal, no leading blank, no zero before the point.
QString mateBoxText(double v);

// Why the text of box 0..10 (in the order of MateBoxes) cannot be read: a text that is not
// a number as a whole, or nullopt. An empty box reads 0.
std::optional<QString> mateBoxTextProblem(int box, const QString& text);

// Why the library cannot take these boxes, or nullopt: a fraction or a value beyond its field
// where it reads a whole number, fewer than 1 sire or dam or 2 progeny, and its own limits on
// generations, genotypes, progeny and candidates. The message names the box.
std::optional<QString> mateBoxesProblem(const MateBoxes& boxes, const CoreData& data);

// The fourteen records of "mate.dat".
QStringList mateDatLines(const MateBoxes& boxes, const CoreData& data);

// The line that ends the library's report when its run stopped before the last generation (a
// limit of its tables), or nullopt when the report ends with a generation line as a finished
// run leaves it (or cannot be read: opening it then says why).
std::optional<QString> mateStopLine(const QString& reportPath);

} // namespace tavir
