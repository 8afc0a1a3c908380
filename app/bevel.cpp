#include "app/bevel.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

// The pixels of a line from (x1, y1) to (x2, y2), both ends included; the line is level or upright.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color)
{
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), color);
}

}  // namespace

void DrawShadeRect(QPainter& p, const QRect& r, const QPalette& pal, bool sunken)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    const QColor first = sunken ? pal.dark().color() : pal.light().color();
    const QColor second = sunken ? pal.light().color() : pal.dark().color();
    // The outer rectangle in the first colour, one pixel short of the right and bottom edges ...
    Line(p, x, y, x + w - 2, y, first);
    Line(p, x, y + h - 2, x + w - 2, y + h - 2, first);
    Line(p, x, y, x, y + h - 2, first);
    Line(p, x + w - 2, y, x + w - 2, y + h - 2, first);
    // ... then the inner top and left and the outer bottom and right in the second.
    Line(p, x + 1, y + 1, x + w - 3, y + 1, second);
    Line(p, x + 1, y + 2, x + 1, y + h - 3, second);
    Line(p, x, y + h - 1, x + w - 1, y + h - 1, second);
    Line(p, x + w - 1, y, x + w - 1, y + h - 1, second);
}

void DrawWinPanel(QPainter& p, const QRect& r, const QPalette& pal, bool sunken)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w < 2 || h < 2) return;
    const QColor outerTopLeft = sunken ? pal.dark().color() : pal.light().color();
    const QColor outerBottomRight = sunken ? pal.light().color() : pal.shadow().color();
    const QColor innerTopLeft = sunken ? pal.shadow().color() : pal.midlight().color();
    const QColor innerBottomRight = sunken ? pal.midlight().color() : pal.dark().color();
    Line(p, x, y + h - 2, x, y, outerTopLeft);
    Line(p, x, y, x + w - 2, y, outerTopLeft);
    Line(p, x, y + h - 1, x + w - 1, y + h - 1, outerBottomRight);
    Line(p, x + w - 1, y + h - 1, x + w - 1, y, outerBottomRight);
    if (w > 4 && h > 4) {
        Line(p, x + 1, y + h - 3, x + 1, y + 1, innerTopLeft);
        Line(p, x + 1, y + 1, x + w - 3, y + 1, innerTopLeft);
        Line(p, x + 1, y + h - 2, x + w - 2, y + h - 2, innerBottomRight);
        Line(p, x + w - 2, y + h - 2, x + w - 2, y + 1, innerBottomRight);
    }
}

void BarPanel::paintEvent(QPaintEvent* event)
{
    const bool shaded = frameShadow() != QFrame::Plain;
    const bool box = frameShape() == QFrame::Box && lineWidth() == 1 && midLineWidth() == 0;
    if (!shaded || (!box && frameShape() != QFrame::WinPanel)) {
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
    DrawShadeRect(p, rect().adjusted(0, fm.height() / 2, 0, 0), pal, true);
    const QString caption = title();
    if (caption.isEmpty()) return;
    const int x = 8;
    p.fillRect(QRect(x, 0, fm.horizontalAdvance(caption) + 4, fm.height()), pal.window());
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QPoint(x + 2, fm.ascent()), caption);
}
