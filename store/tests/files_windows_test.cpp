// Files on Windows only: drive letters and both separators, non-ASCII folder names, files that
// another program holds open, the read-only attribute, and one file under several spellings.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "store/datadir.h"
#include "store/files.h"
#include "store/tests/fixtures.h"
#include "store/tests/tempdir.h"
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

}  // namespace
