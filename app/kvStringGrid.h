// The fleet grid on screen: a table view over the toolkit-free cell store kvGrid.
// Stored row 0 and column 0 are the fixed captions and numbers; they are served as header
// sections, so they do not scroll and cannot be edited. Model cell (r, c) is stored cell (c + 1, r + 1).
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <string>

#include "table/kvSG.h"

class QMenu;

class kvGridModel : public QAbstractTableModel, public GridListener {
    Q_OBJECT
public:
    explicit kvGridModel(QObject* parent = nullptr);
    ~kvGridModel() override;

    kvGrid& Grid() { return grid_; }
    const kvGrid& Grid() const { return grid_; }
    // Rows are being inserted or removed right now.
    bool Busy() const { return inserting_ || removing_; }

    // While a batch is open, changed cells and captions are gathered and told to the views as
    // one change when the last batch closes, and the views take the store's current cell then:
    // loading or pasting thousands of cells costs the views one repaint request and one move of
    // their current cell instead of one per cell. Rows still come and go at once.
    void BeginBatch();
    void EndBatch();
    bool Batching() const { return batch_ > 0; }
    class Batch {
    public:
        explicit Batch(kvGridModel* model) : model_(model) { model_->BeginBatch(); }
        ~Batch() { model_->EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        kvGridModel* model_;
    };

    // The stored text behind a cell, a caption (Qt::Horizontal) or a row number (Qt::Vertical),
    // unconverted: painting takes only the part of it that can show.
    const std::string& StoredText(const QModelIndex& index) const;
    const std::string& StoredHeader(Qt::Orientation orientation, int section) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void ColumnsChangedInGrid();
    void CurrentChangedInGrid(int col, int row);
    void CornerChanged();

private:
    // GridListener: the store tells of every change; the model passes it on in Qt's terms.
    void BeforeRowsInserted(int first, int last) override;
    void AfterRowsInserted() override;
    void BeforeRowsRemoved(int first, int last) override;
    void AfterRowsRemoved() override;
    void ColumnsChanged() override;
    void CellChanged(int col, int row) override;
    void ColumnChanged(int col) override;
    void CurrentChanged(int col, int row) override;

    void SyncColumnCount();
    void FlushBatch();
    void TellCurrent();

    // A span of model rows or columns still to be told, empty when first > last.
    struct Span {
        int first = 1;
        int last = 0;
        void Add(int i)
        {
            if (Empty()) {
                first = last = i;
            } else {
                first = std::min(first, i);
                last = std::max(last, i);
            }
        }
        bool Empty() const { return first > last; }
    };

    kvGrid grid_;
    int batch_ = 0;
    Span dirtyRows_, dirtyCols_;         // changed cells
    Span dirtyRowCaps_, dirtyColCaps_;   // changed row numbers and column captions
    bool dirtyCorner_ = false;
    bool currentPending_ = false;
    // What the views were last told; the store may already differ inside a change.
    int rows_ = 0;
    int cols_ = 0;
    bool inserting_ = false;
    bool removing_ = false;
};

// The caption row and the number column. Their texts are painted and measured only as far as
// a section can show them.
class kvHeader : public QHeaderView {
    Q_OBJECT
public:
    kvHeader(Qt::Orientation orientation, kvGrid& grid, QWidget* parent);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    const std::string& Stored(int logicalIndex) const;

    kvGrid& grid_;
};

// The number column: as wide as stored column 0, whatever the numbers say. Its size hint
// comes from the store, so growing the table does not measure row numbers.
class kvNumberHeader : public kvHeader {
    Q_OBJECT
public:
    kvNumberHeader(kvGrid& grid, QWidget* parent);
    QSize sizeHint() const override;
};

// The caption row: one row high; a caption that kvGrid marks is painted in its own colours.
class kvCaptionHeader : public kvHeader {
    Q_OBJECT
public:
    kvCaptionHeader(kvGrid& grid, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class kvStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit kvStringGrid(QWidget* parent = nullptr);

    kvGrid& Grid() { return model_->Grid(); }
    const kvGrid& Grid() const { return model_->Grid(); }
    kvGridModel* GridModel() const { return model_; }

    // Puts what the cell editor holds into its cell, leaving the editor open. Commands that read
    // the table run it first: a cell being typed into already holds what the user typed.
    void CommitEdit();

    // The menu that a right click in the grid opens.
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

protected:
    bool event(QEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyColumnWidths();
    void ShowGridCurrent(int col, int row);
    void PaintCorner(QWidget* corner);
    void DragNumberBorder(QMouseEvent* event);

    kvGridModel* model_;
    QMenu* popup_ = nullptr;
    QWidget* corner_ = nullptr;
    QWidget* numberBorder_ = nullptr;  // the grip on the number column's right border
    bool draggingBorder_ = false;
    int dragFromX_ = 0;  // where the drag started (global x) and the width then
    int dragFromWidth_ = 0;
    bool applyingWidths_ = false;
    bool followingGrid_ = false;
    bool scrollPending_ = false;
};
