// The viewer's group table on the clipboard: header recognition, the column map, and the
// conversion of one group line into the cells of a fleet-table row.
#pragma once

#include <array>
#include <string>
#include <vector>

// Word numbers (from 1) of the viewer's columns; kept for the run, never saved.
struct ColumnMap {
    int ColGrp = 1;
    int ColShips = 2;
    int ColName = 3;
    int ColWeight = 4;
    int ColDrive = 5;
    int ColCargo = 10;
    int ColSpeed = 17;
    int ColFleet = 19;
    int ColState = 20;
    int ColRace = 21;
};

// Updates the map for every heading found (even when refused); true with >= 10 heading words.
bool RecognizeHeader(const std::string& header, ColumnMap& map);

// Outcome of one clipboard line after the header.
struct LineOutcome {
    bool addsRow = false;                 // false for a line that is blank after trimming spaces
    bool isGroup = false;                 // holds a state keyword: cells are filled
    std::array<std::string, 8> cells;     // cells[1..7]; cells[0] unused (the add-row command numbers it)
};

LineOutcome ConvertGroupLine(const std::string& line, const ColumnMap& map);

// The polling delay field: its text read as a whole number (55 when it is none),
// and the text it shows after the user leaves it (unchanged when nothing is to be done).
inline constexpr int kDelayMin = 55;
inline constexpr int kDelayMax = 3000;
inline constexpr int kDelayBlank = 100;
int DelayValue(const std::string& fieldText);
std::string DelayTextOnExit(const std::string& fieldText);
