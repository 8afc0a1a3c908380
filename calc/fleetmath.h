// The arithmetic of the fleet speed, shared by the calculation (fleetcalc) and the planning
// figures (fleetplan): one row's speed, the sums of a counted row and the fleet speed from the
// totals. Every step is carried in the x87 extended format and rounded to double where a value is
// stored (longdouble.h holds the build to that format).
#pragma once

#include "calc/longdouble.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/pershipsum.h"
#include "text/errors.h"

namespace fleetmath {

using Ext = long double;

[[noreturn]] inline void Overflow() { throw ArithmeticError("Переполнение"); }
[[noreturn]] inline void ZeroDivide() { throw ArithmeticError("Деление на ноль"); }
[[noreturn]] inline void InvalidOperation() { throw ArithmeticError("Недопустимая операция"); }

// Stores an extended result as a double: one rounding to nearest. A result beyond the double range
// is an overflow; an underflow (a tiny or zero result) is not an error.
inline double Store(Ext x)
{
    const double stored = static_cast<double>(x);
    if (std::isnan(stored)) InvalidOperation();
    if (std::isinf(stored)) Overflow();
    return stored;
}

// N := N + n; a total outside the 32-bit range is an overflow, never a wrap.
inline int32_t AddCount(int32_t total, int32_t n)
{
    const int64_t sum = int64_t{total} + n;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) Overflow();
    return static_cast<int32_t>(sum);
}

// The speed of one ship: 20 * t * d / m, 0 for a mass of 0.
inline double RowSpeed(double m, double d, double t)
{
    if (m == 0) return 0;
    return Store(Ext{20} * t * d / m);
}

// The sums of the fleet without the checks: a sum beyond the double range comes back infinite and
// stays so through later rows (every addend is finite), for callers that look once at the end.
struct Sums {
    double M = 0;  // total mass
    double D = 0;  // total drive mass
    double P = 0;  // sum of d*t, once per ship
};

// Adds a counted row (n > 0): D and M rounded once each, P once per ship.
inline void AddRowUnchecked(Sums& s, int32_t n, double m, double d, double t)
{
    s.D = static_cast<double>(Ext{s.D} + static_cast<Ext>(n) * d);
    s.M = static_cast<double>(Ext{s.M} + static_cast<Ext>(n) * m);
    if (std::isinf(s.P)) return;
    if (n == 1)
        s.P = static_cast<double>(static_cast<Ext>(s.P) + static_cast<Ext>(d) * static_cast<Ext>(t));
    else
        s.P = AddPerShipFast(s.P, d, t, n);
}

inline bool Finite(const Sums& s) { return std::isfinite(s.D) && std::isfinite(s.M) && std::isfinite(s.P); }

// The fleet speed with the metatechnology, for T > 1 and M != 0. T is the value after T - 1.
// Precision of each value:
//   S = 20 * P / M, span = U - L, x = (L - S) / span + 1   extended, never stored;
//   ln x                                                   logl in extended, stored as a double;
//   T * ln x, e^(T * ln x) (expl), (e - 1) * span, L - ... extended;
//   F                                                      stored as a double.
inline double MetaFleetSpeed(double T, double P, double M, double U, double L)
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

// The fleet speed from the totals and the bounds. T is the metatechnology value (>= 1).
inline double FleetSpeed(double T, bool metaOn, double P, double M, double U, double L)
{
    if (!metaOn) return M != 0 ? Store(Ext{20} * P / M) : 0.0;
    if (T > 1) {
        const double exponent = Store(Ext{T} - 1);
        return M != 0 ? MetaFleetSpeed(exponent, P, M, U, L) : 0.0;
    }
    return L;
}

}  // namespace fleetmath
