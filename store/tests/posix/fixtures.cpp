#include "store/tests/fixtures.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

unsigned long OwnProcessId() { return static_cast<unsigned long>(::getpid()); }

struct ChildProcess::Impl {
    pid_t pid = -1;
};

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>())
{
    impl_->pid = ::fork();
    if (impl_->pid < 0) throw std::runtime_error("fork failed");
    if (impl_->pid == 0) {
        for (;;) ::pause();
    }
    id_ = static_cast<unsigned long>(impl_->pid);
}

ChildProcess::~ChildProcess() { End(); }

void ChildProcess::End()
{
    if (impl_->pid <= 0) return;
    ::kill(impl_->pid, SIGKILL);
    int status = 0;
    ::waitpid(impl_->pid, &status, 0);
    impl_->pid = -1;
}

// A link to the process's memory: a regular file by stat, whose read at offset 0 fails even for
// the superuser.
struct UnreadableFile::Impl {
    std::string path;
};

UnreadableFile::UnreadableFile(const std::string& path) : impl_(std::make_unique<Impl>())
{
    impl_->path = path;
    std::filesystem::create_symlink("/proc/self/mem", path);
}

UnreadableFile::~UnreadableFile() = default;

bool UnreadableFile::Unchanged() const
{
    std::error_code ec;
    return std::filesystem::is_symlink(impl_->path, ec) &&
           std::filesystem::read_symlink(impl_->path, ec) == "/proc/self/mem";
}
