#include "platform/iconname.h"

#include <QString>
#include <QWidget>

// The task bar shows the window title; the icon text is all there is to set.
void SetIconName(QWidget& window, const QString& name) { window.setWindowIconText(name); }
