/*
 * Checks the commands that edit the eight-column ship table in a CellGrid: set-up, adding,
 * clearing and deleting rows, and filling blanks. Most tests build a table from rows of texts, run
 * a command and compare the data rows or the notifications sent. The row commands share
 * RunCommandCases, which also checks the current row and that captions and widths stay put.
 * NumericCols lives outside the grid, and both set-up and FillBlankCells write it, so its value
 * depends on the last of these calls.
 */
#include "table/fleet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "table/tests/gridtest.h"

namespace {

// "RES" in the first cell marks the summary row. AddRow must carry these texts down unchanged,
// without recalculating the totals.
const std::vector<std::string> kSummary = {"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"};

TEST(FleetTableTest, SetUp)
{
    CellGrid g;
    // NumericCols outlives a single grid, so an earlier test may have filled it. Clearing it makes
    // the check below prove that set-up itself writes columns 2 to 6, the set bits of 0b1111100.
    NumericCols.reset();
    SetupFleetTable(g);
    EXPECT_EQ(g.ColCount(), 8);
    EXPECT_EQ(g.RowCount(), 2);
    const std::vector<int> widths = {36, 96, 64, 64, 64, 64, 64, 196};
    const std::vector<std::string> captions = {"N",         "NameShip",  "Count", "MassShip",
                                               "MassDrive", "TechDrive", "Speed", "Text"};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(g.ColWidth(c), widths[c]) << "column " << c;
        EXPECT_EQ(g.Cell(c, 0), captions[c]) << "column " << c;
    }
    EXPECT_EQ(g.colsIsNum, "2 3 4 5 6");
    EXPECT_EQ(NumericCols, ColumnSet(0b1111100));
    EXPECT_EQ(DataRows(g), (Rows{Row8({"1"})}));
}

// The answer depends on the first cell of the last data row alone, after trimming spaces but not
// tabs, and capitals matter.
TEST(FleetTableTest, SummaryRowTest)
{
    struct Case {
        const char* name;
        Rows rows;
        bool want;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"RES last", {Row8({"1"}), Row8({"RES"})}, true},
        {"spaces around", {Row8({"1"}), Row8({"  RES "})}, true},
        {"lower case", {Row8({"1"}), Row8({"res"})}, false},
        {"tab in front", {Row8({"1"}), Row8({"\tRES"})}, false},
        {"not the last row", {Row8({"RES"}), Row8({"2"})}, false},
        {"RES in another column", {Row8({"1", "RES"})}, false},
        {"only summary row", {Row8({"RES"})}, true},
        {"caption row only", {}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g = MakeFleet(c.rows);
        EXPECT_EQ(IsSummaryRow(g), c.want) << c.name;
    }
    CellGrid g = MakeFleet({});
    g.SetCell(ColNumber, 0, "RES");
    EXPECT_FALSE(IsSummaryRow(g)) << "the caption row is never the summary row";
}

struct CommandCase {
    const char* name;
    Rows before;
    int currentRow;
    std::function<void(CellGrid&)> command;
    Rows after;
    int wantCurrentRow;
};

void RunCommandCases(const std::vector<CommandCase>& cases)
{
    for (const auto& c : cases) {
        CellGrid g = MakeFleet(c.before);
        g.SetRow(c.currentRow);
        c.command(g);
        EXPECT_EQ(DataRows(g), c.after) << c.name;
        EXPECT_EQ(g.Row(), c.wantCurrentRow) << c.name;
        EXPECT_EQ(g.Cell(2, 0), "Count") << c.name << ": captions touched";
        EXPECT_EQ(g.ColWidth(7), 196) << c.name << ": widths touched";
    }
}

// The new row takes its number from its position, and the current row keeps its index. With the
// summary in row 3, row 3 becomes the new row "3", the summary goes to row 4, and the current row,
// still 3, is now the new row.
TEST(FleetTableTest, AddRow)
{
    const auto data = Row8({"1", "Frigate", "2", "10", "5", "2", "20.000", "-"});
    RunCommandCases({
        {"summary row moves down with its totals", {data, kSummary}, 1, AddRow, {data, Row8({"2"}), kSummary}, 1},
        {"no summary row", {data}, 1, AddRow, {data, Row8({"2"})}, 1},
        {"current row stays", {data, data, kSummary}, 3, AddRow, {data, data, Row8({"3"}), kSummary}, 3},
        {"summary row written in lower case is data",
         {data, Row8({"res", "x"})},
         1,
         AddRow,
         {data, Row8({"res", "x"}), Row8({"3"})},
         1},
        {"to a table without data rows", {}, 0, AddRow, {Row8({"1"})}, 1},
    });
}

// Clearing empties the row except for its number, which is written from the position: "7" in row 2
// becomes "2". A cleared summary row is an ordinary data row afterwards.
TEST(FleetTableTest, ClearCurrentRow)
{
    const auto data = Row8({"1", "Frigate", "2", "10", "5", "2", "20.000", "x"});
    auto numbered = [](const char* n) { return Row8({n}); };
    RunCommandCases({
        {"summary row becomes an empty numbered row", {data, kSummary}, 2, ClearCurrentRow, {data, numbered("2")}, 2},
        {"data row in the middle", {data, data, data}, 2, ClearCurrentRow, {data, numbered("2"), data}, 2},
        {"number column rewritten from the position",
         {data, Row8({"7", "a"})},
         2,
         ClearCurrentRow,
         {data, numbered("2")},
         2},
    });
}

// One data row is the minimum that stays. A summary row is removed like any other last row, with
// the data above left alone.
TEST(FleetTableTest, DeleteLastRow)
{
    const auto data = Row8({"1", "Frigate", "2"});
    RunCommandCases({
        {"one data row: nothing", {data}, 1, DeleteLastRow, {data}, 1},
        {"no data row: nothing", {}, 0, DeleteLastRow, {}, 0},
        {"summary row goes, nothing recomputed", {data, data, kSummary}, 1, DeleteLastRow, {data, data}, 1},
        {"current last row: new last row current", {data, data, data}, 3, DeleteLastRow, {data, data}, 2},
    });
}

TEST(FleetTableTest, DeletedRowLeavesNothingBehind)
{
    CellGrid g = MakeFleet({Row8({"1", "a"}), Row8({"2", "b", "3", "4", "5", "6", "7", "c"})});
    DeleteLastRow(g);
    g.SetRowCount(3);  // grown behind the commands' back, as a load does
    EXPECT_EQ(DataRows(g)[1], Row8({}));
    DeleteLastRow(g);
    AddRow(g);
    EXPECT_EQ(DataRows(g)[1], Row8({"2"}));
}

// The result is the same from each start here: a single row holding only "1", which is current. A
// table without data rows gains that row.
TEST(FleetTableTest, ClearWholeTable)
{
    const auto data = Row8({"1", "Frigate", "2", "10", "5", "2", "20.000", "x"});
    RunCommandCases({
        {"cut to row 1", {data, data, data, kSummary}, 3, ClearWholeTable, {Row8({"1"})}, 1},
        {"then add: row 2 holds only its number",
         {data, Row8({"2", "b", "b", "b"}), data},
         2,
         [](CellGrid& g) {
             ClearWholeTable(g);
             AddRow(g);
         },
         {Row8({"1"}), Row8({"2"})},
         1},
        {"one data row", {data}, 1, ClearWholeTable, {Row8({"1"})}, 1},
        {"no data row", {}, 0, ClearWholeTable, {Row8({"1"})}, 1},
    });
}

// Blank means empty or spaces only, so a tab counts as a value. Blanks become "0" in numeric
// columns and "-" elsewhere, but column 0 is left alone even when empty.
TEST(FleetTableTest, FillBlankCells)
{
    struct Case {
        const char* name;
        std::vector<std::string> row;
        std::vector<std::string> want;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty row", Row8({"1"}), {"1", "-", "0", "0", "0", "0", "0", "-"}},
        {"spaces only", {"1", "  ", " ", "   ", "", "", "", " "}, {"1", "-", "0", "0", "0", "0", "0", "-"}},
        {"values kept with their spaces", {"1", " a ", " 5 ", "abc", "\t", "1", "2", "x"},
         {"1", " a ", " 5 ", "abc", "\t", "1", "2", "x"}},
        {"empty number column stays", Row8({"", "a"}), {"", "a", "0", "0", "0", "0", "0", "-"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g = MakeFleet({c.row});
        FillBlankCells(g);
        EXPECT_EQ(DataRows(g), Rows{c.want}) << c.name;
        EXPECT_EQ(g.Cell(1, 0), "NameShip") << c.name;
    }
}

TEST(FleetTableTest, FillBlankCellsRereadsTheNumericList)
{
    CellGrid g = MakeFleet({Row8({"1"}), Row8({"2"})});
    // NumericCols still holds columns 2 to 6 from set-up, so the fill must parse this list again.
    // It gives bits 1 and 7: those columns get "0" and the others "-", except column 0, which
    // keeps its number.
    g.colsIsNum = "1;7";
    FillBlankCells(g);
    EXPECT_EQ(NumericCols, ColumnSet(0b10000010));
    EXPECT_EQ(DataRows(g)[1], (std::vector<std::string>{"2", "0", "-", "-", "-", "-", "-", "0"}));
}

TEST(FleetTableTest, FillBlankCellsWithoutDataRowsChangesNothing)
{
    CellGrid g = MakeFleet({});
    // An empty caption would be filled if the command began at row 0 instead of row 1. The write
    // comes before the listener is attached, so it is not recorded.
    g.SetCell(1, 0, "");
    RecordingListener rec;
    g.SetListener(&rec);
    FillBlankCells(g);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(g.Cell(1, 0), "");
    EXPECT_EQ(g.RowCount(), 1);
}

// The cells changed between two changes of the rows or of the current cell, in an order of their
// own: the order among them is no promise to a view, their place among the others is.
std::vector<std::string> CellsInAnyOrder(std::vector<std::string> events)
{
    auto run = events.begin();
    while (run != events.end()) {
        auto end = std::find_if(run, events.end(), [](const std::string& e) { return e.rfind("cell ", 0) != 0; });
        std::sort(run, end);
        // Steps over the event that ended the run, so it keeps its place. At the end there is
        // nothing to step over, and end + 1 would be invalid.
        run = end == events.end() ? end : end + 1;
    }
    return events;
}

// A view follows the table through these notifications alone.
TEST(FleetTableTest, CommandNotifications)
{
    const auto full = Row8({"1", "a", "2", "3", "4", "5", "6", "b"});
    struct Case {
        const char* name;
        Rows before;
        int currentRow;
        void (*command)(CellGrid&);
        // Cells that keep their text are absent. When a row goes in above the summary, (0, 2) is
        // reported once, as it goes straight from "RES" to "2", while clearing data row 2 does not
        // report its number, which is already "2".
        std::vector<std::string> want;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"add row", {full}, 1, AddRow, {"insert 2 2", "inserted", "cell 0 2"}},
        {"add row below summary", {full, kSummary}, 1, AddRow,
         {"insert 3 3", "inserted",
          "cell 0 3", "cell 1 3", "cell 1 2", "cell 2 3", "cell 2 2", "cell 3 3", "cell 3 2",
          "cell 4 3", "cell 4 2", "cell 5 3", "cell 5 2", "cell 6 3", "cell 6 2", "cell 7 3", "cell 7 2",
          "cell 0 2"}},
        {"clear row", {full, Row8({"2", "x", "", "y"})}, 2, ClearCurrentRow, {"cell 1 2", "cell 3 2"}},
        {"clear summary row", {full, kSummary}, 2, ClearCurrentRow,
         {"cell 0 2", "cell 1 2", "cell 2 2", "cell 3 2", "cell 4 2", "cell 5 2", "cell 6 2", "cell 7 2"}},
        {"delete last row", {full, full, full}, 1, DeleteLastRow, {"remove 3 3", "removed"}},
        {"delete current last row", {full, full, full}, 3, DeleteLastRow,
         {"remove 3 3", "removed", "current 1 2"}},
        {"delete at two rows", {full}, 1, DeleteLastRow, {}},
        {"clear whole table", {full, full, full}, 3, ClearWholeTable,
         {"remove 2 3", "removed", "current 1 1", "cell 1 1", "cell 2 1", "cell 3 1", "cell 4 1",
          "cell 5 1", "cell 6 1", "cell 7 1"}},
        {"clear whole empty table", {}, 0, ClearWholeTable,
         {"insert 1 1", "inserted", "current 1 1", "cell 0 1"}},
        {"fill blank cells", {Row8({"1", "a", "", "3", "4", "5", "6"})}, 1, FillBlankCells,
         {"cell 2 1", "cell 7 1"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g = MakeFleet(c.before);
        g.SetRow(c.currentRow);
        RecordingListener rec;
        g.SetListener(&rec);
        c.command(g);
        EXPECT_EQ(CellsInAnyOrder(rec.events), CellsInAnyOrder(c.want)) << c.name;
    }
}

TEST(FleetTableTest, SetUpNotifiesColumnsAndCaptions)
{
    CellGrid g;
    RecordingListener rec;
    g.SetListener(&rec);
    SetupFleetTable(g);
    std::vector<std::string> cells;
    for (const auto& e : rec.events)
        if (e != "columns") cells.push_back(e);
    // A view must hear of the columns first: a new grid has three, and the captions of the other
    // five arrive later.
    EXPECT_EQ(rec.events.front(), "columns");
    // A row or current-cell event would fail here too. None is due, as a new grid already has one
    // data row.
    EXPECT_EQ(cells, (std::vector<std::string>{"cell 0 0", "cell 1 0", "cell 2 0", "cell 3 0", "cell 4 0", "cell 5 0",
                                               "cell 6 0", "cell 7 0", "cell 0 1"}));
}

}  // namespace
