// String helpers over Windows-1251 byte strings.
// Positions count from 1 where a caller sees them; "space" is byte 32 only.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A set of byte values 0..255.
class CharSet {
public:
    CharSet() = default;
    explicit CharSet(std::string_view members);
    bool Has(unsigned char c) const { return bits_.test(c); }
    void Add(unsigned char c) { bits_.set(c); }

private:
    std::bitset<256> bits_;
};

extern const CharSet BlankDelims;  // tab, space
extern const CharSet ListDelims;   // tab, space , : ; |

void TrimRightSpaces(std::string& text);
void TrimLeftSpaces(std::string& text);
void TrimSpaces(std::string& text);
void TrimmedCopy(const std::string& source, std::string& dest);
std::string Trimmed(std::string text);  // convenience: TrimSpaces on a copy

void TrimRightSet(const CharSet& set, std::string& text);
void TrimLeftSet(const CharSet& set, std::string& text);
void TrimSet(const CharSet& set, std::string& text);

bool IsBlank(std::string_view text);
int CountLeadingInSet(const CharSet& set, std::string_view text);

void UpCaseChar1251(char& c);
void UpperCase1251(std::string& text);

// Widths above 255 change nothing; nothing is ever cut.
void PadTo(std::string& text, char fill, int width, bool atRight);
std::string PaddedCopy(std::string text, char fill, int width, bool atRight);
// mode 0 left, 1 centred, 2 and more right.
void AlignText(std::string& text, int width, unsigned char mode);

// Word numbers are one byte: GetWord uses n modulo 256, 0 asks for the whole text.
bool GetWord(const CharSet& set, std::string_view text, int n, std::string& word);
bool ExtractWord(const CharSet& set, std::string_view text, unsigned char n, std::string& word);

// Splits at CR LF, CR or LF; a NUL ends the text; a break at the very end adds no line.
std::vector<std::string> SplitLines(std::string_view text);
// Appends text and CR LF. A CR, LF or NUL inside the text (a pasted line break, say) becomes a
// space, so the text stays one line when SplitLines reads it back.
void AppendLine(std::string& out, std::string_view text);
