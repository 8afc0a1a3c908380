// The clip:: façade: every question goes to the installed back end; the change count, the time of
// the latest change and the notification are kept here, the same for every back end.
#include "platform/clipboard.h"

#include <QApplication>
#include <QGuiApplication>

#include "platform/clipboard_backend.h"

namespace clip {
namespace {

std::unique_ptr<Backend>& Installed()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}

struct Changelog {
    unsigned changes = 0;
    std::chrono::steady_clock::time_point changedAt{};
};

Changelog& TheLog()
{
    static Changelog log;
    return log;
}

Changes& TheNotifier()
{
    static Changes* notifier = new Changes;
    return *notifier;
}

}  // namespace

void Backend::ErrorBeep() { QApplication::beep(); }

void InstallBackend(std::unique_ptr<Backend> backend)
{
    // The old one stops reporting before the new one starts.
    Installed().reset();
    if (!backend) return;
    backend->SetChangeHandler(&NotifyChanged);
    Installed() = std::move(backend);
    Installed()->Start();
}

Backend& CurrentBackend()
{
    if (!Installed()) InstallBackend(SystemBackend());
    return *Installed();
}

Backend* InstalledBackend() { return Installed().get(); }

QString TakeWatchNote()
{
    static bool told = false;
    if (told || !CurrentBackend().ReportsOnlyWithFocus()) return QString();
    told = true;
    return QStringLiteral(
        "Этот рабочий стол сообщает программе о новом содержимом Clipboard только тогда, когда её окно "
        "активно.\n\nАвтоОбработка вставит скопированное, как только Вы вернётесь в окно Morvane "
        "(например, щёлкнув по нему).");
}

Changes* Notifier()
{
    CurrentBackend();  // follows the clipboard from now on
    return &TheNotifier();
}

void NotifyChanged()
{
    Changelog& log = TheLog();
    ++log.changes;
    log.changedAt = std::chrono::steady_clock::now();
    emit TheNotifier().Changed();
}

std::chrono::steady_clock::time_point LastChange() { return TheLog().changedAt; }

unsigned ChangeCount() { return TheLog().changes; }

ClipboardPath Path() { return CurrentBackend().Path(); }

bool HasText() { return CurrentBackend().HasText(); }

bool HasTextFresh() { return CurrentBackend().HasTextFresh(); }

TextRead Text() { return CurrentBackend().Text(); }

void Clear() { CurrentBackend().Clear(); }

void ErrorBeep() { CurrentBackend().ErrorBeep(); }

}  // namespace clip
