// Profile (ini) files, line-preserving: one read or write per call, the file opened and closed
// each time. Section and key lookup ignore letter case (Latin, and cp1251 А..Я and Ё; other bytes
// compare exactly); the first of duplicate sections or keys wins. Values are trimmed of spaces;
// a written value loses its CR, LF and NUL bytes, so it can never add a line.
// Paths are native (UTF-8) file paths; sections, keys and values are cp1251 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads give the default for a missing file, section or key; a file that is there but cannot be
// read (no rights, held by another program, a folder) throws FileError naming it, so that it is
// never taken for an empty one.
std::string IniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def);
int32_t IniReadInteger(const std::string& path, const std::string& section, const std::string& key, int32_t def);
bool IniReadBool(const std::string& path, const std::string& section, const std::string& key, bool def);

// Writes throw FileError naming the file when it cannot be written.
void IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
void IniWriteInteger(const std::string& path, const std::string& section, const std::string& key, int32_t value);
void IniWriteBool(const std::string& path, const std::string& section, const std::string& key, bool value);

// Several values in one read and one replace of the file, applied in order as the single writes
// above would apply them: whatever stops the program meanwhile, the file is wholly old or wholly
// new. An existing file that cannot be read is never overwritten (FileError naming it).
struct IniValue {
    std::string section, key, value;
};
void IniWriteValues(const std::string& path, const std::vector<IniValue>& values);

// Pure forms over file contents, for the functions above and for tests.
std::string IniGet(const std::string& contents, const std::string& section, const std::string& key, bool& found);
std::string IniSet(const std::string& contents, const std::string& section, const std::string& key,
                   const std::string& value);
