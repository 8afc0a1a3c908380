// The settings file reader and writer on arbitrary file contents. The input is
//   section \x01 key \x01 value \x01 file contents
// (missing parts are empty). A write must read back as the value written, trimmed of spaces and
// without its CR, LF and NUL bytes; it must leave every other key's value as it was; writing the
// same again changes nothing.
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/check.h"
#include "store/inifile.h"

using fuzzcheck::Shown;

namespace {

std::vector<std::string> Fields(std::string_view text, size_t count)
{
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        const size_t sep = text.find('\x01');
        if (sep == std::string_view::npos) break;
        out.emplace_back(text.substr(0, sep));
        text.remove_prefix(sep + 1);
    }
    out.emplace_back(text);
    out.resize(count);
    return out;
}

std::string Folded(std::string s) { return fuzzcheck::ReferenceUpper(std::move(s)); }

std::string TrimSp(std::string s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string TrimBl(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

// What a written value must read back as.
std::string Cleaned(const std::string& value)
{
    std::string v;
    for (char c : value)
        if (c != '\r' && c != '\n' && c != '\0') v += c;
    return TrimSp(v);
}

// Names worth looking up in a file: whatever stands in brackets or before an "=" on some line.
void Candidates(const std::string& contents, std::set<std::string>& sections, std::set<std::string>& keys)
{
    size_t start = 0;
    while (start <= contents.size() && sections.size() < 12 && keys.size() < 24) {
        size_t end = contents.find_first_of("\r\n", start);
        if (end == std::string::npos) end = contents.size();
        const std::string line = TrimBl(std::string_view(contents).substr(start, end - start));
        if (!line.empty() && line[0] == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string::npos && close > 0) sections.insert(TrimBl(line.substr(1, close - 1)));
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys.insert(TrimBl(line.substr(0, eq)));
        start = end + 1;
    }
}

// Plain names that any settings file must take.
bool Ordinary(const std::string& name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto f = Fields(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    const std::string &section = f[0], &key = f[1], &value = f[2], &contents = f[3];

    // A read of anything gives one line's worth of trimmed text.
    bool found = false;
    const std::string before = IniGet(contents, section, key, found);
    CHECK(found || before.empty(), "a missing key read as " + Shown(before));
    CHECK(before.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
          "a value holds a line break: " + Shown(before));
    CHECK(before == TrimSp(before), "a value kept its spaces: " + Shown(before));

    std::string written;
    try {
        written = IniSet(contents, section, key, value);
    } catch (const std::invalid_argument&) {
        CHECK(!(Ordinary(section) && Ordinary(key)),
              "IniSet refused the plain names " + Shown(section) + " " + Shown(key));
        return 0;
    }

    bool back = false;
    const std::string readBack = IniGet(written, section, key, back);
    CHECK(back && readBack == Cleaned(value),
          "wrote " + Shown(value) + " into [" + Shown(section) + "] " + Shown(key) + " of " + Shown(contents) +
              ", read back " + (back ? Shown(readBack) : std::string("nothing")) + " from " + Shown(written));

    CHECK(IniSet(written, section, key, value) == written,
          "writing " + Shown(value) + " a second time changed the file " + Shown(written));

    // No other value moves. Names equal to the written ones apart from letter case are the
    // written key itself.
    std::set<std::string> sections{section}, keys{key};
    Candidates(contents, sections, keys);
    Candidates(written, sections, keys);
    for (const auto& s : sections) {
        for (const auto& k : keys) {
            if (Folded(s) == Folded(section) && Folded(k) == Folded(key)) continue;
            bool had = false, has = false;
            const std::string old = IniGet(contents, s, k, had);
            const std::string now = IniGet(written, s, k, has);
            CHECK(had == has && old == now, "writing [" + Shown(section) + "] " + Shown(key) + " changed [" + Shown(s) +
                                                "] " + Shown(k) + " from " + (had ? Shown(old) : "nothing") + " to " +
                                                (has ? Shown(now) : "nothing") + "; file " + Shown(contents) +
                                                " became " + Shown(written));
        }
    }
    return 0;
}
