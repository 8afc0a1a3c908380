// A save that is stopped at any moment leaves each of the nine files wholly old or wholly new.
//
// The save runs in a child process over a folder that holds an older table. Three ways of
// stopping it:
//  - Killed at every file system call: the child runs under ptrace and is killed at the entry
//    or the exit of its n-th file system call, for every n. Files change only through those
//    calls, so this reaches every state the folder can be in.
//  - A failure injected at every file system call of the save (the call is skipped and returns
//    EIO): a failed call that the file's replacement depends on is reported as a FileError naming
//    that file, the files renamed before it new and the rest old; any other call's failure leaves
//    the save whole. Neither leaves a half file or a temporary file behind.
//  - Followed to the disk: every file is written, flushed, renamed into place, and its folder
//    flushed after the rename, in that order; a crash of the machine keeps the files too.
//  - Killed by the clock: a table of 50000 rows, SIGKILL after delays swept over the save's time.
// After each run the folder is checked file by file, then loaded: the loader must take the
// folder as it is and sweep away the temporary files of the killed save.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/files.h"
#include "store/tablefiles.h"
#include "table/fleet.h"
#include "text/errors.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDate[] = "17.12.2024 13:05:09";

// The nine files in the order the saves write them.
std::vector<std::string> FileOrder()
{
    std::vector<std::string> names;
    for (int col = 0; col < kColumnFiles; ++col) names.push_back(ColumnFileName(col));
    names.push_back(kSettingsFile);
    return names;
}

using Files = std::map<std::string, std::string>;

// A table of rows data rows and a summary row; seed makes the old and the new one differ.
CellGrid MakeTable(int rows, int seed)
{
    CellGrid grid;
    SetupFleetTable(grid);
    grid.SetRowCount(rows + 2);
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r * seed % 997);
        grid.SetCell(ColNumber, r, std::to_string(r));
        grid.SetCell(ColShipName, r, "\xC8\xF1\xF2\xF0\xE5\xE1\xE8\xF2\xE5\xEB\xFC-" + n);  // cp1251 "Истребитель-"
        grid.SetCell(ColShipCount, r, std::to_string(1 + r % 50));
        grid.SetCell(ColShipMass, r, n + ".500");
        grid.SetCell(ColDriveMass, r, r % 7 ? std::to_string(seed) + ".250" : "");
        grid.SetCell(ColDriveTech, r, "1.5");
        grid.SetCell(ColShipSpeed, r, std::to_string(seed) + ".000");
        grid.SetCell(ColText, r, r % 3 ? "group " + n : "");
    }
    const int last = rows + 1;
    grid.SetCell(ColNumber, last, "RES");
    grid.SetCell(ColShipSpeed, last, std::to_string(seed) + ".125");
    return grid;
}

// The older files: a table of oldRows rows and a settings file with keys of the player's own.
Files OldFiles(int oldRows)
{
    const CellGrid grid = MakeTable(oldRows, 3);
    Files files;
    for (int col = 0; col < kColumnFiles; ++col) files[ColumnFileName(col)] = FormatColumnFile(grid, col);
    files[kSettingsFile] = "; my notes\r\n[RESULT]\r\nRowCount=" + std::to_string(oldRows + 2) +
                           "\r\nSpeedFleet=3.125\r\nMetaTow=2\r\nYesMetaTow=1\r\n\r\n[COMMON]\r\n"
                           "DateClosePrg=01.01.2020\r\n\r\n[Mine]\r\nKeep=1\r\n";
    return files;
}

struct Scenario {
    const char* name;
    bool atClose;  // SaveAtClose, else SaveAfterCalculation
    int oldRows, newRows;
};

// The save itself, as the window runs it.
void RunSave(const Scenario& s, const std::string& dir, CellGrid& grid)
{
    const StoredFields fields{"7.125", "3", false};
    if (s.atClose)
        SaveAtClose(dir, grid, fields, kDate);
    else
        SaveAfterCalculation(dir, grid, fields);
}

class Folder {
public:
    Folder()
    {
        std::string pattern = ::testing::TempDir() + "wm_save_XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Dir() const { return path_ + "/"; }

    void Reset(const Files& files) const
    {
        for (const auto& e : fs::directory_iterator(path_)) fs::remove_all(e.path());
        for (const auto& [name, bytes] : files) {
            std::ofstream f(Dir() + name, std::ios::binary);
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.insert(e.path().filename().string());
        return names;
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream f(Dir() + name, std::ios::binary);
        if (!f) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

// The new files: the save run to its end in this process over the old ones.
Files NewFiles(const Scenario& s, const Files& old)
{
    Folder folder;
    folder.Reset(old);
    CellGrid grid = MakeTable(s.newRows, 5);
    RunSave(s, folder.Dir(), grid);
    Files files;
    for (const auto& name : FileOrder()) files[name] = folder.Get(name);
    return files;
}

bool IsTemporaryOf(const std::string& entry, pid_t pid)
{
    for (const auto& name : FileOrder()) {
        const std::string prefix = name + ".~" + std::to_string(pid) + "-";
        if (entry.rfind(prefix, 0) == 0 && entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".tmp") == 0)
            return true;
    }
    return false;
}

// Checks the folder after a stopped save; returns how many files are new (they must be the
// first ones of the order: the save writes them one after another). Adds failures naming label.
int CheckFolder(const Folder& folder, const Files& old, const Files& neu, pid_t saver, bool tempsAllowed,
                const std::string& label)
{
    int newCount = 0;
    bool gap = false;
    for (const auto& name : FileOrder()) {
        const std::string got = folder.Get(name);
        const bool isOld = got == old.at(name), isNew = got == neu.at(name);
        if (!isOld && !isNew) {
            ADD_FAILURE() << label << ": " << name << " is neither the old nor the new file (" << got.size()
                          << " bytes; old " << old.at(name).size() << ", new " << neu.at(name).size() << ")";
            return -1;
        }
        if (isNew && !isOld) {
            if (gap) ADD_FAILURE() << label << ": " << name << " is new although a file before it is old";
            ++newCount;
        } else {
            gap = true;
        }
    }
    const std::vector<std::string> order = FileOrder();
    for (const auto& entry : folder.Names()) {
        if (std::find(order.begin(), order.end(), entry) != order.end()) continue;
        if (!tempsAllowed || !IsTemporaryOf(entry, saver)) ADD_FAILURE() << label << ": stray file " << entry;
    }

    // The next start takes the folder as it is; the killed save's temporary files go.
    CellGrid grid;
    SetupFleetTable(grid);
    StoredFields fields;
    try {
        LoadSettingsAndColumns(folder.Dir(), grid, fields);
    } catch (const std::exception& e) {
        ADD_FAILURE() << label << ": the load failed: " << e.what();
    }
    const std::set<std::string> left = folder.Names();
    EXPECT_EQ(left, std::set<std::string>(order.begin(), order.end())) << label << ": files after the load";
    return newCount;
}

// ---------------------------------------------------------------- a child under ptrace

#if defined(__x86_64__)

// Runs the save in a traced child. The child stops itself before the save (SIGSTOP) and marks
// its end (SIGUSR2); on(child, registers) is called at every system-call stop in between and
// answers what to do with the child.
enum class Act { Go, Kill, FailCall };

struct ChildEnd {
    pid_t pid = 0;
    bool killed = false;
    int exitCode = -1;  // 0: saved, 1: FileError, 2: another exception
    std::string message;
    int stops = 0;  // system-call stops seen inside the save
};

template <class OnStop>
ChildEnd TracedSave(const Scenario& s, const std::string& dir, OnStop on)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) throw std::runtime_error("pipe failed");
    CellGrid grid = MakeTable(s.newRows, 5);  // built before the fork: no system calls of its own
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFd[0]);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        int code = 0;
        std::string message;
        try {
            RunSave(s, dir, grid);
        } catch (const FileError& e) {
            code = 1;
            message = e.what();
        } catch (const std::exception& e) {
            code = 2;
            message = e.what();
        }
        ::raise(SIGUSR2);
        (void)!::write(pipeFd[1], message.data(), message.size());
        ::_exit(code);
    }
    ::close(pipeFd[1]);
    ChildEnd end;
    end.pid = child;
    int status = 0;
    ::waitpid(child, &status, 0);  // the SIGSTOP
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool inSave = true, failing = false;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        deliver = 0;
        if (::waitpid(child, &status, 0) < 0) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        const int sig = WSTOPSIG(status);
        if (sig == (SIGTRAP | 0x80)) {
            user_regs_struct regs{};
            ::ptrace(PTRACE_GETREGS, child, nullptr, &regs);
            if (failing) {  // the exit of the skipped call: it failed with EIO
                regs.rax = static_cast<unsigned long long>(-EIO);
                ::ptrace(PTRACE_SETREGS, child, nullptr, &regs);
                failing = false;
                continue;
            }
            if (!inSave) continue;
            ++end.stops;
            const Act act = on(child, regs);
            if (act == Act::Kill) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                end.killed = true;
                break;
            }
            if (act == Act::FailCall) {
                regs.orig_rax = static_cast<unsigned long long>(-1);  // the kernel skips the call
                ::ptrace(PTRACE_SETREGS, child, nullptr, &regs);
                failing = true;
            }
        } else if (sig == SIGUSR2) {
            inSave = false;  // swallowed: the save is over
        } else {
            deliver = sig;
        }
    }
    if (!end.killed && WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) end.message.append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    return end;
}

// Entry stops: the registers of an entry stop have rax = -ENOSYS on x86-64.
bool IsEntry(const user_regs_struct& regs) { return static_cast<long long>(regs.rax) == -ENOSYS; }

bool IsFileCall(long nr)
{
    static const std::set<long> calls = {SYS_open,       SYS_openat,     SYS_read,      SYS_pread64,   SYS_write,
                                         SYS_pwrite64,   SYS_writev,     SYS_fsync,     SYS_fdatasync, SYS_close,
                                         SYS_rename,     SYS_renameat,   SYS_renameat2, SYS_stat,      SYS_lstat,
                                         SYS_fstat,      SYS_newfstatat, SYS_statx,     SYS_access,    SYS_faccessat,
                                         SYS_faccessat2, SYS_fchmod,     SYS_unlink,    SYS_unlinkat,  SYS_readlink,
                                         SYS_readlinkat, SYS_getdents64, SYS_lseek,     SYS_ftruncate, SYS_fallocate};
    return calls.count(nr) > 0;
}

// A string in the traced child's memory.
std::string PeekString(pid_t pid, unsigned long long address)
{
    std::string s;
    for (;;) {
        errno = 0;
        const long word = ::ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(address + s.size()), nullptr);
        if (errno != 0) return s;
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (size_t i = 0; i < sizeof word; ++i) {
            if (bytes[i] == '\0') return s;
            s += bytes[i];
        }
    }
}

std::string Normal(const std::string& path)
{
    std::string s = fs::path(path).lexically_normal().string();
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// What a traced save asked of the disk, call by call: each call with the file it is about (its
// path, or the path its descriptor was opened with) and whether it succeeded.
class DiskLog {
public:
    struct Call {
        long nr = -1;
        std::string path, to;  // to: a rename's new name
        int fd = -1;           // the descriptor used, or the one an open gave
        bool writing = false;  // the file is open for writing
        bool ok = false;
    };

    // Fed every system-call stop of the save.
    void See(pid_t pid, const user_regs_struct& r)
    {
        if (IsEntry(r)) {
            pending_ = AtEntry(pid, r);
            return;
        }
        if (pending_.nr != static_cast<long>(r.orig_rax)) return;  // a skipped call: it never ran
        Call c = pending_;
        pending_ = Call{};
        const long long ret = static_cast<long long>(r.rax);
        c.ok = ret >= 0;
        if ((c.nr == SYS_open || c.nr == SYS_openat) && c.ok) {
            c.fd = static_cast<int>(ret);
            open_[c.fd] = {c.path, c.writing};
        }
        if (c.nr == SYS_close) open_.erase(c.fd);  // released even when close fails
        calls_.push_back(c);
    }

    // The call about to run at this entry stop.
    Call AtEntry(pid_t pid, const user_regs_struct& r) const
    {
        Call c;
        c.nr = static_cast<long>(r.orig_rax);
        auto byFd = [&] {
            c.fd = static_cast<int>(r.rdi);
            const auto it = open_.find(c.fd);
            if (it != open_.end()) std::tie(c.path, c.writing) = it->second;
        };
        switch (c.nr) {
            case SYS_open:
                c.path = PeekString(pid, r.rdi);
                c.writing = (r.rsi & O_ACCMODE) != O_RDONLY;
                break;
            case SYS_openat:
                c.path = PeekString(pid, r.rsi);
                c.writing = (r.rdx & O_ACCMODE) != O_RDONLY;
                break;
            case SYS_rename:
                c.path = PeekString(pid, r.rdi);
                c.to = PeekString(pid, r.rsi);
                break;
            case SYS_renameat:
            case SYS_renameat2:
                c.path = PeekString(pid, r.rsi);
                c.to = PeekString(pid, r.r10);
                break;
            case SYS_stat:
            case SYS_lstat:
            case SYS_access:
            case SYS_unlink:
            case SYS_readlink: c.path = PeekString(pid, r.rdi); break;
            case SYS_newfstatat:
            case SYS_statx:
                c.path = PeekString(pid, r.rsi);
                if (c.path.empty()) byFd();  // fstat: the path is empty, the descriptor says which file
                break;
            case SYS_faccessat:
            case SYS_faccessat2:
            case SYS_unlinkat:
            case SYS_readlinkat: c.path = PeekString(pid, r.rsi); break;
            default: byFd();
        }
        if (!c.path.empty()) c.path = Normal(c.path);
        if (!c.to.empty()) c.to = Normal(c.to);
        return c;
    }

    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::map<int, std::pair<std::string, bool>> open_;
    Call pending_;
    std::vector<Call> calls_;
};

// Whether a file's replacement depends on this call, so that its failure must be reported. The
// rest are looks that may fail without harm: whether the name is a link and the old file's mode
// (stat by name, fchmod), the folder's flush after a rename has put the file in place, the close of
// a file that was only read.
bool MustReport(const DiskLog::Call& c, const std::string& file)
{
    if (file.empty()) return false;
    switch (c.nr) {
        case SYS_open:
        case SYS_openat:
        case SYS_read:
        case SYS_pread64:
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_rename:
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_access:
        case SYS_faccessat:
        case SYS_faccessat2: return true;
        case SYS_close: return c.writing;
        case SYS_fstat:
        case SYS_newfstatat:
        case SYS_statx: return c.fd >= 0;  // a file read is checked to be a regular file
        default: return false;
    }
}

bool IsFlush(long nr) { return nr == SYS_fsync || nr == SYS_fdatasync; }
bool IsRename(long nr) { return nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2; }
bool IsWrite(long nr) { return nr == SYS_write || nr == SYS_pwrite64 || nr == SYS_writev; }

// Which of the nine files a path in folder dir is about, the file or its temporary; "" for others.
std::string FileOfPath(const std::string& dir, const std::string& path)
{
    const std::string folder = Normal(dir) + "/";
    if (path.rfind(folder, 0) != 0) return "";
    const std::string entry = path.substr(folder.size());
    for (const auto& name : FileOrder())
        if (entry == name || entry.rfind(name + ".~", 0) == 0) return name;
    return "";
}

bool PtraceWorks()
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) return false;
    ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

const Scenario kScenarios[] = {
    {"after calculation, table grows", false, 12, 20},
    {"at close, table shrinks", true, 20, 6},
};

class SaveInterrupt : public ::testing::Test {
protected:
    void SetUp() override
    {
#if !defined(__x86_64__)
        GTEST_SKIP() << "the system-call sweep reads x86-64 registers";
#else
        // Root may always trace its own child; a user only where the system allows it.
        if (!PtraceWorks() && ::geteuid() == 0) FAIL() << "ptrace of a child does not work, even as root";
        if (!PtraceWorks()) GTEST_SKIP() << "ptrace is not allowed here";
#endif
    }
};

#if defined(__x86_64__)

// Other system calls (the allocator's, say) vary from run to run and change nothing on disk.
TEST_F(SaveInterrupt, KilledAtEveryFileCallLeavesEachFileOldOrNew)
{
    for (const Scenario& s : kScenarios) {
        const Files old = OldFiles(s.oldRows), neu = NewFiles(s, old);
        for (const auto& name : FileOrder()) ASSERT_NE(old.at(name), neu.at(name)) << s.name << " " << name;
        Folder folder;
        // A run to the end counts the points.
        folder.Reset(old);
        int points = 0;
        const ChildEnd full = TracedSave(s, folder.Dir(), [&](int, const user_regs_struct& r) {
            if (IsFileCall(static_cast<long>(r.orig_rax))) ++points;
            return Act::Go;
        });
        ASSERT_EQ(full.exitCode, 0) << s.name << ": " << full.message;
        ASSERT_EQ(CheckFolder(folder, old, neu, full.pid, false, std::string(s.name) + ", not killed"), 9);
        ASSERT_GT(points, 9 * 2 * 4) << s.name;

        std::set<int> states;
        for (int k = 0; k <= points; ++k) {
            folder.Reset(old);
            int seen = 0;
            const ChildEnd end = TracedSave(s, folder.Dir(), [&](int, const user_regs_struct& r) {
                if (!IsFileCall(static_cast<long>(r.orig_rax))) return Act::Go;
                return seen++ == k ? Act::Kill : Act::Go;
            });
            const std::string label =
                std::string(s.name) + ", killed at point " + std::to_string(k) + " of " + std::to_string(points);
            ASSERT_TRUE(end.killed || k == points) << label << ": the save ended before it";
            const int n = CheckFolder(folder, old, neu, end.pid, true, label);
            if (HasFailure()) return;
            states.insert(n);
        }
        // The kills met the folder in every state from all old to all new.
        EXPECT_EQ(states.size(), 10u) << s.name;
        std::cout << s.name << ": killed at each of " << points << " points (entry and exit of every file "
                  << "system call), " << states.size() << " folder states met\n";
    }
}

TEST_F(SaveInterrupt, FailureOfAnyFileCallIsReportedAndLeavesNoHalfFile)
{
    const std::vector<std::string> order = FileOrder();
    for (const Scenario& s : kScenarios) {
        const Files old = OldFiles(s.oldRows), neu = NewFiles(s, old);
        Folder folder;
        folder.Reset(old);
        // The run to the end: its file calls, and for each how many files were in place before it.
        DiskLog full;
        std::vector<int> inPlaceBefore;
        TracedSave(s, folder.Dir(), [&](pid_t pid, const user_regs_struct& r) {
            full.See(pid, r);
            if (IsEntry(r) && IsFileCall(static_cast<long>(r.orig_rax))) {
                const auto& calls = full.Calls();
                inPlaceBefore.push_back(static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
                    return IsRename(c.nr) && c.ok && !FileOfPath(folder.Dir(), c.to).empty();
                })));
            }
            return Act::Go;
        });
        const int fileCalls = static_cast<int>(inPlaceBefore.size());
        ASSERT_GT(fileCalls, 9 * 4) << s.name;

        // Per file, the kinds of call whose failure was reported.
        std::map<std::string, std::set<std::string>> reportedKinds;
        int reported = 0, harmless = 0;
        for (int k = 0; k < fileCalls; ++k) {
            folder.Reset(old);
            int seen = 0;
            DiskLog log;
            DiskLog::Call failed;
            const ChildEnd end = TracedSave(s, folder.Dir(), [&](pid_t pid, const user_regs_struct& r) {
                log.See(pid, r);
                if (!IsEntry(r) || !IsFileCall(static_cast<long>(r.orig_rax))) return Act::Go;
                if (seen++ != k) return Act::Go;
                failed = log.AtEntry(pid, r);
                return Act::FailCall;
            });
            const std::string file = FileOfPath(folder.Dir(), failed.path);
            const std::string label = std::string(s.name) + ", file call " + std::to_string(k) + " (system call " +
                                      std::to_string(failed.nr) + " on \"" + failed.path + "\") failed";
            ASSERT_TRUE(end.exitCode == 0 || end.exitCode == 1)
                << label << ": exit " << end.exitCode << " " << end.message;
            const int n = CheckFolder(folder, old, neu, end.pid, false, label);
            if (HasFailure()) return;
            if (MustReport(failed, file)) {
                ++reported;
                EXPECT_EQ(end.exitCode, 1) << label << ": the failure was not reported";
                EXPECT_NE(end.message.find(folder.Dir() + file), std::string::npos)
                    << label << ": the message does not name " << file << ": " << end.message;
                EXPECT_EQ(n, inPlaceBefore[static_cast<size_t>(k)])
                    << label << ": only the files put in place before the failed call are new";
                const long nr = failed.nr;
                reportedKinds[file].insert(nr == SYS_open || nr == SYS_openat ? "open"
                                           : IsWrite(nr)                      ? "write"
                                           : IsFlush(nr)                      ? "flush"
                                           : IsRename(nr)                     ? "rename"
                                           : nr == SYS_close                  ? "close"
                                                                              : "other");
            } else {
                ++harmless;
                EXPECT_EQ(end.exitCode, 0) << label << ": a failure that changes nothing was reported: " << end.message;
                EXPECT_EQ(n, 9) << label << ": the save did not put every file in place";
            }
            if (HasFailure()) return;
        }
        // Every file's replacement was cut at each of its steps.
        for (const auto& name : order)
            for (const char* kind : {"open", "write", "flush", "close", "rename"})
                EXPECT_EQ(reportedKinds[name].count(kind), 1u) << s.name << ": no failed " << kind << " of " << name;
        std::cout << s.name << ": each of " << fileCalls << " file calls failed in turn, " << reported
                  << " reported naming their file, " << harmless << " harmless by design\n";
    }
}

// A crash of the machine, not only of the program, keeps what a save put in place: each file's
// bytes are flushed before the rename that puts it in place, and its folder after that rename.
TEST_F(SaveInterrupt, EachFileIsWrittenFlushedRenamedThenItsFolderFlushed)
{
    for (const Scenario& s : kScenarios) {
        Folder folder;
        folder.Reset(OldFiles(s.oldRows));
        DiskLog log;
        const ChildEnd end = TracedSave(s, folder.Dir(), [&](pid_t pid, const user_regs_struct& r) {
            log.See(pid, r);
            return Act::Go;
        });
        ASSERT_EQ(end.exitCode, 0) << s.name << ": " << end.message;
        const std::vector<DiskLog::Call>& calls = log.Calls();
        const std::string dir = Normal(folder.Dir());
        for (const auto& name : FileOrder()) {
            const std::string label = std::string(s.name) + ", " + name;
            size_t rename = calls.size();
            for (size_t i = 0; i < calls.size(); ++i)
                if (IsRename(calls[i].nr) && calls[i].ok && calls[i].to == dir + "/" + name) rename = i;
            ASSERT_LT(rename, calls.size()) << label << ": never renamed into place";
            const std::string temp = calls[rename].path;
            EXPECT_EQ(FileOfPath(folder.Dir(), temp), name) << label << ": put in place from " << temp;
            ptrdiff_t lastWrite = -1, lastFlush = -1;
            for (size_t i = 0; i < rename; ++i) {
                if (calls[i].path != temp || !calls[i].ok) continue;
                if (IsWrite(calls[i].nr)) lastWrite = static_cast<ptrdiff_t>(i);
                if (IsFlush(calls[i].nr)) lastFlush = static_cast<ptrdiff_t>(i);
            }
            EXPECT_GE(lastWrite, 0) << label << ": nothing written into " << temp;
            EXPECT_GT(lastFlush, lastWrite) << label << ": the temporary file is not flushed (fsync) after its last "
                                            << "write and before the rename";
            const bool folderFlushed =
                std::any_of(calls.begin() + static_cast<ptrdiff_t>(rename) + 1, calls.end(),
                            [&](const auto& c) { return IsFlush(c.nr) && c.ok && c.path == dir; });
            EXPECT_TRUE(folderFlushed) << label << ": the folder is not flushed (fsync of " << dir
                                       << ") after the rename";
        }
        std::cout << s.name << ": " << calls.size() << " system calls; each of the nine files written, flushed, "
                  << "renamed, then its folder flushed\n";
    }
}

#endif

// ---------------------------------------------------------------- killed by the clock

TEST(SaveKilledByTheClock, BigTableEachFileOldOrNew)
{
    const Scenario s{"big table at close", true, 50000, 50001};
    const Files old = OldFiles(s.oldRows), neu = NewFiles(s, old);
    Folder folder;

    // Each child saves its own copy of this table.
    CellGrid grid = MakeTable(s.newRows, 5);
    // Returns the child and how long it ran from the moment it said the save starts.
    auto runChild = [&](std::chrono::nanoseconds delay, bool kill) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "g", 1);
            try {
                RunSave(s, folder.Dir(), grid);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char c;
        (void)!::read(ready[0], &c, 1);
        const auto start = std::chrono::steady_clock::now();
        ::close(ready[0]);
        if (kill) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return std::make_pair(child, std::chrono::steady_clock::now() - start);
    };

    folder.Reset(old);
    const auto [firstPid, took] = runChild({}, false);
    ASSERT_EQ(CheckFolder(folder, old, neu, firstPid, false, "not killed"), 9);

    constexpr int kPoints = 40;
    std::map<int, int> states;  // new files -> kills that left that many
    for (int i = 0; i < kPoints; ++i) {
        folder.Reset(old);
        const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(took * 1.1 * i / kPoints);
        const auto [pid, elapsed] = runChild(delay, true);
        std::ostringstream label;
        label << "killed after " << std::chrono::duration<double, std::milli>(delay).count() << " ms of "
              << std::chrono::duration<double, std::milli>(took).count() << " ms";
        const int n = CheckFolder(folder, old, neu, pid, true, label.str());
        if (HasFailure()) return;
        ++states[n];
    }
    std::ostringstream seen;
    for (const auto& [n, count] : states) seen << " " << n << " new: " << count << ";";
    std::cout << "save of " << s.newRows + 2 << " rows took " << std::chrono::duration<double, std::milli>(took).count()
              << " ms; kills left" << seen.str() << "\n";
    // The sweep reached into the save, not only before and after it.
    EXPECT_GE(states.size(), 3u) << seen.str();
}

}  // namespace
