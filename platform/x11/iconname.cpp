/*
 * Sets the icon text through Qt and, when Qt runs on X11, also writes the name straight into the
 * window's WM_ICON_NAME property.
 */
#include "platform/iconname.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

void SetIconName(QWidget& window, const QString& name)
{
    window.setWindowIconText(name);
    // Without a window handle there is no X window id to write to, so only Qt's text is set.
    if (!window.windowHandle()) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // WM_ICON_NAME is a STRING: Latin-1.
    const QByteArray text = name.toLatin1();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.windowHandle()->winId()),
                        XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()),
                        text.constData());
    xcb_flush(connection);
}
