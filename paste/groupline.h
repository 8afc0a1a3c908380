// The viewer's group table on the clipboard: header recognition, the column map, and the
// conversion of one group line into the cells of a fleet-table row.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Word numbers (from 1) of the viewer's columns, each named after its heading (GRP, #, NAME, WEIGHT,
// DRV, Q, CSPEED, FLEET, STATE, RACE); kept for the run, never saved.
struct ColumnMap {
    int group = 1;
    int ships = 2;
    int name = 3;
    int weight = 4;
    int drive = 5;
    int cargo = 10;
    int speed = 17;
    int fleet = 19;
    int state = 20;
    int race = 21;
};

// Word numbers are one byte, so the header scan looks at words 1..255 and stops there:
// headings further right are not seen (and could not be addressed anyway).
inline constexpr int kMaxHeaderWords = 255;

// Updates the map for every heading found (even when refused); true with >= 10 heading words.
// A heading that occurs twice counts twice and keeps the later word number.
// A blank header (spaces only) gives false and leaves the map untouched.
bool RecognizeHeader(const std::string& header, ColumnMap& map);

// The clipboard's text (already cp1251) as the line list: line 0 is the header line.
std::vector<std::string> ClipboardLines(std::string_view cpText);

// The state keywords in the order they are searched for.
inline constexpr std::array<const char*, 4> kStateKeywords = {"IN_ORBIT", "IN_SPACE", "LAUNCHED", "UPGRADE"};

// Outcome of one clipboard line after the header.
struct LineOutcome {
    bool addsRow = false;              // false for a line that is blank after trimming spaces
    bool isGroup = false;              // holds a state keyword: cells are filled
    std::array<std::string, 8> cells;  // cells[1..7]; cells[0] unused (the add-row command numbers it)
};

// Numbers are read by the real-number rule; a word that is not wholly a number ("-", "12abc")
// or is missing reads 0. Throws ArithmeticError when a mass does not fit a double.
LineOutcome ConvertGroupLine(const std::string& line, const ColumnMap& map);
