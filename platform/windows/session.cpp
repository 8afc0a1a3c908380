#include "platform/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace session {

// A Windows program always has its desktop.
bool DisplayAvailable() { return true; }

// Log-off and shutdown ask every program first (WM_QUERYENDSESSION, Qt's commitDataRequest). stop,
// or a close as on Alt+F4, saves; the log-off is refused only when the window stays open. A GUI
// program has no console for Ctrl+C.
void CloseOnStopRequest(QWidget& window, std::function<bool()> stop)
{
    if (!stop) stop = [&window] { return window.close(); };
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, &window,
        [&window, stop](QSessionManager& manager) {
            if (!window.isVisible()) return;
            // The error box must take the player's click while Windows waits for our answer.
            manager.allowsErrorInteraction();
            if (!stop()) manager.cancel();
        },
        Qt::DirectConnection);
}

std::string CorePath(const QString& path) { return path.toUtf8().toStdString(); }

QString FromCorePath(const std::string& path) { return QString::fromUtf8(path.data(), qsizetype(path.size())); }

std::string ProgramFolder() { return CorePath(QCoreApplication::applicationDirPath()); }

std::string UserFolder()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    return appData.isEmpty() ? std::string()
                             : CorePath(QDir::fromNativeSeparators(appData) + QStringLiteral("/wMorvane"));
}

// Explorer unpacks an .exe opened inside a zip into %TEMP%\Temp1_<zip>\, 7-Zip into %TEMP%\7z...;
// both are deleted later. GetTempPath (Qt's tempPath) gives the same folder; TMP is asked too.
std::vector<std::string> TemporaryFolders()
{
    std::vector<std::string> folders;
    for (const QString& dir : {qEnvironmentVariable("TEMP"), qEnvironmentVariable("TMP"), QDir::tempPath()})
        if (!dir.isEmpty()) folders.push_back(CorePath(QDir::fromNativeSeparators(dir)));
    return folders;
}

std::vector<std::string> InstallFolders(std::vector<std::string>) { return {}; }

}  // namespace session
