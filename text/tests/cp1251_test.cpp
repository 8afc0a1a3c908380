/*
 * Checks the conversions between windows-1251 bytes, UTF-16 and UTF-8 against fixed tables,
 * without any outside codec. Decoding must give every byte a character of its own, so that
 * encoding can undo it; whatever the page lacks must become "?". The test for texts that fit the
 * page is tied to that same round trip: a text fits exactly when encoding and decoding return it
 * unchanged. The rest covers the removal of direction marks and the handling of malformed UTF-8.
 */
#include "text/cp1251.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each byte stands at the index equal to its value, so a mismatch in the round trip points
// straight at the byte concerned.
std::string AllBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp1251, DecodeSamples)
{
    struct Row {
        unsigned char byte;
        char16_t unit;
        const char* what;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {0x00, 0x0000, "NUL"},          {0x41, u'A', "latin A"},       {0x7F, 0x007F, "DEL"},
        {0x80, 0x0402, "DJE"},          {0x88, 0x20AC, "euro"},        {0x98, 0x0098, "unassigned byte"},
        {0x99, 0x2122, "trade mark"},   {0xA0, 0x00A0, "no-break space"}, {0xA8, 0x0401, "YO"},
        {0xB8, 0x0451, "yo"},           {0xB9, 0x2116, "numero"},      {0xC0, 0x0410, "A"},
        {0xDF, 0x042F, "YA"},           {0xE0, 0x0430, "a"},           {0xFF, 0x044F, "ya"},
    };
    // clang-format on
    for (const auto& r : rows) {
        // The row's byte is unsigned so that values from 0x80 up can be written plainly; the cast
        // turns it into the char that the string holds.
        const std::u16string text = Cp1251ToUtf16(std::string(1, static_cast<char>(r.byte)));
        ASSERT_EQ(text.size(), 1u) << r.what;
        EXPECT_EQ(text[0], r.unit) << r.what;
    }
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip)
{
    const std::string bytes = AllBytes();
    const std::u16string wide = Cp1251ToUtf16(bytes);
    // 256 different characters mean that decoding merges no two bytes. Without that, no encoder
    // could restore the input, and the next check could not hold.
    EXPECT_EQ(std::set<char16_t>(wide.begin(), wide.end()).size(), 256u) << "two bytes share a character";
    EXPECT_EQ(Utf16ToCp1251(wide), bytes);
}

TEST(Cp1251, EncodeOutsideTheCodePage)
{
    struct Row {
        const char* name;
        std::u16string text;
        std::string bytes;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"plain ascii", u"Speed 12.5", "Speed 12.5"},
        {"cyrillic", u"Крейсер Ёж", "\xCA\xF0\xE5\xE9\xF1\xE5\xF0 \xA8\xE6"},
        {"han character", u"a\u4E2Db", "a?b"},
        {"latin letter not in the page", u"\u00C0", "?"},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b"},
        {"two pairs", u"\U0001F600\U0001F601", "??"},
        {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, "a?b"},
        {"lone low surrogate", std::u16string{u'a', char16_t(0xDC00), u'b'}, "a?b"},
        {"high surrogate at the end", std::u16string{u'a', char16_t(0xDBFF)}, "a?"},
        {"low before high", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "??"},
    };
    // clang-format on
    for (const auto& r : rows) EXPECT_EQ(Utf16ToCp1251(r.text), r.bytes) << r.name;
}

// Holds exactly when the text comes back whole from the code page; a "?" of its own holds.
TEST(Cp1251, Holds)
{
    struct Row {
        const char* name;
        std::u16string text;
        bool holds;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"empty", u"", true},
        {"date with western digits", u"17.12.2026 18:05:09", true},
        {"cyrillic, euro, numero", u"Ёж № 5 €", true},
        {"question marks of their own", u"?? ?", true},
        {"byte 0x98", std::u16string{char16_t(0x0098)}, true},
        {"arabic-indic digit", u"\u0661\u0667/12/2026", false},
        {"persian digit", u"\u06F2", false},
        {"right-to-left mark", u"17\u200F/12", false},
        {"arabic letter", u"6:05:09 \u0645", false},
        {"latin letter not in the page", u"\u00C0", false},
        {"surrogate pair", u"a\U0001F600", false},
        {"lone surrogate", std::u16string{u'a', char16_t(0xDC00)}, false},
    };
    // clang-format on
    for (const auto& r : rows) {
        EXPECT_EQ(Cp1251Holds(r.text), r.holds) << r.name;
        // The expected flags are written by hand; this second check compares the answer with the
        // actual round trip, so that a wrong flag in the table shows up as well.
        EXPECT_EQ(Cp1251Holds(r.text), Cp1251ToUtf16(Utf16ToCp1251(r.text)) == r.text) << r.name;
    }
    std::u16string every;
    for (int b = 0; b < 256; ++b) every += Cp1251ToUtf16(std::string(1, static_cast<char>(b)));
    EXPECT_TRUE(Cp1251Holds(every));
}

TEST(Cp1251, WithoutDirectionMarks)
{
    EXPECT_EQ(WithoutDirectionMarks(u"17\u200F/12\u200F/2026"), u"17/12/2026");
    // U+202F, a narrow no-break space, lies right behind the marks U+202A to U+202E and must stay,
    // which pins the upper end of that range.
    EXPECT_EQ(WithoutDirectionMarks(u"\u200E\u061C\u202A\u202E\u2066\u2069x\u202F"), u"x\u202F");
    EXPECT_EQ(WithoutDirectionMarks(u"\u0645 \u0661"), u"\u0645 \u0661");  // letters and digits stay
}

TEST(Cp1251, Utf8Helpers)
{
    // The number of "?" depends on how a bad sequence breaks. E2 82 before "A" is a cut sequence
    // and gives one "?" without swallowing the "A". C0 80 gives two, one for each byte, whereas
    // the three bytes E0 80 80 give one together.
    struct Row {
        const char* name;
        std::string utf8;
        std::string bytes;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"cyrillic and signs", "Привет, мир! №5 € ё", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xB9" "5 \x88 \xB8"},
        {"outside the page", "a中b", "a?b"},
        {"four-byte character", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"invalid lead byte", "a\xFF" "b", "a?b"},
        {"stray continuation", "a\x80" "b", "a?b"},
        {"cut sequence before ascii", "\xE2\x82" "A", "?A"},
        {"cut sequence at the end", "a\xD0", "a?"},
        {"overlong two bytes", "\xC0\x80", "??"},
        {"overlong three bytes", "\xE0\x80\x80", "?"},
        {"encoded surrogate", "\xED\xA0\x80", "?"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // clang-format on
    for (const auto& r : rows) EXPECT_EQ(Utf8ToCp1251(r.utf8), r.bytes) << r.name;
}

}  // namespace
