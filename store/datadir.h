// The folder that holds the settings file and the column files.
//
// A portable copy (the build folder, or unpacked anywhere the user can write) keeps them beside
// the program. An installed copy keeps them in the per-user data folder, for every user: others
// cannot write its system folder (every save would fail and the window could never close), and
// root must not write into it.
// Paths are native (UTF-8) file paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/files.h"  // FolderWritable

// Whether the program's folder is one of the folders the program is installed to (the same
// folder, however it is named: links and bind mounts count). Folders that do not exist match none.
bool InInstallFolder(const std::string& programDir, const std::vector<std::string>& installDirs);

// The program's folder when FolderWritable says so and it is none of installDirs, else the
// per-user folder, created with its missing parents (mode 0700) on first use. The result ends
// with a separator. Throws FileError naming the per-user folder when it is needed and cannot be created
// (or is empty, or names something that is no folder).
std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs = {});

// The same with the writability test given by the caller.
std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs,
                          const std::function<bool(const std::string&)>& writable);
