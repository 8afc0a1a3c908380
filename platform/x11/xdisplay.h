// Whether an X server answers at DISPLAY, authorisation included.
#pragma once

namespace platform {
bool XDisplayReachable();
}
