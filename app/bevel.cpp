/*
 * Paints bevel and group box lines as solid rectangles snapped to whole device pixels. A
 * DevicePixels built from the painter turns logical coordinates into device columns and rows of
 * the window, and its Fill turns them back just before painting. BevelPixels adds the edges of one
 * rectangle, so that the line numbers used by the drawing functions are counted from the nearer
 * side. The two paint handlers at the end choose a bevel from the widget's state and draw it
 * through those functions. The painter's scale and origin are read once per bevel, so its
 * transform must not change while one is being drawn.
 */
#include "app/bevel.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

DevicePixels::DevicePixels(const QPainter& p)
{
    QPaintDevice* device = p.device();
    scale_ = device ? device->devicePixelRatioF() : 1.0;
    // Rounds down, so 1.25 and 1.5 give 1 and 2.0 gives 2. The small addend keeps a scale stored
    // as 1.9999999 from dropping to 1.
    line_ = std::max(1, static_cast<int>(std::floor(scale_ + 1e-6)));
    // Only the transform's shift is kept, in logical units. A painter that is itself scaled or
    // rotated would not land on the computed pixels.
    origin_ = p.worldTransform().map(QPointF(0, 0));
    if (device && device->devType() == QInternal::Widget) {
        const auto* w = static_cast<const QWidget*>(device);
        origin_ += QPointF(w->mapTo(w->window(), QPoint(0, 0)));
    }
}

// Rounds to the nearest column: at scale 1.5 with origin 10, x = 3 gives 19.5 and so 20. Two
// rectangles sharing a logical edge get the same column, with neither gap nor overlap between
// them.
int DevicePixels::X(qreal x) const { return static_cast<int>(std::lround(scale_ * (x + origin_.x()))); }
int DevicePixels::Y(qreal y) const { return static_cast<int>(std::lround(scale_ * (y + origin_.y()))); }

void DevicePixels::Fill(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color) const
{
    if (x2 <= x1 || y2 <= y1) return;
    // Back to the painter's coordinates; a fill covers the pixels whose centres it holds.
    const QPointF from(x1 / scale_ - origin_.x(), y1 / scale_ - origin_.y());
    // Undoes X and Y without rounding: column 20 at scale 1.5 and origin 10 becomes 3.33, which
    // the painter maps back to exactly 20.
    const QPointF to(x2 / scale_ - origin_.x(), y2 / scale_ - origin_.y());
    p.fillRect(QRectF(from, to), color);
}

void DevicePixels::VLine(QPainter& p, int x, qreal top, qreal bottom, const QColor& color) const
{
    Fill(p, x, Y(top), x + 1, Y(bottom), color);
}

void DevicePixels::HLine(QPainter& p, int y, qreal left, qreal right, const QColor& color) const
{
    Fill(p, X(left), y, X(right), y + 1, color);
}

namespace {

// The pixels of a bevel's rectangle, each logical pixel `LineWidth` device pixels wide and
// counted from the nearer edge, so the lines of a bevel stay side by side whatever the scale.
class BevelPixels {
public:
    // The far edges come from x + width, one past the last pixel, and not from QRect::right(),
    // which is the last pixel itself.
    BevelPixels(const QPainter& p, const QRect& r)
        : device_(p),
          r_(r),
          left_(device_.X(r.x())),
          top_(device_.Y(r.y())),
          right_(device_.X(r.x() + r.width())),
          bottom_(device_.Y(r.y() + r.height()))
    {
    }
    // The pixels of a line from (x1, y1) to (x2, y2), both ends included; the line is level or upright.
    void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color) const
    {
        // Col and Row give where a line starts, so the thickness is added at the far end to
        // include the last pixel.
        const int t = device_.LineWidth();
        device_.Fill(p, Col(std::min(x1, x2)), Row(std::min(y1, y2)), Col(std::max(x1, x2)) + t,
                     Row(std::max(y1, y2)) + t, color);
    }

private:
    int Col(int x) const { return Start(x - r_.x(), r_.width(), left_, right_); }
    int Row(int y) const { return Start(y - r_.y(), r_.height(), top_, bottom_); }
    int Start(int k, int size, int low, int high) const
    {
        const int t = device_.LineWidth();
        // The near half counts up from the low edge and the far half back from the high one;
        // rounding slack falls in the middle. At scale 1.5 a width of 21 from 0 spans columns 0 to
        // 32: offsets 0 and 1 give 0 and 1, offsets 19 and 20 give 30 and 31.
        return 2 * k < size ? low + k * t : high - (size - k) * t;
    }

    // Must stay declared before the edges: members are initialised in declaration order, and the
    // edges are computed from it.
    DevicePixels device_;
    QRect r_;
    int left_, top_, right_, bottom_;
};

}  // namespace

// The result is two one-pixel rectangles, the second shifted one pixel right and down. For a width
// of 10 the first colour takes columns 0 and 8, the second 1 and 9.
void DrawShadeRect(QPainter& p, const QRect& r, const QPalette& pal, bool sunken)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    const BevelPixels px(p, r);
    const QColor first = sunken ? pal.dark().color() : pal.light().color();
    const QColor second = sunken ? pal.light().color() : pal.dark().color();
    // The outer rectangle in the first colour, one pixel short of the right and bottom edges ...
    px.Line(p, x, y, x + w - 2, y, first);
    px.Line(p, x, y + h - 2, x + w - 2, y + h - 2, first);
    px.Line(p, x, y, x, y + h - 2, first);
    px.Line(p, x + w - 2, y, x + w - 2, y + h - 2, first);
    // ... then the inner top and left and the outer bottom and right in the second.
    px.Line(p, x + 1, y + 1, x + w - 3, y + 1, second);
    px.Line(p, x + 1, y + 2, x + 1, y + h - 3, second);
    px.Line(p, x, y + h - 1, x + w - 1, y + h - 1, second);
    px.Line(p, x + w - 1, y, x + w - 1, y + h - 1, second);
}

void DrawWinPanel(QPainter& p, const QRect& r, const QPalette& pal, bool sunken)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w < 2 || h < 2) return;
    const BevelPixels px(p, r);
    const QColor outerTopLeft = sunken ? pal.dark().color() : pal.light().color();
    const QColor outerBottomRight = sunken ? pal.light().color() : pal.shadow().color();
    const QColor innerTopLeft = sunken ? pal.shadow().color() : pal.midlight().color();
    const QColor innerBottomRight = sunken ? pal.midlight().color() : pal.dark().color();
    px.Line(p, x, y + h - 2, x, y, outerTopLeft);
    px.Line(p, x, y, x + w - 2, y, outerTopLeft);
    // The bottom and right lines run the full length, so the bottom-left and top-right corners
    // take their colour; the top and left lines stop one pixel short.
    px.Line(p, x, y + h - 1, x + w - 1, y + h - 1, outerBottomRight);
    px.Line(p, x + w - 1, y + h - 1, x + w - 1, y, outerBottomRight);
    // Up to 4 pixels either way only the outer ring is drawn. At 5 the inner ring spans offsets 1
    // to 3.
    if (w > 4 && h > 4) {
        px.Line(p, x + 1, y + h - 3, x + 1, y + 1, innerTopLeft);
        px.Line(p, x + 1, y + 1, x + w - 3, y + 1, innerTopLeft);
        px.Line(p, x + 1, y + h - 2, x + w - 2, y + h - 2, innerBottomRight);
        px.Line(p, x + w - 2, y + h - 2, x + w - 2, y + 1, innerBottomRight);
    }
}

void DrawBevelRing(QPainter& p, const QRect& r, int depth, const QColor& topLeft, const QColor& bottomRight)
{
    const QRect ring = r.adjusted(depth, depth, -depth, -depth);
    if (ring.width() < 1 || ring.height() < 1) return;
    // Built from r and not from ring, so rings of different depth count from the same edges and
    // touch. At scale 1.5 and r starting at 0, depth 1 lands on column 1; counted from its own
    // left edge it would round to 2 and leave a gap.
    const BevelPixels px(p, r);
    px.Line(p, ring.left(), ring.top(), ring.right(), ring.top(), topLeft);
    px.Line(p, ring.left(), ring.top(), ring.left(), ring.bottom(), topLeft);
    px.Line(p, ring.left(), ring.bottom(), ring.right(), ring.bottom(), bottomRight);
    px.Line(p, ring.right(), ring.top(), ring.right(), ring.bottom(), bottomRight);
}

void BarPanel::paintEvent(QPaintEvent* event)
{
    const bool shaded = frameShadow() != QFrame::Plain;
    const bool box = frameShape() == QFrame::Box && lineWidth() == 1 && midLineWidth() == 0;
    if (!shaded || (!box && frameShape() != QFrame::WinPanel)) {
        // Handed over before a QPainter is opened here, because a widget takes only one active
        // painter at a time.
        QFrame::paintEvent(event);
        return;
    }
    QPainter p(this);
    if (box)
        DrawShadeRect(p, frameRect(), palette(), frameShadow() == QFrame::Sunken);
    else
        DrawWinPanel(p, frameRect(), palette(), frameShadow() == QFrame::Sunken);
}

void EtchedGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const QPalette& pal = palette();
    // Lowered by half the text height: with a height of 16 the top line starts at y = 8. This
    // holds for an empty caption too, whose line then stays unbroken.
    DrawShadeRect(p, rect().adjusted(0, fm.height() / 2, 0, 0), pal, true);
    const QString caption = title();
    if (caption.isEmpty()) return;
    const int x = 8;
    // Has to come after the frame and before the text: it blanks the top line behind the caption,
    // with 2 pixels to spare on each side.
    p.fillRect(QRect(x, 0, fm.horizontalAdvance(caption) + 4, fm.height()), pal.window());
    // An enabled box uses the active colour even in an inactive window, so its caption does not
    // change with the focus.
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QPoint(x + 2, fm.ascent()), caption);
}
