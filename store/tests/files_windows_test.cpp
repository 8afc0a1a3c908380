// Files on Windows only: drive letters and both separators, non-ASCII folder names, files that
// another program holds open, the read-only attribute, one file under several spellings, long
// paths, and the errors of ReplaceFileW and its kin that scanners and sync clients cause.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/datadir.h"
#include "store/files.h"
#include "store/tablefiles.h"
#include "store/tempnames.h"
#include "store/tests/fixtures.h"
#include "store/tests/tempdir.h"
#include "store/windows/filecalls.h"
#include "table/fleet.h"
#include "text/errors.h"

using namespace std::string_literals;

namespace {

std::string Backslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }

TEST(WindowsFiles, DriveLetterPathsWithEitherSeparator)
{
    TempFolder tmp;
    const std::string path = tmp.Path("f.col");
    ASSERT_TRUE(path.size() > 3 && path[1] == ':') << "not a drive-letter path: " << path;
    for (const std::string& spelling : {Backslashes(path), Slashes(path), path}) {
        SCOPED_TRACE(spelling);
        WriteFileAtomic(spelling, spelling);
        EXPECT_EQ(ReadWholeFile(spelling), spelling);
        EXPECT_EQ(ReadWholeFile(path), spelling);
        EXPECT_TRUE(FileExists(spelling));
        EXPECT_TRUE(IsRegularFile(spelling));
        EXPECT_EQ(tmp.Names(), std::set<std::string>{"f.col"});
    }
}

// Nothing of the store may go through the ANSI code page: a folder named in Cyrillic (not in
// the code page of a Western system) is made, written, read, probed and cleaned under its name.
TEST(WindowsFiles, CyrillicFolderName)
{
    TempFolder tmp;
    const std::string games = tmp.Path("Игры");
    const std::string dir = games + "\\Морвейн/данные";
    MakeFolders(dir);
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"Игры"});
    EXPECT_TRUE(IsFolder(dir));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(dir)));
    EXPECT_TRUE(FolderWritable(dir));

    const std::string file = WithSeparator(dir) + "~0.col";
    WriteFileAtomic(file, "N\r\n1\r\n");
    EXPECT_EQ(ReadWholeFile(file), "N\r\n1\r\n");
    EXPECT_TRUE(SameFile(file, Backslashes(file)));
    tmp.Put("Игры/Морвейн/данные/~0.col.~999999996-1.tmp", "part");  // no process has that id
    RemoveStaleTemporaries(WithSeparator(dir), {"~0.col"});
    EXPECT_EQ(tmp.Names("Игры/Морвейн/данные"), std::set<std::string>{"~0.col"});
    EXPECT_EQ(ChooseDataDir(games + "/missing", dir), WithSeparator(dir));
}

// Another program reads the file and does not allow it to be deleted or renamed meanwhile (no
// FILE_SHARE_DELETE): the replace cannot happen. The old file must stay whole, the temporary file
// go, and the message name the file.
TEST(WindowsFiles, FileHeldWithoutShareDeleteIsNotReplaced)
{
    TempFolder tmp;
    tmp.Put("f.col", "old\r\n");
    const HANDLE held = ::CreateFileW(Wide(tmp.Path("f.col")).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ExpectFileErrorNaming([&] { WriteFileAtomic(tmp.Path("f.col"), "new\r\n"); }, tmp.Path("f.col"));
    // Reading it meanwhile is fine: we share everything.
    EXPECT_EQ(ReadWholeFile(tmp.Path("f.col")), "old\r\n");
    ::CloseHandle(held);
    EXPECT_EQ(tmp.Get("f.col"), "old\r\n");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"f.col"});
    WriteFileAtomic(tmp.Path("f.col"), "new\r\n");
    EXPECT_EQ(tmp.Get("f.col"), "new\r\n");
}

TEST(WindowsFiles, ReadOnlyFileIsRefusedAndKept)
{
    TempFolder tmp;
    tmp.Put("f.ini", "old");
    const std::wstring wide = Wide(tmp.Path("f.ini"));
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        WriteFileAtomic(tmp.Path("f.ini"), "new");
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create file \"" + tmp.Path("f.ini") + "\": "), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(tmp.Get("f.ini"), "old");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"f.ini"});
    EXPECT_TRUE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The files are written and read in binary: no CR LF translation either way, no end-of-file
// byte (Ctrl+Z) meaning anything.
TEST(WindowsFiles, LineBreaksAndControlBytesKeptExactly)
{
    TempFolder tmp;
    const std::string bytes =
        "a\r\nb\n\r\r\nc\x1A"
        "d\r"s;
    WriteFileAtomic(tmp.Path("f.col"), bytes);
    EXPECT_EQ(tmp.Get("f.col"), bytes);
    EXPECT_EQ(ReadWholeFile(tmp.Path("f.col")), bytes);
}

TEST(WindowsFiles, ReplaceKeepsTheHiddenAttribute)
{
    TempFolder tmp;
    tmp.Put("f.ini", "old");
    const std::wstring wide = Wide(tmp.Path("f.ini"));
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
    WriteFileAtomic(tmp.Path("f.ini"), "new");
    EXPECT_EQ(tmp.Get("f.ini"), "new");
    EXPECT_TRUE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// Every inode number is 0 here: two files must never pass for one, and one file under other
// spellings must.
TEST(WindowsFiles, SameFileByVolumeAndFileIndex)
{
    TempFolder tmp;
    tmp.Put("one.col", "1");
    tmp.Put("two.col", "1");
    std::filesystem::create_directory(PathOf(tmp.Path("Dir")));
    const std::string upper = tmp.Path("ONE.COL");
    const struct {
        std::string a, b;
        bool same;
    } rows[] = {
        {tmp.Path("one.col"), tmp.Path("two.col"), false},
        {tmp.Path("one.col"), tmp.Path("Dir"), false},
        {tmp.Path("one.col"), tmp.Path("missing"), false},
        {tmp.Path("one.col"), Backslashes(tmp.Path("one.col")), true},
        {Slashes(tmp.Path("one.col")), upper, true},
        {tmp.Path("Dir"), Backslashes(tmp.Path("dir\\")), true},
        {tmp.Dir(), Backslashes(tmp.Dir()), true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.a + " | " + r.b);
        EXPECT_EQ(SameFile(r.a, r.b), r.same);
        EXPECT_EQ(SameFile(r.b, r.a), r.same);
    }
}

TEST(WindowsFiles, MakeFoldersFromEveryKindOfRoot)
{
    TempFolder tmp;
    const std::string root = tmp.Dir().substr(0, 3);  // "C:\"
    const struct {
        const char* name;
        std::string dir;
    } rows[] = {
        {"drive root, backslash", Backslashes(root)},
        {"drive root, slash", Slashes(root)},
        {"both separators and doubled ones", Backslashes(tmp.Path("a")) + "/b\\\\c//d\\"},
        {"slashes only", Slashes(tmp.Path("e/f"))},
        {"one that is there", tmp.Path("a")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NO_THROW(MakeFolders(r.dir));
        EXPECT_TRUE(IsFolder(r.dir));
    }
    EXPECT_TRUE(IsFolder(tmp.Path("a/b/c/d")));
    EXPECT_TRUE(IsFolder(tmp.Path("e/f")));
    tmp.Put("file", "x");
    for (const std::string& bad : {tmp.Path("file"), tmp.Path("file\\sub")}) {
        SCOPED_TRACE(bad);
        try {
            MakeFolders(bad);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot create folder \"" + bad + "\": "), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(tmp.Get("file"), "x");
}

// A device name is no regular file: never read (it could wait for ever) nor replaced.
TEST(WindowsFiles, DeviceNamesAreNoFiles)
{
    EXPECT_FALSE(IsRegularFile("NUL"));
    ExpectFileErrorNaming([] { ReadWholeFile("NUL"); }, "NUL");
    ExpectFileErrorNaming([] { WriteFileAtomic("NUL", "x"); }, "NUL");
}

TEST(WindowsFiles, FolderWritableLeavesNoProbe)
{
    TempFolder tmp;
    EXPECT_TRUE(FolderWritable(tmp.Dir()));
    EXPECT_TRUE(FolderWritable(Backslashes(tmp.Dir())));
    EXPECT_FALSE(FolderWritable(tmp.Path("missing")));
    EXPECT_TRUE(tmp.Names().empty());
}

// ---------------------------------------------------------------------------------------------
// Files that another program holds for a moment, and replaces that fail part way

// What one try of a call does: err 0 makes the real call. dropTarget first deletes the file being
// replaced, as a ReplaceFileW that failed part way may have done.
struct Outcome {
    DWORD err = 0;
    bool dropTarget = false;
};
// One outcome per try; the last one repeats, none is the real call.
using Script = std::vector<Outcome>;

// Puts fake calls in front of the real ones while it lives: they play their scripts, record what
// was called in order and with which names, and wait for nothing.
class FakeCalls {
public:
    FakeCalls()
    {
        FileCalls& c = TheFileCalls();
        c.createFile = [this](LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                              DWORD flags, HANDLE from) -> HANDLE {
            if (disposition != CREATE_NEW) return ::CreateFileW(name, access, share, sa, disposition, flags, from);
            Note("create", name);  // the temporary file
            if (Fails(create, nullptr)) return INVALID_HANDLE_VALUE;
            created = ::CreateFileW(name, access, share, sa, disposition, flags, from);
            return created;
        };
        c.flushFileBuffers = [this](HANDLE h) {
            log.push_back(h == created ? "flush" : "flush of another handle");
            return ::FlushFileBuffers(h);
        };
        c.replaceFile = [this](LPCWSTR target, LPCWSTR temp, LPCWSTR backup, DWORD flags, LPVOID, LPVOID) {
            Note("replace", target);
            Note("", temp);
            return !Fails(replace, target) && ::ReplaceFileW(target, temp, backup, flags, nullptr, nullptr);
        };
        c.moveFileEx = [this](LPCWSTR from, LPCWSTR to, DWORD flags) {
            Note(flags & MOVEFILE_WRITE_THROUGH ? "move write-through" : "move", from);
            Note("", to);
            return !Fails(move, nullptr) && ::MoveFileExW(from, to, flags);
        };
        c.deleteFile = [this](LPCWSTR name) {
            Note("delete", name);
            return ::DeleteFileW(name);
        };
        c.sleep = [this](DWORD ms) { waits.push_back(ms); };
    }
    ~FakeCalls() { TheFileCalls() = FileCalls{}; }
    FakeCalls(const FakeCalls&) = delete;
    FakeCalls& operator=(const FakeCalls&) = delete;

    Script create, replace, move;
    std::vector<std::string> log;
    std::vector<std::wstring> names;
    std::vector<DWORD> waits;

private:
    void Note(const char* call, LPCWSTR name)
    {
        if (*call) log.push_back(call);
        names.push_back(name);
    }
    // Plays the script's next outcome; true when the call is to fail, its error set.
    static bool Fails(Script& script, LPCWSTR target)
    {
        const Outcome o = script.empty() ? Outcome{} : script.front();
        if (script.size() > 1) script.erase(script.begin());
        if (o.dropTarget) ::DeleteFileW(target);
        if (o.err == 0) return false;
        ::SetLastError(o.err);
        return true;
    }
    HANDLE created = INVALID_HANDLE_VALUE;
};

const std::vector<DWORD>& kAllWaits = FileCalls::kWaits;

// Puts the real calls and waits back at its end, whatever a test changed.
struct RealCallsAfter {
    ~RealCallsAfter() { TheFileCalls() = FileCalls{}; }
};

// Whatever fails, the old or the new content is under the file's name, or the new content under
// a temporary name that the next start's sweep puts under the file's name. A file that stays
// held gives up after about two seconds with a message that names the file and the likely holder.
TEST(WindowsFiles, HeldAndPartlyFailedReplaces)
{
    const struct {
        const char* name;
        bool oldThere;
        Script create, replace, move;
        const char* error;      // what the message says besides the file's name; nullptr: none
        const char* underName;  // "old", "new", or nullptr: only a temporary file holds the new
        std::vector<DWORD> waits;
    } rows[] = {
        {"held once, then replaced", true, {}, {{ERROR_SHARING_VIOLATION}, {0}}, {}, nullptr, "new", {0}},
        {"access denied on every try", true, {}, {{ERROR_ACCESS_DENIED}}, {}, "нет доступа", "old", kAllWaits},
        {"lock violations on the temporary file",
         true,
         {{ERROR_LOCK_VIOLATION}, {ERROR_LOCK_VIOLATION}, {0}},
         {},
         {},
         nullptr,
         "new",
         {0, 1}},
        {"temporary file held for good",
         true,
         {{ERROR_SHARING_VIOLATION}},
         {},
         {},
         "другая программа",
         "old",
         kAllWaits},
        {"replaced file still open twice",
         true,
         {},
         {{ERROR_UNABLE_TO_REMOVE_REPLACED}, {ERROR_UNABLE_TO_REMOVE_REPLACED}, {0}},
         {},
         nullptr,
         "new",
         {0, 1}},
        {"1176 and the old file gone: the new one is moved to the name",
         true,
         {},
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT, true}},
         {},
         nullptr,
         "new",
         {}},
        {"1176 and the old file gone, the move denied",
         true,
         {},
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT, true}},
         {{ERROR_ACCESS_DENIED}},
         "нет доступа",
         nullptr,
         kAllWaits},
        {"1177 with the old file still there, then replaced",
         true,
         {},
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}, {0}},
         {},
         nullptr,
         "new",
         {}},
        {"1177 and the old file gone, the move held for good",
         true,
         {},
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true}},
         {{ERROR_SHARING_VIOLATION}},
         "другая программа",
         nullptr,
         kAllWaits},
        {"first save, the move held once", false, {}, {}, {{ERROR_SHARING_VIOLATION}, {0}}, nullptr, "new", {0}},
        {"a full disk is not waited for", true, {}, {{ERROR_DISK_FULL}}, {}, "Cannot replace file", "old", {}},
    };
    const int total = std::accumulate(kAllWaits.begin(), kAllWaits.end(), 0);
    EXPECT_TRUE(total >= 1500 && total <= 2500) << total << " ms";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder tmp;
        const std::string path = tmp.Path("~3.col");
        if (r.oldThere) tmp.Put("~3.col", "old");
        std::string message;
        std::vector<DWORD> waits;
        {
            FakeCalls fake;
            fake.create = r.create;
            fake.replace = r.replace;
            fake.move = r.move;
            try {
                WriteFileAtomic(path, "new");
            } catch (const FileError& e) {
                message = e.what();
            }
            waits = fake.waits;
        }
        EXPECT_EQ(waits, r.waits);
        if (r.error) {
            EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(r.error), std::string::npos) << message;
            if (message.find("программа") != std::string::npos) {
                EXPECT_NE(message.find("OneDrive"), std::string::npos) << message;
                EXPECT_NE(message.find("Сохранение можно повторить"), std::string::npos) << message;
            }
        } else {
            EXPECT_EQ(message, "");
        }
        if (r.underName) {
            EXPECT_EQ(tmp.Get("~3.col"), r.underName);
            EXPECT_EQ(tmp.Names(), std::set<std::string>{"~3.col"});
            continue;
        }
        // The new content is only under its temporary name: the message says where, and the
        // sweep of the next start gives it the file's name.
        const std::set<std::string> names = tmp.Names();
        ASSERT_EQ(names.size(), 1u);
        const std::string temp = *names.begin();
        EXPECT_EQ(tmp.Get(temp), "new");
        EXPECT_NE(message.find(tmp.Path(temp)), std::string::npos) << message;
        RemoveStaleTemporaries(tmp.Dir(), {"~3.col"});
        EXPECT_EQ(tmp.Names(), std::set<std::string>{"~3.col"});
        EXPECT_EQ(tmp.Get("~3.col"), "new");
    }
}

// The temporary file reaches the disk before it takes the name, a move writes through, and every
// name the calls get is a long one.
TEST(WindowsFiles, FlushedBeforeTheReplaceAndMovedWritingThrough)
{
    const struct {
        const char* name;
        bool oldThere;
        Script replace;
        std::vector<std::string> log;
    } rows[] = {
        {"replace", true, {}, {"create", "flush", "replace"}},
        {"first save", false, {}, {"create", "flush", "move write-through"}},
        {"old file gone in a failed replace",
         true,
         {{ERROR_UNABLE_TO_MOVE_REPLACEMENT, true}},
         {"create", "flush", "replace", "move write-through"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder tmp;
        if (r.oldThere) tmp.Put("f.col", "old");
        FakeCalls fake;
        fake.replace = r.replace;
        WriteFileAtomic(tmp.Path("f.col"), "new");
        EXPECT_EQ(fake.log, r.log);
        for (const std::wstring& name : fake.names) EXPECT_EQ(name.rfind(L"\\\\?\\", 0), 0u) << Utf8Of(name);
        EXPECT_EQ(tmp.Get("f.col"), "new");
    }
}

void SetWritten(const std::string& path, int secondsAgo)
{
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(secondsAgo) * 10000000ULL;
    const FILETIME when{t.LowPart, t.HighPart};
    EXPECT_TRUE(::SetFileTime(h, nullptr, nullptr, &when));
    ::CloseHandle(h);
}

// A temporary file whose file is gone holds the only copy: the sweep gives the newest such one
// the file's name (writing through) and removes the older; a running save's file stays.
TEST(WindowsFiles, SweepGivesTheOnlyCopyItsNameBack)
{
    TempFolder tmp;
    ChildProcess running, ended;
    ended.End();
    const std::string gone = std::to_string(ended.Id()), other = std::to_string(running.Id());
    tmp.Put("~0.col.~" + gone + "-1.tmp", "older");
    tmp.Put("~0.col.~" + gone + "-2.tmp", "newer");
    SetWritten(tmp.Path("~0.col.~" + gone + "-1.tmp"), 60);
    SetWritten(tmp.Path("~0.col.~" + gone + "-2.tmp"), 10);
    tmp.Put("~1.col", "kept");
    tmp.Put("~1.col.~" + gone + "-3.tmp", "stale");
    tmp.Put("~2.col.~" + other + "-4.tmp", "being saved");
    FakeCalls fake;
    RemoveStaleTemporaries(tmp.Dir(), {"~0.col", "~1.col", "~2.col"});
    EXPECT_EQ(tmp.Names(), (std::set<std::string>{"~0.col", "~1.col", "~2.col.~" + other + "-4.tmp"}));
    EXPECT_EQ(tmp.Get("~0.col"), "newer");
    EXPECT_EQ(tmp.Get("~1.col"), "kept");
    EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "move write-through"), fake.log.end());
}

// The only copy is never lost: a held move back is tried again; one that stays refused leaves every
// copy where it is, no older copy takes the name, and the load counts the file as unread (named in
// its error), so that no save writes the name afresh and the next start's sweep cannot delete it.
TEST(WindowsFiles, OnlyCopyThatCannotBePutBackIsKeptAndUnread)
{
    ChildProcess ended;
    ended.End();
    const std::string gone = std::to_string(ended.Id());
    {
        SCOPED_TRACE("held twice, then put back");
        TempFolder tmp;
        tmp.Put("~0.col.~" + gone + "-1.tmp", "only");
        FakeCalls fake;
        fake.move = {{ERROR_SHARING_VIOLATION}, {ERROR_SHARING_VIOLATION}, {0}};
        EXPECT_TRUE(RemoveStaleTemporaries(tmp.Dir(), {"~0.col"}).empty());
        EXPECT_EQ(tmp.Names(), (std::set<std::string>{"~0.col"}));
        EXPECT_EQ(tmp.Get("~0.col"), "only");
        EXPECT_EQ(fake.waits.size(), 2u);
    }
    {
        SCOPED_TRACE("the settings file held for good");
        TempFolder tmp;
        const std::string newer = "wMorvane.ini.~" + gone + "-2.tmp", older = "wMorvane.ini.~" + gone + "-1.tmp";
        tmp.Put(newer, "[RESULT]\r\nRowCount=40\r\n");
        tmp.Put(older, "[RESULT]\r\nRowCount=2\r\n");
        SetWritten(tmp.Path(older), 60);
        SetWritten(tmp.Path(newer), 10);
        tmp.Put("~0.col", "N\r\n1\r\n");
        FakeCalls fake;
        fake.move = {{ERROR_SHARING_VIOLATION}};
        CellGrid grid;
        SetupFleetTable(grid);
        StoredFields fields;
        UnreadFiles unread;
        try {
            LoadSettingsAndColumns(WithSeparator(tmp.Dir()), grid, fields, unread);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("wMorvane.ini"), std::string::npos) << e.what();
        }
        EXPECT_EQ(unread, (UnreadFiles{kSettingsFile, "~0.col"}));
        EXPECT_EQ(fake.waits, kAllWaits);
        // Every try was the newer copy's: the older never took the name.
        EXPECT_EQ(std::count(fake.log.begin(), fake.log.end(), "move write-through"), long(kAllWaits.size() + 1));
        EXPECT_FALSE(SaveAfterCalculation(WithSeparator(tmp.Dir()), grid, fields, unread));
        EXPECT_EQ(tmp.Names(), (std::set<std::string>{newer, older, "~0.col"}));
        EXPECT_EQ(tmp.Get(newer), "[RESULT]\r\nRowCount=40\r\n");
    }
}

TEST(WindowsFiles, LongPathNames)
{
    const struct {
        std::string path;
        std::wstring wide;
    } rows[] = {
        {"C:\\a\\b.col", L"\\\\?\\C:\\a\\b.col"},
        {"c:/a//b/./c/../d.col", L"\\\\?\\c:\\a\\b\\d.col"},
        {"C:\\Игры\\Морвейн\\", L"\\\\?\\C:\\Игры\\Морвейн\\"},
        {"\\\\server\\share\\dir\\f.col", L"\\\\?\\UNC\\server\\share\\dir\\f.col"},
        {"//server/share/f.col", L"\\\\?\\UNC\\server\\share\\f.col"},
        {"\\\\?\\C:\\x\\..\\y", L"\\\\?\\C:\\x\\..\\y"},
        {"f.col", L"f.col"},
        {"NUL", L"NUL"},
        {"", L""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(Utf8Of(LongPath(r.path)), Utf8Of(r.wide));
    }
}

// A folder far deeper than MAX_PATH takes the table like any other, and the probe that says it is
// writable is as long as the longest temporary name a save writes there.
TEST(WindowsFiles, FolderDeeperThanMaxPath)
{
    for (const std::string& name : {std::string(kSettingsFile), ColumnFileName(0), ColumnFileName(7)})
        EXPECT_LE(TemporaryName(name, 4294967295UL, UINT_MAX).size(), ProbeName(1, 1).size()) << name;

    TempFolder tmp;
    std::vector<std::string> folders;
    std::string dir = tmp.Dir();
    while (dir.size() < 400) {
        dir += std::string(50, 'd') + std::to_string(folders.size()) + "\\";
        folders.push_back(dir);
    }
    MakeFolders(dir);
    EXPECT_TRUE(IsFolder(dir));
    EXPECT_TRUE(FolderWritable(dir));
    const std::string file = dir + kSettingsFile;
    WriteFileAtomic(file, "one");
    WriteFileAtomic(file, "two");
    EXPECT_EQ(ReadWholeFile(file), "two");
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_TRUE(SameFile(file, Slashes(file)));
    const std::string stale = TemporaryName(file, 999999996, 1);  // no process has that id
    WriteFileAtomic(stale, "part");
    RemoveStaleTemporaries(dir, {kSettingsFile});
    EXPECT_FALSE(FileExists(stale));
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(FileExists(file));
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) EXPECT_TRUE(::RemoveDirectoryW(LongPath(*f).c_str()));
}

// Another process opens the file with no sharing at all, as a scanner's on-close scan does, and
// lets go after a while (store_file_holder, built beside this test).
class Holder {
public:
    Holder(const std::string& path, DWORD ms)
    {
        static int count = 0;
        const std::wstring event =
            L"wm-holder-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
        const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, event.c_str());
        if (!ready) throw std::runtime_error("CreateEventW failed");
        std::vector<wchar_t> self(32768);
        ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        const std::wstring exe =
            (std::filesystem::path(self.data()).parent_path() / L"store_file_holder.exe").wstring();
        std::wstring command = L"\"" + exe + L"\" \"" + Wide(path) + L"\" " + std::to_wstring(ms) + L" " + event;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) {
            ::CloseHandle(ready);
            throw std::runtime_error("cannot start store_file_holder.exe beside the test");
        }
        const HANDLE either[] = {ready, pi_.hProcess};
        const DWORD woken = ::WaitForMultipleObjects(2, either, FALSE, 20000);
        ::CloseHandle(ready);
        if (woken != WAIT_OBJECT_0) {
            End();
            throw std::runtime_error("store_file_holder.exe did not hold " + path);
        }
    }
    ~Holder() { End(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

private:
    void End()
    {
        ::WaitForSingleObject(pi_.hProcess, 20000);
        ::CloseHandle(pi_.hThread);
        ::CloseHandle(pi_.hProcess);
    }
    PROCESS_INFORMATION pi_{};
};

// A calculation's save while another process holds ~3.col for 300 ms. Without waiting it fails
// (the hold is real), with the back-off it succeeds and every file is the new table.
TEST(WindowsFiles, CalculationSaveRidesOutAnotherProcessHoldingAColumnFile)
{
    TempFolder tmp;
    CellGrid grid;
    SetupFleetTable(grid);
    const StoredFields fields;
    SaveAfterCalculation(tmp.Dir(), grid, fields);
    const std::string old3 = tmp.Get("~3.col");
    grid.SetCell(1, 1, "Bee");
    grid.SetCell(2, 1, "10");
    grid.SetCell(3, 1, "12.500");
    ASSERT_NE(FormatColumnFile(grid, 3), old3);
    {
        const RealCallsAfter restore;
        TheFileCalls().waits.clear();
        std::string message;
        {
            const Holder holder(tmp.Path("~3.col"), 300);
            try {
                SaveAfterCalculation(tmp.Dir(), grid, fields);
            } catch (const FileError& e) {
                message = e.what();
            }
        }
        ASSERT_NE(message, "") << "the save went through a file held with no sharing: the hold is not real";
        EXPECT_NE(message.find("\"" + tmp.Path("~3.col") + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("другая программа"), std::string::npos) << message;
        EXPECT_EQ(tmp.Get("~3.col"), old3);
        EXPECT_EQ(tmp.Get("~0.col"), FormatColumnFile(grid, 0));
    }
    {
        const Holder holder(tmp.Path("~3.col"), 300);
        SaveAfterCalculation(tmp.Dir(), grid, fields);
    }
    for (int col = 0; col < kColumnFiles; ++col) EXPECT_EQ(tmp.Get(ColumnFileName(col)), FormatColumnFile(grid, col));
    std::set<std::string> names{kSettingsFile};
    for (int col = 0; col < kColumnFiles; ++col) names.insert(ColumnFileName(col));
    EXPECT_EQ(tmp.Names(), names);
}

// Reads wait out a brief hold too: the load at start, and the save's own read of the settings file
// (its other sections are kept), while another process holds wMorvane.ini with no sharing for
// 300 ms. Without the waits the same hold fails the load: the hold is real.
TEST(WindowsFiles, ReadsRideOutAnotherProcessHoldingTheSettingsFile)
{
    TempFolder tmp;
    tmp.Put(kSettingsFile, "[RESULT]\r\nRowCount=3\r\nSpeedFleet=7.250\r\n[OTHER]\r\nKept=1\r\n");
    tmp.Put("~1.col", "NameShip\r\nAlpha\r\nBeta\r\n");
    const std::string dir = WithSeparator(tmp.Dir());
    {
        const RealCallsAfter restore;
        TheFileCalls().waits.clear();
        CellGrid grid;
        SetupFleetTable(grid);
        StoredFields fields;
        UnreadFiles unread;
        const Holder holder(tmp.Path(kSettingsFile), 300);
        EXPECT_THROW(LoadSettingsAndColumns(dir, grid, fields, unread), FileError);
        EXPECT_FALSE(unread.empty());
    }
    CellGrid grid;
    SetupFleetTable(grid);
    StoredFields fields;
    UnreadFiles unread;
    {
        const Holder holder(tmp.Path(kSettingsFile), 300);
        LoadSettingsAndColumns(dir, grid, fields, unread);
    }
    EXPECT_TRUE(unread.empty());
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(1, 2), "Beta");
    EXPECT_EQ(fields.speed, "7.250");
    {
        const Holder holder(tmp.Path(kSettingsFile), 300);
        EXPECT_TRUE(SaveAfterCalculation(dir, grid, fields, unread));
    }
    EXPECT_NE(tmp.Get(kSettingsFile).find("[OTHER]\r\nKept=1\r\n"), std::string::npos) << tmp.Get(kSettingsFile);
}

}  // namespace
