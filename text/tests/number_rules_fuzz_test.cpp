// Random short texts over the characters that matter to the number rules, each judged by the
// rule and by the reference reading the fuzz harnesses use too (fuzz/number_rules.h: plain loops
// for the form, the C library for the value; the test runs in the "C" locale).
#include "text/numbers.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/number_rules.h"

namespace {

// Comparing bit patterns tells -0.0 from 0.0, which == does not, and allows no rounding tolerance.
uint64_t BitsOf(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The alphabet must not be empty, or size() - 1 would wrap around. A length of 0 is possible, so
// the empty text is tried too.
std::string RandomText(std::mt19937& rng, const std::string& alphabet, int maxLength)
{
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
    return text;
}

TEST(NumberRulesFuzz, RealRuleAgreesWithOracle)
{
    // The fixed seed makes every run draw the same texts, so a failure can be repeated.
    std::mt19937 rng(331);
    int valid = 0;
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds stay within 8 characters, where a valid number is likelier; even rounds go up
        // to 24 for longer mixtures.
        const std::string text = RandomText(rng, " +-.eE0123456789,x\t", i % 2 ? 8 : 24);
        double expected = 0.0, got = 0.0;
        const bool oracle = fuzzcheck::ReferenceReal(text, expected);
        ASSERT_EQ(ParseReal(text, got), oracle) << "[" << text << "]";
        if (oracle) {
            ++valid;
            ASSERT_EQ(BitsOf(got), BitsOf(expected)) << "[" << text << "]";
        }
    }
    // If nearly all texts were refused by both sides, the loop would pass without comparing
    // values.
    EXPECT_GT(valid, 1000) << "the random texts hardly ever form a number";
}

TEST(NumberRulesFuzz, RealRuleOnLongDigitRuns)
{
    std::mt19937 rng(1103);
    for (int i = 0; i < 20000; ++i) {
        std::string text = RandomText(rng, "0123456789", 40) + "." + RandomText(rng, "0123456789", 40);
        // Exponents up to 400 either way reach beyond the range of a double, so overflow and
        // underflow are drawn along with ordinary values.
        text += "e" + std::to_string(std::uniform_int_distribution<int>(-400, 400)(rng));
        double expected = 0.0, got = 0.0;
        const bool oracle = fuzzcheck::ReferenceReal(text, expected);
        ASSERT_EQ(ParseReal(text, got), oracle) << "[" << text << "]";
        if (oracle) {
            ASSERT_EQ(BitsOf(got), BitsOf(expected)) << "[" << text << "]";
        }
    }
}

TEST(NumberRulesFuzz, IntegerRuleAgreesWithOracle)
{
    std::mt19937 rng(2002);
    int valid = 0;
    for (int i = 0; i < 200000; ++i) {
        // "G" is there as a letter just past the hex digits, next to "a", "F" and "f", which are
        // valid only after a hex prefix.
        const std::string text = RandomText(rng, " +-$xX0123456789aFfG.", i % 2 ? 6 : 13);
        int32_t expected = 0, got = 0;
        const bool oracle = fuzzcheck::ReferenceInt(text, expected);
        ASSERT_EQ(ParseInt(text, got), oracle) << "[" << text << "]";
        if (oracle) {
            ++valid;
            ASSERT_EQ(got, expected) << "[" << text << "]";
        }
    }
    EXPECT_GT(valid, 1000) << "the random texts hardly ever form a number";
}

}  // namespace
