// The text report of a small table with arbitrary cell texts. The input is
//   flags (one byte), then fields split at \x01: date and time, metatechnology text, and the
//   cells of rows 1, 2, ... column 0 to 7 each
// flags: bits 0-2 the number of data rows (0..7), bit 3 the metatechnology box, bit 4 fill the
// blank cells first as the command does.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "store/report.h"
#include "table/cellgrid.h"
#include "table/fleet.h"
#include "text/product.h"

using fuzzcheck::Shown;

namespace {

std::vector<std::string> Fields(std::string_view text)
{
    std::vector<std::string> out;
    for (;;) {
        const size_t sep = text.find('\x01');
        out.emplace_back(text.substr(0, sep));
        if (sep == std::string_view::npos) break;
        text.remove_prefix(sep + 1);
    }
    return out;
}

std::string TrimSp(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

constexpr int kWidths[7] = {4, 18, 5, 11, 11, 5, 10};
constexpr size_t kBars[7] = {4, 23, 29, 41, 53, 59, 70};  // 0-based positions of the bars
const std::string kHeader = "  N |    NameShip      |Count|  MassShip | MassDrive |Drive|   Speed  | Text";

// A line break inside a cell or the metatechnology text is written as a space, so every report
// line stays one line.
std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int dataRows = data[0] & 7;
    const bool metaOn = data[0] & 8;
    const bool fill = data[0] & 16;
    const auto fields = Fields(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };

    CellGrid grid;
    SetupFleetTable(grid);
    grid.SetRowCount(1 + dataRows);
    for (int r = 1; r <= dataRows; ++r)
        for (int c = 0; c < kFleetColumns; ++c) grid.SetCell(c, r, field(2 + static_cast<size_t>((r - 1) * 8 + c)));
    if (fill) FillBlankCells(grid);

    std::vector<std::string> cellsBefore;
    for (int r = 0; r <= dataRows; ++r)
        for (int c = 0; c < kFleetColumns; ++c) cellsBefore.push_back(grid.Cell(c, r));

    const ReportInfo info{field(0), field(1), metaOn};
    const std::string report = BuildReport(grid, info);

    // The report reads the table and moves the current row to the last one; nothing else changes.
    size_t i = 0;
    for (int r = 0; r <= dataRows; ++r)
        for (int c = 0; c < kFleetColumns; ++c)
            CHECK(grid.Cell(c, r) == cellsBefore[i++],
                  "the report changed cell " + std::to_string(c) + "," + std::to_string(r));
    if (dataRows > 0) CHECK(grid.Row() == dataRows, "the last row is not current after the report");
    CHECK(report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0,
          "the report does not end with CR LF");

    // Each row's line as the row line function makes it: bars after the seven fields, the text last.
    for (int r = 1; r <= dataRows; ++r) {
        const std::string line = ReportRowLine(grid, r);
        size_t bars = 0;
        for (char ch : line) bars += ch == '|';
        CHECK(bars >= 7, "row line " + Shown(line) + " has " + std::to_string(bars) + " bars");
        const std::string text7 = TrimSp(grid.Cell(7, r));
        CHECK(line.size() >= text7.size() && line.compare(line.size() - text7.size(), text7.size(), text7) == 0,
              "row line " + Shown(line) + " does not end with the text " + Shown(text7));
        bool fits = true;
        size_t width = 0;
        for (int c = 0; c < 7; ++c) {
            const std::string t = TrimSp(grid.Cell(c, r));
            fits = fits && t.size() <= static_cast<size_t>(kWidths[c]);
            width += std::max(t.size(), static_cast<size_t>(kWidths[c])) + 1;
        }
        CHECK(line.size() == width + text7.size(), "row line " + Shown(line) + " is " + std::to_string(line.size()) +
                                                       " bytes, expected " + std::to_string(width + text7.size()));
        if (fits)
            for (size_t b : kBars)
                CHECK(line[b] == '|', "row line " + Shown(line) + " has no bar at " + std::to_string(b + 1));
    }

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t k = 0; k < report.size(); ++k) {
        if (report[k] == '\n') {
            CHECK(k > 0 && report[k - 1] == '\r',
                  "a line of the report ends with a lone LF at byte " + std::to_string(k));
            lines.push_back(report.substr(start, k - 1 - start));
            start = k + 1;
        } else if (report[k] == '\r') {
            CHECK(k + 1 < report.size() && report[k + 1] == '\n',
                  "a lone CR in the report at byte " + std::to_string(k));
        }
    }
    CHECK(start == report.size(), "the report's last line has no CR LF");

    const size_t head = metaOn ? 10 : 9;
    const size_t expectedLines = head + static_cast<size_t>(dataRows) + (dataRows > 0 ? 1 : 0) + 5;
    CHECK(lines.size() == expectedLines, "the report has " + std::to_string(lines.size()) + " lines, expected " +
                                             std::to_string(expectedLines) + ":\n" + report);
    CHECK(lines[0] == OneLine("Vornex.   Date = " + info.dateTime), "first line " + Shown(lines[0]));
    CHECK(lines[head - 3] == std::string(77, '=') && lines[head - 2] == kHeader &&
              lines[head - 1] == std::string(77, '='),
          "the header block is wrong:\n" + report);
    for (int r = 1; r <= dataRows; ++r) {
        const size_t at = head + static_cast<size_t>(r - 1) + (r == dataRows ? 1 : 0);
        if (r == dataRows) CHECK(lines[at - 1] == std::string(77, '-'), "no rule before the last row:\n" + report);
        CHECK(lines[at] == OneLine(ReportRowLine(grid, r)),
              "row " + std::to_string(r) + " is not its row line:\n" + report);
    }
    const size_t close = lines.size() - 5;
    CHECK(lines[close] == std::string(77, '=') && lines[close + 1] == product::kVersion &&
              lines[close + 2] == product::kCopyright && lines[close + 3] == product::kWebAddress &&
              lines[close + 4].empty(),
          "the closing block is wrong:\n" + report);
    return 0;
}
