/*
 * Works on the grid in place: one pass over the data rows writes each speed while gathering totals
 * and speed bounds, from which the fleet speed follows. Checked arithmetic can throw at any row,
 * so cells are written as the pass goes. The caller gets full doubles, the grid three decimals.
 */
#include "calc/fleetcalc.h"

#include <cmath>
#include <cstdint>

#include "calc/fleetmath.h"
#include "calc/pershipsum.h"
#include "table/fleet.h"
#include "text/errors.h"
#include "text/numbers.h"

using namespace fleetmath;

double AddPerShip(double P, double d, double t, int32_t count)
{
    // Bit for bit the per-ship loop, in time that does not grow with the count.
    return AddPerShipFast(P, d, t, count);
}

FleetTotals CalculateFleet(CellGrid& grid, const std::string& metaText, bool metaOn)
{
    FillBlankCells(grid);
    if (IsSummaryRow(grid)) grid.SetRowCount(grid.RowCount() - 1);  // a removed row leaves nothing behind

    // Text that is no number reads as 0, so it ends up as 1, as "0.5" does.
    double T = TextToFloatDef(metaText, 0);
    if (T < 1) T = 1;

    FleetTotals r;  // N, M, D, P, U, F = 0; L = kLowerBoundStart

    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetRow(row);
        const int32_t n = grid.CellInt(ColShipCount, row);
        const double m = grid.CellFloat(ColShipMass, row);
        const double d = grid.CellFloat(ColDriveMass, row);
        const double t = grid.CellFloat(ColDriveTech, row);
        r.N = AddCount(r.N, n);

        // Rows with n <= 0 still move the bounds and N; only the sums skip them.
        const double v = RowSpeed(m, d, t);
        if (v < r.L) r.L = v;
        if (r.U < v) r.U = v;
        grid.SetCell(ColShipSpeed, row, FixedText(v, 3));

        if (n > 0) {
            r.D = Store(Ext{r.D} + static_cast<Ext>(n) * d);
            r.M = Store(Ext{r.M} + static_cast<Ext>(n) * m);
            r.P = AddPerShip(r.P, d, t, n);
            if (!std::isfinite(r.P)) Overflow();
        }
    }

    // Without meta, 5 ships of m 100, d 25, t 2.5 give P 312.5, M 500, F 12.5.
    r.F = FleetSpeed(T, metaOn, r.P, r.M, r.U, r.L);

    // Appended only now, so a throw above leaves no summary row.
    const int summary = grid.RowCount();
    grid.SetRowCount(summary + 1);
    for (int col = 0; col < grid.ColCount(); ++col) grid.SetCell(col, summary, std::string());
    grid.SetCell(ColNumber, summary, kSummaryMark);
    grid.SetCell(ColShipCount, summary, std::to_string(r.N));
    grid.SetCell(ColShipMass, summary, FixedText(r.M, 3));
    grid.SetCell(ColDriveMass, summary, FixedText(r.D, 3));
    grid.SetCell(ColDriveTech, summary, "-");
    grid.SetCell(ColShipSpeed, summary, FixedText(r.F, 3));

    FillBlankCells(grid);
    return r;
}
