/*
 * Checks how a typed delay is read as a number and which text is left in the field on exit.
 * Numbers are held within 55 to 3000, and text that is no whole number reads as 55.
 */
#include "text/delayfield.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A number within the limits keeps its text, as " 200" and "$64" do; one outside is rewritten, so
// "$10", which is 16, becomes "55". Blank text becomes "100" on exit, though it reads as 55.
TEST(Delay, ValueAndTextOnExit)
{
    struct Case {
        const char* text;
        int value;
        std::string onExit;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"100", 100, "100"},
        {"", 55, "100"},
        {"    ", 55, "100"},
        {"20", 55, "55"},
        {"54", 55, "55"},
        {"55", 55, "55"},
        {"0", 55, "55"},
        {"-5", 55, "55"},
        {"3000", 3000, "3000"},
        {"3001", 3000, "3000"},
        {"2147483647", 3000, "3000"},
        {"2147483648", 55, "2147483648"},  // beyond a whole number: stands, reads 55
        {"abc", 55, "abc"},
        {"12.5", 55, "12.5"},
        {"100 ", 55, "100 "},  // a trailing space makes it no whole number
        {" 200", 200, " 200"},
        {"$64", 100, "$64"},
        {"$10", 55, "55"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(DelayValue(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(DelayTextOnExit(c.text), c.onExit) << '"' << c.text << '"';
    }
}

}  // namespace
