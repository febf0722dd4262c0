/*
 * Checks that numbers in work files are read, refused, quoted and written the same way whatever
 * the process locale. The reading and quoting tests run tables of tokens, each row traced by its
 * token or expected text, and also compare whole refusal messages. The writing tests push one
 * shared set of sample values through the three text routines and compare the results with
 * snprintf, then with themselves after the locale has changed. The C library's locale is the state
 * these tests share: the snprintf comparison needs "C", and the last test switches it only for its
 * own scope.
 */
#include "DecimalCommaLocale.h"
#include "WorkNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using namespace tavir::worknumbers;

namespace {

const char* const Double = "-1.7976931348623157E+308 to 1.7976931348623157E+308";
const char* const Single = "-3.4028235E+38 to 3.4028235E+38";

// Values with exact ties, both signs, zero, the edges of the double range and a spread of
// magnitudes.
std::vector<double> sampleValues()
{
    // 0.7f is a float widened to double, so its digits depart from 0.7 after about seven places
    // and show up at the higher precisions. -0.0 checks that the sign of zero is written.
    std::vector<double> v = {0.0, -0.0, 0.125, -0.125, 0.375, 2.5, 0.5, 1.5, -2.5, 1e-7, 5e-5, 0.7f, 1.0 / 3,
                             99999.95, 123456.789, -9.0, 1e300, -1.5e120, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()};
    // The fixed seed makes every call return the same values in the same order; the locale test
    // calls this twice and pairs the results by index.
    std::mt19937_64 gen(20240611);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> power(-12, 12);
    // The scale is a power of two from 2^-36 to 2^36, so magnitudes stay below about 6.9e11; the
    // extremes come from the list above.
    for (int i = 0; i < 400; ++i)
        v.push_back(std::ldexp(mantissa(gen), power(gen) * 3));
    return v;
}

std::string printed(const char* format, int digits, double value)
{
    // The longest text is the largest double with 8 decimals: 309 digits, the point and 8 more,
    // 318 characters.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, digits, value);
    return buf;
}

} // namespace

TEST(WorkNumbers, ReadRealTakesFreeFormatNumbersAndNamesTheRange)
{
    const double denormal = std::numeric_limits<double>::denorm_min();
    // The value column counts only for Number rows. "10000E305" and ".0001E313" both have their
    // first nonzero digit at 10^309, so the place of the point must not sway the verdict, while
    // ".001E-330" lies at 10^-333 and reads as 0. In a Single field 3.40282346638529E+38 is just
    // above the largest float yet still rounds to it; 3.4028236E+38 is past the halfway point and
    // is refused.
    struct Row { const char* token; Field field; Reading reading; double value; } rows[] = {
        {"0.25", Field::Double, Reading::Number, 0.25}, {".25", Field::Double, Reading::Number, 0.25},
        {"5.", Field::Double, Reading::Number, 5}, {"+1.5D2", Field::Double, Reading::Number, 150},
        {"-1d-2", Field::Double, Reading::Number, -0.01}, {"2E+3", Field::Double, Reading::Number, 2000},
        {"1E-400", Field::Double, Reading::Number, 0}, {"-1D-400", Field::Double, Reading::Number, 0},
        {".001E-330", Field::Double, Reading::Number, 0}, {"0E999999", Field::Double, Reading::Number, 0},
        {"4.94065645841247E-324", Field::Double, Reading::Number, denormal},
        {"1.7976931348623157E+308", Field::Double, Reading::Number, std::numeric_limits<double>::max()},
        {"1E400", Field::Double, Reading::OutOfRange, 0}, {"-1.8D308", Field::Double, Reading::OutOfRange, 0},
        {"10000E305", Field::Double, Reading::OutOfRange, 0}, {".0001E313", Field::Double, Reading::OutOfRange, 0},
        {"3.4028235E+38", Field::Single, Reading::Number, 3.4028235e38},
        {"3.40282346638529E+38", Field::Single, Reading::Number, 3.40282346638529e38},
        {"1E-50", Field::Single, Reading::Number, 1e-50},
        {"3.4028236E+38", Field::Single, Reading::OutOfRange, 0}, {"-1E39", Field::Single, Reading::OutOfRange, 0},
        {"1E400", Field::Single, Reading::OutOfRange, 0},
        {"", Field::Double, Reading::NotANumber, 0}, {"abc", Field::Double, Reading::NotANumber, 0},
        {"1,5", Field::Double, Reading::NotANumber, 0}, {"+-5", Field::Double, Reading::NotANumber, 0},
        {"-", Field::Double, Reading::NotANumber, 0}, {".", Field::Double, Reading::NotANumber, 0},
        {"1E", Field::Double, Reading::NotANumber, 0}, {"1E+", Field::Double, Reading::NotANumber, 0},
        {"inf", Field::Double, Reading::NotANumber, 0}, {"nan", Field::Double, Reading::NotANumber, 0},
        {"0x10", Field::Double, Reading::NotANumber, 0}, {"1E4O0", Field::Double, Reading::NotANumber, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token);
        // 7 is no row's expected value, so finding it afterwards proves that a refused token left
        // the output alone.
        double v = 7;
        EXPECT_EQ(readReal(row.token, v, row.field), row.reading);
        EXPECT_EQ(v, row.reading == Reading::Number ? row.value : 7.0);
    }
    EXPECT_EQ(outOfRangeText("1E400", Field::Double), std::string("'1E400' is outside the range of a double-precision number (") + Double + ")");
    EXPECT_EQ(outOfRangeText("1D39", Field::Single), std::string("'1D39' is outside the range of a single-precision number (") + Single + ")");
}

TEST(WorkNumbers, ReadWholeTakesDigitsWithinThirtyTwoBits)
{
    // -2147483648 would fit in 32 bits but is refused, because the magnitude is checked before the
    // sign is applied. The 23-digit token overflows even long long and so takes the other
    // out-of-range path.
    struct Row { const char* token; Reading reading; std::int32_t value; } rows[] = {
        {"0", Reading::Number, 0}, {"+17", Reading::Number, 17}, {"-2147483647", Reading::Number, -2147483647},
        {"2147483647", Reading::Number, 2147483647}, {"2147483648", Reading::OutOfRange, 0},
        {"-2147483648", Reading::OutOfRange, 0}, {"99999999999999999999999", Reading::OutOfRange, 0},
        {"1.0", Reading::NotANumber, 0}, {"1E3", Reading::NotANumber, 0}, {"", Reading::NotANumber, 0},
        {"-", Reading::NotANumber, 0}, {"+-1", Reading::NotANumber, 0}, {"12a", Reading::NotANumber, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token);
        std::int32_t v = 7;
        EXPECT_EQ(readWhole(row.token, v), row.reading);
        EXPECT_EQ(v, row.reading == Reading::Number ? row.value : 7);
    }
    EXPECT_EQ(outOfRangeText("2147483648", Field::Whole),
              "'2147483648' is outside the range of a whole-number field (-2147483647 to 2147483647)");
}

// An item is quoted short, a Windows-1252 character that does not print by its code.
TEST(WorkNumbers, RefusalsQuoteAnItemShort)
{
    // The zero bytes need the count constructor, since a literal would end at the first one. Each
    // code such as "<U+0000>" takes 8 of the 40 characters; forty nines fit exactly and stay
    // uncut.
    struct Row { std::string token; const char* quoted; } rows[] = {
        {"1O", "'1O'"},
        {"5\xA0", "'5<U+00A0>'"},
        {"\x80\x81", "'\x80<U+0081>'"},   // the euro sign prints; 0x81 has no character
        {std::string(3, '\0'), "'<U+0000><U+0000><U+0000>'"},
        {std::string(40, '9'), "'9999999999999999999999999999999999999999'"},
        {std::string(16 * 1024 * 1024, '9'), "'9999999999999999999999999999999999999999'... (16777216 characters)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quoted);
        EXPECT_EQ(quotedItem(row.token), row.quoted);
    }
    EXPECT_EQ(outOfRangeText(std::string(400, '9'), Field::Double),
              std::string("'9999999999999999999999999999999999999999'... (400 characters) is outside the range of a "
                          "double-precision number (") + Double + ")");
}

// The texts are those the libraries wrote with printf under the "C" locale, byte for byte,
// ties and all.
TEST(WorkNumbers, TextsAreThoseOfPrintfInTheCLocale)
{
    // A null argument only queries the locale. Under another one the reference texts themselves
    // would change, so the test stops here.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (const double v : sampleValues()) {
        SCOPED_TRACE(v);
        // Zero decimals brings out the ties: 2.5 gives "2" and 1.5 gives "2", as exact halves go
        // to the even digit.
        for (int d = 0; d <= 8; ++d) {
            EXPECT_EQ(fixedText(v, d), printed("%.*f", d, v));
            EXPECT_EQ(scientificText(v, d), printed("%.*e", d, v));
        }
        for (int p = 1; p <= 17; ++p)
            EXPECT_EQ(generalText(v, p), printed("%.*g", p, v));
    }
}

// Under a decimal comma the C library would write "0,2500" and cut "0.25" at the point; these
// keep the point.
TEST(WorkNumbers, ADecimalCommaLocaleChangesNothing)
{
    // These must be made before the locale object exists, or both sides of the later comparison
    // would come from the same locale.
    std::vector<std::string> texts;
    for (const double v : sampleValues())
        texts.push_back(fixedText(v, 4) + scientificText(v, 3) + generalText(v, 9));
    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::missing();
    ASSERT_EQ(printed("%.*f", 4, 0.25), "0,2500");   // the fault this guards against
    std::size_t i = 0;
    for (const double v : sampleValues())
        EXPECT_EQ(fixedText(v, 4) + scientificText(v, 3) + generalText(v, 9), texts[i++]) << v;
    double read = 0;
    EXPECT_EQ(readReal("0.25", read), Reading::Number);
    EXPECT_EQ(read, 0.25);
}
