/*
 * Turns numbers into right-justified text columns of fixed width. The fixed and exponent forms
 * send non-finite values to a shared helper, give up a leading zero when the column is tight, and
 * finish in one padding step that decides between blanks and asterisks. Nothing is kept between
 * calls.
 */
#include "PedflowText.h"

#include "WorkNumbers.h"

#include <charconv>
#include <cmath>

namespace pedflow {

namespace {

using tavir::worknumbers::fixedText;
using tavir::worknumbers::generalText;
using tavir::worknumbers::scientificText;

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
    // The long word is tried first, and a result of asterisks selects the short one: minus
    // infinity becomes "  -Inf" at width 6 and "***" at width 3.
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
    // Rounding must come before the sign check because it can create the negative zero: -0.001 at
    // two decimals becomes "-0.00", then "0.00".
    std::string text = fixedText(value, decimals);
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
        // d.ddd e(x), re-scaled to 0.dddd e(x+1).
        const std::string s = scientificText(std::fabs(value), decimals - 1);
        // With four decimals, 1234 arrives as "1.234e+03"; its digits 1234 and the exponent raised
        // from 3 to 4 give "0.1234E+04". The digits are already rounded, so moving the point needs
        // no second rounding.
        const std::size_t e = s.find('e');
        std::string digits = s.substr(0, 1) + (decimals > 1 ? s.substr(2, e - 2) : std::string());
        // std::from_chars reads a minus sign but rejects a plus, so the plus is stepped over.
        const char* power = s.data() + e + 1;
        if (*power == '+')
            ++power;
        std::from_chars(power, s.data() + s.size(), exponent);
        exponent += 1;
        mantissa = (value < 0 ? "-." : "0.") + digits;
    }
    const int ae = std::abs(exponent);
    if (ae > 999)
        return std::string(static_cast<std::size_t>(width), '*');
    // E+dd, or the sign and three digits when the exponent needs them.
    std::string exp = ae <= 99 ? std::string("E") : std::string();
    exp += exponent < 0 ? '-' : '+';
    if (ae > 99)
        exp += static_cast<char>('0' + ae / 100);
    exp += static_cast<char>('0' + ae / 10 % 10);
    exp += static_cast<char>('0' + ae % 10);
    std::string text = mantissa + exp;
    // Only positive values and zero still have a zero to drop; negative mantissas were built as
    // "-." above.
    if (static_cast<int>(text.size()) > width && text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    return fit(text, width);
}

std::string freeForm(float value)
{
    std::string text;
    // Nine significant digits identify any finite float, so the loop can stop there. NaN never
    // equals itself and therefore keeps the text of the last pass.
    for (int precision = 6; precision <= 9; ++precision) {
        text = generalText(value, precision);
        float back = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        if (ec == std::errc() && back == value)
            break;
    }
    return text;
}

// The column must be at least 1; column 5 leaves exactly four characters in the line.
void placeAt(std::string& line, int column)
{
    line.resize(static_cast<std::size_t>(column - 1), ' ');
}

} // namespace pedflow
