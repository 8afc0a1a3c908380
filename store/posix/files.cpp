// The store's file access on Linux and other POSIX systems.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/files.h"
#include "store/tempnames.h"
#include "text/errors.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err)
{
    throw FileError(std::string(what) + " \"" + path + "\": " + std::strerror(err));
}

[[noreturn]] void NotRegular(const char* what, const std::string& path)
{
    throw FileError(std::string(what) + " \"" + path + "\": not a regular file");
}

// The folder part of a path, "." when it has none.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool FileExists(const std::string& path)
{
    // Anything at that name counts, a folder too: it then fails to read and is reported,
    // instead of being passed over in silence.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

namespace {

// The whole file, or nothing when it does not exist and missingIsNone.
std::optional<std::string> Read(const std::string& path, bool missingIsNone)
{
    // Not blocking: a named pipe in place of a file would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (missingIsNone && errno == ENOENT) return std::nullopt;
        Fail("Cannot open file", path, errno);
    }
    // Only a regular file is read: a pipe or a device (a link to /dev/zero) could hang the
    // program or fill its memory.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool dir = S_ISDIR(st.st_mode);
        ::close(fd);
        if (dir) Fail("Cannot read file", path, EISDIR);
        NotRegular("Cannot read file", path);
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            Fail("Cannot read file", path, err);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) { return *Read(path, false); }

std::optional<std::string> ReadFileIfExists(const std::string& path) { return Read(path, true); }

void WriteFileAtomic(const std::string& path, const std::string& bytes)
{
    // A link is followed, so the file it points to is replaced and the link stays.
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) target = resolved.string();
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A pipe, a device or a socket at that name (or behind a link) is never replaced.
    if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) NotRegular("Cannot create file", path);
    if (exists && !S_ISDIR(old.st_mode) && ::access(target.c_str(), W_OK) != 0) {
        // A read-only file is refused, as an in-place write would be.
        Fail("Cannot create file", path, errno);
    }

    // The temporary name sits in the same folder, so the rename below never crosses a file system.
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryName(target, static_cast<unsigned long>(::getpid()), ++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) Fail("Cannot create file", path, errno);
    }
    if (fd < 0) Fail("Cannot create file", path, EEXIST);

    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(what, path, err);
    };
    if (exists && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, bytes.data(), bytes.size())) abandon("Cannot write file", errno);
    if (::fsync(fd) != 0) abandon("Cannot write file", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail("Cannot write file", path, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail("Cannot replace file", path, err);
    }
    // Make the rename itself durable; a failure here leaves the new file in place anyway.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

// rename() replaces a file in one step, so no temporary file is ever a file's only copy here.
std::vector<std::string> RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names)
{
    const std::string folder = dir.empty() ? "./" : WithSeparator(dir);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return {};
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        const unsigned long owner = TemporaryOwner(entry, names);
        if (owner == 0 || owner > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) continue;
        const pid_t pid = static_cast<pid_t>(owner);
        const bool gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (pid == self || gone) (void)::unlink((folder + entry).c_str());
    }
    ::closedir(d);
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NameInUse(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::string WithSeparator(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

void MakeFolders(const std::string& dir)
{
    if (dir.empty()) Fail("Cannot create folder", dir, ENOENT);
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        const std::string part = dir.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;  // "//" inside the path
        if (IsFolder(part) || ::mkdir(part.c_str(), 0700) == 0) continue;
        const int err = errno;
        if (err == EEXIST && IsFolder(part)) continue;
        Fail("Cannot create folder", dir, err == EEXIST ? ENOTDIR : err);
    }
}

bool FolderWritable(const std::string& dir)
{
    if (dir.empty()) return false;
    std::string probe = WithSeparator(dir) + ".wMorvane-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
