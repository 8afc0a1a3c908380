/*
 * Reads reals and 32-bit integers from text and writes reals in fixed notation, independent of
 * locale. ParseReal checks the syntax itself and hands std::from_chars one normalised form;
 * TextToFloatDef trims the text and relies on it. FloatToFixed takes 18 significant digits from
 * std::to_chars and does the second rounding on the characters, and FixedText only wraps it. The
 * two parsers return false on bad text and write value only on success.
 */
#include "text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::size_t SkipSpaces(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// Far beyond any double exponent, small enough that sums of it never overflow.
constexpr int64_t kExponentCap = 1'000'000'000'000LL;

// A decimal magnitude (value in [10^(m-1), 10^m)) above this always overflows,
// one below the other bound always underflows to zero.
constexpr int64_t kOverflowMagnitude = 310;
// The largest double has magnitude 309 and the smallest subnormal -323, so both bounds leave a
// margin; the close cases are decided by from_chars.
constexpr int64_t kUnderflowMagnitude = -330;

constexpr int kMaxDecimals = 400;

}  // namespace

bool ParseReal(std::string_view text, double& value)
{
    std::size_t i = SkipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Marks the place after the sign, so a lone "+" can be told from ".", which moves i on and
    // reads as zero.
    const std::size_t bodyStart = i;

    const std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const std::string_view intDigits = text.substr(intStart, i - intStart);

    std::string_view fracDigits;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fracDigits = text.substr(fracStart, i - fracStart);
    }

    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const std::size_t expStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            // Capping at each step keeps an exponent of any length inside int64_t: the largest
            // intermediate is about 1e13.
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), kExponentCap);
            ++i;
        }
        if (i == expStart) return false;
        if (expNegative) exponent = -exponent;
    }

    // Empty text, spaces only, a lone sign, or anything left over.
    if (i == bodyStart || i != text.size()) return false;

    // Significant digits without leading and trailing zeros; the point sits after intDigits.
    std::string digits;
    digits.reserve(intDigits.size() + fracDigits.size());
    digits.append(intDigits);
    digits.append(fracDigits);
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    // Without a non-zero digit the exponent is irrelevant: "0e999" is zero and must not reach the
    // overflow test below.
    if (firstNonZero == std::string::npos) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    digits.erase(0, firstNonZero);
    // "12.50e1" has digits "125" and magnitude 2 - 0 + 1 = 3, giving "0.125e3"; "0.05" has
    // magnitude 1 - 2 + 0 = -1, giving "0.5e-1".
    const int64_t magnitude = static_cast<int64_t>(intDigits.size()) - static_cast<int64_t>(firstNonZero) + exponent;
    if (magnitude > kOverflowMagnitude) return false;
    if (magnitude < kUnderflowMagnitude) {
        value = negative ? -0.0 : 0.0;
        return true;
    }

    std::string normal;
    normal.reserve(digits.size() + 12);
    if (negative) normal += '-';
    normal += "0.";
    normal += digits;
    normal += 'e';
    normal += std::to_string(magnitude);
    double result = 0.0;
    const auto [ptr, ec] =
        std::from_chars(normal.data(), normal.data() + normal.size(), result, std::chars_format::general);
    // One error code covers both too large and too small, so the sign of the magnitude tells which
    // it was.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return false;  // beyond the largest double
        value = negative ? -0.0 : 0.0;    // below half the smallest subnormal
        return true;
    }
    if (ec != std::errc() || ptr != normal.data() + normal.size() || std::isinf(result)) return false;
    value = result;
    return true;
}

bool ParseInt(std::string_view text, int32_t& value)
{
    std::size_t i = SkipSpaces(text);
    if (i == text.size()) return false;

    std::size_t hexStart = std::string_view::npos;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        hexStart = i + 1;
    else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        hexStart = i + 2;

    if (hexStart != std::string_view::npos) {
        const std::size_t count = text.size() - hexStart;
        // Eight digits fill the 32 bits exactly, so the shifts below lose nothing; a bare "$" or
        // "0x" has a count of 0.
        if (count == 0 || count > 8) return false;
        uint32_t bits = 0;
        for (std::size_t k = hexStart; k < text.size(); ++k) {
            const int h = HexValue(text[k]);
            if (h < 0) return false;
            bits = (bits << 4) | static_cast<uint32_t>(h);
        }
        value = static_cast<int32_t>(bits);  // two's complement: $FFFFFFFF is -1
        return true;
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t magnitude = 0;
    // The negative range reaches one further, to -2147483648. Negating in 64 bits lets that value
    // through.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Testing after each digit keeps magnitude below about 2.2e10, so a long run of digits
        // cannot overflow it.
        if (magnitude > limit) return false;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

double TextToFloatDef(std::string_view text, double def)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return def;
    const std::size_t last = text.find_last_not_of(' ');
    double value = 0.0;
    return ParseReal(text.substr(first, last - first + 1), value) ? value : def;
}

// Builds the digits without a point, rounds them, then inserts point and sign. For 0.125 at 2
// decimals exp10 is -1, the kept digits are "012" and the next one is '5', so they become "013"
// and then "0.13".
void FloatToFixed(int decimals, std::string& text, double x)
{
    if (std::isnan(x)) {
        text = "NAN";
        return;
    }
    if (std::isinf(x)) {
        text = x < 0 ? "-INF" : "INF";
        return;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    // The value as 18 significant digits d[0..17] times 10^(exp10 - index).
    char sig[18];
    int exp10 = 0;
    const bool zero = x == 0.0;
    if (zero) {
        std::fill(std::begin(sig), std::end(sig), '0');
    } else {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 17);
        // buf holds "d.ddddddddddddddddde+XX"
        sig[0] = buf[0];
        std::copy(buf + 2, buf + 19, sig + 1);
        // buf[20] is the exponent's sign; from_chars accepts '-' but not '+', so a plus is stepped
        // over.
        std::from_chars(buf + 20 + (buf[20] == '+' ? 1 : 0), res.ptr, exp10);
    }

    // Kept digits: weights 10^top down to 10^-decimals.
    const int top = std::max(exp10, 0);
    std::string out;
    out.reserve(static_cast<std::size_t>(top + decimals + 3));
    auto digitAt = [&](int weight) {
        // Weights outside the 18 digits read as '0': the leading zeros of 0.001, the long tail of
        // 1e308.
        const int index = exp10 - weight;
        return (index >= 0 && index < 18) ? sig[index] : '0';
    };
    for (int w = top; w >= -decimals; --w) out += digitAt(w);

    // Halves away from zero: round the magnitude up when the next digit is 5 or more.
    if (digitAt(-decimals - 1) >= '5') {
        // The carry runs left through nines: 9.996 at 2 decimals goes "999", "000", "1000", hence
        // "10.00".
        std::size_t k = out.size();
        while (k > 0 && out[k - 1] == '9') out[--k] = '0';
        if (k == 0)
            out.insert(out.begin(), '1');
        else
            ++out[k - 1];
    }
    // Counted from the end, so a digit added by the carry does not shift the point. Inserted
    // before the rounding, the point would stand in the carry's way.
    if (decimals > 0) out.insert(out.end() - decimals, '.');
    if (std::signbit(x) && !zero) out.insert(out.begin(), '-');
    text = std::move(out);
}

std::string FixedText(double x, int decimals)
{
    std::string text;
    FloatToFixed(decimals, text, x);
    return text;
}
