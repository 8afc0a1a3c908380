// Bevels and etched frames as the system drew them, laid with solid fills. Qt draws the same
// pixels with a cosmetic pen, one pixel at a time, which costs the first paint several times more.
// At a fractional scale every line stays as wide as the others (whole device pixels), and the
// lines of one bevel lie side by side, so the 1+1 look holds at 125 or 150 %.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QPointF>

class QColor;
class QPainter;
class QPalette;
class QRect;

// The device pixels a painter lands on: where a logical coordinate starts, counted in the whole
// window (a widget may sit at a fractional device position), and how wide a 1-pixel line is
// drawn (the whole part of the scale, at least 1).
class DevicePixels {
public:
    explicit DevicePixels(const QPainter& p);
    qreal Scale() const { return scale_; }
    int LineWidth() const { return line_; }
    int X(qreal x) const;  // the first device column at or after logical x
    int Y(qreal y) const;
    // Fills the device pixels [x1, x2) x [y1, y2).
    void Fill(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color) const;
    // A line one device pixel wide at device column x or row y, from logical a to b.
    void VLine(QPainter& p, int x, qreal top, qreal bottom, const QColor& color) const;
    void HLine(QPainter& p, int y, qreal left, qreal right, const QColor& color) const;

private:
    qreal scale_ = 1;
    int line_ = 1;
    QPointF origin_;  // the painter's logical origin in its window
};

// A 1-pixel etched (sunken) or embossed (raised) rectangle: qDrawShadeRect with line width 1.
void DrawShadeRect(QPainter& p, const QRect& r, const QPalette& pal, bool sunken);
// A 2-pixel panel bevel: qDrawWinPanel without a fill.
void DrawWinPanel(QPainter& p, const QRect& r, const QPalette& pal, bool sunken);
// One 1-pixel ring of a bevel, `depth` pixels inside r: top and left in one colour, bottom and
// right in the other.
void DrawBevelRing(QPainter& p, const QRect& r, int depth, const QColor& topLeft, const QColor& bottomRight);

// A frame of the bars: a Box (line width 1) or a WinPanel, sunken or raised, painted as above.
// Other shapes are left to QFrame.
class BarPanel : public QFrame {
    Q_OBJECT  // its own class name: a reader's object for it is a grouping, not a frame
        public : using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The group box as the system drew it: an etched frame whose top line runs through the middle
// of the caption. (The style's own rounded frame is a picture decoded at the first paint, which
// costs the start more than the rest of the box.)
class EtchedGroupBox : public QGroupBox {
    Q_OBJECT  // its own class name, for a reader's object of the program's choice
        public : using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
