// Files on POSIX systems only: size limits, mode bits, links, named pipes and devices.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/files.h"
#include "store/tests/fixtures.h"
#include "store/tests/posix/ordinaryuser.h"
#include "store/tests/tempdir.h"
#include "text/errors.h"

namespace {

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

// Permission bits do not stop the superuser, so the suite run as root makes the write as the
// user nobody, in a child process.
TEST(WriteFileAtomic, RefusesAReadOnlyFile)
{
    TempFolder tmp;
    tmp.Put("f.txt", "old");
    ASSERT_EQ(::chmod(tmp.Path("f.txt").c_str(), 0444), 0);
    auto refused = [&]() -> std::string {
        try {
            WriteFileAtomic(tmp.Path("f.txt"), "new");
            return "no FileError";
        } catch (const FileError& e) {
            const std::string what = e.what();
            return what.find(tmp.Path("f.txt")) == std::string::npos ? "the message does not name the file: " + what
                                                                     : "";
        }
    };
    EXPECT_EQ(AsOrdinaryUser(tmp.Dir(), refused), "");
    EXPECT_EQ(tmp.Get("f.txt"), "old");
}

TEST(ReadFileIfExists, ALinkToItselfIsAnErrorNotAMissingFile)
{
    TempFolder tmp;
    ASSERT_EQ(::symlink("loop", tmp.Path("loop").c_str()), 0);
    ExpectFileErrorNaming([&] { ReadFileIfExists(tmp.Path("loop")); }, tmp.Path("loop"));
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

// What the store's folder calls see where links lead nowhere or to a device.
TEST(Files, LinksAndPipesByName)
{
    TempFolder tmp;
    tmp.Put("file", "x");
    ASSERT_EQ(::mkfifo(tmp.Path("pipe").c_str(), 0666), 0);
    std::filesystem::create_symlink(tmp.Path("gone"), tmp.Path("dangling"));
    std::filesystem::create_symlink(tmp.Path("file"), tmp.Path("tofile"));
    std::filesystem::create_directory_symlink(tmp.Dir(), tmp.Path("todir"));
    std::filesystem::create_symlink("/dev/zero", tmp.Path("zero"));
    const struct {
        const char* name;
        bool inUse, regular, folder;
    } rows[] = {
        {"file", true, true, false},      {"pipe", true, false, false}, {"dangling", true, false, false},
        {"tofile", true, true, false},    {"todir", true, false, true}, {"zero", true, false, false},
        {"missing", false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(NameInUse(tmp.Path(r.name)), r.inUse);
        EXPECT_EQ(IsRegularFile(tmp.Path(r.name)), r.regular);
        EXPECT_EQ(IsFolder(tmp.Path(r.name)), r.folder);
    }
    EXPECT_TRUE(RemoveFile(tmp.Path("dangling")));
    EXPECT_FALSE(NameInUse(tmp.Path("dangling")));
    EXPECT_TRUE(RemoveFile(tmp.Path("dangling")));  // gone already counts as gone
}

}  // namespace
