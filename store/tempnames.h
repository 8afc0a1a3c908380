// The names of WriteFileAtomic's temporary files, the same on every system:
// <name>.~<pid>-<counter>.tmp beside the file they replace.
#pragma once

#include <string>
#include <vector>

std::string TemporaryName(const std::string& target, unsigned long pid, unsigned counter);

// The process that wrote entry (a bare file name), when it is the temporary file of one of
// names; else 0.
unsigned long TemporaryOwner(const std::string& entry, const std::vector<std::string>& names);

// The name of FolderWritable's probe file: as long as the longest temporary name a save of the
// table can write, so that a folder deep enough to refuse the one refuses the other.
std::string ProbeName(unsigned long pid, unsigned counter);
