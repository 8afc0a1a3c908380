#include "app/icons.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRadialGradient>

namespace {

constexpr int kGlyph = 16;

QImage BlankImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The greyed, flattened copy a button shows while it cannot be pressed.
QImage DisabledLook(const QImage& normal)
{
    QImage grey = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) continue;
            const int level = 110 + qGray(line[x]) * 120 / 255;  // low contrast, light grey
            line[x] = qRgba(level, level, level, alpha);
        }
    }
    return grey;
}

// The program's picture on a 256-unit square, scaled to the size asked for.
QImage ProgramPicture(int size)
{
    QImage image = BlankImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // Deep space.
    QLinearGradient space(0, 0, 0, 256);
    space.setColorAt(0, QColor(0x0b, 0x1a, 0x3a));
    space.setColorAt(1, QColor(0x1e, 0x3a, 0x78));
    p.setPen(QPen(QColor(0x06, 0x0e, 0x22), 6));
    p.setBrush(space);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    for (const QPointF star :
         {QPointF(48, 52), QPointF(96, 34), QPointF(210, 200), QPointF(178, 226), QPointF(36, 118), QPointF(226, 42)})
        p.drawEllipse(star, 5, 5);

    // Speed streaks behind the ships.
    p.setPen(QPen(QColor(0x7f, 0xb2, 0xff, 150), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(96, 80), QPointF(128, 80));
    p.drawLine(QPointF(84, 112), QPointF(128, 112));
    p.drawLine(QPointF(24, 164), QPointF(44, 164));
    p.drawLine(QPointF(20, 192), QPointF(44, 192));

    // The tow line from the tug's stern to the towed ship's nose.
    QPainterPath tow;
    tow.moveTo(160, 96);
    tow.quadTo(150, 160, 112, 176);
    p.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tow);

    // The fast tug, an arrowhead pointing the way.
    const QPolygonF tug{QPointF(232, 96), QPointF(136, 48), QPointF(160, 96), QPointF(136, 144)};
    QLinearGradient gold(136, 48, 232, 144);
    gold.setColorAt(0, QColor(0xff, 0xd2, 0x40));
    gold.setColorAt(1, QColor(0xe0, 0x70, 0x00));
    p.setPen(QPen(QColor(0x40, 0x20, 0x00), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    p.drawPolygon(tug);

    // The slow ship in tow.
    const QPolygonF towed{QPointF(120, 176), QPointF(48, 140), QPointF(66, 176), QPointF(48, 212)};
    QLinearGradient steel(48, 140, 120, 212);
    steel.setColorAt(0, QColor(0xd8, 0xe8, 0xf8));
    steel.setColorAt(1, QColor(0x70, 0x98, 0xc0));
    p.setPen(QPen(QColor(0x10, 0x20, 0x38), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(steel);
    p.drawPolygon(towed);
    return image;
}

}  // namespace

namespace icons {

namespace {

// The about glyph on a square of `side` device pixels: its 16-pixel drawing scaled as a vector.
void PaintAbout(QPainter& p, int side)
{
    const qreal k = side / qreal(kGlyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
    p.setBrush(QColor(0xff, 0xe6, 0x00));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));

    const QColor red(0xd0, 0x00, 0x00);
    QPainterPath hook;
    hook.arcMoveTo(QRectF(5, 3, 6, 6), 180);
    hook.arcTo(QRectF(5, 3, 6, 6), 180, -270);
    hook.lineTo(8, 10.5);
    p.setPen(QPen(red, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.fillRect(QRectF(7, 12, 2, 2), red);
}

// The calculator on a square of `side` device pixels: boxes on whole pixels, their borders as
// wide as each other, so its edges stay sharp at 125 or 150 %.
void PaintCalculator(QPainter& p, int side)
{
    const qreal k = side / qreal(kGlyph);
    const int border = std::max(1, static_cast<int>(k + 1e-6));
    const auto at = [k](int units) { return static_cast<int>(std::lround(units * k)); };
    // The pixels of units [x, x + w) x [y, y + h).
    const auto box = [&](int x, int y, int w, int h) {
        return QRect(QPoint(at(x), at(y)), QPoint(at(x + w) - 1, at(y + h) - 1));
    };
    const auto framed = [&](const QRect& outer, const QColor& line, const QColor& fill) {
        p.fillRect(outer, line);
        p.fillRect(outer.adjusted(border, border, -border, -border), fill);
    };
    framed(box(2, 0, 12, 16), Qt::black, QColor(0x50, 0x58, 0x68));
    framed(box(4, 2, 8, 3), QColor(0x20, 0x30, 0x20), QColor(0xa8, 0xd8, 0xa0));  // the display
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const bool equals = row == 2 && col == 2;
            p.fillRect(box(4 + col * 3, 6 + row * 3, 2, 2),
                       equals ? QColor(0xff, 0x60, 0x20) : QColor(0xe8, 0xe8, 0xe8));
        }
}

// A glyph painted at the size it is shown at, in device pixels, normal or greyed.
class GlyphEngine : public QIconEngine {
public:
    using Painter = void (*)(QPainter&, int);
    explicit GlyphEngine(Painter paint) : paint_(paint) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::max(1, std::min(size.width(), size.height()));
        QImage image = BlankImage(side);
        {
            QPainter p(&image);
            paint_(p, side);
        }
        return QPixmap::fromImage(mode == QIcon::Disabled ? DisabledLook(image) : image);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect.topLeft(), pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(kGlyph, kGlyph)}; }
    QIconEngine* clone() const override { return new GlyphEngine(paint_); }
    QString key() const override { return QStringLiteral("wMorvaneGlyph"); }

private:
    Painter paint_;
};

}  // namespace

QIcon AboutGlyph() { return QIcon(new GlyphEngine(&PaintAbout)); }

QIcon CalculatorGlyph() { return QIcon(new GlyphEngine(&PaintCalculator)); }

namespace {
// The program's picture painted at a size only when that size is first asked for: the window
// manager takes a few small ones, the about box one more, and nobody may ask at all.
class ProgramIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::max(1, std::min(size.width(), size.height()));
        static QHash<int, QImage> painted;  // images, not pixmaps: they may outlive the application
        auto it = painted.find(side);
        if (it == painted.end()) it = painted.insert(side, ProgramPicture(side));
        return QPixmap::fromImage(*it);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    // What a window offers its window manager; larger sizes are painted when asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("wMorvaneProgramIcon"); }
};
}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace icons
