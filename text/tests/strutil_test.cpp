/*
 * Checks the string helpers that work on single-byte windows-1251 text: trimming, upper case,
 * padding, picking words and splitting or joining lines. Cyrillic samples are written as UTF-8 and
 * converted first, so that one letter is one byte, as the helpers expect. Helpers that change
 * their argument get a fresh copy of the row's text before each call, and those that fill an
 * output start from old content to show that it is replaced. Appending and splitting lines are
 * also tested against each other.
 */
#include "text/strutil.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/cp1251.h"

namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

TEST(Trims, SpacesOnlyAndNeverTabs)
{
    // Only the space character is trimmed. A tab or line break at the end also shields the spaces
    // behind it: " \t a \t " loses one space on each side and no more.
    struct Row {
        const char* name;
        std::string text, right, left, both;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"spaces around", "  ab  ", "  ab", "ab  ", "ab"},
        {"tabs at the ends", "\tab\t", "\tab\t", "\tab\t", "\tab\t"},
        {"spaces only", "    ", "", "", ""},
        {"empty", "", "", "", ""},
        {"tabs behind spaces", " \t a \t ", " \t a \t", "\t a \t ", "\t a \t"},
        {"inner space kept", "a  b", "a  b", "a  b", "a  b"},
        {"line breaks kept", "\r\n a \n", "\r\n a \n", "\r\n a \n", "\r\n a \n"},
        {"one space", " ", "", "", ""},
    };
    // clang-format on
    for (const auto& r : rows) {
        // Names the row in every failure of this round, as the checks below do not say which text
        // they ran on.
        SCOPED_TRACE(r.name);
        std::string s = r.text;
        TrimRightSpaces(s);
        EXPECT_EQ(s, r.right);
        s = r.text;
        TrimLeftSpaces(s);
        EXPECT_EQ(s, r.left);
        s = r.text;
        TrimSpaces(s);
        EXPECT_EQ(s, r.both);
        EXPECT_EQ(Trimmed(r.text), r.both);
        std::string dest = "old";
        TrimmedCopy(r.text, dest);
        EXPECT_EQ(dest, r.both);
    }
}

// The copying trims leave their source as it was, also when the copy goes into the source itself.
TEST(Trims, CopyingTrimsLeaveTheSourceAlone)
{
    const std::string original = "  shared  ";
    EXPECT_EQ(Trimmed(original), "shared");
    std::string dest = "old";
    TrimmedCopy(original, dest);
    EXPECT_EQ(dest, "shared");
    EXPECT_EQ(original, "  shared  ");
    std::string same = original;
    // Source and destination are the same string here, so an implementation that cleared the
    // destination before reading would lose the text.
    TrimmedCopy(same, same);
    EXPECT_EQ(same, "shared");
}

TEST(Trims, SetTrims)
{
    const CharSet comma(",");
    struct Row {
        const char* name;
        // A reference, so each set must outlive the rows; that is why the comma set is a named
        // variable and not a temporary in the table.
        const CharSet& set;
        std::string text, right, left, both;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"list delims both ends", ListDelims, ",; a b |:", ",; a b", "a b |:", "a b"},
        {"blank delims", BlankDelims, "\t a\tb \t", "\t a\tb", "a\tb \t", "a\tb"},
        {"only delimiters", ListDelims, " ,;:|\t", "", "", ""},
        {"empty", ListDelims, "", "", "", ""},
        {"set without space", comma, ",, a ,", ",, a ", " a ,", " a "},
        {"nothing to trim", comma, "a,b", "a,b", "a,b", "a,b"},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string s = r.text;
        TrimRightSet(r.set, s);
        EXPECT_EQ(s, r.right);
        s = r.text;
        TrimLeftSet(r.set, s);
        EXPECT_EQ(s, r.left);
        s = r.text;
        TrimSet(r.set, s);
        EXPECT_EQ(s, r.both);
    }
}

TEST(Trims, HighBytesInSets)
{
    CharSet set;
    // Where char is signed, this byte is -1 inside a string. The set must therefore look it up as
    // an unsigned value, or the last letter of the page would not be found.
    set.Add(0xFF);  // я
    std::string s = Cp("яяабвя");
    TrimSet(set, s);
    EXPECT_EQ(s, Cp("абв"));
}

TEST(Blank, OnlySpacesCount)
{
    struct Row {
        const char* text;
        bool blank;
    };
    // A tab makes a text non-blank here although it is a delimiter elsewhere; the word tests rely
    // on this for a text of tabs only.
    const std::vector<Row> rows = {{"", true}, {"   ", true}, {"\t", false}, {" a ", false}, {" \n ", false}};
    for (const auto& r : rows) EXPECT_EQ(IsBlank(r.text), r.blank) << "text [" << r.text << "]";
}

TEST(CountLeading, StopsAtFirstOutsider)
{
    struct Row {
        const char* text;
        int count;
    };
    // Only the run at the start counts. In the last row the six characters before "5" belong to
    // the set, and the space and comma after it are not added.
    const std::vector<Row> rows = {
        {"", 0}, {"a", 0}, {"a ,", 0}, {" \t,x", 3}, {"   ", 3}, {"|;:,\t 5 ,", 6},
    };
    for (const auto& r : rows) EXPECT_EQ(CountLeadingInSet(ListDelims, r.text), r.count) << "text [" << r.text << "]";
}

TEST(UpperCase, FixedMapping)
{
    // Three groups change: a to z and 0xE0 to 0xFF drop by 0x20, and 0xB8 drops by 0x10 to 0xA8.
    // Other letters stay even where the page has a capital for them, such as 0xB3 and 0xBF, so a
    // locale-based conversion would fail these rows.
    struct Row {
        unsigned char in, out;
        const char* what;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {'a', 'A', "latin a"},
        {'z', 'Z', "latin z"},
        {'A', 'A', "latin capital"},
        {'`', '`', "byte before a"},
        {'{', '{', "byte after z"},
        {'0', '0', "digit"},
        {0xE0, 0xC0, "cyrillic a"},
        {0xEF, 0xCF, "cyrillic pe"},
        {0xFF, 0xDF, "cyrillic ya"},
        {0xC0, 0xC0, "cyrillic capital A"},
        {0xDF, 0xDF, "cyrillic capital YA"},
        {0xB8, 0xA8, "yo"},
        {0xA8, 0xA8, "capital YO"},
        {0xB3, 0xB3, "ukrainian i"},
        {0xBF, 0xBF, "yi"},
        {0xBA, 0xBA, "ukrainian ie"},
        {0xA2, 0xA2, "short u"},
        {0x90, 0x90, "dje"},
        {0x83, 0x83, "gje"},
        {0xBC, 0xBC, "je"},
        {0x9A, 0x9A, "lje"},
        {0x9C, 0x9C, "nje"},
        {0x9D, 0x9D, "kje"},
        {0x9E, 0x9E, "tshe"},
        {0x9F, 0x9F, "dzhe"},
        {0xB4, 0xB4, "ghe with upturn"},
        {0xBE, 0xBE, "dze"},
        {0xB5, 0xB5, "micro sign"},
        {0xB9, 0xB9, "numero sign"},
        {0x00, 0x00, "NUL"},
    };
    // clang-format on
    for (const auto& r : rows) {
        char c = static_cast<char>(r.in);
        UpCaseChar1251(c);
        EXPECT_EQ(static_cast<unsigned char>(c), r.out) << r.what;
    }
}

TEST(UpperCase, WholeText)
{
    std::string s = Cp("Привет, world! 123 ёлка і ї є");
    UpperCase1251(s);
    EXPECT_EQ(s, Cp("ПРИВЕТ, WORLD! 123 ЁЛКА і ї є"));

    // The length is given because a plain literal would end at the NUL; the letter behind it must
    // be converted too.
    std::string withNul("a\0b", 3);
    UpperCase1251(withNul);
    EXPECT_EQ(withNul, std::string("A\0B", 3));
}

TEST(Padding, PadTo)
{
    // Widths up to 255 take effect; 256 and above leave the text as it is, just like widths of 0
    // or less. A width below the length does not cut the text.
    struct Row {
        const char* name;
        std::string text;
        char fill;
        int width;
        bool atRight;
        std::string expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"right", "ab", '*', 5, true, "ab***"},
        {"left", "ab", '*', 5, false, "***ab"},
        {"already that long", "ab", '*', 2, true, "ab"},
        {"longer than width is not cut", "abcdef", ' ', 3, false, "abcdef"},
        {"width 0", "ab", '*', 0, true, "ab"},
        {"negative width", "ab", '*', -5, false, "ab"},
        {"empty text", "", ' ', 3, false, "   "},
        {"width 255", "x", '.', 255, true, "x" + std::string(254, '.')},
        {"width 256", "x", '.', 256, true, "x"},
        {"huge width", "x", '.', INT_MAX, false, "x"},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string s = r.text;
        PadTo(s, r.fill, r.width, r.atRight);
        EXPECT_EQ(s, r.expected);
        // The copying form must agree with the in-place one for every row, the ignored widths
        // included.
        EXPECT_EQ(PaddedCopy(r.text, r.fill, r.width, r.atRight), r.expected);
    }
}

TEST(Padding, AlignText)
{
    // Mode 0 puts the fill on the right, 1 on both sides, and 2 or more on the left. When
    // centring, the left side gets half the surplus rounded down: "abc" in 8 has 5 to spare, so 2
    // go left and 3 right.
    struct Row {
        const char* name;
        std::string text;
        int width;
        unsigned char mode;
        std::string expected;
    };
    // Texts exactly as long as the width, or longer, must come through unchanged in the modes
    // tried, with no negative surplus to halve.
    const std::string len18(18, 'n');
    const std::string len20(20, 'n');
    // clang-format off
    const std::vector<Row> rows = {
        {"left", "abc", 8, 0, "abc     "},
        {"centred, odd surplus goes right", "abc", 8, 1, "  abc   "},
        {"centred, even surplus", "abcd", 8, 1, "  abcd  "},
        {"centred, surplus 1", "ab", 3, 1, "ab "},
        {"centred empty text", "", 3, 1, "   "},
        {"right", "abc", 8, 2, "     abc"},
        {"any higher mode is right", "abc", 8, 200, "     abc"},
        {"length 18 in 18, left", len18, 18, 0, len18},
        {"length 18 in 18, centred", len18, 18, 1, len18},
        {"length 18 in 18, right", len18, 18, 2, len18},
        {"length 20 in 18, centred", len20, 18, 1, len20},
        {"width 256, left", "abc", 256, 0, "abc"},
        {"width 256, centred", "abc", 256, 1, "abc"},
        {"width 256, right", "abc", 256, 2, "abc"},
        {"width 255, centred", "a", 255, 1, std::string(127, ' ') + "a" + std::string(127, ' ')},
        {"negative width, centred", "abc", -4, 1, "abc"},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string s = r.text;
        AlignText(s, r.width, r.mode);
        EXPECT_EQ(s, r.expected);
    }
}

// The name and the set are borrowed pointers, so whatever they point to has to outlive the rows;
// text and word are copies.
struct WordRow {
    const char* name;
    const CharSet* set;
    std::string text;
    int n;
    bool found;
    std::string word;
};

void CheckWords(const std::vector<WordRow>& rows)
{
    for (const auto& r : rows) {
        // When no word is found the output must be emptied, so leftover content would show up as
        // "stale".
        std::string word = "stale";
        const bool found = GetWord(*r.set, r.text, r.n, word);
        EXPECT_EQ(found, r.found) << r.name << ", word " << r.n;
        EXPECT_EQ(word, r.word) << r.name << ", word " << r.n;
    }
}

TEST(Words, BlankDelims)
{
    const CharSet* b = &BlankDelims;
    const std::string mixed = "\t alpha \t\t  beta\t \tgamma  ";
    // Words count from 1, and 0 asks for the whole text without its outer delimiters and spaces.
    // Only the low byte of the number matters: 257 is 0x101 and acts as 1, and -255 ends in the
    // byte 0x01 as well.
    CheckWords({
        {"single spaces", b, "alpha beta gamma", 1, true, "alpha"},
        {"single spaces", b, "alpha beta gamma", 2, true, "beta"},
        {"single spaces", b, "alpha beta gamma", 3, true, "gamma"},
        {"single spaces", b, "alpha beta gamma", 4, false, ""},
        {"mixed tabs and spaces", b, mixed, 1, true, "alpha"},
        {"mixed tabs and spaces", b, mixed, 2, true, "beta"},
        {"mixed tabs and spaces", b, mixed, 3, true, "gamma"},
        {"mixed tabs and spaces", b, mixed, 4, false, ""},
        {"two words", b, "alpha beta", 3, false, ""},
        {"whole text", b, "  alpha  beta  ", 0, true, "alpha  beta"},
        {"whole text without outer tabs", b, "\talpha beta\t ", 0, true, "alpha beta"},
        {"blank text, whole", b, "   ", 0, false, ""},
        {"blank text, word 1", b, "   ", 1, false, ""},
        {"empty text", b, "", 0, false, ""},
        // Not blank (a tab is no space), so the whole text is found, empty after the delimiter trim.
        {"tabs only, whole", b, "\t\t", 0, true, ""},
        {"tabs only, word 1", b, "\t\t", 1, false, ""},
        {"256 acts as 0", b, " alpha beta ", 256, true, "alpha beta"},
        {"257 acts as 1", b, " alpha beta ", 257, true, "alpha"},
        {"258 acts as 2", b, " alpha beta ", 258, true, "beta"},
        {"-255 has low byte 1", b, " alpha beta ", -255, true, "alpha"},
        {"cp1251 letters are word characters", b, Cp("Крейсер\tЁж"), 2, true, Cp("Ёж")},
    });
}

TEST(Words, ListDelims)
{
    const CharSet* l = &ListDelims;
    // All six texts hold the words 2 to 6. Runs of mixed delimiters count as one separator, and
    // delimiters at either end create no empty word.
    const std::vector<std::string> lists = {
        "2 3 4 5 6", "2,3:4;5|6", "2\t3\t4\t5\t6", "2,,3 ;4\t|5 | 6", ",2\t3::4;;5||6;", " | 2 ,, 3 : 4 ; 5 | 6 , ",
    };
    std::vector<WordRow> rows;
    for (const auto& text : lists) {
        // Word n is the number n + 1, so a count that is off by one gives a wrong word and not a
        // chance match.
        for (int n = 1; n <= 5; ++n) rows.push_back({text.c_str(), l, text, n, true, std::to_string(n + 1)});
        // The sixth word does not exist, even in the lists that end in delimiters.
        rows.push_back({text.c_str(), l, text, 6, false, ""});
    }
    CheckWords(rows);
}

TEST(Words, SetWithoutSpace)
{
    // With a space outside the set, spaces can form a word. They separate nothing, but are trimmed
    // from the word found: in " x , y " word 1 is "x", and in "a, ,b" word 2 exists but is empty.
    const CharSet comma(",");
    struct Row {
        std::string text;
        unsigned char n;
        bool found;
        std::string word;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"a, ,b", 1, true, "a"},
        {"a, ,b", 2, true, ""},  // a word of spaces alone: found, but empty
        {"a, ,b", 3, true, "b"},
        {"a, ,b", 4, false, ""},
        {" x , y ", 1, true, "x"},
        {" x , y ", 2, true, "y"},
        {", a ,", 0, true, "a"},
        {",,,", 0, true, ""},
        {",,,", 1, false, ""},
    };
    // clang-format on
    for (const auto& r : rows) {
        std::string word = "stale";
        EXPECT_EQ(ExtractWord(comma, r.text, r.n, word), r.found) << "[" << r.text << "] word " << int(r.n);
        EXPECT_EQ(word, r.word) << "[" << r.text << "] word " << int(r.n);
    }
}

TEST(Lines, Split)
{
    // CR LF is one break, while LF CR is two, so "a\n\rb" has an empty line in the middle. A break
    // ends a line and does not open another, hence "a\r\n" is one line and "\n" is one empty line.
    // A NUL ends the text: in "a\nb\0c\nd" nothing after "b" is returned.
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    using V = std::vector<std::string>;
    // clang-format off
    const std::vector<Row> rows = {
        {"empty text", "", V{}},
        {"CR LF alone", "\r\n", V{""}},
        {"LF alone", "\n", V{""}},
        {"CR alone", "\r", V{""}},
        {"no break", "abc", V{"abc"}},
        {"CR LF lines with final break", "a\r\nb\r\n", V{"a", "b"}},
        {"mixed breaks", "a\rb\nc\r\nd", V{"a", "b", "c", "d"}},
        {"empty line by LF LF", "a\n\nb", V{"a", "", "b"}},
        {"LF then CR LF", "a\n\r\nb", V{"a", "", "b"}},
        {"CR CR", "a\r\rb", V{"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", V{"a", "", "b"}},
        {"two breaks at the end", "a\n\n", V{"a", ""}},
        {"CR at the very end", "a\r", V{"a"}},
        {"LF CR LF", "\n\r\n", V{"", ""}},
        {"leading breaks", "\n\ra", V{"", "", "a"}},
        {"tabs and spaces kept", " a\t \r\n\tb ", V{" a\t ", "\tb "}},
        {"NUL ends the text", std::string("a\nb\0c\nd", 7), V{"a", "b"}},
        {"NUL first", std::string("\0abc", 4), V{}},
        {"NUL between CR and LF", std::string("a\r\0\n", 4), V{"a"}},
        {"cp1251 bytes", Cp("Линкор\r\nКрейсер"), V{Cp("Линкор"), Cp("Крейсер")}},
    };
    // clang-format on
    for (const auto& r : rows) EXPECT_EQ(SplitLines(r.text), r.lines) << r.name;
}

TEST(Lines, AppendKeepsEachTextOnOneLine)
{
    // Each CR, LF or NUL becomes one space, so CR LF inside a text gives two. Left in place, a
    // break would split the text into two lines on reading, and a NUL would hide everything
    // appended later.
    struct Row {
        const char* name;
        std::string text;
        std::string appended;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"empty text", "", "\r\n"},
        {"plain text kept", " a\tb ", " a\tb \r\n"},
        {"CR LF inside", "two\r\nlines", "two  lines\r\n"},
        {"lone CR and LF", "a\rb\nc", "a b c\r\n"},
        {"NUL kept as a space", std::string("x\0y", 3), "x y\r\n"},
    };
    // clang-format on
    std::string out = "head\r\n";
    // Starts with the line already in the output, so that the final comparison also shows that
    // appending left it intact.
    std::vector<std::string> texts{"head"};
    for (const auto& r : rows) {
        std::string one;
        AppendLine(one, r.text);
        EXPECT_EQ(one, r.appended) << r.name;
        AppendLine(out, r.text);
        // Cuts off the closing CR LF, two bytes, because SplitLines returns lines without their
        // breaks.
        texts.push_back(r.appended.substr(0, r.appended.size() - 2));
    }
    EXPECT_EQ(SplitLines(out), texts) << "what was appended reads back one line per text, after what was there";
}

}  // namespace
