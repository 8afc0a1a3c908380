/*
 * Checks the conversions between numbers and text: doubles to fixed decimals, and text to doubles
 * and 32-bit integers. Tables pin the edge cases, where results are compared by bit pattern if the
 * sign of zero or the last bit matters. The round-trip tests then feed random doubles through
 * printing and reading and use the C library as reference. Printing rounds in two steps, first to
 * 18 significant digits and then to the decimals asked for, and many of the expected texts make
 * sense only with that in mind.
 */
#include "text/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copying the bytes is the defined way to reinterpret them; a pointer cast would break the
// aliasing rules.
double Bits(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

uint64_t BitsOf(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The two steps round ties differently. The 18-digit step goes to even: 1000000000000000.125 has
// 16 digits before the point, so two remain, .12|5 stays .12, and the third decimal is filled with
// 0. The step to the decimals goes away from zero: 0.0625 fits in 18 digits unchanged, and then
// .062|5 becomes .063.
TEST(FloatToFixed, ThreeDecimals)
{
    struct Row {
        const char* name;
        double x;
        std::string text;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"zero", 0.0, "0.000"},
        {"negative zero has no sign", -0.0, "0.000"},
        {"2.5", 2.5, "2.500"},
        {"no thousands separator", 1234567.8, "1234567.800"},
        {"12.5", 12.5, "12.500"},
        {"tiny negative keeps its sign", -0.0004, "-0.000"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "0.000"},
        {"negative smallest subnormal", -std::numeric_limits<double>::denorm_min(), "-0.000"},
        {"exact half away from zero", 0.0625, "0.063"},
        {"negative exact half away from zero", -0.0625, "-0.063"},
        {"exact half 0.0005 is above half when stored", 0.0005, "0.001"},
        // 1.0005 is stored as 1.000499999999999944...; its 18 digits 1.00049999999999994 round down.
        {"just below a half", 1.0005, "1.000"},
        {"just below a half, negative", -1.0005, "-1.000"},
        {"carry into a new digit", 999.9996, "1000.000"},
        {"carry below one", 0.9999996, "1.000"},
        {"negative carry", -9.9996, "-10.000"},
        // Exact ties at the 18th digit go to even: ...062|5 stays, ...187|5 goes up.
        {"18-digit tie to even, even", 300000000000000.0625, "300000000000000.062"},
        {"18-digit tie to even, odd", 300000000000000.1875, "300000000000000.188"},
        {"18-digit tie, larger, even", 1000000000000000.125, "1000000000000000.120"},
        {"18-digit tie, larger, odd", 1000000000000000.375, "1000000000000000.380"},
        {"digits past the 18th are zeros", 1000000000000000128.0, "1000000000000000130.000"},
        {"1e18", 1e18, "1000000000000000000.000"},
        // 1e308 is stored as 1.00000000000000001097...e308.
        {"1e308 in full", 1e308, "100000000000000001" + std::string(291, '0') + ".000"},
        {"largest double in full", DBL_MAX, "179769313486231571" + std::string(291, '0') + ".000"},
        {"most negative double in full", -DBL_MAX, "-179769313486231571" + std::string(291, '0') + ".000"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"infinity", std::numeric_limits<double>::infinity(), "INF"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    // clang-format on
    for (const auto& r : rows) {
        // The old content must be replaced, not appended to, so the text starts out non-empty.
        std::string text = "stale";
        FloatToFixed(3, text, r.x);
        EXPECT_EQ(text, r.text) << r.name;
        // Called without a count of decimals, FixedText must agree with the three decimals passed
        // explicitly above.
        EXPECT_EQ(FixedText(r.x), r.text) << r.name;
    }
}

TEST(FloatToFixed, OtherDecimals)
{
    // A power of two with 19 significant digits gives an exact tie at the 18th. The last two
    // digits are 2|5, so the 2 stays; three times the value ends in 7|5 and goes up to 8. With 26
    // decimals the digit behind the 18th is printed as 0.
    const double tiny = std::ldexp(1.0, -26);  // 1.490116119384765625e-08, 19 significant digits
    struct Row {
        const char* name;
        double x;
        int decimals;
        std::string text;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"no point with 0 decimals", 2.5, 0, "3"},
        {"0 decimals, half away from zero", -2.5, 0, "-3"},
        {"0 decimals, below half", 0.4, 0, "0"},
        {"0 decimals, tiny negative", -0.4, 0, "-0"},
        {"0 decimals, zero", 0.0, 0, "0"},
        {"negative decimals act as 0", 2.5, -2, "3"},
        {"one decimal", 0.05, 1, "0.1"},
        {"two decimals", 1234.5678, 2, "1234.57"},
        {"decimals beyond 18 digits are zeros", 0.1, 20, "0.10000000000000000600"},
        // Exact ties at the 18th digit: to even, not up and not cut.
        {"2^-26 tie stays even", tiny, 26, "0.00000001490116119384765620"},
        {"3*2^-26 tie goes to even", 3 * tiny, 26, "0.00000004470348358154296880"},
        {"2^-26 cut after the 18-digit step", tiny, 25, "0.0000000149011611938476562"},
        {"17 decimals", 0.30000000000000004, 17, "0.30000000000000004"},
    };
    // clang-format on
    for (const auto& r : rows) {
        std::string text;
        FloatToFixed(r.decimals, text, r.x);
        EXPECT_EQ(text, r.text) << r.name;
        EXPECT_EQ(FixedText(r.x, r.decimals), r.text) << r.name;
    }
}

// The text is a borrowed pointer, so a std::string whose c_str() goes into a row must outlive the
// rows.
struct RealRow {
    const char* text;
    bool valid;
    double value;
};

TEST(ParseReal, ValidTexts)
{
    // The smallest positive double. Half of it lies between 2.4703282292062327e-324 and
    // 2.4703282292062328e-324, so the first of these reads as zero and the second as this value.
    const double dmin = std::numeric_limits<double>::denorm_min();
    const std::string manyZeros(400, '0');
    // A one with 400 zeros is beyond the range of a double, yet the exponent brings it back to
    // exactly 1. A reader that converted the digits first and scaled afterwards would end in
    // infinity.
    const std::string longOne = "1" + manyZeros + "e-400";
    // The mirror case: the 1 stands at the 401st decimal, which taken alone would underflow to
    // zero, and e401 lifts it back to 1.
    const std::string longFraction = "0." + manyZeros + "1e401";
    // clang-format off
    const std::vector<RealRow> rows = {
        {"0", true, 0.0},
        {"0.000", true, 0.0},
        {"12.5", true, 12.5},
        {"-12.5", true, -12.5},
        {"+3", true, 3.0},
        {".", true, 0.0},
        {"E5", true, 0.0},
        {"e5", true, 0.0},
        {"-.", true, -0.0},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"   7", true, 7.0},
        {"1e3", true, 1000.0},
        {"1E+3", true, 1000.0},
        {"1e-3", true, 0.001},
        {"-.5e1", true, -5.0},
        {"00012", true, 12.0},
        {"0.1", true, 0.1},
        {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
        {"9007199254740993", true, 9007199254740992.0},  // tie between two doubles: to even
        {"0.30000000000000001665", true, 0.3},
        {"0.3000000000000000166533453693773481063544750213623046875", true, 0.30000000000000004},  // tie: even
        {"0.30000000000000001665334536937734810635447502136230468749", true, 0.3},
        {"1e-400", true, 0.0},
        {"-1e-400", true, -0.0},
        {"4.9406564584124654e-324", true, dmin},
        {"2.4703282292062328e-324", true, dmin},
        {"2.4703282292062327e-324", true, 0.0},
        {"1e-310", true, 1e-310},
        {"2.2250738585072011e-308", true, 2.2250738585072011e-308},
        {"1.7976931348623157e308", true, DBL_MAX},
        {"1.7976931348623158e308", true, DBL_MAX},
        {"-1.7976931348623158e308", true, -DBL_MAX},
        {"0e99999999999999999999", true, 0.0},
        {"1e-99999999999999999999", true, 0.0},
        {longOne.c_str(), true, 1.0},
        {longFraction.c_str(), true, 1.0},
    };
    // clang-format on
    for (const auto& r : rows) {
        double v = -777.0;
        ASSERT_TRUE(ParseReal(r.text, v)) << "[" << r.text << "]";
        // Bits are compared because "-." and "-1e-400" must give -0.0, which == would accept as
        // 0.0.
        EXPECT_EQ(BitsOf(v), BitsOf(r.value)) << "[" << r.text << "] read as " << v;
    }
}

TEST(ParseReal, InvalidTexts)
{
    // The mantissa may lack digits when an exponent is complete, so "E5" is valid, but the
    // exponent itself needs at least one: "E", "1e" and "1e+" fail. Overflow is refused, unlike
    // underflow, which reads as zero. 1.7976931348623159e308 is the nearest refusal to the largest
    // double, since ...158e308 still rounds down to it.
    const std::vector<const char*> rows = {
        "",
        "   ",
        "+",
        "-",
        "1.2.3",
        "1,5",
        "1e",
        "1e+",
        "E",
        "e",
        ".e",
        "1e 5",
        "1 ",
        "1\t",
        "\t1",
        " 1 ",
        "1x",
        "0x10",
        "inf",
        "nan",
        "1e5.5",
        "--1",
        "+-1",
        "1_000",
        "1e400",
        "-1e400",
        "1.7976931348623159e308",
        "\xA0"
        "1",
        "1e99999999999999999999",
        "1e-",
        "e+",
    };
    for (const char* text : rows) {
        double v = -777.0;
        EXPECT_FALSE(ParseReal(text, v)) << "[" << text << "]";
        // A failed read must leave the caller's value alone; -777 is a marker that no row could
        // produce.
        EXPECT_EQ(v, -777.0) << "[" << text << "] changed the value";
    }
}

TEST(ParseInt, Texts)
{
    // Decimal texts must fit the signed range, but hex digits fill the 32 bits as a pattern:
    // $FFFFFFFF is -1 and $80000000 is INT32_MIN. Hex takes no sign, and nine digits such as
    // $123456789 are refused.
    struct Row {
        const char* text;
        bool valid;
        int32_t value;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"0", true, 0},
        {"123", true, 123},
        {"+123", true, 123},
        {"-123", true, -123},
        {"-0", true, 0},
        {"  42", true, 42},
        {"000123", true, 123},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"$1F", true, 31},
        {"x1F", true, 31},
        {"X1f", true, 31},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"  $ff", true, 255},
        {"$0", true, 0},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"$7FFFFFFF", true, INT32_MAX},
        {"0x00000010", true, 16},
        {"", false, 0},
        {"  ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$", false, 0},
        {"x", false, 0},
        {"0x", false, 0},
        {"$123456789", false, 0},
        {"$G", false, 0},
        {"-$1F", false, 0},
        {"+$1F", false, 0},
        {"-0x1", false, 0},
        {"1 ", false, 0},
        {"1\t", false, 0},
        {"\t1", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"12a", false, 0},
        {"$ 1F", false, 0},
        {"$1F ", false, 0},
        {"00x1", false, 0},
        {"- 1", false, 0},
    };
    // clang-format on
    for (const auto& r : rows) {
        int32_t v = 777;
        EXPECT_EQ(ParseInt(r.text, v), r.valid) << "[" << r.text << "]";
        // One check covers both outcomes: the parsed number on success, the untouched 777 on
        // failure.
        EXPECT_EQ(v, r.valid ? r.value : 777) << "[" << r.text << "]";
    }
}

TEST(TextToFloatDef, TrimsSpacesOnly)
{
    // Trailing spaces, which ParseReal refuses, are accepted here, while tabs still lead to the
    // default. "." is a valid zero, so it yields 0.0 and not the default 9.0.
    struct Row {
        const char* text;
        double def, expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"0.000", 5.0, 0.0},
        {"1,5", 7.25, 7.25},
        {"", 7.25, 7.25},
        {"   ", 7.25, 7.25},
        {"12.5\t", 7.25, 7.25},
        {"\t12.5", 7.25, 7.25},
        {"  12.5  ", 7.25, 12.5},
        {"abc", 7.25, 7.25},
        {"12abc", 7.25, 7.25},
        {"1e400", 7.25, 7.25},
        {".", 9.0, 0.0},
        {" -3.5e2 ", 0.0, -350.0},
    };
    // clang-format on
    for (const auto& r : rows) EXPECT_EQ(TextToFloatDef(r.text, r.def), r.expected) << "[" << r.text << "]";
}

// An optional minus, at least one digit, the point and exactly three digits.
bool FixedShape(const std::string& text)
{
    // Digits are expected from here on, so a leading minus is skipped once and a second one fails
    // in the loop.
    const std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    const std::size_t point = text.find('.');
    // The length counted from the point includes the point itself, hence 4 for three decimals: in
    // "-0.000" the point is at 2 and the size is 6. A point right at the start means that no digit
    // precedes it.
    if (point == std::string::npos || point == start || text.size() - point != 4) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (i != point && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

// Doubles spread over every exponent, subnormals included.
std::vector<double> RandomDoubles(std::size_t count)
{
    std::mt19937_64 rng(20021103);
    std::vector<double> values;
    while (values.size() < count) {
        // Uniform random bits make every exponent equally likely, whereas a uniform range of
        // values would yield almost nothing but large magnitudes.
        const double d = Bits(rng());
        // Infinities and NaN are dropped and drawn again, as they print as words and have no
        // digits to read back.
        if (std::isfinite(d)) values.push_back(d);
    }
    // And ordinary table values: masses and speeds with a few decimals.
    std::uniform_real_distribution<double> everyday(-1e6, 1e6);
    // The result holds twice the count asked for: first the bit patterns, then these.
    for (std::size_t i = 0; i < count; ++i) values.push_back(everyday(rng));
    return values;
}

TEST(RoundTrip, FixedTextReadsBackAsItsOwnValue)
{
    for (double x : RandomDoubles(20000)) {
        const std::string text = FixedText(x, 3);
        ASSERT_TRUE(FixedShape(text)) << text;
        double v = -777.0;
        ASSERT_TRUE(ParseReal(text, v)) << text;
        // The reference reading: the C library's conversion in the "C" locale of the test.
        EXPECT_EQ(BitsOf(v), BitsOf(std::strtod(text.c_str(), nullptr))) << text;
        // For large values the 18-digit step sets the error and not the third decimal:
        // 1000000000000000.375 prints as ...380, which is 0.005 away.
        if (std::fabs(x) < 1e12) {
            // Rounding to three decimals moves a value by at most half of 0.001; the small extra
            // allows for the rounding when the text is read back.
            EXPECT_LE(std::fabs(v - x), 0.0005 + 1e-9) << text << " from " << x;
        }
    }
}

TEST(RoundTrip, SeventeenDigitsGiveTheSameDouble)
{
    char buf[64];
    for (double x : RandomDoubles(20000)) {
        // 17 significant digits identify any double. The formats give up to 17, exactly 18 and 26
        // digits, so surplus digits must not disturb the result either.
        for (const char* format : {"%.17g", "%.17e", "%.25e"}) {
            std::snprintf(buf, sizeof buf, format, x);
            double v = -777.0;
            ASSERT_TRUE(ParseReal(buf, v)) << buf;
            EXPECT_EQ(BitsOf(v), BitsOf(x)) << buf;
        }
    }
}

// glibc's "%.17e" is correctly rounded with ties to even, like the 18-digit step.
TEST(RoundTrip, EighteenDigitStepMatchesPrintf)
{
    char buf[64];
    for (double x : RandomDoubles(5000)) {
        // The limits keep the exponent between -3 and 14, so the decimals asked for below stay
        // between 20 and 3.
        if (std::fabs(x) < 1e-3 || std::fabs(x) >= 1e15) continue;
        std::snprintf(buf, sizeof buf, "%.17e", std::fabs(x));
        // The buffer reads "d.", 17 digits, "e" and the signed exponent. Index 0 is the first
        // digit, 2 to 18 are the others, 19 is the "e", so the exponent starts at 20.
        const std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 17);
        const int exp10 = std::atoi(buf + 20);
        // With decimals = 17 - exp10 every one of the 18 digits is printed and none beyond.
        const std::string text = FixedText(std::fabs(x), 17 - exp10);
        std::string printed;
        for (char c : text)
            if (c != '.') printed += c;
        // Below 1 the text opens with zeros that are no significant digits. For 0.25 the exponent
        // is -1, 18 decimals are printed, and once the zero before the point is gone, 18 digits
        // remain to compare.
        const std::size_t first = printed.find_first_not_of('0');
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_EQ(printed.substr(first), digits) << text << " vs " << buf;
    }
}

}  // namespace
