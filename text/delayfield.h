// The polling delay field's number rule: what its text means to the watch's timer, and what
// the field shows once the user leaves it.
#pragma once

#include <string>

// The field's text read as a whole number (55 when it is none), and the text it shows after the
// user leaves it (unchanged when nothing is to be done).
// DelayValue is the delay the timer runs at, so it is kept within 55..3000 as well.
inline constexpr int kDelayMin = 55;
inline constexpr int kDelayMax = 3000;
inline constexpr int kDelayBlank = 100;
int DelayValue(const std::string& fieldText);
std::string DelayTextOnExit(const std::string& fieldText);
