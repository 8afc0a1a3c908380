#include "app/controls.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <cmath>

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    return label;
}

qreal LeanPixels(const QFont& font) { return std::max<qreal>(1, QFontInfo(font).pixelSize() / 8.0); }

int LeastSpacing(const QFont& font, const QString& text)
{
    // Closer spacing moves each letter left by a share of the advance of the one before. A pair
    // may come at most LeanPixels closer than where its inks would touch (or than the font itself
    // sets them, where its letters already lean into each other): further, letters run together.
    QFont plain = font;
    plain.setLetterSpacing(QFont::PercentageSpacing, 100);
    const QFontMetricsF fm(plain);
    const qreal lean = LeanPixels(font);
    qreal least = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar a = text.at(i), b = text.at(i + 1);
        if (a.isSpace() || b.isSpace()) continue;
        const qreal advance = fm.horizontalAdvance(a);
        if (advance <= 0) continue;
        const qreal reach = fm.boundingRect(a).right() - fm.boundingRect(b).left();  // gap = advance - reach
        const qreal allowed = std::min<qreal>(advance - reach, 0) - lean;
        least = std::max(least, 100 * (reach + allowed) / advance);
    }
    return std::clamp(static_cast<int>(std::ceil(least)), 1, 100);
}

QFont FitCaptions(QFont font, const std::initializer_list<CaptionRoom>& captions)
{
    for (;;) {
        font.setLetterSpacing(QFont::PercentageSpacing, 100);
        int spacing = 100, least = 1;
        for (const CaptionRoom& c : captions) {
            const int width = QFontMetrics(font).horizontalAdvance(c.text);
            if (width > c.room) spacing = std::min(spacing, 100 * c.room / width);
            least = std::max(least, LeastSpacing(font, c.text));
        }
        const int pixels = QFontInfo(font).pixelSize();
        if (spacing >= least || pixels <= 6) {
            if (spacing < 100) font.setLetterSpacing(QFont::PercentageSpacing, std::max(spacing, least));
            return font;
        }
        font.setPixelSize(pixels - 1);
    }
}

qreal ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
