/*
 * Loads and saves the fleet table as one settings file and eight column files, and copies such a
 * table from one folder to another. A load reads the settings, then the columns into memory, and
 * only then changes the grid; what it could not read goes into a list that the caller hands to the
 * saves, which refuse to write while it holds a name. Saves write the columns first and the
 * settings last. TableFileNames gives the set of names that the clean-up, the checks and the copy
 * share.
 */
#include "store/tablefiles.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "store/files.h"
#include "store/inifile.h"
#include "table/fleet.h"
#include "text/errors.h"
#include "text/product.h"
#include "text/strutil.h"

namespace {

constexpr char kResult[] = "RESULT";
constexpr char kCommon[] = "COMMON";

// Plain joining: dir must already end with its separator.
std::string SettingsPath(const std::string& dir) { return dir + kSettingsFile; }

}  // namespace

std::vector<std::string> TableFileNames()
{
    std::vector<std::string> names{kSettingsFile};
    for (int col = 0; col < kColumnFiles; ++col) names.push_back(ColumnFileName(col));
    return names;
}

std::string ColumnFileName(int col) { return "~" + std::to_string(col) + ".col"; }

std::string CloseDateTimeText(const std::string& date, const std::string& time, bool midnight)
{
    return midnight ? date : date + " " + time;
}

// The caption row 0 is written too, so the file has exactly RowCount lines and line n belongs to
// row n.
std::string FormatColumnFile(const CellGrid& grid, int col)
{
    std::string out;
    for (int row = 0; row < grid.RowCount(); ++row) AppendLine(out, grid.Cell(col, row));
    return out;
}

namespace {

// Uses up lines: the strings are moved into the grid, so the caller must not read them afterwards.
void FillColumn(CellGrid& grid, int col, std::vector<std::string>& lines)
{
    for (std::string& line : lines)
        if (line.empty()) line = " ";  // keeps the rows aligned
    grid.SetColumn(col, std::move(lines));
}

}  // namespace

void LoadColumnFile(const std::string& path, CellGrid& grid, int col)
{
    std::vector<std::string> lines = SplitLines(ReadWholeFile(path));  // a failure leaves the column alone
    FillColumn(grid, col, lines);
}

void LoadSettingsAndColumns(const std::string& dir, CellGrid& grid, StoredFields& fields, UnreadFiles& unread)
{
    // Names from an earlier load would otherwise keep blocking the saves.
    unread.clear();
    const std::string ini = SettingsPath(dir);
    // A save that was killed part way leaves its temporary files; they are never read as data.
    // A file whose only copy could not be put back under its name is as good as unread.
    const std::vector<std::string> notBack = RemoveStaleTemporaries(dir, TableFileNames());
    // True also for a file that was never there, so the caller still has to test whether it
    // exists.
    const auto putBack = [&](const std::string& name) {
        return std::find(notBack.begin(), notBack.end(), name) == notBack.end();
    };
    const auto notBackError = [&](const std::string& name) {
        return FileError("Cannot restore file \"" + dir + name + "\" from the copy a stopped save left beside it");
    };
    // From column first on, the column files that are there.
    auto columnsFrom = [&](int first) {
        // A missing column file is not listed: there is nothing on disk that a save could spoil.
        for (int col = first; col < kColumnFiles; ++col)
            if (FileExists(dir + ColumnFileName(col))) unread.push_back(ColumnFileName(col));
    };

    // The settings come first: without the row count no column can be shown as it was saved.
    StoredFields stored;
    // Read into locals first, so that a failure here leaves the caller's grid and fields as they
    // were.
    int32_t rowCount = 0;
    try {
        if (!putBack(kSettingsFile)) throw notBackError(kSettingsFile);
        rowCount = IniReadInteger(ini, kResult, "RowCount", 2);
        stored.speed = IniReadString(ini, kResult, "SpeedFleet", "0.00");
        stored.meta = IniReadString(ini, kResult, "MetaTow", "1");
        stored.metaOn = IniReadBool(ini, kResult, "YesMetaTow", false);
    } catch (const FileError&) {
        unread.push_back(kSettingsFile);
        columnsFrom(0);
        throw;
    }

    // The column files are read before the row count is set, as far as they can be read: a table
    // saved with more rows than the bound on a damaged RowCount still comes back whole.
    std::vector<std::string> lines[kColumnFiles];
    bool present[kColumnFiles] = {};
    // Columns below this index may go into the grid. A failure at column 3 lowers it to 3, so
    // columns 0 to 2 are still filled.
    int readable = kColumnFiles;
    // Held back until the row count, the fields and the columns before the failure are in place,
    // then thrown at the end.
    std::optional<FileError> failure;
    size_t longest = 0;
    for (int col = 0; col < kColumnFiles; ++col) {
        const std::string path = dir + ColumnFileName(col);
        // A missing file is no error and its column is left alone. One that could not be put back
        // must not be skipped here, although it may be missing too: it has to reach the throw
        // below.
        if (putBack(ColumnFileName(col)) && !FileExists(path)) continue;
        try {
            if (!putBack(ColumnFileName(col))) throw notBackError(ColumnFileName(col));
            lines[col] = SplitLines(ReadWholeFile(path));
        } catch (const FileError& e) {
            failure = e;
            readable = col;
            unread.push_back(ColumnFileName(col));
            columnsFrom(col + 1);
            break;
        }
        present[col] = true;
        longest = std::max(longest, lines[col].size());
    }

    // The larger of kMaxRowCount and the longest column file, capped so that the cast cannot
    // overflow. If the longest file has 120000 lines, a RowCount of 120000 is kept and one of
    // 2000000000 becomes 120000; without such a file the limit is 100000.
    const int32_t bound = static_cast<int32_t>(
        std::min<size_t>(std::max<size_t>(kMaxRowCount, longest), std::numeric_limits<int32_t>::max()));
    grid.SetRowCount(std::clamp<int32_t>(rowCount, kMinRowCount, bound));
    fields = stored;
    for (int col = 0; col < readable; ++col)
        if (present[col]) FillColumn(grid, col, lines[col]);
    if (failure) throw *failure;
}

// Drops the list of unread files; the exception is then the caller's only sign that a load stopped
// early.
void LoadSettingsAndColumns(const std::string& dir, CellGrid& grid, StoredFields& fields)
{
    UnreadFiles unread;
    LoadSettingsAndColumns(dir, grid, fields, unread);
}

// The replacement is atomic for one file, not for the eight together.
void SaveColumnFiles(const std::string& dir, const CellGrid& grid)
{
    for (int col = 0; col < kColumnFiles; ++col)
        WriteFileAtomic(dir + ColumnFileName(col), FormatColumnFile(grid, col));
}

bool SaveAfterCalculation(const std::string& dir, const CellGrid& grid, const StoredFields& fields,
                          const UnreadFiles& unread)
{
    // Tested before the first write, so a refused save changes no file.
    if (!unread.empty()) return false;
    SaveColumnFiles(dir, grid);
    // Written after the columns, so a new row count never reaches the disk ahead of the rows it
    // counts.
    IniWriteValues(SettingsPath(dir), {{kResult, "RowCount", std::to_string(grid.RowCount())},
                                       {kResult, "SpeedFleet", fields.speed},
                                       {kResult, "MetaTow", fields.meta},
                                       {kResult, "YesMetaTow", fields.metaOn ? "1" : "0"}});
    return true;
}

bool SaveAtClose(const std::string& dir, CellGrid& grid, const StoredFields& fields, const std::string& dateTime,
                 const UnreadFiles& unread)
{
    // Must come before FillBlankCells: a refused save then leaves the grid unchanged as well.
    if (!unread.empty()) return false;
    FillBlankCells(grid);
    SaveColumnFiles(dir, grid);
    // Of the fields just the speed is written here; the two metatechnology keys are written by
    // SaveAfterCalculation.
    IniWriteValues(SettingsPath(dir), {{kResult, "RowCount", std::to_string(grid.RowCount())},
                                       {kResult, "SpeedFleet", fields.speed},
                                       {kCommon, "Vornex", "for Tavrena"},
                                       {kCommon, "NamePrg", "wMorvane"},
                                       {kCommon, "Version", product::kVersion},
                                       {kCommon, "AnyInfo", "Use with Vexar via Clipboard"},
                                       {kCommon, "(c)", product::kCopyright},
                                       {kCommon, "http", product::kWebAddress},
                                       {kCommon, "DateClosePrg", dateTime}});
    return true;
}

bool HoldsTable(const std::string& dir)
{
    const std::string folder = WithSeparator(dir);
    // With an empty folder the bare names would be looked up in the current directory.
    if (folder.empty()) return false;
    for (const std::string& name : TableFileNames())
        if (NameInUse(folder + name)) return true;
    return false;
}

bool HoldsWholeTable(const std::string& dir)
{
    const std::string folder = WithSeparator(dir);
    if (folder.empty()) return false;
    for (const std::string& name : TableFileNames())
        if (!IsRegularFile(folder + name)) return false;
    return true;
}

bool TakeTableFiles(const std::string& fromDir, const std::string& toDir)
{
    const std::string from = WithSeparator(fromDir);
    const std::string to = WithSeparator(toDir);
    if (!FileExists(from)) return false;  // no program folder, nothing to take
    if (SameFile(from, to)) return false;
    if (HoldsTable(to)) return false;  // a link that leads nowhere too
    const std::vector<std::string> names = TableFileNames();

    // Holds the full target paths of finished copies. As the target had nothing at these names,
    // the clean-up below removes nothing but files made by this call.
    std::vector<std::string> copied;
    try {
        for (const std::string& name : names) {
            // A partial table is taken as it is: with just the settings file and ~0.col present,
            // two files are copied and the result is true.
            if (!IsRegularFile(from + name)) continue;
            WriteFileAtomic(to + name, ReadWholeFile(from + name));
            copied.push_back(to + name);
        }
    } catch (const FileError&) {
        for (const std::string& path : copied) RemoveFile(path);
        throw;
    }
    return !copied.empty();
}
