#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "app/TForm1.h"
#include "app/icons.h"
#include "app/platform_choice.h"
#include "store/datadir.h"
#include "store/tablefiles.h"
#include "text/errors.h"

namespace {
bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The program's own folder when it can be written (a portable copy), else the per-user data
// folder: an installed copy could otherwise never save, and so never close. An installed copy
// uses the per-user folder even when it could write beside itself (as root). A table left beside
// the program is taken into a per-user folder that has none yet, so it is not hidden.
// Empty when even that fails; the window then keeps to its own folder and reports failed saves.
QString DataFolder()
{
    const std::string programDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString userDir = home.isEmpty() ? QString() : home + QStringLiteral("/wMorvane");
    std::string dir;
    try {
        // Where cmake --install and the Debian package put the program.
        dir =
            ChooseDataDir(programDir, QFile::encodeName(userDir).toStdString(), {WM_INSTALL_BINDIR, WM_PACKAGE_BINDIR});
        if (dir != programDir + "/") TakeTableFiles(programDir, dir);
    } catch (const FileError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Morvane"), QString::fromUtf8(e.what()));
    }
    return QFile::decodeName(dir.c_str());
}

// A request to end (logout, shutdown, kill, Ctrl+C in a terminal) closes the window as the user
// would, so the table is saved first; a save that fails keeps the window open with its error box.
// The handler only writes one byte; the event loop does the rest.
int stopFds[2] = {-1, -1};

void OnStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    (void)!::write(stopFds[0], &byte, 1);
    errno = saved;
}

void CloseOnStopSignals(QWidget& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, stopFds) != 0) return;
    auto* notifier = new QSocketNotifier(stopFds[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        while (::read(stopFds[1], bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}
}  // namespace

int main(int argc, char** argv)
{
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("wMorvane needs a graphical desktop, and no display was found.\n", stderr);
        return 1;
    }

    platform::Choice choice = platform::Choose();
    QApplication app(argc, argv);
    platform::Apply(choice);
    // The task bar text. Set before the first window exists: the window class is taken from it.
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setWindowIcon(icons::ProgramIcon());

    // Qt's own buttons and dialogs in Russian, like the rest of the window.
    QTranslator qtRussian;
    if (qtRussian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtRussian);

    TForm1 form(DataFolder());

    CloseOnStopSignals(form);
    form.show();
    return app.exec();
}
