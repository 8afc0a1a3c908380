// The eight-column fleet table: set-up, row numbers, the summary row and the row commands.
#pragma once

#include "table/cellgrid.h"

enum FleetCol {
    ColNumber = 0,
    ColShipName,
    ColShipCount,
    ColShipMass,
    ColDriveMass,
    ColDriveTech,
    ColShipSpeed,
    ColText
};
inline constexpr int kFleetColumns = 8;
inline constexpr char kNumericColsList[] = "2 3 4 5 6";
inline constexpr char kSummaryMark[] = "RES";

// Parsed from the table's colsIsNum at set-up and at every FillBlankCells.
extern ColumnSet NumericCols;

void SetupFleetTable(CellGrid& grid);     // columns, widths, captions, colsIsNum, "1" in row 1
bool IsSummaryRow(const CellGrid& grid);  // the last row's column 0 reads "RES" (trimmed, case-sensitive)
void FillBlankCells(CellGrid& grid);      // blank data cells of columns 1..7 get "0" or "-"

// The row commands of the table's popup menu.
void AddRow(CellGrid& grid);             // the summary row moves down with its old values
void ClearRow(CellGrid& grid, int row);  // empties the row and writes its number
void ClearCurrentRow(CellGrid& grid);
void DeleteLastRow(CellGrid& grid);    // nothing at two rows or fewer
void ClearWholeTable(CellGrid& grid);  // once the player said OK
