#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <string>

#include "app/icons.h"
#include "app/mainwindow.h"
#include "platform/platform_choice.h"
#include "platform/session.h"
#include "store/datadir.h"
#include "store/tablefiles.h"
#include "text/errors.h"

namespace {

// The program's own folder when it can be written (a portable copy), else the per-user data
// folder: an installed copy could otherwise never save, and so never close. An installed copy
// uses the per-user folder even when it could write beside itself (as root). A table left beside
// the program is taken into a per-user folder that has none yet, so it is not hidden.
// Empty when even that fails; the window then keeps to its own folder and reports failed saves.
QString DataFolder()
{
    const std::string programDir = session::ProgramFolder();
    std::string dir;
    try {
        // Where cmake --install and the Debian package put the program.
        dir = ChooseDataDir(programDir, session::UserFolder(),
                            session::InstallFolders({WM_INSTALL_BINDIR, WM_PACKAGE_BINDIR}));
        if (dir != programDir + "/") TakeTableFiles(programDir, dir);
    } catch (const FileError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Morvane"), QString::fromUtf8(e.what()));
    }
    return session::FromCorePath(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!session::DisplayAvailable()) {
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
    if (qtRussian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qtRussian.load(QStringLiteral("qtbase_ru"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&qtRussian);

    MainWindow form(DataFolder());

    session::CloseOnStopRequest(form);
    form.show();
    return app.exec();
}
