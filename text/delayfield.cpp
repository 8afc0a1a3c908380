#include "text/delayfield.h"

#include <cstdint>

#include "text/numbers.h"
#include "text/strutil.h"

namespace {

// The field's value as the user left it: a whole number, or the lower bound.
int32_t FieldValue(const std::string& fieldText)
{
    int32_t v = 0;
    return ParseInt(fieldText, v) ? v : kDelayMin;
}

}  // namespace

int DelayValue(const std::string& fieldText)
{
    const int32_t v = FieldValue(fieldText);
    if (v < kDelayMin) return kDelayMin;
    if (v > kDelayMax) return kDelayMax;
    return v;
}

std::string DelayTextOnExit(const std::string& fieldText)
{
    if (IsBlank(fieldText)) return std::to_string(kDelayBlank);
    const int32_t v = FieldValue(fieldText);
    if (v < kDelayMin) return std::to_string(kDelayMin);
    if (v > kDelayMax) return std::to_string(kDelayMax);
    return fieldText;
}
