#pragma once

#include <string>

namespace pedflow {

// Fixed-width fields of the report and drawing files; a value that does not
// fit its field fills the field with asterisks.
std::string fmtI(long long value, int width);                 // Iw
std::string fmtF(double value, int width, int decimals);      // Fw.d
std::string fmtE(double value, int width, int decimals);      // Ew.d: 0.1234E+00, -.1234E+00
// A value in free form (shortest text that reads back as the same float).
std::string freeForm(float value);
// Pads or cuts `line` so that the next text starts at column `column` (1-based).
void placeAt(std::string& line, int column);

} // namespace pedflow
