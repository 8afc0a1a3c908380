// The grid view's current cell and cell editor, the mouse, the popup menu and what a reader is
// told when the rows or the focus change.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <utility>

#include "app/accessibility.h"
#include "app/gridview.h"
#include "app/gridview_accessible.h"

void GridView::TellRowsLater()
{
    if (!a11y::Listening() || std::exchange(rowsToTell_, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rowsToTell_ = false;
            a11y::TellRowsChanged(this);
        },
        Qt::QueuedConnection);
}

void GridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Qt names the table itself after this; the cell the keys act on is told afterwards.
    if (a11y::Listening())
        QMetaObject::invokeMethod(
            this, [this] { a11y::TellCurrentCell(this); }, Qt::QueuedConnection);
}

void GridView::OpenPopupAtCurrentCell()
{
    if (!popup_) return;
    QModelIndex current = currentIndex();
    QPoint at = viewport()->rect().topLeft();
    if (current.isValid()) {
        scrollTo(current);
        const QRect cell = visualRect(current);
        at = cell.bottomLeft() + QPoint(0, 1);
    }
    popup_->popup(viewport()->mapToGlobal(at));
}

void GridView::ShowGridCurrent(int col, int row)
{
    const QModelIndex idx = model_->index(row - 1, col - 1);
    // Rows that go move the view's current index on their own, without selecting it: a current
    // cell already in place may still want its selection.
    if (!idx.isValid() || (idx == currentIndex() && selectionModel()->isSelected(idx))) return;
    // The store may move its current row thousands of times in one command (a paste, the
    // calculation): the view takes each position at once but scrolls there once per turn of
    // the event loop.
    followingGrid_ = true;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(scrolls);
    followingGrid_ = false;
    if (scrolls && !scrollPending_) {
        scrollPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scrollPending_ = false;
                if (currentIndex().isValid()) scrollTo(currentIndex());
            },
            Qt::QueuedConnection);
    }
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // While rows come and go the selection model moves its current index on its own;
    // the store keeps its own current row then and the view follows it afterwards.
    if (followingGrid_ || !current.isValid() || model_->Busy()) return;
    if (current.row() + 1 == Grid().Row() && current.column() + 1 == Grid().Col()) return;
    if (current.row() >= model_->rowCount() || current.column() >= model_->columnCount()) return;
    followingGrid_ = true;
    Grid().SetCurrent(current.column() + 1, current.row() + 1);
    followingGrid_ = false;
}

void GridView::CommitEdit()
{
    if (state() != QAbstractItemView::EditingState) return;
    for (QWidget* w = QApplication::focusWidget(); w && w != viewport(); w = w->parentWidget())
        if (w->parentWidget() == viewport()) {
            commitData(w);
            return;
        }
}

QWidget* GridView::CellEditor() const
{
    if (state() != QAbstractItemView::EditingState) return nullptr;
    for (QWidget* w : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible()) return w;
    return nullptr;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in the cell editor leaves the grid, as Tab does everywhere else in it.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool GridView::event(QEvent* event)
{
    // A right click on a caption, a row number or the corner comes here from the header that
    // did not take it: the menu belongs to the whole grid.
    if (event->type() == QEvent::ContextMenu && popup_) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::Paint) {
        PaintFrame();
        return true;
    }
    return QTableView::event(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event)
{
    if (popup_) {
        if (event->reason() != QContextMenuEvent::Mouse) {
            OpenPopupAtCurrentCell();  // the Menu key
            event->accept();
            return;
        }
        setFocus(Qt::MouseFocusReason);
        popup_->popup(event->globalPos());
        event->accept();
        return;
    }
    QTableView::contextMenuEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    // A right click opens the menu for the current cell; it neither moves nor selects.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && event->type() == QEvent::Paint) {
        PaintCorner(corner_);
        return true;
    }
    if (watched == numberBorder_ && numberBorder_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease: DragNumberBorder(static_cast<QMouseEvent*>(event)); return true;
            default: break;
        }
    }
    return QTableView::eventFilter(watched, event);
}
