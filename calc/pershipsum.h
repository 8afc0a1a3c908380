// P grows by d*t once per ship of a row. Each addition is carried in x87 extended precision
// (64-bit significand) and rounded to a double when stored, so a row of n ships means n
// double-rounded additions; a row may hold up to 2^31-1 ships.
#pragma once

#include <cstdint>

// The plain loop: inc = d*t rounded once to extended, then count times
// P = (double)((long double)P + inc). count <= 0 leaves P as it is.
double AddPerShipLiteral(double P, double d, double t, int32_t count);

// Same bits as AddPerShipLiteral for every input, in time that does not grow with count:
// runs of additions whose rounded step is constant are taken at once, only the additions
// near a change of binade (and one to settle the parity of a tie) are done one by one.
double AddPerShipFast(double P, double d, double t, int32_t count);

namespace pershipsum_detail {
// AddPerShipFast that also reports how many passes its loop made (for tests that check the
// work stays bounded whatever the count).
double AddPerShipFastCounted(double P, double d, double t, int32_t count, int64_t& passes);
}  // namespace pershipsum_detail
