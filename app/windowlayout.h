// Where the main window's controls stand, in pixels of the window's 8-point font, and the captions
// whose width the font must fit: the building and the font fitting read them from here.
#pragma once

#include <QString>

namespace layout {

inline const QString kTitle = QStringLiteral("Morvane");  // boxes and the task bar

inline const QString kMetaCaption = QStringLiteral("Значение Метатехнологии (буксировка) = ");
inline const QString kWatchCaption = QStringLiteral("АвтоОбработка (Clipboard)");

constexpr int kMetaLabelX = 8;  // the metatechnology caption, then its field
constexpr int kMetaFieldX = 232;
constexpr int kWatchBoxX = 80;  // the watch's check box, then the delay field
constexpr int kWatchDelayX = 248;

}  // namespace layout
