// The code page table checked against the toolkit's own (ICU) windows-1251 codec.
#include "text/cp1251.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Passing size() keeps an embedded U+0000, which is what byte 0x00 decodes to; reading up to the
// terminator would give an empty string there.
std::u16string FromQ(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size());
}

// ICU writes its substitute byte 0x1A where we write "?".
constexpr char kIcuSubstitute = 0x1A;

TEST(Cp1251AgainstToolkit, EveryByteDecodesAlike)
{
    QStringDecoder decoder("windows-1251");
    ASSERT_TRUE(decoder.isValid());
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString qt = decoder.decode(QByteArray(1, byte));
        EXPECT_EQ(Cp1251ToUtf16(std::string(1, byte)), FromQ(qt)) << "byte 0x" << std::hex << b;
    }
    EXPECT_FALSE(decoder.hasError());
}

TEST(Cp1251AgainstToolkit, EveryBmpCharacterEncodesAlike)
{
    QStringEncoder encoder("windows-1251");
    ASSERT_TRUE(encoder.isValid());
    int mapped = 0;
    // The counter is wider than the 16-bit range it covers, since a char16_t would wrap from
    // 0xFFFF to 0 and the loop would not end.
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        // A surrogate alone is no character, and a stateful encoder may hold a high one back for
        // its next call, which would upset the one-by-one comparison.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const char16_t unit = static_cast<char16_t>(cp);
        const QByteArray qt = encoder.encode(QStringView(&unit, 1));
        // ICU drops default-ignorable characters it cannot map (U+034F, U+200B, ...);
        // we keep the "?" so that the text keeps its length.
        ASSERT_LE(qt.size(), 1) << "U+" << std::hex << unsigned(cp);
        // Byte 0x1A is ambiguous: for U+001A it is the right answer, for any other character it is
        // the substitute.
        const bool unmapped = qt.isEmpty() || (qt[0] == kIcuSubstitute && cp != 0x1A);
        const std::string ours = Utf16ToCp1251(std::u16string(1, unit));
        EXPECT_EQ(ours, unmapped ? std::string("?") : std::string(1, qt[0])) << "U+" << std::hex << unsigned(cp);
        if (!unmapped) ++mapped;
    }
    // One character for each of the 256 byte values; the count also catches a run in which nearly
    // everything came out as unmapped.
    EXPECT_EQ(mapped, 256) << "the toolkit maps a different number of characters";
}

TEST(Cp1251AgainstToolkit, EveryCharacterOfThePageFromUtf8)
{
    QStringDecoder decoder("windows-1251");
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QByteArray utf8 = QString(decoder.decode(QByteArray(1, byte))).toUtf8();
        EXPECT_EQ(Utf8ToCp1251(std::string(utf8.constData(), utf8.size())), std::string(1, byte))
            << "byte 0x" << std::hex << b;
    }
}

TEST(Cp1251AgainstToolkit, SurrogatePairIsOneCharacter)
{
    QStringEncoder encoder("windows-1251");
    // The literal is split because "\x80b" would be read as one longer hex escape.
    const QString text = QString::fromUtf8(
        "a\xF0\x9F\x98\x80"
        "b");
    const QByteArray qt = encoder.encode(text);
    // One byte each for "a", the pair and "b", so the pair took one substitute, not two.
    ASSERT_EQ(qt.size(), 3);
    EXPECT_EQ(qt[1], kIcuSubstitute);
    EXPECT_EQ(Utf16ToCp1251(FromQ(text)), "a?b");
}

}  // namespace
