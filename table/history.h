// Undo and redo of the table's changes. A step is what one action changed: the cells it
// overwrote (old and new text), the rows it added or removed at the end, the current cell before
// and after, and an opaque text of the caller's (the window's speed field). It never copies the
// whole table: a paste keeps the rows it added, the clear of the table the rows it removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/cellgrid.h"

class History : private GridRecorder {
public:
    // Bytes, not steps: one paste may add 120,000 rows and one typed cell costs a few bytes, so a
    // step count would bound nothing. Every byte a step keeps counts, the open step's too. The
    // oldest steps go first. A step larger than the whole budget is not kept: recording stops as
    // soon as it outgrows the budget, and every step before it goes too (none can be undone past
    // a change that is not kept); Cut() then says so.
    static constexpr size_t kDefaultBudget = size_t{64} << 20;

    explicit History(CellGrid& grid, size_t budget = kDefaultBudget);
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Steps nest: what happens between the outermost BeginStep and its EndStep is one step (the
    // row commands a paste runs, a cell typed while a paste waits for the window). extra is the
    // caller's state before (BeginStep) and after (EndStep); inner steps' extras are not used.
    // A step that changed nothing is not kept; one that changed something drops the redo steps.
    void BeginStep(std::string extra);
    void EndStep(std::string extra);
    bool InStep() const { return depth_ > 0; }

    // The table as it was before the last step (after the last undone step), its current cell
    // included; the result is that step's extra of then. Nothing (no step, or a step is open): nullopt.
    std::optional<std::string> Undo();
    std::optional<std::string> Redo();
    bool CanUndo() const { return !InStep() && !undo_.empty(); }
    bool CanRedo() const { return !InStep() && !redo_.empty(); }

    size_t UndoSteps() const { return undo_.size(); }
    size_t RedoSteps() const { return redo_.size(); }
    size_t Bytes() const { return bytes_; }
    size_t Budget() const { return budget_; }
    // Whether a step too large to keep cut the history: nothing before it can be undone.
    bool Cut() const { return cut_; }

private:
    // Texts of rows first.. of every column, row by row, in one buffer.
    struct Block {
        int first = 0;
        int rows = 0;
        int cols = 0;
        std::string text;
        std::vector<uint32_t> ends;  // end of each cell's text in text
        void Read(const CellGrid& grid, int from, int to);
        void Write(CellGrid& grid) const;
        size_t Bytes() const { return text.capacity() + ends.capacity() * sizeof(uint32_t); }
    };
    struct Step {
        int oldRows = 0;
        int newRows = 0;
        int floor = 0;  // the fewest rows the table had during the step
        int oldCol = 0, oldRow = 0, newCol = 0, newRow = 0;
        int cols = 0;
        std::string oldExtra, newExtra;
        // Cells of rows that stayed (below floor) and were overwritten, and cells overwritten
        // before their row was removed: per cell the distance from the previous one (row by row)
        // and its texts before and after, each length first, all as varints in one buffer.
        std::string cells;
        std::vector<Block> gone;  // rows removed (floor.. old rows) as they were
        Block grown;              // rows floor.. new rows at the end of the step
        size_t bytes = 0;
    };
    // One cell of Step::cells.
    struct Cell {
        int col = 0;
        int row = 0;
        std::string_view before, after;
    };
    template <class F>
    static void ForEachCell(const Step& step, F&& f);

    // GridRecorder
    void CellWillChange(int col, int row) override;
    void RowsWillGo(int first, int last) override;
    void ColumnWillChange(int col) override;

    void Keep(int col, int row);
    // The open step outgrew the budget: it is dropped at once, and recording stops.
    void CheckOpenBudget();
    void Restore(const Step& step, bool undo);
    void Trim();
    static size_t StepBytes(const Step& step);

    CellGrid& grid_;
    size_t budget_;
    size_t bytes_ = 0;
    int depth_ = 0;
    Step open_;
    // The open step's overwritten cells: position and first text, encoded as in Step::cells
    // without the text after; seen_ marks the cells (row by row) already kept.
    std::string kept_;
    std::vector<bool> seen_;
    long long lastIndex_ = 0;
    size_t openBytes_ = 0;  // of the gone blocks
    bool overflow_ = false;
    bool cut_ = false;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
};
