// What the window, the grid and the about box build their controls with.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The face of the fields and of the table.
inline constexpr QRgb kSilver = 0xC0C0C0;

// A label at its pixel place; its size is the caller's.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
