/*
 * Gives screen readers their own view of the program's widgets and speaks short messages to them.
 * Once Install has run, Qt asks Factory for an object describing a widget, and each accessibility
 * event passes through FilterEvents before it reaches the platform. The a11y functions mark
 * widgets with dynamic properties, which Factory, the filtered containers and the event filter
 * read back later, so marks belong on a widget before a reader first asks about it. Messages go
 * from Announce through the event queue to Say, which shows an unseen widget whose name is the
 * text. The Tell functions send events about the grid's current cell, and naming that only a
 * reader needs waits in Waiting until one is active.
 */
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include "app/delayspinbox.h"
#include "app/gridview.h"
#include "app/qtext.h"

namespace {

// Names of dynamic properties that serve as marks. The a11y functions set them and Flag reads
// them, so both sides must use these constants.
const char kHidden[] = "wmHiddenFromReaders";
const char kNeverFocused[] = "wmNeverFocused";
const char kLayoutOnly[] = "wmLayoutOnly";

const char kAnnouncer[] = "wmAnnouncer";
// Set by NameMenu on its actions; Factory leaves an action without it to Qt.
const char kKeyedItem[] = "wmKeyedItem";
// Holds the message text on the announcer widget, from where AnnouncerAccessible reads it.
const char kAnnounced[] = "wmAnnounced";

// A property that was not set gives an invalid variant, which reads as false. Null is allowed
// because events about cells and other parts carry no object.
bool Flag(const QObject* o, const char* name) { return o && o->property(name).toBool(); }

// ---------------------------------------------------------------------------------------------
// The grid: Qt's own table object has cells without text, editable state or a way to the editor.

// A part of a widget with no object of its own and no children: a caption, a cell, a tab.
template <class W>
class PartAccessible : public QAccessibleInterface {
public:
    explicit PartAccessible(W* owner) : owner_(owner) {}
    // With no QObject behind it, a part can be recognised only by comparing interface pointers or
    // ids, as the indexOfChild methods of the grid and the tab bar do.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    // Turns null when the widget is destroyed, so a part that is still registered then answers as
    // invalid instead of touching a dead widget.
    QPointer<W> owner_;
};

class GridAccessible;

// A caption (row 0), a row number (column 0) or the corner, read from the model's header data.
class HeaderAccessible : public PartAccessible<GridView> {
public:
    // The header row's captions and the corner are horizontal, the row numbers vertical.
    // GridAccessible::child makes the corner as a horizontal header with section -1.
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
        // The corner belongs to no header section, so its name comes straight from the grid's cell
        // 0, 0, and it has no description.
        if (section_ < 0) return t == QAccessible::Name ? FromCp(owner_->Grid().Cell(0, 0)) : QString();
        // A caption is a code ("Count"): a reader says its meaning, and the code after it.
        if (orientation_ == Qt::Horizontal && (t == QAccessible::Name || t == QAccessible::Description)) {
            const QAbstractItemModel* m = owner_->model();
            const QString meaning = m->headerData(section_, orientation_, Qt::AccessibleDescriptionRole).toString();
            const QString code = m->headerData(section_, orientation_, Qt::AccessibleTextRole).toString();
            // Where the model gives a meaning, the name is the meaning and the description is the
            // code, for example "Count". Without a meaning the code below makes the caption's own
            // text the name.
            if (!meaning.isEmpty()) return t == QAccessible::Name ? meaning : code;
        }
        // Kinds of text other than name and description map to -1 and come back empty.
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
        // The viewport position already takes scrolling into account, so only the header's own
        // global origin is added.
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
    CellAccessible(GridView* grid, int row, int column) : PartAccessible(grid), row_(row), column_(column) {}

    // Looked up afresh on every call, because a stored QModelIndex would go stale when the model
    // changes. The methods that use it check its validity first and answer empty or do nothing.
    QModelIndex Index() const
    {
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
        s.focused = owner_->currentIndex() == i && owner_->hasFocus();
        // A cell scrolled out of the viewport still exists for a reader but is marked invisible.
        s.invisible = !owner_->viewport()->rect().intersects(owner_->visualRect(i));
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        const QModelIndex i = Index();
        if (!i.isValid()) return {};
        if (t == QAccessible::Name) return Text();
        if (t == QAccessible::Description) {
            return i.data(Qt::AccessibleDescriptionRole).toString();
        }
        return {};
    }
    // Writes through the model as an edit would, and only into a cell whose flags allow editing;
    // other requests are dropped silently.
    void setText(QAccessible::Text t, const QString& text) override
    {
        const QModelIndex i = Index();
        if (t == QAccessible::Name && i.isValid() && (i.flags() & Qt::ItemIsEditable))
            owner_->model()->setData(i, text);
    }
    QRect rect() const override
    {
        const QModelIndex i = Index();
        if (!i.isValid()) return {};
        // visualRect is in viewport coordinates, so the viewport and not the grid itself does the
        // mapping to the screen.
        const QRect r = owner_->visualRect(i);
        return QRect(owner_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The result is a bare pointer that Qt casts back to the interface asked for. With several
        // base classes each one lies at its own address, so the cast to the exact base is needed.
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    // Defined after GridAccessible, whose child numbering it needs.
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
    // The end is exclusive: for "Count", 1 to 3 gives mid(1, 2), which is "ou".
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes, from 0 up to characterCount.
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
        // The name, the character count and the ranges all come through here, so their offsets
        // agree. A blank cell therefore counts the five characters of the word that stands in for
        // it.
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
    // The cells and headers were registered with Qt and are not freed with this object, so they
    // are released here.
    ~GridAccessible() override { Forget(); }

    GridView* Grid() const { return static_cast<GridView*>(widget()); }
    // A grid without a model counts as 0 rows and 0 columns, which leaves the corner as its one
    // child besides an open editor.
    int Rows() const { return Grid()->model() ? Grid()->model()->rowCount() : 0; }
    int Columns() const { return Grid()->model() ? Grid()->model()->columnCount() : 0; }
    // Each row takes Columns() + 1 places, the first for its row number, and the header row comes
    // first. With 3 columns the corner is 0, the captions are 1 to 3, the number of row 0 is 4 and
    // cell 0, 0 is 1 * 4 + 0 + 1 = 5. The arithmetic in child() undoes this, so both must change
    // together.
    int CellChildIndex(int row, int column) const { return (row + 1) * (Columns() + 1) + column + 1; }

    QWidget* Editor() const { return Grid()->CellEditor(); }

    // The open editor takes the one index after the last cell, so opening or closing it shifts no
    // other child.
    int childCount() const override { return (Rows() + 1) * (Columns() + 1) + (Editor() ? 1 : 0); }
    // Makes children on demand and remembers them by index, so a large grid costs only the cells a
    // reader has asked for, and a repeated request gets the same object.
    QAccessibleInterface* child(int index) const override
    {
        const int cells = (Rows() + 1) * (Columns() + 1);
        if (index < 0) return nullptr;
        if (index >= cells)
            return index == cells && Editor() ? QAccessible::queryAccessibleInterface(Editor()) : nullptr;
        // An id whose object Qt has dropped in the meantime yields null; a new object is then made
        // and replaces the entry.
        if (auto it = ids_.constFind(index); it != ids_.constEnd())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
        // With 3 columns, index 5 gives row 5 / 4 - 1 = 0 and column 5 % 4 - 1 = 0. Index 4 gives
        // row 0 and column -1, a row number, and index 0 gives -1 for both, the corner.
        const int row = index / (Columns() + 1) - 1, column = index % (Columns() + 1) - 1;
        QAccessibleInterface* made;
        if (row < 0)
            made = new HeaderAccessible(Grid(), Qt::Horizontal, column);
        else if (column < 0)
            made = new HeaderAccessible(Grid(), Qt::Vertical, row);
        else
            made = new CellAccessible(Grid(), row, column);
        // Registering hands the object to Qt's cache, which owns it until Forget deletes it by its
        // id.
        ids_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    // Searches only the children made so far, so the cost grows with the number of cells visited.
    // A part that child() did not hand out from this table gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        for (auto it = ids_.constBegin(); it != ids_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(*it) == child) return it.key();
        if (QWidget* editor = Editor(); editor && child->object() == editor) return (Rows() + 1) * (Columns() + 1);
        return -1;
    }
    // Answers for data cells; a point where the view finds no cell gives null.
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
        // The bounds check matters because CellChildIndex would turn a column past the end into a
        // place in the next row: with 3 columns, row 0 and column 3 give 8, the number of row 1.
        if (row < 0 || column < 0 || row >= Rows() || column >= Columns()) return nullptr;
        return child(CellChildIndex(row, column));
    }
    int selectedCellCount() const override { return int(Grid()->selectionModel()->selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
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
    // Counts only columns selected from top to bottom; a few selected cells do not make their
    // column selected. The rows below follow the same rule.
    QList<int> selectedColumns() const override
    {
        QList<int> out;
        for (const QModelIndex& i : Grid()->selectionModel()->selectedColumns()) out << i.column();
        return out;
    }
    QList<int> selectedRows() const override
    {
        QList<int> out;
        for (const QModelIndex& i : Grid()->selectionModel()->selectedRows()) out << i.row();
        return out;
    }
    bool isColumnSelected(int column) const override { return Grid()->selectionModel()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return Grid()->selectionModel()->isRowSelected(row); }
    // A reader cannot change the selection through this interface; false tells it that nothing was
    // done.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells are numbered by place: when rows or columns come or go the numbers are made afresh.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // A pure data change keeps every cell in its place, and cells read their text from the
        // model when asked, so the objects stay good. After other changes child() builds them
        // anew.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) Forget();
    }

private:
    void Forget()
    {
        // The table is emptied before the objects are deleted, so a lookup made during deletion
        // finds no id that is about to die.
        const auto ids = std::exchange(ids_, {});
        for (QAccessible::Id id : ids) QAccessible::deleteAccessibleInterface(id);
    }
    // Child index to registered id. Mutable because child() is const in Qt's interface and yet
    // fills it.
    mutable QHash<int, QAccessible::Id> ids_;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const
{
    // The cast holds because Factory makes a GridAccessible for a GridView; the grid must still be
    // alive.
    auto* table = static_cast<GridAccessible*>(parent());
    // The header row starts at index 0 with the corner, so the caption of column 0 is child 1.
    return {table->child(column_ + 1)};
}

QList<QAccessibleInterface*> CellAccessible::rowHeaderCells() const
{
    auto* table = static_cast<GridAccessible*>(parent());
    // The first place of the cell's row: with 3 columns, row 2 gives 3 * 4 = 12, which child()
    // decodes as row 2, column -1.
    return {table->child((row_ + 1) * (table->Columns() + 1))};
}

// ---------------------------------------------------------------------------------------------
// The delay field: Qt gives a spin box of its own kind no value.

class DelayAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit DelayAccessible(DelaySpinBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}
    DelaySpinBox* Box() const { return static_cast<DelaySpinBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        // A reader gets the text as the field shows it, while currentValue below gives the bare
        // number.
        if (t == QAccessible::Value) return Box()->Text();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return Box()->Value(); }
    // A variant that does not convert to a number arrives as 0.
    void setCurrentValue(const QVariant& value) override { Box()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Box()->maxValue; }
    QVariant minimumValue() const override { return Box()->minValue; }
    QVariant minimumStepSize() const override { return 1; }
};

// ---------------------------------------------------------------------------------------------
// What a command did, for a reader: a notification that appears with its text. Orca speaks a
// notification as it shows (a changed description would have done on Qt 6.8, which tells its
// text; Qt 6.4 sends the object instead, and Orca reads nothing of it).

// Its own class name: Qt's factory answers for a plain QWidget before ours.
class Announcer : public QWidget {
    Q_OBJECT
public:
    // The mark lets Say find the announcer of a window again instead of adding one for each
    // message.
    explicit Announcer(QWidget* parent) : QWidget(parent) { setProperty(kAnnouncer, true); }
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        // Read at the moment a reader asks, so the property must be set before the widget is
        // shown.
        return t == QAccessible::Name ? widget()->property(kAnnounced).toString() : QString();
    }
};

// ---------------------------------------------------------------------------------------------
// An item of a popup menu with its key where a reader looks for it: Qt gives the key alone, which
// a reader takes for the path through the menus, not for the item's own key.

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : action_(action) {}
    // The first menu among the objects the action was added to; toolbars and other widgets are
    // passed over. Null when the action is gone or sits in no menu, and the item is then invalid.
    QMenu* Menu() const
    {
        if (!action_) return nullptr;
        for (QObject* o : action_->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
        return nullptr;
    }
    bool isValid() const override { return Menu() != nullptr; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return Menu() ? Menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* menu = Menu();
        if (!menu) return s;
        s.invisible = !menu->isVisible() || !action_->isVisible();
        s.disabled = !action_->isEnabled();
        s.focusable = !action_->isSeparator();
        // The menu's highlighted item counts as focused, which is how a reader follows the arrow
        // keys through the menu.
        s.focused = s.focusable && menu->activeAction() == action_;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!action_) return {};
        // The ampersand only marks the mnemonic: "&Open" reads as "Open".
        if (t == QAccessible::Name) return QString(action_->text()).remove(u'&');
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenu* menu = Menu();
        if (!menu) return {};
        const QRect r = menu->actionGeometry(action_);
        return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override
    {
        return action_ && !action_->isSeparator() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // Unknown action names and disabled items are ignored, so a reader can trigger no more
        // than a user could.
        if (name != pressAction() || !action_ || !action_->isEnabled()) return;
        // The popup closes before the action runs, so a dialog opened by the action does not
        // appear under an open menu.
        if (QMenu* menu = Menu()) menu->hide();
        action_->trigger();
    }
    // "mnemonic;path;key": the item's key in the third place.
    QStringList keyBindingsForAction(const QString&) const override
    {
        const QString key = text(QAccessible::Accelerator);
        // The two semicolons leave the mnemonic and the path empty: Ctrl+S becomes ";;Ctrl+S".
        return key.isEmpty() ? QStringList() : QStringList{QStringLiteral(";;") + key};
    }

private:
    QPointer<QAction> action_;
};

// ---------------------------------------------------------------------------------------------
// A container without the children that are only drawn for their look.

class FilteredAccessible : public QAccessibleWidget {
public:
    FilteredAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // Built afresh on every call, so it follows children added, removed or marked later. Child
    // windows such as dialogs are left out because they are not part of the container's surface.
    // The three methods below all use this list, which keeps their indexes in step.
    QList<QWidget*> Shown() const
    {
        QList<QWidget*> out;
        for (QWidget* w : widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && !Flag(w, kHidden)) out << w;
        return out;
    }
    int childCount() const override { return int(Shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = Shown();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An interface without a widget casts to null, which is not in the list, and so gives -1.
        return child ? int(Shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
};

// The notebook's tab bar. Qt's own says the current tab has the focus, while the bar never takes
// it: a reader would hear two focused objects.
class TabAccessible : public PartAccessible<QTabBar> {
public:
    // Bound to a position and not to a page: after tabs are moved the same object describes
    // whichever tab now stands there.
    TabAccessible(QTabBar* bar, int index) : PartAccessible(bar), index_(index) {}
    bool isValid() const override { return owner_ && index_ < owner_->count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        s.selectable = true;
        // Selected is reported but focused is deliberately left unset, for the reason given above
        // the class.
        s.selected = owner_->currentIndex() == index_;
        s.invisible = !owner_->isVisible();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return owner_->tabText(index_).remove(u'&');
        if (t == QAccessible::Description) return owner_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect r = owner_->tabRect(index_);
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }

private:
    int index_;
};

class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    }
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= Bar()->count()) return nullptr;
        // Ids are made in order, so the list position is the tab index: asking for tab 3 first
        // also makes 0, 1 and 2. The list does not shrink when tabs go; the check above refuses
        // the surplus, and their isValid is false.
        while (ids_.size() <= index)
            ids_ << QAccessible::registerAccessibleInterface(new TabAccessible(Bar(), int(ids_.size())));
        return QAccessible::accessibleInterface(ids_.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (qsizetype i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_.at(i)) == child) return int(i);
        return -1;
    }

private:
    mutable QList<QAccessible::Id> ids_;
};

// Looks at direct children only, the same depth as FilteredAccessible::Shown.
bool HasHiddenChild(const QObject* o)
{
    for (const QObject* c : o->children())
        if (Flag(c, kHidden)) return true;
    return false;
}

// The key is a class name; Qt tries the object's own class first and then its base classes, and
// null lets it go on to the next factory or its own objects. Qt keeps the interface once made, so
// a mark set after the first request no longer changes which class is chosen here.
QAccessibleInterface* Factory(const QString& key, QObject* object)
{
    if (key == QLatin1String("GridView")) return new GridAccessible(static_cast<GridView*>(object));
    if (key == QLatin1String("DelaySpinBox")) return new DelayAccessible(static_cast<DelaySpinBox*>(object));
    // Only a bar that cannot take the focus is replaced; one that can keeps Qt's object, whose
    // focused tab is then true.
    if (key == QLatin1String("QTabBar") && static_cast<QWidget*>(object)->focusPolicy() == Qt::NoFocus)
        return new TabBarAccessible(static_cast<QTabBar*>(object));
    // A bar is a grouping: as a frame a reader takes it for an inactive window and ignores the
    // focus inside it.
    if (key == QLatin1String("QAction") && Flag(object, kKeyedItem))
        return new MenuItemAccessible(static_cast<QAction*>(object));
    if (key == QLatin1String("Announcer")) return new AnnouncerAccessible(static_cast<QWidget*>(object));
    // Tested without a class name, so it works for any marked widget, and before the frames below,
    // so a marked frame becomes a plain client area and not a grouping.
    if (Flag(object, kLayoutOnly)) return new FilteredAccessible(static_cast<QWidget*>(object), QAccessible::Client);
    // An ordinary frame keeps Qt's object unless something in it must be hidden. The about box's
    // panel comes here as "QFrame", since its class has no Q_OBJECT and hence no name of its own,
    // and it holds two hidden shadow labels.
    if (key == QLatin1String("BarPanel") || (key == QLatin1String("QFrame") && HasHiddenChild(object)))
        return new FilteredAccessible(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}

// A handler installed before ours (a measurement's stand-in for a reader) gets what we pass on.
QAccessible::UpdateHandler outerHandler = nullptr;

// A field that hands the focus on at once would be announced after the control that took it.
void FilterEvents(QAccessibleEvent* event)
{
    // Drops only the event: the widget may still receive the keyboard focus.
    if (event->type() == QAccessible::Focus && Flag(event->object(), kNeverFocused)) return;
    // Qt has already told the table of the change; the platforms ignore the event itself.
    if (event->type() == QAccessible::TableModelChanged) return;
    if (outerHandler) {
        outerHandler(event);
        return;
    }
    // updateAccessibility calls the installed handler, which would be this function again without
    // end. Taking it out for one call lets the event reach the platform, and it must be put back
    // afterwards or later events would go unfiltered.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FilterEvents);
}

// Sends an event about the current cell and does nothing when there is none. The cast needs the
// object made by Factory, so Install must run before the grid is first asked for its interface.
void SendCellEvent(GridView* grid, QAccessible::Event type)
{
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid()) return;
    auto* table = static_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    if (!table) return;
    QAccessibleInterface* cell = table->cellAt(i.row(), i.column());
    if (!cell) return;
    QAccessibleEvent event(cell, type);
    QAccessible::updateAccessibility(&event);
}

// The naming that waits for the first reader.
class Waiting : public QAccessible::ActivationObserver {
public:
    static Waiting& Instance()
    {
        static Waiting waiting;
        return waiting;
    }
    void Add(QObject* owner, std::function<void()> naming)
    {
        // The observer is registered with the first entry only; it is removed when the list is
        // emptied, so it is in place exactly while something waits.
        if (pending_.isEmpty()) QAccessible::installActivationObserver(this);
        pending_.append({owner, std::move(naming)});
    }
    void accessibilityActiveChanged(bool active) override
    {
        if (!active) return;
        QAccessible::removeActivationObserver(this);
        // The list is taken out before it is run, so a naming that adds another entry does not
        // change the list being walked.
        const auto pending = std::exchange(pending_, {});
        // A naming usually holds raw pointers into its owner, as the about box's does, so it is
        // skipped once the owner is destroyed.
        for (const auto& [owner, naming] : pending)
            if (owner) naming();
    }

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> pending_;
};

}  // namespace

namespace a11y {

// Runs the naming at once when a reader is active, otherwise on the first activation. It runs once
// at most, and not at all if no reader appears.
void WhenReaderListens(QObject* owner, std::function<void()> naming)
{
    if (QAccessible::isActive())
        naming();
    else
        Waiting::Instance().Add(owner, std::move(naming));
}

void Install()
{
    static bool installed = false;
    // A second pass would get FilterEvents back as the previous handler and store it in
    // outerHandler, and the filter would then call itself for ever.
    if (std::exchange(installed, true)) return;
    QAccessible::installFactory(&Factory);
    outerHandler = QAccessible::installUpdateHandler(&FilterEvents);
}

bool Listening() { return QAccessible::isActive(); }

// An empty description leaves the one already set in place, so it cannot be used to clear it.
void Name(QWidget* w, const QString& name, const QString& description)
{
    w->setAccessibleName(name);
    if (!description.isEmpty()) w->setAccessibleDescription(description);
}

void Label(QLabel* label, QWidget* field, const QString& name)
{
    // The buddy link also lets the label's mnemonic move the focus to the field.
    label->setBuddy(field);
    field->setAccessibleName(name);
}

// Works through the parent: the widget disappears only where the parent is described by
// FilteredAccessible, which is the case for a frame, a BarPanel or a container marked with
// LayoutOnly.
void HideFromReaders(QWidget* w) { w->setProperty(kHidden, true); }

void NeverFocused(QWidget* w) { w->setProperty(kNeverFocused, true); }

void LayoutOnly(QWidget* w) { w->setProperty(kLayoutOnly, true); }

// Takes the item texts and keys as they are now, so call it once, after the menu is filled and its
// shortcuts are set. A second call would connect a second announcement.
void NameMenu(QMenu* menu, const QString& name)
{
    menu->setAccessibleName(name);
    QStringList items;
    for (QAction* a : menu->actions()) {
        // Separators are marked too, so that they come from the same class and report the
        // separator role; they are left out of the spoken list.
        a->setProperty(kKeyedItem, true);
        if (a->isSeparator()) continue;
        const QString key = a->shortcut().toString(QKeySequence::NativeText);
        // "&Open" with Ctrl+O becomes "Open, Ctrl+O". A menu named "File" is then told as "File:
        // Open, Ctrl+O; Exit".
        items << QString(a->text()).remove(u'&') + (key.isEmpty() ? QString() : QStringLiteral(", ") + key);
    }
    // Opened, the menu is told with its items; the items are read as the player moves to them.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [name, items] { Announce(name + QStringLiteral(": ") + items.join(QStringLiteral("; "))); });
}

// An optional hook that gets every text passed to Announce, at once and whether or not a reader is
// active.
std::function<void(const QString&)> announced;

void Announce(const QString& text)
{
    if (announced) announced(text);
    if (!Listening() || text.isEmpty()) return;
    // After what the command queued for a reader (its rows, the focused cell): an event after the
    // message would cut it short.
    QMetaObject::invokeMethod(
        qApp, [text] { Say(text); }, Qt::QueuedConnection);
}

// Speaks a window's text once the window is active, because Say puts the message into the active
// window and a window being shown is often not active yet.
void AnnounceWhenActive(QWidget* window, const QString& text, int afterMs)
{
    if (!Listening()) return Announce(text);  // no reader: no wait either
    // The window is held weakly and is also the timer's context, so a window destroyed during the
    // delay cancels the message.
    const auto announce = [window = QPointer<QWidget>(window), text, afterMs] {
        if (afterMs <= 0)
            Announce(text);
        else
            QTimer::singleShot(afterMs, window, [text] { Announce(text); });
    };
    if (window->isActiveWindow()) {
        announce();
        return;
    }
    // A one-shot waiter for the first activation. It is a child of the window and dies with it if
    // the window is never activated.
    class OnActivation : public QObject {
    public:
        OnActivation(QWidget* window, std::function<void()> run) : QObject(window), run_(std::move(run))
        {
            window->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::WindowActivate && run_) {
                // Emptying run_ before the call keeps a second activation from repeating the
                // message, since deleteLater removes the object only once control is back in the
                // event loop.
                std::exchange(run_, {})();
                deleteLater();
            }
            // The event is only watched; the window still handles it.
            return false;
        }

    private:
        std::function<void()> run_;
    };
    new OnActivation(window, announce);
}

void Say(const QString& text)
{
    // Checked again because this runs from the event queue, and the reader may have gone since
    // Announce.
    if (!Listening()) return;
    QWidget* window = QApplication::activeWindow();
    // With no active window the text is dropped, not kept for later.
    if (!window) return;
    // One empty, unseen widget per window: shown again with each text, which a reader speaks.
    QWidget* announcer = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (Flag(w, kAnnouncer)) announcer = w;
    if (!announcer) {
        announcer = new Announcer(window);
        announcer->setObjectName(QStringLiteral("announcer"));
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setGeometry(0, 0, 0, 0);
    }
    // The order matters: showing a widget that is already visible sends no event, so it is hidden
    // first, and the text is set before the show because a reader asks for the name then.
    announcer->hide();
    announcer->setProperty(kAnnounced, text);
    announcer->show();
}

void TellCurrentCell(GridView* grid)
{
    // Without the focus on the grid this event would pull a reader away from the control the user
    // is really in.
    if (!Listening() || !grid->hasFocus()) return;
    SendCellEvent(grid, QAccessible::Focus);
}

void TellRowsChanged(GridView* grid)
{
    // Qt has told the table of the rows (a table-model change); a reader hears the current cell's
    // new text and the cell itself, which may be another one now.
    if (!Listening()) return;
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid()) return;
    auto* table = static_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    if (QAccessibleInterface* cell = table ? table->cellAt(i.row(), i.column()) : nullptr) {
        // Its name is its text: an emptied cell has no text to insert, but its name changed.
        QAccessibleEvent name(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        // The old text is not known here, so it is given as empty and the whole new text counts as
        // inserted at position 0.
        QAccessibleTextUpdateEvent text(cell, 0, QString(), cell->text(QAccessible::Name));
        QAccessible::updateAccessibility(&text);
    }
    // Comes last, so the focus follows the new text. It checks the grid's focus itself, whereas
    // the two events above go out without it.
    TellCurrentCell(grid);
}

// For a command whose result shows in the current cell's description: the change is sent even when
// the grid lacks the focus, the focus event only when it has it.
void TellResult(GridView* grid)
{
    if (!Listening()) return;
    SendCellEvent(grid, QAccessible::DescriptionChanged);
    TellCurrentCell(grid);
}

}  // namespace a11y

#include "accessibility.moc"
