// The fixed-width text report of the fleet table.
#pragma once

#include <string>

#include "table/cellgrid.h"

struct ReportInfo {
    std::string dateTime;  // the system's short date and long time, one space between
    std::string meta;      // the metatechnology field's text, unchanged
    bool metaOn = false;   // line 6 only when ticked
};

// The whole report, cp1251 with CR LF after every line. Reads cells with CellText;
// the caller fills blank cells first. Makes the last row current like the command does.
std::string BuildReport(CellGrid& grid, const ReportInfo& info);
std::string ReportRowLine(const CellGrid& grid, int row);
