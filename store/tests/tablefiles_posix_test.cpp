// The table take-over where POSIX systems put links and named pipes in the way.
#include <filesystem>
#include <functional>
#include <grp.h>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/tablefiles.h"
#include "store/tests/posix/ordinaryuser.h"
#include "store/tests/tempdir.h"
#include "table/fleet.h"
#include "text/errors.h"

namespace fs = std::filesystem;

namespace {

class TakeTableFilesPosixTest : public ::testing::Test {
protected:
    TakeTableFilesPosixTest()
    {
        fs::create_directory(tmp.Path("app"));
        fs::create_directory(tmp.Path("user"));
    }
    bool Take() { return TakeTableFiles(tmp.Path("app"), tmp.Path("user") + "/"); }

    TempFolder tmp;
};

// A pipe would hang a plain read, /dev/zero would never end; a link to a file is that file.
TEST_F(TakeTableFilesPosixTest, LinksAreFollowedToRegularFilesOnly)
{
    tmp.Put("app/wMorvane.ini", "ini");
    ASSERT_EQ(::mkfifo(tmp.Path("app/~3.col").c_str(), 0600), 0);
    tmp.Put("elsewhere.col", "four");
    fs::create_symlink(tmp.Path("elsewhere.col"), tmp.Path("app/~4.col"));
    fs::create_symlink(tmp.Path("gone.col"), tmp.Path("app/~5.col"));
    fs::create_symlink("/dev/zero", tmp.Path("app/~6.col"));

    ASSERT_TRUE(Take());
    EXPECT_EQ(tmp.Names("user"), (std::set<std::string>{"wMorvane.ini", "~4.col"}));
    EXPECT_EQ(tmp.Get("user/~4.col"), "four");
    EXPECT_FALSE(fs::is_symlink(tmp.Path("user/~4.col")));
    EXPECT_TRUE(fs::is_regular_file(tmp.Path("user/~4.col")));
}

// Even a link that leads nowhere means the player put something there: no take-over.
TEST_F(TakeTableFilesPosixTest, ALinkThatLeadsNowhereInTheUserFolderIsATable)
{
    tmp.Put("app/~0.col", "N\r\n");
    for (const std::string name : {"wMorvane.ini", "~0.col", "~7.col"}) {
        SCOPED_TRACE(name);
        fs::create_symlink(tmp.Path("gone"), tmp.Path("user/" + name));
        EXPECT_FALSE(Take());
        EXPECT_EQ(tmp.Names("user"), std::set<std::string>{name});
        EXPECT_FALSE(fs::exists(tmp.Path("gone")));
        fs::remove(tmp.Path("user/" + name));
    }
}

TEST_F(TakeTableFilesPosixTest, TheSameFolderThroughALinkIsLeftAlone)
{
    fs::create_symlink(tmp.Path("user"), tmp.Path("link"));
    tmp.Put("user/notes.txt", "x");
    EXPECT_FALSE(TakeTableFiles(tmp.Path("link"), tmp.Path("user")));
    EXPECT_EQ(tmp.Names("user"), std::set<std::string>{"notes.txt"});
}

// A file of mode 000 during the load, as an ordinary user meets it, readable again before the
// saves: the files stay byte for byte as they were. Root is not stopped by mode bits, so as root the
// case runs as nobody.
TEST(UnreadAtLoadPosix, ModeZeroFileIsKeptByteForByte)
{
    for (const std::string unreadable : {"~3.col", "wMorvane.ini"}) {
        SCOPED_TRACE(unreadable);
        TempFolder tmp;
        tmp.Put("wMorvane.ini", "[RESULT]\r\nRowCount=3\r\nSpeedFleet=4.500\r\n");
        for (int col = 0; col < kColumnFiles; ++col)
            tmp.Put(ColumnFileName(col), ColumnFileName(col) + "\r\n\xCA\xEE\r\nx");
        fs::permissions(tmp.Dir(), fs::perms::all);
        for (const std::string& name : TableFileNames())
            fs::permissions(tmp.Path(name), fs::perms::owner_read | fs::perms::owner_write);
        std::vector<std::string> before;
        for (const std::string& name : TableFileNames()) before.push_back(tmp.Get(name));
        const std::string path = tmp.Path(unreadable);
        fs::permissions(path, fs::perms::none);

        const std::string report = AsOrdinaryUser(tmp.Dir(), [&]() -> std::string {
            if (::access(path.c_str(), R_OK) == 0) return "the file of mode 000 can be read";
            CellGrid grid;
            SetupFleetTable(grid);
            StoredFields fields;
            UnreadFiles unread;
            try {
                LoadSettingsAndColumns(tmp.Dir(), grid, fields, unread);
                return "the load did not fail";
            } catch (const FileError& e) {
                if (std::string(e.what()).find(path) == std::string::npos)
                    return std::string("wrong file: ") + e.what();
            }
            if (unread.empty() || unread.front() != unreadable) return "the load did not report the file";
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
            grid.SetCell(ColShipName, 1, "changed");
            const bool calc = SaveAfterCalculation(tmp.Dir(), grid, fields, unread);
            const bool close = SaveAtClose(tmp.Dir(), grid, fields, "03.11.2002", unread);
            if (calc || close) return "a save wrote the table";
            return "";
        });
        EXPECT_EQ(report, "");
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(tmp.Get(TableFileNames()[i]), before[i]) << TableFileNames()[i];
        EXPECT_EQ(tmp.Names().size(), before.size());
    }
}

}  // namespace
