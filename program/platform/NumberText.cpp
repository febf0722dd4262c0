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
// Shortest %.*E mantissa text (1..digits significant) that reads back as value,
// compared in the precision of the field.
std::string shortestE(double value, int digits)
{
    // The shortest text that reads back to the same value in the field's precision;
    // to_chars finds it directly, and only a value needing more digits than the field
    // keeps is rounded to that many.
    char buf[64];
    const auto r = digits <= 7
        ? std::to_chars(buf, buf + sizeof buf - 1, static_cast<float>(value), std::chars_format::scientific)
        : std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *r.ptr = '\0';
    const char* e = std::strchr(buf, 'e');
    const long mantissaDigits = e ? (e - buf) - (buf[0] == '-' ? 1 : 0) - (std::strchr(buf, '.') ? 1 : 0) : digits + 1;
    if (e && mantissaDigits <= digits) {
        std::string out(buf);
        out[static_cast<size_t>(e - buf)] = 'E';
        return out;
    }
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, value);
    return buf;
}
}

QString numberText(double value, int digits)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (digits <= 7) value = static_cast<float>(value);
    if (value == 0.0) return QStringLiteral("0");
    const std::string e = shortestE(value, digits);     // e.g. "-1.25E-01"
    const auto ePos = e.find('E');
    std::string mant = e.substr(0, ePos);
    const int exp10 = std::atoi(e.c_str() + ePos + 1);
    const bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digitsOnly;
    for (char c : mant)
        if (c != '.') digitsOnly += c;
    while (digitsOnly.size() > 1 && digitsOnly.back() == '0') digitsOnly.pop_back();

    std::string out;
    if (exp10 >= digits || exp10 < -4) {
        // Exponent form: mantissa d[.ddd], "E", sign, at least two digits.
        out = digitsOnly.substr(0, 1);
        if (digitsOnly.size() > 1) out += "." + digitsOnly.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        out += eb;
    } else if (exp10 < 0) {
        out = "." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digitsOnly;
    } else {
        const size_t intLen = static_cast<size_t>(exp10) + 1;
        if (digitsOnly.size() <= intLen) {
            out = digitsOnly + std::string(intLen - digitsOnly.size(), '0');
        } else {
            out = digitsOnly.substr(0, intLen) + "." + digitsOnly.substr(intLen);
        }
    }
    if (neg) out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

QString printNumber(double value, int digits)
{
    const QString t = numberText(value, digits);
    return t.startsWith(u'-') ? t + u' ' : u' ' + t + u' ';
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
