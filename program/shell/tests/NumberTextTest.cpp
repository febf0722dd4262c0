/*
 * Pins down how strN and strNLeft fit a number into a fixed width, padded on the left or on the
 * right. Decimals are given up first, and a value that cannot fit becomes a mark for its sign. The
 * marks come from the language texts, so the fixture stores short ones before each test.
 */
#include "LangTexts.h"
#include "StrN.h"

#include <gtest/gtest.h>

using namespace tavir;

namespace {
struct Marks : ::testing::Test {
    void SetUp() override
    {
        // Distinct texts reveal both the function and the sign: strN must pick the R marks and
        // strNLeft the L marks.
        auto& t = LangTexts::instance();
        t.store("MV029_0033", "L+"); t.store("MV029_0034", "L-");
        t.store("MV029_0035", "R+"); t.store("MV029_0036", "R-");
    }
};
}

TEST_F(Marks, ReferenceRows)
{
    // A zero before the point is dropped to gain a digit, as in "-.000123". At width 5 the
    // positive limit lies between 99999.4, still written 99999, and 99999.45, which gives the
    // mark. The minus sign costs a place, so -9999.5 is already refused.
    struct Row { int width; double value; const char* right; const char* left; } rows[] = {
        {8, 3.14159, " 3.14159", "3.14159 "},
        {8, -0.000123, "-.000123", "-.000123"},
        {8, 1e8, "R+", "L+"},
        {8, 0, "       0", "0       "},
        {8, -2.5, "    -2.5", "-2.5    "},
        {5, 3.14159, "3.142", "3.142"},
        {5, 0.5, "   .5", ".5   "},
        {5, 1234.56, " 1235", "1235 "},
        {5, 9999.7, "10000", "10000"},
        {5, 99999.4, "99999", "99999"},
        {5, 99999.45, "R+", "L+"},
        {5, -9999.4, "-9999", "-9999"},
        {5, -9999.5, "R-", "L-"},
        {5, -1234, "-1234", "-1234"},
        {5, -12345, "R-", "L-"},
        {5, 0.00004, "    0", "0    "},
        {4, 0.25, " .25", ".25 "},
        {1, 5, "5", "5"},
        {1, 0.3, "0", "0"},
        {1, 9.5, "R+", "L+"},
        {5, 100, "  100", "100  "},     // exact power of ten
        {5, 0.1, "   .1", ".1   "},
        // Wide fields with eight digits or more: the whole number, never a cut exponent.
        {8, 12345678, "12345678", "12345678"},
        {9, 123456789, "123456789", "123456789"},
        {10, 12345678.9, "12345678.9", "12345678.9"},
        {12, 12345678.9, "  12345678.9", "12345678.9  "},
        {10, -123456789, "-123456789", "-123456789"},
        {11, 1234567890.4, " 1234567890", "1234567890 "},
        {9, -1.25e-7, "   -1E-07", "-1E-07   "},   // a small exponent form still fits
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " " << r.value);
        EXPECT_EQ(strN(r.width, r.value).toStdString(), r.right);
        EXPECT_EQ(strNLeft(r.width, r.value).toStdString(), r.left);
    }
}

TEST_F(Marks, NonFiniteValuesGiveAMark)
{
    EXPECT_EQ(strN(6, std::numeric_limits<double>::infinity()), "R+");
    EXPECT_EQ(strN(6, -std::numeric_limits<double>::infinity()), "R-");
    // NaN has no usable sign and takes the positive mark.
    EXPECT_EQ(strN(6, std::nan("")), "R+");
}
