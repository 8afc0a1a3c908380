// Whole-file access for the store: reads, and writes by atomic replace (a crash or a full disk
// leaves the old file or the new one, never a cut one).
#pragma once

#include <string>

bool FileExists(const std::string& path);
// Throws FileError naming the path when the file cannot be opened or read.
std::string ReadWholeFile(const std::string& path);
// Throws FileError naming the path; the old file stays whole on any failure.
void WriteFileAtomic(const std::string& path, const std::string& bytes);
