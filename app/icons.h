// Pictures drawn in code: the speed buttons' glyphs and the program's icon.
#pragma once

#include <QIcon>

namespace icons {
QIcon AboutGlyph();       // red question mark on a yellow disc, 16 x 16, with a disabled look
QIcon CalculatorGlyph();  // a pocket calculator, 16 x 16, with a disabled look
QIcon ProgramIcon();      // the window and desktop icon
}  // namespace icons
