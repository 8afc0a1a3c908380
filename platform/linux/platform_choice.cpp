#include "platform/platform_choice.h"

#include <cstdlib>

#include "platform/qt/clipboard_qt.h"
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

}  // namespace platform

namespace clip {

std::unique_ptr<Backend> SystemBackend() { return std::make_unique<QtClipboard>(); }

}  // namespace clip
