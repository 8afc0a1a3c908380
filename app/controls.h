// What the window, the grid and the about box build their controls with.
#pragma once

#include <QColor>
#include <QString>
#include <initializer_list>

class QLabel;
class QWidget;

// The face of the fields and of the table.
inline constexpr QRgb kSilver = 0xC0C0C0;

// A label at its pixel place; its size is the caller's.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);

class QFont;

// A caption that must end within `room` pixels.
struct CaptionRoom {
    QString text;
    int room;
};

// The font with its letters set just close enough that every caption fits its room, but never so
// close that two letters touch; where that is not enough (a large desktop font), a pixel smaller.
QFont FitCaptions(QFont font, const std::initializer_list<CaptionRoom>& captions);
// How far closer spacing may bring two letters past the point where their inks meet: an eighth of
// the font's height, at least a pixel (antialiased edges meet without the letters running together).
qreal LeanPixels(const QFont& font);
// The least letter spacing (percent) at which no two letters of `text` run together in `font`.
int LeastSpacing(const QFont& font, const QString& text);

// The contrast of two colours as WCAG 2 counts it: 1 (the same) to 21 (black on white). Text
// needs 4.5 against its ground.
qreal ContrastRatio(const QColor& a, const QColor& b);
