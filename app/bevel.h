// Bevels and etched frames as the system drew them, laid with solid fills. Qt draws the same
// pixels with a cosmetic pen, one pixel at a time, which costs the first paint several times more.
#pragma once

#include <QFrame>
#include <QGroupBox>

class QPainter;
class QPalette;
class QRect;

// A 1-pixel etched (sunken) or embossed (raised) rectangle: qDrawShadeRect with line width 1.
void DrawShadeRect(QPainter& p, const QRect& r, const QPalette& pal, bool sunken);
// A 2-pixel panel bevel: qDrawWinPanel without a fill.
void DrawWinPanel(QPainter& p, const QRect& r, const QPalette& pal, bool sunken);

// A frame of the bars: a Box (line width 1) or a WinPanel, sunken or raised, painted as above.
// Other shapes are left to QFrame.
class BarPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The group box as the system drew it: an etched frame whose top line runs through the middle
// of the caption. (The style's own rounded frame is a picture decoded at the first paint, which
// costs the start more than the rest of the box.)
class EtchedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
