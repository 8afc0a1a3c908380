#include "calc/pershipsum.h"

#include "calc/longdouble.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// The fast path reads the bits of both formats.
static_assert(sizeof(long double) >= 10 && std::endian::native == std::endian::little);
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559);

namespace {

using u64 = uint64_t;
using i64 = int64_t;

constexpr u64 kSignBit = u64{1} << 63;
constexpr u64 kFracMask = (u64{1} << 52) - 1;

inline double Step(double P, long double inc) { return static_cast<double>(static_cast<long double>(P) + inc); }

inline long double Increment(double d, double t) { return static_cast<long double>(d) * static_cast<long double>(t); }

// round-half-even(sig / 2^r), r >= 1.
inline u64 ShiftRightRoundEven(u64 sig, int r)
{
    if (r > 64) return 0;                        // below a half
    if (r == 64) return sig > kSignBit ? 1 : 0;  // exactly a half rounds to the even 0
    const u64 q = sig >> r;
    const u64 rem = sig & ((u64{1} << r) - 1);
    const u64 half = u64{1} << (r - 1);
    return q + ((rem > half || (rem == half && (q & 1))) ? 1 : 0);
}

// ceil(sig / 2^r), r >= 1, sig > 0.
inline u64 ShiftRightCeil(u64 sig, int r)
{
    if (r >= 64) return 1;
    const u64 q = sig >> r;
    return q + ((sig & ((u64{1} << r) - 1)) ? 1 : 0);
}

// |inc| = sig * 2^exp with sig in [2^63, 2^64); inc finite and not zero.
struct Extended {
    u64 sig;
    int exp;
    bool neg;
};

// Read straight from the x87 layout (explicit leading bit, then sign and 15-bit exponent): the
// product of two finite doubles is always a normal extended number.
Extended Decompose(long double inc)
{
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &inc, sizeof raw);
    u64 sig;
    uint16_t se;
    std::memcpy(&sig, raw, 8);
    std::memcpy(&se, raw + 8, 2);
    return {sig, (se & 0x7fff) - 16383 - 63, (se & 0x8000) != 0};
}

// Tries to take a run of additions at once. P is finite and not zero. Returns the number of
// additions taken (0 when the next one has to be done literally) and updates P.
//
// Work on |P| with the increment's sign flipped along (rounding to nearest is symmetric).
// Let |P| = m*u with u the ulp of its binade, [A*u, B*u) the binade (B = 2A) and
// g = u / 2^s the extended spacing there (s = 63 - log2 A). While a sum |P| + c stays in the
// binade, rounding it to extended adds round_g(c) whatever |P| is (|P|/g is even), and rounding
// that to a double adds floor(c'/u) plus 0 or 1 by the fraction. Only an exact half of u depends
// on the parity of m: from an even m the step is even and m stays even; an odd m needs one
// addition done literally to get there.
i64 TakeRun(double& P, const Extended& inc, i64 count)
{
    u64 bits = std::bit_cast<u64>(P);
    const u64 sign = bits & kSignBit;
    bits &= ~kSignBit;
    const int ef = static_cast<int>(bits >> 52);
    i64 m;
    int lu;  // log2 u
    int ka;  // log2 A
    if (ef == 0) {
        m = static_cast<i64>(bits);
        lu = -1074;
        ka = std::bit_width(bits) - 1;
    } else {
        m = static_cast<i64>((bits & kFracMask) | (u64{1} << 52));
        lu = ef - 1075;
        ka = 52;
    }
    const i64 A = i64{1} << ka;
    const i64 B = A << 1;
    const int s = 63 - ka;
    const bool down = inc.neg != (sign != 0);  // the sums move towards zero

    // |c|/u = sig * 2^t. Increments of half the binade's width or more go one by one.
    const int t = inc.exp - lu;
    if (t > ka - 65) return 0;

    // c'/u = qs / 2^s with qs = round_g(c)/g; split into floor a and fraction fr / 2^s.
    const i64 q = static_cast<i64>(ShiftRightRoundEven(inc.sig, -(t + s)));  // < 2^62
    const i64 qs = down ? -q : q;
    const i64 a = qs >> s;
    const u64 fr = static_cast<u64>(qs) & ((u64{1} << s) - 1);
    const u64 half = u64{1} << (s - 1);
    i64 D;
    if (fr < half) {
        D = a;
    } else if (fr > half) {
        D = a + 1;
    } else {
        if (m & 1) return 0;  // the parity step
        D = (a & 1) ? a + 1 : a;
    }
    if (D == 0) return 0;  // P stalls; the literal step confirms it

    const i64 yc = static_cast<i64>(ShiftRightCeil(inc.sig, -t));  // ceil(|c|/u)
    i64 room;  // how far the steps may go (in units of u) with every sum inside the binade
    if (D > 0) {
        room = B - 1 - m - yc;  // m + k*D + |c|/u <= B - 1
    } else {
        room = m - yc - A;  // m + k*D - |c|/u >= A
    }
    if (room < 0) return 0;
    const i64 absD = D > 0 ? D : -D;
    // j = min(count, room / |D| + 1). A 64-bit integer division is slow; both operands are
    // at most 2^53 (exact as doubles), so the double quotient is off by at most one and is
    // corrected exactly.
    i64 j;
    if (static_cast<unsigned __int128>(count - 1) * static_cast<u64>(absD) <= static_cast<u64>(room)) {
        j = count;
    } else {
        i64 k = static_cast<i64>(static_cast<double>(room) / static_cast<double>(absD));
        if (k * absD > room)
            --k;
        else if ((k + 1) * absD <= room)
            ++k;
        j = k + 1;
    }
    m += j * D;  // stays in [A, B): same exponent field
    bits = sign | (static_cast<u64>(ef) << 52) | (static_cast<u64>(m) & kFracMask);
    P = std::bit_cast<double>(bits);
    return j;
}

double FastImpl(double P, double d, double t, int32_t count32, int64_t& passes)
{
    passes = 0;
    i64 count = count32;
    if (count <= 0) return P;
    const long double inc = Increment(d, t);
    const bool incUsable = std::isfinite(inc) && inc != 0;
    const Extended ext = incUsable ? Decompose(inc) : Extended{0, 0, false};
    while (count > 0) {
        ++passes;
        if (incUsable && std::isfinite(P) && P != 0) {
            const i64 taken = TakeRun(P, ext, count);
            if (taken > 0) {
                count -= taken;
                continue;
            }
        }
        const double next = Step(P, inc);
        --count;
        // Each addition depends on P alone: once it leaves P as it was, it always will.
        if (std::bit_cast<u64>(next) == std::bit_cast<u64>(P)) return next;
        P = next;
    }
    return P;
}

}  // namespace

double AddPerShipLiteral(double P, double d, double t, int32_t count)
{
    const long double inc = Increment(d, t);
    for (int32_t k = 0; k < count; ++k) P = Step(P, inc);
    return P;
}

double AddPerShipFast(double P, double d, double t, int32_t count)
{
    int64_t passes = 0;
    return FastImpl(P, d, t, count, passes);
}

namespace pershipsum_detail {
double AddPerShipFastCounted(double P, double d, double t, int32_t count, int64_t& passes)
{
    return FastImpl(P, d, t, count, passes);
}
}  // namespace pershipsum_detail
