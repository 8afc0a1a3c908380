#include "store/tests/fixtures.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "store/tests/tempdir.h"

unsigned long OwnProcessId() { return ::GetCurrentProcessId(); }

struct ChildProcess::Impl {
    PROCESS_INFORMATION pi{};
};

// This very test program, started suspended: it runs (and holds its id) without doing anything.
ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>())
{
    std::vector<wchar_t> self(32768);
    ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!::CreateProcessW(self.data(), nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                          &impl_->pi))
        throw std::runtime_error("CreateProcessW failed");
    id_ = impl_->pi.dwProcessId;
}

ChildProcess::~ChildProcess() { End(); }

void ChildProcess::End()
{
    if (!impl_->pi.hProcess) return;
    ::TerminateProcess(impl_->pi.hProcess, 1);
    ::WaitForSingleObject(impl_->pi.hProcess, INFINITE);
    ::CloseHandle(impl_->pi.hThread);
    ::CloseHandle(impl_->pi.hProcess);
    impl_->pi = {};
}

// A file held open with no sharing at all, as a program that locks its file does: nobody else
// can open it, to read or otherwise.
struct UnreadableFile::Impl {
    HANDLE h = INVALID_HANDLE_VALUE;
};

UnreadableFile::UnreadableFile(const std::string& path) : impl_(std::make_unique<Impl>())
{
    impl_->h = ::CreateFileW(PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (impl_->h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    DWORD done = 0;
    ::WriteFile(impl_->h, "held", 4, &done, nullptr);
}

UnreadableFile::~UnreadableFile()
{
    if (impl_->h != INVALID_HANDLE_VALUE) ::CloseHandle(impl_->h);
}

bool UnreadableFile::Unchanged() const
{
    char buf[16] = {};
    DWORD n = 0;
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(impl_->h, start, nullptr, FILE_BEGIN) &&
           ::ReadFile(impl_->h, buf, sizeof buf, &n, nullptr) && std::string(buf, n) == "held";
}
