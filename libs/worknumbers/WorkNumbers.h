#pragma once
// Numbers in the libraries' work files, reports and drawing files, read and written with "."
// as the decimal sign whatever the process locale. A library runs inside a host whose C
// locale it does not control (a desktop program takes the user's, which may want a decimal
// comma), so nothing here goes through strtod, printf or a stream's locale.
// Header-only plain C++, shared by evsolve, pedflow and mate; the program quotes the items
// it refuses with the same routine.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace tavir::worknumbers {

// The kind of field a number is read for; a refusal names its range.
enum class Field { Double, Single, Whole };

enum class Reading { Number, NotANumber, OutOfRange };

namespace detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For a well-formed token that from_chars finds out of range: whether it lies beyond the
// largest double rather than below the smallest, that is whether its first nonzero digit
// stands at a power of ten of 0 or more.
inline bool beyondLargest(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    long before = 0, index = 0, first = -1;   // digits before the point; first nonzero digit
    bool point = false;
    for (; i < t.size() && t[i] != 'E' && t[i] != 'e'; ++i) {
        if (t[i] == '.') {
            point = true;
            continue;
        }
        if (first < 0 && t[i] != '0')
            first = index;
        ++index;
        if (!point)
            ++before;
    }
    long exponent = 0;
    bool negative = false;
    if (i < t.size())
        ++i;   // the E
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    for (; i < t.size(); ++i)
        exponent = std::min(10 * exponent + (t[i] - '0'), 1000000L);
    return first >= 0 && before - 1 - first + (negative ? -exponent : exponent) >= 0;
}

} // namespace detail

// A real as a free-format read takes it: [sign] digits [. digits] or [sign] . digits, then
// optionally E or D, [sign] and digits. A value beyond the largest double is out of range; one
// below the smallest reads as 0, its nearest double (a denormal reads as itself). In a Single
// field a value that does not round to a finite float is out of range as well. out is set
// only for a number.
inline Reading readReal(std::string_view token, double& out, Field field = Field::Double)
{
    std::string s(token);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && detail::isDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && detail::isDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0)
        return Reading::NotANumber;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        s[i++] = 'e';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t power = 0;
        while (i < s.size() && detail::isDigit(s[i])) { ++i; ++power; }
        if (power == 0)
            return Reading::NotANumber;
    }
    if (i != s.size())
        return Reading::NotANumber;
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (end != s.data() + s.size())
        return Reading::NotANumber;
    if (ec == std::errc::result_out_of_range) {
        if (detail::beyondLargest(s))
            return Reading::OutOfRange;
        v = 0;
    } else if (ec != std::errc() || !std::isfinite(v)) {
        return Reading::NotANumber;
    }
    // Halfway between the largest float and 2^128: below it a value rounds to the largest float.
    if (field == Field::Single && !(std::fabs(v) < 0x1.ffffffp127))
        return Reading::OutOfRange;
    out = v;
    return Reading::Number;
}

// A whole number written as [sign] digits; beyond -2147483647 .. 2147483647 it is out of range.
inline Reading readWhole(std::string_view token, std::int32_t& out)
{
    std::size_t i = (!token.empty() && (token[0] == '+' || token[0] == '-')) ? 1 : 0;
    if (i == token.size())
        return Reading::NotANumber;
    for (std::size_t j = i; j < token.size(); ++j)
        if (!detail::isDigit(token[j]))
            return Reading::NotANumber;
    long long v = 0;
    const auto [end, ec] = std::from_chars(token.data() + i, token.data() + token.size(), v);
    if (ec == std::errc::result_out_of_range || v > 2147483647LL)
        return Reading::OutOfRange;
    if (ec != std::errc() || end != token.data() + token.size())
        return Reading::NotANumber;
    out = static_cast<std::int32_t>(token[0] == '-' ? -v : v);
    return Reading::Number;
}

// How a refusal quotes an item, in the libraries and in the program alike: between
// apostrophes, each character that does not print (a control, format or unassigned character,
// a space other than the blank) by its code, "<U+00A0>"; at most kQuotedLength characters are
// shown, and a longer item is cut, the cut marked after the closing apostrophe with the item's
// length: "'0000000000'... (10485760 characters)". An empty item is named as such. prints(c)
// tells whether the character of code c shows as itself; Char is char for Windows-1252 bytes
// (whose characters that do not print have their byte as their code) or char16_t.
constexpr std::size_t kQuotedLength = 40;

template <class Char, class Prints>
std::basic_string<Char> quotedItem(std::basic_string_view<Char> item, Prints prints)
{
    auto text = [](const char* ascii) {
        std::basic_string<Char> s;
        for (; *ascii; ++ascii)
            s += static_cast<Char>(*ascii);
        return s;
    };
    if (item.empty())
        return text("an empty item");
    std::basic_string<Char> out(1, Char('\''));
    std::size_t shown = 0, i = 0;
    for (; i < item.size(); ++i) {
        const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(item[i]));
        std::basic_string<Char> piece(1, item[i]);
        if (!prints(code)) {
            constexpr char hex[] = "0123456789ABCDEF";
            piece = text("<U+");
            for (int shift = 12; shift >= 0; shift -= 4)
                piece += static_cast<Char>(hex[(code >> shift) & 0xF]);
            piece += Char('>');
        }
        if (shown + piece.size() > kQuotedLength)
            break;
        out += piece;
        shown += piece.size();
    }
    out += Char('\'');
    if (i < item.size())
        out += text("... (") + text(std::to_string(item.size()).c_str()) + text(" characters)");
    return out;
}

// An item of a library's work file quoted as above: its bytes are Windows-1252 characters.
inline std::string quotedItem(std::string_view item)
{
    return quotedItem<char>(item, [](std::uint32_t b) {
        // The controls, the five codes Windows-1252 leaves unused, the no-break space and the
        // soft hyphen.
        return b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D && b != 0xA0
            && b != 0xAD;
    });
}

// "'1E400' is outside the range of a double-precision number (-1.7976931348623157E+308 to
// 1.7976931348623157E+308)", the token as written.
inline std::string outOfRangeText(std::string_view token, Field field)
{
    std::string text = quotedItem(token) + " is outside the range of ";
    switch (field) {
    case Field::Whole:
        return text + "a whole-number field (-2147483647 to 2147483647)";
    case Field::Single:
        return text + "a single-precision number (-3.4028235E+38 to 3.4028235E+38)";
    case Field::Double:
        break;
    }
    return text + "a double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)";
}

namespace detail {

template <typename... Format>
std::string toText(double value, Format... format)
{
    char buf[400];   // the largest double in full, with up to 60 decimals
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format...);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

} // namespace detail

// The texts printf's "%.*f", "%.*e" and "%.*g" give in the "C" locale.
inline std::string fixedText(double value, int decimals)
{
    return detail::toText(value, std::chars_format::fixed, decimals);
}
inline std::string scientificText(double value, int decimals)
{
    return detail::toText(value, std::chars_format::scientific, decimals);
}
inline std::string generalText(double value, int precision)
{
    return detail::toText(value, std::chars_format::general, precision);
}

} // namespace tavir::worknumbers
