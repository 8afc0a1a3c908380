// Bevels and etched frames as the system drew them, laid with solid fills. Qt draws the same
// pixels with a cosmetic pen, one pixel at a time, which costs the first paint several times more.
#pragma once

#include <QFrame>

class QPainter;
class QPalette;
class QRect;

// A 1-pixel etched (sunken) or embossed (raised) rectangle: qDrawShadeRect with line width 1.
void DrawShadeRect(QPainter& p, const QRect& r, const QPalette& pal, bool sunken);
// A 2-pixel panel bevel: qDrawWinPanel without a fill.
void DrawWinPanel(QPainter& p, const QRect& r, const QPalette& pal, bool sunken);

// A frame of the bars: a Box (line width 1) or a WinPanel, sunken or raised, painted as above.
// Other shapes are left to QFrame.
class TPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};
