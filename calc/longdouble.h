// The speed rules add in x87 extended precision (64-bit significand) and round to double when
// they store; a compiler whose long double is a plain double (MSVC, ARM targets) would give other
// last digits than the players' saved tables. Such a build must fail, not run.
#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the 80-bit x87 extended format: build with GCC or Clang for x86 or x86-64 "
              "(Linux, or mingw-w64 for Windows); MSVC and ARM targets make long double a plain double.");
