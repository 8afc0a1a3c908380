// The settings file wMorvane.ini and the column files ~0.col .. ~7.col beside the program,
// the load at start-up and the two save sequences.
#pragma once

#include <string>

#include "table/kvSG.h"

inline constexpr char kSettingsFile[] = "wMorvane.ini";
inline constexpr int kColumnFiles = 8;
// A damaged RowCount must not freeze the start: rows beyond this are not created.
inline constexpr int kMaxRowCount = 1000000;

std::string ColumnFileName(int col);  // "~0.col" .. "~7.col"

// The fields of the window that the files hold (cp1251 texts).
struct FormFields {
    std::string speed = "0.000";  // Edit1
    std::string meta = "1";       // Edit2
    bool metaOn = false;          // CheckBox2
};

// dir is the program's folder with its trailing separator.
// Throws FileError naming a column file that exists but cannot be read; loading stops there.
void LoadSettingsAndColumns(const std::string& dir, kvGrid& grid, FormFields& fields);
void SaveColumnFiles(const std::string& dir, const kvGrid& grid);
void SaveAfterCalculation(const std::string& dir, const kvGrid& grid, const FormFields& fields);
// Fills blank cells first. dateTime is the close's date and time as the system formats it.
void SaveAtClose(const std::string& dir, kvGrid& grid, const FormFields& fields, const std::string& dateTime);

// Column file contents: every line, the last too, ends with CR LF.
std::string FormatColumnFile(const kvGrid& grid, int col);
