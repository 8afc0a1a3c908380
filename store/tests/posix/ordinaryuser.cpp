/*
 * Runs a test body with the rights of an ordinary user and hands back its text report. A process
 * that is not root calls the body directly; root gives the folder to nobody, forks, and lets the
 * child drop its rights before it runs the body. The child's text goes through a pipe to
 * ChildReport in the parent, which also checks the exit status.
 */
#include "store/tests/posix/ordinaryuser.h"

#include <filesystem>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string AsOrdinaryUser(const std::string& owned, const std::function<std::string()>& body)
{
    if (::geteuid() != 0) return body();
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return "there is no user nobody to run as";
    // The folder and its files become nobody's, so that a wrong save could replace them.
    for (const auto& e : fs::directory_iterator(owned))
        if (::chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown failed";
    if (::chown(owned.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown failed";
    int pipefd[2];
    if (::pipe(pipefd) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        std::string out;
        // Groups and group id are changed before the user id, because after setuid the process has
        // no right left to change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0 ||
            ::geteuid() == 0)
            out = "cannot become nobody";
        else
            out = body();
        if (::write(pipefd[1], out.data(), out.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(pipefd[1]);
    std::string out;
    if (!ChildReport(pipefd[0], pid, out)) return "the child failed: " + out;
    return out;
}

bool ChildReport(int readFd, pid_t pid, std::string& report)
{
    report.clear();
    char buf[512];
    ssize_t n;
    while ((n = ::read(readFd, buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
    ::close(readFd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
