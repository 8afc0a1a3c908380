#include "calc/pershipsum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();  // 2^-1074

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

std::string Hex(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a (0x%016" PRIx64 ")", x, Bits(x));
    return buf;
}

struct Row {
    double P, d, t;
    int32_t count;
};

std::string Describe(const Row& r)
{
    return "P=" + Hex(r.P) + " d=" + Hex(r.d) + " t=" + Hex(r.t) + " count=" + std::to_string(r.count);
}

// ---------------------------------------------------------------------------------------------
// Hand-picked rows with the result worked out by hand; both versions must give exactly it.

struct EdgeCase {
    const char* name;
    Row row;
    double expected;
    bool literalToo;  // the plain loop is too slow for the biggest counts
};

TEST(PerShipSum, HandPickedRows)
{
    const double p52 = 0x1p52, p53 = 0x1p53;
    // clang-format off
    const std::vector<EdgeCase> cases = {
        {"no ships", {7.5, 1, 1, 0}, 7.5, true},
        {"negative count", {7.5, 1, 1, -5}, 7.5, true},
        {"plain sum", {0, 2, 1.5, 4}, 12, true},
        // 0.5+2^-12 rounds to 0.5 in extended (tie to even on 2^-11), then 2^52+0.5 ties to even.
        {"double rounding keeps P", {p52, 0.5 + 0x1p-12, 1, 1}, p52, true},
        {"above the half moves P", {p52, 0.5 + 0x1p-11, 1, 3}, p52 + 3, true},
        {"stall at 2^53", {p53, 1, 1, 1000}, p53, true},
        {"extended tie then double tie stalls", {p53, 1 + 0x1p-11, 1, 1000}, p53, true},
        {"just above the tie moves", {p53, 1 + 0x1p-10, 1, 5}, p53 + 10, true},
        {"odd P, half step settles on even", {p52 + 1, 0.5, 1, 10}, p52 + 2, true},
        {"step of 1.5 from even P", {p52, 0.75, 2, 10}, p52 + 20, true},
        {"step of 1.5 from odd P", {p52 + 1, 1.5, 1, 10}, p52 + 20, true},
        {"crossing zero", {3, -1, 1, 5}, -2, true},
        {"negative d and t", {-3, -2, -0.25, 12}, 3, true},
        {"exact zero sum is +0", {-1, 1, 1, 1}, 0.0, true},
        {"exact zero sum from above is +0", {1, -0.5, 2, 1}, 0.0, true},
        {"-0 plus +0 is +0", {-0.0, 0, 1, 3}, 0.0, true},
        {"-0 plus -0 stays -0", {-0.0, 0, -1, 3}, -0.0, true},
        {"zero increment", {5, 0, 123, 1000}, 5, true},
        {"tiny negative increment makes -0", {0.0, -kMinSub, 0x1p-60, 7}, -0.0, true},
        {"tiny increment keeps +0", {0.0, kMinSub, 0x1p-60, 7}, 0.0, true},
        {"subnormal steps round up", {0, kMinSub, 0.75, 3}, 3 * kMinSub, true},
        {"subnormal half from zero stays zero", {0, kMinSub, 0.5, 10}, 0.0, true},
        {"subnormal half from odd settles", {kMinSub, kMinSub, 0.5, 5}, 2 * kMinSub, true},
        {"subnormal into normal", {0x1p-1022 - 5 * kMinSub, kMinSub, 1, 10}, 0x1p-1022 + 5 * kMinSub, true},
        {"increment far above P", {0x1p-900, 0x1p500, 2, 3}, 0x1p501 * 3, true},
        {"half ulp at the top overflows", {DBL_MAX, 0x1p970, 1, 1}, kInf, true},
        {"quarter ulp at the top stays", {DBL_MAX, 0x1p969, 1, 1000}, DBL_MAX, true},
        // 2^970 - 2^950 rounds to 2^970 in extended, then ties to the even neighbour: infinity.
        {"double rounding overflows", {DBL_MAX, 0x1p970 - 0x1p950, 1, 1}, kInf, true},
        {"on the extended grid stays", {DBL_MAX, 0x1p970 - 0x1p960, 1, 1}, DBL_MAX, true},
        {"negative overflow", {-DBL_MAX, -0x1p970, 1, 1}, -kInf, true},
        {"increment beyond double range", {0, DBL_MAX, 2, 1}, kInf, true},
        {"overflow after many ships", {0, 0x1p1010, 1, 100000}, kInf, true},
        {"infinity stays", {kInf, -1, 1, 10}, kInf, true},
        {"infinite increment", {1, kInf, 1, 10}, kInf, true},
        {"huge count, exact integers", {0, 1, 1, 2000000000}, 2e9, false},
        {"huge count, crossing zero", {1e9, -1, 1, 2000000000}, -1e9, false},
        {"huge count, halves", {0, 0.5, 1, INT32_MAX}, INT32_MAX * 0.5, false},
        {"huge count, stalls at 2^53", {p53 - 1000, 1, 1, 2000000000}, p53, false},
        {"huge count, P far above", {0x1p60, 1, 1, INT32_MAX}, 0x1p60, false},
    };
    // clang-format on
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + Describe(c.row));
        const Row& r = c.row;
        const double fast = AddPerShipFast(r.P, r.d, r.t, r.count);
        EXPECT_EQ(Bits(fast), Bits(c.expected)) << "fast " << Hex(fast) << " expected " << Hex(c.expected);
        if (c.literalToo) {
            const double lit = AddPerShipLiteral(r.P, r.d, r.t, r.count);
            EXPECT_EQ(Bits(lit), Bits(c.expected)) << "literal " << Hex(lit) << " expected " << Hex(c.expected);
        }
    }
}

TEST(PerShipSum, NaNStaysNaN)
{
    // clang-format off
    const std::vector<Row> rows = {
        {kNaN, 1, 1, 5}, {-kNaN, -2, 3, 5}, {1, kNaN, 1, 5}, {1, 1, kNaN, 5}, {kInf, -kInf, 1, 5},
        {-kInf, 1, kInf, 5}, {kNaN, 1, 1, INT32_MAX}, {0, 0, kInf, 5},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(Describe(r));
        const double fast = AddPerShipFast(r.P, r.d, r.t, r.count);
        EXPECT_TRUE(std::isnan(fast)) << Hex(fast);
        if (r.count <= 1000) {
            const double lit = AddPerShipLiteral(r.P, r.d, r.t, r.count);
            EXPECT_EQ(Bits(fast), Bits(lit)) << "fast " << Hex(fast) << " literal " << Hex(lit);
        }
    }
    EXPECT_EQ(Bits(AddPerShipFast(kNaN, 1, 1, 0)), Bits(kNaN));
}

// ---------------------------------------------------------------------------------------------
// Random rows against the plain loop.

class RowMaker {
public:
    explicit RowMaker(uint64_t seed) : rng_(seed) {}

    // A count from 1 to max, small ones as likely as big ones (log-uniform).
    int32_t Count(int32_t max)
    {
        const double e = std::uniform_real_distribution<double>(0, std::log(double(max)))(rng_);
        return std::max<int32_t>(1, std::min<int32_t>(max, int32_t(std::exp(e))));
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Coin() { return Int(0, 1) == 1; }
    double Sign() { return Coin() ? -1.0 : 1.0; }
    // A full 53-bit significand in [1, 2).
    double Significand()
    {
        return 1.0 + double(std::uniform_int_distribution<uint64_t>(0, (uint64_t{1} << 52) - 1)(rng_)) * 0x1p-52;
    }
    // A significand with only a few bits set, so sums stay exact for a while and ties happen.
    double ShortSignificand() { return 1.0 + Int(0, 255) / 256.0; }
    double Value(int elo, int ehi)
    {
        return Sign() * std::ldexp(Coin() ? Significand() : ShortSignificand(), Int(elo, ehi));
    }

    Row Make()
    {
        const int32_t kMaxCount = 1000000;
        // The x87 unit takes a slow path for subnormal and infinite operands: fewer ships there.
        const int32_t kSlowCount = 3000;
        switch (Int(0, 10)) {
            case 0: {  // anything: magnitudes from far below P's ulp to far above P
                const double P = Coin() ? 0.0 : Value(-60, 60);
                return {P, Value(-60, 60), Value(-10, 10), Count(kMaxCount)};
            }
            case 1: {  // from zero, growing through many binades
                return {0.0, Value(-40, 40), Value(-5, 5), Count(kMaxCount)};
            }
            case 2: {  // increment near P's ulp: stalls, ties at the ulp, double rounding
                const double P = Value(-30, 30);
                const int ue = std::ilogb(P) - 52;
                // u * (k + 1/2 + j/4096): j = 0 is a double tie, odd j an extended tie.
                const double k = Int(0, 3);
                const double frac = 0.5 + Int(-3, 3) * 0x1p-12;
                const double inc = std::ldexp(k + frac, ue) * (Coin() ? 1 : Sign());
                const double t = std::ldexp(1.0, Int(-3, 3));
                return {P, inc / t, t, Count(kMaxCount)};
            }
            case 3: {  // increment tiny next to P: P stalls or creeps
                const double P = Value(-30, 30);
                const double inc = std::ldexp(Significand(), std::ilogb(P) - Int(50, 70));
                return {P, Sign() * inc, 1.0, Count(kMaxCount)};
            }
            case 4: {  // P runs down through zero and out the other side
                const double P = Value(-20, 20);
                const int32_t n = Count(kMaxCount);
                const double inc = -P / n * std::uniform_real_distribution<double>(0.5, 4)(rng_);
                const double t = Value(-3, 3);
                return {P, inc / t, t, n};
            }
            case 5: {  // full-precision product, rounded to 64 bits
                const double P = Coin() ? 0.0 : Value(-20, 20);
                return {P, Value(-20, 20), Sign() * Significand(), Count(kMaxCount)};
            }
            case 6: {  // subnormal P and increments
                const double P = Sign() * Int(0, 1 << 20) * kMinSub;
                const double d = Sign() * Int(1, 1 << 12) * kMinSub;
                const double t = Coin() ? Int(1, 16) / 8.0 : Significand() * std::ldexp(1.0, Int(-8, 8));
                return {P, d, t, Count(kSlowCount)};
            }
            case 7: {  // near the top of the range: overflow
                const double P = Sign() * DBL_MAX * (1 - Int(0, 1000) * 0x1p-30);
                const double d = Sign() * std::ldexp(Significand(), Int(955, 975));
                return {P, d, 1.0, Count(kSlowCount)};
            }
            case 8: {  // increment far above P
                const double P = Value(-60, 0);
                return {P, Value(10, 60), Value(-2, 2), Count(kMaxCount)};
            }
            case 9: {                       // subnormal P, increment at a double tie or an extended tie of its binade
                const int ka = Int(0, 51);  // P = m * 2^-1074 with m in [2^ka, 2^(ka+1))
                const double m = std::ldexp(1.0, ka) + Int(0, 1 << 20) % int(std::ldexp(1.0, std::min(ka, 20)));
                const double units = Int(0, 3) + 0.5 + Int(-2, 2) * std::ldexp(1.0, ka - 64);
                const double t = 0x1p-60;  // keeps d normal while the product lands between subnormals
                return {Sign() * m * kMinSub, Sign() * std::ldexp(units, -1074 + 60), t, Count(kSlowCount)};
            }
            default: {  // integer-like steps with exact halves
                const double P = Sign() * Int(0, 1 << 30) * std::ldexp(1.0, Int(-4, 26));
                const double d = Sign() * (Int(0, 64) + 0.5 * Int(0, 1)) * std::ldexp(1.0, Int(-4, 26));
                return {P, d, Sign() * std::ldexp(1.0, Int(-2, 2)), Count(kMaxCount)};
            }
        }
    }

private:
    std::mt19937_64 rng_;
};

TEST(PerShipSum, FastMatchesLiteralOnRandomRows)
{
    const uint64_t seed = 20021103;
    RowMaker maker(seed);
    int mismatches = 0;
    for (int i = 0; i < 3000 && mismatches < 10; ++i) {
        const Row r = maker.Make();
        const double lit = AddPerShipLiteral(r.P, r.d, r.t, r.count);
        const double fast = AddPerShipFast(r.P, r.d, r.t, r.count);
        if (Bits(lit) != Bits(fast)) {
            ++mismatches;
            ADD_FAILURE() << "row " << i << " (seed " << seed << "): " << Describe(r) << "\n  literal " << Hex(lit)
                          << "\n  fast    " << Hex(fast);
        }
    }
}

// Rows cut at every count along the way: each prefix must agree with the loop, which checks
// every intermediate P rather than only the last one.
TEST(PerShipSum, FastMatchesLiteralAtEveryCount)
{
    RowMaker maker(7);
    for (int i = 0; i < 200; ++i) {
        const Row r = maker.Make();
        const int32_t n = std::min<int32_t>(r.count, 300);
        double lit = r.P;
        for (int32_t k = 1; k <= n; ++k) {
            lit = AddPerShipLiteral(lit, r.d, r.t, 1);
            const double fast = AddPerShipFast(r.P, r.d, r.t, k);
            ASSERT_EQ(Bits(lit), Bits(fast)) << "row " << i << ": " << Describe(r) << " at count " << k
                                             << "\n  literal " << Hex(lit) << "\n  fast    " << Hex(fast);
        }
    }
}

// A few long rows through many binades, beyond the counts above.
TEST(PerShipSum, FastMatchesLiteralOnLongRows)
{
    // clang-format off
    const std::vector<Row> rows = {
        {0, 0.1, 1, 20000000},
        {-1e6, 0.3, 1.0 / 3, 20000000},
        {1e-300, -0x1.fffffffffffffp-1000, 1.5, 20000000},
    };
    // clang-format on
    for (const Row& r : rows) {
        const double lit = AddPerShipLiteral(r.P, r.d, r.t, r.count);
        const double fast = AddPerShipFast(r.P, r.d, r.t, r.count);
        EXPECT_EQ(Bits(lit), Bits(fast)) << Describe(r) << "\n  literal " << Hex(lit) << "\n  fast    " << Hex(fast);
    }
}

// Counts too big for the loop: a row split in two must give the same P as the row taken
// whole, and the work must not grow with the count.
TEST(PerShipSum, HugeCountsSplitAndStayCheap)
{
    RowMaker maker(99);
    int64_t worst = 0;
    for (int i = 0; i < 2000; ++i) {
        Row r = maker.Make();
        r.count = maker.Coin() ? INT32_MAX : maker.Int(1 << 30, INT32_MAX);
        const int32_t first = maker.Count(r.count);
        int64_t passes = 0;
        const double whole = pershipsum_detail::AddPerShipFastCounted(r.P, r.d, r.t, r.count, passes);
        const double mid = AddPerShipFast(r.P, r.d, r.t, first);
        const double split = AddPerShipFast(mid, r.d, r.t, r.count - first);
        ASSERT_EQ(Bits(whole), Bits(split)) << "row " << i << ": " << Describe(r) << " split after " << first
                                            << "\n  whole " << Hex(whole) << "\n  split " << Hex(split);
        worst = std::max(worst, passes);
    }
    // A handful of passes per binade crossed; 2^31 equal additions cross about 32 binades on
    // each side of zero.
    EXPECT_LT(worst, 1000);
    std::printf("most passes for one row: %" PRId64 "\n", worst);
}

}  // namespace
