// The table take-over where POSIX systems put links and named pipes in the way.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/tablefiles.h"
#include "store/tests/tempdir.h"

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

}  // namespace
