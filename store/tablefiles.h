// The settings file wMorvane.ini and the column files ~0.col .. ~7.col in the data folder
// (datadir.h chooses it), the load at start-up and the two save sequences.
#pragma once

#include <string>
#include <vector>

#include "table/cellgrid.h"

inline constexpr char kSettingsFile[] = "wMorvane.ini";
inline constexpr int kColumnFiles = 8;
// A damaged RowCount must not freeze the start: rows beyond this are not created unless the
// column files hold that many lines (a table that big was saved, and comes back whole);
// a count below 2 (the caption row and one data row) reads as 2.
inline constexpr int kMaxRowCount = 100000;
inline constexpr int kMinRowCount = 2;

std::string ColumnFileName(int col);  // "~0.col" .. "~7.col"
// The nine names: the settings file, then the column files in order.
std::vector<std::string> TableFileNames();
// Whether the folder holds a table: anything at all at one of the nine names (even a link that
// leads nowhere: the player put it there).
bool HoldsTable(const std::string& dir);
// Whether the folder holds what a save writes: the settings file and the eight column files, each
// a regular file.
bool HoldsWholeTable(const std::string& dir);

// The fields of the window that the files hold (cp1251 texts).
struct StoredFields {
    std::string speed = "0.000";  // the fleet speed as shown
    std::string meta = "1";       // the metatechnology value as typed
    bool metaOn = false;          // whether the race has the metatechnology
};

// The table's files (names, in load order) that are there but that a load did not read: the
// settings file and every column file when the settings file could not be read (the row count is
// then unknown); else the column file that could not be read and the ones after it. A file whose
// only copy a stopped save left under a temporary name, and that could not be put back under its
// own, counts as one that could not be read. While a load
// left any unread, the saves write none of the nine files: a table saved in part would pair the new
// rows of some columns with the old rows of others, so the whole table stays as it is on disk.
using UnreadFiles = std::vector<std::string>;

// dir is the data folder with its trailing separator.
// Throws FileError naming the settings file or a column file that exists but cannot be read;
// loading stops there (nothing of the table is taken when it is the settings file), and unread
// says which files were left. Removes the temporary files of saves that were killed part way first.
void LoadSettingsAndColumns(const std::string& dir, CellGrid& grid, StoredFields& fields, UnreadFiles& unread);
void LoadSettingsAndColumns(const std::string& dir, CellGrid& grid, StoredFields& fields);
void SaveColumnFiles(const std::string& dir, const CellGrid& grid);
// Both saves replace each file whole (column files first, then the settings file in one write),
// so a save that is stopped at any moment leaves every file wholly old or wholly new.
// Given the files a load left unread, they write nothing and give false.
bool SaveAfterCalculation(const std::string& dir, const CellGrid& grid, const StoredFields& fields,
                          const UnreadFiles& unread = {});
// Fills blank cells first. dateTime is the close's date and time as the system formats it.
bool SaveAtClose(const std::string& dir, CellGrid& grid, const StoredFields& fields, const std::string& dateTime,
                 const UnreadFiles& unread = {});

// Column file contents: every line, the last too, ends with CR LF. A CR, LF or NUL inside a
// cell becomes a space, so that the file keeps one line per row.
std::string FormatColumnFile(const CellGrid& grid, int col);
// Empties column col and fills it from the file's lines; an empty line gives " ".
// Throws FileError naming the path when the file cannot be read (the column is then untouched).
void LoadColumnFile(const std::string& path, CellGrid& grid, int col);

// A table left beside the program in a folder that cannot be written (copied from another
// machine, or from before an install) would be hidden by the empty per-user folder. So when toDir
// holds no table yet, that is nothing at any of the nine names (not even a link), each of the nine that is a regular
// file in fromDir (a link to one counts) is copied into toDir byte for byte, by atomic replace;
// anything else at those names is left out. Once toDir holds a table, it is never done again.
// Gives whether a file was copied; nothing is done when both name the same folder.
// Throws FileError naming a file that cannot be read or written; the files copied before it are
// removed again, so that the next start takes the whole table or nothing.
bool TakeTableFiles(const std::string& fromDir, const std::string& toDir);

// DateClosePrg: the date, then one space and the time unless the time is exactly 00:00:00.
std::string CloseDateTimeText(const std::string& date, const std::string& time, bool midnight);
