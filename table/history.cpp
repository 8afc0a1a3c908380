#include "table/history.h"

#include <algorithm>
#include <utility>

namespace {

void PutVarint(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(char(v | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

uint64_t GetVarint(const char*& p)
{
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        v |= uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80) return v;
    }
}

// Cells are mostly kept in order, so the distance to the previous one is small: one byte.
uint64_t ZigZag(long long d) { return (uint64_t(d) << 1) ^ uint64_t(d >> 63); }
long long UnZigZag(uint64_t v) { return static_cast<long long>(v >> 1) ^ -static_cast<long long>(v & 1); }

void PutText(std::string& out, std::string_view text)
{
    PutVarint(out, text.size());
    out.append(text);
}

std::string_view GetText(const char*& p)
{
    const size_t n = GetVarint(p);
    const std::string_view text(p, n);
    p += n;
    return text;
}

}  // namespace

template <class F>
void History::ForEachCell(const Step& step, F&& f)
{
    const char* p = step.cells.data();
    const char* end = p + step.cells.size();
    long long index = 0;
    while (p < end) {
        index += UnZigZag(GetVarint(p));
        Cell cell;
        cell.col = int(index % step.cols);
        cell.row = int(index / step.cols);
        cell.before = GetText(p);
        cell.after = GetText(p);
        f(cell);
    }
}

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
    seen_.clear();
    lastIndex_ = 0;
    openBytes_ = 0;
    overflow_ = false;
    open_.oldRows = open_.floor = grid_.RowCount();
    open_.cols = grid_.ColCount();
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
    std::string kept = std::move(kept_);
    kept_ = std::string();
    seen_ = std::vector<bool>();
    const bool overflow = overflow_;
    overflow_ = false;

    step.newRows = grid_.RowCount();
    step.newCol = grid_.Col();
    step.newRow = grid_.Row();
    step.newExtra = std::move(extra);
    if (!overflow) {
        // Cells of the rows that stayed: what they hold now; one written back to its old text is
        // no change.
        const char* p = kept.data();
        const char* end = p + kept.size();
        long long index = 0, last = 0;
        while (p < end) {
            index += UnZigZag(GetVarint(p));
            const int col = int(index % step.cols);
            const int row = int(index / step.cols);
            const std::string_view before = GetText(p);
            std::string_view after;
            if (row < step.floor) {
                after = grid_.Cell(col, row);
                if (after == before) continue;
            }
            PutVarint(step.cells, ZigZag(index - last));
            last = index;
            PutText(step.cells, before);
            PutText(step.cells, after);
        }
        kept = std::string();
        step.cells.shrink_to_fit();
        if (StepBytes(step) <= budget_) step.grown.Read(grid_, step.floor, step.newRows);
    }

    const bool changed = overflow || !step.cells.empty() || !step.gone.empty() || step.newRows != step.oldRows ||
                         step.floor != step.oldRows || step.newExtra != step.oldExtra;
    if (!changed) return;
    step.bytes = StepBytes(step);
    for (const Step& s : redo_) bytes_ -= s.bytes;
    redo_.clear();
    if (overflow || step.bytes > budget_ || (step.grown.rows == 0 && step.newRows > step.floor)) {
        // Too large to keep: nothing before it can be undone either.
        undo_.clear();
        bytes_ = 0;
        cut_ = true;
        return;
    }
    bytes_ += step.bytes;
    undo_.push_back(std::move(step));
    Trim();
}

size_t History::StepBytes(const Step& step)
{
    size_t n = sizeof(Step) + step.oldExtra.capacity() + step.newExtra.capacity() + step.grown.Bytes();
    n += step.cells.capacity() + step.gone.capacity() * sizeof(Block);
    for (const Block& b : step.gone) n += b.Bytes();
    return n;
}

void History::Trim()
{
    // Called when a step is done, so there is nothing to redo: the oldest steps go.
    while (bytes_ > budget_ && !undo_.empty()) {
        bytes_ -= undo_.front().bytes;
        undo_.pop_front();
    }
}

void History::CheckOpenBudget()
{
    const size_t bytes = kept_.capacity() + seen_.capacity() / 8 + openBytes_ + sizeof(Step);
    if (bytes <= budget_) return;
    overflow_ = true;
    kept_ = std::string();
    seen_ = std::vector<bool>();
    open_.gone = std::vector<Block>();
    openBytes_ = 0;
}

void History::Keep(int col, int row)
{
    if (seen_.empty()) seen_.resize(size_t(open_.oldRows) * size_t(open_.cols));
    const long long index = (long long)row * open_.cols + col;
    if (seen_[size_t(index)]) return;
    seen_[size_t(index)] = true;
    PutVarint(kept_, ZigZag(index - lastIndex_));
    lastIndex_ = index;
    PutText(kept_, grid_.Cell(col, row));
    CheckOpenBudget();
}

void History::CellWillChange(int col, int row)
{
    // Rows from floor on were empty before the step or are kept whole in gone.
    if (!overflow_ && row < open_.floor) Keep(col, row);
}

void History::RowsWillGo(int first, int last)
{
    // Only rows the table had before the step need keeping; rows added by it held nothing then.
    const int to = std::min(last + 1, open_.floor);
    if (first >= to) return;
    open_.floor = first;
    if (overflow_) return;
    Block block;
    block.Read(grid_, first, to);
    openBytes_ += sizeof(Block) + block.Bytes();
    open_.gone.push_back(std::move(block));
    CheckOpenBudget();
}

void History::ColumnWillChange(int col)
{
    for (int row = 0; row < open_.floor && !overflow_; ++row) Keep(col, row);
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
        ForEachCell(step, [&](const Cell& c) { grid_.SetCell(c.col, c.row, std::string(c.before)); });
        grid_.SetCurrent(step.oldCol, step.oldRow);
    } else {
        ForEachCell(step, [&](const Cell& c) {
            if (c.row < step.floor) grid_.SetCell(c.col, c.row, std::string(c.after));
        });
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
