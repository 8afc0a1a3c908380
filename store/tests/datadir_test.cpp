#include "store/datadir.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/tests/tempdir.h"
#include "text/errors.h"

namespace fs = std::filesystem;

namespace {

enum class Want { Program, User };

// The folder set-ups: each returns the program folder to offer (no trailing "/").
struct Case {
    const char* name;
    std::function<std::string(const TempFolder&)> programDir;
    Want want;
};

const std::vector<Case>& Cases()
{
    // clang-format off
    static const std::vector<Case> cases = {
        {"writable folder", [](const TempFolder& t) {
             fs::create_directory(t.Path("app"));
             return t.Path("app");
         },
         Want::Program},
        {"folder under a regular file (no file can be made there, not even by root)",
         [](const TempFolder& t) {
             t.Put("file", "x");
             return t.Path("file/app");
         },
         Want::User},
        {"folder that does not exist", [](const TempFolder& t) { return t.Path("gone"); }, Want::User},
    };
    // clang-format on
    return cases;
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

TEST(ChooseDataDir, ProgramFolderWhenAFileCanBeMadeThereElseTheUserFolderCreated)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string program = c.programDir(tmp);
        const std::string user = tmp.Path("home/.local/share/wMorvane");

        const std::string got = ChooseDataDir(program, user);

        if (c.want == Want::Program) {
            EXPECT_EQ(got, program + "/");
            EXPECT_TRUE(Entries(program).empty()) << "the probe file was left behind";
            EXPECT_FALSE(fs::exists(tmp.Path("home"))) << "the per-user folder was made for nothing";
        } else {
            EXPECT_EQ(got, user + "/");
            ASSERT_TRUE(fs::is_directory(user));
        }
    }
}

TEST(ChooseDataDir, KeepsAnExistingUserFolderAndItsFiles)
{
    TempFolder tmp;
    fs::create_directories(tmp.Path("user"));
    tmp.Put("user/wMorvane.ini", "[RESULT]\r\nRowCount=3\r\n");

    EXPECT_EQ(ChooseDataDir(tmp.Path("none"), tmp.Path("user") + "/"), tmp.Path("user") + "/");
    EXPECT_EQ(tmp.Get("user/wMorvane.ini"), "[RESULT]\r\nRowCount=3\r\n");
}

TEST(ChooseDataDir, UserFolderThatCannotBeMadeIsAFileErrorNamingIt)
{
    TempFolder tmp;
    tmp.Put("file", "x");
    const struct {
        const char* name;
        std::string user;
    } rows[] = {
        {"under a regular file", tmp.Path("file/wMorvane")},
        {"a regular file itself", tmp.Path("file")},
        {"empty (no home folder known)", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            ChooseDataDir(tmp.Path("none"), r.user);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + r.user + "\""), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(tmp.Get("file"), "x");
}

TEST(ChooseDataDir, AsksTheProbeAboutTheProgramFolderOnly)
{
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "not writable");
        TempFolder tmp;
        std::vector<std::string> asked;
        const std::string got = ChooseDataDir(tmp.Path("app"), tmp.Path("user"), {}, [&](const std::string& d) {
            asked.push_back(d);
            return writable;
        });
        EXPECT_EQ(asked, std::vector<std::string>{tmp.Path("app")});
        EXPECT_EQ(got, writable ? tmp.Path("app") + "/" : tmp.Path("user") + "/");
        EXPECT_EQ(fs::exists(tmp.Path("user")), !writable);
    }
}

// An installed copy keeps to the per-user folder although its folder can be written (as it can
// for root, or an administrator): nothing is ever written beside it. Any other folder still
// decides by writability.
TEST(ChooseDataDir, InstallFolderGivesTheUserFolderWhateverItsRights)
{
    TempFolder tmp;
    fs::create_directories(tmp.Path("usr/games"));
    fs::create_directory(tmp.Path("build"));
    const std::string installed = tmp.Path("usr/games");
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> installDirs;
        Want want;
    } rows[] = {
        {"the install folder", installed, {tmp.Path("gone"), installed}, Want::User},
        {"the install folder with a slash", installed + "/", {installed}, Want::User},
        {"another folder (a build tree)", tmp.Path("build"), {installed}, Want::Program},
        {"no install folder known", installed, {}, Want::Program},
        {"an install folder that does not exist", tmp.Path("build"), {tmp.Path("gone"), ""}, Want::Program},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string user = tmp.Path("home/wMorvane");
        fs::remove_all(tmp.Path("home"));
        ASSERT_TRUE(FolderWritable(r.program));
        const std::string got = ChooseDataDir(r.program, user, r.installDirs);
        if (r.want == Want::User) {
            EXPECT_EQ(got, user + "/");
            EXPECT_TRUE(fs::is_directory(user));
        } else {
            EXPECT_EQ(got, r.program + "/");
            EXPECT_FALSE(fs::exists(tmp.Path("home")));
        }
        EXPECT_TRUE(Entries(installed).empty());
    }
}

}  // namespace
