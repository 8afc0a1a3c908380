// The grid's toolkit-free half: cells by column, then row, with the fixed caption row 0 and
// number column 0, the column lists, the caption colours and the typed cell readers.
// The Qt view (app/kvStringGrid) shows it and is told of every change through GridListener.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// Column numbers 0..255.
using ColumnSet = std::bitset<256>;

ColumnSet ParseColumnSet(const std::string& list);

// Told of changes so a view can follow. Row numbers are grid rows (0 = caption row).
class GridListener {
public:
    virtual ~GridListener() = default;
    virtual void BeforeRowsInserted(int first, int last) = 0;
    virtual void AfterRowsInserted() = 0;
    virtual void BeforeRowsRemoved(int first, int last) = 0;
    virtual void AfterRowsRemoved() = 0;
    virtual void ColumnsChanged() = 0;  // column count or a width changed
    virtual void CellChanged(int col, int row) = 0;
    virtual void CurrentChanged(int col, int row) = 0;
};

struct CaptionColors {
    bool special = false;      // false: the ordinary drawing
    uint32_t background = 0;   // 0xRRGGBB
    uint32_t text = 0;
};

class kvGrid {
public:
    kvGrid();  // the control's defaults: 2 rows, 3 columns, rows 18 and columns 36 pixels

    int ColCount() const { return static_cast<int>(cols_.size()); }
    int RowCount() const { return rows_; }
    void SetColCount(int n);  // n >= 1
    void SetRowCount(int n);  // n >= 1; removed rows leave nothing behind, new rows are empty

    // Out of range: reads as the empty text, writes are ignored.
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);

    // Current cell (a data cell: col >= 1, row >= 1 when the table has one).
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetRow(int row);
    void SetCurrent(int col, int row);

    int DefaultRowHeight = 18;
    int DefaultColWidth = 36;
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    bool Editing = false;  // cells editable in place (the fleet table switches it on)

    // Column lists, read and written directly without side effects.
    std::string ColsIsNum;
    std::string ColsForSort;
    int HighlightCol = -1;

    // How the caption cell (col, 0) is drawn; trims ColsForSort like the drawing does.
    CaptionColors DrawCaption(int col, int row);

    // Typed readers: the caption row, rows <= 0 and negative columns read as empty / 0.
    std::string CellText(int col, int row) const;
    int32_t CellInt(int col, int row) const;
    double CellFloat(int col, int row) const;

    void SetListener(GridListener* listener) { listener_ = listener; }
    GridListener* Listener() const { return listener_; }

private:
    std::vector<std::vector<std::string>> cols_;  // cols_[col][row]
    std::vector<int> widths_;
    int rows_ = 2;
    int col_ = 1;
    int row_ = 1;
    GridListener* listener_ = nullptr;
};
