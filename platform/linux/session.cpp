#include "platform/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace session {
namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The signal handler only writes one byte; the event loop does the rest.
int stopFds[2] = {-1, -1};

void OnStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    (void)!::write(stopFds[0], &byte, 1);
    errno = saved;
}

}  // namespace

bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

// Logout and shutdown come as SIGTERM or SIGHUP, Ctrl+C in a terminal as SIGINT.
void CloseOnStopRequest(QWidget& window, std::function<bool()> stop)
{
    if (!stop) stop = [&window] { return window.close(); };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, stopFds) != 0) return;
    auto* notifier = new QSocketNotifier(stopFds[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [stop] {
        char bytes[16];
        while (::read(stopFds[1], bytes, sizeof bytes) > 0) {
        }
        stop();
    });
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromCorePath(const std::string& path) { return QFile::decodeName(path.c_str()); }

std::string ProgramFolder() { return CorePath(QCoreApplication::applicationDirPath()); }

std::string UserFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return home.isEmpty() ? std::string() : CorePath(home + QStringLiteral("/wMorvane"));
}

// Archive managers unpack into the folder GLib and Qt name: $TMPDIR, else /tmp.
std::vector<std::string> TemporaryFolders() { return {CorePath(QDir::tempPath())}; }

std::vector<std::string> InstallFolders(std::vector<std::string> built) { return built; }

}  // namespace session
