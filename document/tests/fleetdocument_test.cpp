// The fleet document's commands without a window: what each returns, what it leaves in the table
// and in the undo history, and what a paste job lets in between its slices.
#include "document/fleetdocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../store/tests/fixtures.h"
#include "../../store/tests/tempdir.h"
#include "table/fleet.h"
#include "text/numbers.h"

namespace {

const std::string kHeader = "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE";

// The viewer's copy: the header and one group line per name, ship mass 10, drive 5, tech 2.
std::string Copy(const std::vector<std::string>& names)
{
    std::string text = kHeader + "\r\n";
    for (size_t i = 0; i < names.size(); ++i)
        text += std::to_string(i + 1) + " 1 " + names[i] + " 15 5 2 20 F1 IN_ORBIT Rx\r\n";
    return text;
}

std::vector<std::string> Names(int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("ship" + std::to_string(i));
    return names;
}

// Column 1 of every data row.
std::vector<std::string> ShipNames(const FleetDocument& doc)
{
    std::vector<std::string> names;
    for (int row = 1; row < doc.Grid().RowCount(); ++row) names.push_back(doc.Grid().Cell(ColShipName, row));
    return names;
}

// A document set up over an empty folder, as at a first start.
class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetUp();
        StoredFields fields;
        const CommandResult loaded = doc.Load(folder.Dir(), folder.Dir(), fields);
        ASSERT_FALSE(loaded.Failed()) << loaded.error;
    }
    // A whole paste, one line per slice, with between: run before each slice.
    CommandResult Paste(const std::string& text, const std::function<void(int)>& between = nullptr)
    {
        CommandResult result = doc.StartPaste();
        if (result.refused) return result;
        result = doc.PasteText(text);
        int slice = 0;
        bool done = result.Failed() || !result.message.empty();
        while (!done) {
            if (between) between(slice);
            done = doc.RunPasteSlice([] { return true; }, result);
            ++slice;
        }
        doc.EndPaste();
        return result;
    }
    void Row(int row, const std::vector<std::string>& cells)
    {
        for (size_t col = 0; col < cells.size(); ++col) doc.Grid().SetCell(static_cast<int>(col) + 1, row, cells[col]);
    }

    TempFolder folder;
    FleetDocument doc;
    const MetaFields meta{"1", false};
};

TEST_F(Document, RowCommandsSayHowManyRowsTheyLeft)
{
    struct Case {
        const char* name;
        CommandResult (FleetDocument::*command)();
        int before, after;
    };
    const std::vector<Case> cases = {
        {"add", &FleetDocument::AddRow, 1, 2},
        {"add again", &FleetDocument::AddRow, 2, 3},
        {"clear the current", &FleetDocument::ClearCurrentRow, 3, 3},
        {"delete the last", &FleetDocument::DeleteLastRow, 3, 2},
        {"delete the last", &FleetDocument::DeleteLastRow, 2, 1},
        {"nothing below one", &FleetDocument::DeleteLastRow, 1, 1},
        {"clear all", &FleetDocument::ClearWholeTable, 1, 1},
    };
    for (const Case& c : cases) {
        const CommandResult r = (doc.*c.command)();
        EXPECT_FALSE(r.refused) << c.name;
        EXPECT_EQ(r.rowsBefore, c.before) << c.name;
        EXPECT_EQ(r.rowsAfter, c.after) << c.name;
    }
}

TEST_F(Document, CalculationShowsTheSpeedSavesAndIsOneUndoStep)
{
    doc.AddRow();
    Row(1, {"a", "1", "10", "5", "2"});
    Row(2, {"b", "1", "10", "5", "1"});
    const std::string loaded = doc.Speed();
    const CalculationResult r = doc.Calculate(meta);
    ASSERT_FALSE(r.Failed()) << r.error;
    EXPECT_TRUE(r.calculated);
    const std::string speed = doc.Speed();
    EXPECT_EQ(speed, FixedText(r.totals.F, 3));
    EXPECT_NE(speed, "0.000");
    EXPECT_TRUE(IsSummaryRow(doc.Grid()));
    EXPECT_EQ(doc.Grid().Row(), doc.Grid().RowCount() - 1);
    EXPECT_EQ(r.rowsAfter, 3);
    EXPECT_NE(folder.Get("~0.col"), "<missing>");
    EXPECT_NE(folder.Get(kSettingsFile).find("SpeedFleet=" + speed), std::string::npos);

    const CommandResult undone = doc.Undo();
    EXPECT_EQ(undone.rowsAfter, 2);
    EXPECT_EQ(doc.Speed(), loaded);
    EXPECT_FALSE(IsSummaryRow(doc.Grid()));
    doc.Redo();
    EXPECT_EQ(doc.Speed(), speed);
    EXPECT_TRUE(IsSummaryRow(doc.Grid()));
}

// The error box of a failed calculation is shown after the command returned: a paste that comes
// meanwhile (the watch's) is a step of its own, and one undo takes only it away.
TEST_F(Document, FailedCalculationLeavesNoStepOpen)
{
    Row(1, {"a", "1", "10", "5", "2"});
    const CalculationResult r = doc.Calculate(MetaFields{"3", true});
    EXPECT_EQ(r.error, "Деление на ноль");
    EXPECT_FALSE(r.calculated);
    EXPECT_EQ(doc.Speed(), "0.000");
    EXPECT_EQ(folder.Get(kSettingsFile), "<missing>");
    const size_t steps = doc.UndoHistory().UndoSteps();

    EXPECT_FALSE(Paste(Copy({"late"})).Failed());
    EXPECT_EQ(doc.UndoHistory().UndoSteps(), steps + 1);
    doc.Undo();
    EXPECT_EQ(ShipNames(doc), (std::vector<std::string>{"a"}));
    EXPECT_EQ(doc.Grid().Cell(ColShipSpeed, 1), "20.000");  // what the calculation wrote stays
}

TEST_F(Document, PasteJobRefusesWhatWouldBreakItBetweenSlices)
{
    // A table with a calculated summary row: the paste turns it into an empty numbered row.
    Row(1, {"first", "1", "10", "5", "2"});
    ASSERT_TRUE(doc.Calculate(meta).calculated);
    const std::vector<std::string> pasted = Names(12);
    std::vector<std::string> refusals;
    const CommandResult r = Paste(Copy(pasted), [&](int slice) {
        EXPECT_TRUE(doc.Pasting());
        EXPECT_FALSE(doc.WatchMayLook());
        const std::string speed = doc.Speed();
        const CalculationResult calc = doc.Calculate(meta);
        if (calc.refused && !calc.calculated && doc.Speed() == speed) refusals.push_back("calculate");
        if (doc.ClearWholeTable().refused) refusals.push_back("clear");
        if (doc.Undo().refused) refusals.push_back("undo");
        if (doc.Redo().refused) refusals.push_back("redo");
        if (doc.SaveReport(folder.Path("report.txt"), "now", meta).refused) refusals.push_back("report");
        if (doc.StartPaste().refused) refusals.push_back("paste");
        EXPECT_EQ(refusals.size(), 6u * (slice + 1)) << "slice " << slice;
    });
    ASSERT_FALSE(r.Failed()) << r.error;
    EXPECT_FALSE(doc.Pasting());
    EXPECT_TRUE(doc.WatchMayLook());
    EXPECT_EQ(folder.Get("report.txt"), "<missing>");

    std::vector<std::string> expected = {"first", ""};
    expected.insert(expected.end(), pasted.begin(), pasted.end());
    EXPECT_EQ(ShipNames(doc), expected);
    EXPECT_FALSE(IsSummaryRow(doc.Grid()));
    for (int row = 1; row < doc.Grid().RowCount(); ++row)
        EXPECT_EQ(doc.Grid().Cell(ColNumber, row), std::to_string(row)) << "row " << row;

    // Once it ended, all of it is one step, and the commands run again.
    EXPECT_TRUE(doc.Calculate(meta).calculated);
    EXPECT_TRUE(IsSummaryRow(doc.Grid()));
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(ShipNames(doc), (std::vector<std::string>{"first", "-"}));
    EXPECT_TRUE(IsSummaryRow(doc.Grid()));
}

TEST_F(Document, RowCommandsBetweenSlicesJoinThePaste)
{
    bool deleted = false;
    const CommandResult r = Paste(Copy({"a", "b", "c"}), [&](int) {
        // The row just added and not yet filled goes: its cells go nowhere.
        if (!deleted && doc.Grid().Cell(ColShipName, doc.Grid().RowCount() - 1).empty() && doc.Grid().RowCount() == 3) {
            EXPECT_FALSE(doc.DeleteLastRow().refused);
            deleted = true;
        }
    });
    ASSERT_FALSE(r.Failed()) << r.error;
    EXPECT_TRUE(deleted);
    EXPECT_EQ(ShipNames(doc), (std::vector<std::string>{"", "b", "c"}));
    EXPECT_EQ(doc.UndoHistory().UndoSteps(), 1u);
    doc.Undo();
    EXPECT_EQ(ShipNames(doc), (std::vector<std::string>{""}));
}

TEST_F(Document, PasteOfWhatIsNoCopyOfTheViewer)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no header", "hello world\r\n1 2 3\r\n", "Незнакомые данные !!!"},
        {"a blank header", "\r\n1 2 3\r\n", "Незнакомые данные !!!"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        const CommandResult r = Paste(c.text);
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(r.beep, !c.message.empty()) << c.name;
        EXPECT_EQ(doc.Grid().RowCount(), 2) << c.name;
        EXPECT_FALSE(doc.Pasting()) << c.name;
    }
    EXPECT_EQ(doc.UndoHistory().UndoSteps(), 0u);
}

TEST_F(Document, PasteStopsAtALineThatDoesNotConvert)
{
    const std::string text =
        Copy({"a"}) + "2 1 b 1e308 2.5 1e308 12.5 F1 IN_ORBIT Rx\r\n" + Copy({"c"}).substr(kHeader.size() + 2);
    const CommandResult r = Paste(text);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ShipNames(doc), (std::vector<std::string>{"", "a"}));
    EXPECT_FALSE(doc.Pasting());
}

TEST_F(Document, SlicesEndWhenTheWindowsTurnComes)
{
    ASSERT_FALSE(doc.StartPaste().refused);
    ASSERT_FALSE(doc.PasteText(Copy(Names(5))).Failed());
    CommandResult result;
    int steps = 0;
    // Never due: one slice does it all.
    EXPECT_TRUE(doc.RunPasteSlice([&] { return ++steps, false; }, result));
    EXPECT_EQ(steps, 10);  // a row added, its cells written, for each line
    EXPECT_EQ(doc.Grid().RowCount(), 7);
    doc.EndPaste();
}

TEST_F(Document, LoadThatLeftFilesUnreadKeepsThemAsTheyAre)
{
    folder.Put(kSettingsFile, "[RESULT]\r\nRowCount=3\r\nSpeedFleet=7.500\r\n");
    folder.Put("~0.col", "N\r\n1\r\n2\r\n");
    const UnreadableFile unreadable(folder.Path("~1.col"));
    FleetDocument other;
    other.SetUp();
    StoredFields fields;
    const CommandResult loaded = other.Load(folder.Dir(), "shown", fields);
    EXPECT_FALSE(loaded.error.empty());
    EXPECT_NE(loaded.message.find("~1.col"), std::string::npos);
    EXPECT_NE(loaded.message.find("shown"), std::string::npos);
    EXPECT_EQ(other.Speed(), "7.500");
    EXPECT_EQ(fields.speed, "7.500");

    const std::string before = folder.Get(kSettingsFile);
    EXPECT_TRUE(other.Calculate(meta).calculated);
    bool saved = true;
    const CommandResult closed = other.SaveAtClose("today", meta, saved);
    EXPECT_FALSE(saved);
    EXPECT_NE(closed.message.find("Таблица не сохранена"), std::string::npos);
    EXPECT_EQ(folder.Get(kSettingsFile), before);
}

TEST_F(Document, ReportAndCloseWriteTheirFiles)
{
    Row(1, {"a", "1", "10", "5", "2"});
    const CommandResult report = doc.SaveReport(folder.Path("report.txt"), "01.02.2003 04:05:06", meta);
    ASSERT_FALSE(report.Failed()) << report.error;
    EXPECT_NE(folder.Get("report.txt").find("01.02.2003 04:05:06"), std::string::npos);
    EXPECT_EQ(doc.Grid().Cell(ColText, 1), "-");  // blank cells were filled

    const CommandResult failed = doc.SaveReport(folder.Path("no/such/folder/r.txt"), "x", meta);
    EXPECT_FALSE(failed.error.empty());

    bool saved = false;
    const CommandResult closed = doc.SaveAtClose("01.02.2003", meta, saved);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(closed.message.empty());
    EXPECT_NE(folder.Get(kSettingsFile).find("01.02.2003"), std::string::npos);
}

// A table that could not be taken where it belongs: neither the calculation nor the close writes a
// file, and the close tells the note it was given (none when it is empty) instead of the unread text.
TEST_F(Document, TableKeptAsItIsIsNeverWritten)
{
    for (const std::string note : {"kept beside the program", ""}) {
        SCOPED_TRACE("note \"" + note + "\"");
        TempFolder kept;
        FleetDocument other;
        other.SetUp();
        StoredFields fields;
        ASSERT_FALSE(other.Load(kept.Dir(), kept.Dir(), fields).Failed());
        other.KeepTableAsItIs(TableFileNames(), note);
        other.Grid().SetCell(ColShipName, 1, "a");
        const CalculationResult calculated = other.Calculate(meta);
        EXPECT_TRUE(calculated.calculated);
        EXPECT_FALSE(calculated.Failed()) << calculated.error;
        bool saved = true;
        const CommandResult closed = other.SaveAtClose("today", meta, saved);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(closed.Failed()) << closed.error;
        EXPECT_EQ(closed.message, note);
        EXPECT_FALSE(HoldsTable(kept.Dir()));
    }
}

// Undo says why nothing goes back only when a step too large to keep cut the history.
TEST_F(Document, UndoPastAStepTooLargeToKeepSaysWhy)
{
    FleetDocument small(4096);
    small.SetUp();
    StoredFields fields;
    ASSERT_FALSE(small.Load(folder.Dir(), folder.Dir(), fields).Failed());
    const CommandResult none = small.Undo();
    EXPECT_TRUE(none.idle);
    EXPECT_TRUE(none.message.empty());

    small.AddRow();
    CommandResult result = small.StartPaste();
    result = small.PasteText(Copy(Names(300)));
    while (!small.RunPasteSlice([] { return false; }, result)) {
    }
    small.EndPaste();
    ASSERT_FALSE(result.Failed()) << result.error;
    EXPECT_EQ(small.Grid().RowCount(), 303);  // the paste is in the table, not in the history
    const CommandResult cut = small.Undo();
    EXPECT_TRUE(cut.idle);
    EXPECT_NE(cut.message.find("Дальше отменить нельзя"), std::string::npos) << cut.message;
    EXPECT_EQ(small.Grid().RowCount(), 303);
}

}  // namespace
