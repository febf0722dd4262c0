#pragma once
// Locale-free conversions between numbers and the texts the program reads and writes.
// (The fixed-width display texts strN/strNLeft live with the core data.)

#include <QString>
#include <QStringView>

namespace tavir {

// The kind of field a number is read for, whose range a refusal names.
enum class NumberField { Double, Single, Whole };

// An item as a refusal quotes it, by the rule the libraries share: "'1O'"; a character that
// does not print by its code, "'5<U+00A0>'"; a long item cut after 40 characters shown, the cut
// marked with the item's length; an empty item named as such.
QString quotedItem(QStringView item);
// The item of a number field, which the free-format reader reads as 0 when it is empty:
// "'1O'", or "an empty item, read as 0,".
QString quotedNumber(QStringView item);

// The whole token must be a number ("." decimal point, optional sign and exponent
// with E or D); false otherwise, and problem (when given) says why with the token as
// written: not a number, or beyond the largest double ("1E400"), which also sets tooLarge.
// A number too small for a double ("1E-400") reads as 0, its nearest double, as a
// single-precision field takes 1E-50. Blanks and tabs around the token are dropped; any other
// character (a no-break space, a form feed) belongs to it. A token of any length is parsed
// from at most one copy of it, in Latin-1: one holding a character no number holds is refused
// as it lies.
bool parseNumber(QStringView token, double& out, QString* problem = nullptr, NumberField field = NumberField::Double,
                 bool* tooLarge = nullptr);

// The edge of a single-precision field, the same in every reader: a value fits when it
// rounds to a finite float, so the largest float's text 3.4028235E+38 and its double text
// 3.40282346638529E+38 both read as it; 3.4028236E+38 does not fit.
bool fitsSingle(double value);
// The shortest text that reads back as the largest value of the field: "3.4028235E+38"
// for single precision, "1.7976931348623157E+308" for double.
QString largestNumberText(bool single);
// A token refused as too large for its field, as written:
// "'1E39' is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)".
QString outOfRangeProblem(QStringView token, NumberField field);
// A token refused as outside its field's own range, as written: "'40000' is outside 0..32767";
// an empty item as read: "an empty item, read as 0, is outside 1..32767".
QString outsideRangeProblem(QStringView token, double lo, double hi);

// The prefix parse of numbers typed into boxes: leading blanks skipped, then the
// longest prefix that reads as a number; empty or non-numeric text reads as 0.
double Val(const QString& text);
// The number text at the front that Val reads ("1.5E3" of " 1.5E3kg"), a view into text; empty
// when none. A reader that must refuse a number beyond its field parses this with parseNumber.
QStringView valPrefix(QStringView text);

// A number as the program's print statement writes it: a blank (or "-") in front, the
// shortest decimal text of at most `digits` significant digits with no zero before the
// point (.25, -.4), exponent form for large or small values (1E-05, 1.5E+07), and one
// blank behind. digits is 7 for single-precision fields, 15 for double; 17 gives a double
// in full (the shortest text that reads back as the same value).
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
