#include "table/fleet.h"

#include <string>
#include <utility>

#include "text/strutil.h"

ColumnSet NumericCols;

namespace {

constexpr const char* kCaptions[kFleetColumns] = {"N",         "NameShip",  "Count", "MassShip",
                                                  "MassDrive", "TechDrive", "Speed", "Text"};

}  // namespace

void SetupFleetTable(CellGrid& grid)
{
    grid.SetColCount(kFleetColumns);
    for (int c = 0; c < kFleetColumns; ++c) grid.SetColWidth(c, 64);
    grid.SetColWidth(ColNumber, 36);
    grid.SetColWidth(ColShipName, 96);
    grid.SetColWidth(ColText, 196);
    for (int c = 0; c < kFleetColumns; ++c) grid.SetCell(c, 0, kCaptions[c]);
    grid.colsIsNum = kNumericColsList;
    NumericCols = ParseColumnSet(grid.colsIsNum);
    grid.SetCell(ColNumber, 1, "1");
}

bool IsSummaryRow(const CellGrid& grid)
{
    return grid.RowCount() > 1 && grid.CellText(ColNumber, grid.RowCount() - 1) == kSummaryMark;
}

void FillBlankCells(CellGrid& grid)
{
    NumericCols = ParseColumnSet(grid.colsIsNum);
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (int col = 1; col < grid.ColCount(); ++col) {
            if (IsBlank(grid.Cell(col, row)))
                grid.SetCell(col, row, NumericCols.test(static_cast<size_t>(col)) ? "0" : "-");
        }
    }
}

void AddRow(CellGrid& grid)
{
    const bool summaryLast = IsSummaryRow(grid);
    const int oldLast = grid.RowCount() - 1;
    const int newLast = oldLast + 1;
    grid.SetRowCount(newLast + 1);
    if (summaryLast) {
        // The summary row moves down with its old values; the row it leaves is a fresh numbered row.
        for (int col = 0; col < grid.ColCount(); ++col) {
            std::string text = grid.Cell(col, oldLast);
            grid.SetCell(col, newLast, std::move(text));
            if (col != ColNumber) grid.SetCell(col, oldLast, std::string());
        }
        grid.SetCell(ColNumber, oldLast, std::to_string(oldLast));
    } else {
        grid.SetCell(ColNumber, newLast, std::to_string(newLast));
    }
}

void ClearRow(CellGrid& grid, int row)
{
    if (row < 1 || row >= grid.RowCount()) return;
    // Column 0 ends up holding the number, so it is written once rather than emptied first.
    grid.SetCell(ColNumber, row, std::to_string(row));
    for (int col = 1; col < grid.ColCount(); ++col) grid.SetCell(col, row, std::string());
}

void ClearCurrentRow(CellGrid& grid) { ClearRow(grid, grid.Row()); }

void DeleteLastRow(CellGrid& grid)
{
    if (grid.RowCount() <= 2) return;
    // Removing a row drops its texts with it, so nothing is left for a row added later.
    grid.SetRowCount(grid.RowCount() - 1);
}

void ClearWholeTable(CellGrid& grid)
{
    grid.SetRowCount(2);
    grid.SetRow(1);
    ClearRow(grid, 1);  // empties row 1 and writes "1"
}
