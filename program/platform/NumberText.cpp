#include "NumberText.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavir {

bool parseNumber(const QString& token, double& out)
{
    QByteArray t = token.trimmed().toLatin1();
    if (t.isEmpty()) return false;
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'E';
    // Only digits, sign, point and exponent: no hex, no "inf"/"nan", no locale.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'))
            return false;
    const char* begin = t.constData();
    const char* end = begin + t.size();
    if (*begin == '+') ++begin;
    if (begin == end || *begin == '+') return false;
    double v = 0;
    const auto r = std::from_chars(begin, end, v);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double Val(const QString& text)
{
    const QByteArray t = text.toLatin1();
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
    if (digits == 0) return 0.0;
    qsizetype end = i;
    if (i < n && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
        qsizetype expDigits = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(t[j]))) { ++j; ++expDigits; }
        if (expDigits > 0) end = j;
    }
    std::string s(t.constData() + start, static_cast<size_t>(end - start));
    for (char& c : s)
        if (c == 'd' || c == 'D') c = 'E';
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

namespace {
// Writes the number text of value into out (at least 48 characters) and returns its
// length. The digits are the shortest that read back to the same value in the field's
// precision (to_chars finds them directly); only a value needing more digits than the
// field keeps is rounded to that many.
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
    int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    if (nsig > digits) {
        // More digits than the field keeps: round to that many.
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
        nsig = 0;
        for (p = buf; *p && *p != 'e'; ++p)
            if (*p != '.') sig[nsig++] = *p;
        exp10 = std::atoi(p + 1);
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
        n += std::snprintf(out + n, 16, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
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

PrintLine& PrintLine::nextZone()
{
    const qsizetype pad = ZoneWidth - (m_text.size() % ZoneWidth);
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
