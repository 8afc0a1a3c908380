// Which Qt platform and which clipboard the program runs on, decided once at start-up by asking
// the desktop what it offers, not by its name. The user's own QT_QPA_PLATFORM always wins.
#pragma once

#include <memory>

#include "platform/clipboard_backend.h"

namespace platform {

struct Choice {
    bool setPlatform = false;              // QT_QPA_PLATFORM was set here, for the application object only
    std::unique_ptr<clip::Backend> board;  // the clipboard chosen; none: the system's own
};

// Before the application object exists.
// On Linux, in a Wayland session:
// - a compositor with the data-control protocol: native Wayland, and the clipboard through it;
// - otherwise, with an X display (Xwayland): the X11 platform, whose clipboard every X11 program
//   shares and which GNOME bridges to Wayland programs without focus;
// - otherwise native Wayland with Qt's clipboard, which sees copies only while we have the focus.
// Without Wayland nothing changes. On Windows: the Windows platform and clipboard.
Choice Choose();

// Right after the application object is made: installs the chosen clipboard, and takes back the
// platform variable so that programs we start (the web browser) get the desktop's own choice.
void Apply(Choice& choice);

}  // namespace platform
