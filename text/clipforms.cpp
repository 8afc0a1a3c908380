#include "text/clipforms.h"

#include <algorithm>
#include <cctype>

#include "text/cp1251.h"

namespace {

constexpr char16_t kBad = 0xFFFD;
constexpr char kEsc = 0x1B;
constexpr unsigned char kCsi = 0x9B;

void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// One UTF-8 sequence at bytes[i]: its code point and length, or length 0 when it is broken
// (stray or missing continuation byte, overlong form, surrogate, beyond U+10FFFF).
struct Utf8Char {
    char32_t cp = 0;
    std::size_t length = 0;
};

Utf8Char NextUtf8(std::string_view bytes, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) return {lead, 1};
    int extra = 0;
    char32_t cp = 0, min = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        extra = 1, cp = lead & 0x1F, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        extra = 2, cp = lead & 0x0F, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        extra = 3, cp = lead & 0x07, min = 0x10000;
    else
        return {};
    if (i + extra >= bytes.size()) return {};
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, static_cast<std::size_t>(extra) + 1};
}

// UTF-8 with a U+FFFD for each broken byte.
void AppendUtf8Lenient(std::u16string& out, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char c = NextUtf8(bytes, i);
        if (c.length == 0) {
            out += kBad;
            ++i;
        } else {
            AppendCodePoint(out, c.cp);
            i += c.length;
        }
    }
}

// ISO 8859-5, bytes 0xA0..0xFF.
char16_t Iso8859_5(unsigned char b)
{
    if (b == 0xA0) return 0x00A0;
    if (b == 0xAD) return 0x00AD;
    if (b == 0xF0) return 0x2116;
    if (b == 0xFD) return 0x00A7;
    return static_cast<char16_t>(0x0400 + (b - 0xA0));
}

// ISO 8859-15, bytes 0xA0..0xFF: Latin-1 but for eight places.
char16_t Iso8859_15(unsigned char b)
{
    switch (b) {
        case 0xA4: return 0x20AC;
        case 0xA6: return 0x0160;
        case 0xA8: return 0x0161;
        case 0xB4: return 0x017D;
        case 0xB8: return 0x017E;
        case 0xBC: return 0x0152;
        case 0xBD: return 0x0153;
        case 0xBE: return 0x0178;
        default: return b;
    }
}

// KOI8-R: the letters, ё and Ё; the box-drawing half is left unread.
char16_t Koi8R(unsigned char b)
{
    static constexpr char16_t kLower[32] = {u'ю', u'а', u'б', u'ц', u'д', u'е', u'ф', u'г', u'х', u'и', u'й',
                                            u'к', u'л', u'м', u'н', u'о', u'п', u'я', u'р', u'с', u'т', u'у',
                                            u'ж', u'в', u'ь', u'ы', u'з', u'ш', u'э', u'щ', u'ч', u'ъ'};
    if (b < 0x80) return b;
    if (b == 0xA3) return u'ё';
    if (b == 0xB3) return u'Ё';
    if (b >= 0xC0 && b <= 0xDF) return kLower[b - 0xC0];
    if (b >= 0xE0) return static_cast<char16_t>(kLower[b - 0xE0] - 0x20);  // а..я and А..Я are 0x20 apart
    return kBad;
}

// The character sets a compound text can designate that we read.
enum class Set {
    Ascii,          // 94, G0
    Latin1,         // 96, right half
    Cyrillic,       // 96, ISO 8859-5 right half
    Latin9,         // 96, ISO 8859-15 right half
    CjkRow7,        // 94x94: JIS X 0208 and GB 2312 hold the Cyrillic letters in row 7
    KoreanRow12,    // 94x94: KS C 5601 holds them in row 12
    Unknown,        // one byte, one unknown character
    UnknownDouble,  // two bytes, one unknown character
};

bool IsDouble(Set s) { return s == Set::CjkRow7 || s == Set::KoreanRow12 || s == Set::UnknownDouble; }

Set SingleSet(char intro, char final)
{
    if (intro == '(' && (final == 'B' || final == 'J')) return Set::Ascii;  // JIS-Roman is ASCII here
    if (intro == '-' && final == 'A') return Set::Latin1;
    if (intro == '-' && final == 'L') return Set::Cyrillic;
    if (intro == '-' && final == 'b') return Set::Latin9;
    return Set::Unknown;
}

Set DoubleSet(char final)
{
    if (final == 'A' || final == 'B') return Set::CjkRow7;
    if (final == 'C') return Set::KoreanRow12;
    return Set::UnknownDouble;
}

// One character of a set from its 7-bit code (0x21..0x7E or 0x20..0x7F), or two for 94x94.
char16_t FromSet(Set s, unsigned char c1, unsigned char c2)
{
    const unsigned char high = static_cast<unsigned char>(c1 | 0x80);
    switch (s) {
        case Set::Ascii: return c1;
        case Set::Latin1: return high;
        case Set::Cyrillic: return Iso8859_5(high);
        case Set::Latin9: return Iso8859_15(high);
        case Set::CjkRow7:
        case Set::KoreanRow12: {
            if (c1 != (s == Set::CjkRow7 ? 0x27 : 0x2C)) return kBad;
            // А..Е, Ё, Ж..Я from 0x21; а..е, ё, ж..я from 0x51.
            for (const unsigned char base : {0x21, 0x51}) {
                const char16_t a = base == 0x21 ? u'А' : u'а';
                if (c2 < base || c2 > base + 32) continue;
                const int n = c2 - base;
                if (n < 6) return static_cast<char16_t>(a + n);
                if (n == 6) return base == 0x21 ? u'Ё' : u'ё';
                return static_cast<char16_t>(a + n - 1);
            }
            return kBad;
        }
        default: return kBad;
    }
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The bytes of an extended segment in the encoding it names.
void AppendSegment(std::u16string& out, std::string_view name, std::string_view data)
{
    const std::string n = Lower(name);
    if (n == "utf-8") {
        AppendUtf8Lenient(out, data);
        return;
    }
    for (const char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        if (n == "microsoft-cp1251")
            out += Cp1251ToUtf16(std::string_view(&ch, 1));
        else if (n == "koi8-r")
            out += Koi8R(b);
        else if (b < 0x80)
            out += b;
        else if (b < 0xA0)
            out += kBad;  // no C1 controls in text
        else if (n == "iso8859-1")
            out += b;
        else if (n == "iso8859-5")
            out += Iso8859_5(b);
        else if (n == "iso8859-15")
            out += Iso8859_15(b);
        else
            out += kBad;
    }
}

}  // namespace

std::u16string DecodeLatin1OrUtf8(std::string_view bytes)
{
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char c = NextUtf8(bytes, i);
        if (c.length == 0) {
            multiByte = false;
            break;
        }
        multiByte = multiByte || c.length > 1;
        i += c.length;
    }
    std::u16string out;
    if (multiByte) {
        AppendUtf8Lenient(out, bytes);
        return out;
    }
    out.reserve(bytes.size());
    for (const char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

std::u16string DecodeCompoundText(std::string_view bytes)
{
    std::u16string out;
    Set g0 = Set::Ascii, g1 = Set::Latin1;
    const std::size_t size = bytes.size();
    auto at = [&](std::size_t i) { return i < size ? static_cast<unsigned char>(bytes[i]) : 0; };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = at(i);
        if (b == kEsc) {
            // ESC, intermediate bytes 0x20..0x2F, one final byte 0x30..0x7E.
            std::size_t j = i + 1;
            while (j < size && at(j) >= 0x20 && at(j) <= 0x2F) ++j;
            const std::string_view inter = bytes.substr(i + 1, j - i - 1);
            if (j >= size) break;  // cut short: nothing more to read
            const char final = static_cast<char>(at(j));
            i = j + 1;
            if (inter == "(")
                g0 = SingleSet('(', final);
            else if (inter == "-")
                g1 = SingleSet('-', final);
            else if (inter == ")")
                g1 = Set::Unknown;  // a 94-set in the right half: none we read
            else if (inter == "$(" || inter == "$")
                g0 = DoubleSet(final);
            else if (inter == "$)")
                g1 = DoubleSet(final);
            else if (inter == "%" && final == 'G') {
                // UTF-8 up to ESC % @ or the end.
                std::size_t end = bytes.find("\x1b%@", i);
                if (end == std::string_view::npos) end = size;
                AppendUtf8Lenient(out, bytes.substr(i, end - i));
                i = end == size ? size : end + 3;
            } else if (inter == "%/" && final >= '0' && final <= '4') {
                // Extended segment: two length bytes, the encoding name, STX, the data.
                if (i + 2 > size) break;
                const std::size_t length = ((at(i) & 0x7F) << 7) | (at(i + 1) & 0x7F);
                const std::size_t start = i + 2;
                const std::size_t end = std::min(size, start + length);
                const std::string_view segment = bytes.substr(start, end - start);
                const std::size_t stx = segment.find('\x02');
                if (stx == std::string_view::npos) {
                    out += kBad;
                } else {
                    AppendSegment(out, segment.substr(0, stx), segment.substr(stx + 1));
                }
                i = end;
            }
            // Any other sequence changes nothing we read.
            continue;
        }
        if (b == kCsi) {
            // Direction marks: CSI, parameter bytes, intermediate bytes, one final byte.
            std::size_t j = i + 1;
            while (j < size && at(j) >= 0x20 && at(j) <= 0x3F) ++j;
            i = std::min(size, j + 1);
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            out += b;  // tab, line breaks
            ++i;
            continue;
        }
        if (b >= 0x80 && b < 0xA0) {
            out += kBad;
            ++i;
            continue;
        }
        const bool right = b >= 0x80;
        const Set set = right ? g1 : g0;
        const unsigned char c1 = b & 0x7F;
        if (c1 == 0x20 && !right) {
            out += u' ';
            ++i;
            continue;
        }
        if (IsDouble(set)) {
            const unsigned char next = at(i + 1);
            const bool pair = i + 1 < size && (next >= 0x80) == right && (next & 0x7F) >= 0x21 &&
                              (next & 0x7F) <= 0x7E && c1 >= 0x21 && c1 <= 0x7E;
            out += pair ? FromSet(set, c1, next & 0x7F) : kBad;
            i += pair ? 2 : 1;
            continue;
        }
        out += FromSet(set, c1, 0);
        ++i;
    }
    return out;
}

std::u16string RecoverCp1251ReadAsLatin1(std::u16string_view text)
{
    bool latinLetter = false;
    for (const char16_t c : text) {
        if (c >= 0x0400 && c <= 0x04FF && !(c >= 0x0482 && c <= 0x0489)) return std::u16string(text);
        latinLetter = latinLetter || (c >= 0xC0 && c <= 0xFF);
    }
    std::u16string out(text);
    if (!latinLetter) return out;
    for (char16_t& c : out) {
        if (c < 0x80 || c > 0xFF) continue;
        if (Utf16ToCp1251(std::u16string_view(&c, 1)) == "?") {
            const char byte = static_cast<char>(c);
            c = Cp1251ToUtf16(std::string_view(&byte, 1))[0];
        }
    }
    return out;
}
