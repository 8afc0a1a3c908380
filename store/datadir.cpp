#include "store/datadir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "store/files.h"
#include "text/errors.h"

namespace {

std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void FailFolder(const std::string& dir, int err)
{
    throw FileError("Cannot create folder \"" + dir + "\": " + std::strerror(err));
}

// mkdir -p. Folders it makes are private to the user, as per-user data folders should be.
void MakeFolders(const std::string& dir)
{
    if (dir.empty()) FailFolder(dir, ENOENT);
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        const std::string part = dir.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;  // "//" inside the path
        if (IsFolder(part) || ::mkdir(part.c_str(), 0700) == 0) continue;
        const int err = errno;
        if (err == EEXIST && IsFolder(part)) continue;
        FailFolder(dir, err == EEXIST ? ENOTDIR : err);
    }
}

}  // namespace

bool FolderWritable(const std::string& dir)
{
    if (dir.empty()) return false;
    std::string probe = WithSlash(dir) + ".wMorvane-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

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
        return WithSlash(programDir);
    MakeFolders(userDir);
    return WithSlash(userDir);
}
