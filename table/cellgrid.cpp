/*
 * Keeps the table's texts by column along with its size, widths and current cell, and tells a view
 * and an undo recorder about changes. Setters first clamp or ignore bad input, and most return
 * early when nothing would change. A text change then goes to the recorder while the old text is
 * still readable, and to the listener once the new text is stored. Columns may be shorter than the
 * row count, so reads go through Cell, which supplies the missing texts.
 */
#include "table/cellgrid.h"

#include <algorithm>
#include <utility>

#include "text/numbers.h"
#include "text/strutil.h"

namespace {

// Word numbers are one byte and word 256 would wrap to the whole text, so lists stop at 255 words.
constexpr int kMaxListWords = 255;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kWhite = 0xFFFFFF;

// The n-th word of a column list read as an integer; false when there is no n-th word.
bool ListWord(const std::string& list, int n, bool& valid, int32_t& value)
{
    std::string word;
    if (!GetWord(ListDelims, list, n, word)) return false;
    TrimSet(ListDelims, word);
    // A word that is no integer still returns true with valid false, so callers skip it and go on
    // to the next word.
    valid = ParseInt(word, value);
    return true;
}

// Cell returns a reference, so the empty text must be an object that outlives the call.
const std::string kEmpty;

}  // namespace

ColumnSet ParseColumnSet(const std::string& list)
{
    ColumnSet set;
    if (IsBlank(list)) return set;
    bool valid = false;
    int32_t value = 0;
    for (int n = 1; n <= kMaxListWords && ListWord(list, n, valid, value); ++n) {
        // The range test must precede the cast and set(), which throws for positions above 255. "2
        // x 300 5" sets bits 2 and 5.
        if (valid && value >= 0 && value <= 255) set.set(static_cast<size_t>(value));
    }
    return set;
}

CellGrid::CellGrid() : cols_(3), widths_(3, defaultColWidth) {}

void CellGrid::SetColCount(int n)
{
    n = std::max(n, 1);
    if (n == ColCount()) return;
    cols_.resize(static_cast<size_t>(n));
    widths_.resize(static_cast<size_t>(n), defaultColWidth);
    // Runs before the listener is called, so a view that asks for the current cell gets one inside
    // the new size.
    const bool moved = FixCurrent();
    if (listener_) {
        listener_->ColumnsChanged();
        if (moved) listener_->CurrentChanged(col_, row_);
    }
}

void CellGrid::SetRowCount(int n)
{
    n = std::max(n, 1);
    if (n == rows_) return;
    bool moved = false;
    if (n > rows_) {
        // The range is inclusive: growing from 2 to 5 rows announces rows 2 to 4.
        if (listener_) listener_->BeforeRowsInserted(rows_, n - 1);
        rows_ = n;
        moved = FixCurrent();
        if (listener_) listener_->AfterRowsInserted();
    } else {
        // Must come before the columns are cut, since the recorder reads the old texts from the
        // grid.
        if (recorder_) recorder_->RowsWillGo(n, rows_ - 1);
        if (listener_) listener_->BeforeRowsRemoved(n, rows_ - 1);
        for (auto& col : cols_) {
            if (col.size() > static_cast<size_t>(n)) {
                col.resize(static_cast<size_t>(n));
                // Give memory back after a large cut; the quarter keeps growth amortised.
                if (col.capacity() > 64 && col.size() < col.capacity() / 4) col.shrink_to_fit();
            }
        }
        rows_ = n;
        moved = FixCurrent();
        if (listener_) listener_->AfterRowsRemoved();
    }
    if (moved && listener_) listener_->CurrentChanged(col_, row_);
}

// Clamps into the data cells, or to 0 where only the caption row or number column is left. With 5
// rows, row 7 becomes 4; growing from 1 row moves row 0 to 1.
bool CellGrid::FixCurrent()
{
    const int col = ColCount() > 1 ? std::clamp(col_, 1, ColCount() - 1) : 0;
    const int row = rows_ > 1 ? std::clamp(row_, 1, rows_ - 1) : 0;
    if (col == col_ && row == row_) return false;
    col_ = col;
    row_ = row;
    return true;
}

const std::string& CellGrid::Cell(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= rows_) return kEmpty;
    const auto& column = cols_[static_cast<size_t>(col)];
    return static_cast<size_t>(row) < column.size() ? column[static_cast<size_t>(row)] : kEmpty;
}

void CellGrid::SetCell(int col, int row, std::string text)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= rows_) return;
    auto& column = cols_[static_cast<size_t>(col)];
    const auto r = static_cast<size_t>(row);
    if (r >= column.size()) {
        if (text.empty()) return;  // the missing tail already reads as empty
        // Doubling keeps row-by-row filling from reallocating at each write: at capacity 8,
        // writing row 8 reserves 16, while writing row 100 reserves 101.
        if (r >= column.capacity()) column.reserve(std::max(r + 1, 2 * column.capacity()));
        column.resize(r + 1);
    }
    // Rewriting the same text reaches neither recorder nor listener.
    if (column[r] == text) return;
    if (recorder_) recorder_->CellWillChange(col, row);
    column[r] = std::move(text);
    if (listener_) listener_->CellChanged(col, row);
}

void CellGrid::SetColumn(int col, std::vector<std::string> texts)
{
    if (col < 0 || col >= ColCount()) return;
    if (texts.size() > static_cast<size_t>(rows_)) texts.resize(static_cast<size_t>(rows_));
    if (recorder_) recorder_->ColumnWillChange(col);
    // The old texts are not compared, so listeners are told even if the new column is identical.
    cols_[static_cast<size_t>(col)] = std::move(texts);
    if (listener_) listener_->ColumnChanged(col);
}

// Without a data column col_ is 0, and SetCurrent then ignores the request.
void CellGrid::SetRow(int row) { SetCurrent(col_, row); }

void CellGrid::SetCurrent(int col, int row)
{
    if (col < 1 || col >= ColCount() || row < 1 || row >= rows_) return;
    if (col == col_ && row == row_) return;
    col_ = col;
    row_ = row;
    if (listener_) listener_->CurrentChanged(col_, row_);
}

int CellGrid::ColWidth(int col) const
{
    if (col < 0 || col >= ColCount()) return defaultColWidth;
    return widths_[static_cast<size_t>(col)];
}

void CellGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount() || widths_[static_cast<size_t>(col)] == width) return;
    widths_[static_cast<size_t>(col)] = width;
    if (listener_) listener_->ColumnsChanged();
}

void CellGrid::SetColsForSort(std::string list)
{
    TrimSpaces(list);
    colsForSort_ = std::move(list);
}

CaptionColors CellGrid::DrawCaption(int col, int row) const
{
    CaptionColors colors;
    if (highlightCol >= 0 && row == 0 && col == highlightCol) colors = {true, kRed, kYellow};

    // Tested after highlightCol so that the sort colours win: with highlightCol 2 and the list "2
    // 5", captions 2 and 5 are both white on red.
    if (!colsForSort_.empty() && row == 0) {
        bool valid = false;
        int32_t value = 0;
        for (int n = 1; n <= kMaxListWords && ListWord(colsForSort_, n, valid, value); ++n) {
            if (valid && value == col) {
                colors = {true, kRed, kWhite};
                break;
            }
        }
    }
    return colors;
}

std::string CellGrid::CellText(int col, int row) const
{
    // Cell would return the caption for row 0, so it is refused here; positions past the end are
    // left to Cell.
    if (row <= 0 || col < 0) return {};
    std::string text = Cell(col, row);
    TrimSpaces(text);
    return text;
}

int32_t CellGrid::CellInt(int col, int row) const
{
    int32_t value = 0;
    // Blank or unparsable text gives 0, so a caller cannot tell it from a stored "0".
    if (row <= 0 || col < 0 || !ParseInt(CellText(col, row), value)) return 0;
    return value;
}

double CellGrid::CellFloat(int col, int row) const
{
    double value = 0.0;
    if (row <= 0 || col < 0 || !ParseReal(CellText(col, row), value)) return 0.0;
    return value;
}
