#include "platform/x11/xdisplay.h"

#include <cstdlib>

#include <xcb/xcb.h>

namespace platform {

bool XDisplayReachable()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace platform
