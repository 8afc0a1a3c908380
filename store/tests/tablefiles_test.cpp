/*
 * Tests how a fleet table is loaded from, saved to and first taken over into a folder, where it
 * lies as a settings file and one text file per column. Most cases put files into a temporary
 * folder, run a load or save on a CellGrid, and compare cells, fields or file bytes. The lines of
 * a column file match the grid rows from the caption in row 0 downwards. A failed load fills an
 * UnreadFiles list, which is handed to the later saves and keeps them from writing. The take-over
 * cases copy between two subfolders, app and user.
 */
#include "store/tablefiles.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/files.h"
#include "store/inifile.h"
#include "store/tests/fixtures.h"
#include "store/tests/tempdir.h"
#include "table/fleet.h"
#include "text/errors.h"

using namespace std::string_literals;

namespace {

// What SetupFleetTable leaves in row 0, in column order.
const std::vector<std::string> kCaptions = {"N",         "NameShip",  "Count", "MassShip",
                                            "MassDrive", "TechDrive", "Speed", "Text"};

// Includes the caption in row 0, so an expected list starts with it and its length checks the row
// count as well.
std::vector<std::string> Column(const CellGrid& grid, int col)
{
    std::vector<std::string> cells;
    for (int row = 0; row < grid.RowCount(); ++row) cells.push_back(grid.Cell(col, row));
    return cells;
}

// Fills from column 0 on; the callers here set the row count first.
void SetRow(CellGrid& grid, int row, const std::vector<std::string>& cells)
{
    for (int col = 0; col < static_cast<int>(cells.size()); ++col) grid.SetCell(col, row, cells[col]);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and a grid
// that has just its set-up: the captions and one data row.
class TableFilesTest : public ::testing::Test {
protected:
    TableFilesTest() { SetupFleetTable(grid); }

    // Uses the form without an UnreadFiles list; cases that need to know what was not read call
    // the load themselves.
    void Load() { LoadSettingsAndColumns(tmp.Dir(), grid, fields); }

    // A table after a calculation: two groups and the summary row.
    void FillCalculated()
    {
        grid.SetRowCount(4);
        SetRow(grid, 1, {"1", "Bee", "10", "12.500", "3.000", "2.10", "8.400", "scouts"});
        // MassDrive and Text are left blank on purpose: they show which of the two saves fills
        // blanks.
        SetRow(grid, 2, {"2", "Hauler", "2", "80.000", "", "1.00", "2.000", ""});
        SetRow(grid, 3, {"RES", "-", "12", "285.000", "30.000", "-", "2.000", "-"});
    }

    TempFolder tmp;
    CellGrid grid;
    StoredFields fields;
};

// Nothing stored means the set-up table of two rows and default fields. The load must not create
// files either.
TEST_F(TableFilesTest, EmptyFolderGivesTheDefaults)
{
    Load();
    EXPECT_EQ(grid.RowCount(), 2);
    for (int col = 0; col < kFleetColumns; ++col) EXPECT_EQ(grid.Cell(col, 0), kCaptions[col]) << col;
    EXPECT_EQ(grid.Cell(0, 1), "1");
    EXPECT_EQ(fields.speed, "0.00");
    EXPECT_EQ(fields.meta, "1");
    EXPECT_FALSE(fields.metaOn);
    EXPECT_TRUE(tmp.Names().empty());
}

TEST_F(TableFilesTest, RowCountWithoutColumnFiles)
{
    // The spaces around 2.5 are dropped, and a YesMetaTow of 2 still counts as on. The five rows
    // include the caption, so four data rows follow, of which the first keeps the "1" from the
    // set-up.
    tmp.Put("wMorvane.ini", "[RESULT]\r\nRowCount=5\r\nSpeedFleet=12.500\r\nMetaTow= 2.5 \r\nYesMetaTow=2\r\n");
    Load();
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"N", "1", "", "", ""}));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"NameShip", "", "", "", ""}));
    EXPECT_EQ(fields.speed, "12.500");
    EXPECT_EQ(fields.meta, "2.5");
    EXPECT_TRUE(fields.metaOn);
}

// Counts below 2 and text that is no number end at 2, the caption and one data row; a huge count
// without column files ends at kMaxRowCount.
TEST_F(TableFilesTest, RowCountIsBounded)
{
    // clang-format off
    const std::vector<std::pair<std::string, int>> cases = {
        {"7", 7}, {"2", 2}, {"1", 2}, {"0", 2}, {"-5", 2}, {"abc", 2}, {"2000000000", kMaxRowCount}};
    for (const auto& [stored, rows] : cases) {
        CellGrid g;
        SetupFleetTable(g);
        StoredFields f;
        tmp.Put("wMorvane.ini", "[RESULT]\r\nRowCount=" + stored + "\r\n");
        LoadSettingsAndColumns(tmp.Dir(), g, f);
        EXPECT_EQ(g.RowCount(), rows) << stored;
        EXPECT_EQ(g.Cell(0, 1), "1") << stored;
    }
}

// A paste can make a table longer than the bound on a damaged RowCount; saved, it must come back
// whole. The bound still holds for rows the files do not hold.
TEST_F(TableFilesTest, TableLongerThanTheBoundLoadsWhole) {
    // Three rows past the bound, so a load that cut the table at kMaxRowCount would lose the last
    // row and its "last" cell.
    const int rows = kMaxRowCount + 3;
    grid.SetRowCount(rows);
    for (int row = 1; row < rows; ++row) grid.SetCell(ColNumber, row, std::to_string(row));
    grid.SetCell(ColShipName, rows - 1, "last");
    SaveAtClose(tmp.Dir(), grid, fields, "03.11.2002");

    // The same column files are loaded under three stored counts. The huge one gives as many rows
    // as the files have lines, more than kMaxRowCount; 7 still cuts the table to 7 rows, though
    // the files hold more.
    for (const auto& [stored, want] : std::vector<std::pair<std::string, int>>{
             {std::to_string(rows), rows}, {"2000000000", rows}, {"7", 7}}) {
        CellGrid g;
        SetupFleetTable(g);
        StoredFields f;
        // Changes this one key and leaves the column files as the save wrote them.
        IniWriteString(tmp.Path("wMorvane.ini"), "RESULT", "RowCount", stored);
        LoadSettingsAndColumns(tmp.Dir(), g, f);
        ASSERT_EQ(g.RowCount(), want) << stored;
        // Each number cell holds its own row index, so a shifted or lost line shows here: with 7
        // rows, row 6 must read "6".
        EXPECT_EQ(g.Cell(ColNumber, want - 1), std::to_string(want - 1)) << stored;
        if (want == rows) {
            EXPECT_EQ(g.Cell(ColShipName, rows - 1), "last") << stored;
        }
    }
}

TEST_F(TableFilesTest, ColumnFileFillsOnlyTheStoredRows) {
    // Each case is a raw column file and the cells it must give. CR LF is one break, but LF CR is
    // two: in "B\n\rD" an empty line lies between B and D. An empty line gives a cell with one
    // space, whereas a row past the end of the file gives an empty cell. Lines past the fifth row
    // are dropped.
    struct Case {
        const char* name;
        std::string bytes;
        // The caption comes from the file too: an empty file clears even row 0.
        std::vector<std::string> cells;  // column 1, rows 0..4
    };
    // clang-format on
    // clang-format off
    const std::vector<Case> cases = {
        {"CR LF", "Ship\r\nA\r\nB\r\nC\r\nD\r\n", {"Ship", "A", "B", "C", "D"}},
        {"LF only", "Ship\nA\nB\nC\nD\n", {"Ship", "A", "B", "C", "D"}},
        {"CR only", "Ship\rA\rB\rC\rD\r", {"Ship", "A", "B", "C", "D"}},
        {"no final break", "Ship\r\nA\r\nB\r\nC\r\nD", {"Ship", "A", "B", "C", "D"}},
        {"empty lines keep rows aligned", "Ship\r\n\r\nB\n\rD\r\n", {"Ship", " ", "B", " ", "D"}},
        {"cells kept untrimmed", "  Ship \r\n\tA \r\n", {"  Ship ", "\tA ", "", "", ""}},
        {"3 lines for 5 rows", "Ship\r\nA\r\nB\r\n", {"Ship", "A", "B", "", ""}},
        {"9 lines for 5 rows", "Ship\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\n", {"Ship", "A", "B", "C", "D"}},
        {"NUL ends the text", "Ship\r\nA\r\nB\0C\r\nD\r\n"s, {"Ship", "A", "B", "", ""}},
        {"empty file empties the column", "", {"", "", "", "", ""}},
        {"cp1251 caption", "\xCA\xEE\xF0\xE0\xE1\xEB\xFC\r\n", {"\xCA\xEE\xF0\xE0\xE1\xEB\xFC", "", "", "", ""}},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g;
        SetupFleetTable(g);
        g.SetRowCount(5);
        // A leftover value that the load must replace, also where the file is too short to reach
        // row 3.
        g.SetCell(1, 3, "old");
        StoredFields f;
        tmp.Put("wMorvane.ini", "[RESULT]\r\nRowCount=5\r\n");
        tmp.Put("~1.col", c.bytes);
        LoadSettingsAndColumns(tmp.Dir(), g, f);
        EXPECT_EQ(g.RowCount(), 5) << c.name;
        EXPECT_EQ(Column(g, 1), c.cells) << c.name;
        // There is no file for column 0, so it keeps its set-up cells while column 1 is loaded.
        EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"N", "1", "", "", ""})) << c.name;
    }
}

// A folder under a column file's name makes that file unreadable. The columns before it are
// already in the grid, and the load stops there, so the good file ~3.col is not taken either.
TEST_F(TableFilesTest, UnreadableColumnFileStopsTheLoad)
{
    tmp.Put("wMorvane.ini", "[RESULT]\r\nRowCount=3\r\n");
    tmp.Put("~0.col", "N\r\n1\r\n2\r\n");
    tmp.Put("~1.col", "Ship\r\nA\r\nB\r\n");
    std::filesystem::create_directory(tmp.Path("~2.col"));
    tmp.Put("~3.col", "Mass\r\n1\r\n2\r\n");
    try {
        Load();
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(tmp.Path("~2.col")), std::string::npos) << e.what();
    }
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"N", "1", "2"}));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"Ship", "A", "B"}));
    // Three rows, because RowCount was applied before the columns were read; caption and blanks
    // are those of the set-up.
    EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"Count", "", ""}));
    EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"MassShip", "", ""}));
}

// A load that could not read a file leaves the whole table on disk as it was: neither save writes
// any of the nine files, even once the file can be read again (a column file held by a scanner or
// a sync client during the start, an online-only file while offline).
TEST_F(TableFilesTest, AfterALoadThatLeftFilesUnreadNoSaveWritesTheTable)
{
    const std::vector<std::string> columns = {"~0.col", "~1.col", "~2.col", "~3.col",
                                              "~4.col", "~5.col", "~6.col", "~7.col"};
    // The unread list starts at the failing file and runs to the end in load order, settings first
    // and then the columns. If ~3.col fails, ~0.col to ~2.col are loaded and five names are
    // reported.
    const struct {
        const char* unreadable;
        std::vector<std::string> unread;  // what the load reports
        // With ~0.col unread the grid already has its four rows from RowCount; with the settings
        // unread it stays at the two rows of the set-up.
        std::vector<std::string> shown;   // column 1 after the load
    } cases[] = {
        {"~3.col", {"~3.col", "~4.col", "~5.col", "~6.col", "~7.col"}, {"Ship", "A", "B", "C"}},
        {"~0.col", columns, {"NameShip", "", "", ""}},
        // Without the row count nothing of the table is taken.
        {"wMorvane.ini",
         {"wMorvane.ini", "~0.col", "~1.col", "~2.col", "~3.col", "~4.col", "~5.col", "~6.col", "~7.col"},
         {"NameShip", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unreadable);
        TempFolder folder;
        folder.Put("wMorvane.ini", "[RESULT]\r\nRowCount=4\r\nSpeedFleet=9.000\r\n");
        // Files other than ~1.col carry their own name as the caption, so a column loaded by
        // mistake is told apart from the set-up.
        for (const std::string& name : columns)
            folder.Put(name, name == "~1.col" ? "Ship\r\nA\r\nB\r\nC\r\n" : name + "\r\nx\r\n");
        const std::string kept = folder.Get(c.unreadable);
        std::filesystem::remove(folder.Path(c.unreadable));

        CellGrid g;
        SetupFleetTable(g);
        StoredFields f;
        UnreadFiles unread;
        {
            // Lives in this inner block alone, so its lifetime is over before the real file is put
            // back.
            const UnreadableFile held(folder.Path(c.unreadable));
            ExpectFileErrorNaming([&] { LoadSettingsAndColumns(folder.Dir(), g, f, unread); },
                                  folder.Path(c.unreadable));
        }
        EXPECT_EQ(unread, c.unread);
        EXPECT_EQ(Column(g, 1), c.shown);
        // Had ~4.col been loaded, the caption would read "~4.col".
        EXPECT_EQ(Column(g, 4)[0], "MassDrive");  // the columns after the failure keep the set-up

        // Readable again, with what it held before the start.
        std::filesystem::remove(folder.Path(c.unreadable));
        folder.Put(c.unreadable, kept);
        std::vector<std::string> before;
        // Taken after the file is back, so the comparison below covers all nine files, the failing
        // one included.
        for (const std::string& name : TableFileNames()) before.push_back(folder.Get(name));

        // Row count and a cell now differ from the disk, so a save that went through would show up
        // in the bytes.
        g.SetRowCount(g.RowCount() + 1);  // the player worked on
        g.SetCell(ColShipName, g.RowCount() - 1, "new");
        // Both saves refuse with false rather than an exception, and both get the list the failed
        // load filled.
        EXPECT_FALSE(SaveAfterCalculation(folder.Dir(), g, {"1.000", "2", true}, unread));
        EXPECT_FALSE(SaveAtClose(folder.Dir(), g, f, "03.11.2002", unread));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(folder.Get(TableFileNames()[i]), before[i]) << TableFileNames()[i];
        std::set<std::string> names;
        for (const std::string& name : TableFileNames()) names.insert(name);
        // No further file may be left in the folder by the refused saves.
        EXPECT_EQ(folder.Names(), names);

        // A later start reads the table whole, and saves again.
        CellGrid again;
        SetupFleetTable(again);
        // The same list is passed in with its old names; a load that succeeds must empty it, or
        // the save below would refuse.
        LoadSettingsAndColumns(folder.Dir(), again, f, unread);
        EXPECT_TRUE(unread.empty());
        EXPECT_EQ(Column(again, 1), (std::vector<std::string>{"Ship", "A", "B", "C"}));
        EXPECT_TRUE(SaveAtClose(folder.Dir(), again, f, "03.11.2002", unread));
    }
}

// Files that are not there are no unread files: a table of fewer files loads and saves as ever.
TEST_F(TableFilesTest, MissingFilesAreNotUnread)
{
    tmp.Put("~2.col", "Count\r\n5\r\n");
    // A name from before shows that the load resets the list instead of adding to it.
    UnreadFiles unread{"stale"};
    LoadSettingsAndColumns(tmp.Dir(), grid, fields, unread);
    EXPECT_TRUE(unread.empty());
    EXPECT_EQ(grid.Cell(2, 1), "5");
    EXPECT_TRUE(SaveAtClose(tmp.Dir(), grid, fields, "03.11.2002", unread));
    // The default of two rows matches the two lines of the file, and "5" is no blank, so the close
    // writes the same bytes again.
    EXPECT_EQ(tmp.Get("~2.col"), "Count\r\n5\r\n");
}

TEST_F(TableFilesTest, ColumnFileHoldsEveryCellAsItIs)
{
    grid.SetRowCount(4);
    grid.SetCell(1, 1, "  Bee ");
    // CR, LF and NUL would break the line structure of the file, so each becomes one space: the CR
    // LF gives two spaces and the NUL one. Spaces at the ends of a cell stay.
    grid.SetCell(1, 2, "two\r\nlines\0x"s);
    // An empty cell still gets its own line break, which keeps the later rows in step; here the
    // last line stands for row 3.
    EXPECT_EQ(FormatColumnFile(grid, 1), "NameShip\r\n  Bee \r\ntwo  lines x\r\n\r\n"s);
    EXPECT_EQ(FormatColumnFile(grid, 0), "N\r\n1\r\n\r\n\r\n");
}

// This save leaves blanks as they are: row 2 of ~4.col and ~7.col is an empty line. It also stores
// the fields, with the spaces around " 3 " dropped.
TEST_F(TableFilesTest, SaveAfterCalculationWritesTableAndResult)
{
    FillCalculated();
    fields = {"2.000", " 3 ", true};
    SaveAfterCalculation(tmp.Dir(), grid, fields);
    EXPECT_EQ(tmp.Get("~0.col"), "N\r\n1\r\n2\r\nRES\r\n");
    EXPECT_EQ(tmp.Get("~4.col"), "MassDrive\r\n3.000\r\n\r\n30.000\r\n");
    EXPECT_EQ(tmp.Get("~7.col"), "Text\r\nscouts\r\n\r\n-\r\n");
    EXPECT_EQ(tmp.Get("wMorvane.ini"), "[RESULT]\r\nRowCount=4\r\nSpeedFleet=2.000\r\nMetaTow=3\r\nYesMetaTow=1\r\n");
    // The settings and the column files are all there is; nothing else may stay behind after a
    // save.
    std::set<std::string> expected{"wMorvane.ini"};
    for (int col = 0; col < kColumnFiles; ++col) expected.insert(ColumnFileName(col));
    EXPECT_EQ(tmp.Names(), expected);
}

// The close updates RowCount and SpeedFleet but leaves MetaTow=5 and YesMetaTow=1 in the file,
// although the fields say "7" and off. Other lines, such as the comment at the top, survive, and
// the COMMON section is added at the end.
TEST_F(TableFilesTest, SaveAtCloseFillsBlanksAndWritesCommon)
{
    FillCalculated();
    tmp.Put("wMorvane.ini", "; kept\r\n[RESULT]\r\nRowCount=9\r\nSpeedFleet=1.000\r\nMetaTow=5\r\nYesMetaTow=1\r\n");
    fields = {"2.000", "7", false};
    SaveAtClose(tmp.Dir(), grid, fields, "03.11.2002 14:05:09");
    // The blanks are filled in the grid itself, not just in the files, so the caller sees the
    // change.
    EXPECT_EQ(grid.Cell(4, 2), "0");
    EXPECT_EQ(grid.Cell(7, 2), "-");
    EXPECT_EQ(tmp.Get("~4.col"), "MassDrive\r\n3.000\r\n0\r\n30.000\r\n");
    EXPECT_EQ(tmp.Get("~7.col"), "Text\r\nscouts\r\n-\r\n-\r\n");
    EXPECT_EQ(tmp.Get("wMorvane.ini"),
              "; kept\r\n[RESULT]\r\nRowCount=4\r\nSpeedFleet=2.000\r\nMetaTow=5\r\nYesMetaTow=1\r\n"
              "\r\n[COMMON]\r\nVornex=for Tavrena\r\nNamePrg=wMorvane\r\nVersion=1.3  (03.11.2002)\r\n"
              "AnyInfo=Use with Vexar via Clipboard\r\n(c)=(c) 2002 Tavrena Team\r\n"
              "http=tavrena.example.org/wmorvane/\r\nDateClosePrg=03.11.2002 14:05:09\r\n");
}

// The metatechnology value and box reach the file only through a calculation; the close keeps the table.
TEST_F(TableFilesTest, SavedTableLoadsBack)
{
    FillCalculated();
    // This call stores 1.5 and on; the close below is given 9 and off, and the load must still
    // return 1.5 and on.
    SaveAfterCalculation(tmp.Dir(), grid, {"2.000", "1.5", true});
    grid.SetCell(1, 1, "Wasp");
    SaveAtClose(tmp.Dir(), grid, {"2.000", "9", false}, "03.11.2002");

    CellGrid loaded;
    SetupFleetTable(loaded);
    LoadSettingsAndColumns(tmp.Dir(), loaded, fields);
    ASSERT_EQ(loaded.RowCount(), 4);
    // The comparison works for the blank cells of row 2 too, because the close filled them in the
    // grid before it wrote them.
    for (int col = 0; col < kFleetColumns; ++col) EXPECT_EQ(Column(loaded, col), Column(grid, col)) << col;
    EXPECT_EQ(loaded.Cell(1, 1), "Wasp");
    EXPECT_EQ(fields.speed, "2.000");
    EXPECT_EQ(fields.meta, "1.5");
    EXPECT_TRUE(fields.metaOn);
}

// Which file of the sequence fails; the files before it are new, the files after it old.
TEST_F(TableFilesTest, FailedSaveStopsAtTheFailingFile)
{
    // The order in which a save writes: columns from 0 upwards, then the settings.
    std::vector<std::string> order;
    for (int col = 0; col < kColumnFiles; ++col) order.push_back(ColumnFileName(col));
    order.push_back("wMorvane.ini");
    // Stays unchanged in each case, as a failure in a column stops the save before it reaches the
    // settings.
    const std::string oldIni = "[RESULT]\r\nRowCount=2\r\n";

    for (const bool atClose : {false, true}) {
        for (const std::string failing : {"~0.col", "~3.col", "~7.col", "wMorvane.ini"}) {
            const std::string label = failing + (atClose ? " at close" : " after calculation");
            TempFolder folder;
            for (const auto& name : order) folder.Put(name, name == "wMorvane.ini" ? oldIni : "old\r\n");
            std::filesystem::remove(folder.Path(failing));
            // A folder in the file's place makes the write to that name fail.
            std::filesystem::create_directory(folder.Path(failing));

            CellGrid g;
            SetupFleetTable(g);
            // Three rows with a new cell, so a written column differs from the "old" placeholder:
            // ~0.col becomes N, 1, 2.
            g.SetRowCount(3);
            g.SetCell(0, 2, "2");
            bool threw = false;
            try {
                if (atClose)
                    SaveAtClose(folder.Dir(), g, fields, "03.11.2002");
                else
                    SaveAfterCalculation(folder.Dir(), g, fields);
            } catch (const FileError& e) {
                threw = true;
                EXPECT_NE(std::string(e.what()).find(folder.Path(failing)), std::string::npos)
                    << label << ": " << e.what();
            }
            EXPECT_TRUE(threw) << label;
            bool before = true;
            // Walks the files in write order, and the flag flips at the failing one. For ~3.col,
            // files 0 to 2 must be new and 4 to 7 still old. The expected text is formatted from
            // the grid as the save left it, with the digit in the name as the column: "~2.col"
            // gives 2.
            for (const auto& name : order) {
                if (name == failing) {
                    before = false;
                    EXPECT_TRUE(std::filesystem::is_directory(folder.Path(name))) << label;
                    continue;
                }
                if (name == "wMorvane.ini")
                    EXPECT_EQ(folder.Get(name), oldIni) << label;  // the settings come last
                else if (before)
                    EXPECT_EQ(folder.Get(name), FormatColumnFile(g, name[1] - '0')) << label << " " << name;
                else
                    EXPECT_EQ(folder.Get(name), "old\r\n") << label << " " << name;
            }
            // A failed save must not leave extra files next to the table.
            EXPECT_EQ(folder.Names(), std::set<std::string>(order.begin(), order.end())) << label;
        }
    }
}

// The save does not create the folder. Column 0 is written first, so its path is the one in the
// error.
TEST_F(TableFilesTest, SaveIntoMissingFolderNamesTheFirstFile)
{
    const std::string dir = tmp.Path("gone/");
    try {
        SaveAfterCalculation(dir, grid, fields);
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(dir + "~0.col"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// A table beside the program ("app") and a per-user folder ("user") that may hold one already.
class TakeTableFilesTest : public ::testing::Test {
protected:
    TakeTableFilesTest()
    {
        std::filesystem::create_directory(tmp.Path("app"));
        std::filesystem::create_directory(tmp.Path("user"));
    }
    // The nine names that make up a table, settings first.
    static std::vector<std::string> AllNames()
    {
        std::vector<std::string> names{kSettingsFile};
        for (int col = 0; col < kColumnFiles; ++col) names.push_back(ColumnFileName(col));
        return names;
    }
    // Bytes the load would change if it ever touched them: cp1251, a lone CR, NUL, no final break.
    static std::string Bytes(const std::string& name)
    {
        // The name in front makes each file's content different, so a copy under the wrong name
        // would be noticed. The s suffix keeps the bytes after the NUL.
        return name + "\r\n\xCA\xF0\xE5\xE9\xF1\xE5\xF0\r\n\r\nx\ry\0z"s;
    }
    void PutTable(const std::string& dir)
    {
        for (const std::string& name : AllNames()) tmp.Put(dir + "/" + name, Bytes(name));
    }
    // Lists folders as well as files, by their bare names.
    std::set<std::string> Names(const std::string& dir) const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp.Path(dir)))
            names.insert(e.path().filename().string());
        return names;
    }
    // One path is passed without a closing slash and one with it, so both spellings are covered.
    bool Take() { return TakeTableFiles(tmp.Path("app"), tmp.Path("user") + "/"); }

    TempFolder tmp;
};

TEST_F(TakeTableFilesTest, EmptyUserFolderTakesEveryFileByteForByteAndLoadsIt)
{
    PutTable("app");
    // Not one of the nine names, so it must stay out of the user folder.
    tmp.Put("app/notes.txt", "not ours");
    ASSERT_TRUE(Take());
    const std::vector<std::string> names = AllNames();
    EXPECT_EQ(Names("user"), std::set<std::string>(names.begin(), names.end()));
    for (const std::string& name : names) {
        EXPECT_EQ(tmp.Get("user/" + name), Bytes(name)) << name;
        EXPECT_EQ(tmp.Get("app/" + name), Bytes(name)) << name;
    }
    // Taken once: the next start finds a table there and leaves it.
    tmp.Put("app/wMorvane.ini", "[RESULT]\r\nRowCount=9\r\n");
    // The new settings in app are ignored, since the user folder now holds a table; its copy keeps
    // the first bytes.
    EXPECT_FALSE(Take());
    EXPECT_EQ(tmp.Get("user/wMorvane.ini"), Bytes("wMorvane.ini"));

    // What a player saw beside the program is what the load gives from the per-user folder.
    PutTable("app");
    tmp.Put("app/wMorvane.ini", "[RESULT]\r\nRowCount=3\r\nSpeedFleet=7.250\r\nYesMetaTow=1\r\n");
    tmp.Put("app/~1.col", "NameShip\r\nTug\r\nBarge\r\n");
    // The user folder is emptied first, or the table from the first half would stop this
    // take-over.
    std::filesystem::remove_all(tmp.Path("user"));
    std::filesystem::create_directory(tmp.Path("user"));
    ASSERT_TRUE(Take());
    CellGrid grid;
    SetupFleetTable(grid);
    StoredFields fields;
    LoadSettingsAndColumns(tmp.Path("user") + "/", grid, fields);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"NameShip", "Tug", "Barge"}));
    EXPECT_EQ(fields.speed, "7.250");
    EXPECT_TRUE(fields.metaOn);
}

// A single name is enough to block the take-over, and a folder under that name counts as much as a
// file. The user folder must then hold that one entry and nothing from app.
TEST_F(TakeTableFilesTest, AnyOneOfTheNineNamesInTheUserFolderIsATable)
{
    for (const std::string& name : AllNames()) {
        for (const char* kind : {"a file", "a folder"}) {
            SCOPED_TRACE(name + " as " + kind);
            std::filesystem::remove_all(tmp.Path("user"));
            std::filesystem::create_directory(tmp.Path("user"));
            PutTable("app");
            const std::string at = tmp.Path("user/" + name);
            if (kind == std::string("a file"))
                tmp.Put("user/" + name, "mine");
            else
                std::filesystem::create_directory(at);
            EXPECT_FALSE(Take());
            EXPECT_EQ(Names("user"), std::set<std::string>{name});
            if (kind == std::string("a file")) {
                EXPECT_EQ(tmp.Get("user/" + name), "mine");
            }
        }
    }
}

// Missing names and the folder called ~2.col are passed over without an error; two regular files
// are enough for the result to be true.
TEST_F(TakeTableFilesTest, TakesTheRegularFilesThatAreThereAndNothingElse)
{
    tmp.Put("app/wMorvane.ini", Bytes("wMorvane.ini"));
    tmp.Put("app/~1.col", Bytes("~1.col"));
    std::filesystem::create_directory(tmp.Path("app/~2.col"));
    ASSERT_TRUE(Take());
    EXPECT_EQ(Names("user"), (std::set<std::string>{"wMorvane.ini", "~1.col"}));
    EXPECT_EQ(tmp.Get("user/~1.col"), Bytes("~1.col"));
}

TEST_F(TakeTableFilesTest, NothingToTakeLeavesTheUserFolderEmpty)
{
    // In turn an empty folder, one that does not exist, and a path that leads through a regular
    // file. None of them may raise an error.
    for (const char* program : {"app", "gone", "file/app"}) {
        SCOPED_TRACE(program);
        tmp.Put("file", "x");
        EXPECT_FALSE(TakeTableFiles(tmp.Path(program), tmp.Path("user")));
        EXPECT_TRUE(Names("user").empty());
    }
}

// The same folder is spelled with and without a closing slash, on either side, so comparing the
// plain strings would not be enough.
TEST_F(TakeTableFilesTest, TheSameFolderIsLeftAlone)
{
    tmp.Put("user/notes.txt", "x");
    EXPECT_FALSE(TakeTableFiles(tmp.Path("user"), tmp.Path("user") + "/"));
    EXPECT_FALSE(TakeTableFiles(tmp.Path("user/"), tmp.Path("user")));
    EXPECT_EQ(Names("user"), std::set<std::string>{"notes.txt"});
}

// A file that cannot be read stops the copy, names itself, and the files already copied go
// again: half a table would pass for the player's own at the next start and hide the rest.
TEST_F(TakeTableFilesTest, AFileThatCannotBeReadTakesNothing)
{
    PutTable("app");
    std::filesystem::remove(tmp.Path("app/~3.col"));
    const UnreadableFile unreadable(tmp.Path("app/~3.col"));
    ExpectFileErrorNaming([&] { Take(); }, tmp.Path("app/~3.col"));
    EXPECT_TRUE(Names("user").empty());
    // A file that could be read is still in place: the take-over copies and does not move.
    EXPECT_EQ(tmp.Get("app/~2.col"), Bytes("~2.col"));
}

TEST(CloseDateTimeText, LeavesOutMidnight)
{
    // With the flag off, date and time are joined by a space; with it on, the time text "0:00:00"
    // is dropped and the date stands alone.
    EXPECT_EQ(CloseDateTimeText("03.11.2002", "14:05:09", false), "03.11.2002 14:05:09");
    EXPECT_EQ(CloseDateTimeText("03.11.2002", "0:00:00", true), "03.11.2002");
}

}  // namespace
