// The forms in which an X11 program offers text, read into Unicode. Which form the clipboard
// gave is the caller's business; these only decode bytes, and never fail: a byte that cannot be
// read becomes U+FFFD, which the code page then writes as "?".
#pragma once

#include <string>
#include <string_view>

// STRING and TEXT are Latin-1 by definition, but some owners send UTF-8 under those names.
// Bytes that form valid UTF-8 with at least one multi-byte sequence are read as UTF-8; any
// other bytes as Latin-1, one character per byte.
std::u16string DecodeLatin1OrUtf8(std::string_view bytes);

// COMPOUND_TEXT (ISO 2022 as X writes it): ASCII and the right halves of Latin-1, Latin-9 and
// Cyrillic (ISO 8859-5); the Cyrillic rows of the Japanese, Chinese and Korean double-byte sets,
// which Xlib picks for Russian under those locales and under ru_RU.UTF-8; UTF-8 between
// ESC % G and ESC % @; extended segments named utf-8, iso8859-1, -5, -15, koi8-r or
// microsoft-cp1251. Any other set yields U+FFFD per character; direction marks are dropped.
std::u16string DecodeCompoundText(std::string_view bytes);

// A Windows program's cp1251 text that was read in a Latin code page on the way (Wine under a
// non-Russian locale offers "Êðåéñåð" for "Крейсер"). When the text holds characters
// U+00C0..U+00FF and no Cyrillic letter, each character that cp1251 cannot hold but Latin-1 can
// is taken as the cp1251 byte of the same value. Cp1251 holds none of U+00C0..U+00FF, so
// nothing that would survive the code page changes; any other text is returned as it is.
std::u16string RecoverCp1251ReadAsLatin1(std::u16string_view text);
