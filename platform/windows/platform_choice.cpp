#include "platform/platform_choice.h"

namespace platform {

// Qt's windows platform; the clipboard through the Win32 calls.
Choice Choose() { return {}; }

void Apply(Choice& choice) { clip::InstallBackend(choice.board ? std::move(choice.board) : clip::SystemBackend()); }

}  // namespace platform
