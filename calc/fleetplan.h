// The planning figures beside the calculation: the fleet speed now, the fleet speed without each
// data row (which group holds the fleet back) and the fleet speed for the metatechnology values
// 1..10. The same arithmetic as CalculateFleet (calc/fleetmath.h), read from the table without
// writing a cell: blank cells read as the calculation reads them, the summary row is left out.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "table/cellgrid.h"

// One data row as the calculation reads it.
struct PlanRowInput {
    int32_t n = 0;     // count
    double m = 0;      // mass of one ship
    double d = 0;      // drive mass
    double t = 0;      // drive technology
    std::string name;  // trimmed, cp1251; "-" for a blank cell, as the calculation fills it
};

struct PlanInput {
    std::vector<PlanRowInput> rows;  // data rows 1.. in order, the summary row left out
    double metaValue = 1;            // the metatechnology value as the calculation counts it (>= 1)
    bool metaOn = false;
};

// Reads the table and the two controls; writes nothing.
PlanInput ReadPlanInput(const CellGrid& grid, const std::string& metaText, bool metaOn);

// The texts the figures need, copied as they stand (name, count, ship mass, drive mass, drive
// technology of each data row; the summary row left out): cheap to take on the window's thread,
// read by another thread with the same rules as the grid's typed readers.
struct PlanTexts {
    std::vector<std::string> cells;  // five per data row, in that order
    std::string metaText;
    bool metaOn = false;
};
PlanTexts CopyPlanTexts(const CellGrid& grid, const std::string& metaText, bool metaOn);
PlanInput ReadPlanInput(const PlanTexts& texts);

// A fleet speed, or the arithmetic error that stops the calculation for it.
struct PlanFigure {
    bool ok = false;
    double value = 0;
    std::string reason;  // the calculation's error text (UTF-8) when !ok
};

struct PlanRow {
    int row = 0;  // grid row
    std::string name;
    int32_t count = 0;
    PlanFigure shipSpeed;  // the speed of one ship of the row
    PlanFigure without;    // the fleet speed with this row deleted
};

struct PlanMeta {
    double value = 1;  // metatechnology value, the box ticked
    PlanFigure speed;
    bool current = false;  // the value the controls hold now
};

struct FleetPlan {
    PlanFigure now;  // what the calculation would show
    std::vector<PlanRow> rows;
    int holdingBack = -1;         // index in rows of the row whose absence raises the speed most; -1: none does
    std::vector<PlanMeta> meta;   // 1..10, and the current value in its place when it is not one of them
    bool exact = true;            // false: the "without" figures came from the fast method
    double upper = 0, lower = 0;  // U and L of the whole table (for the pictures)
};

// Up to this many data rows every "without" figure is computed exactly (bit for bit the
// calculation on the table with that row deleted); above it the fast method, within one unit of
// the third decimal (docs/plan.md).
inline constexpr int kExactPlanRows = 2000;

enum class PlanMethod { Auto, Exact, Fast };

// stop, when given and set, ends the work early; the result is then incomplete and is dropped.
FleetPlan ComputePlan(const PlanInput& input, PlanMethod method = PlanMethod::Auto,
                      const std::atomic<bool>* stop = nullptr);

// without - now, when both are figures.
PlanFigure Difference(const PlanFigure& without, const PlanFigure& now);
