/*
 * Trims, pads, upper-cases and splits byte strings, mostly in place on the caller's string. The
 * set-based functions look bytes up in a CharSet, and the two shared sets here are constants for
 * callers to pass in. GetWord is a front for ExtractWord that turns blank text away first, and
 * AlignText builds on PadTo. SplitLines and AppendLine agree on what ends a line, so text written
 * by one is read back by the other.
 */
#include "text/strutil.h"

CharSet::CharSet(std::string_view members)
{
    for (char c : members) Add(static_cast<unsigned char>(c));
}

// Both sets are filled at program start, so code that runs while another file's globals are being
// constructed may still see them empty.
const CharSet BlankDelims(std::string_view("\t ", 2));
const CharSet ListDelims(std::string_view("\t ,:;|", 6));

namespace {
constexpr int kMaxWidth = 255;

bool InSet(const CharSet& set, char c) { return set.Has(static_cast<unsigned char>(c)); }
}  // namespace

void TrimRightSpaces(std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    text.erase(end);
}

void TrimLeftSpaces(std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    text.erase(0, start);
}

void TrimSpaces(std::string& text)
{
    TrimRightSpaces(text);
    TrimLeftSpaces(text);
}

// source and dest may be the same string.
void TrimmedCopy(const std::string& source, std::string& dest)
{
    dest = source;
    TrimSpaces(dest);
}

std::string Trimmed(std::string text)
{
    TrimSpaces(text);
    return text;
}

void TrimRightSet(const CharSet& set, std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && InSet(set, text[end - 1])) --end;
    text.erase(end);
}

void TrimLeftSet(const CharSet& set, std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && InSet(set, text[start])) ++start;
    text.erase(0, start);
}

void TrimSet(const CharSet& set, std::string& text)
{
    TrimRightSet(set, text);
    TrimLeftSet(set, text);
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

int CountLeadingInSet(const CharSet& set, std::string_view text)
{
    int count = 0;
    for (char c : text) {
        if (!InSet(set, c)) break;
        ++count;
    }
    return count;
}

// Bytes 0xE0..0xFF lie 0x20 above their capitals, but 0xB8 lies only 0x10 above 0xA8 and needs its
// own case. Other lower-case letters of the page, such as 0xB3, stay as they are.
void UpCaseChar1251(char& c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xE0) {
        c = static_cast<char>(b - 0x20);  // а..я
    } else if (b == 0xB8) {
        c = static_cast<char>(0xA8);  // ё
    } else if (b >= 'a' && b <= 'z') {
        c = static_cast<char>(b - 0x20);
    }
}

void UpperCase1251(std::string& text)
{
    for (char& c : text) UpCaseChar1251(c);
}

void PadTo(std::string& text, char fill, int width, bool atRight)
{
    // A negative width has to stop here: converted to size_t it would become a huge one.
    if (width > kMaxWidth || width <= 0) return;
    const auto w = static_cast<std::size_t>(width);
    if (text.size() >= w) return;
    if (atRight)
        text.append(w - text.size(), fill);
    else
        text.insert(0, w - text.size(), fill);
}

std::string PaddedCopy(std::string text, char fill, int width, bool atRight)
{
    PadTo(text, fill, width, atRight);
    return text;
}

void AlignText(std::string& text, int width, unsigned char mode)
{
    // PadTo makes this check too, but the centred branch inserts its front spaces before calling
    // it.
    if (width > kMaxWidth) return;
    if (mode == 0) {
        PadTo(text, ' ', width, true);
    } else if (mode >= 2) {
        PadTo(text, ' ', width, false);
    } else if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        // An odd surplus puts the extra space on the right.
        const std::size_t front = (static_cast<std::size_t>(width) - text.size()) / 2;
        // "ab" in width 7 has a surplus of 5: 2 spaces go in front and PadTo adds the other 3
        // behind.
        text.insert(0, front, ' ');
        PadTo(text, ' ', width, true);
    }
}

// Blank text is false even for word 0, where ExtractWord alone would return true. n = 256 wraps to
// 0 and -1 to 255. text must not view word, which is cleared before text is copied.
bool GetWord(const CharSet& set, std::string_view text, int n, std::string& word)
{
    word.clear();
    std::string trimmed(text);
    TrimSpaces(trimmed);
    if (trimmed.empty()) return false;
    return ExtractWord(set, trimmed, static_cast<unsigned char>(n & 0xFF), word);
}

bool ExtractWord(const CharSet& set, std::string_view text, unsigned char n, std::string& word)
{
    std::string s(text);
    TrimSpaces(s);
    TrimSet(set, s);
    TrimSpaces(s);
    word.clear();
    if (n == 0) {
        word = s;
        return true;
    }
    bool found = false;
    unsigned count = 0;
    std::size_t i = 0;
    // A run of delimiters separates once, so word 2 of "a,,b" is "b". The trims can leave a
    // delimiter in front: with a comma-only set ", , a" becomes ", a", so each pass skips
    // delimiters first.
    while (i < s.size()) {
        while (i < s.size() && InSet(set, s[i])) ++i;
        if (i == s.size()) break;
        const std::size_t start = i;
        while (i < s.size() && !InSet(set, s[i])) ++i;
        if (++count == n) {
            word.assign(s, start, i - start);
            found = true;
            break;
        }
    }
    // Matters only for sets without the space: a word of spaces alone comes back empty but found.
    TrimSpaces(word);
    return found;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Only a non-empty rest counts as a line: "a\r\n" gives one line and empty text none, while
    // "a\n\nb" keeps its empty middle line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void AppendLine(std::string& out, std::string_view text)
{
    // Only the new part is cleaned; starting at 0 would wipe the line breaks already in out.
    const std::size_t start = out.size();
    out.append(text);
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\0') out[i] = ' ';
    out.append("\r\n");
}
