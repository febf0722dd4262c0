#include "NumberText.h"

#include "WorkNumbers.h"

#include <algorithm>
#include <cctype>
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

// The token in [b, e), rewritten in place (D exponents become E).
Parsed parseToken(char* b, char* e, double& out)
{
    if (b == e) return Parsed::NotANumber;
    // Only digits, sign, point and exponent: no hex, no "inf"/"nan", no locale.
    for (char* p = b; p != e; ++p) {
        if (*p == 'd' || *p == 'D') *p = 'E';
        const char c = *p;
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e')) return Parsed::NotANumber;
    }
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

QString refusal(Parsed p, const QString& token, NumberField field)
{
    return p == Parsed::TooLarge ? outOfRangeProblem(token, field) : quotedItem(token) + QStringLiteral(" is not a number");
}

// The token without the blanks and tabs around it.
QString withoutBlanks(const QString& token)
{
    qsizetype from = 0, to = token.size();
    while (from < to && (token[from] == u' ' || token[from] == u'\t')) ++from;
    while (to > from && (token[to - 1] == u' ' || token[to - 1] == u'\t')) --to;
    return token.mid(from, to - from);
}

} // namespace

QString quotedItem(const QString& item)
{
    const std::u16string quoted = worknumbers::quotedItem<char16_t>(
        std::u16string_view(reinterpret_cast<const char16_t*>(item.utf16()), static_cast<std::size_t>(item.size())),
        [](std::uint32_t code) {
            const QChar c(static_cast<char16_t>(code));
            return c.isPrint() && (c == u' ' || !c.isSpace());
        });
    return QString::fromStdU16String(quoted);
}

QString quotedNumber(const QString& item)
{
    return item.isEmpty() ? QStringLiteral("an empty item, read as 0,") : quotedItem(item);
}

bool parseNumber(const char* begin, const char* end, double& out, QString* problem, NumberField field, bool* tooLarge)
{
    const std::size_t n = static_cast<std::size_t>(end - begin);
    char small[64];
    std::string large;
    char* b = small;
    if (n <= sizeof small) {
        std::memcpy(small, begin, n);
    } else {
        large.assign(begin, end);
        b = large.data();
    }
    const Parsed p = parseToken(b, b + n, out);
    if (p != Parsed::Number && problem) *problem = refusal(p, QString::fromLatin1(begin, static_cast<qsizetype>(n)), field);
    if (tooLarge) *tooLarge = p == Parsed::TooLarge;
    return p == Parsed::Number;
}

bool parseNumber(const QString& token, double& out, QString* problem, NumberField field, bool* tooLarge)
{
    const QString t = withoutBlanks(token);
    QByteArray latin = t.toLatin1();
    const Parsed p = parseToken(latin.data(), latin.data() + latin.size(), out);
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

QString outOfRangeProblem(const QString& token, NumberField field)
{
    if (field == NumberField::Whole)
        return quotedItem(token) + QStringLiteral(" is outside the range of a whole-number field (-2147483647 to 2147483647)");
    const bool single = field == NumberField::Single;
    return quotedItem(token)
        + QStringLiteral(" is outside the range of a %1-precision number (-%2 to %2)")
              .arg(single ? QStringLiteral("single") : QStringLiteral("double"), largestNumberText(single));
}

QString outsideRangeProblem(const QString& token, double lo, double hi)
{
    return quotedNumber(token) + QStringLiteral(" is outside %1..%2").arg(numberText(lo, 15), numberText(hi, 15));
}

namespace {
// The span [start, end) of the number at the front of t that Val reads (empty when none).
std::pair<qsizetype, qsizetype> valSpan(const QByteArray& t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
    const qsizetype start = i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    qsizetype digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++digits; }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return {start, start};
    qsizetype end = i;
    if (i < n && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
        qsizetype expDigits = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(t[j]))) { ++j; ++expDigits; }
        if (expDigits > 0) end = j;
    }
    return {start, end};
}
} // namespace

QString valPrefix(const QString& text)
{
    const QByteArray t = text.toLatin1();
    const auto [start, end] = valSpan(t);
    return QString::fromLatin1(t.constData() + start, end - start);
}

double Val(const QString& text)
{
    const QByteArray t = text.toLatin1();
    const auto [start, end] = valSpan(t);
    if (start == end) return 0.0;
    // from_chars, not strtod: the C library's locale (set from the user's by Qt) may want a
    // decimal comma, which would cut "1.5" to 1.
    std::string s(t.constData() + start, static_cast<size_t>(end - start));
    for (char& c : s)
        if (c == 'd' || c == 'D') c = 'E';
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
