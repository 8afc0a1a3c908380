// The main window's files: the close that saves, and a failed load.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/datetext.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowfixture.h"
#include "app/tests/windowparts.h"
#include "platform/clipboard.h"
#include "table/fleet.h"

class TestMainWindowFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void closeKeepsTheWindowWhenASaveFails();
    void closeWithoutSavingAfterAFailedSave();
    void stopFromTheSystemEndsWhateverTheSave();
    void failedLoadKeepsEveryFileOfTheTable();
};

void TestMainWindowFiles::init() { QGuiApplication::clipboard()->clear(); }

void TestMainWindowFiles::closeKeepsTheWindowWhenASaveFails()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("~3.col"));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~3.col"), qPrintable(f.seen.errors[0]));
    QVERIFY(!window.close());  // every attempt runs the save again
    QCOMPARE(f.seen.errors.size(), 2);

    QVERIFY(QDir(f.dir.path()).rmdir("~3.col"));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    QCOMPARE(f.Read("~3.col"), QByteArray("MassShip\r\n0\r\n"));  // blank cells were filled
    const QByteArray ini = f.Read("wMorvane.ini");
    QVERIFY2(ini.contains("[COMMON]") && ini.contains("DateClosePrg="), ini.constData());
}

// The player may leave when the save keeps failing: the box's other answer closes the window and
// writes nothing more.
void TestMainWindowFiles::closeWithoutSavingAfterAFailedSave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("wMorvane.ini"));
    f.seen.closeUnsavedAnswer = true;
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("wMorvane.ini"), qPrintable(f.seen.errors[0]));
}

// SIGTERM or a log-off: the window saves what it can and closes with no box at all, also when the
// save fails; a failure is no question nobody may be there to answer.
void TestMainWindowFiles::stopFromTheSystemEndsWhateverTheSave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("wMorvane.ini"));
    QVERIFY(window.CloseForStop());
    QVERIFY(!window.isVisible());
    QVERIFY(f.seen.errors.isEmpty());
    QVERIFY(f.seen.messages.isEmpty());
    QCOMPARE(f.Read("~0.col").left(3), QByteArray("N\r\n"));  // the column files come first
}

// A column file that could not be read at the start, readable again later: the player is told
// where the table stays; the calculation still shows its result but writes nothing, and the close
// writes nothing, says so once, and closes.
void TestMainWindowFiles::failedLoadKeepsEveryFileOfTheTable()
{
    Fixture f;
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(f.Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("wMorvane.ini", "[RESULT]\r\nRowCount=3\r\nSpeedFleet=7.500\r\n");
    for (int c = 0; c < 8; ++c)
        if (c != 3) put(QString("~%1.col").arg(c), c == 1 ? "NameShip\r\nA\r\nB\r\n" : "C\r\n2\r\n3\r\n");
    QVERIFY(QDir(f.dir.path()).mkdir("~3.col"));  // there, but cannot be read

    MainWindow& window = f.Make();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~3.col"), qPrintable(f.seen.errors[0]));
    QCOMPARE(f.seen.messages.size(), 1);
    const QString told = f.seen.messages[0];
    QVERIFY2(told.contains("~3.col, ~4.col, ~5.col, ~6.col, ~7.col") &&
                 told.contains(QDir::toNativeSeparators(f.dir.path())) && told.contains("не перезаписываются"),
             qPrintable(told));
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    QCOMPARE(f.Cell(1, 2), QString("B"));

    QVERIFY(QDir(f.dir.path()).rmdir("~3.col"));
    put("~3.col", "MassShip\r\n10\r\n20\r\n");
    QStringList names = QDir(f.dir.path()).entryList(QDir::Files, QDir::Name);
    QMap<QString, QByteArray> before;
    for (const QString& name : names) before[name] = f.Read(name);
    QCOMPARE(before.size(), 9);

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.SetRow(1, {"changed", "2", "10", "5", "2"});
    f.SetRow(2, {"B", "1", "20", "4", "1.5"});
    Inside(window).Calculate();
    QVERIFY(f.seen.errors.size() == 1 && f.seen.messages.size() == 1);
    QCOMPARE(f.Cell(0, 3), QString("RES"));  // the calculation ran
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QCOMPARE(f.seen.messages.size(), 2);
    QVERIFY2(f.seen.messages[1].contains("не сохранена") && f.seen.messages[1].contains("~3.col"),
             qPrintable(f.seen.messages[1]));
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) QVERIFY2(f.Read(name) == before[name], qPrintable(name));
}

QTEST_MAIN(TestMainWindowFiles)
#include "mainwindow_files_test.moc"
