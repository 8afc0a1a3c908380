/*
 * Builds the synthetic fleet tables, clipboard texts and scratch folders that the benchmarks work
 * on. Cell and line contents are drawn from a generator started from the caller's seed, so adding
 * or dropping a draw shifts the values drawn after it. Clipboard lines reach a table through
 * PasteLines, which converts each one and appends a row where the conversion asks for it.
 */
#include "bench/fleetdata.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "table/fleet.h"
#include "text/numbers.h"

namespace {

// Ship names as the viewer shows them, two in Cyrillic (cp1251).
constexpr std::array<const char*, 8> kNames = {"Cruiser",
                                               "Hauler_Mk7",
                                               "Scout",
                                               "\xCA\xF0\xE5\xE9\xF1\xE5\xF0",
                                               "Drone",
                                               "Battleship",
                                               "\xD2\xE0\xED\xEA\xE5\xF0",
                                               "Colony_Ship"};
constexpr std::array<const char*, 4> kStates = {"IN_ORBIT", "In_Space", "LAUNCHED", "upgrade"};
constexpr std::array<const char*, 3> kRaces = {"Rx", "Tavrena", "Morvan"};

std::string Decimals(double x, int decimals) { return FixedText(x, decimals); }

}  // namespace

void FillFleet(CellGrid& grid, int rows, uint64_t seed)
{
    SetupFleetTable(grid);
    grid.SetRowCount(rows);
    std::mt19937_64 rng(seed);
    // Integer distributions include both ends, hence the size minus one: eight names give indexes
    // 0 to 7.
    std::uniform_int_distribution<int> name(0, kNames.size() - 1), count(1, 1000), race(0, kRaces.size() - 1),
        state(0, kStates.size() - 1), group(1, 9999);
    std::uniform_real_distribution<double> mass(1.0, 5000.0), share(0.05, 0.6), tech(1.0, 9.99), speed(1.0, 120.0);
    for (int row = 1; row < rows; ++row) {
        // Kept as a number because the drive mass is a 5% to 60% share of it: 1000.000 gives a
        // drive mass between 50.000 and 600.000.
        const double m = mass(rng);
        grid.SetCell(0, row, std::to_string(row));
        grid.SetCell(1, row, kNames[name(rng)]);
        grid.SetCell(2, row, std::to_string(count(rng)));
        grid.SetCell(3, row, Decimals(m, 3));
        grid.SetCell(4, row, Decimals(m * share(rng), 3));
        grid.SetCell(5, row, Decimals(tech(rng), 2));
        grid.SetCell(6, row, Decimals(speed(rng), 2));
        grid.SetCell(7, row,
                     std::string(kRaces[race(rng)]) + " Grp=" + std::to_string(group(rng)) + "  [" +
                         kStates[state(rng)] + "]  Fleet=F" + std::to_string(group(rng) % 50));
    }
}

void SetCounts(CellGrid& grid, const std::vector<std::string>& counts)
{
    // Row 0 is the caption, so row - 1 puts the first text on row 1; with two texts, odd rows take
    // the first and even rows the second. The list must not be empty, or the remainder divides by
    // zero.
    for (int row = 1; row < grid.RowCount(); ++row)
        grid.SetCell(2, row, counts[static_cast<size_t>(row - 1) % counts.size()]);
}

ClipboardText GroupLines(int lines, uint64_t seed)
{
    // Words 1..21: GRP # NAME WEIGHT DRV, four other columns, Q, six others, CSPEED, one other,
    // FLEET STATE RACE - the default column map.
    ClipboardText text;
    text.header =
        "GRP\t#\tNAME\tWEIGHT\tDRV\tWPN\tSHLD\tARM\tAMMO\tQ\tCARGO\tLOAD\tMASS\tX\tY\tDIST\tCSPEED\tETA\t"
        "FLEET\tSTATE\tRACE";
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> name(0, kNames.size() - 1), count(1, 1000), race(0, kRaces.size() - 1),
        state(0, kStates.size() - 1), group(1, 9999), small(0, 99), percent(0, 99);
    std::uniform_real_distribution<double> weight(1.0, 5000.0), drive(1.0, 9.99), cargo(0.0, 50.0), speed(1.0, 120.0),
        coord(0.0, 800.0);
    // A negative count would turn into a huge size here and make reserve throw.
    text.lines.reserve(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        // One draw from 0 to 99 settles both omissions: 0 and 1 drop the group number, 0 to 9 drop
        // the fleet, so a line without a group number has no fleet either.
        const int kind = percent(rng);
        std::string line = kind < 2 ? "     " : std::to_string(group(rng)) + "\t";  // no group number
        line += std::to_string(count(rng)) + "\t" + kNames[name(rng)] + "\t" + Decimals(weight(rng), 2) + "\t" +
                Decimals(drive(rng), 2) + "\t";
        for (int k = 0; k < 4; ++k) line += Decimals(small(rng) / 10.0, 2) + "\t";
        line += Decimals(cargo(rng), 2) + "\t";
        line += Decimals(cargo(rng), 2) + "\t" + std::to_string(small(rng)) + "\t" + Decimals(weight(rng), 2) + "\t" +
                Decimals(coord(rng), 2) + "\t" + Decimals(coord(rng), 2) + "\t" + Decimals(coord(rng), 2) + "\t";
        line += Decimals(speed(rng), 2) + "\t" + std::to_string(small(rng)) + "\t";
        if (kind >= 10) line += "F" + std::to_string(small(rng)) + "\t";  // else no fleet: the state slides left
        line += std::string(kStates[state(rng)]) + "\t" + kRaces[race(rng)];
        text.lines.push_back(std::move(line));
    }
    return text;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wm_bench_XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern + "/";
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void PasteLines(CellGrid& grid, const ClipboardText& text, const ColumnMap& map)
{
    for (const std::string& source : text.lines) {
        const LineOutcome line = ConvertGroupLine(source, map);
        if (!line.addsRow) continue;
        AddRow(grid);
        // The appended row is the last one: on a table of 31 rows the first pasted line lands in
        // row 31.
        const int row = grid.RowCount() - 1;
        grid.SetRow(row);
        // Other lines that add a row keep only what AddRow put there; the copy starts at the ship
        // name, leaving the row number alone.
        if (line.isGroup)
            for (int col = ColShipName; col <= ColText; ++col) grid.SetCell(col, row, line.cells[col]);
    }
}
