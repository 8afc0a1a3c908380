// The names of WriteFileAtomic's temporary files, the same on every system:
// <name>.~<pid>-<counter>.tmp beside the file they replace.
#pragma once

#include <string>
#include <vector>

std::string TemporaryName(const std::string& target, unsigned long pid, unsigned counter);

// The process that wrote entry (a bare file name), when it is the temporary file of one of
// names; else 0.
unsigned long TemporaryOwner(const std::string& entry, const std::vector<std::string>& names);
