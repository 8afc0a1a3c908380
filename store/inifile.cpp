#include "store/inifile.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "store/files.h"
#include "text/errors.h"
#include "text/numbers.h"
#include "text/strutil.h"

// The file is kept as a list of lines, each with its own line end, so that a write changes one
// line (or adds one) and gives back every other byte as it was. Line ends: CR LF, CR or LF;
// new lines are written with CR LF.
//
// Lookup follows the Windows profile functions: a section line is "[" name "]" after optional
// blanks (the last "]" of the line closes it); a key line is key "=" value; blanks (space, tab)
// around names are ignored; names compare without letter case, Latin and the Cyrillic
// А..Я and Ё of cp1251 alike (other bytes compare exactly). The first section of a name and the
// first key of a name in it win; later duplicates are never read or written. Lines starting
// with ";" are comments. Lines before the first section belong to none.

namespace {

struct Line {
    size_t begin = 0;    // offset of the text
    size_t textEnd = 0;  // offset of the line end
    size_t end = 0;      // offset after the line end
};

std::vector<Line> SplitKeepingEnds(std::string_view s)
{
    std::vector<Line> lines;
    size_t i = 0;
    while (i < s.size()) {
        Line line;
        line.begin = i;
        while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;
        line.textEnd = i;
        if (i < s.size()) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                i += 2;
            else
                ++i;
        }
        line.end = i;
        lines.push_back(line);
    }
    return lines;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        UpCaseChar1251(x);
        UpCaseChar1251(y);
        if (x != y) return false;
    }
    return true;
}

// The name of a section line, or false when the line is none.
bool SectionName(std::string_view text, std::string_view& name)
{
    const std::string_view t = TrimBlanks(text);
    if (t.empty() || t.front() != '[') return false;
    const size_t close = t.rfind(']');
    if (close == std::string_view::npos || close == 0) return false;
    name = TrimBlanks(t.substr(1, close - 1));
    return true;
}

// The key of a key line and the offset of its "=" within the text, or false.
bool KeyName(std::string_view text, std::string_view& key, size_t& eq)
{
    const std::string_view t = TrimBlanks(text);
    if (t.empty() || t.front() == ';') return false;
    eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimBlanks(text.substr(0, eq));
    return true;
}

struct Found {
    bool section = false;
    size_t sectionLine = 0;  // the section's header line
    size_t lastContent = 0;  // the last non-blank line of the section (the header if none)
    bool key = false;
    size_t keyLine = 0;
    size_t eq = 0;  // offset of "=" in the key line's text
};

Found Locate(std::string_view s, const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Found f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = s.substr(lines[i].begin, lines[i].textEnd - lines[i].begin);
        std::string_view name;
        if (SectionName(text, name)) {
            if (f.section) break;  // the end of the first matching section
            if (SameName(name, section)) {
                f.section = true;
                f.sectionLine = i;
                f.lastContent = i;
            }
            continue;
        }
        if (!f.section) continue;
        if (!TrimBlanks(text).empty()) f.lastContent = i;
        std::string_view k;
        size_t eq = 0;
        if (!f.key && KeyName(text, k, eq) && SameName(k, key)) {
            f.key = true;
            f.keyLine = i;
            f.eq = eq;
        }
    }
    return f;
}

// A value may not add lines, keys or sections.
std::string CleanValue(std::string_view value)
{
    std::string v;
    v.reserve(value.size());
    for (char c : value)
        if (c != '\r' && c != '\n' && c != '\0') v.push_back(c);
    TrimSpaces(v);
    return v;
}

void CheckName(std::string_view name, bool isKey)
{
    bool ok = !name.empty() && TrimBlanks(name).size() == name.size() && name.front() != ';' &&
              name.front() != '[';  // a key line starting with "[" would read as a section
    for (char c : name)
        if (c == '\r' || c == '\n' || c == '\0' || (isKey ? c == '=' : c == ']')) ok = false;
    if (!ok) throw std::invalid_argument("unusable settings section or key name");
}

}  // namespace

std::string IniGet(const std::string& contents, const std::string& section, const std::string& key, bool& found)
{
    const std::string_view s = contents;
    const auto lines = SplitKeepingEnds(s);
    const Found f = Locate(s, lines, section, key);
    found = f.key;
    if (!f.key) return {};
    const Line& line = lines[f.keyLine];
    std::string value;
    for (size_t i = line.begin + f.eq + 1; i < line.textEnd; ++i)
        if (s[i] != '\0') value.push_back(s[i]);
    TrimSpaces(value);
    return value;
}

std::string IniSet(const std::string& contents, const std::string& section, const std::string& key,
                   const std::string& value)
{
    CheckName(section, false);
    CheckName(key, true);
    const std::string v = CleanValue(value);
    const std::string_view s = contents;
    const auto lines = SplitKeepingEnds(s);
    const Found f = Locate(s, lines, section, key);

    std::string out;
    out.reserve(contents.size() + section.size() + key.size() + v.size() + 8);
    if (f.key) {
        // Keep the key as spelled and the spaces after "=" (a read drops them), replace the rest.
        const Line& line = lines[f.keyLine];
        size_t valueStart = line.begin + f.eq + 1;
        while (valueStart < line.textEnd && s[valueStart] == ' ') ++valueStart;
        out.append(s.substr(0, valueStart));
        out.append(v);
        out.append(s.substr(line.textEnd));
        return out;
    }
    const std::string entry = key + "=" + v + "\r\n";
    if (f.section) {
        // Right after the last entry of the section; a last line without a break gets one.
        const Line& after = lines[f.lastContent];
        out.append(s.substr(0, after.end));
        if (after.end == after.textEnd) out.append("\r\n");
        out.append(entry);
        out.append(s.substr(after.end));
        return out;
    }
    out.append(contents);
    if (!lines.empty()) {
        const Line& last = lines.back();
        if (last.end == last.textEnd) out.append("\r\n");
        // One empty line between sections, unless the file already ends with one.
        if (!TrimBlanks(s.substr(last.begin, last.textEnd - last.begin)).empty()) out.append("\r\n");
    }
    out.append("[" + section + "]\r\n");
    out.append(entry);
    return out;
}

std::string IniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def)
{
    // A missing file reads as empty; one that is there but cannot be read is no empty one.
    const std::optional<std::string> contents = ReadFileIfExists(path);
    if (!contents) return Trimmed(def);
    bool found = false;
    std::string value = IniGet(*contents, section, key, found);
    return found ? value : Trimmed(def);
}

int32_t IniReadInteger(const std::string& path, const std::string& section, const std::string& key, int32_t def)
{
    const std::string text = IniReadString(path, section, key, std::string());
    // Decimal, or hexadecimal after "0x" or "$"; the bare "x" form is no number here.
    if (text.empty() || text.front() == 'x' || text.front() == 'X') return def;
    int32_t value = 0;
    return ParseInt(text, value) ? value : def;
}

bool IniReadBool(const std::string& path, const std::string& section, const std::string& key, bool def)
{
    return IniReadInteger(path, section, key, def ? 1 : 0) != 0;
}

void IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value)
{
    IniWriteValues(path, {{section, key, value}});
}

void IniWriteValues(const std::string& path, const std::vector<IniValue>& values)
{
    std::string contents = ReadFileIfExists(path).value_or(std::string());
    for (const IniValue& v : values) contents = IniSet(contents, v.section, v.key, v.value);
    WriteFileAtomic(path, contents);
}

void IniWriteInteger(const std::string& path, const std::string& section, const std::string& key, int32_t value)
{
    IniWriteString(path, section, key, std::to_string(value));
}

void IniWriteBool(const std::string& path, const std::string& section, const std::string& key, bool value)
{
    IniWriteString(path, section, key, value ? "1" : "0");
}
