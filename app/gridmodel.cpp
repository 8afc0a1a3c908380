/*
 * Translates between the store's coordinates and notifications and those of Qt. Reads and edits
 * from the views go to the grid with one added to each index, and the grid calls back through
 * GridListener around its own changes, which become Qt's begin/end pairs and change signals. The
 * counts rows_ and cols_ follow what the views have been told, not the store, so a Before call
 * must be followed by its After call. Inside a batch, changes to cells, captions and the current
 * cell are only noted, and FlushBatch tells them when the outermost batch closes.
 */
#include "app/gridmodel.h"

#include "app/qtext.h"
#include "table/fleet.h"
#include "text/strutil.h"

namespace {
// The captions are the codes the viewer knows; a reader says what they mean.
struct ColumnWords {
    const char* code;
    const char* words;
};
constexpr ColumnWords kColumnWords[] = {
    {"N", "Номер строки"},         {"NameShip", "Название корабля"},     {"Count", "Количество кораблей"},
    {"MassShip", "Масса корабля"}, {"MassDrive", "Масса двигателя"},     {"TechDrive", "Технология двигателя"},
    {"Speed", "Скорость корабля"}, {"Text", "Группа, состояние и флот"},
};
const QString kTotals = QStringLiteral("Итоги флота");
}  // namespace

QString GridModel::ColumnDescription(const std::string& caption)
{
    const std::string code = Trimmed(caption);
    for (const ColumnWords& c : kColumnWords)
        if (code == c.code) return QString::fromUtf8(c.words);
    return QString();
}

bool GridModel::IsSummaryRow(int row) const
{
    // Only the last model row can qualify. With rows_ at 5, row 4 is stored row 5, so the store
    // must hold at least 6 rows; it may hold fewer while an insertion is announced but not yet
    // made. The :: reaches the free function, which this member hides.
    return row >= 0 && row == rows_ - 1 && row + 1 < grid_.RowCount() && ::IsSummaryRow(grid_);
}

// grid_ binds to *owned_, which works because owned_ is declared before grid_ and so is built
// first.
GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), owned_(std::make_unique<CellGrid>()), grid_(*owned_)
{
    // The caption row is not counted: 6 stored rows make 5 model rows, and an empty grid gives 0
    // rather than -1.
    rows_ = std::max(0, grid_.RowCount() - 1);
    cols_ = std::max(0, grid_.ColCount() - 1);
    grid_.SetListener(this);
}

GridModel::GridModel(CellGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid)
{
    rows_ = std::max(0, grid_.RowCount() - 1);
    cols_ = std::max(0, grid_.ColCount() - 1);
    grid_.SetListener(this);
}

// A borrowed grid outlives the model and would otherwise go on calling a destroyed listener.
GridModel::~GridModel() { grid_.SetListener(nullptr); }

const std::string& GridModel::StoredText(const QModelIndex& index) const
{
    // The result is a reference, so the out-of-range case needs a string that outlives the call.
    static const std::string none;
    if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_) return none;
    return grid_.Cell(index.column() + 1, index.row() + 1);
}

const std::string& GridModel::StoredHeader(Qt::Orientation orientation, int section) const
{
    static const std::string none;
    if (section < 0 || section >= (orientation == Qt::Horizontal ? cols_ : rows_)) return none;
    return orientation == Qt::Horizontal ? grid_.Cell(section + 1, 0) : grid_.Cell(0, section + 1);
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return FromCp(grid_.Cell(index.column() + 1, index.row() + 1));
    if (role == Qt::AccessibleDescriptionRole) {
        // The column's meaning, and for the summary row that it holds the fleet's totals.
        const QString column = ColumnDescription(grid_.Cell(index.column() + 1, 0));
        if (!IsSummaryRow(index.row())) return column;
        QString text = kTotals;
        if (!summaryNote_.isEmpty()) text += QStringLiteral(", ") + summaryNote_;
        return column.isEmpty() ? text : text + QStringLiteral(". ") + column;
    }
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_ || index.column() >= cols_) return false;
    // The store tells the views through CellChanged.
    emit CellEditStarting();
    grid_.SetCell(index.column() + 1, index.row() + 1, ToCp(value.toString()));
    emit CellEditEnded();
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Read from the grid on each call, so a switch of editing counts from the next time a view
    // asks.
    if (grid_.editing) f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role == Qt::AccessibleDescriptionRole) {
        if (orientation == Qt::Horizontal)
            return section < cols_ ? ColumnDescription(grid_.Cell(section + 1, 0)) : QVariant();
        return IsSummaryRow(section) ? kTotals : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Horizontal) return section < cols_ ? FromCp(grid_.Cell(section + 1, 0)) : QVariant();
    return section < rows_ ? FromCp(grid_.Cell(0, section + 1)) : QVariant();
}

void GridModel::BeforeRowsInserted(int first, int last)
{
    // Stored rows become model rows: stored 3 to 4 are announced as 2 to 3, and 5 rows become 7.
    // The upper bound is rows_ itself, so that rows can be added after the last one.
    first = std::clamp(first - 1, 0, rows_);
    last = std::max(first, last - 1);
    inserting_ = true;
    beginInsertRows(QModelIndex(), first, last);
    // Raised only after beginInsertRows, whose listeners must still see the old count.
    rows_ += last - first + 1;
}

void GridModel::AfterRowsInserted()
{
    // Without an announced insertion there is nothing to close; an unpaired endInsertRows would
    // break Qt's bookkeeping.
    if (!inserting_) return;
    endInsertRows();
    // Cleared before TellCurrent, so Busy() is already false for whoever receives the signal.
    inserting_ = false;
    TellCurrent();
}

void GridModel::BeforeRowsRemoved(int first, int last)
{
    // The inner max keeps the clamp's bounds in order when there are no rows. With 6 rows, stored
    // rows 5 to 9 become model rows 4 to 5, and 4 rows remain.
    first = std::clamp(first - 1, 0, std::max(0, rows_ - 1));
    last = std::clamp(last - 1, first, std::max(0, rows_ - 1));
    // Leaves removing_ false, so AfterRowsRemoved does nothing either.
    if (rows_ == 0) return;
    removing_ = true;
    beginRemoveRows(QModelIndex(), first, last);
    rows_ -= last - first + 1;
}

void GridModel::AfterRowsRemoved()
{
    if (!removing_) return;
    endRemoveRows();
    removing_ = false;
    TellCurrent();
}

void GridModel::SyncColumnCount()
{
    // Only the count is compared, so columns come and go at the right end: going from 6 to 8
    // inserts columns 6 and 7.
    const int want = std::max(0, grid_.ColCount() - 1);
    if (want > cols_) {
        beginInsertColumns(QModelIndex(), cols_, want - 1);
        cols_ = want;
        endInsertColumns();
    } else if (want < cols_) {
        beginRemoveColumns(QModelIndex(), want, cols_ - 1);
        cols_ = want;
        endRemoveColumns();
    }
}

void GridModel::ColumnsChanged()
{
    // The count comes first: GridView::ApplyColumnWidths answers the next signal by sizing a
    // header section for each stored column, and those sections must exist by then.
    SyncColumnCount();
    emit ColumnsChangedInGrid();
    emit CurrentChangedInGrid(grid_.Col(), grid_.Row());
}

void GridModel::BeginBatch() { ++batch_; }

void GridModel::EndBatch()
{
    // Batches nest: only the close that brings the count to 0 flushes, and a close without an open
    // batch is ignored.
    if (batch_ > 0 && --batch_ == 0) FlushBatch();
}

void GridModel::FlushBatch()
{
    // Rows or columns may have gone since a change was noted; what is left of the span is told.
    auto clip = [](Span& s, int count) {
        // The noted span is reset before anything is emitted, so a batch opened by a receiver
        // starts afresh. With 6 rows left, a span of 3 to 9 is told as 3 to 5, while 7 to 9 ends
        // up with first above last and counts as empty.
        Span out = s;
        s = Span();
        out.last = std::min(out.last, count - 1);
        return out;
    };
    // The two spans make one rectangle around the changes: cells (2, 1) and (5, 4) are told as
    // rows 2 to 5 by columns 1 to 4. Some unchanged cells are repainted, but no changed one is
    // missed.
    if (const Span r = clip(dirtyRows_, rows_), c = clip(dirtyCols_, cols_); !r.Empty() && !c.Empty())
        emit dataChanged(index(r.first, c.first), index(r.last, c.last), {Qt::DisplayRole, Qt::EditRole});
    if (const Span r = clip(dirtyRowCaps_, rows_); !r.Empty()) emit headerDataChanged(Qt::Vertical, r.first, r.last);
    if (const Span c = clip(dirtyColCaps_, cols_); !c.Empty()) emit headerDataChanged(Qt::Horizontal, c.first, c.last);
    if (std::exchange(dirtyCorner_, false)) emit CornerChanged();
    if (std::exchange(currentPending_, false)) emit CurrentChangedInGrid(grid_.Col(), grid_.Row());
}

void GridModel::TellCurrent()
{
    if (batch_ > 0)
        currentPending_ = true;  // the views follow once, where the store stands when the batch closes
    else
        emit CurrentChangedInGrid(grid_.Col(), grid_.Row());
}

void GridModel::CellChanged(int col, int row)
{
    // Positions are noted without a range check, since the counts may still change before
    // FlushBatch clips them.
    if (batch_ > 0) {
        if (row == 0 && col == 0) {
            dirtyCorner_ = true;
        } else if (row == 0) {
            dirtyColCaps_.Add(col - 1);
        } else if (col == 0) {
            dirtyRowCaps_.Add(row - 1);
        } else {
            dirtyRows_.Add(row - 1);
            dirtyCols_.Add(col - 1);
        }
        return;
    }
    if (row == 0 && col == 0) {
        emit CornerChanged();
    } else if (row == 0) {
        if (col - 1 < cols_) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0) {
        // Changes beyond the counts the views know are dropped here, as Qt's signals must name
        // existing sections and cells.
        if (row - 1 < rows_) emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else if (row - 1 < rows_ && col - 1 < cols_) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

void GridModel::ColumnChanged(int col)
{
    // The caption and the first and last rows span the whole column: told once, as a batch.
    BeginBatch();
    CellChanged(col, 0);
    // With 6 stored rows, rows 1 and 5 are noted and Span::Add widens them to model rows 0 to 4. A
    // grid with only its caption row has no cells to tell.
    if (grid_.RowCount() > 1) {
        CellChanged(col, 1);
        CellChanged(col, grid_.RowCount() - 1);
    }
    EndBatch();
}

void GridModel::CurrentChanged(int, int)
{
    // While rows come or go the views' rows do not yet match the store's, so the move is held
    // back; the After call tells the current cell once they do.
    if (!inserting_ && !removing_) TellCurrent();
}
