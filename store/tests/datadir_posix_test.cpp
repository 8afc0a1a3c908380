// The data folder on POSIX systems: mode bits, links to the install folder, read-only mounts.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/datadir.h"
#include "store/tests/posix/ordinaryuser.h"
#include "store/tests/tempdir.h"
#include "text/errors.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

fs::perms Mode(const std::string& path) { return fs::status(path).permissions() & fs::perms::all; }

// Folders the program makes are the user's alone; one that exists is not the program's to change.
TEST(ChooseDataDir, MakesPrivateFoldersAndLeavesExistingOnesAsTheyAre)
{
    TempFolder tmp;
    const std::string user = tmp.Path("home/.local/share/wMorvane");
    EXPECT_EQ(ChooseDataDir(tmp.Path("gone"), user), user + "/");
    EXPECT_EQ(Mode(user), fs::perms::owner_all);
    EXPECT_EQ(Mode(tmp.Path("home")), fs::perms::owner_all);

    fs::create_directory(tmp.Path("mine"));
    const fs::perms shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    fs::permissions(tmp.Path("mine"), shared);
    EXPECT_EQ(ChooseDataDir(tmp.Path("gone"), tmp.Path("mine")), tmp.Path("mine") + "/");
    EXPECT_EQ(Mode(tmp.Path("mine")), shared);
}

TEST(ChooseDataDir, InstallFolderThroughALinkGivesTheUserFolder)
{
    TempFolder tmp;
    fs::create_directories(tmp.Path("usr/games"));
    fs::create_directory_symlink(tmp.Path("usr"), tmp.Path("link"));
    const std::string installed = tmp.Path("usr/games");
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> installDirs;
    } rows[] = {
        {"the install folder through a link", tmp.Path("link/games"), {installed}},
        {"a link to it given as the install folder", installed, {tmp.Path("link/games/")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string user = tmp.Path("home/wMorvane");
        fs::remove_all(tmp.Path("home"));
        ASSERT_TRUE(FolderWritable(r.program));
        EXPECT_EQ(ChooseDataDir(r.program, user, r.installDirs), user + "/");
        EXPECT_TRUE(Entries(installed).empty());
    }
}

// Runs body in a child process whose view of dir is a read-only bind mount, which ends with the
// child. Gives body's text, or "" with why set when this system cannot make such a mount for us.
std::string InReadOnlyMount(const std::string& dir, const std::function<std::string()>& body, std::string& why)
{
    int pipefd[2];
    if (::pipe(pipefd) != 0) {
        why = "pipe failed";
        return "";
    }
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        auto say = [&](const std::string& s, int code) {
            if (::write(pipefd[1], s.data(), s.size()) < 0) code = 9;
            ::_exit(code);
        };
        // As root a mount namespace is enough; others need a user namespace where they are root.
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) say(std::string("unshare: ") + std::strerror(errno), 2);
            auto put = [](const char* file, const std::string& text) {
                std::ofstream f(file);
                f << text;
                return static_cast<bool>(f.flush());
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
                !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
                say("cannot map the user into a user namespace", 2);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            say(std::string("mount: ") + std::strerror(errno), 2);
        const std::string check = dir + "/check";
        const int fd = ::open(check.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd >= 0) say("the read-only mount took a new file", 2);
        try {
            say(body(), 0);
        } catch (const std::exception& e) {
            say(std::string("exception: ") + e.what(), 0);
        }
    }
    ::close(pipefd[1]);
    std::string out;
    if (!ChildReport(pipefd[0], pid, out)) {
        why = out.empty() ? "the child process failed" : out;
        return "";
    }
    return out;
}

// The case an installed copy meets: the folder exists, its permission bits may say "writable"
// (they do for root), yet no file can be made in it.
TEST(ChooseDataDir, ReadOnlyMountedProgramFolderGivesTheUserFolder)
{
    TempFolder tmp;
    fs::create_directory(tmp.Path("app"));
    const std::string program = tmp.Path("app");
    const std::string user = tmp.Path("home/wMorvane");
    std::string why;
    const std::string got = InReadOnlyMount(
        program,
        [&] {
            const std::string dir = ChooseDataDir(program, user);
            return dir + (fs::is_directory(user) ? " (created)" : " (missing)");
        },
        why);
    // Root can always make one; a user only where user namespaces are allowed.
    if (got.empty() && ::geteuid() == 0) FAIL() << "no read-only bind mount can be made as root: " << why;
    if (got.empty()) GTEST_SKIP() << "no read-only bind mount can be made here: " << why;
    EXPECT_EQ(got, user + "/ (created)");
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(Entries(program).empty());
}

// /tmp may be a link (to /private/tmp, or a tmpfs mounted elsewhere), and so may the way to the
// program: the folders count as they are, not as they are spelled.
TEST(InTemporaryFolder, LinksOnEitherSideLeadToTheSameFolder)
{
    TempFolder tmp;
    fs::create_directories(tmp.Path("real/tmp/ark-1234"));
    fs::create_directory_symlink(tmp.Path("real/tmp"), tmp.Path("tmp"));
    fs::create_directory_symlink(tmp.Path("real/tmp/ark-1234"), tmp.Path("unpacked"));
    fs::create_directory(tmp.Path("home"));
    EXPECT_TRUE(InTemporaryFolder(tmp.Path("real/tmp/ark-1234"), {tmp.Path("tmp")}));
    EXPECT_TRUE(InTemporaryFolder(tmp.Path("tmp/ark-1234"), {tmp.Path("real/tmp")}));
    EXPECT_TRUE(InTemporaryFolder(tmp.Path("unpacked"), {tmp.Path("tmp")}));
    EXPECT_FALSE(InTemporaryFolder(tmp.Path("home"), {tmp.Path("tmp")}));
}

}  // namespace
