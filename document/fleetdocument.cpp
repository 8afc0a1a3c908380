#include "document/fleetdocument.h"

#include <exception>
#include <utility>

#include "document/told.h"
#include "store/files.h"
#include "store/report.h"
#include "table/fleet.h"
#include "text/numbers.h"

namespace {

// A step's extra: the speed, then what the step did in words.
const char kWhatMark = '\x1f';

}  // namespace

// One action of the player's as one undo step, from construction to the end of the scope. The
// speed goes with each step: a calculation changes it, its undo brings it back. what names the
// action when it is undone or redone ("добавление строки").
class FleetDocument::Step {
public:
    Step(FleetDocument& doc, const char* what) : doc_(doc), what_(what) { doc_.history_->BeginStep(doc_.Extra(what_)); }
    ~Step() { doc_.history_->EndStep(doc_.Extra(what_)); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    FleetDocument& doc_;
    const char* what_;
};

struct FleetDocument::PasteJob {
    size_t next = 1;       // the line converted next (line 0 is the header)
    bool read = false;     // the header was recognised: there are lines to add
    bool header = false;   // read, even if a line then ended the paste
    int row = -1;          // the row added last, whose cells come next
    int added = 0;         // rows added so far
    bool rowLost = false;  // the player removed that row meanwhile: its cells go nowhere
    bool cellsDue = false;
    LineOutcome line;
};

namespace {

const char kEditWhat[] = "ввод в ячейку";
const char kPasteWhat[] = "вставка";

// Runs step; an exception's text becomes the result's error.
template <class F>
bool Guarded(CommandResult& result, F&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        result.error = e.what();
    } catch (...) {
        result.error = "Неизвестная ошибка";
    }
    return false;
}

}  // namespace

FleetDocument::FleetDocument(size_t undoBudget) : history_(std::make_unique<History>(grid_, undoBudget)) {}

FleetDocument::~FleetDocument() = default;

bool FleetDocument::Allows(Command command) const
{
    if (!pasteJob_) return true;
    switch (command) {
        case Command::AddRow:
        case Command::ClearRow:
        case Command::DeleteLastRow: return true;
        case Command::ClearTable:
        case Command::Calculate:
        case Command::Report:
        case Command::Undo:
        case Command::Redo:
        case Command::Paste: return false;
    }
    return false;
}

CommandResult FleetDocument::Begin(Command command) const
{
    CommandResult result;
    result.refused = !Allows(command);
    result.rowsBefore = result.rowsAfter = DataRows();
    return result;
}

void FleetDocument::End(CommandResult& result) const { result.rowsAfter = DataRows(); }

std::string FleetDocument::Extra(const char* what) const { return speed_ + kWhatMark + what; }

void FleetDocument::Restored(const std::optional<std::string>& extra, bool undo, CommandResult& result)
{
    result.idle = !extra;
    std::string what;
    if (extra) {
        const size_t mark = extra->find(kWhatMark);
        speed_ = extra->substr(0, mark);
        what = mark == std::string::npos ? std::string() : extra->substr(mark + 1);
        if (what.empty()) what = "изменение";
    }
    result.told = undo ? told::Undone(what) : told::Redone(what);
}

StoredFields FleetDocument::Fields(const MetaFields& meta) const { return StoredFields{speed_, meta.value, meta.on}; }

// ---------------------------------------------------------------------------------------------
// Start and close

void FleetDocument::SetUp()
{
    SetupFleetTable(grid_);
    grid_.editing = true;
}

CommandResult FleetDocument::Load(const std::string& dir, const std::string& shownFolder, StoredFields& fields)
{
    CommandResult result = Begin(Command::ClearTable);
    dir_ = dir;
    shownFolder_ = shownFolder;
    // Loading is no step: the history starts empty and lives for the run. The settings are read
    // before the columns, so they stand even when a column file failed.
    const bool loaded = Guarded(result, [&] { LoadSettingsAndColumns(dir_, grid_, fields, unread_); });
    speed_ = fields.speed;
    if (!loaded && !unread_.empty()) result.message = KeptTableText(false);
    End(result);
    return result;
}

CommandResult FleetDocument::SaveAtClose(const std::string& dateTime, const MetaFields& meta, bool& saved)
{
    // The close saves whatever the table holds, a paste cut short included.
    CommandResult result = Begin(Command::AddRow);
    saved = false;
    const StoredFields fields = Fields(meta);
    if (!Guarded(result, [&] { saved = ::SaveAtClose(dir_, grid_, fields, dateTime, unread_); })) return result;
    // The files the load left unread stay as they are; the window closes all the same.
    if (!saved) result.message = keptCloseNote_ ? *keptCloseNote_ : KeptTableText(true);
    End(result);
    return result;
}

void FleetDocument::KeepTableAsItIs(const std::vector<std::string>& files, const std::string& closeNote)
{
    unread_.insert(unread_.end(), files.begin(), files.end());
    keptCloseNote_ = closeNote;
}

std::string FleetDocument::KeptTableText(bool atClose) const
{
    std::string names;
    for (const std::string& name : unread_) names += (names.empty() ? "" : ", ") + name;
    if (atClose)
        return "Таблица не сохранена: при запуске не удалось прочитать " + names + ".\nФайлы таблицы в папке\n" +
               shownFolder_ + "\nоставлены такими, какими были; ничего из таблицы не потеряно.";
    return "Таблица прочитана не полностью (не прочитаны: " + names +
           ").\nПока программа открыта, файлы таблицы в папке\n" + shownFolder_ +
           "\nне перезаписываются: ни расчет, ни закрытие окна их не изменят, и таблица останется в "
           "них такой, какой была.\nЧтобы работать с ней, закройте программу, сделайте файлы "
           "доступными и запустите программу снова.";
}

// ---------------------------------------------------------------------------------------------
// Row commands

CommandResult FleetDocument::AddRow()
{
    CommandResult result = Begin(Command::AddRow);
    if (result.refused) return result;
    const Step step(*this, "добавление строки");
    if (Guarded(result, [&] { ::AddRow(grid_); })) result.told = told::RowAdded(grid_);
    End(result);
    return result;
}

CommandResult FleetDocument::ClearCurrentRow()
{
    CommandResult result = Begin(Command::ClearRow);
    if (result.refused) return result;
    const Step step(*this, "очистка строки");
    if (Guarded(result, [&] { ::ClearCurrentRow(grid_); })) result.told = told::RowCleared(grid_.Row());
    End(result);
    return result;
}

CommandResult FleetDocument::DeleteLastRow()
{
    CommandResult result = Begin(Command::DeleteLastRow);
    if (result.refused) return result;
    const Step step(*this, "удаление последней строки");
    const std::string done = told::LastRowDeleted(grid_);
    if (Guarded(result, [&] { ::DeleteLastRow(grid_); })) result.told = done;
    // A row the running paste added and has not filled yet must not get its cells later.
    if (pasteJob_ && pasteJob_->row >= grid_.RowCount()) pasteJob_->rowLost = true;
    End(result);
    return result;
}

CommandResult FleetDocument::ClearWholeTable()
{
    CommandResult result = Begin(Command::ClearTable);
    if (result.refused) return result;
    const Step step(*this, "очистка таблицы");
    if (Guarded(result, [&] { ::ClearWholeTable(grid_); })) result.told = told::TableCleared();
    End(result);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Calculation and report

CalculationResult FleetDocument::Calculate(const MetaFields& meta)
{
    CalculationResult result;
    static_cast<CommandResult&>(result) = Begin(Command::Calculate);
    if (result.refused) return result;
    {
        // The step ends here, before the window shows anything of the result.
        const Step step(*this, "расчет");
        speed_ = "0.000";
        if (Guarded(result, [&] { result.totals = CalculateFleet(grid_, meta.value, meta.on); })) {
            speed_ = FixedText(result.totals.F, 3);
            result.calculated = true;
            result.told = told::Calculated(speed_);
            // After a load that left files unread, nothing is written (the player was told at the load).
            if (Guarded(result, [&] { SaveAfterCalculation(dir_, grid_, Fields(meta), unread_); }))
                grid_.SetRow(grid_.RowCount() - 1);
        }
    }
    End(result);
    return result;
}

CommandResult FleetDocument::SaveReport(const std::string& path, const std::string& dateTime, const MetaFields& meta)
{
    CommandResult result = Begin(Command::Report);
    if (result.refused) return result;
    {
        const Step step(*this, "заполнение пустых ячеек отчета");
        Guarded(result, [&] {
            FillBlankCells(grid_);
            const std::string report = BuildReport(grid_, ReportInfo{dateTime, meta.value, meta.on});
            WriteFileAtomic(path, report);
            result.told = told::ReportSaved(path);
        });
    }
    End(result);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Undo

CommandResult FleetDocument::Undo()
{
    CommandResult result = Begin(Command::Undo);
    if (result.refused) return result;
    const auto extra = history_->Undo();
    Restored(extra, true, result);
    // A change too large to remember cut the history: the player learns why nothing goes back.
    if (!extra && history_->Cut() && !history_->CanUndo() && !history_->InStep())
        result.message = "Дальше отменить нельзя: одно из изменений таблицы было слишком большим, чтобы его запомнить.";
    End(result);
    return result;
}

CommandResult FleetDocument::Redo()
{
    CommandResult result = Begin(Command::Redo);
    if (result.refused) return result;
    Restored(history_->Redo(), false, result);
    End(result);
    return result;
}

void FleetDocument::BeginEdit() { history_->BeginStep(Extra(kEditWhat)); }

void FleetDocument::EndEdit() { history_->EndStep(Extra(kEditWhat)); }

// ---------------------------------------------------------------------------------------------
// The paste job

CommandResult FleetDocument::StartPaste()
{
    CommandResult result = Begin(Command::Paste);
    if (result.refused) return result;
    history_->BeginStep(Extra(kPasteWhat));
    pasteJob_ = std::make_unique<PasteJob>();
    lines_.clear();
    return result;
}

CommandResult FleetDocument::PasteText(std::string_view cpText)
{
    CommandResult result = Begin(Command::AddRow);
    if (!pasteJob_) {
        result.refused = true;
        return result;
    }
    lines_ = ClipboardLines(cpText);
    if (lines_.empty()) return result;
    if (!RecognizeHeader(lines_.front(), columnMap_)) {
        result.message = "Незнакомые данные !!!";
        result.beep = true;
        return result;
    }
    pasteJob_->read = pasteJob_->header = true;
    // The summary row becomes an empty numbered row; the groups follow it.
    if (IsSummaryRow(grid_)) {
        grid_.SetRow(grid_.RowCount() - 1);
        ClearCurrentRow();
    }
    End(result);
    return result;
}

bool FleetDocument::RunPasteSlice(const std::function<bool()>& due, CommandResult& result)
{
    if (!pasteJob_ || !pasteJob_->read) return true;
    PasteJob& job = *pasteJob_;
    const bool ok = Guarded(result, [&] {
        for (;;) {
            if (job.cellsDue) {
                job.cellsDue = false;
                if (job.line.isGroup && !job.rowLost)
                    for (int col = ColShipName; col <= ColText; ++col) grid_.SetCell(col, job.row, job.line.cells[col]);
                if (due()) return;
            }
            bool found = false;
            while (!found && job.next < lines_.size()) {
                job.line = ConvertGroupLine(lines_[job.next++], columnMap_);
                found = job.line.addsRow;
            }
            if (!found) return;  // every line is in
            AddRow();
            ++job.added;
            job.row = grid_.RowCount() - 1;
            grid_.SetRow(job.row);
            job.rowLost = false;
            job.cellsDue = true;
            if (due()) return;
        }
    });
    if (!ok) job.read = false;  // a line that does not convert ends the paste
    return !job.read || (!job.cellsDue && job.next >= lines_.size());
}

CommandResult FleetDocument::EndPaste()
{
    CommandResult result = Begin(Command::AddRow);
    if (!pasteJob_) return result;
    // What a player hears once the copy was ours: how many rows it added.
    if (pasteJob_->header) result.told = told::Pasted(pasteJob_->added);
    pasteJob_.reset();
    history_->EndStep(Extra(kPasteWhat));
    End(result);
    return result;
}
