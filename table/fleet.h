// The eight-column fleet table: set-up, row numbers, the summary row and the row commands.
#pragma once

#include "table/kvSG.h"

enum FleetCol { ColN = 0, ColNameShip, ColCount, ColMassShip, ColMassDrive, ColTechDrive, ColSpeedCell, ColText };
inline constexpr int kFleetColumns = 8;
inline constexpr char kNumericColsList[] = "2 3 4 5 6";
inline constexpr char kSummaryMark[] = "RES";

// Parsed from the table's ColsIsNum at set-up and at every FillBlankCells.
extern ColumnSet NumericCols;

void SetupFleetTable(kvGrid& grid);     // columns, widths, captions, ColsIsNum, "1" in row 1
bool IsSummaryRow(const kvGrid& grid);  // the last row's column 0 reads "RES" (trimmed, case-sensitive)
void FillBlankCells(kvGrid& grid);      // blank data cells of columns 1..7 get "0" or "-"

void AddRow(kvGrid& grid);             // N1: the summary row moves down with its old values
void ClearRow(kvGrid& grid, int row);  // N3 on a given row: empty it, write its number
void ClearCurrentRow(kvGrid& grid);    // N3
void DeleteLastRow(kvGrid& grid);      // N2: nothing at two rows or fewer
void ClearWholeTable(kvGrid& grid);    // N6 after the user said OK
