#include "store/datadir.h"

#include <algorithm>

#include "store/files.h"

bool InInstallFolder(const std::string& programDir, const std::vector<std::string>& installDirs)
{
    return !programDir.empty() && std::any_of(installDirs.begin(), installDirs.end(), [&](const std::string& dir) {
        return !dir.empty() && SameFile(programDir, dir);
    });
}

std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs)
{
    return ChooseDataDir(programDir, userDir, installDirs, FolderWritable);
}

std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs,
                          const std::function<bool(const std::string&)>& writable)
{
    if (!programDir.empty() && !InInstallFolder(programDir, installDirs) && writable(programDir))
        return WithSeparator(programDir);
    MakeFolders(userDir);
    return WithSeparator(userDir);
}
