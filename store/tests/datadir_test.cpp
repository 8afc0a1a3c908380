/*
 * Tests how the data folder is chosen: by whether the program folder can be written, by install
 * and temporary folders, and by which of two tables is newer. Most tests run a table of rows, with
 * SCOPED_TRACE naming the row that failed. They work on real folders inside a TempFolder; where a
 * row needs a certain answer about write access, a lambda stands in for the real probe, so the
 * result does not depend on the rights of the user who runs the tests.
 */
#include "store/datadir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "store/tablefiles.h"
#include "store/tests/tempdir.h"
#include "text/errors.h"

namespace fs = std::filesystem;

namespace {

// Which of the two offered folders a row expects to be chosen.
enum class Want { Program, User };

// The folder set-ups: each returns the program folder to offer (no trailing "/").
struct Case {
    const char* name;
    // Builds the set-up inside the TempFolder it is given and returns the path, so a case can be
    // run again in a fresh folder.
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
             // A path that leads through a regular file fails for every user, while permission
             // bits would not stop root.
             t.Put("file", "x");
             return t.Path("file/app");
         },
         Want::User},
        {"folder that does not exist", [](const TempFolder& t) { return t.Path("gone"); }, Want::User},
    };
    // clang-format on
    return cases;
}

// Lists one level only, in no fixed order. It throws when dir does not exist, so call it on
// folders that are there.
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
        // Several levels are missing here, so the choice has to create the parents as well.
        const std::string user = tmp.Path("home/.local/share/wMorvane");

        const std::string got = ChooseDataDir(program, user);

        if (c.want == Want::Program) {
            EXPECT_EQ(got, program + "/");
            EXPECT_TRUE(Entries(program).empty()) << "the probe file was left behind";
            // Looks at the topmost level, so a half-made path would be noticed too.
            EXPECT_FALSE(fs::exists(tmp.Path("home"))) << "the per-user folder was made for nothing";
        } else {
            EXPECT_EQ(got, user + "/");
            ASSERT_TRUE(fs::is_directory(user));
        }
    }
}

TEST(ChooseDataDir, KeepsAnExistingUserFolderAndItsFiles)
{
    // The program folder does not exist, which leaves the per-user folder. That one is passed with
    // a trailing slash, and the result must still end in just one.
    TempFolder tmp;
    fs::create_directories(tmp.Path("user"));
    tmp.Put("user/wMorvane.ini", "[RESULT]\r\nRowCount=3\r\n");

    EXPECT_EQ(ChooseDataDir(tmp.Path("none"), tmp.Path("user") + "/"), tmp.Path("user") + "/");
    // Compares the whole content, line ends included, so a rewritten file would fail as well as a
    // lost one.
    EXPECT_EQ(tmp.Get("user/wMorvane.ini"), "[RESULT]\r\nRowCount=3\r\n");
}

TEST(ChooseDataDir, UserFolderThatCannotBeMadeIsAFileErrorNamingIt)
{
    // The first two rows fail because of the regular file; the last has no path to try. The
    // program folder is missing in all three, so the choice cannot fall back on it.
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
            // Reached only when nothing was thrown. Written out instead of EXPECT_THROW because
            // the message is checked too.
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& e) {
            // The path must stand in quotes in the message; for the empty path this looks for a
            // bare pair of quotes.
            EXPECT_NE(std::string(e.what()).find("\"" + r.user + "\""), std::string::npos) << e.what();
        }
    }
    // The failed attempts must not have replaced the regular file by a folder.
    EXPECT_EQ(tmp.Get("file"), "x");
}

TEST(ChooseDataDir, AsksTheProbeAboutTheProgramFolderOnly)
{
    // Neither folder exists on disk, so the answer of the lambda alone decides.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "not writable");
        TempFolder tmp;
        std::vector<std::string> asked;
        const std::string got = ChooseDataDir(tmp.Path("app"), tmp.Path("user"), {}, [&](const std::string& d) {
            asked.push_back(d);
            return writable;
        });
        // Comparing the whole list checks three things: the probe was asked once, about the
        // program folder, and with the path as it was given, without an added slash.
        EXPECT_EQ(asked, std::vector<std::string>{tmp.Path("app")});
        EXPECT_EQ(got, writable ? tmp.Path("app") + "/" : tmp.Path("user") + "/");
        // The per-user folder may appear only when it is the one chosen.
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
        // May hold folders that do not exist and empty strings; the last row checks that neither
        // is taken for the program folder.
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
        // The rows share one TempFolder, so a per-user folder made by an earlier row would spoil
        // the check that none was made.
        fs::remove_all(tmp.Path("home"));
        // Needed for the test to mean anything: if the folder could not be written, the per-user
        // folder would be chosen for that reason and not because of the install list.
        ASSERT_TRUE(FolderWritable(r.program));
        const std::string got = ChooseDataDir(r.program, user, r.installDirs);
        if (r.want == Want::User) {
            EXPECT_EQ(got, user + "/");
            EXPECT_TRUE(fs::is_directory(user));
        } else {
            EXPECT_EQ(got, r.program + "/");
            EXPECT_FALSE(fs::exists(tmp.Path("home")));
        }
        // Holds in every row, also where the install folder itself is chosen: the probe has to
        // clean up after itself and the choice adds no file.
        EXPECT_TRUE(Entries(installed).empty());
    }
}

// Where Explorer and 7-Zip run an .exe opened inside an archive, and where Linux archive managers
// unpack: anywhere below the temporary folder, however deep; never a folder beside it whose name
// only begins the same.
TEST(InTemporaryFolder, AnyFolderBelowATemporaryFolder)
{
    // One folder tree serves every row, since the function under test is only asked questions
    // about it.
    TempFolder tmp;
    for (const char* dir : {"Temp/Temp1_wMorvane-1.3-win64.zip/wMorvane-1.3-win64", "Temp/7zO4C1.tmp", "TempOther",
                            "Other/Temp", "Local"})
        fs::create_directories(PathOf(tmp.Path(dir)));
    const std::string temp = tmp.Path("Temp");
    const struct {
        const char* name;
        std::string dir;
        // Each entry is tried, so a match on the second is enough. An empty list, an empty string
        // or a missing folder matches nothing.
        std::vector<std::string> temps;
        bool want;
    } rows[] = {
        {"inside a zip opened by Explorer",
         tmp.Path("Temp/Temp1_wMorvane-1.3-win64.zip/wMorvane-1.3-win64"),
         {temp},
         true},
        {"opened by 7-Zip", tmp.Path("Temp/7zO4C1.tmp"), {temp}, true},
        {"with a trailing separator", tmp.Path("Temp/7zO4C1.tmp/"), {temp + "/"}, true},
        {"the temporary folder itself", temp, {temp}, true},
        {"the second of two (TEMP and TMP)", tmp.Path("Temp/7zO4C1.tmp"), {tmp.Path("Local"), temp}, true},
        {"a name that only begins the same", tmp.Path("TempOther"), {temp}, false},
        {"a folder of the same name elsewhere", tmp.Path("Other/Temp"), {temp}, false},
        {"above the temporary folder", tmp.Dir(), {temp}, false},
        {"a temporary folder that does not exist", tmp.Path("Temp/7zO4C1.tmp"), {tmp.Path("gone"), ""}, false},
        {"no temporary folder known", tmp.Path("Temp/7zO4C1.tmp"), {}, false},
        {"a file system root named as one",
         tmp.Path("Local"),
         {Utf8Of(fs::absolute(PathOf(tmp.Dir())).root_path())},
         false},
    };
    // The root row matters because every absolute path lies below its root: if a root counted as a
    // temporary folder, any program folder on that drive would be taken for temporary.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(InTemporaryFolder(r.dir, r.temps), r.want);
    }
}

// Which folder holds the table, and which older table the player is told of. "app" is a writable
// portable folder unless a row says otherwise; each folder may hold a table of a given age.
TEST(ChooseDataFolder, TemporaryFolderAndTheNewerOfTwoTables)
{
    using Why = DataDirChoice::Why;
    // Newer and Same give the same time, one hour ago; Same is used for both tables of a row to
    // show that equal times are meant. None means that no table is put there.
    enum Age { None, Older, Newer, Same };
    const struct {
        const char* name;
        Age app, user;
        bool writable;
        bool inTemp;
        bool installed;
        Why why;
        bool wantUser;
        // The table that the result should report as the older one; empty when none should be
        // reported.
        const char* older;  // "app", "user" or ""
    } rows[] = {
        {"run from inside a zip (under the temporary folder)", None, None, true, true, false, Why::Temporary, true, ""},
        {"run from inside a zip that holds a table", Older, None, true, true, false, Why::Temporary, true, ""},
        {"per-user table newer than the one beside the program", Older, Newer, true, false, false, Why::NewerUserTable,
         true, "app"},
        {"per-user table, none beside the program", None, Newer, true, false, false, Why::NewerUserTable, true, ""},
        {"table beside the program newer than the per-user one", Newer, Older, true, false, false, Why::BesideProgram,
         false, "user"},
        {"two tables of the same time: the one beside the program", Same, Same, true, false, false, Why::BesideProgram,
         false, "user"},
        {"table beside the program only", Older, None, true, false, false, Why::BesideProgram, false, ""},
        {"no table anywhere", None, None, true, false, false, Why::BesideProgram, false, ""},
        {"folder not writable: the per-user table, older or not", Newer, Older, false, false, false, Why::NotWritable,
         true, ""},
        {"installed: the per-user table, older or not", Newer, Older, true, false, true, Why::Installed, true, ""},
    };
    // Taken once for all rows, so two tables of the same age get exactly equal times.
    const auto now = fs::file_time_type::clock::now();
    const auto timeOf = [&](Age age) {
        return age == Older ? now - std::chrono::hours(48) : now - std::chrono::hours(1);
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder tmp;
        const std::string temp = tmp.Path("Temp");
        // The program folder lies below the temporary folder only where the row asks for it. The
        // temporary folder itself is made and passed in every row, so its mere presence must not
        // change the choice.
        const std::string app = r.inTemp ? tmp.Path("Temp/Temp1_wMorvane.zip") : tmp.Path("app");
        const std::string user = tmp.Path("user");
        fs::create_directories(PathOf(app));
        fs::create_directories(PathOf(temp));
        auto putTable = [&](const std::string& dir, Age age, const std::string& mark) {
            // Returns before the folder is made: the check further down expects no per-user folder
            // where the row gives it no table.
            if (age == None) return;
            fs::create_directories(PathOf(dir));
            // Only ~5.col carries the age of the table; the other eight files are 49 hours old in
            // every table. With Older against Newer the settings files therefore have equal times,
            // and just the newest file, 48 hours against 1 hour old, tells the tables apart.
            for (const std::string& name : TableFileNames()) {
                const std::string path = dir + "/" + name;
                // The stream is a temporary that closes at the end of this statement. It has to be
                // closed before the time is set, or the late write would change the time again.
                std::ofstream(PathOf(path), std::ios::binary) << mark;
                // The newest of the nine files counts: one older file does not make the table older.
                fs::last_write_time(PathOf(path),
                                    name == "~5.col" ? timeOf(age) : timeOf(Older) - std::chrono::hours(1));
            }
        };
        putTable(app, r.app, "app");
        putTable(user, r.user, "user");

        // The lambda ignores the path it is asked about. An installed row passes the program
        // folder itself as the install folder.
        const DataDirChoice got = ChooseDataFolder(
            {app, user, r.installed ? std::vector<std::string>{app} : std::vector<std::string>{}, {temp}},
            [&](const std::string&) { return r.writable; });
        EXPECT_EQ(got.why, r.why);
        EXPECT_EQ(got.dir, (r.wantUser ? user : app) + "/");
        // Turns the short name of the row into the real path, with the trailing slash that the
        // result carries.
        const std::string older = std::string(r.older) == "app"    ? app + "/"
                                  : std::string(r.older) == "user" ? user + "/"
                                                                   : "";
        EXPECT_EQ(got.olderTable, older);
        if (r.wantUser) {
            EXPECT_TRUE(fs::is_directory(PathOf(user)));
        } else {
            // When the program folder is chosen, the per-user folder may exist only if the row put
            // a table in it.
            EXPECT_EQ(fs::exists(PathOf(user)), r.user != None) << "the per-user folder was made for nothing";
        }
        // Choosing writes nothing: each table is as it was.
        for (const auto& [dir, age, mark] : {std::tuple{app, r.app, "app"}, std::tuple{user, r.user, "user"}})
            for (const std::string& name : TableFileNames())
                EXPECT_EQ(fs::exists(PathOf(dir + "/" + name)), age != None) << dir << name;
    }
}

// A table is the nine files a save writes. A stray file in the per-user folder, however new, is no
// table; two tables whose times differ by less than FAT's 2-second grain are of the same time.
TEST(ChooseDataFolder, OnlyAWholeTableNewerByMoreThanTheGrainWins)
{
    // The gap has to be more than 2 seconds: at 1 and 2 the table beside the program stays in use,
    // at 3 the per-user one wins. The first two rows are a full day newer and still lose, because
    // files are missing.
    const struct {
        const char* name;
        std::vector<std::string> userFiles;  // empty: all nine
        int userLaterSeconds;                // than the table beside the program
        bool wantUser;
    } rows[] = {
        {"one ~7.col alone, a day newer", {"~7.col"}, 86400, false},
        {"eight column files without the settings file",
         {"~0.col", "~1.col", "~2.col", "~3.col", "~4.col", "~5.col", "~6.col", "~7.col"},
         86400,
         false},
        {"whole table 1 s newer (within the grain)", {}, 1, false},
        {"whole table 2 s newer (the grain itself)", {}, 2, false},
        {"whole table 3 s newer", {}, 3, true},
    };
    // Both tables are dated from this one moment, so the gap between them is exactly
    // userLaterSeconds, however long the writing takes.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder tmp;
        const std::string app = tmp.Path("app");
        const std::string user = tmp.Path("user");
        fs::create_directories(PathOf(app));
        fs::create_directories(PathOf(user));
        for (const std::string& name : TableFileNames()) {
            std::ofstream(PathOf(app + "/" + name), std::ios::binary) << "app";
            fs::last_write_time(PathOf(app + "/" + name), base);
        }
        const std::vector<std::string> userFiles = r.userFiles.empty() ? TableFileNames() : r.userFiles;
        for (const std::string& name : userFiles) {
            std::ofstream(PathOf(user + "/" + name), std::ios::binary) << "user";
            fs::last_write_time(PathOf(user + "/" + name), base + std::chrono::seconds(r.userLaterSeconds));
        }

        // No install folder, no temporary folder and a probe that says yes: nothing but the two
        // tables can decide.
        const DataDirChoice got = ChooseDataFolder({app, user, {}, {}}, [](const std::string&) { return true; });

        EXPECT_EQ(got.dir, (r.wantUser ? user : app) + "/");
        // The box names an older table only where the other folder holds a whole one.
        const bool userWhole = r.userFiles.empty();
        // At 1 s the per-user table is whole but not chosen, so it is named although its files are
        // a little newer. With ~7.col alone there is no second table, and the name stays empty.
        EXPECT_EQ(got.olderTable, r.wantUser ? app + "/" : userWhole ? user + "/" : "");
    }
}

// Run from a temporary folder (a zip opened in place) while no per-user folder can be made: the
// table stays in the temporary folder, marked so that the player is warned, and only when that
// folder can be written; otherwise the per-user folder's error stands.
TEST(ChooseDataFolder, TemporaryFolderOnlyWhenNothingElseIsPossible)
{
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "temporary folder writable" : "temporary folder not writable");
        TempFolder tmp;
        // The per-user folder is placed below this regular file, so it cannot be made, whatever
        // rights the tests run with.
        tmp.Put("file", "x");
        const std::string temp = tmp.Path("Temp");
        const std::string app = tmp.Path("Temp/Temp1_wMorvane.zip");
        fs::create_directories(PathOf(app));
        const DataPlaces places{app, tmp.Path("file/wMorvane"), {}, {temp}};
        // The program folder does exist and can normally be written; the lambda alone makes it
        // count as not writable in the second round.
        const auto probe = [&](const std::string&) { return writable; };
        if (writable) {
            const DataDirChoice got = ChooseDataFolder(places, probe);
            EXPECT_EQ(got.why, DataDirChoice::Why::TemporaryOnly);
            EXPECT_EQ(got.dir, app + "/");
        } else {
            // The error comes from the per-user folder, as in the tests of ChooseDataDir above; no
            // folder is returned in this case.
            EXPECT_THROW(ChooseDataFolder(places, probe), FileError);
        }
    }
}

}  // namespace
