// Number texts: the real-number and integer rules, and the one way reals are written.
// Locale never plays a part: "." is the decimal point everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Real-number rule: leading spaces, sign, digits, "." digits, exponent; nothing after.
// Empty digit runs are allowed ("." and "E5" read as 0; "-." reads as -0), but a lone sign is not.
// Correctly rounded (ties to even). A value beyond the double range (1e400) is invalid; one that
// underflows (1e-400) is valid and reads as the nearest subnormal or a zero of its sign.
// On an invalid text the value is left untouched.
bool ParseReal(std::string_view text, double& value);

// Integer rule: leading spaces, then a signed decimal in the 32-bit range, or an unsigned
// hexadecimal of 1..8 digits after "$", "x", "X", "0x" or "0X" (two's complement: "$FFFFFFFF" is -1).
// Leading zeros count among the eight hex digits. On an invalid text the value is left untouched.
bool ParseInt(std::string_view text, int32_t& value);

// The text trimmed of spaces at both ends, read by the real-number rule, else the default.
double TextToFloatDef(std::string_view text, double def);

// x in fixed notation with that many decimals: first to 18 significant digits (correctly rounded),
// then cut at the decimals with halves away from zero. The sign follows the value ("-0.000"),
// but an exact zero is written without one. No exponent ever: 1e308 comes out with all its digits.
// Decimals below 0 act as 0, above 400 as 400. NaN gives "NAN", infinities "INF" and "-INF"
// (these do not read back as numbers).
void FloatToFixed(int decimals, std::string& text, double x);
std::string FixedText(double x, int decimals = 3);  // convenience over FloatToFixed
