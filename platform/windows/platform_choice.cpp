#include "platform/platform_choice.h"

namespace platform {

// Qt's windows platform; the clipboard through the Win32 calls.
Choice Choose() { return {}; }

}  // namespace platform
