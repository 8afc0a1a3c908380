// Invariant checks for the fuzz harnesses: a broken one prints what was expected and aborts,
// which libFuzzer records as a crash with its input, and which fails the corpus replay test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzcheck {

// Bytes shown with C escapes, so control bytes and cp1251 letters stay readable in a log.
inline std::string Shown(std::string_view s, size_t limit = 200)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out += s.size() > limit ? "\"..." : "\"";
    return out;
}

// Upper-casing of cp1251 text written out again, independent of the code under test.
inline std::string ReferenceUpper(std::string s)
{
    for (char& c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0xE0)
            c = static_cast<char>(b - 0x20);
        else if (b == 0xB8)
            c = static_cast<char>(0xA8);
        else if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 0x20);
    }
    return s;
}

// The words of a text written out again: the runs of bytes for which delim is false.
template <class Delim>
std::vector<std::string> ReferenceWords(std::string_view text, Delim delim)
{
    std::vector<std::string> words;
    std::string cur;
    for (char c : text) {
        if (delim(static_cast<unsigned char>(c))) {
            if (!cur.empty()) words.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) words.push_back(cur);
    return words;
}

// The lines of a text written out again: breaks at CR LF, CR or LF, a NUL ends the text, a final
// break adds no line (the column files' and the clipboard's line split).
inline std::vector<std::string> ReferenceLines(std::string_view t)
{
    t = t.substr(0, t.find('\0') == std::string_view::npos ? t.size() : t.find('\0'));
    std::vector<std::string> lines;
    std::string cur;
    bool open = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' || t[i] == '\n') {
            lines.push_back(cur);
            cur.clear();
            open = false;
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else {
            cur += t[i];
            open = true;
        }
    }
    if (open) lines.push_back(cur);
    return lines;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* cond, const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, cond, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzcheck

// CHECK(cond, detail): detail is any expression giving a std::string, built only on failure.
#define CHECK(cond, detail)                                                  \
    do {                                                                     \
        if (!(cond)) ::fuzzcheck::Fail(__FILE__, __LINE__, #cond, (detail)); \
    } while (0)
