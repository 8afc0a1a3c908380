// The code page table checked against the system's own code page 1251.
#include <windows.h>

#include <gtest/gtest.h>

#include "text/cp1251.h"

namespace {

constexpr UINT kPage = 1251;

std::u16string SystemDecode(char byte)
{
    wchar_t out[4] = {};
    const int n = MultiByteToWideChar(kPage, 0, &byte, 1, out, 4);
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(n));
}

// The system's byte for one character, or nothing when the page has none (no best fit: "ё" must
// not become "е", nor "Ä" become "A").
std::string SystemEncode(const std::u16string& text, bool& unmapped)
{
    char out[8] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kPage, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text.data()),
                                      static_cast<int>(text.size()), out, sizeof out, "?", &usedDefault);
    unmapped = usedDefault != FALSE;
    return std::string(out, static_cast<size_t>(n));
}

TEST(Cp1251AgainstSystem, EveryByteDecodesAlike)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        EXPECT_EQ(Cp1251ToUtf16(std::string(1, byte)), SystemDecode(byte)) << "byte 0x" << std::hex << b;
    }
}

TEST(Cp1251AgainstSystem, EveryBmpCharacterEncodesAlike)
{
    int mapped = 0;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::u16string one(1, static_cast<char16_t>(cp));
        bool unmapped = false;
        const std::string system = SystemEncode(one, unmapped);
        EXPECT_EQ(Utf16ToCp1251(one), unmapped ? std::string("?") : system) << "U+" << std::hex << unsigned(cp);
        if (!unmapped) ++mapped;
    }
    EXPECT_EQ(mapped, 256) << "the system maps a different number of characters";
}

}  // namespace
