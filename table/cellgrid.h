// The grid's toolkit-free half: cells by column, then row, with the fixed caption row 0 and
// number column 0, the column lists, the caption colours and the typed cell readers.
// The Qt view (GridView, app/gridview.h) shows it and is told of every change through GridListener.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// Column numbers 0..255.
using ColumnSet = std::bitset<256>;

// The column numbers 0..255 named in a list such as "2 3 4 5 6" (words split by ListDelims).
// Words that are not integers or lie outside 0..255 are skipped; only the first 255 words count.
ColumnSet ParseColumnSet(const std::string& list);

// Told of changes so a view can follow. Row numbers are grid rows (0 = caption row).
// Rows are inserted and removed only at the end. The grid already holds the new row count when
// After... is called. CellChanged comes only when a cell's text really changed; a removed row
// gets none. ColumnChanged tells that a whole column was replaced: any of its cells, the caption
// included, may have changed. A current cell moved by a size change is told after the size
// notifications.
class GridListener {
public:
    virtual ~GridListener() = default;
    virtual void BeforeRowsInserted(int first, int last) = 0;
    virtual void AfterRowsInserted() = 0;
    virtual void BeforeRowsRemoved(int first, int last) = 0;
    virtual void AfterRowsRemoved() = 0;
    virtual void ColumnsChanged() = 0;  // column count or a width changed
    virtual void CellChanged(int col, int row) = 0;
    virtual void ColumnChanged(int col) = 0;
    virtual void CurrentChanged(int col, int row) = 0;
};

// Told of a change just before it happens, while the grid still holds what it overwrites: the undo
// history (table/history.h) keeps the old texts this way. Apart from the view's GridListener, so a
// step can be recorded while the view listens; set only while a step records.
class GridRecorder {
public:
    virtual ~GridRecorder() = default;
    virtual void CellWillChange(int col, int row) = 0;  // the text really changes
    virtual void RowsWillGo(int first, int last) = 0;   // rows first..last are removed next
    virtual void ColumnWillChange(int col) = 0;         // SetColumn replaces the column next
};

struct CaptionColors {
    bool special = false;     // false: the ordinary drawing
    uint32_t background = 0;  // 0xRRGGBB
    uint32_t text = 0;
};

class CellGrid {
public:
    CellGrid();  // the control's defaults: 2 rows, 3 columns, rows 18 and columns 36 pixels

    int ColCount() const { return static_cast<int>(cols_.size()); }
    int RowCount() const { return rows_; }
    void SetColCount(int n);  // n >= 1 (smaller is taken as 1); new columns get defaultColWidth
    // n >= 1 (smaller is taken as 1); removed rows leave nothing behind, new rows are empty.
    // Growing costs nothing per row until a cell of the new rows is written.
    void SetRowCount(int n);

    // Out of range: reads as the empty text, writes are ignored.
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);
    // Column col from row 0 down, one text per row: texts beyond the last row are dropped, rows
    // beyond the texts read as empty. Told as one change, however many rows there are.
    void SetColumn(int col, std::vector<std::string> texts);

    // Current cell (a data cell: col >= 1, row >= 1 when the table has one; 0 where it has none).
    // Removing rows moves it up to the new last row. A request for a cell that is not a data cell
    // is ignored.
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetRow(int row);
    void SetCurrent(int col, int row);

    int defaultRowHeight = 18;
    int defaultColWidth = 36;
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    bool editing = false;  // cells editable in place (the fleet table switches it on)

    // Column lists. The grid keeps colsIsNum and never reads it itself.
    std::string colsIsNum;
    int highlightCol = -1;
    // Read back without the spaces at its ends: the list is kept trimmed, so drawing only reads it.
    const std::string& ColsForSort() const { return colsForSort_; }
    void SetColsForSort(std::string list);

    // How cell (col, row) is drawn: red with yellow text for highlightCol, red with white text for a
    // column named in ColsForSort() (both: white on red); only row 0 is ever special.
    CaptionColors DrawCaption(int col, int row) const;

    // Typed readers: the caption row, rows <= 0 and negative columns read as empty / 0.
    std::string CellText(int col, int row) const;
    int32_t CellInt(int col, int row) const;
    double CellFloat(int col, int row) const;

    void SetListener(GridListener* listener) { listener_ = listener; }
    void SetRecorder(GridRecorder* recorder) { recorder_ = recorder; }

private:
    bool FixCurrent();  // keeps the current cell a data cell after a size change; true if it moved

    // cols_[col][row]. A column may be shorter than rows_: the missing tail reads as empty, so
    // adding rows costs nothing until a cell is written, and writing grows the column geometrically.
    std::vector<std::vector<std::string>> cols_;
    std::vector<int> widths_;
    std::string colsForSort_;
    int rows_ = 2;
    int col_ = 1;
    int row_ = 1;
    GridListener* listener_ = nullptr;
    GridRecorder* recorder_ = nullptr;
};
