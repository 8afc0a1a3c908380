// Tables and clipboard texts the size of a long session, made from a fixed seed so every run
// measures the same work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paste/groupline.h"
#include "table/cellgrid.h"

// A fleet table of `rows` rows (the caption row included) filled the way a paste fills it:
// names, counts 1..1000, masses and drive masses with three decimals, technology levels,
// the viewer's speed and the description.
void FillFleet(CellGrid& grid, int rows, uint64_t seed = 42);

// The same table with every data row's count set to the given texts in turn
// (for instance {"2000000000", "-2000000000"}).
void SetCounts(CellGrid& grid, const std::vector<std::string>& counts);

// The viewer's header line (its ten headings at the default word numbers, other columns between)
// and `lines` group lines after it: one in ten without a fleet, one in fifty without a group number.
struct ClipboardText {
    std::string header;
    std::vector<std::string> lines;
};
ClipboardText GroupLines(int lines, uint64_t seed = 42);

// The paste's work on the table: a numbered row for every line that adds one, filled from a group
// line, each made the current row.
void PasteLines(CellGrid& grid, const ClipboardText& text, const ColumnMap& map);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Dir() const { return dir_; }  // with its trailing separator

private:
    std::string dir_;
};
