// The fleet table as a Qt model over the toolkit-free cell store CellGrid, with the batching that
// lets a load or a paste of thousands of cells reach the views as one change.
// Stored row 0 and column 0 are the fixed captions and numbers; they are served as header
// sections. Model cell (r, c) is stored cell (c + 1, r + 1).
#pragma once

#include <QAbstractTableModel>
#include <algorithm>
#include <memory>
#include <string>

#include "table/cellgrid.h"

class GridModel : public QAbstractTableModel, public GridListener {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);  // over a grid of its own
    // Over a grid that outlives the model (the fleet document's).
    explicit GridModel(CellGrid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    CellGrid& Grid() { return grid_; }
    const CellGrid& Grid() const { return grid_; }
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
        explicit Batch(GridModel* model) : model_(model) { model_->BeginBatch(); }
        ~Batch() { model_->EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        GridModel* model_;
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

    // What a reader says about a column: the code in its caption, in words.
    static QString ColumnDescription(const std::string& caption);
    // What the summary row's cells add for a reader after their column (the calculation's result).
    void SetSummaryNote(const QString& note) { summaryNote_ = note; }
    const QString& SummaryNote() const { return summaryNote_; }
    bool IsSummaryRow(int row) const;  // model row

signals:
    // Around the store's change by a cell edited in place (the undo history's step).
    void CellEditStarting();
    void CellEditEnded();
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

    std::unique_ptr<CellGrid> owned_;  // when nobody lends it one
    CellGrid& grid_;
    int batch_ = 0;
    Span dirtyRows_, dirtyCols_;        // changed cells
    Span dirtyRowCaps_, dirtyColCaps_;  // changed row numbers and column captions
    bool dirtyCorner_ = false;
    bool currentPending_ = false;
    // What the views were last told; the store may already differ inside a change.
    int rows_ = 0;
    int cols_ = 0;
    bool inserting_ = false;
    bool removing_ = false;
    QString summaryNote_;
};
