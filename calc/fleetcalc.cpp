#include "calc/fleetcalc.h"

#include "calc/longdouble.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/pershipsum.h"
#include "table/fleet.h"
#include "text/errors.h"
#include "text/numbers.h"

// Every step below is carried in the x87 extended format (64-bit significand, round to nearest) and
// rounded to double only where a value is stored (longdouble.h holds the build to that format).

namespace {

using Ext = long double;

[[noreturn]] void Overflow() { throw ArithmeticError("Переполнение"); }

[[noreturn]] void ZeroDivide() { throw ArithmeticError("Деление на ноль"); }

[[noreturn]] void InvalidOperation() { throw ArithmeticError("Недопустимая операция"); }

// Stores an extended result as a double: one rounding to nearest. A result beyond the double range
// is an overflow; an underflow (a tiny or zero result) is not an error.
double Store(Ext x)
{
    const double stored = static_cast<double>(x);
    if (std::isnan(stored)) InvalidOperation();
    if (std::isinf(stored)) Overflow();
    return stored;
}

// N := N + n; a total outside the 32-bit range is an overflow, never a wrap.
int32_t AddCount(int32_t total, int32_t n)
{
    const int64_t sum = int64_t{total} + n;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) Overflow();
    return static_cast<int32_t>(sum);
}

// The fleet speed with the metatechnology, for T > 1 and M != 0. T is the value after T - 1.
// Precision of each value:
//   S = 20 * P / M, span = U - L, x = (L - S) / span + 1   extended, never stored;
//   ln x                                                   logl in extended, stored as a double;
//   T * ln x, e^(T * ln x) (expl), (e - 1) * span, L - ... extended;
//   F                                                      stored as a double.
double MetaFleetSpeed(double T, double P, double M, double U, double L)
{
    const Ext span = Ext{U} - L;
    const Ext numerator = Ext{L} - Ext{20} * P / M;
    if (span == 0) {
        if (numerator == 0) InvalidOperation();  // 0 / 0
        ZeroDivide();
    }
    const Ext x = numerator / span + 1;
    if (x == 0) ZeroDivide();       // ln 0
    if (x < 0) InvalidOperation();  // ln of a negative number
    const double lnx = Store(std::log(x));
    const Ext power = std::exp(Ext{T} * lnx);
    if (std::isinf(power)) Overflow();
    return Store(Ext{L} - (power - 1) * span);
}

}  // namespace

double AddPerShip(double P, double d, double t, int32_t count)
{
    // Bit for bit the per-ship loop, in time that does not grow with the count.
    return AddPerShipFast(P, d, t, count);
}

FleetTotals CalculateFleet(CellGrid& grid, const std::string& metaText, bool metaOn)
{
    FillBlankCells(grid);
    if (IsSummaryRow(grid)) grid.SetRowCount(grid.RowCount() - 1);  // a removed row leaves nothing behind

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

        double v = 0;
        if (m != 0) v = Store(Ext{20} * t * d / m);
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

    if (!metaOn) {
        if (r.M != 0) r.F = Store(Ext{20} * r.P / r.M);
    } else if (T > 1) {
        T = Store(Ext{T} - 1);
        if (r.M != 0) r.F = MetaFleetSpeed(T, r.P, r.M, r.U, r.L);
    } else {
        r.F = r.L;
    }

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
