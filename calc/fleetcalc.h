// The fleet speed calculation: row speeds, totals, the fleet speed and the summary row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "table/cellgrid.h"

// Start of the lower speed bound L: it stays 0 unless some row speed is negative.
inline constexpr double kLowerBoundStart = 0.0;

struct FleetTotals {
    int32_t N = 0;  // total ships
    double M = 0;   // total mass
    double D = 0;   // total drive mass
    double P = 0;   // sum of d*t, once per ship
    double U = 0;   // upper speed bound
    double L = kLowerBoundStart;
    double F = 0;  // fleet speed
};

// The table part of the calculation: fills blank cells, drops an old summary row, makes each data
// row current in turn and writes its speed, computes the fleet speed and appends the summary row,
// then fills blank cells again. The window shows "0.000" before and F after.
// Arithmetic runs in 80-bit extended precision and is rounded to double once per row speed, per
// row for D and M, per ship for P, for T - 1, for ln x and for F.
// Throws ArithmeticError ("Деление на ноль", "Недопустимая операция", "Переполнение") at the
// failing step, leaving the grid as far as it got: speeds written so far stay, the row being
// computed is the current row, no summary row. A total count outside 32 bits is an overflow.
// metaText is the metatechnology field's text; metaOn the check box.
FleetTotals CalculateFleet(CellGrid& grid, const std::string& metaText, bool metaOn);

// P after adding d*t once per ship (nothing for count <= 0): the product in extended precision,
// each sum rounded to a double. May return infinity; the caller treats that as an overflow.
double AddPerShip(double P, double d, double t, int32_t count);
