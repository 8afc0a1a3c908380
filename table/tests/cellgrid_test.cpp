/*
 * Pins down the bare grid through its public calls: default sizes, typed cell readers, column
 * lists, caption colours, resizing, the current cell and what a listener is told. Where a table of
 * cases drives a grid, each case builds its own, so no case depends on an earlier one. Row 0 holds
 * the captions and data starts at row 1; calls that name a cell take the column before the row.
 */
#include "table/cellgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/tests/gridtest.h"

namespace {

TEST(CellGridTest, NewControlHasCompactDefaults)
{
    CellGrid g;
    // Two rows are the caption row and one data row, so the current cell starts at (1, 1), in the
    // only row that can be current.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.defaultRowHeight, 18);
    EXPECT_EQ(g.defaultColWidth, 36);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.ColWidth(c), 36) << "column " << c;
    EXPECT_FALSE(g.editing);
    EXPECT_EQ(g.highlightCol, -1);
    EXPECT_EQ(g.colsIsNum, "");
    EXPECT_EQ(g.ColsForSort(), "");
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
}

// The written and the read position are separate, so a case can store text in a valid cell and
// read where there is none: "negative row" writes "12" to (2, 0) and reads (2, -1), which must
// give "", 0 and 0.0.
struct ReaderCase {
    const char* name;
    int col, row;  // where the text is written (a 4 x 4 grid)
    std::string text;
    int readCol, readRow;
    std::string wantText;
    // Zero is expected for text that is not an integer as a whole: "12.5" gives 0 here, not 12,
    // and 12.5 as a real, while "$1F" gives 31 here and 0.0 as a real.
    int32_t wantInt;
    double wantFloat;
};

TEST(CellGridTest, TypedReaders)
{
    // clang-format off
    const std::vector<ReaderCase> cases = {
        {"caption row", 2, 0, "12", 2, 0, "", 0, 0.0},
        {"negative row", 2, 0, "12", 2, -1, "", 0, 0.0},
        {"negative column", 0, 1, "12", -1, 1, "", 0, 0.0},
        {"spaces around", 1, 1, " abc ", 1, 1, "abc", 0, 0.0},
        {"tab stays", 1, 1, "\tabc", 1, 1, "\tabc", 0, 0.0},
        {"integer between spaces", 1, 1, " 12 ", 1, 1, "12", 12, 12.0},
        {"real is no integer", 1, 1, "12.5", 1, 1, "12.5", 0, 12.5},
        {"empty", 1, 1, "", 1, 1, "", 0, 0.0},
        {"hexadecimal", 1, 1, "$1F", 1, 1, "$1F", 31, 0.0},
        {"negative integer", 1, 1, "-7", 1, 1, "-7", -7, -7.0},
        {"three decimals", 1, 1, " 2.500 ", 1, 1, "2.500", 0, 2.5},
        {"exponent", 1, 1, "1.5e3", 1, 1, "1.5e3", 0, 1500.0},
        {"comma", 1, 1, "1,5", 1, 1, "1,5", 0, 0.0},
        {"filler dash", 1, 1, "-", 1, 1, "-", 0, 0.0},
        {"outside the table", 1, 1, "5", 9, 9, "", 0, 0.0},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g;
        g.SetColCount(4);
        g.SetRowCount(4);
        g.SetCell(c.col, c.row, c.text);
        // The reader trims spaces but keeps tabs, and it treats the caption row as having no data:
        // "12" at (2, 0) reads as "" here although Cell still returns it.
        EXPECT_EQ(g.CellText(c.readCol, c.readRow), c.wantText) << c.name;
        EXPECT_EQ(g.CellInt(c.readCol, c.readRow), c.wantInt) << c.name;
        EXPECT_EQ(g.CellFloat(c.readCol, c.readRow), c.wantFloat) << c.name;
        EXPECT_EQ(g.Cell(c.col, c.row), c.text) << c.name << ": a reader changed the cell";
    }
}

// A space follows the last word too, so another word can be appended directly: Repeat("300", 254)
// + "7" has 7 as word 255. 300 is above the highest column, 255, so these words use up the count
// without setting a column.
std::string Repeat(const std::string& word, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) s += word + " ";
    return s;
}

// Runs of separators count as one, words that are not a column from 0 to 255 are skipped, and
// reading ends after 255 words, skipped ones included. "x -1 300 5" therefore leaves only column
// 5.
TEST(ParseColumnSetTest, Lists)
{
    struct Case {
        const char* name;
        std::string list;
        std::vector<int> want;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"numeric columns", "2 3 4 5 6", {2, 3, 4, 5, 6}},
        {"mixed separators", "2,3;;4| 7", {2, 3, 4, 7}},
        {"tabs and colons", "\t1:\t2 :3\t", {1, 2, 3}},
        {"invalid words skipped", "x -1 300 5", {5}},
        {"bounds", "0 255 256", {0, 255}},
        {"twice", "3 1 3", {1, 3}},
        {"hexadecimal", "$A", {10}},
        {"empty", "", {}},
        {"spaces only", "    ", {}},
        {"255th word counts", Repeat("300", 254) + "7", {7}},
        {"256th word does not", Repeat("300", 255) + "7", {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        ColumnSet want;
        for (int v : c.want) want.set(static_cast<size_t>(v));
        EXPECT_EQ(ParseColumnSet(c.list), want) << c.name;
    }
}

// Only row 0 may be coloured. A column that is both sorted and highlighted takes the sort colours:
// highlight 3 with list "3" gives white text, while list "1" leaves column 3 with the highlight's
// yellow.
TEST(CellGridTest, CaptionColours)
{
    const CaptionColors plain{};
    const CaptionColors sorted{true, 0xFF0000, 0xFFFFFF};
    const CaptionColors highlighted{true, 0xFF0000, 0xFFFF00};
    struct Case {
        const char* name;
        int highlight;
        std::string sortList;
        int col, row;
        CaptionColors want;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"plain grid", -1, "", 1, 0, plain},
        {"sort column 1", -1, "1, 3", 1, 0, sorted},
        {"sort column 3", -1, "1, 3", 3, 0, sorted},
        {"not in sort list", -1, "1, 3", 2, 0, plain},
        {"number column not listed", -1, "1, 3", 0, 0, plain},
        {"data row never", -1, "1, 3", 1, 1, plain},
        {"separators around", -1, ",;3|", 3, 0, sorted},
        {"any integer matches", -1, "x 300", 300, 0, sorted},
        {"invalid words skipped", -1, "abc 2.5 2", 2, 0, sorted},
        {"highlight", 2, "", 2, 0, highlighted},
        {"highlight other column", 2, "", 1, 0, plain},
        {"highlight data row", 2, "", 2, 1, plain},
        {"negative highlight is none", -1, "", -1, 0, plain},
        {"both: white on red", 3, "3", 3, 0, sorted},
        {"highlight and other sort column", 3, "1", 3, 0, highlighted},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g;
        // Eight columns do not limit the answer: the case for column 300 asks outside the table
        // and still matches the list, where ParseColumnSet would skip 300.
        g.SetColCount(8);
        g.highlightCol = c.highlight;
        g.SetColsForSort(c.sortList);
        const CaptionColors got = g.DrawCaption(c.col, c.row);
        EXPECT_EQ(got.special, c.want.special) << c.name;
        if (c.want.special) {
            EXPECT_EQ(got.background, c.want.background) << c.name;
            EXPECT_EQ(got.text, c.want.text) << c.name;
        }
    }
}

TEST(CellGridTest, SortListReadsBackWithoutItsEndSpaces)
{
    // The drawing reads the list as it reads back; painting never changes it.
    struct Case {
        const char* set;
        const char* readBack;
    };
    const Case cases[] = {
        {"1, 3", "1, 3"},
        {"  1, 3  ", "1, 3"},
        {"\t1 ", "\t1"},  // only spaces are trimmed
        {"   ", ""},
    };
    for (const Case& c : cases) {
        CellGrid g;
        g.SetColCount(4);
        g.SetColsForSort(c.set);
        EXPECT_EQ(g.ColsForSort(), c.readBack) << "set to [" << c.set << "]";
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 2; ++row) g.DrawCaption(col, row);
        EXPECT_EQ(g.ColsForSort(), c.readBack) << "after drawing, set to [" << c.set << "]";
    }

    CellGrid g;
    g.SetColCount(4);
    g.SetColsForSort("  3  ");
    EXPECT_TRUE(g.DrawCaption(3, 0).special) << "a list set with spaces at its ends still marks its column";
}

TEST(CellGridTest, RemovedRowsLeaveNothingBehind)
{
    CellGrid g;
    g.SetColCount(3);
    g.SetRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) g.SetCell(c, r, "x" + std::to_string(c) + std::to_string(r));
    g.SetRowCount(2);
    EXPECT_EQ(g.Cell(1, 3), "") << "outside the table";
    g.SetRowCount(6);
    for (int r = 2; r < 6; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(g.Cell(c, r), "") << c << "," << r;
    EXPECT_EQ(g.Cell(2, 1), "x21");
}

TEST(CellGridTest, OutOfRangeWritesAreIgnored)
{
    CellGrid g;
    RecordingListener rec;
    g.SetListener(&rec);
    g.SetCell(3, 1, "a");
    g.SetCell(-1, 1, "a");
    g.SetCell(1, 2, "a");
    g.SetCell(1, -1, "a");
    EXPECT_TRUE(rec.events.empty());
    // Row 2 now exists, which would reveal the earlier write to (1, 2) if the grid had kept it for
    // later.
    g.SetRowCount(3);
    EXPECT_EQ(g.Cell(1, 2), "");
}

// A whole column comes in from row 0: a longer list is cut at the last row, a shorter one empties
// the rows below it, and the other columns keep their cells.
TEST(CellGridTest, SetColumnFillsFromTheCaptionRow)
{
    CellGrid g;
    g.SetRowCount(4);
    for (int row = 0; row < 4; ++row) {
        g.SetCell(1, row, "old");
        g.SetCell(2, row, "keep");
    }
    g.SetColumn(1, {"cap", "a", "b", "c", "beyond"});
    EXPECT_EQ((std::vector<std::string>{g.Cell(1, 0), g.Cell(1, 1), g.Cell(1, 2), g.Cell(1, 3), g.Cell(1, 4)}),
              (std::vector<std::string>{"cap", "a", "b", "c", ""}));
    g.SetColumn(1, {"cap2"});
    EXPECT_EQ((std::vector<std::string>{g.Cell(1, 0), g.Cell(1, 1), g.Cell(1, 3)}),
              (std::vector<std::string>{"cap2", "", ""}));
    EXPECT_EQ(g.Cell(2, 3), "keep");
    g.SetRowCount(6);  // rows that come back are empty, not the dropped text
    EXPECT_EQ(g.Cell(1, 4), "");
}

TEST(CellGridTest, RemovedColumnsLeaveNothingBehind)
{
    CellGrid g;
    g.SetColCount(5);
    g.SetCell(4, 1, "gone");
    // A width is dropped with its column too: 99 must not come back in place of the default 36.
    g.SetColWidth(4, 99);
    g.SetColCount(3);
    g.SetColCount(5);
    EXPECT_EQ(g.Cell(4, 1), "");
    EXPECT_EQ(g.ColWidth(4), 36);
}

// When its row or column goes, the current cell moves to the last one left: row 5 of 6 becomes 4
// after a cut to five rows. With only the caption row or column 0 left, that index becomes 0.
TEST(CellGridTest, CurrentCellStaysADataCell)
{
    struct Case {
        const char* name;
        int rows, cols;        // table size before
        int curCol, curRow;    // current cell asked for
        int newRows, newCols;  // size after
        int wantCol, wantRow;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"last row removed", 6, 4, 2, 5, 5, 4, 2, 4},
        {"rows above untouched", 6, 4, 2, 2, 3, 4, 2, 2},
        {"cut to two rows", 6, 4, 3, 5, 2, 4, 3, 1},
        {"no data row left", 6, 4, 3, 5, 1, 4, 3, 0},
        {"last column removed", 3, 6, 5, 1, 3, 4, 3, 1},
        {"no data column left", 3, 6, 5, 1, 3, 1, 0, 1},
        {"growing keeps it", 3, 4, 2, 2, 9, 4, 2, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g;
        g.SetRowCount(c.rows);
        g.SetColCount(c.cols);
        g.SetCurrent(c.curCol, c.curRow);
        // SetCurrent ignores a position outside the data cells, so a badly chosen row in a case
        // would otherwise go unnoticed. The assertion ends the whole test, not just this case.
        ASSERT_EQ(g.Row(), c.curRow) << c.name;
        g.SetRowCount(c.newRows);
        g.SetColCount(c.newCols);
        EXPECT_EQ(g.Col(), c.wantCol) << c.name;
        EXPECT_EQ(g.Row(), c.wantRow) << c.name;
    }
}

TEST(CellGridTest, CurrentComesBackWhenDataRowsReturn)
{
    CellGrid g;
    // With just the caption row left, the current row falls back to 0. It must move to 1 as soon
    // as data rows return, without a call to SetCurrent.
    g.SetRowCount(1);
    EXPECT_EQ(g.Row(), 0);
    g.SetRowCount(3);
    EXPECT_EQ(g.Row(), 1);
}

TEST(CellGridTest, InvalidCurrentRequestsAreIgnored)
{
    CellGrid g;
    g.SetRowCount(4);
    g.SetColCount(4);
    g.SetCurrent(2, 3);
    // Column 0, row 0, one past each end and a negative pair. A request is refused as a whole: (1,
    // 0) has a valid column, yet the column stays 2.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {4, 1}, {1, 4}, {-1, -1}}) {
        g.SetCurrent(c, r);
        EXPECT_EQ(g.Col(), 2) << c << "," << r;
        EXPECT_EQ(g.Row(), 3) << c << "," << r;
    }
    g.SetRow(1);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 1);
}

TEST(CellGridTest, Notifications)
{
    struct Case {
        const char* name;
        void (*change)(CellGrid&);
        // Row spans are inclusive and count from 0: going from 6 to 8 rows gives "insert 6 7". A
        // cut that takes the current row sends "current" after "removed", so (2, 3) cut to two
        // rows ends with "current 2 1".
        std::vector<std::string> want;
    };
    // Start: 3 columns, 6 rows, current cell (2, 3), cell (1, 1) holds "a".
    // clang-format off
    const std::vector<Case> cases = {
        {"grow", [](CellGrid& g) { g.SetRowCount(8); }, {"insert 6 7", "inserted"}},
        {"shrink above current",
         [](CellGrid& g) { g.SetRowCount(2); },
         {"remove 2 5", "removed", "current 2 1"}},
        {"shrink below current", [](CellGrid& g) { g.SetRowCount(4); }, {"remove 4 5", "removed"}},
        {"same count", [](CellGrid& g) { g.SetRowCount(6); }, {}},
        {"cell changed", [](CellGrid& g) { g.SetCell(1, 1, "b"); }, {"cell 1 1"}},
        {"same text", [](CellGrid& g) { g.SetCell(1, 1, "a"); }, {}},
        {"empty to empty", [](CellGrid& g) { g.SetCell(2, 3, ""); }, {}},
        {"width", [](CellGrid& g) { g.SetColWidth(1, 50); }, {"columns"}},
        {"same width", [](CellGrid& g) { g.SetColWidth(1, 36); }, {}},
        {"more columns", [](CellGrid& g) { g.SetColCount(8); }, {"columns"}},
        {"fewer columns", [](CellGrid& g) { g.SetColCount(2); }, {"columns", "current 1 3"}},
        {"current", [](CellGrid& g) { g.SetRow(1); }, {"current 2 1"}},
        {"same current", [](CellGrid& g) { g.SetCurrent(2, 3); }, {}},
        {"whole column", [](CellGrid& g) { g.SetColumn(2, {"c", "x"}); }, {"column 2"}},
        {"column out of range", [](CellGrid& g) { g.SetColumn(3, {"c"}); }, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g;
        g.SetRowCount(6);
        g.SetCurrent(2, 3);
        g.SetCell(1, 1, "a");
        RecordingListener rec;
        g.SetListener(&rec);
        c.change(g);
        EXPECT_EQ(rec.events, c.want) << c.name;
    }
}

// A view reading the grid while it is told of a change sees the new size already.
TEST(CellGridTest, ListenerSeesNewSizeAfterChange)
{
    struct Probe : RecordingListener {
        CellGrid* grid = nullptr;
        std::vector<int> seen;
        void AfterRowsInserted() override { seen.push_back(grid->RowCount()); }
        void AfterRowsRemoved() override
        {
            // The row count and the current row are both up to date by now, although the
            // notification about the current cell comes later. Row 9 of 10 cut to 4 rows gives 4,
            // then 3.
            seen.push_back(grid->RowCount());
            seen.push_back(grid->Row());
        }
    };
    CellGrid g;
    Probe p;
    p.grid = &g;
    g.SetListener(&p);
    g.SetRowCount(10);
    g.SetRow(9);
    g.SetRowCount(4);
    EXPECT_EQ(p.seen, (std::vector<int>{10, 4, 3}));
}

}  // namespace
