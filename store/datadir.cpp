#include "store/datadir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "store/files.h"
#include "store/tablefiles.h"
#include "text/errors.h"

namespace fs = std::filesystem;

namespace {

// The store's paths are UTF-8 on Windows, where a plain string would be taken in the ANSI code page.
fs::path PathOf(const std::string& path)
{
#ifdef _WIN32
    return fs::path(std::u8string(path.begin(), path.end()));
#else
    return fs::path(path);
#endif
}

std::string StoreString(const fs::path& path)
{
#ifdef _WIN32
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
#else
    return path.string();
#endif
}

// When the table in dir was last written: the newest modification time of its files. Every save
// writes all nine, so this is the last save, also one that stopped part way after some column
// files, and a table that lacks its settings file still has a time.
std::optional<fs::file_time_type> TableTime(const std::string& dir)
{
    std::optional<fs::file_time_type> newest;
    for (const std::string& name : TableFileNames()) {
        const fs::path file = PathOf(WithSeparator(dir) + name);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        const fs::file_time_type t = fs::last_write_time(file, ec);
        if (!ec && (!newest || t > *newest)) newest = t;
    }
    return newest;
}

std::string UserFolderMade(const std::string& userDir)
{
    MakeFolders(userDir);
    return WithSeparator(userDir);
}

// Modification times on FAT are kept to 2 seconds, and a copy may round them either way: two
// tables closer than that are of the same time.
constexpr auto kTimeGrain = std::chrono::seconds(2);

}  // namespace

bool InInstallFolder(const std::string& programDir, const std::vector<std::string>& installDirs)
{
    return !programDir.empty() && std::any_of(installDirs.begin(), installDirs.end(), [&](const std::string& dir) {
        return !dir.empty() && SameFile(programDir, dir);
    });
}

bool InTemporaryFolder(const std::string& dir, const std::vector<std::string>& tempDirs)
{
    if (dir.empty()) return false;
    std::vector<std::string> temps;
    for (const std::string& temp : tempDirs) {
        if (temp.empty()) continue;
        // A file system's root is nobody's temporary folder, even when TMPDIR names it.
        const fs::path p = PathOf(temp);
        std::error_code ec;
        const fs::path full = fs::absolute(p, ec);
        if (ec || full == full.parent_path() || !IsFolder(temp)) continue;
        temps.push_back(temp);
    }
    if (temps.empty()) return false;
    // Each folder on the way up, as spelled and with its links resolved (a link to a folder
    // under the temporary folder leads there).
    auto below = [&](fs::path p) {
        for (;;) {
            const std::string here = StoreString(p);
            if (std::any_of(temps.begin(), temps.end(), [&](const std::string& t) { return SameFile(here, t); }))
                return true;
            const fs::path up = p.parent_path();
            if (up == p || up.empty()) return false;
            p = up;
        }
    };
    std::error_code ec;
    const fs::path spelled = fs::absolute(PathOf(dir), ec);
    if (ec) return false;
    if (below(spelled)) return true;
    const fs::path real = fs::canonical(spelled, ec);
    return !ec && real != spelled && below(real);
}

DataDirChoice ChooseDataFolder(const DataPlaces& places, const std::function<bool(const std::string&)>& writable)
{
    using Why = DataDirChoice::Why;
    const std::string& program = places.program;
    DataDirChoice choice;
    if (program.empty()) {
        choice.why = Why::NotWritable;
    } else if (InInstallFolder(program, places.install)) {
        choice.why = Why::Installed;
    } else if (InTemporaryFolder(program, places.temporary)) {
        choice.why = Why::Temporary;
        // Kept in the temporary folder only when there is no other place: it is lost when the
        // system cleans that folder, which the player is told.
        try {
            choice.dir = UserFolderMade(places.user);
        } catch (const FileError&) {
            if (!writable(program)) throw;
            choice.why = Why::TemporaryOnly;
            choice.dir = WithSeparator(program);
        }
        return choice;
    } else if (!writable(program)) {
        choice.why = Why::NotWritable;
    } else {
        // A writable portable folder, unless the per-user folder holds a newer table: the table
        // went there while this folder could not be written, and must not be left behind.
        // Only a whole table there counts: a stray file is not one, and must not hide this one.
        const bool userTable = !places.user.empty() && !SameFile(program, places.user) && HoldsWholeTable(places.user);
        if (!userTable) {
            choice.dir = WithSeparator(program);
            return choice;
        }
        const std::optional<fs::file_time_type> userTime = TableTime(places.user);
        const bool besideTable = HoldsTable(program);
        const std::optional<fs::file_time_type> besideTime = TableTime(program);
        // A tie, within the grain of the times, keeps the table beside the program.
        const bool userNewer = !besideTable || (userTime && (!besideTime || *userTime > *besideTime + kTimeGrain));
        if (!userNewer) {
            choice.dir = WithSeparator(program);
            choice.olderTable = WithSeparator(places.user);
            return choice;
        }
        choice.why = Why::NewerUserTable;
        if (besideTable) choice.olderTable = WithSeparator(program);
    }
    choice.dir = UserFolderMade(places.user);
    return choice;
}

std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs)
{
    return ChooseDataDir(programDir, userDir, installDirs, FolderWritable);
}

std::string ChooseDataDir(const std::string& programDir, const std::string& userDir,
                          const std::vector<std::string>& installDirs,
                          const std::function<bool(const std::string&)>& writable)
{
    return ChooseDataFolder({programDir, userDir, installDirs, {}}, writable).dir;
}
