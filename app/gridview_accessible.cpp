// The grid's objects for a screen reader: its captions, row numbers and cells with their text and
// editable state, and the events that tell of a result or of rows that came and went.
#include "app/gridview_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <utility>

#include "app/accessibility.h"
#include "app/gridview.h"
#include "app/partaccessible.h"
#include "app/qtext.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The grid: Qt's own table object has cells without text, editable state or a way to the editor.

class GridAccessible;

// A caption (row 0), a row number (column 0) or the corner, read from the model's header data.
class HeaderAccessible : public PartAccessible<GridView> {
public:
    // The section counts from 0 as in the model, not as in the store, so section 0 is stored
    // column or row 1. GridAccessible::child makes the corner as a horizontal header with section
    // -1, and that is why the corner's role comes out as a column header.
    HeaderAccessible(GridView* grid, Qt::Orientation orientation, int section)
        : PartAccessible(grid), orientation_(orientation), section_(section)
    {
    }
    bool isValid() const override { return owner_ && owner_->model(); }
    QAccessible::Role role() const override
    {
        return orientation_ == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) return {};
        // The corner has no section in the model, so its name comes straight from stored cell (0,
        // 0). This has to stand before the headerData calls below, which would otherwise be asked
        // for section -1.
        if (section_ < 0) return t == QAccessible::Name ? FromCp(owner_->Grid().Cell(0, 0)) : QString();
        // A caption is a code ("Count"): a reader says its meaning, and the code after it.
        if (orientation_ == Qt::Horizontal && (t == QAccessible::Name || t == QAccessible::Description)) {
            const QAbstractItemModel* m = owner_->model();
            const QString meaning = m->headerData(section_, orientation_, Qt::AccessibleDescriptionRole).toString();
            const QString code = m->headerData(section_, orientation_, Qt::AccessibleTextRole).toString();
            // With a meaning, the name is the meaning and the description is the code. Without
            // one, control falls through to the roles below: the name is then the code itself
            // ("Count") and the description stays empty.
            if (!meaning.isEmpty()) return t == QAccessible::Name ? meaning : code;
        }
        // Other kinds of text, such as help or a shortcut, map to -1 and read as empty without
        // asking the model.
        const int role = t == QAccessible::Name          ? Qt::AccessibleTextRole
                         : t == QAccessible::Description ? Qt::AccessibleDescriptionRole
                                                         : -1;
        return role < 0 ? QString() : owner_->model()->headerData(section_, orientation_, role).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid() || section_ < 0) return {};
        QHeaderView* h = orientation_ == Qt::Horizontal ? owner_->horizontalHeader() : owner_->verticalHeader();
        const QPoint zero = h->mapToGlobal(QPoint(0, 0));
        // The position is relative to the visible part of the header and goes negative when the
        // section has scrolled off: a header at global x 200 with a section at -30 gives a
        // rectangle that starts at 170.
        const int pos = h->sectionViewportPosition(section_), size = h->sectionSize(section_);
        return orientation_ == Qt::Horizontal ? QRect(zero.x() + pos, zero.y(), size, h->height())
                                              : QRect(zero.x(), zero.y() + pos, h->width(), size);
    }

private:
    Qt::Orientation orientation_;
    int section_;  // -1: the corner
};

// One cell: its text (also through the Text interface), whether it can be edited, its column's
// meaning as description. Focused only while the grid itself has the focus.
class CellAccessible : public PartAccessible<GridView>,
                       public QAccessibleTableCellInterface,
                       public QAccessibleTextInterface {
public:
    // Row and column are model coordinates and name a place, not a particular record: after a row
    // is inserted above, the same numbers mean another cell. GridAccessible::modelChange therefore
    // drops these objects when the layout changes.
    CellAccessible(GridView* grid, int row, int column) : PartAccessible(grid), row_(row), column_(column) {}

    QModelIndex Index() const
    {
        // The index is built anew for each question, because a plain QModelIndex must not be kept
        // across changes of the model. The methods that use it test its validity before they touch
        // the view.
        return owner_ && owner_->model() ? owner_->model()->index(row_, column_) : QModelIndex();
    }
    bool isValid() const override { return Index().isValid(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QModelIndex i = Index();
        if (!i.isValid()) return s;
        const Qt::ItemFlags flags = i.flags();
        s.selectable = s.focusable = (flags & Qt::ItemIsSelectable) != 0;
        s.editable = (flags & Qt::ItemIsEditable) != 0;
        s.selected = owner_->selectionModel()->isSelected(i);
        // While the cell editor has the keyboard focus the view itself does not, so the cell is
        // not reported as focused although it is still the current one.
        s.focused = owner_->currentIndex() == i && owner_->hasFocus();
        // A cell scrolled out of the viewport counts as invisible; one that is partly in view does
        // not.
        s.invisible = !owner_->viewport()->rect().intersects(owner_->visualRect(i));
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        const QModelIndex i = Index();
        if (!i.isValid()) return {};
        if (t == QAccessible::Name) return Text();
        if (t == QAccessible::Description) return i.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        const QModelIndex i = Index();
        // The text goes directly to the model's setData, not through an open editor. A cell
        // without the editable flag, or any text other than the name, is left alone without a
        // message.
        if (t == QAccessible::Name && i.isValid() && (i.flags() & Qt::ItemIsEditable))
            owner_->model()->setData(i, text);
    }
    QRect rect() const override
    {
        const QModelIndex i = Index();
        if (!i.isValid()) return {};
        const QRect r = owner_->visualRect(i);
        // visualRect answers in viewport coordinates, so the mapping must start from the viewport.
        // Starting from the view would shift the cell by the size of the headers.
        return QRect(owner_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The casts matter: with several base classes each interface lies at its own address
        // inside the object, and a bare this returned as void* would be read as the wrong one.
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleTextInterface: the cell's whole text, read only; editing goes through the editor.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end offset is exclusive: text(2, 5) gives the three characters at 2, 3 and 4. Offsets
    // refer to Text(), the same string that characterCount measures, so a blank cell counts five
    // characters.
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // A blank cell reads as empty, not as the space a reader would spell; the cell itself keeps
    // its text (editing goes through the editor).
    QString Text() const
    {
        // Trimming serves only the test for blankness: " 12" is returned with its leading space.
        // An index that is no longer valid gives an empty string and so reads as blank too.
        const QModelIndex i = Index();
        const QString text = i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
        return text.trimmed().isEmpty() ? QStringLiteral("пусто") : text;
    }
    int row_, column_;
};

// The table: children laid out as Qt's own table lays them out (the header row first, the row
// numbers in front of each row), so the view's focus events name the right cell; the cell editor
// follows the cells while it is open.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridView* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // The cell and header objects are registered with QAccessible, which keeps them until they are
    // deleted by id, so they have to be released together with the table.
    ~GridAccessible() override { Forget(); }

    GridView* Grid() const { return static_cast<GridView*>(widget()); }
    int Rows() const { return Grid()->model() ? Grid()->model()->rowCount() : 0; }
    int Columns() const { return Grid()->model() ? Grid()->model()->columnCount() : 0; }
    // Each row takes one child for its number and one for each column. With three columns, 0 is
    // the corner, 1 to 3 are the captions, 4 is the number of row 0, and cell (0, 0) is 1 * 4 + 0
    // + 1 = 5. The arithmetic in child() is the inverse and must change together with this.
    int CellChildIndex(int row, int column) const { return (row + 1) * (Columns() + 1) + column + 1; }

    QWidget* Editor() const { return Grid()->CellEditor(); }

    // Two rows and three columns make 3 * 4 = 12 children, and 13 while an editor is open. The
    // editor takes the index after the last cell, so opening it renumbers nothing.
    int childCount() const override { return (Rows() + 1) * (Columns() + 1) + (Editor() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        const int cells = (Rows() + 1) * (Columns() + 1);
        if (index < 0) return nullptr;
        if (index >= cells)
            return index == cells && Editor() ? QAccessible::queryAccessibleInterface(Editor()) : nullptr;
        // The same index must give the same object for as long as it is registered, since
        // indexOfChild finds a child by its pointer. If the id no longer leads to an object, a new
        // one is made below and replaces the entry.
        if (auto it = ids_.constFind(index); it != ids_.constEnd())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
        // With three columns, index 7 gives row 7 / 4 - 1 = 0 and column 7 % 4 - 1 = 2. Index 4
        // gives row 0 and column -1, a row number; index 0 gives -1 for both, and testing the row
        // first makes it the corner.
        const int row = index / (Columns() + 1) - 1, column = index % (Columns() + 1) - 1;
        QAccessibleInterface* made;
        if (row < 0)
            made = new HeaderAccessible(Grid(), Qt::Horizontal, column);
        else if (column < 0)
            made = new HeaderAccessible(Grid(), Qt::Vertical, row);
        else
            made = new CellAccessible(Grid(), row, column);
        ids_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        // The search runs over the objects made so far, not over the whole table. The editor's
        // object is Qt's own and is not in ids_, so it is recognised below by its widget.
        for (auto it = ids_.constBegin(); it != ids_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(*it) == child) return it.key();
        if (QWidget* editor = Editor(); editor && child->object() == editor) return (Rows() + 1) * (Columns() + 1);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = Grid()->indexAt(at);
        return i.isValid() ? child(CellChildIndex(i.row(), i.column())) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The bounds must be checked here, because a column too many would slip into the next row:
        // with three columns, (0, 3) would become child 8, the number of row 1.
        if (row < 0 || column < 0 || row >= Rows() || column >= Columns()) return nullptr;
        return child(CellChildIndex(row, column));
    }
    int selectedCellCount() const override { return int(Grid()->selectionModel()->selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        // Each selected cell gets its object through child(), so a large selection also fills
        // ids_.
        for (const QModelIndex& i : Grid()->selectionModel()->selectedIndexes()) cells << cellAt(i.row(), i.column());
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return Grid()->model()->headerData(column, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString();
    }
    QString rowDescription(int row) const override
    {
        return Grid()->model()->headerData(row, Qt::Vertical, Qt::AccessibleDescriptionRole).toString();
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return Rows(); }
    QList<int> selectedColumns() const override
    {
        QList<int> out;
        for (const QModelIndex& i : Grid()->selectionModel()->selectedColumns()) out << i.column();
        return out;
    }
    QList<int> selectedRows() const override
    {
        QList<int> out;
        // The selection model lists a row here only when all of its cells are selected, so a
        // single selected cell in a wider table yields an empty list. The same holds for columns
        // above.
        for (const QModelIndex& i : Grid()->selectionModel()->selectedRows()) out << i.row();
        return out;
    }
    bool isColumnSelected(int column) const override { return Grid()->selectionModel()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return Grid()->selectionModel()->isRowSelected(row); }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells are numbered by place: when rows or columns come or go the numbers are made afresh.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // Changed data leaves the places as they are, and the objects read their text afresh, so
        // they can stay. A new column shifts the numbering: going from three to four turns child 5
        // from cell (0, 0) into the number of row 0. Pointers to children obtained earlier are
        // invalid after Forget.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) Forget();
    }

private:
    void Forget()
    {
        // The table is emptied before the objects are deleted, so the loop runs over a private
        // copy and ids_ no longer holds ids that are about to go.
        const auto ids = std::exchange(ids_, {});
        for (QAccessible::Id id : ids) QAccessible::deleteAccessibleInterface(id);
    }
    // Mutable because child() is const yet makes objects on demand. Ids are kept instead of
    // pointers, so an object that has gone is noticed by a null lookup.
    mutable QHash<int, QAccessible::Id> ids_;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const
{
    QAccessibleInterface* table = parent();
    // The captions follow the corner in the first row of children, so model column 2 has its
    // caption at child 3.
    return {table ? table->child(column_ + 1) : nullptr};
}

QList<QAccessibleInterface*> CellAccessible::rowHeaderCells() const
{
    // The row number's index depends on the column count, which the general interface does not
    // offer, hence the cast. It needs the complete GridAccessible, so this body stands after that
    // class.
    const auto* table = dynamic_cast<const GridAccessible*>(parent());
    if (!table) return {};
    return {table->child((row_ + 1) * (table->Columns() + 1))};
}

QAccessibleInterface* GridFactory(const QString& key, QObject* object)
{
    // A null result lets Qt go on to its other factories, so other classes keep their usual
    // objects.
    if (AskedClass(key, object) != &GridView::staticMetaObject) return nullptr;
    if (auto* grid = qobject_cast<GridView*>(object)) return new GridAccessible(grid);
    return nullptr;
}

void SendCellEvent(GridView* grid, QAccessible::Event type)
{
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid()) return;
    // This makes the table's object if there is none yet, so the factory must be installed
    // beforehand. Without a current cell or a table interface, no event is sent.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
    if (!table) return;
    QAccessibleInterface* cell = table->cellAt(i.row(), i.column());
    if (!cell) return;
    QAccessibleEvent event(cell, type);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

namespace a11y {

void InstallGridAccessible()
{
    static bool installed = false;
    // exchange returns the old value: false on the first call, which goes on to install, and true
    // on later ones, which return.
    if (std::exchange(installed, true)) return;
    QAccessible::installFactory(&GridFactory);
}

void TellCurrentCell(GridView* grid)
{
    // Without the focus test, a change in the table would draw the reader to the grid while the
    // user is working in another widget or in the cell editor.
    if (!Listening() || !grid->hasFocus()) return;
    SendCellEvent(grid, QAccessible::Focus);
}

void TellRowsChanged(GridView* grid)
{
    // Qt has told the table of the rows (a table-model change); a reader hears the current cell's
    // new text and the cell itself, which may be another one now.
    if (!Listening()) return;
    // GridView::TellRowsLater calls this from the event loop, once for a whole batch of changes,
    // so the index read here is the one left after the last of them.
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid()) return;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
    if (QAccessibleInterface* cell = table ? table->cellAt(i.row(), i.column()) : nullptr) {
        // Its name is its text: an emptied cell has no text to insert, but its name changed.
        QAccessibleEvent name(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        // The former text is not kept anywhere, so the event reports an empty old text and the
        // entire new text inserted at position 0.
        QAccessibleTextUpdateEvent text(cell, 0, QString(), cell->text(QAccessible::Name));
        QAccessible::updateAccessibility(&text);
    }
    // The name and text events above go out even without the focus; this call makes its own focus
    // test.
    TellCurrentCell(grid);
}

void TellResult(GridView* grid)
{
    if (!Listening()) return;
    // The description is read from the model when the reader asks for it, so the result must
    // already be in the model when this is called.
    SendCellEvent(grid, QAccessible::DescriptionChanged);
    TellCurrentCell(grid);
}

}  // namespace a11y
