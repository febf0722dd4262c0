#pragma once
// Locale-free conversions between numbers and the texts the program reads and writes.
// (The fixed-width display texts strN/strNLeft live with the core data.)

#include <QString>

namespace tavir {

// The whole token must be a number ("." decimal point, optional sign and exponent
// with E or D); false otherwise. Non-finite results are refused.
bool parseNumber(const QString& token, double& out);
// The same rules on the Latin-1 characters [begin, end), with no blanks around them.
bool parseNumber(const char* begin, const char* end, double& out);

// The prefix parse of numbers typed into boxes: leading blanks skipped, then the
// longest prefix that reads as a number; empty or non-numeric text reads as 0.
double Val(const QString& text);

// A number as the program's print statement writes it: a blank (or "-") in front, the
// shortest decimal text of at most `digits` significant digits with no zero before the
// point (.25, -.4), exponent form for large or small values (1E-05, 1.5E+07), and one
// blank behind. digits is 7 for single-precision fields, 15 for double.
QString printNumber(double value, int digits = 7);

// The bare number text (no surrounding blanks): "-.4", "1E-05".
QString numberText(double value, int digits = 7);

// A number's Str form: printNumber without the blank behind (" .25", "-2").
QString strForm(double value, int digits = 7);

// A line of print zones 14 characters wide (columns 1, 15, 29, ...).
class PrintLine {
public:
    static constexpr int ZoneWidth = 14;
    // Moves to the next zone start at or after the text written so far, then writes.
    PrintLine& zoned(const QString& text);
    // Writes right after what stands.
    PrintLine& plain(const QString& text) { m_text += text; return *this; }
    // Pads with blanks to the next zone start at or after the text written so far.
    PrintLine& nextZone();
    const QString& text() const { return m_text; }
private:
    QString m_text;
};

} // namespace tavir
