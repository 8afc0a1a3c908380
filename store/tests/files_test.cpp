#include "store/files.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/tests/tempdir.h"
#include "text/errors.h"

using namespace std::string_literals;

namespace {

// The message must name the file by its full path.
template <class F>
void ExpectFileErrorNaming(F&& action, const std::string& path)
{
    try {
        action();
        ADD_FAILURE() << "no FileError for " << path;
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(ReadWholeFile, GivesEveryByte)
{
    TempFolder tmp;
    const std::string bytes = "a\r\nb\rc\n\0d\xFF"s;
    tmp.Put("f.txt", bytes);
    EXPECT_EQ(ReadWholeFile(tmp.Path("f.txt")), bytes);
    EXPECT_TRUE(FileExists(tmp.Path("f.txt")));
    EXPECT_FALSE(FileExists(tmp.Path("none.txt")));
}

TEST(ReadWholeFile, FailureNamesTheFile)
{
    TempFolder tmp;
    std::filesystem::create_directory(tmp.Path("adir"));
    for (const std::string name : {"none.txt", "adir"}) {
        SCOPED_TRACE(name);
        ExpectFileErrorNaming([&] { ReadWholeFile(tmp.Path(name)); }, tmp.Path(name));
    }
}

TEST(WriteFileAtomic, CreatesAndReplacesLeavingNoTemporaryFile)
{
    TempFolder tmp;
    const std::string path = tmp.Path("f.col");
    WriteFileAtomic(path, "a longer first text\r\n");
    EXPECT_EQ(tmp.Get("f.col"), "a longer first text\r\n");
    WriteFileAtomic(path, "short\0x"s);
    EXPECT_EQ(tmp.Get("f.col"), "short\0x"s);
    WriteFileAtomic(path, "");
    EXPECT_EQ(tmp.Get("f.col"), "");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"f.col"});
}

TEST(WriteFileAtomic, FailedReplaceKeepsTheTargetAndCleansUp)
{
    TempFolder tmp;
    std::filesystem::create_directory(tmp.Path("target"));
    tmp.Put("target/inside", "kept");
    ExpectFileErrorNaming([&] { WriteFileAtomic(tmp.Path("target"), "new"); }, tmp.Path("target"));
    EXPECT_EQ(tmp.Get("target/inside"), "kept");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"target"});
}

TEST(WriteFileAtomic, MissingFolderNamesTheFile)
{
    TempFolder tmp;
    const std::string path = tmp.Path("missing/f.col");
    ExpectFileErrorNaming([&] { WriteFileAtomic(path, "x"); }, path);
    EXPECT_FALSE(std::filesystem::exists(tmp.Path("missing")));
}

// A write that runs out of room part way (here: a file size limit) must leave the old file whole.
TEST(WriteFileAtomic, WriteCutShortKeepsTheOldFile)
{
    TempFolder tmp;
    tmp.Put("f.col", "old\r\n");
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        WriteFileAtomic(tmp.Path("f.col"), std::string(4096, 'n'));
    } catch (const FileError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find(tmp.Path("f.col")), std::string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(tmp.Get("f.col"), "old\r\n");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"f.col"});
}

TEST(WriteFileAtomic, KeepsTheModeOfTheReplacedFile)
{
    TempFolder tmp;
    tmp.Put("f.ini", "old");
    ASSERT_EQ(::chmod(tmp.Path("f.ini").c_str(), 0640), 0);
    WriteFileAtomic(tmp.Path("f.ini"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(tmp.Path("f.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomic, ReplacesTheFileBehindALink)
{
    TempFolder tmp;
    tmp.Put("real.ini", "old");
    std::filesystem::create_symlink(tmp.Path("real.ini"), tmp.Path("link.ini"));
    WriteFileAtomic(tmp.Path("link.ini"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.Path("link.ini")));
    EXPECT_EQ(tmp.Get("real.ini"), "new");
    EXPECT_EQ(tmp.Names(), (std::set<std::string>{"link.ini", "real.ini"}));
}

TEST(WriteFileAtomic, RefusesAReadOnlyFile)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    TempFolder tmp;
    tmp.Put("f.txt", "old");
    ASSERT_EQ(::chmod(tmp.Path("f.txt").c_str(), 0444), 0);
    ExpectFileErrorNaming([&] { WriteFileAtomic(tmp.Path("f.txt"), "new"); }, tmp.Path("f.txt"));
    EXPECT_EQ(tmp.Get("f.txt"), "old");
}

}  // namespace

TEST(ReadFileIfExists, NothingOnlyForAMissingFile)
{
    TempFolder tmp;
    tmp.Put("f", "a\0b"s);
    EXPECT_EQ(ReadFileIfExists(tmp.Path("f")), std::optional<std::string>("a\0b"s));
    EXPECT_EQ(ReadFileIfExists(tmp.Path("missing")), std::nullopt);
    // Something that is there but cannot be read is an error, not an empty file.
    std::filesystem::create_directory(tmp.Path("folder"));
    ExpectFileErrorNaming([&] { ReadFileIfExists(tmp.Path("folder")); }, tmp.Path("folder"));
    ::symlink("loop", tmp.Path("loop").c_str());
    ExpectFileErrorNaming([&] { ReadFileIfExists(tmp.Path("loop")); }, tmp.Path("loop"));
}

// Temporary files of a save that was killed: those of ended processes and of this one go, those
// of a running process (another copy saving right now) and every other name stay.
TEST(RemoveStaleTemporaries, RemovesOnlyWhatNoRunningSaveOwns)
{
    TempFolder tmp;
    const pid_t ended = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }();
    const std::string self = std::to_string(::getpid()), parent = std::to_string(::getppid()),
                      gone = std::to_string(ended);
    const std::set<std::string> removed = {"~0.col.~" + gone + "-1.tmp", "~7.col.~" + self + "-12.tmp",
                                           "wMorvane.ini.~" + gone + "-3.tmp"};
    const std::set<std::string> kept = {"~0.col",
                                        "wMorvane.ini",
                                        "~1.col.~" + parent + "-2.tmp",
                                        "~9.col.~" + gone + "-1.tmp",
                                        "~0.col.~" + gone + "-1.txt",
                                        "~0.col.~x-1.tmp",
                                        "notes.~" + gone + "-1.tmp"};
    for (const auto& name : removed) tmp.Put(name, "part");
    for (const auto& name : kept) tmp.Put(name, "keep");
    RemoveStaleTemporaries(tmp.Dir(), {"~0.col", "~1.col", "~7.col", "wMorvane.ini"});
    EXPECT_EQ(tmp.Names(), kept);
}

// A named pipe or a device in place of a file: refused at once, never waited on or read for ever,
// never replaced.
TEST(Files, NoRegularFileIsRefusedAtOnce)
{
    TempFolder tmp;
    ASSERT_EQ(::mkfifo(tmp.Path("pipe").c_str(), 0666), 0);
    ASSERT_EQ(::symlink("/dev/zero", tmp.Path("zero").c_str()), 0);
    for (const std::string name : {"pipe", "zero"}) {
        const std::string path = tmp.Path(name);
        ExpectFileErrorNaming([&] { ReadWholeFile(path); }, path);
        ExpectFileErrorNaming([&] { ReadFileIfExists(path); }, path);
        ExpectFileErrorNaming([&] { WriteFileAtomic(path, "new"); }, path);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(tmp.Path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.Path("zero")));
    EXPECT_EQ(tmp.Names(), (std::set<std::string>{"pipe", "zero"}));
}
