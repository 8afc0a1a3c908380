#include "app/platform_choice.h"

#include <cstdlib>

#include <xcb/xcb.h>

#include "app/clipboard_backend.h"
#include "app/clipboard_wayland.h"

namespace platform {
namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether an X server answers at DISPLAY, authorisation included.
bool XDisplayReachable()
{
    if (!Set("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace

Choice::Choice() = default;
Choice::Choice(Choice&&) noexcept = default;
Choice::~Choice() = default;

Choice Choose()
{
    Choice choice;
    if (!Set("WAYLAND_DISPLAY")) return choice;
    // The clipboard's way round the focus rule serves whatever platform Qt runs on.
    choice.dataControl = clip::DataControlClipboard::Connect();
    if (Set("QT_QPA_PLATFORM")) return choice;
    const char* platform = nullptr;
    if (choice.dataControl)
        platform = "wayland;xcb";  // X11 still, when Qt's Wayland plugin is not installed
    else if (XDisplayReachable())
        platform = "xcb";
    else
        platform = "wayland";
    ::setenv("QT_QPA_PLATFORM", platform, 1);
    choice.setPlatform = true;
    return choice;
}

void Apply(Choice& choice)
{
    if (choice.setPlatform) ::unsetenv("QT_QPA_PLATFORM");
    if (choice.dataControl) {
        choice.dataControl->Start();
        clip::InstallBackend(std::move(choice.dataControl));
    }
}

}  // namespace platform
