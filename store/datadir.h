// The folder that holds the settings file and the column files.
//
// A portable copy (the build folder, or unpacked anywhere the user can write) keeps them beside
// the program. An installed copy keeps them in the per-user data folder, for every user: others
// cannot write its system folder (every save would fail and the window could never close), and
// root must not write into it. A copy run from the system's temporary folder (an .exe opened
// inside a zip, which Explorer or 7-Zip unpack there and delete later) keeps them in the per-user
// folder too. Once the per-user folder holds a table, the newer of the two tables is used, so a
// table is never stranded because the program's folder became writable again.
// Paths are native (UTF-8) file paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/files.h"  // FolderWritable

// Whether the program's folder is one of the folders the program is installed to (the same
// folder, however it is named: links and bind mounts count). Folders that do not exist match none.
bool InInstallFolder(const std::string& programDir, const std::vector<std::string>& installDirs);

// Whether dir is one of the folders given or lies anywhere below one, however either is named
// (links; on Windows short 8.3 names, case and either separator). Folders that do not exist match
// none.
bool InTemporaryFolder(const std::string& dir, const std::vector<std::string>& tempDirs);

// Where the table may live.
struct DataPlaces {
    std::string program;                 // the program's folder
    std::string user;                    // the per-user folder; empty when the system names none
    std::vector<std::string> install;    // folders the program is installed to
    std::vector<std::string> temporary;  // the system's temporary folders
};

struct DataDirChoice {
    enum class Why {
        BesideProgram,   // a writable portable folder with no newer table in the per-user folder
        Installed,       // an installed copy
        NotWritable,     // no file can be made beside the program
        Temporary,       // the program runs from a temporary folder: the player should unpack it
        TemporaryOnly,   // ... and no per-user folder can be made: the table stays in the temporary folder
        NewerUserTable,  // the program's folder is writable, but the per-user table is the newer
    };
    std::string dir;  // with its trailing separator
    Why why = Why::BesideProgram;
    // Where both folders hold a table: the folder (with its separator) of the older one, which is
    // left as it is and not used. Empty otherwise.
    std::string olderTable;
};

// The program's folder when it is none of the install or temporary folders and writable says so,
// unless the per-user folder holds a whole table (all nine files, as a save writes them) that is
// newer than the one beside the program by more than the 2-second grain of FAT times (or there is
// none beside it); else the per-user folder, created with its missing parents (mode 0700) on first
// use. A table's time is the newest modification time of its nine files. A program run from a
// temporary folder keeps its table there (TemporaryOnly) only when the per-user folder cannot be
// made and the temporary one can be written.
// Throws FileError naming the per-user folder when it is needed and cannot be created (or is
// empty, or names something that is no folder).
DataDirChoice ChooseDataFolder(const DataPlaces& places,
                               const std::function<bool(const std::string&)>& writable = FolderWritable);

// The chosen folder alone, for the places given.
std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs = {});
std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs,
                          const std::function<bool(const std::string&)>& writable);
