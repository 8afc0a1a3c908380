// The settings file wMorvane.ini and the column files ~0.col .. ~7.col in the data folder
// (datadir.h chooses it), the load at start-up and the two save sequences.
#pragma once

#include <string>

#include "table/cellgrid.h"

inline constexpr char kSettingsFile[] = "wMorvane.ini";
inline constexpr int kColumnFiles = 8;
// A damaged RowCount must not freeze the start: rows beyond this are not created unless the
// column files hold that many lines (a table that big was saved, and comes back whole);
// a count below 2 (the caption row and one data row) reads as 2.
inline constexpr int kMaxRowCount = 100000;
inline constexpr int kMinRowCount = 2;

std::string ColumnFileName(int col);  // "~0.col" .. "~7.col"

// The fields of the window that the files hold (cp1251 texts).
struct StoredFields {
    std::string speed = "0.000";  // the fleet speed as shown
    std::string meta = "1";       // the metatechnology value as typed
    bool metaOn = false;          // whether the race has the metatechnology
};

// dir is the data folder with its trailing separator.
// Throws FileError naming a column file that exists but cannot be read; loading stops there.
// Removes the temporary files of saves that were killed part way first.
void LoadSettingsAndColumns(const std::string& dir, CellGrid& grid, StoredFields& fields);
void SaveColumnFiles(const std::string& dir, const CellGrid& grid);
// Both saves replace each file whole (column files first, then the settings file in one write),
// so a save that is stopped at any moment leaves every file wholly old or wholly new.
void SaveAfterCalculation(const std::string& dir, const CellGrid& grid, const StoredFields& fields);
// Fills blank cells first. dateTime is the close's date and time as the system formats it.
void SaveAtClose(const std::string& dir, CellGrid& grid, const StoredFields& fields, const std::string& dateTime);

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
