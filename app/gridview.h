// The fleet grid on screen: a table view over the toolkit-free cell store CellGrid.
// Stored row 0 and column 0 are the fixed captions and numbers; they are served as header
// sections, so they do not scroll and cannot be edited. Model cell (r, c) is stored cell (c + 1, r + 1).
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <string>

#include "app/gridmodel.h"
#include "table/cellgrid.h"

class QMenu;

// The caption row and the number column. Their texts are painted and measured only as far as
// a section can show them.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(Qt::Orientation orientation, CellGrid& grid, QWidget* parent);

    // A section as the system drew it: flat, a light edge at the top and left, and the grid's
    // own line at the right and bottom, on the device pixels of the cells' grid lines.
    static void PaintFlatSection(QPainter* painter, const QWidget* w, const QRect& rect, const QString& text,
                                 const QColor& background, const QColor& textColor, bool inset);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    const std::string& Stored(int logicalIndex) const;

    CellGrid& grid_;
};

// The number column: as wide as stored column 0, whatever the numbers say. Its size hint
// comes from the store, so growing the table does not measure row numbers.
class NumberHeader : public GridHeader {
    Q_OBJECT
public:
    NumberHeader(CellGrid& grid, QWidget* parent);
    QSize sizeHint() const override;
};

// The caption row: one row high; a caption that CellGrid marks is painted in its own colours.
class CaptionHeader : public GridHeader {
    Q_OBJECT
public:
    CaptionHeader(CellGrid& grid, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The colour of the grid's lines, shared by the cells and the headers.
QColor GridLineColor(const QWidget* w);

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);  // over a grid of its own
    // Over a grid that outlives the view (the fleet document's).
    explicit GridView(CellGrid& grid, QWidget* parent = nullptr);

    CellGrid& Grid() { return model_->Grid(); }
    const CellGrid& Grid() const { return model_->Grid(); }
    GridModel* Model() const { return model_; }

    // Puts what the cell editor holds into its cell, leaving the editor open. Commands that read
    // the table run it first: a cell being typed into already holds what the user typed.
    void CommitEdit();
    // The cell editor while a cell is being edited, else none.
    QWidget* CellEditor() const;

    // The menu that a right click in the grid opens.
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }
    // The menu opened from the keyboard (Shift+F10, the Menu key): below the current cell.
    void OpenPopupAtCurrentCell();

protected:
    bool event(QEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    GridView(GridModel* model, QWidget* parent);
    void ApplyColumnWidths();
    void ShowGridCurrent(int col, int row);
    void PaintCorner(QWidget* corner);
    void DragNumberBorder(QMouseEvent* event);
    void PaintFrame();
    void TellRowsLater();

    GridModel* model_;
    QMenu* popup_ = nullptr;
    QWidget* corner_ = nullptr;
    QWidget* numberBorder_ = nullptr;  // the grip on the number column's right border
    bool draggingBorder_ = false;
    int dragFromX_ = 0;  // where the drag started (global x) and the width then
    int dragFromWidth_ = 0;
    bool applyingWidths_ = false;
    bool followingGrid_ = false;
    bool scrollPending_ = false;
    bool rowsToTell_ = false;
};
