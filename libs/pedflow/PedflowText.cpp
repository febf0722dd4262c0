#include "PedflowText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pedflow {

namespace {

std::string fit(const std::string& text, int width)
{
    if (static_cast<int>(text.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string special(double value, int width)
{
    if (std::isnan(value))
        return fit("NaN", width);
    return fit(value < 0 ? "-Infinity" : "Infinity", width).find('*') == std::string::npos
        ? fit(value < 0 ? "-Infinity" : "Infinity", width)
        : fit(value < 0 ? "-Inf" : "Inf", width);
}

} // namespace

std::string fmtI(long long value, int width)
{
    return fit(std::to_string(value), width);
}

std::string fmtF(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return special(value, width);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    if (text == "-" + std::string("0.") + std::string(static_cast<std::size_t>(decimals), '0'))
        text.erase(0, 1);   // no negative zero
    // The leading zero goes when the field has no room for it.
    if (static_cast<int>(text.size()) > width) {
        if (text.rfind("0.", 0) == 0)
            text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0)
            text.erase(1, 1);
    }
    return fit(text, width);
}

std::string fmtE(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return special(value, width);
    std::string mantissa;
    int exponent = 0;
    if (value == 0.0) {
        mantissa = "0." + std::string(static_cast<std::size_t>(decimals), '0');
    } else {
        // d.ddd e(x) from printf, re-scaled to 0.dddd e(x+1).
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", decimals - 1, std::fabs(value));
        const std::string s = buf;
        const std::size_t e = s.find('e');
        std::string digits = s.substr(0, 1) + (decimals > 1 ? s.substr(2, e - 2) : std::string());
        exponent = std::stoi(s.substr(e + 1)) + 1;
        mantissa = (value < 0 ? "-." : "0.") + digits;
    }
    std::string exp;
    const int ae = std::abs(exponent);
    char buf[16];
    if (ae <= 99)
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', ae);
    else if (ae <= 999)
        std::snprintf(buf, sizeof buf, "%c%03d", exponent < 0 ? '-' : '+', ae);
    else
        return std::string(static_cast<std::size_t>(width), '*');
    exp = buf;
    std::string text = mantissa + exp;
    if (static_cast<int>(text.size()) > width && text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    return fit(text, width);
}

std::string freeForm(float value)
{
    char buf[64];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value)
            break;
    }
    return buf;
}

void placeAt(std::string& line, int column)
{
    line.resize(static_cast<std::size_t>(column - 1), ' ');
}

} // namespace pedflow
