// Windows-1251 <-> UTF-16, used only where text crosses into the toolkit
// (display, editing, clipboard). A character outside the code page becomes "?"; a surrogate
// pair is one character, so one "?"; so is a lone surrogate, a cut UTF-8 sequence or a stray byte.
// Byte 0x98 has no character in Windows-1251; it maps to U+0098 and back (as ICU and the WHATWG
// encoding standard do), so every byte value survives a trip through Unicode.
#pragma once

#include <string>
#include <string_view>

std::u16string Cp1251ToUtf16(std::string_view bytes);
std::string Utf16ToCp1251(std::u16string_view text);

// True when Utf16ToCp1251 keeps every character of the text: no "?" stands in for one.
bool Cp1251Holds(std::u16string_view text);

// The text without the invisible marks that only steer right-to-left display (LRM, RLM, ALM,
// the embeddings and isolates). Right-to-left locales put them in dates; the code page has none,
// so each would be written as a visible "?".
std::u16string WithoutDirectionMarks(std::u16string_view text);

// Texts written in UTF-8 in the source (tests, the report's fixed lines) in the code page.
std::string Utf8ToCp1251(std::string_view utf8);
