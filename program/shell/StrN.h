#pragma once
// Numbers as text of a fixed width for tables, listings and read-outs: rounded to as many
// decimals as the width leaves room for (at most 7 significant digits, "." as the point,
// no zero before the point), or the localised overflow mark when the number does not fit.

#include <QString>

namespace tavir {

QString strN(int width, double value);       // right-aligned
QString strNLeft(int width, double value);   // left-aligned

// The same number text with overflow marks of the caller's choice (Connect and other
// windows that carry their own marks).
QString strNWithMarks(int width, double value, const QString& tooLarge, const QString& tooSmall, bool leftAligned = false);

} // namespace tavir
