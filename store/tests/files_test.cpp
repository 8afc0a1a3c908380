/*
 * Reads, replaces and sweeps real files, each test in a TempFolder of its own. Files are put there
 * directly, the store's calls run on them, and the bytes and names left behind are compared.
 * Checking the names as well as the contents makes a forgotten temporary file fail a test. Calls
 * that must fail go through ExpectFileErrorNaming with the path their error has to name.
 */
#include "store/files.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "store/tests/fixtures.h"
#include "store/tests/tempdir.h"
#include "text/errors.h"

using namespace std::string_literals;

namespace {

TEST(ReadWholeFile, GivesEveryByte)
{
    TempFolder tmp;
    // The s suffix keeps all 10 bytes; a plain literal would end at the \0, after 7.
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
    // A POSIX system opens a folder for reading and fails only at the read, so the two names fail
    // at different steps.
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
    // 7 bytes over 21: a write in place without truncation would leave the old tail.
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
    // Shows that the failed replace neither removed nor emptied the folder.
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
    // Named so that it lasts through the read below; declared after tmp, it is destroyed before
    // the folder.
    const UnreadableFile held(tmp.Path("held"));
    ExpectFileErrorNaming([&] { ReadFileIfExists(tmp.Path("held")); }, tmp.Path("held"));
}

// Temporary files of a save that was killed, beside the files they were to replace: those of
// ended processes and of this one go, those of a running process (another copy saving right now)
// and every other name stay.
TEST(RemoveStaleTemporaries, RemovesOnlyWhatNoRunningSaveOwns)
{
    TempFolder tmp;
    ChildProcess running, ended;
    // Ended before the sweep, so its id stands for a finished process, while running lives to the
    // end of the test.
    ended.End();
    const std::string self = std::to_string(OwnProcessId()), other = std::to_string(running.Id()),
                      gone = std::to_string(ended.Id());
    const std::set<std::string> removed = {"~0.col.~" + gone + "-1.tmp", "~7.col.~" + self + "-12.tmp",
                                           "wMorvane.ini.~" + gone + "-3.tmp"};
    // The first three are the targets of the temporaries above: with its target missing, a
    // temporary can be the only copy, which the Windows sweep renames instead of removing. Each
    // other name breaks one condition: a running owner, a target not in the list (~9.col, notes),
    // another ending, or no number as process id.
    const std::set<std::string> kept = {"~0.col",
                                        "~7.col",
                                        "wMorvane.ini",
                                        "~1.col.~" + other + "-2.tmp",
                                        "~9.col.~" + gone + "-1.tmp",
                                        "~0.col.~" + gone + "-1.txt",
                                        "~0.col.~x-1.tmp",
                                        "notes.~" + gone + "-1.tmp"};
    for (const auto& name : removed) tmp.Put(name, "part");
    for (const auto& name : kept) tmp.Put(name, "keep");
    RemoveStaleTemporaries(tmp.Dir(), {"~0.col", "~1.col", "~7.col", "wMorvane.ini"});
    EXPECT_EQ(tmp.Names(), kept);
}
