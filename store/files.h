// Whole-file access for the store: reads, and writes by atomic replace (a crash or a full disk
// leaves the old file or the new one, never a cut one).
#pragma once

#include <optional>
#include <string>
#include <vector>

bool FileExists(const std::string& path);
// Whether both names lead to one existing file or folder, however named (links, bind mounts).
bool SameFile(const std::string& a, const std::string& b);
// Throws FileError naming the path when the file cannot be opened or read, or is no regular file
// (a folder, a named pipe, a device).
std::string ReadWholeFile(const std::string& path);
// The same, but nothing when no file has that name. Any other failure throws: a file that is
// there but cannot be read must not pass for an empty one that may be overwritten.
std::optional<std::string> ReadFileIfExists(const std::string& path);
// Throws FileError naming the path; the old file stays whole on any failure. A named pipe, a
// device or a socket at the path (or behind a link there) is refused, never replaced.
void WriteFileAtomic(const std::string& path, const std::string& bytes);

// Removes the temporary files that WriteFileAtomic left beside the named files of dir when its
// process was killed part way: those of processes that no longer run, and those of this process
// (none can be in use before it writes). Another running copy's files stay. Best effort.
void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names);
