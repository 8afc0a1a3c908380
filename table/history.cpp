#include "table/history.h"

#include <algorithm>
#include <utility>

namespace {

uint64_t Key(int col, int row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }

}  // namespace

void History::Block::Read(const CellGrid& grid, int from, int to)
{
    first = from;
    rows = std::max(0, to - from);
    cols = grid.ColCount();
    text.clear();
    ends.clear();
    ends.reserve(size_t(rows) * size_t(cols));
    for (int r = from; r < to; ++r)
        for (int c = 0; c < cols; ++c) {
            text += grid.Cell(c, r);
            // A table of 4 GiB of text does not fit the memory this program runs in.
            ends.push_back(static_cast<uint32_t>(text.size()));
        }
    text.shrink_to_fit();
}

void History::Block::Write(CellGrid& grid) const
{
    size_t i = 0;
    uint32_t start = 0;
    for (int r = first; r < first + rows; ++r)
        for (int c = 0; c < cols; ++c, ++i) {
            const uint32_t end = ends[i];
            // The rows were just added, so they are empty: only texts need writing.
            if (end > start) grid.SetCell(c, r, text.substr(start, end - start));
            start = end;
        }
}

History::History(CellGrid& grid, size_t budget) : grid_(grid), budget_(budget) {}

History::~History()
{
    if (depth_ > 0) grid_.SetRecorder(nullptr);
}

void History::BeginStep(std::string extra)
{
    if (depth_++ > 0) return;
    open_ = Step();
    kept_.clear();
    open_.oldRows = open_.floor = grid_.RowCount();
    open_.oldCol = grid_.Col();
    open_.oldRow = grid_.Row();
    open_.oldExtra = std::move(extra);
    grid_.SetRecorder(this);
}

void History::EndStep(std::string extra)
{
    if (depth_ == 0 || --depth_ > 0) return;
    grid_.SetRecorder(nullptr);
    Step step = std::move(open_);
    open_ = Step();
    kept_.clear();

    step.newRows = grid_.RowCount();
    step.newCol = grid_.Col();
    step.newRow = grid_.Row();
    step.newExtra = std::move(extra);
    // Cells of the rows that stayed: what they hold now; one written back to its old text is no change.
    auto out = step.cells.begin();
    for (Cell& cell : step.cells) {
        if (cell.row < step.floor) {
            cell.after = grid_.Cell(cell.col, cell.row);
            if (cell.after == cell.before) continue;
        }
        if (&*out != &cell) *out = std::move(cell);
        ++out;
    }
    step.cells.erase(out, step.cells.end());
    step.grown.Read(grid_, step.floor, step.newRows);

    const bool changed = !step.cells.empty() || !step.gone.empty() || step.newRows != step.oldRows ||
                         step.floor != step.oldRows || step.newExtra != step.oldExtra;
    if (!changed) return;
    step.cells.shrink_to_fit();
    step.bytes = StepBytes(step);
    for (const Step& s : redo_) bytes_ -= s.bytes;
    redo_.clear();
    bytes_ += step.bytes;
    undo_.push_back(std::move(step));
    Trim();
}

size_t History::StepBytes(const Step& step)
{
    size_t n = sizeof(Step) + step.oldExtra.capacity() + step.newExtra.capacity() + step.grown.Bytes();
    n += step.cells.capacity() * sizeof(Cell);
    for (const Cell& c : step.cells) n += c.before.capacity() + c.after.capacity();
    for (const Block& b : step.gone) n += sizeof(Block) + b.Bytes();
    return n;
}

void History::Trim()
{
    // Called when a step is done, so there is nothing to redo: the oldest steps go, the new one stays.
    while (bytes_ > budget_ && undo_.size() > 1) {
        bytes_ -= undo_.front().bytes;
        undo_.pop_front();
    }
}

void History::Keep(int col, int row)
{
    const auto [it, fresh] = kept_.try_emplace(Key(col, row), open_.cells.size());
    if (fresh) open_.cells.push_back(Cell{col, row, grid_.Cell(col, row), {}});
}

void History::CellWillChange(int col, int row)
{
    // Rows from floor on were empty before the step or are kept whole in gone.
    if (row < open_.floor) Keep(col, row);
}

void History::RowsWillGo(int first, int last)
{
    // Only rows the table had before the step need keeping; rows added by it held nothing then.
    const int to = std::min(last + 1, open_.floor);
    if (first >= to) return;
    Block block;
    block.Read(grid_, first, to);
    open_.gone.push_back(std::move(block));
    open_.floor = first;
}

void History::ColumnWillChange(int col)
{
    for (int row = 0; row < open_.floor; ++row) Keep(col, row);
}

void History::Restore(const Step& step, bool undo)
{
    // Back to the rows the step never removed, then out to the size wanted: what lies beyond
    // floor is written whole from the step's blocks, onto empty rows.
    grid_.SetRowCount(step.floor);
    grid_.SetRowCount(undo ? step.oldRows : step.newRows);
    if (undo) {
        // gone holds the rows as they were when removed; a cell the step had overwritten before
        // it removed its row has its first text in cells, written after.
        for (auto b = step.gone.rbegin(); b != step.gone.rend(); ++b) b->Write(grid_);
        for (const Cell& c : step.cells) grid_.SetCell(c.col, c.row, c.before);
        grid_.SetCurrent(step.oldCol, step.oldRow);
    } else {
        for (const Cell& c : step.cells)
            if (c.row < step.floor) grid_.SetCell(c.col, c.row, c.after);
        step.grown.Write(grid_);
        grid_.SetCurrent(step.newCol, step.newRow);
    }
}

std::optional<std::string> History::Undo()
{
    if (!CanUndo()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    Restore(step, true);
    std::string extra = step.oldExtra;
    redo_.push_back(std::move(step));
    return extra;
}

std::optional<std::string> History::Redo()
{
    if (!CanRedo()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Restore(step, false);
    std::string extra = step.newExtra;
    undo_.push_back(std::move(step));
    return extra;
}
