// Random short texts over the characters that matter to the number rules, each judged by the
// rule and by an independent reading (a regular expression for the form, the C library for the
// value; the test runs in the "C" locale).
#include "text/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace {

uint64_t BitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

std::string RandomText(std::mt19937& rng, const std::string& alphabet, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
    return text;
}

// Whether the text is a real, and its value, read without the rule under test.
bool OracleReal(const std::string& text, double& value) {
    static const std::regex form(R"( *([+-]?)([0-9]*)(\.[0-9]*)?([eE][+-]?[0-9]+)?)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    const std::size_t body = text.find_first_not_of(' ');
    if (body == std::string::npos) return false;                        // empty or spaces only
    if (m[2].length() == 0 && !m[3].matched && !m[4].matched) return false;  // a lone sign
    const bool negative = m[1] == "-";
    if (text.find_first_of("123456789", body) == std::string::npos ||
        text.find_first_of("123456789", body) > text.find_first_of("eE", body)) {
        // No non-zero digit before the exponent: zero, whatever the exponent says.
        value = negative ? -0.0 : 0.0;
        return true;
    }
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
}

bool OracleInt(const std::string& text, int32_t& value) {
    static const std::regex decimal(R"( *([+-]?)0*([0-9]+))");
    static const std::regex hex(R"( *(\$|[xX]|0[xX])([0-9A-Fa-f]{1,8}))");
    std::smatch m;
    if (std::regex_match(text, m, hex)) {
        value = static_cast<int32_t>(static_cast<uint32_t>(std::stoul(m[2].str(), nullptr, 16)));
        return true;
    }
    if (!std::regex_match(text, m, decimal)) return false;
    const std::string digits = m[2].str();
    if (digits.size() > 10) return false;
    const long long magnitude = std::stoll(digits);
    const long long v = m[1] == "-" ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

TEST(NumberRulesFuzz, RealRuleAgreesWithOracle) {
    std::mt19937 rng(331);
    int valid = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string text = RandomText(rng, " +-.eE0123456789,x\t", i % 2 ? 8 : 24);
        double expected = 0.0, got = 0.0;
        const bool oracle = OracleReal(text, expected);
        ASSERT_EQ(ParseReal(text, got), oracle) << "[" << text << "]";
        if (oracle) {
            ++valid;
            ASSERT_EQ(BitsOf(got), BitsOf(expected)) << "[" << text << "]";
        }
    }
    EXPECT_GT(valid, 1000) << "the random texts hardly ever form a number";
}

TEST(NumberRulesFuzz, RealRuleOnLongDigitRuns) {
    std::mt19937 rng(1103);
    for (int i = 0; i < 20000; ++i) {
        std::string text = RandomText(rng, "0123456789", 40) + "." + RandomText(rng, "0123456789", 40);
        text += "e" + std::to_string(std::uniform_int_distribution<int>(-400, 400)(rng));
        double expected = 0.0, got = 0.0;
        const bool oracle = OracleReal(text, expected);
        ASSERT_EQ(ParseReal(text, got), oracle) << "[" << text << "]";
        if (oracle) {
            ASSERT_EQ(BitsOf(got), BitsOf(expected)) << "[" << text << "]";
        }
    }
}

TEST(NumberRulesFuzz, IntegerRuleAgreesWithOracle) {
    std::mt19937 rng(2002);
    int valid = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string text = RandomText(rng, " +-$xX0123456789aFfG.", i % 2 ? 6 : 13);
        int32_t expected = 0, got = 0;
        const bool oracle = OracleInt(text, expected);
        ASSERT_EQ(ParseInt(text, got), oracle) << "[" << text << "]";
        if (oracle) {
            ++valid;
            ASSERT_EQ(got, expected) << "[" << text << "]";
        }
    }
    EXPECT_GT(valid, 1000) << "the random texts hardly ever form a number";
}

}  // namespace
