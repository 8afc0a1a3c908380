/*
 * Checks the decoders that turn clipboard bytes into UTF-16, and the repair of Cyrillic text that
 * was read as Latin-1. Most tests run a table of rows, convert each result to UTF-8 with the local
 * helper and compare it with readable text, naming the row on failure. The last test has no table:
 * it walks a range of code points and compares the code page bytes with and without the repair.
 */
#include "text/clipforms.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/cp1251.h"

namespace {

// UTF-16 to UTF-8, so that the tables read as text.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high half joins the unit after it, which ++i consumes: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600. A high half at the very end, or a low half by itself, falls
        // through to the three-byte form, so a stray one shows up in the comparison instead of
        // vanishing.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Uses one of the decoders under test, so when StringAndTextTargets fails, the results of the
// Cp1251ReadAsLatin1 table mean little.
std::u16string Utf16(std::string_view utf8) { return DecodeLatin1OrUtf8(utf8); }

struct Case {
    const char* what;
    // Filled from a plain literal, which ends at the first NUL, so a row cannot contain a zero
    // byte.
    std::string bytes;
    const char* expected;  // UTF-8
};

// The rows fix an all-or-nothing choice: one bad sequence anywhere makes the whole text Latin-1.
// "\xD0\x9A \xE9" therefore expects "Ð", U+009A, a space and "é", although its first two bytes
// alone would be valid UTF-8. Overlong forms, encoded surrogates and values past U+10FFFF count as
// bad too.
TEST(ClipForms, StringAndTextTargets)
{
    // clang-format off
    const std::vector<Case> cases = {
        {"ascii", "GRP 3\tCruiser\r\n", "GRP 3\tCruiser\r\n"},
        {"empty", "", ""},
        {"utf-8 cyrillic", "\xD0\x9A\xD1\x80\xD0\xB5\xD0\xB9\xD1\x81\xD0\xB5\xD1\x80", "Крейсер"},
        {"utf-8 two-byte latin only", "5 \xC2\xB5m", "5 µm"},
        {"utf-8 beyond the BMP", "a \xF0\x9F\x98\x80", "a 😀"},
        {"latin-1", "Caf\xE9 \xB5", "Café µ"},
        {"cp1251 bytes are not utf-8", "\xCA\xF0\xE5\xE9\xF1\xE5\xF0", "Êðåéñåð"},
        {"utf-8 cut at the end", "\xD0\x9A\xD0", "Ð\xC2\x9AÐ"},
        {"one good sequence, one stray byte", "\xD0\x9A \xE9", "Ð\xC2\x9A é"},
        {"overlong slash", "\xC0\xAF", "À¯"},
        {"encoded surrogate", "\xED\xA0\x80", "í\xC2\xA0\xC2\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "ô\xC2\x90\xC2\x80\xC2\x80"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Utf8(DecodeLatin1OrUtf8(c.bytes)), c.expected) << c.what;
}

// U+FFFD, written "\xEF\xBF\xBD", is expected for each character that cannot be read. An extended
// segment gives its length in two bytes of 7 bits each, counting name, \x02 and data: for "koi8-r"
// that is 6 + 1 + 7 = 14, hence "\x80\x8e". Change the three together. Some literals are split
// because a hex escape takes in every hex digit that follows: "\x09" joined to "big5-0" would
// swallow the "b".
TEST(ClipForms, CompoundText)
{
    // clang-format off
    const std::vector<Case> cases = {
        // What libX11 writes for "Крейсер Ê ё € 中 a" under C.UTF-8 and under ru_RU.UTF-8.
        {"xlib, C.UTF-8", "\x1b-L\xba\xe0\xd5\xd9\xe1\xd5\xe0 \x1b-A\xca \x1b-L\xf1 \x1b-b\xa4 \x1b$(BCf\x1b(B a",
         "Крейсер Ê ё € \xEF\xBF\xBD a"},
        {"xlib, ru_RU.UTF-8",
         "\x1b$(B',\'b\'V\'[\'c\'V\'b\x1b(B \xca \x1b$(B\'W\x1b(B \x1b%G\xe2\x82\xac\x1b%@ \x1b$(BCf\x1b(B a",
         "Крейсер Ê ё € \xEF\xBF\xBD a"},
        {"ascii, tab and line breaks", "GRP\t#\r\nx\n", "GRP\t#\r\nx\n"},
        {"right half starts as latin-1", "caf\xe9", "café"},
        {"cyrillic capitals and small yo", "\x1b-L\xa1\xb0\xcf\xd0\xef\xf1\xf0\xfd", "ЁАЯаяё№§"},
        {"GB 2312 in the right half", "\x1b$)A\xa7\xac\xa7\xa7\xa7\xd7", "КЁё"},
        {"KS C 5601", "\x1b$(C,,,',W", "КЁё"},
        {"JIS row 7 ends", "\x1b$(B'!'A'Q'q'B", "АЯая\xEF\xBF\xBD"},
        {"koi8-r segment", "\x1b%/1\x80\x8e" "koi8-r\x02\xeb\xd2\xc5\xca\xd3\xc5\xd2 ok",
         "Крейсер ok"},
        {"cp1251 segment", "\x1b%/1\x80\x93microsoft-cp1251\x02\xca\xa8 ok", "КЁ ok"},
        {"utf-8 segment", "\x1b%/1\x80\x08UTF-8\x02\xd0\x9a ok", "К ok"},
        {"iso8859-15 segment", "\x1b%/1\x80\x0ciso8859-15\x02\xa4 ok", "€ ok"},
        {"unknown segment", "\x1b%/2\x80\x09" "big5-0\x02\xa4\xa4 ok",
         "\xEF\xBF\xBD\xEF\xBF\xBD ok"},
        {"segment longer than the text", "\x1b%/1\x80\x7fiso8859-1\x02\xe9", "é"},
        {"segment without its name's end", "\x1b%/1\x80\x02xy ok", "\xEF\xBF\xBD ok"},
        {"unknown 96-set, then back", "\x1b-F\xe1\x1b-L\xba", "\xEF\xBF\xBDК"},
        {"unknown 94-set in the left half", "\x1b(Iab\x1b(B c", "\xEF\xBF\xBD\xEF\xBF\xBD c"},
        {"unknown 94x94 set takes pairs", "\x1b$(DabC\x1b(Bd", "\xEF\xBF\xBD\xEF\xBF\xBD" "d"},
        {"other escape sequences change nothing", "a\x1b#4b", "ab"},
        {"direction marks dropped", "\x9b" "1]abc\x9b]", "abc"},
        {"stray C1 byte", "a\x85z", "a\xEF\xBF\xBDz"},
        {"cut escape", "abc\x1b$(", "abc"},
        {"half a pair at the end", "\x1b$(B'", "\xEF\xBF\xBD"},
        {"pair broken by a space", "\x1b$(B' ,", "\xEF\xBF\xBD \xEF\xBF\xBD"},
        {"utf-8 without its end", "\x1b%G\xd0\x9a\xd0", "К\xEF\xBF\xBD"},
        {"cut extended segment", "\x1b%/1\x80", ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Utf8(DecodeCompoundText(c.bytes)), c.expected) << c.what;
}

// The repair maps each such character through its byte value: "Ê" is U+00CA, and byte 0xCA is "К".
// It needs at least one letter in U+00C0..U+00FF to start, and a single Cyrillic letter anywhere
// stops it for the whole text, as the "café" row shows.
TEST(ClipForms, Cp1251ReadAsLatin1)
{
    struct Row {
        const char* what;
        const char* text;
        const char* expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"name", "Êðåéñåð", "Крейсер"},
        {"yo and YO", "¨æ ¸æ", "Ёж ёж"},
        {"group line", "3 5 Êðåéñåð 99.5 2.5 0.5 12.5 Ôëîò IN_ORBIT Ðàñà", "3 5 Крейсер 99.5 2.5 0.5 12.5 Флот IN_ORBIT Раса"},
        {"signs cp1251 holds stay", "Ê ©«»°±µ¶·", "К ©«»°±µ¶·"},
        {"cp1252 characters stay", "Ê € „ ‰", "К € „ ‰"},
        {"a cyrillic letter: left alone", "Крейсер café", "Крейсер café"},
        {"ukrainian letter is cyrillic", "ґ é", "ґ é"},
        {"no letter U+00C0..U+00FF", "Cruiser ¡¿ ²", "Cruiser ¡¿ ²"},
        {"empty", "", ""},
    };
    // clang-format on
    for (const Row& r : rows) EXPECT_EQ(Utf8(RecoverCp1251ReadAsLatin1(Utf16(r.text))), r.expected) << r.what;
}

// The rule only ever changes characters that the code page would have written as "?".
TEST(ClipForms, Cp1251ReadAsLatin1KeepsWhatSurvives)
{
    for (char32_t c = 0; c < 0x3000; ++c) {
        if (c >= 0xD800) break;
        // "Ê" is the bait: it lies in U+00C0..U+00FF and the code page lacks it, so the repair has
        // a reason to start whatever c is.
        std::u16string text = u"Ê";
        text += static_cast<char16_t>(c);
        const std::string before = Utf16ToCp1251(text);
        const std::string after = Utf16ToCp1251(RecoverCp1251ReadAsLatin1(text));
        // One byte per character, so after[0] belongs to "Ê" and after[1] to c in the checks
        // below.
        ASSERT_EQ(after.size(), 2u);
        const bool cyrillic = c >= 0x0400 && c <= 0x04FF && !(c >= 0x0482 && c <= 0x0489);  // letters, not signs
        // Next to a Cyrillic letter the text is left alone and "Ê" is written as "?"; otherwise it
        // has become "К", byte 0xCA.
        EXPECT_EQ(after[0], cyrillic ? '?' : '\xCA') << "U+" << std::hex << static_cast<unsigned>(c);
        // Three outcomes for c. What the code page already held keeps its byte, a real "?"
        // included; what it lacked in U+0080..U+00FF becomes the byte of the same number, so
        // U+00E9 gives 0xE9; the rest, such as U+0104, stays "?".
        if (before[1] != '?' || c == '?')
            EXPECT_EQ(after[1], before[1]) << "U+" << std::hex << static_cast<unsigned>(c);
        else if (c >= 0x80 && c <= 0xFF)
            EXPECT_EQ(static_cast<unsigned char>(after[1]), c) << "U+" << std::hex << static_cast<unsigned>(c);
        else
            EXPECT_EQ(after[1], '?') << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
