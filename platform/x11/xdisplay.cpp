/*
 * Probes the X server with a throwaway connection, and detects an Xwayland client from the
 * environment and Qt's platform name.
 */
#include "platform/x11/xdisplay.h"

#include <QGuiApplication>
#include <cstdlib>

#include <xcb/xcb.h>

namespace platform {

bool XDisplayReachable()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure: the error must be asked for, and the object
    // still disconnected.
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

bool XClientInWaylandSession()
{
    const bool wayland = qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return wayland && QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace platform
