// The store's file access on Windows: wide-character Win32 calls on the UTF-8 paths of the core.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "store/files.h"
#include "store/tempnames.h"
#include "store/windows/filecalls.h"
#include "text/errors.h"

FileCalls& TheFileCalls()
{
    static FileCalls calls;
    return calls;
}

namespace {

FileCalls& Calls() { return TheFileCalls(); }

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

// What a virus scanner's on-close scan, the search indexer or a sync client gives while it has
// the file open: it lets go within moments. ERROR_UNABLE_TO_REMOVE_REPLACED is ReplaceFileW's
// word for a replaced file that such a program keeps open.
bool Held(DWORD err)
{
    return err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION ||
           err == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// The player's words for a file that stayed held through every try: which file, who is likely to
// hold it, and that the save can be tried again. Access denied can also mean a protected folder.
[[noreturn]] void FailHeld(const std::string& path, DWORD err, const std::string& onlyCopy = {})
{
    std::string text = "Не удаётся сохранить файл \"" + path + "\": ";
    const char* holders = "(антивирус, индексатор поиска Windows, программа синхронизации вроде OneDrive)";
    if (err == ERROR_ACCESS_DENIED)
        text += std::string("нет доступа. Возможно, файл держит открытым другая программа ") + holders +
                " или папка защищена от записи.";
    else
        text += std::string("файл держит открытым другая программа ") + holders + ".";
    if (!onlyCopy.empty()) text += " Новое содержимое осталось в файле \"" + onlyCopy + "\".";
    text += " Сохранение можно повторить: снова выполните расчёт или закройте окно. (" + SystemMessage(err) + ")";
    throw FileError(text);
}

[[noreturn]] void FailStep(const char* what, const std::string& path, DWORD err)
{
    if (Held(err)) FailHeld(path, err);
    Fail(what, path, err);
}

// Runs step (which gives 0 or its error) again while another program holds the file, with the
// waits of the back-off between the tries; gives the last try's result.
template <class Step>
DWORD WithRetries(Step step)
{
    const std::vector<DWORD> waits = Calls().waits;
    for (size_t i = 0;; ++i) {
        const DWORD err = step();
        if (err == 0 || !Held(err) || i == waits.size()) return err;
        Calls().sleep(waits[i]);
    }
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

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
    return Calls().createFile(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<BY_HANDLE_FILE_INFORMATION> Info(const std::string& path)
{
    Handle h(OpenToAsk(LongPath(path)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info)) return std::nullopt;
    return info;
}

bool Missing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

// Whether anything has the name. Only a name the system says is not there counts as free: a
// file we may not look at is still someone's file.
bool NameThere(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || !Missing(::GetLastError());
}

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
    // Others may go on reading, writing, renaming or deleting it meanwhile, as on Linux. A file
    // another program holds with no sharing (a scanner's on-close scan) is waited for, as a write is.
    HANDLE opened = INVALID_HANDLE_VALUE;
    const DWORD openErr = WithRetries([&] {
        opened = Calls().createFile(LongPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        return opened != INVALID_HANDLE_VALUE ? DWORD{0} : ::GetLastError();
    });
    Handle h(opened);
    if (!h.Valid()) {
        const DWORD err = openErr;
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

// Creates a temporary file beside path that no one else may open while it is written; gives its
// name. A name that is taken is passed over.
HANDLE CreateTemporary(const std::string& path, std::string& name)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(path, ::GetCurrentProcessId(), ++counter);
        const std::wstring wide = LongPath(name);
        HANDLE created = INVALID_HANDLE_VALUE;
        const DWORD err = WithRetries([&] {
            created =
                Calls().createFile(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            return created == INVALID_HANDLE_VALUE ? ::GetLastError() : DWORD{0};
        });
        if (created != INVALID_HANDLE_VALUE) return created;
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) FailStep("Cannot create file", path, err);
    }
    Fail("Cannot create file", path, ERROR_FILE_EXISTS);
}

// Whether another program holds path so that it cannot be replaced: opened as ReplaceFileW opens
// it. Asked first because Wine's ReplaceFileW leaves a file "rf*.tmp" behind at each try that
// meets a held file. Sets the error when it is held.
bool HeldAgainstReplace(const std::wstring& path)
{
    Handle h(Calls().createFile(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (h.Valid()) return false;
    const DWORD err = ::GetLastError();
    if (err != ERROR_SHARING_VIOLATION && err != ERROR_LOCK_VIOLATION) return false;
    ::SetLastError(err);
    return true;
}

// Puts the written temporary file under the target's name. Each try looks at the disk first: a
// replace that failed part way (ERROR_UNABLE_TO_MOVE_REPLACEMENT, _2) may have taken the old file
// away already, and then the new one is moved to the name instead. Gives 0 or the last error.
DWORD PutInPlace(const std::wstring& target, const std::wstring& temp)
{
    const std::vector<DWORD> waits = Calls().waits;
    size_t waited = 0;
    for (size_t tries = 0;; ++tries) {
        // ReplaceFileW keeps the old file's identity (attributes, security); a target that is not
        // there takes the temporary file's name instead.
        bool done = false;
        if (!NameThere(target))
            done = Calls().moveFileEx(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        else if (!HeldAgainstReplace(target))
            done = Calls().replaceFile(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                       nullptr);
        if (done) return 0;
        const DWORD err = ::GetLastError();
        // A replace that went part way is looked at again at once; a held file after a wait.
        const bool partly =
            err == ERROR_UNABLE_TO_MOVE_REPLACEMENT || err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 || Missing(err);
        if (!(Held(err) || partly) || !NameThere(temp) || tries > 2 * waits.size()) return err;
        if (Held(err)) {
            if (waited == waits.size()) return err;
            Calls().sleep(waits[waited++]);
        }
    }
}

}  // namespace

std::wstring LongPath(const std::string& utf8)
{
    const std::wstring p = Wide(utf8);
    const bool drive =
        p.size() >= 3 && ((p[0] | 0x20) >= L'a' && (p[0] | 0x20) <= L'z') && p[1] == L':' && IsSeparator(p[2]);
    const bool share = p.size() >= 3 && IsSeparator(p[0]) && IsSeparator(p[1]) && p[2] != L'?' && p[2] != L'.';
    if (!drive && !share) return p;  // relative, or already \\?\ or \\.\ (a device)
    // The prefix turns off the system's own clean-up of the name, so it is done here first:
    // separators, "." and "..", doubled separators, a device name such as NUL.
    DWORD n = ::GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return p;
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return p;
    full.resize(n);
    if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\")) return full;
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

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
    const std::wstring target = LongPath(path);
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
    std::string tempName;
    Handle out(CreateTemporary(path, tempName));
    const std::wstring temp = LongPath(tempName);

    // Until the replace, the old file is whole under its name: the temporary one may go.
    auto abandon = [&](const char* what, DWORD err) {
        out.Close();
        Calls().deleteFile(temp.c_str());
        Fail(what, path, err);
    };
    if (!WriteAll(out.Get(), bytes.data(), bytes.size())) abandon("Cannot write file", ::GetLastError());
    if (!Calls().flushFileBuffers(out.Get())) abandon("Cannot write file", ::GetLastError());
    if (const DWORD err = out.Close()) abandon("Cannot write file", err);
    // The attributes a user gave the file (hidden, not indexed) stay; ReplaceFileW keeps them
    // too, but not every implementation of it does.
    if (exists) {
        const DWORD keep = attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (keep) (void)::SetFileAttributesW(temp.c_str(), keep);
    }

    const DWORD err = PutInPlace(target, temp);
    if (err == 0) return;
    // The temporary file goes only while the old one is still under the name. With the name
    // empty it holds the only copy: it stays, and the next start puts it under the name.
    if (NameThere(target) || !NameThere(temp)) {
        Calls().deleteFile(temp.c_str());
        FailStep("Cannot replace file", path, err);
    }
    if (Held(err)) FailHeld(path, err, tempName);
    throw FileError("Cannot replace file \"" + path + "\": " + SystemMessage(err) + "; the new content is in \"" +
                    tempName + "\"");
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names)
{
    const std::string folder = dir.empty() ? ".\\" : WithSeparator(dir);
    struct Stale {
        std::string entry, target;
        FILETIME written;
    };
    std::vector<Stale> stale;
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW(LongPath(folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return {};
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
        if (!running) stale.push_back({entry, entry.substr(0, entry.rfind(".~")), found.ftLastWriteTime});
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);

    // A temporary file whose file is gone holds the only copy: a replace failed after the old file
    // had gone. It was written whole and flushed before any replace, so the newest one takes the
    // name back (only a first save killed while writing leaves one cut short, and then no older
    // copy ever existed). The others go once the name is taken.
    std::sort(stale.begin(), stale.end(),
              [](const Stale& a, const Stale& b) { return ::CompareFileTime(&a.written, &b.written) > 0; });
    // A scanner may hold the temporary file for a moment: the move waits like a save's. When the
    // newest copy cannot take the name, no older one does, and none is removed: the load counts
    // the file as unread, so no save writes the name afresh over it.
    std::vector<std::string> notBack;
    for (const Stale& s : stale) {
        const std::wstring target = LongPath(folder + s.target);
        if (NameThere(target) || std::find(notBack.begin(), notBack.end(), s.target) != notBack.end()) continue;
        const std::wstring from = LongPath(folder + s.entry);
        const DWORD err = WithRetries([&] {
            return Calls().moveFileEx(from.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : ::GetLastError();
        });
        if (err != 0 && !NameThere(target)) notBack.push_back(s.target);
    }
    for (const Stale& s : stale)
        if (NameThere(LongPath(folder + s.target))) (void)Calls().deleteFile(LongPath(folder + s.entry).c_str());
    return notBack;
}

bool IsFolder(const std::string& path)
{
    const auto info = Info(path);
    return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const std::string& path)
{
    Handle h(OpenToAsk(LongPath(path)));
    BY_HANDLE_FILE_INFORMATION info{};
    return h.Valid() && ::GetFileType(h.Get()) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h.Get(), &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// GetFileAttributesW does not follow a link, so one that leads nowhere is still found.
bool NameInUse(const std::string& path)
{
    return ::GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& path)
{
    return Calls().deleteFile(LongPath(path).c_str()) || Missing(::GetLastError());
}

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
    const std::wstring wide = LongPath(dir);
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
    // probe goes again when its handle closes, even if the program dies first. Its name is as long
    // as the longest a save writes, so a folder near the path limit that takes it takes a save.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string probe = WithSeparator(dir) + ProbeName(::GetCurrentProcessId(), ++counter);
        const HANDLE h =
            Calls().createFile(LongPath(probe).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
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
