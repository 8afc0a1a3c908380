#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <string>
#include <vector>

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
    if (choice.why == DataDirChoice::Why::TemporaryOnly)
        return QStringLiteral(
                   "Таблица будет потеряна, когда система очистит временную папку:\n%1\n\n"
                   "Программа запущена из этой папки, и другой папки для таблицы нет.\n\n"
                   "Распакуйте архив в обычную папку и запускайте программу оттуда.")
            .arg(Shown(programDir));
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

// Where the table lives, and what the window must not do with it.
struct DataFolder {
    QString dir;
    std::vector<std::string> keep;  // files of a table that no save may write
    QString closeNote;              // said at the close while keep is not empty
};

// The program's own folder when it can be written (a portable copy), else the per-user data
// folder: an installed copy could otherwise never save, and so never close. An installed copy
// uses the per-user folder even when it could write beside itself (as root), and so does a copy
// run from a temporary folder, which the system deletes. A table left beside the program is taken
// into a per-user folder that has none yet, so it is not hidden; once the per-user folder holds a
// table, the newer of the two is used.
// When the table cannot be taken, the window shows it from beside the program and saves nothing:
// a save into the per-user folder would leave the table behind for good, and the next start
// takes it then. When no folder can hold a table, the player is told once, and nothing is saved.
DataFolder ChooseFolder()
{
    const std::string programDir = session::ProgramFolder();
    const std::string userDir = session::UserFolder();
    const QString title = QStringLiteral("Morvane");
    DataDirChoice choice;
    try {
        // Where cmake --install and the Debian package put the program.
        choice = ChooseDataFolder({programDir, userDir, session::InstallFolders({WM_INSTALL_BINDIR, WM_PACKAGE_BINDIR}),
                                   session::TemporaryFolders()});
    } catch (const FileError& e) {
        QMessageBox::warning(
            nullptr, title,
            QStringLiteral("Таблицу негде хранить: файлы нельзя создать ни в папке "
                           "программы\n%1\nни в папке\n%2\n(%3)\n\n"
                           "Программа работает, но таблица не будет сохранена ни "
                           "после расчета, ни при закрытии.")
                .arg(Shown(programDir), userDir.empty() ? QStringLiteral("(не задана)") : Shown(userDir),
                     QString::fromUtf8(e.what())));
        return {session::FromCorePath(programDir), TableFileNames(), QString()};
    }
    const QString notice = DataFolderNotice(choice, programDir);
    const bool besideProgram =
        choice.why == DataDirChoice::Why::BesideProgram || choice.why == DataDirChoice::Why::TemporaryOnly;
    if (!besideProgram) {
        try {
            TakeTableFiles(programDir, choice.dir);
        } catch (const FileError& e) {
            QMessageBox::critical(nullptr, title, QString::fromUtf8(e.what()));
            const std::vector<std::string> names = TableFileNames();
            QMessageBox::warning(nullptr, title,
                                 QStringLiteral("Таблицу не удалось перенести из папки\n%1\nв папку\n%2\n\n"
                                                "Таблица остается в папке программы и показана оттуда, но "
                                                "пока программа открыта, она никуда не сохраняется. При "
                                                "следующем запуске перенос будет сделан снова.")
                                     .arg(Shown(programDir), Shown(choice.dir)));
            return {session::FromCorePath(programDir), names,
                    QStringLiteral("Таблица не сохранена: она осталась в папке\n%1\nтакой, какой была. "
                                   "При следующем запуске программа снова перенесет ее в папку\n%2")
                        .arg(Shown(programDir), Shown(choice.dir))};
        }
    }
    if (!notice.isEmpty()) QMessageBox::information(nullptr, title, notice);
    return {session::FromCorePath(choice.dir), {}, QString()};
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

    const DataFolder folder = ChooseFolder();
    MainWindow form(folder.dir);
    if (!folder.keep.empty()) form.KeepTableAsItIs(folder.keep, folder.closeNote);

    // A stop from the system ends the program whatever the save gives: nobody may be there to answer.
    session::CloseOnStopRequest(form, [&form] { return form.CloseForStop(); });
    form.show();
    return app.exec();
}
