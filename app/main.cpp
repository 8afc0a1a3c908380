#include <QApplication>
#include <QDir>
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

QString Shown(const std::string& dir)
{
    QString path = session::FromCorePath(dir);
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return QDir::toNativeSeparators(path);
}

// What the player must know about where the table lives; empty when nothing is unusual.
QString DataFolderNotice(const DataDirChoice& choice, const std::string& programDir)
{
    if (choice.why == DataDirChoice::Why::Temporary)
        return QStringLiteral(
                   "Программа запущена из временной папки:\n%1\n\n"
                   "Так бывает, когда её открывают прямо из архива. Такую папку система "
                   "со временем удаляет, поэтому таблица хранится в папке\n%2\n\n"
                   "Распакуйте архив в обычную папку и запускайте программу оттуда.")
            .arg(Shown(programDir), Shown(choice.dir));
    if (!choice.olderTable.empty())
        return QStringLiteral(
                   "Таблица хранится в папке\n%1\n\n"
                   "В папке\n%2\nлежит более старая таблица; она не используется и не "
                   "изменяется. Если она не нужна, удалите из той папки файлы wMorvane.ini и "
                   "~0.col … ~7.col, и это сообщение больше не появится.")
            .arg(Shown(choice.dir), Shown(choice.olderTable));
    return {};
}

// The program's own folder when it can be written (a portable copy), else the per-user data
// folder: an installed copy could otherwise never save, and so never close. An installed copy
// uses the per-user folder even when it could write beside itself (as root), and so does a copy
// run from a temporary folder, which the system deletes. A table left beside the program is taken
// into a per-user folder that has none yet, so it is not hidden; once the per-user folder holds a
// table, the newer of the two is used.
// Empty when even that fails; the window then keeps to its own folder and reports failed saves.
QString DataFolder()
{
    const std::string programDir = session::ProgramFolder();
    std::string dir;
    QString notice;
    try {
        // Where cmake --install and the Debian package put the program.
        const DataDirChoice choice = ChooseDataFolder({programDir, session::UserFolder(),
                                                       session::InstallFolders({WM_INSTALL_BINDIR, WM_PACKAGE_BINDIR}),
                                                       session::TemporaryFolders()});
        dir = choice.dir;
        notice = DataFolderNotice(choice, programDir);
        if (choice.why != DataDirChoice::Why::BesideProgram) TakeTableFiles(programDir, dir);
    } catch (const FileError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Morvane"), QString::fromUtf8(e.what()));
    }
    if (!notice.isEmpty()) QMessageBox::information(nullptr, QStringLiteral("Morvane"), notice);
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
