// The bevels laid with solid fills must give exactly the pixels of Qt's own pen-drawn ones.
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <qdrawutil.h>

#include "app/bevel.h"

namespace {

// Every role a bevel reads in its own colour, so a swapped role shows.
QPalette Distinct()
{
    QPalette pal;
    pal.setColor(QPalette::Light, QColor(0xFF, 0xF0, 0x10));
    pal.setColor(QPalette::Midlight, QColor(0x20, 0xE0, 0x30));
    pal.setColor(QPalette::Dark, QColor(0x40, 0x50, 0xD0));
    pal.setColor(QPalette::Shadow, QColor(0x60, 0x10, 0x70));
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    return pal;
}

// Both drawings start from the same background, a colour no role in Distinct() has. A pixel missed
// by one side, or laid outside the bevel, therefore shows as a difference.
QImage Paint(const std::function<void(QPainter&)>& draw)
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x12, 0x34, 0x56));
    QPainter p(&image);
    draw(p);
    return image;
}

}  // namespace

// QtTest runs each test slot once per row of its _data slot. The first pair checks the free
// drawing functions against Qt's on a bare image, the second the BarPanel widget against a real
// QFrame.
class BevelTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsQt_data();
    void sameAsQt();
    void panelSameAsFrame_data();
    void panelSameAsFrame();
};

void BevelTest::sameAsQt_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("winPanel");
    QTest::addColumn<bool>("sunken");
    // From 3 pixels up: smaller frames are never drawn, and Qt's own pen skips some of their points.
    const QList<QRect> rects{{0, 0, 40, 30}, {3, 5, 20, 9}, {1, 1, 3, 3}, {2, 2, 5, 5}, {4, 4, 3, 7}, {0, 6, 12, 4}};
    // Six rectangles, two kinds and two states give 24 rows. The first rectangle fills the 40x30
    // canvas, so its bevel runs along the image's own edges; 3x3 leaves little or no room between
    // opposite sides.
    for (const QRect& r : rects)
        for (bool win : {false, true})
            for (bool sunken : {false, true})
                QTest::addRow("%s %s %dx%d+%d+%d", win ? "win panel" : "shade rect", sunken ? "sunken" : "raised",
                              r.width(), r.height(), r.x(), r.y())
                    << r << win << sunken;
}

void BevelTest::sameAsQt()
{
    QFETCH(QRect, rect);
    QFETCH(bool, winPanel);
    QFETCH(bool, sunken);
    const QPalette pal = Distinct();
    // No fill brush is passed to Qt, so what lies within the bevel keeps the background, and ours
    // must leave it alone too. Line width 1 and mid-line width 0 are the only shade rect compared
    // here.
    const QImage qt = Paint([&](QPainter& p) {
        if (winPanel)
            qDrawWinPanel(&p, rect, pal, sunken);
        else
            qDrawShadeRect(&p, rect, pal, sunken, 1, 0);
    });
    const QImage ours = Paint([&](QPainter& p) {
        if (winPanel)
            DrawWinPanel(p, rect, pal, sunken);
        else
            DrawShadeRect(p, rect, pal, sunken);
    });
    QCOMPARE(ours, qt);
}

void BevelTest::panelSameAsFrame_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("win panel sunken") << int(QFrame::WinPanel | QFrame::Sunken);
    QTest::newRow("win panel raised") << int(QFrame::WinPanel | QFrame::Raised);
    QTest::newRow("box raised") << int(QFrame::Box | QFrame::Raised);
    QTest::newRow("box sunken") << int(QFrame::Box | QFrame::Sunken);
    QTest::newRow("box plain (left to QFrame)") << int(QFrame::Box | QFrame::Plain);
    QTest::newRow("styled panel (left to QFrame)") << int(QFrame::StyledPanel | QFrame::Sunken);
}

void BevelTest::panelSameAsFrame()
{
    QFETCH(int, style);
    QFrame frame;
    BarPanel panel;
    // Both widgets get the same style, palette and size through QFrame, so only their painting can
    // differ. The cast gives the braced list a single element type.
    for (QFrame* f : {&frame, static_cast<QFrame*>(&panel)}) {
        f->setFrameStyle(style);
        f->setPalette(Distinct());
        f->resize(120, 25);
    }
    // grab() renders a widget without it being shown, so no window is needed.
    QCOMPARE(panel.grab().toImage(), frame.grab().toImage());
}

QTEST_MAIN(BevelTest)
#include "bevel_test.moc"
