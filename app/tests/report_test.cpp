// The report from the window: it takes the cell being typed, goes to a path of any script, and a
// report that cannot be written is told by the name of its file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/tests/windowparts.h"
#include "table/fleet.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    QStringList errors;
    QString answer;  // the file the save dialog gives
    std::unique_ptr<MainWindow> window;

    MainWindow& Shown()
    {
        MainWindow::Dialogs d;
        d.error = [this](const QString& t) { errors << t; };
        d.message = [](const QString&) {};
        d.confirm = [](const QString&) { return true; };
        d.saveFile = [this] { return answer; };
        d.about = [] {};
        window = std::make_unique<MainWindow>(dir.path() + "/", d);
        ShowActive(*window);
        return *window;
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
};

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    // The player types a name and, the editor still open, saves the report: the name is in it.
    void takesTheCellBeingTyped()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        GridView* grid = Parts(window).fleetGrid;
        const QModelIndex cell = grid->model()->index(0, ColShipName - 1);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), "Typed");
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->parentWidget(), grid->viewport());

        f.answer = f.Path("rep.TXT");
        Parts(window).reportAction->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
        const QByteArray report = Read(f.answer);
        QVERIFY2(report.contains("Typed"), report.constData());
    }

    // A name in Cyrillic, in a folder named in Cyrillic: the file has that name, and nothing else
    // is left beside it.
    void savesUnderACyrillicPath()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        const QString folder = f.Path(QStringLiteral("Отчёты флота"));
        QVERIFY(QDir().mkdir(folder));
        f.answer = folder + QStringLiteral("/Отчёт №1.TXT");
        Parts(window).reportAction->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('\n')));
        QVERIFY2(Read(f.answer).startsWith("Vornex.   Date = "), qPrintable(f.answer));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Отчёт №1.TXT")}));
    }

    void failedSaveNamesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderAtTheName");
        QTest::newRow("folder missing") << QStringLiteral("нет такой папки/отчёт.TXT") << false;
        QTest::newRow("a folder at the name") << QStringLiteral("отчёт.TXT") << true;
    }

    // One error box, naming the file by its full path; the player's table is not touched.
    void failedSaveNamesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, folderAtTheName);
        Fixture f;
        MainWindow& window = f.Shown();
        f.answer = f.Path(name);
        if (folderAtTheName) QVERIFY(QDir().mkdir(f.answer));
        Parts(window).reportAction->trigger();
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].contains(f.answer), qPrintable(f.errors[0] + " does not name " + f.answer));
        QCOMPARE(QFileInfo(f.answer).isFile(), false);
    }
};

QTEST_MAIN(TestReport)
#include "report_test.moc"
