// The clipboard text as the paste takes it: the line split, the header with a column map that
// lives from one input to the next (as it lives for the whole run of the program), and every
// further line converted and written into the fleet table through the row commands.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/number_rules.h"
#include "paste/groupline.h"
#include "table/cellgrid.h"
#include "table/fleet.h"
#include "text/errors.h"
#include "text/numbers.h"
#include "text/strutil.h"

using fuzzcheck::Shown;

namespace {

ColumnMap gMap;  // never reset: a header refused or accepted leaves its mark on later inputs

std::string Upper(std::string s) { return fuzzcheck::ReferenceUpper(std::move(s)); }

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> BlankWords(std::string_view text)
{
    return fuzzcheck::ReferenceWords(text, [](unsigned char c) { return Blank(static_cast<char>(c)); });
}

std::string WordOf(const std::vector<std::string>& words, int n)
{
    n &= 0xFF;  // word numbers are one byte
    return n >= 1 && static_cast<size_t>(n) <= words.size() ? words[static_cast<size_t>(n) - 1] : std::string();
}

std::array<int*, 10> Entries(ColumnMap& m)
{
    return {&m.name, &m.weight, &m.ships, &m.drive, &m.cargo, &m.speed, &m.race, &m.fleet, &m.state, &m.group};
}
constexpr std::array<const char*, 10> kHeadings = {"NAME",   "WEIGHT", "#",     "DRV",   "Q",
                                                   "CSPEED", "RACE",   "FLEET", "STATE", "GRP"};

std::string MapText(ColumnMap m)
{
    std::string s;
    for (int* e : Entries(m)) s += std::to_string(*e) + " ";
    return s;
}

// The header scan as the user sees it: word n (up to 255) that is a heading sets its entry.
bool ExpectedHeader(const std::string& header, ColumnMap& map)
{
    if (header.find_first_not_of(' ') == std::string::npos) return false;
    const auto words = BlankWords(header);
    int count = 0;
    for (size_t n = 1; n <= words.size() && n <= static_cast<size_t>(kMaxHeaderWords); ++n) {
        const std::string w = Upper(words[n - 1]);
        for (size_t h = 0; h < kHeadings.size(); ++h) {
            if (w == kHeadings[h]) {
                *Entries(map)[h] = static_cast<int>(n);
                ++count;
            }
        }
    }
    return count >= 10;
}

struct Expected {
    bool addsRow = false;
    bool isGroup = false;
    bool overflow = false;
    std::array<std::string, 8> cells;
    double massShip = 0;   // W + Q
    double massDrive = 0;  // ((W + Q) * S) / (20 * D), or 0
};

double Num(const std::string& word)
{
    double v = 0;
    return fuzzcheck::ReferenceReal(word, v) ? v : 0.0;  // the words carry no spaces, so no trim is needed
}

// One group line as the paste reads it, step by step as the user would do it by hand.
Expected ExpectedLine(const std::string& line, const ColumnMap& map)
{
    Expected e;
    if (line.find_first_not_of(' ') == std::string::npos) return e;
    e.addsRow = true;

    size_t indent = 0;
    while (indent < line.size() && Blank(line[indent])) ++indent;
    std::string s = indent > 3 ? "-1 " + line : line;
    const size_t b = s.find_first_not_of(' ');
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);

    const std::string up = Upper(s);
    size_t p = std::string::npos;
    for (const char* kw : kStateKeywords)
        if ((p = up.find(kw)) != std::string::npos) break;
    if (p == std::string::npos) return e;
    e.isGroup = true;

    const std::string fleet = Upper(WordOf(BlankWords(s), map.fleet));
    for (const char* kw : kStateKeywords)
        if (fleet == kw) {
            s.insert(p, " - ");
            break;
        }
    const auto w = BlankWords(s);
    const double W = Num(WordOf(w, map.weight)), Q = Num(WordOf(w, map.cargo));
    const double D = Num(WordOf(w, map.drive)), S = Num(WordOf(w, map.speed));
    const long double wq = static_cast<long double>(W) + Q;
    e.massShip = static_cast<double>(wq);
    e.massDrive = D != 0 ? static_cast<double>((wq * S) / (20.0L * D)) : 0.0;
    e.overflow = !std::isfinite(e.massShip) || !std::isfinite(e.massDrive);

    e.cells[1] = WordOf(w, map.name);
    e.cells[2] = WordOf(w, map.ships);
    e.cells[5] = WordOf(w, map.drive);
    e.cells[6] = WordOf(w, map.speed);
    e.cells[7] = WordOf(w, map.race) + " Grp=" + WordOf(w, map.group) + "  [" + WordOf(w, map.state) + "]" +
                 "  Fleet=" + WordOf(w, map.fleet);
    return e;
}

// A mass cell: three decimals, and within half a unit of the last one of the value.
void CheckMass(const std::string& cell, double value, const char* what, const std::string& line)
{
    const size_t point = cell.find('.');
    CHECK(point != std::string::npos && cell.size() - point == 4,
          std::string(what) + " " + Shown(cell) + " lacks three decimals; line " + Shown(line));
    double back = 0;
    CHECK(ParseReal(cell, back), std::string(what) + " " + Shown(cell) + " does not read back; line " + Shown(line));
    const double tol = 0.0005 * (1 + 1e-9) + 1e-15 * std::fabs(value);
    CHECK(std::fabs(back - value) <= tol,
          std::string(what) + " " + Shown(cell) + " is not " + FixedText(value) + "; line " + Shown(line));
}

void CheckNoBreaks(const std::string& cell, const std::string& line)
{
    CHECK(cell.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
          "a cell holds a line break or NUL: " + Shown(cell) + "; line " + Shown(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = ClipboardLines(text);
    for (const auto& l : lines) CheckNoBreaks(l, l);
    if (lines.empty()) return 0;

    ColumnMap expectedMap = gMap;
    const bool expectAccepted = ExpectedHeader(lines[0], expectedMap);
    const bool accepted = RecognizeHeader(lines[0], gMap);
    CHECK(accepted == expectAccepted, "header " + Shown(lines[0]) + (accepted ? " accepted" : " refused"));
    CHECK(MapText(gMap) == MapText(expectedMap),
          "column map after " + Shown(lines[0]) + " is " + MapText(gMap) + ", expected " + MapText(expectedMap));
    for (int* e : Entries(gMap)) CHECK(*e >= 1 && *e <= 255, "column map entry out of 1..255: " + MapText(gMap));
    if (!accepted) return 0;

    // The table as the user left it: some rows, and on odd-sized inputs a summary row last.
    CellGrid grid;
    SetupFleetTable(grid);
    AddRow(grid);
    grid.SetCell(ColShipName, 1, "Cruiser");
    grid.SetCell(ColShipCount, 2, "7");
    const bool hadSummary = size % 2 == 1;
    if (hadSummary) {
        AddRow(grid);
        for (int col = 0; col < kFleetColumns; ++col) grid.SetCell(col, 3, col == 0 ? "RES" : "9.000");
    }
    const int startRows = grid.RowCount();
    const std::string keptName = grid.Cell(ColShipName, 1);

    if (IsSummaryRow(grid)) {
        grid.SetRow(grid.RowCount() - 1);
        ClearCurrentRow(grid);
    }
    CHECK(!IsSummaryRow(grid), "the summary row survived the start of a paste");

    int added = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const Expected exp = ExpectedLine(lines[i], gMap);
        LineOutcome out;
        try {
            out = ConvertGroupLine(lines[i], gMap);
        } catch (const ArithmeticError&) {
            // The paste stops with an error box here; the rows made so far stay.
            CHECK(exp.overflow, "ConvertGroupLine overflowed on " + Shown(lines[i]) + " with map " + MapText(gMap));
            break;
        }
        CHECK(!exp.overflow, "ConvertGroupLine wrote an overflowing mass for " + Shown(lines[i]));
        CHECK(out.addsRow == exp.addsRow, "addsRow wrong for " + Shown(lines[i]));
        CHECK(out.isGroup == exp.isGroup, "isGroup wrong for " + Shown(lines[i]));
        for (int col = 1; col <= 7; ++col) {
            CheckNoBreaks(out.cells[col], lines[i]);
            if (!out.isGroup)
                CHECK(out.cells[col].empty(), "a line without a state keyword filled cell " + std::to_string(col) +
                                                  " with " + Shown(out.cells[col]) + "; line " + Shown(lines[i]));
            else if (col != 3 && col != 4)
                CHECK(out.cells[col] == exp.cells[col], "cell " + std::to_string(col) + " is " + Shown(out.cells[col]) +
                                                            ", expected " + Shown(exp.cells[col]) + "; line " +
                                                            Shown(lines[i]) + " map " + MapText(gMap));
        }
        if (out.isGroup) {
            CheckMass(out.cells[3], exp.massShip, "MassShip", lines[i]);
            CheckMass(out.cells[4], exp.massDrive, "MassDrive", lines[i]);
        }
        if (!out.addsRow) continue;

        // As the paste does it: the add-row command, the new last row current, then the cells.
        AddRow(grid);
        ++added;
        const int row = grid.RowCount() - 1;
        grid.SetRow(row);
        CHECK(grid.Row() == row, "the new row did not become current");
        CHECK(grid.Cell(ColNumber, row) == std::to_string(row),
              "the new row is numbered " + Shown(grid.Cell(ColNumber, row)));
        for (int col = 1; col <= 7; ++col)
            CHECK(grid.Cell(col, row).empty(), "a new row starts with text in column " + std::to_string(col));
        if (out.isGroup)
            for (int col = ColShipName; col <= ColText; ++col) grid.SetCell(col, row, out.cells[col]);
        for (int col = 1; col <= 7; ++col)
            CHECK(grid.Cell(col, row) == out.cells[col],
                  "row " + std::to_string(row) + " column " + std::to_string(col) + " does not hold the line's cell");
    }

    CHECK(grid.RowCount() == startRows + added, "the paste added " + std::to_string(grid.RowCount() - startRows) +
                                                    " rows for " + std::to_string(added) + " lines");
    CHECK(grid.Cell(ColShipName, 1) == keptName && grid.Cell(ColShipCount, 2) == "7", "the paste changed earlier rows");
    if (hadSummary) {
        CHECK(grid.Cell(ColNumber, 3) == "3", "the old summary row is not numbered");
        for (int col = 1; col < kFleetColumns; ++col)
            CHECK(grid.Cell(col, 3).empty(), "the old summary row kept column " + std::to_string(col));
    }
    CHECK(!IsSummaryRow(grid), "a pasted row reads as a summary row");
    return 0;
}
