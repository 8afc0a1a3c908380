// The window's font: "MS Sans Serif" 8 pt where it exists, else the desktop's sans fitted so that
// the longest captions end before the fields placed after them (windowlayout.h).
#pragma once

#include <QFont>

QFont WindowFont();
