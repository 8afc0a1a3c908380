// Windows-1251 <-> UTF-16, used only where text crosses into the toolkit
// (display, editing, clipboard). A character outside the code page becomes "?".
#pragma once

#include <string>
#include <string_view>

std::u16string Cp1251ToUtf16(std::string_view bytes);
std::string Utf16ToCp1251(std::u16string_view text);

// UTF-8 helpers for tests and for messages built in the core.
std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);
