// The fleet document: the table of ship groups with everything the commands on it need (the undo
// history, the data folder and the files a load left unread, the viewer's column map and the paste
// in progress). Every command is a method that returns what happened; none knows a widget or opens
// a box, so the window shows the result and a test runs the command without a display.
//
// A paste is a job in slices: the window starts it, runs one slice, lets the screen repaint and
// take input, runs the next. What may run between two slices is decided in Allows() alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/fleetcalc.h"
#include "paste/groupline.h"
#include "store/tablefiles.h"
#include "table/cellgrid.h"
#include "table/history.h"

// What a command did. Texts are UTF-8, as the core's error texts are.
struct CommandResult {
    bool refused = false;  // not run: a paste job was running (Allows)
    std::string error;     // the command stopped here; what it did before stays
    std::string message;   // to tell the player (after the error, when both are set)
    bool beep = false;     // the message comes with the error sound
    bool idle = false;     // nothing to do (no step to undo or redo)
    std::string told;      // what a screen reader is told the command did, briefly
    int rowsBefore = 0;    // the table's data rows before and after
    int rowsAfter = 0;
    bool Failed() const { return !error.empty(); }
};

struct CalculationResult : CommandResult {
    bool calculated = false;  // the totals are new and the summary row was appended
    FleetTotals totals;
};

// The metatechnology fields of the window, cp1251 as typed.
struct MetaFields {
    std::string value = "1";
    bool on = false;
};

class FleetDocument {
public:
    // The commands that a running paste job could break, and those that may run between its slices.
    enum class Command { AddRow, ClearRow, DeleteLastRow, ClearTable, Calculate, Report, Undo, Redo, Paste };

    // undoBudget: the bytes the undo history may keep (History).
    explicit FleetDocument(size_t undoBudget = History::kDefaultBudget);
    ~FleetDocument();
    FleetDocument(const FleetDocument&) = delete;
    FleetDocument& operator=(const FleetDocument&) = delete;

    CellGrid& Grid() { return grid_; }
    const CellGrid& Grid() const { return grid_; }
    const History& UndoHistory() const { return *history_; }
    // The fleet speed as the window shows it; the calculation and undo change it.
    const std::string& Speed() const { return speed_; }
    const ColumnMap& Columns() const { return columnMap_; }

    // Whether the command may run now. While a paste job runs, everything that reads or replaces the
    // whole table is refused (the calculation, the report, the clear of the table, undo, redo and a
    // second paste); the row commands may run between its lines, as the player's keys do.
    bool Allows(Command command) const;
    // The clipboard watch looks at the clipboard only when no paste job runs: a tick in the middle
    // of one looks again later.
    bool WatchMayLook() const { return !pasteJob_; }

    // Start: the table's columns and captions, editable in place. Load: the settings and column
    // files of dir (the data folder, trailing separator); the fields read come back in fields
    // even when a column file failed. shownFolder names dir for the player.
    void SetUp();
    CommandResult Load(const std::string& dir, const std::string& shownFolder, StoredFields& fields);

    // The row commands, each one undo step.
    CommandResult AddRow();
    CommandResult ClearCurrentRow();
    CommandResult DeleteLastRow();
    CommandResult ClearWholeTable();  // once the player said OK

    // Fills blank cells, writes each row's speed and the summary row, then the save that follows a
    // calculation. One undo step, closed before the result is returned, errors included: nothing
    // that happens while the window shows the error joins it.
    CalculationResult Calculate(const MetaFields& meta);
    // Fills blank cells and writes the text report to path (a core path). dateTime as the system
    // writes it.
    CommandResult SaveReport(const std::string& path, const std::string& dateTime, const MetaFields& meta);
    // The close's save; false in saved (with the message, if any) when a load left files unread or
    // the table is kept as it is.
    CommandResult SaveAtClose(const std::string& dateTime, const MetaFields& meta, bool& saved);
    // The table shown is not to be saved at all (it could not be taken where it belongs, or no
    // folder can hold it): files join the unread ones, so no save writes any file; closeNote,
    // unless empty, is what the close tells instead of the unread files' text.
    void KeepTableAsItIs(const std::vector<std::string>& files, const std::string& closeNote);

    // Idle with a message when a step too large to keep cut the history there.
    CommandResult Undo();
    CommandResult Redo();

    // A cell typed in place is one step: around the editor's commit.
    void BeginEdit();
    void EndEdit();

    // The paste job. StartPaste opens its undo step (one step however many rows, cells typed
    // meanwhile included); PasteText takes the clipboard's text (cp1251) and reads its header;
    // RunPasteSlice adds rows until due() says the window's turn has come after a step, and gives
    // true once every line is in; EndPaste closes the job (always, also after a failure).
    CommandResult StartPaste();
    CommandResult PasteText(std::string_view cpText);
    bool RunPasteSlice(const std::function<bool()>& due, CommandResult& result);
    CommandResult EndPaste();
    bool Pasting() const { return pasteJob_ != nullptr; }
    // The line list of the last paste (the header first); the watch's switch forgets it.
    const std::vector<std::string>& PasteLines() const { return lines_; }
    void ForgetPasteLines() { lines_.clear(); }

    // After a load that left files unread: the table's files stay as they are; what to tell.
    std::string KeptTableText(bool atClose) const;
    const UnreadFiles& Unread() const { return unread_; }
    const std::string& DataDir() const { return dir_; }

private:
    struct PasteJob;
    class Step;

    int DataRows() const { return grid_.RowCount() - 1; }
    CommandResult Begin(Command command) const;
    void End(CommandResult& result) const;
    StoredFields Fields(const MetaFields& meta) const;
    // A history step's extra: the speed and what the step does.
    std::string Extra(const char* what) const;
    // Takes back the speed of an undone or redone step (none: idle) and tells what it was.
    void Restored(const std::optional<std::string>& extra, bool undo, CommandResult& result);

    CellGrid grid_;
    std::unique_ptr<History> history_;
    std::string speed_ = "0.000";
    std::string dir_;
    std::string shownFolder_;
    UnreadFiles unread_;
    std::optional<std::string> keptCloseNote_;
    ColumnMap columnMap_;
    std::vector<std::string> lines_;
    std::unique_ptr<PasteJob> pasteJob_;
};
