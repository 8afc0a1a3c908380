// The number rules, fixed-point writing, the word search and the line split on arbitrary bytes,
// each held against a reading of its own (fuzz/number_rules.h for the numbers, plain loops for
// the words and lines).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/number_rules.h"
#include "text/numbers.h"
#include "text/strutil.h"

using fuzzcheck::Shown;

namespace {

// Runs one fuzz input through the number, fixed-point, word and line-split code and aborts on the
// first disagreement with an independent reading. The entry point hands the whole input to the
// parsing and line-split checks, then reuses its leading bytes as a double with a decimal count,
// and as a word number with the text to search. No state is carried from one input to the next.
// The fixed-point check reads its text back through ParseReal, so it leans on the function that
// the earlier checks test.
std::string Bits(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", x, x);
    return buf;
}

// Compares bit patterns, so 0.0 and -0.0 differ and a NaN equals itself when its bits match; ==
// would give the opposite answer in both cases.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckParseReal(std::string_view text)
{
    // Preset so that a write to the output shows: a refused text must leave exactly these bits
    // behind.
    const double sentinel = 12345.25;
    double value = sentinel;
    const bool ok = ParseReal(text, value);

    double expected = 0;
    if (!fuzzcheck::ReferenceReal(text, expected)) {
        CHECK(!ok, "ParseReal accepted " + Shown(text) + " (no real, or beyond the double range) as " + Bits(value));
        CHECK(SameDouble(value, sentinel), "ParseReal changed the value on a refused text " + Shown(text));
        return;
    }
    CHECK(ok, "ParseReal refused " + Shown(text) + ", the reference reads " + Bits(expected));
    CHECK(SameDouble(value, expected),
          "ParseReal read " + Shown(text) + " as " + Bits(value) + ", the reference as " + Bits(expected));

    // Leading spaces never matter; a trailing one always does.
    double spaced = sentinel;
    // Reached only for accepted texts: with "1.5", " 1.5" must give the same bits and "1.5 " must
    // be refused.
    CHECK(ParseReal(" " + std::string(text), spaced) && SameDouble(spaced, value),
          "a leading space changed the reading of " + Shown(text));
    double trailing = sentinel;
    CHECK(!ParseReal(std::string(text) + " ", trailing), "a trailing space was accepted after " + Shown(text));
}

void CheckParseInt(std::string_view text)
{
    const int32_t sentinel = 0x5A5A5A5A;
    int32_t value = sentinel;
    const bool ok = ParseInt(text, value);

    int32_t expected = 0;
    const bool expectOk = fuzzcheck::ReferenceInt(text, expected);

    // Agreement on acceptance comes first, so below it a true ok also means that expected was
    // filled in.
    CHECK(ok == expectOk, "ParseInt " + std::string(ok ? "accepted " : "refused ") + Shown(text));
    if (ok)
        CHECK(value == expected, "ParseInt read " + Shown(text) + " as " + std::to_string(value) + ", expected " +
                                     std::to_string(expected));
    else
        CHECK(value == sentinel, "ParseInt changed the value on a refused text " + Shown(text));
}

// Unlike ParseReal, this reading drops trailing spaces too: " 1.5 " gives 1.5. Only the space
// character is trimmed, and a blank or refused text gives the default.
void CheckTextToFloatDef(std::string_view text)
{
    const double def = -7.5;
    const size_t first = text.find_first_not_of(' ');
    double expected = def;
    if (first != std::string_view::npos) {
        const size_t last = text.find_last_not_of(' ');
        double v = 0;
        if (fuzzcheck::ReferenceReal(text.substr(first, last - first + 1), v)) expected = v;
    }
    const double got = TextToFloatDef(text, def);
    CHECK(SameDouble(got, expected), "TextToFloatDef read " + Shown(text) + " as " + Bits(got));
}

// Every finite value written by FixedText reads back, within half a unit of the last decimal
// (plus the rounding of the value itself to 18 digits and back to a double).
void CheckFixedRoundTrip(double x, int decimals)
{
    const std::string text = FixedText(x, decimals);
    // Non-finite values have fixed spellings, a NaN without regard to its sign, and stop here
    // because the decimal and read-back checks need a finite number.
    if (!std::isfinite(x)) {
        CHECK(text == (std::isnan(x) ? "NAN"
                       : x < 0       ? "-INF"
                                     : "INF"),
              "FixedText of " + Bits(x) + " gave " + Shown(text));
        return;
    }
    // The decimal count is expected to be clamped to 0..400: -4 writes none, 508 writes 400.
    const int d = decimals < 0 ? 0 : decimals > 400 ? 400 : decimals;
    const size_t point = text.find('.');
    if (d == 0) {
        CHECK(point == std::string::npos, "FixedText with no decimals wrote a point: " + Shown(text));
    } else {
        CHECK(point != std::string::npos && text.size() - point - 1 == static_cast<size_t>(d),
              "FixedText(" + Bits(x) + ", " + std::to_string(decimals) + ") has the wrong decimals: " + Shown(text));
    }
    // ParseReal accepts an exponent and leading spaces, so the read-back below would not notice
    // either.
    CHECK(text.find_first_of("eE ") == std::string::npos, "FixedText wrote an exponent or space: " + Shown(text));
    // Negative zero is written without a minus, but a negative value that rounds to zero keeps it:
    // -0.0001 with three decimals must start with '-'.
    CHECK((text[0] == '-') == (std::signbit(x) && x != 0.0),
          "FixedText's sign is wrong for " + Bits(x) + ": " + Shown(text));

    double back = 0;
    CHECK(ParseReal(text, back),
          "FixedText(" + Bits(x) + ", " + std::to_string(decimals) + ") = " + Shown(text) + " does not read back");
    const double ax = std::fabs(x);
    // Distance from |x| to the next larger double, which scales the allowance for conversion error
    // to the size of the value.
    const double ulp = std::nextafter(ax, std::numeric_limits<double>::infinity()) - ax;
    // With three decimals the rounding part is 0.0005, widened by a billionth for the error of
    // pow, plus two ulps. From 330 decimals on, half a unit is below the smallest subnormal
    // double, so only the ulps count.
    const double bound = (d < 330 ? 0.5 * std::pow(10.0, -d) : 0.0) * (1 + 1e-9) + 2 * ulp;
    CHECK(std::fabs(back - x) <= bound, "FixedText(" + Bits(x) + ", " + std::to_string(decimals) +
                                            ") = " + Shown(text) + " reads back as " + Bits(back));
}

// The words of a text: the runs of bytes outside the set, however the text is trimmed first,
// since both sets hold the space.
std::vector<std::string> Words(const CharSet& set, std::string_view text)
{
    return fuzzcheck::ReferenceWords(text, [&set](unsigned char c) { return set.Has(c); });
}

// Strips members of the set from both ends and keeps those between words; this is what word number
// 0 must return.
std::string TrimmedOfSet(const CharSet& set, std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && set.Has(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && set.Has(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

void CheckWords(const CharSet& set, const char* setName, std::string_view text, int n)
{
    const auto words = Words(set, text);
    const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
    // Word numbers count in one byte: 257 asks for word 1, and 256 for word 0, the whole text.
    const unsigned char low = static_cast<unsigned char>(n & 0xFF);
    const std::string where = std::string(setName) + " word " + std::to_string(n) + " of " + Shown(text);

    // Starts non-empty so that a failed search that forgets to clear its output is caught.
    std::string word = "stale";
    const bool found = GetWord(set, text, n, word);
    // Blank means spaces only, and it is tested before word 0 because GetWord must find nothing
    // there, whatever the number.
    if (blank) {
        CHECK(!found && word.empty(), "GetWord found something in a blank text: " + where);
    } else if (low == 0) {
        CHECK(found && word == TrimmedOfSet(set, text), "GetWord's whole text: " + where + " gave " + Shown(word));
    } else if (low <= words.size()) {
        CHECK(found && word == words[low - 1],
              "GetWord: " + where + " gave " + Shown(word) + ", expected " + Shown(words[low - 1]));
    } else {
        CHECK(!found && word.empty(), "GetWord found a word past the last: " + where + " gave " + Shown(word));
    }

    // ExtractWord trims the same way itself, so it agrees on the raw text too, blank or not.
    std::string extracted = "stale";
    // Takes the reduced number, while GetWord above gets the full n and has to reduce it itself.
    // For a blank text and word 0 this one reports success with an empty string, where GetWord
    // reports failure.
    const bool xfound = ExtractWord(set, text, low, extracted);
    if (low == 0) {
        CHECK(xfound && extracted == TrimmedOfSet(set, text), "ExtractWord's whole text: " + where);
    } else if (low <= words.size()) {
        CHECK(xfound && extracted == words[low - 1], "ExtractWord: " + where + " gave " + Shown(extracted));
    } else {
        CHECK(!xfound && extracted.empty(), "ExtractWord found a word past the last: " + where);
    }
}

void CheckSplitLines(std::string_view text)
{
    const auto lines = SplitLines(text);
    const auto expected = fuzzcheck::ReferenceLines(text);
    // Equal counts must be settled first, since the loop indexes both lists by the size of one.
    CHECK(lines.size() == expected.size(), "SplitLines of " + Shown(text) + " gave " + std::to_string(lines.size()) +
                                               " lines, expected " + std::to_string(expected.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        CHECK(lines[i] == expected[i], "SplitLines line " + std::to_string(i) + " of " + Shown(text) + " is " +
                                           Shown(lines[i]) + ", expected " + Shown(expected[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CheckParseReal(text);
    CheckParseInt(text);
    CheckTextToFloatDef(text);
    CheckSplitLines(text);

    double parsed = 0;
    // An accepted text has passed CheckParseReal, so parsed is finite here and the full round trip
    // is exercised at three, no and seventeen decimals.
    if (ParseReal(text, parsed)) {
        CheckFixedRoundTrip(parsed, 3);
        CheckFixedRoundTrip(parsed, 0);
        CheckFixedRoundTrip(parsed, 17);
    }
    // The first eight bytes as a double's bits, the ninth as the number of decimals.
    if (size >= 9) {
        double x = 0;
        // Copied bytewise because data need not be aligned for a double; any bit pattern can come
        // out, including NaN, infinities and subnormals.
        std::memcpy(&x, data, sizeof x);
        const int decimals = static_cast<int8_t>(data[8]) * 4;  // -512..508: both clamps are reached
        CheckFixedRoundTrip(x, decimals);
    }

    // The first byte (and the second's low bit for the wrap-around at 256) numbers the word.
    if (size >= 2) {
        // Gives 0..511: bytes 1 and 3 make 257, which must act as word 1.
        const int n = data[0] + ((data[1] & 1) ? 256 : 0);
        // The two selector bytes are left out of the searched text; a two-byte input searches an
        // empty one.
        const std::string_view rest = text.substr(2);
        CheckWords(BlankDelims, "BlankDelims", rest, n);
        CheckWords(ListDelims, "ListDelims", rest, n);
    }
    return 0;
}
