/*
 * Checks the text report made from a fleet grid byte for byte, and the bar positions of a single
 * row line. The table-driven test fills a grid, lets FillBlankCells complete it, calls BuildReport
 * and compares the result with a string joined from shared constants. Cyrillic text is written as
 * cp1251 escapes, so one letter is one byte and widths count bytes.
 */
#include "store/report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/fleet.h"

namespace {

// Lines 1 to 5 of the report dated 03.11.2002 14:05:09, cp1251 bytes.
const std::string kTop =
    "Vornex.   Date = 03.11.2002 14:05:09\r\n"
    "\r\n"
    "               \xD2\xE0\xE1\xEB\xE8\xF6\xE0 \xF0\xE0\xF1\xF7\xE5\xF2\xE0 \xF1\xEA\xEE\xF0\xEE\xF1\xF2\xE8 "
    "\xF4\xEB\xEE\xF2\xE0 \xEF\xF0\xE8 \xE1\xF3\xEA\xF1\xE8\xF0\xEE\xE2\xEA\xE5\r\n"
    "                       (\xEF\xF0\xE8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xEE \xEA "
    "\xD2\xE0\xE2\xF0\xE5\xED\xE5)\r\n"
    "\r\n";
// "Метатехнология (буксировка) = "
const std::string kMeta =
    "\xCC\xE5\xF2\xE0\xF2\xE5\xF5\xED\xEE\xEB\xEE\xE3\xE8\xFF (\xE1\xF3\xEA\xF1\xE8\xF0\xEE\xE2\xEA\xE0) = ";
// Lines 7 to 10.
const std::string kHead =
    "\r\n"
    "=============================================================================\r\n"
    "  N |    NameShip      |Count|  MassShip | MassDrive |Drive|   Speed  | Text\r\n"
    "=============================================================================\r\n";
// Stands right before the last data row: between the groups and the summary row, or directly under
// the header when there is a single data row. Without data rows it is absent.
const std::string kDash = "-----------------------------------------------------------------------------\r\n";
const std::string kClose =
    "=============================================================================\r\n"
    "1.3  (03.11.2002)\r\n"
    "(c) 2002 Tavrena Team\r\n"
    "tavrena.example.org/wmorvane/\r\n"
    "\r\n";

using Row = std::vector<std::string>;

struct Case {
    const char* name;
    // The caption row is not listed here, so rows[0] goes to grid row 1.
    std::vector<Row> rows;  // data rows, columns 0..7
    // Decides whether the meta line appears; several cases set meta to "1" with this off to show
    // that the value alone writes nothing.
    bool metaOn;
    std::string meta;
    std::string expected;
};

TEST(BuildReport, WritesTheFixedLayout)
{
    const Row bee = {"1", "Bee", "10", "12.500", "3.000", "2.10", "8.400", "scouts"};
    const Row res = {"RES", "-", "12", "285.000", "30.000", "-", "2.000", "-"};
    // The name is centred in 18 bytes with the odd space on the right: "Bee" leaves 15, so 7 go
    // before it and 8 after. Numbers are set to the right, and the last cell has no padding.
    const std::string beeLine = "   1|       Bee        |   10|     12.500|      3.000| 2.10|     8.400|scouts\r\n";
    const std::string resLine = " RES|        -         |   12|    285.000|     30.000|    -|     2.000|-\r\n";
    // clang-format off
    const std::vector<Case> cases = {
        {"group rows and summary row",
         {bee, {"2", "TwentyCharacterName!", "2", "80.000", "", "1.00", "2.000", ""}, res},
         false,
         "1",
         kTop + kHead + beeLine + "   2|TwentyCharacterName!|    2|     80.000|          0| 1.00|     2.000|-\r\n" + kDash +
             resLine + kClose},
        {"meta line with the field unchanged", {bee}, true, " 1 ", kTop + kMeta + " 1 \r\n" + kHead + kDash + beeLine + kClose},
        {"single data row", {bee}, false, "1", kTop + kHead + kDash + beeLine + kClose},
        {"caption row only", {}, false, "1", kTop + kHead + kClose},
        {"blank cells filled, empty number cell",
         {{"", "", "", "", "", "", "", ""}, res},
         false,
         "1",
         kTop + kHead + "    |        -         |    0|          0|          0|    0|         0|-\r\n" + kDash + resLine +
             kClose},
        {"long cells written whole, spaces around cells dropped",
         {{" 1 ", "  Bee  ", "123456", "1234567890123", "3.000", "2.10", "8.400", "  x y  "}},
         false,
         "1",
         kTop + kHead + kDash + "   1|       Bee        |123456|1234567890123|      3.000| 2.10|     8.400|x y\r\n" + kClose},
        {"line breaks pasted into cells and the field stay inside their line",
         {{"1", "a\nb", "1", "1", "1", "1", "1", "x\r\ny"}},
         true,
         "2\r\n3",
         kTop + kMeta + "2  3\r\n" + kHead + kDash +
             "   1|       a b        |    1|          1|          1|    1|         1|x  y\r\n" + kClose},
        {"cp1251 name centred by its bytes",
         {{"1", "\xCA\xEE\xF0\xE2\xE5\xF2", "1", "1", "1", "1", "1", "\xF2\xE5\xEA\xF1\xF2"}},
         false,
         "1",
         kTop + kHead + kDash +
             "   1|      \xCA\xEE\xF0\xE2\xE5\xF2      |    1|          1|          1|    1|         1|"
             "\xF2\xE5\xEA\xF1\xF2\r\n" +
             kClose},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid grid;
        SetupFleetTable(grid);
        // One row more than the data, since row 0 holds the captions.
        grid.SetRowCount(static_cast<int>(c.rows.size()) + 1);
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (int col = 0; col < kFleetColumns; ++col) grid.SetCell(col, static_cast<int>(r) + 1, c.rows[r][col]);
        // Turns blank cells into "0" or "-" before the report is built; a blank first column stays
        // blank, as the expected line of the blank case shows.
        FillBlankCells(grid);
        const std::string report = BuildReport(grid, {"03.11.2002 14:05:09", c.meta, c.metaOn});
        EXPECT_EQ(report, c.expected) << c.name;
        if (!c.rows.empty()) {
            // The current row is expected to end on the last one: with two data rows the count is
            // 3 and the row is 2.
            EXPECT_EQ(grid.Row(), grid.RowCount() - 1) << c.name;
        }
    }
}

// With cells that fit, the bars of a row line stand under those of the header.
TEST(ReportRowLine, BarsLineUpWithTheHeader)
{
    CellGrid grid;
    SetupFleetTable(grid);
    // One character fits every column, so no cell can widen its field and push the bars to the
    // right.
    for (int col = 0; col < kFleetColumns; ++col) grid.SetCell(col, 1, "7");
    const std::string line = ReportRowLine(grid, 1);
    const std::string header = "  N |    NameShip      |Count|  MassShip | MassDrive |Drive|   Speed  | Text";
    std::vector<size_t> bars, headerBars;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '|') bars.push_back(i + 1);
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == '|') headerBars.push_back(i + 1);
    // Positions count from 1, so the gaps give the field widths: 24 - 5 - 1 = 18 for the name, 30
    // - 24 - 1 = 5 for the count.
    EXPECT_EQ(bars, (std::vector<size_t>{5, 24, 30, 42, 54, 60, 71}));
    EXPECT_EQ(bars, headerBars);
    // Index 71 counts from 0 and is therefore the byte after the last bar. The line ends with the
    // cell, without a line break.
    EXPECT_EQ(line.substr(71), "7");
}

}  // namespace
