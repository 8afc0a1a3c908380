/*
 * Carries out the start-up choice and uses it up: the back end is moved out, so a second Apply
 * would install the system clipboard.
 */
#include "platform/platform_choice.h"

#include <QtGlobal>

namespace platform {

void Apply(Choice& choice)
{
    if (choice.setPlatform) qunsetenv("QT_QPA_PLATFORM");
    clip::InstallBackend(choice.board ? std::move(choice.board) : clip::SystemBackend());
}

}  // namespace platform
