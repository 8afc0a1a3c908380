#include "platform/platform_choice.h"

#include <cstdlib>

#include "platform/wayland/clipboard_wayland.h"
#include "platform/x11/xdisplay.h"

namespace platform {
namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

Choice Choose()
{
    Choice choice;
    if (!Set("WAYLAND_DISPLAY")) return choice;
    // The clipboard's way round the focus rule serves whatever platform Qt runs on.
    choice.board = clip::DataControlClipboard::Connect();
    if (Set("QT_QPA_PLATFORM")) return choice;
    const char* platform = nullptr;
    if (choice.board)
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
    clip::InstallBackend(choice.board ? std::move(choice.board) : clip::SystemBackend());
}

}  // namespace platform
