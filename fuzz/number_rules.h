// The number rules written out again, apart from text/numbers.cpp: the form by plain loops over
// the text, the value by the C library (strtod, strtoll, strtoul; the callers run in the "C"
// locale). The one reading the fuzz harnesses and the random-text tests hold the rules against.
#pragma once

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace fuzzcheck {

// The real-number rule: spaces, sign, digits, "." digits, exponent (with digits), nothing after,
// and something after the sign. False for any other text and for a value beyond the double
// range; else the value, correctly rounded, a tiny one to a subnormal or a zero of its sign.
inline bool ReferenceReal(std::string_view t, double& value)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    std::string sign;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++];
    const size_t body = i;
    std::string mant;
    while (i < t.size() && digit(t[i])) mant += t[i++];
    std::string frac;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i])) frac += t[i++];
    }
    std::string exp;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp += t[i++];
        const size_t digits = i;
        while (i < t.size() && digit(t[i])) exp += t[i++];
        if (i == digits) return false;
    }
    if (i == body || i != t.size()) return false;
    // The same number in a form strtod takes whole: empty digit runs read as 0.
    const std::string plain =
        sign + (mant.empty() ? "0" : mant) + "." + (frac.empty() ? "0" : frac) + "e" + (exp.empty() ? "0" : exp);
    const double v = std::strtod(plain.c_str(), nullptr);
    if (std::isinf(v)) return false;
    value = v;
    return true;
}

// The integer rule: spaces, then a signed decimal in 32 bits, or 1..8 hex digits after "$", "x",
// "X", "0x" or "0X" (two's complement).
inline bool ReferenceInt(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::string rest(text.substr(i));

    size_t hexAt = std::string::npos;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        hexAt = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        hexAt = 2;

    if (hexAt != std::string::npos) {
        const std::string digits = rest.substr(hexAt);
        if (digits.empty() || digits.size() > 8) return false;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
        return true;
    }
    if (rest.empty()) return false;
    const size_t d = (rest[0] == '+' || rest[0] == '-') ? 1 : 0;
    if (d == rest.size()) return false;
    for (size_t k = d; k < rest.size(); ++k)
        if (rest[k] < '0' || rest[k] > '9') return false;
    errno = 0;
    const long long v = std::strtoll(rest.c_str(), nullptr, 10);
    if (errno != 0 || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace fuzzcheck
