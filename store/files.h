// Whole-file access for the store: reads, and writes by atomic replace (a crash or a full disk
// leaves the old file or the new one, never a cut one); and the few folder calls the store needs.
// Every system call of the store lives behind this interface (posix/files.cpp, windows/files.cpp).
// Paths are native: the system's bytes on Linux, UTF-8 on Windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

bool FileExists(const std::string& path);
// Whether both names lead to one existing file or folder, however named (links, bind mounts,
// on Windows also the other separator or case).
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
// (none can be in use before it writes). Another running copy's files stay. Best effort; but a
// temporary file that holds a file's only copy (a replace failed after the old file had gone, on
// Windows) is put back under its name, waiting out a brief hold, and never removed while it is the
// only copy. Gives the names whose only copy could not be put back.
std::vector<std::string> RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names);

// A folder, following links.
bool IsFolder(const std::string& path);
// A regular file, following links: no folder, pipe or device.
bool IsRegularFile(const std::string& path);
// Anything at all at that name, without following it: a link that leads nowhere counts.
bool NameInUse(const std::string& path);
// Best effort; gives whether the file is gone.
bool RemoveFile(const std::string& path);

// The folder with its trailing separator ("" stays "").
std::string WithSeparator(std::string dir);
// mkdir -p. Folders it makes are private to the user (0700 on Linux), as per-user data folders
// should be. Throws FileError "Cannot create folder" naming dir when it cannot be made, is empty,
// or something on the way is no folder.
void MakeFolders(const std::string& dir);
// Whether a file can really be created in dir: creates a probe file there and removes it again.
// Permission bits (and so access()) do not tell all: read-only mounts, security modules, network
// file systems and Windows' protected folders decide on their own.
bool FolderWritable(const std::string& dir);
