// The X display: whether one answers, and whether we are an X11 client in a Wayland session.
#pragma once

namespace platform {

// Whether an X server answers at DISPLAY, authorisation included.
bool XDisplayReachable();

// Whether Qt runs on X11 (Xwayland) in a Wayland session: copies then cross the compositor's
// bridge between X11 and Wayland, and Mutter's offers an exiting owner's text again seconds
// later, as a new owner. Needs the application object.
bool XClientInWaylandSession();

}  // namespace platform
