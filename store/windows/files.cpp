// The store's file access on Windows: wide-character Win32 calls on the UTF-8 paths of the core.
#include <windows.h>

#include <optional>
#include <string>

#include "store/files.h"
#include "store/tempnames.h"
#include "text/errors.h"

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The system's own words for an error code, in English where the system has them.
std::string SystemMessage(DWORD err)
{
    wchar_t* buf = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = ::FormatMessageW(flags, nullptr, err, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                               reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    if (n == 0) n = ::FormatMessageW(flags, nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring text = n ? std::wstring(buf, n) : std::wstring();
    if (buf) ::LocalFree(buf);
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? "system error " + std::to_string(err) : Utf8(text);
}

[[noreturn]] void Fail(const char* what, const std::string& path, DWORD err)
{
    throw FileError(std::string(what) + " \"" + path + "\": " + SystemMessage(err));
}

[[noreturn]] void NotRegular(const char* what, const std::string& path)
{
    throw FileError(std::string(what) + " \"" + path + "\": not a regular file");
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }
    // Gives the error of the close, 0 when it went well.
    DWORD Close()
    {
        DWORD err = 0;
        if (Valid() && !::CloseHandle(h_)) err = ::GetLastError();
        h_ = INVALID_HANDLE_VALUE;
        return err;
    }

private:
    HANDLE h_;
};

// Opens whatever the name leads to (links followed, folders too) only to ask about it.
HANDLE OpenToAsk(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<BY_HANDLE_FILE_INFORMATION> Info(const std::string& path)
{
    Handle h(OpenToAsk(Wide(path)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info)) return std::nullopt;
    return info;
}

bool Missing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

bool WriteAll(HANDLE h, const char* data, size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!::WriteFile(h, data, chunk, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

// The whole file, or nothing when it does not exist and missingIsNone.
std::optional<std::string> Read(const std::string& path, bool missingIsNone)
{
    // Others may go on reading, writing, renaming or deleting it meanwhile, as on Linux.
    Handle h(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) {
        const DWORD err = ::GetLastError();
        if (missingIsNone && Missing(err)) return std::nullopt;
        // A folder cannot be opened this way; say what it is rather than "access denied", in the
        // words the program uses on Linux.
        if (IsFolder(path)) throw FileError("Cannot read file \"" + path + "\": Is a directory");
        Fail("Cannot open file", path, err);
    }
    // Only a regular file is read: a console, a pipe or a device could hang the program.
    if (::GetFileType(h.Get()) != FILE_TYPE_DISK) NotRegular("Cannot read file", path);
    std::string bytes;
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.Get(), buf, sizeof buf, &n, nullptr)) Fail("Cannot read file", path, ::GetLastError());
        if (n == 0) break;
        bytes.append(buf, n);
    }
    return bytes;
}

}  // namespace

bool FileExists(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// st_ino means nothing here; the volume and the file index name one file, whatever its spelling.
bool SameFile(const std::string& a, const std::string& b)
{
    const auto ia = Info(a);
    const auto ib = Info(b);
    return ia && ib && ia->dwVolumeSerialNumber == ib->dwVolumeSerialNumber &&
           ia->nFileIndexHigh == ib->nFileIndexHigh && ia->nFileIndexLow == ib->nFileIndexLow;
}

std::string ReadWholeFile(const std::string& path) { return *Read(path, false); }

std::optional<std::string> ReadFileIfExists(const std::string& path) { return Read(path, true); }

void WriteFileAtomic(const std::string& path, const std::string& bytes)
{
    const std::wstring target = Wide(path);
    const DWORD attrs = ::GetFileAttributesW(target.c_str());
    const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
    // A folder is never replaced, and a read-only file is refused, as an in-place write would be.
    if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY)) Fail("Cannot replace file", path, ERROR_ACCESS_DENIED);
    if (exists && (attrs & FILE_ATTRIBUTE_READONLY)) Fail("Cannot create file", path, ERROR_ACCESS_DENIED);
    if (exists) {
        // A device name (NUL, COM1) or a pipe is no file to replace.
        Handle h(OpenToAsk(target));
        if (h.Valid() && ::GetFileType(h.Get()) != FILE_TYPE_DISK) NotRegular("Cannot create file", path);
    }

    // The temporary name sits in the same folder, so the replace below never crosses a volume.
    static unsigned counter = 0;
    std::wstring temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temp = Wide(TemporaryName(path, ::GetCurrentProcessId(), ++counter));
        created = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            const DWORD err = ::GetLastError();
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) Fail("Cannot create file", path, err);
        }
    }
    if (created == INVALID_HANDLE_VALUE) Fail("Cannot create file", path, ERROR_FILE_EXISTS);
    Handle out(created);

    auto abandon = [&](const char* what, DWORD err) {
        out.Close();
        ::DeleteFileW(temp.c_str());
        Fail(what, path, err);
    };
    if (!WriteAll(out.Get(), bytes.data(), bytes.size())) abandon("Cannot write file", ::GetLastError());
    if (!::FlushFileBuffers(out.Get())) abandon("Cannot write file", ::GetLastError());
    if (const DWORD err = out.Close()) {
        ::DeleteFileW(temp.c_str());
        Fail("Cannot write file", path, err);
    }
    // The attributes a user gave the file (hidden, not indexed) stay; ReplaceFileW keeps them
    // too, but not every implementation of it does.
    if (exists) {
        const DWORD keep = attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (keep) (void)::SetFileAttributesW(temp.c_str(), keep);
    }

    // One step: ReplaceFileW keeps the old file's identity (attributes, security); a target that
    // is not there (or went meanwhile) takes the temporary file's name instead.
    bool replaced = false;
    DWORD err = ERROR_FILE_NOT_FOUND;
    if (exists) {
        replaced =
            ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!replaced) err = ::GetLastError();
    }
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file is already gone from its name, so the new
    // one must take it; were it deleted, neither would be left.
    const bool oldGone = err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    if (!replaced && (Missing(err) || oldGone)) {
        replaced = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) err = ::GetLastError();
    }
    if (!replaced) {
        if (!oldGone) ::DeleteFileW(temp.c_str());
        Fail("Cannot replace file", path, err);
    }
}

void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names)
{
    const std::string folder = dir.empty() ? ".\\" : WithSeparator(dir);
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW(Wide(folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    const DWORD self = ::GetCurrentProcessId();
    do {
        const std::string entry = Utf8(found.cFileName);
        const unsigned long owner = TemporaryOwner(entry, names);
        if (owner == 0 || owner > MAXDWORD) continue;
        const DWORD pid = static_cast<DWORD>(owner);
        bool running = false;
        if (pid != self) {
            const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
            if (process) {
                DWORD code = 0;
                running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
                ::CloseHandle(process);
            } else {
                // Another user's process cannot be opened, yet it runs; only a pid that names no
                // process at all is an ended one.
                running = ::GetLastError() != ERROR_INVALID_PARAMETER;
            }
        }
        if (!running) (void)::DeleteFileW(Wide(folder + entry).c_str());
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

bool IsFolder(const std::string& path)
{
    const auto info = Info(path);
    return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const std::string& path)
{
    Handle h(OpenToAsk(Wide(path)));
    BY_HANDLE_FILE_INFORMATION info{};
    return h.Valid() && ::GetFileType(h.Get()) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h.Get(), &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// GetFileAttributesW does not follow a link, so one that leads nowhere is still found.
bool NameInUse(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RemoveFile(const std::string& path) { return ::DeleteFileW(Wide(path).c_str()) || Missing(::GetLastError()); }

std::string WithSeparator(std::string dir)
{
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

namespace {

// Past "server\share\" from start: both are there or not, never made.
size_t PastShare(const std::wstring& p, size_t start)
{
    for (int part = 0; part < 2; ++part) {
        while (start < p.size() && !IsSeparator(p[start])) ++start;
        if (start < p.size()) ++start;
    }
    return start;
}

// How much of path is its root, which is never created: "C:\", "C:", "\", "\\server\share\",
// "\\?\C:\", "\\?\UNC\server\share\". 0 for a relative path.
size_t RootLength(const std::wstring& p)
{
    size_t start = 0;
    if (p.size() >= 4 && IsSeparator(p[0]) && IsSeparator(p[1]) && (p[2] == L'?' || p[2] == L'.') &&
        IsSeparator(p[3])) {
        start = 4;
        if (p.size() >= 8 && p.compare(4, 3, L"UNC") == 0 && IsSeparator(p[7])) return PastShare(p, 8);
    } else if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
        return PastShare(p, 2);
    }
    if (p.size() >= start + 2 && p[start + 1] == L':') start += 2;
    return start < p.size() && IsSeparator(p[start]) ? start + 1 : start;
}

}  // namespace

void MakeFolders(const std::string& dir)
{
    if (dir.empty()) Fail("Cannot create folder", dir, ERROR_PATH_NOT_FOUND);
    const std::wstring wide = Wide(dir);
    size_t pos = RootLength(wide);
    while (pos < wide.size()) {
        while (pos < wide.size() && !IsSeparator(wide[pos])) ++pos;
        const std::wstring part = wide.substr(0, pos);
        ++pos;
        if (part.empty() || IsSeparator(part.back())) continue;  // "//" inside the path
        const DWORD attrs = ::GetFileAttributesW(part.c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (::CreateDirectoryW(part.c_str(), nullptr)) continue;
        const DWORD err = ::GetLastError();
        const DWORD now = ::GetFileAttributesW(part.c_str());
        if (err == ERROR_ALREADY_EXISTS && now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY))
            continue;  // made meanwhile by someone else
        Fail("Cannot create folder", dir, err == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : err);
    }
}

bool FolderWritable(const std::string& dir)
{
    if (dir.empty()) return false;
    // Protected folders (Program Files) refuse the file whatever the folder's attributes say; the
    // probe goes again when its handle closes, even if the program dies first.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string probe = WithSeparator(dir) + ".wMorvane-probe-" + std::to_string(::GetCurrentProcessId()) +
                                  "-" + std::to_string(++counter);
        const HANDLE h =
            ::CreateFileW(Wide(probe).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return true;
        }
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}
