// The fleet speed calculation: row speeds, totals, the fleet speed and the summary row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "table/kvSG.h"

// Start of the lower speed bound L: it stays 0 unless some row speed is negative.
inline constexpr double kLowerBoundStart = 0.0;

struct FleetTotals {
    int32_t N = 0;  // total ships
    double M = 0;   // total mass
    double D = 0;   // total drive mass
    double P = 0;   // sum of d*t, once per ship
    double U = 0;   // upper speed bound
    double L = kLowerBoundStart;
    double F = 0;   // fleet speed
};

// Steps 2 to 8 of the calculation on the grid (step 1's table part included): fills blank cells,
// drops an old summary row, writes every row speed, computes the fleet speed and appends the
// summary row. Throws ArithmeticError at the failing step, leaving the grid as far as it got
// (the row being computed is the current row, no summary row).
// metaText is the metatechnology field's text; metaOn the check box.
FleetTotals CalculateFleet(kvGrid& grid, const std::string& metaText, bool metaOn);

// P after adding d*t once per ship, each sum in extended precision rounded to a double.
double AddPerShip(double P, double d, double t, int32_t count);
