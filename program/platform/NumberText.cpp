#include "NumberText.h"

#include "WorkNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace tavir {

namespace {

enum class Parsed { Number, NotANumber, TooLarge };

// Whether a token that from_chars finds out of range lies beyond the largest double rather
// than below the smallest: its first nonzero digit stands at a power of ten of 0 or more.
bool beyondLargest(const char* b, const char* e)
{
    if (b != e && (*b == '-' || *b == '+')) ++b;
    long before = 0, index = 0, first = -1;   // digits before the point; first nonzero digit
    bool point = false;
    for (; b != e && *b != 'E' && *b != 'e'; ++b) {
        if (*b == '.') {
            point = true;
            continue;
        }
        if (first < 0 && *b != '0') first = index;
        ++index;
        if (!point) ++before;
    }
    long exponent = 0;
    bool negative = false;
    if (b != e) ++b;   // the E
    if (b != e && (*b == '-' || *b == '+')) negative = *b++ == '-';
    for (; b != e; ++b) exponent = std::min(10 * exponent + (*b - '0'), 1000000L);
    return first >= 0 && before - 1 - first + (negative ? -exponent : exponent) >= 0;
}

// Whether every character of t is one a number is written with: digits, sign, point, exponent
// letter (no hex, no "inf"/"nan", no locale).
bool numberCharsOnly(QStringView t)
{
    for (const QChar ch : t) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e' || c == u'D'
              || c == u'd'))
            return false;
    }
    return true;
}

// The token in [b, e), of number characters only, with E exponents.
Parsed parseToken(const char* b, const char* e, double& out)
{
    if (b == e) return Parsed::NotANumber;
    // One sign at most: after a "+", from_chars would take the "-5" of "+-5".
    if (*b == '+' && (++b == e || *b == '+' || *b == '-')) return Parsed::NotANumber;
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ptr != e) return Parsed::NotANumber;
    if (r.ec == std::errc::result_out_of_range) {
        if (beyondLargest(b, e)) return Parsed::TooLarge;
        v = 0;   // below the smallest double
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return Parsed::NotANumber;
    }
    out = v;
    return Parsed::Number;
}

// A token of number characters only, copied to Latin-1 (D exponents as E) and parsed: on the
// stack when short, else in one buffer of the token's length.
Parsed parseToken(QStringView token, double& out)
{
    const std::size_t n = static_cast<std::size_t>(token.size());
    char small[64];
    std::string large;
    char* b = small;
    if (n > sizeof small) {
        large.resize(n);
        b = large.data();
    }
    const char16_t* from = token.utf16();
    for (std::size_t i = 0; i < n; ++i) b[i] = from[i] == u'd' || from[i] == u'D' ? 'E' : static_cast<char>(from[i]);
    return parseToken(b, b + n, out);
}

QString refusal(Parsed p, QStringView token, NumberField field)
{
    return p == Parsed::TooLarge ? outOfRangeProblem(token, field) : quotedItem(token) + QStringLiteral(" is not a number");
}

// The token without the blanks and tabs around it.
QStringView withoutBlanks(QStringView token)
{
    qsizetype from = 0, to = token.size();
    while (from < to && (token[from] == u' ' || token[from] == u'\t')) ++from;
    while (to > from && (token[to - 1] == u' ' || token[to - 1] == u'\t')) --to;
    return token.sliced(from, to - from);
}

} // namespace

QString quotedItem(QStringView item)
{
    const std::u16string quoted = worknumbers::quotedItem<char16_t>(
        std::u16string_view(reinterpret_cast<const char16_t*>(item.utf16()), static_cast<std::size_t>(item.size())),
        [](std::uint32_t code) {
            const QChar c(static_cast<char16_t>(code));
            return c.isPrint() && (c == u' ' || !c.isSpace());
        });
    return QString::fromStdU16String(quoted);
}

QString quotedNumber(QStringView item)
{
    return item.isEmpty() ? QStringLiteral("an empty item, read as 0,") : quotedItem(item);
}

bool parseNumber(QStringView token, double& out, QString* problem, NumberField field, bool* tooLarge)
{
    const QStringView t = withoutBlanks(token);
    const Parsed p = numberCharsOnly(t) ? parseToken(t, out) : Parsed::NotANumber;
    if (p != Parsed::Number && problem) *problem = refusal(p, t, field);
    if (tooLarge) *tooLarge = p == Parsed::TooLarge;
    return p == Parsed::Number;
}

bool fitsSingle(double value)
{
    // Halfway between the largest float and 2^128: below it a value rounds to the largest float.
    return std::fabs(value) < 0x1.ffffffp127;
}

QString largestNumberText(bool single)
{
    return single ? numberText(std::numeric_limits<float>::max(), 8)
                  : numberText(std::numeric_limits<double>::max(), 17);
}

QString outOfRangeProblem(QStringView token, NumberField field)
{
    if (field == NumberField::Whole)
        return quotedItem(token) + QStringLiteral(" is outside the range of a whole-number field (-2147483647 to 2147483647)");
    const bool single = field == NumberField::Single;
    return quotedItem(token)
        + QStringLiteral(" is outside the range of a %1-precision number (-%2 to %2)")
              .arg(single ? QStringLiteral("single") : QStringLiteral("double"), largestNumberText(single));
}

QString outsideRangeProblem(QStringView token, double lo, double hi)
{
    return quotedNumber(token) + QStringLiteral(" is outside %1..%2").arg(numberText(lo, 15), numberText(hi, 15));
}

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The span [start, end) of the number at the front of t that Val reads (empty when none).
std::pair<qsizetype, qsizetype> valSpan(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && (t[i] == u' ' || t[i] == u'\t')) ++i;
    const qsizetype start = i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) { ++i; ++digits; }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isDigit(t[i])) { ++i; ++digits; }
    }
    if (digits == 0) return {start, start};
    qsizetype end = i;
    if (i < n && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-')) ++j;
        qsizetype expDigits = 0;
        while (j < n && isDigit(t[j])) { ++j; ++expDigits; }
        if (expDigits > 0) end = j;
    }
    return {start, end};
}
} // namespace

QStringView valPrefix(QStringView text)
{
    const auto [start, end] = valSpan(text);
    return text.sliced(start, end - start);
}

double Val(const QString& text)
{
    const QStringView number = valPrefix(text);
    if (number.isEmpty()) return 0.0;
    // from_chars, not strtod: the C library's locale (set from the user's by Qt) may want a
    // decimal comma, which would cut "1.5" to 1.
    std::string s(static_cast<size_t>(number.size()), '0');
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char c = static_cast<char>(number[i].unicode());
        s[static_cast<size_t>(i)] = c == 'd' || c == 'D' ? 'E' : c;
    }
    const char* b = s.data();
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

namespace {
// Writes the number text of value into out (at least 48 characters) and returns its
// length. The digits are the shortest that read back to the same value in the field's
// precision (to_chars finds them directly); only a value needing more digits than the
// field keeps is rounded to that many.
// The decimal exponent after to_chars' "e": sign and digits.
int exponentOf(const char* p)
{
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int e = 0;
    for (; *p >= '0' && *p <= '9'; ++p) e = 10 * e + (*p - '0');
    return negative ? -e : e;
}

int numberChars(double value, int digits, char* out)
{
    if (!std::isfinite(value)) value = 0;
    if (digits <= 7) value = static_cast<float>(value);
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }
    char buf[64];
    const auto r = digits <= 7
        ? std::to_chars(buf, buf + sizeof buf - 1, static_cast<float>(value), std::chars_format::scientific)
        : std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *r.ptr = '\0';
    // Split "-d.ddde±xx" into sign, significant digits and decimal exponent.
    const char* p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    char sig[40];
    int nsig = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') sig[nsig++] = *p;
    int exp10 = *p == 'e' ? exponentOf(p + 1) : 0;
    if (nsig > digits) {
        // More digits than the field keeps: round to that many (as printf's %.*e does).
        const auto rounded = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific,
                                           digits - 1);
        *rounded.ptr = '\0';
        nsig = 0;
        for (p = buf; *p && *p != 'e'; ++p)
            if (*p != '.') sig[nsig++] = *p;
        exp10 = exponentOf(p + 1);
    }
    while (nsig > 1 && sig[nsig - 1] == '0') --nsig;

    int n = 0;
    if (neg) out[n++] = '-';
    if (exp10 >= digits || exp10 < -4) {
        // Exponent form: mantissa d[.ddd], "E", sign, at least two digits.
        out[n++] = sig[0];
        if (nsig > 1) {
            out[n++] = '.';
            for (int i = 1; i < nsig; ++i) out[n++] = sig[i];
        }
        const int e = std::abs(exp10);
        out[n++] = 'E';
        out[n++] = exp10 < 0 ? '-' : '+';
        if (e >= 100) out[n++] = static_cast<char>('0' + e / 100);
        out[n++] = static_cast<char>('0' + e / 10 % 10);
        out[n++] = static_cast<char>('0' + e % 10);
    } else if (exp10 < 0) {
        out[n++] = '.';
        for (int i = 0; i < -exp10 - 1; ++i) out[n++] = '0';
        for (int i = 0; i < nsig; ++i) out[n++] = sig[i];
    } else {
        const int intLen = exp10 + 1;
        for (int i = 0; i < intLen; ++i) out[n++] = i < nsig ? sig[i] : '0';
        if (nsig > intLen) {
            out[n++] = '.';
            for (int i = intLen; i < nsig; ++i) out[n++] = sig[i];
        }
    }
    return n;
}
} // namespace

QString numberText(double value, int digits)
{
    char out[64];
    return QString::fromLatin1(out, numberChars(value, digits, out));
}

QString printNumber(double value, int digits)
{
    char out[64];
    int n = 0;
    if (!(std::isfinite(value) && value < 0 && (digits > 7 ? value : static_cast<float>(value)) < 0)) out[n++] = ' ';
    n += numberChars(value, digits, out + n);
    out[n++] = ' ';
    return QString::fromLatin1(out, n);
}

QString strForm(double value, int digits)
{
    QString s = printNumber(value, digits);
    s.chop(1);
    return s;
}

PrintLine& PrintLine::nextZone()
{
    // Text that ends on a zone boundary already stands at the next zone start.
    const qsizetype pad = (ZoneWidth - m_text.size() % ZoneWidth) % ZoneWidth;
    m_text += QString(pad, u' ');
    return *this;
}

PrintLine& PrintLine::zoned(const QString& text)
{
    if (!m_text.isEmpty()) nextZone();
    m_text += text;
    return *this;
}

} // namespace tavir
