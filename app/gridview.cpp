#include "app/gridview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <limits>
#include <string_view>
#include <utility>

#include "app/accessibility.h"
#include "app/bevel.h"
#include "app/controls.h"
#include "app/gridview_accessible.h"
#include "app/qtext.h"

namespace {
// Captions and cells are written 2 pixels in from the left edge, as the table always did.
constexpr int kTextInset = 2;
// The part of the number column's right border that takes a drag; also its least width.
constexpr int kBorderGrip = 4;

// The head of a stored text that reaches past `room` pixels: all of it that can show in a space
// that wide. Qt lays out the whole of every text it draws or measures, and a damaged column
// file may bring a line of a megabyte, of which a cell shows a few dozen characters.
QString VisibleHead(const std::string& text, const QFontMetrics& fm, int room)
{
    // Letters are a pixel wide at least; text that takes no room (control characters) is
    // followed further, up to a bound.
    constexpr size_t kMost = size_t{1} << 16;
    size_t n = static_cast<size_t>(std::max(room, 0)) + 16;
    for (;;) {
        if (text.size() <= n) return FromCp(text);
        QString head = FromCp(std::string_view(text).substr(0, n));
        if (n >= kMost || fm.horizontalAdvance(head) > room) return head;
        n *= 4;
    }
}

// Fitting a column to its contents measures no more than a screen can show.
int FitLimit(const QWidget* w)
{
    const QScreen* screen = w ? w->screen() : nullptr;
    return screen ? screen->geometry().width() : 1920;
}

// Cells painted as the grid always painted them: the text 2 pixels in, cut off at the cell's
// edge, on the selection colour when selected. One plain text run per cell: no line layout, no
// eliding and no asking the model for roles the grid never uses, which makes a screen of cells
// several times cheaper to paint. Editing stays the standard delegate's.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(const GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect& r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        if (selected) painter->fillRect(r, option.palette.brush(group, QPalette::Highlight));
        const QFontMetrics& fm = option.fontMetrics;
        const QString text = VisibleHead(model_->StoredText(index), fm, r.width() - kTextInset);
        if (!text.isEmpty()) {
            painter->save();
            painter->setClipRect(r, Qt::IntersectClip);
            painter->setFont(option.font);
            painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(QPoint(r.left() + kTextInset, r.top() + (r.height() - fm.height()) / 2 + fm.ascent()),
                              text);
            painter->restore();
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int most = FitLimit(option.widget);
        const QString text = VisibleHead(model_->StoredText(index), option.fontMetrics, most);
        return QSize(std::min(option.fontMetrics.horizontalAdvance(text), most) + 2 * kTextInset,
                     option.fontMetrics.height());
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The editor takes the whole text of a cell, however long: a line edit cuts at 32767.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
        // A reader names the field by its column.
        if (a11y::Listening()) editor->setAccessibleName(index.data(Qt::AccessibleDescriptionRole).toString());
        return editor;
    }

private:
    const GridModel* model_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// NumberHeader, CaptionHeader

GridHeader::GridHeader(Qt::Orientation orientation, CellGrid& grid, QWidget* parent)
    : QHeaderView(orientation, parent), grid_(grid)
{
}

const std::string& GridHeader::Stored(int logicalIndex) const
{
    const auto* m = qobject_cast<const GridModel*>(model());
    static const std::string none;
    return m ? m->StoredHeader(orientation(), logicalIndex) : none;
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->text = VisibleHead(Stored(logicalIndex), option->fontMetrics, sectionSize(logicalIndex));
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    const int most = FitLimit(this);
    const QFontMetrics fm = fontMetrics();
    const QString text = VisibleHead(Stored(logicalIndex), fm, most);
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return QSize(std::min(fm.horizontalAdvance(text), most) + margin, grid_.defaultRowHeight);
}

QColor GridLineColor(const QWidget* w)
{
    QStyleOptionViewItem option;
    option.initFrom(w);
    return QColor::fromRgba(static_cast<QRgb>(w->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, w)));
}

void GridHeader::PaintFlatSection(QPainter* painter, const QWidget* w, const QRect& rect, const QString& text,
                                  const QColor& background, const QColor& textColor, bool inset)
{
    painter->save();
    painter->fillRect(rect, background);
    const DevicePixels px(*painter);
    const QColor line = GridLineColor(w);
    // The right and bottom lines on the first device pixel of the section's last pixel, where the
    // cells below and beside draw theirs.
    const int right = px.X(rect.right()), bottom = px.Y(rect.bottom());
    if (inset) {
        const QColor light = w->palette().color(QPalette::Light);
        px.HLine(*painter, px.Y(rect.top()), rect.left(), rect.right(), light);
        px.VLine(*painter, px.X(rect.left()), rect.top(), rect.bottom(), light);
    }
    px.VLine(*painter, right, rect.top(), rect.bottom() + 1, line);
    px.HLine(*painter, bottom, rect.left(), rect.right() + 1, line);
    if (!text.isEmpty()) {
        painter->setPen(textColor);
        painter->drawText(rect.adjusted(kTextInset, 0, -1, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          text);
    }
    painter->restore();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) return;
    PaintFlatSection(painter, this, rect, VisibleHead(Stored(logicalIndex), fontMetrics(), rect.width() - kTextInset),
                     palette().color(QPalette::Button), palette().color(QPalette::ButtonText), true);
}

NumberHeader::NumberHeader(CellGrid& grid, QWidget* parent) : GridHeader(Qt::Vertical, grid, parent) {}

QSize NumberHeader::sizeHint() const { return QSize(grid_.ColWidth(0), length()); }

CaptionHeader::CaptionHeader(CellGrid& grid, QWidget* parent) : GridHeader(Qt::Horizontal, grid, parent) {}

QSize CaptionHeader::sizeHint() const { return QSize(length(), grid_.defaultRowHeight); }

void CaptionHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const CaptionColors colors = grid_.DrawCaption(logicalIndex + 1, 0);
    if (!colors.special) {
        GridHeader::paintSection(painter, rect, logicalIndex);
        return;
    }
    PaintFlatSection(painter, this, rect, VisibleHead(Stored(logicalIndex), fontMetrics(), rect.width() - kTextInset),
                     QColor(QRgb(colors.background)), QColor(QRgb(colors.text)), false);
}

// ---------------------------------------------------------------------------------------------
// GridView

GridView::GridView(QWidget* parent) : GridView(new GridModel, parent) {}

GridView::GridView(CellGrid& grid, QWidget* parent) : GridView(new GridModel(grid), parent) {}

GridView::GridView(GridModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    model_->setParent(this);
    a11y::InstallGridAccessible();
    setHorizontalHeader(new CaptionHeader(model_->Grid(), this));
    setVerticalHeader(new NumberHeader(model_->Grid(), this));
    setItemDelegate(new CellDelegate(model_, this));
    setModel(model_);

    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(Grid().defaultRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);
    rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QHeaderView* cols = horizontalHeader();
    cols->setMinimumSectionSize(1);
    cols->setDefaultSectionSize(Grid().defaultColWidth);
    cols->setSectionResizeMode(QHeaderView::Interactive);
    cols->setStretchLastSection(false);
    cols->setSectionsMovable(false);
    cols->setSectionsClickable(false);
    cols->setHighlightSections(false);
    cols->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cols->setFixedHeight(Grid().defaultRowHeight);

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The cells keep the grid's pixel between them; the lines are drawn in paintEvent, one device
    // pixel wide, so they stay whole and even at any scale.
    setShowGrid(true);
    setGridStyle(Qt::NoPen);
    setFocusPolicy(Qt::StrongFocus);

    QPalette pal = palette();
    // The silver with its own text: a dark desktop's light text would fade into it.
    pal.setColor(QPalette::Base, QColor(kSilver));
    pal.setColor(QPalette::Text, Qt::black);
    // The selection looks the same whether or not the grid has the focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    for (QAbstractButton* b : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner_ = b;
        corner_->installEventFilter(this);
        // Clicks on it are the grid's (a right click opens the grid's menu).
        corner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The number column is not one of the caption row's sections: its border gets a grip of its
    // own, over the right edge of the corner and of the row numbers.
    numberBorder_ = new QWidget(this);
    numberBorder_->setObjectName(QStringLiteral("numberBorder"));
    numberBorder_->setCursor(Qt::SplitHCursor);
    numberBorder_->installEventFilter(this);

    connect(cols, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!applyingWidths_) Grid().SetColWidth(logical + 1, size);
    });
    connect(model_, &GridModel::ColumnsChangedInGrid, this, &GridView::ApplyColumnWidths);
    connect(model_, &GridModel::CurrentChangedInGrid, this, &GridView::ShowGridCurrent);
    connect(model_, &GridModel::CornerChanged, this, [this] {
        if (corner_) corner_->update();
    });

    // A reader hears of rows that came or went once per command, however many rows it moved.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, this, [this] { TellRowsLater(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { TellRowsLater(); });
    // A row cleared (F3) changes cells only.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { TellRowsLater(); });

    ApplyColumnWidths();
    ShowGridCurrent(Grid().Col(), Grid().Row());
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int rows = model_->rowCount(), cols = model_->columnCount();
    if (rows == 0 || cols == 0) return;
    QPainter p(viewport());
    const DevicePixels px(p);
    const QColor line = GridLineColor(this);
    const QRect area = event->rect();
    const int firstRow = std::max(0, rowAt(area.top())), firstCol = std::max(0, columnAt(area.left()));
    int lastRow = rowAt(area.bottom()), lastCol = columnAt(area.right());
    if (lastRow < 0) lastRow = rows - 1;
    if (lastCol < 0) lastCol = cols - 1;
    // The lines reach as far as the cells do.
    const int right = columnViewportPosition(cols - 1) + columnWidth(cols - 1);
    const int bottom = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    const int left = std::max(area.left(), columnViewportPosition(0));
    const int top = std::max(area.top(), rowViewportPosition(0));
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = rowViewportPosition(r) + rowHeight(r) - 1;
        px.HLine(p, px.Y(y), left, std::min(right, area.right() + 1), line);
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        if (isColumnHidden(c)) continue;
        const int x = columnViewportPosition(c) + columnWidth(c) - 1;
        px.VLine(p, px.X(x), top, std::min(bottom, area.bottom() + 1), line);
    }
}

void GridView::PaintFrame()
{
    // The frame as whole device pixels on all four sides: the style's pen may fall between pixels.
    QPainter p(this);
    const DevicePixels px(p);
    const int t = px.LineWidth();
    const int l = px.X(0), top = px.Y(0), r = px.X(width()), b = px.Y(height());
    const QColor color = palette().color(QPalette::Window).darker(140);
    px.Fill(p, l, top, r, top + t, color);
    px.Fill(p, l, b - t, r, b, color);
    px.Fill(p, l, top, l + t, b, color);
    px.Fill(p, r - t, top, r, b, color);
    if (verticalScrollBar()->isVisible() && horizontalScrollBar()->isVisible()) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(verticalScrollBar()->x(), horizontalScrollBar()->y(), verticalScrollBar()->width(),
                            horizontalScrollBar()->height());
        style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, &p, this);
    }
}

void GridView::ApplyColumnWidths()
{
    applyingWidths_ = true;
    const CellGrid& g = Grid();
    if (verticalHeader()->width() != g.ColWidth(0) || verticalHeader()->minimumWidth() != g.ColWidth(0)) {
        verticalHeader()->setFixedWidth(g.ColWidth(0));
        updateGeometries();
    }
    for (int c = 1; c < g.ColCount(); ++c)
        if (horizontalHeader()->sectionSize(c - 1) != g.ColWidth(c))
            horizontalHeader()->resizeSection(c - 1, g.ColWidth(c));
    applyingWidths_ = false;
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (!numberBorder_) return;
    const QRect numbers = verticalHeader()->geometry();
    const int top = horizontalHeader()->geometry().top();
    numberBorder_->setGeometry(numbers.right() + 1 - kBorderGrip, top, kBorderGrip, numbers.bottom() + 1 - top);
    numberBorder_->raise();
}

void GridView::DragNumberBorder(QMouseEvent* event)
{
    const int x = event->globalPosition().toPoint().x();
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
        draggingBorder_ = true;
        dragFromX_ = x;
        dragFromWidth_ = Grid().ColWidth(0);
    } else if (event->type() == QEvent::MouseMove && draggingBorder_) {
        // The store tells the view, which sets the column's width (ApplyColumnWidths).
        Grid().SetColWidth(0, std::max(kBorderGrip, dragFromWidth_ + x - dragFromX_));
    } else if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) {
        draggingBorder_ = false;
    }
}

void GridView::PaintCorner(QWidget* corner)
{
    QPainter p(corner);
    const QString text = VisibleHead(Grid().Cell(0, 0), p.fontMetrics(), corner->width() - kTextInset);
    const CaptionColors colors = Grid().DrawCaption(0, 0);
    // The corner takes no clicks, but it reads like every other caption.
    const QPalette& pal = palette();
    if (colors.special)
        GridHeader::PaintFlatSection(&p, corner, corner->rect(), text, QColor(QRgb(colors.background)),
                                     QColor(QRgb(colors.text)), false);
    else
        GridHeader::PaintFlatSection(&p, corner, corner->rect(), text, pal.color(QPalette::Active, QPalette::Button),
                                     pal.color(QPalette::Active, QPalette::ButtonText), true);
}
