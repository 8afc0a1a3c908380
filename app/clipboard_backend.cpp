#include "app/clipboard_backend.h"

#include <QGuiApplication>

#include "app/clipboard.h"

namespace clip {
namespace {

std::unique_ptr<Backend>& Installed()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}

}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend)
{
    if (backend) backend->SetChangeHandler(&NotifyChanged);
    Installed() = std::move(backend);
}

Backend* InstalledBackend() { return Installed().get(); }

QString TakeWatchNote()
{
    static bool told = false;
    // A Wayland compositor tells a client about the clipboard only while it has the keyboard focus.
    if (told || InstalledBackend() != nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QString();
    told = true;
    return QStringLiteral(
        "Этот рабочий стол сообщает программе о новом содержимом Clipboard только тогда, когда её окно "
        "активно.\n\nАвтоОбработка вставит скопированное, как только Вы вернётесь в окно Morvane "
        "(например, щёлкнув по нему).");
}

}  // namespace clip
