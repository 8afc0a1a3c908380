// The name that task bars and window lists show for a window: its icon name.
#pragma once

class QString;
class QWidget;

// Sets the window's icon text. Qt writes the EWMH icon name (_NET_WM_ICON_NAME) from it; task
// bars and window managers that go by the older ICCCM property WM_ICON_NAME find that empty, so on
// X11 it is written too. That needs the native window: call again once the window is created.
void SetIconName(QWidget& window, const QString& name);
