// The main window's commands: rows, calculation, report, and the current cell after them.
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

// Drives the main window as a user would, through actions, clicks and keys, then reads back the
// grid, the focus, the saved files and the messages recorded in f.seen. Slots that need a window
// build their own Fixture, so tables and files do not carry over; the clipboard is shared, so init
// clears it before each slot. Grid row 0 holds the headings, so data starts at row 1 and RowCount
// is one more than the rows below. A calculation appends a summary row marked RES, then saves
// column c to ~c.col and the settings to wMorvane.ini.
class TestMainWindowCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void rowCommandsThroughTheMenu();
    void calculationShowsSavesAndFocuses();
    void commandsTakeTheCellBeingTyped();
    void arithmeticErrorStopsBeforeTheSave();
    void failedSaveAfterCalculationSkipsTheFocus();
    void reportThroughTheHook();
    void reportThroughTheRealDialog();
    void dateTimeHasNoTimeZone();
    void currentCellIsSelectedAfterCommandsPasteLoadAndCalculation();
};

void TestMainWindowCommands::init() { QGuiApplication::clipboard()->clear(); }

void TestMainWindowCommands::rowCommandsThroughTheMenu()
{
    Fixture f;
    MainWindow& window = f.Make();
    Parts(window).addRowAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 3);
    QCOMPARE(f.Cell(0, 2), QString("2"));

    f.SetRow(2, {"Scout", "4"});
    // f.SetRow above fills cells from column 1 on, whereas this SetRow moves the current row, the
    // one the clear command empties. The row's number in column 0 survives.
    f.Grid().SetRow(2);
    Parts(window).clearRowAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 2), QString());
    QCOMPARE(f.Cell(0, 2), QString("2"));

    Parts(window).deleteLastRowAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 2);
    Parts(window).deleteLastRowAction->trigger();  // one data row left: nothing happens
    QCOMPARE(f.Grid().RowCount(), 2);

    Parts(window).addRowAction->trigger();
    Parts(window).addRowAction->trigger();
    f.SetRow(3, {"Big"});
    // The recorded question gets this answer: false must leave all four rows, true must leave the
    // headings and one blank row numbered 1.
    f.seen.confirmAnswer = false;
    Parts(window).clearTableAction->trigger();
    QCOMPARE(f.seen.confirms, QStringList({"Вы желаете удалисть ВСЕ из таблицы ?"}));
    QCOMPARE(f.Grid().RowCount(), 4);
    f.seen.confirmAnswer = true;
    Parts(window).clearTableAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("1"));
    Parts(window).addRowAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 2), QString());  // nothing of the old row 2 is back
}

void TestMainWindowCommands::calculationShowsSavesAndFocuses()
{
    Fixture f;
    MainWindow& window = f.Shown();
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"A", "2", "10", "5", "2"});
    f.SetRow(2, {"B", "1", "20", "4", "1.5"});
    // f.SetRow leaves column 0 alone, so the row number that ~0.col is expected to hold is set by
    // hand.
    f.Grid().SetCell(0, 2, "2");
    // Focus starts outside the grid, so the later check proves that the calculation moved it
    // there.
    Parts(window).metaTowField->setFocus();

    QTest::mouseClick(Parts(window).calculateButton, Qt::LeftButton);
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QCOMPARE(Parts(window).speedField->text(), QString("13.000"));
    QCOMPARE(f.Cell(ColShipSpeed, 1), QString("20.000"));
    QCOMPARE(f.Cell(ColShipSpeed, 2), QString("6.000"));
    QCOMPARE(f.Grid().RowCount(), 4);
    QStringList summary;
    for (int c = 0; c < 8; ++c) summary << f.Cell(c, 3);
    // Ships are 2 + 1 = 3, mass is 2 * 10 + 1 * 20 = 40 and column 4 sums to 2 * 5 + 1 * 4 = 14.
    // Both rows weigh 20 in total, so the fleet speed is midway between 20 and 6, which is 13.
    QCOMPARE(summary, QStringList({"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"}));
    QCOMPARE(f.Grid().Row(), 3);
    QCOMPARE(Focus(), Parts(window).fleetGrid);

    QCOMPARE(f.Read("~0.col"), QByteArray("N\r\n1\r\n2\r\nRES\r\n"));
    QVERIFY(QFile::exists(f.Path("~7.col")));
    const QByteArray ini = f.Read("wMorvane.ini");
    // RowCount=4 includes the heading row: headings, two ships and the summary.
    QVERIFY2(ini.contains("RowCount=4") && ini.contains("SpeedFleet=13.000"), ini.constData());
}

void TestMainWindowCommands::commandsTakeTheCellBeingTyped()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    f.SetRow(1, {"A", "", "10", "5", "2"});
    Parts(window).fleetGrid->setFocus();
    f.Grid().SetCurrent(ColShipCount, 1);
    // The first key opens an editor inside the grid and replaces the cell's old content; the text
    // is not committed yet.
    QTest::keyClick(Focus(), Qt::Key_7);
    QVERIFY(Parts(window).fleetGrid->isAncestorOf(Focus()));  // still typing
    QTest::mouseClick(Parts(window).calculateButton, Qt::LeftButton);
    QCOMPARE(f.Cell(ColShipCount, 2), QString("7"));  // the summary counts the ships just typed

    // Closing the window while a cell is typed into saves what was typed.
    f.Grid().SetCurrent(ColShipName, 1);
    QTest::keyClick(Focus(), Qt::Key_B);
    QVERIFY(window.close());
    // The typed b replaced A, and the last line is the name cell of the summary row left by the
    // calculation above.
    QCOMPARE(f.Read("~1.col"), QByteArray("NameShip\r\nb\r\n-\r\n"));
}

void TestMainWindowCommands::arithmeticErrorStopsBeforeTheSave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    f.SetRow(1, {"A", "1", "10", "5", "0"});
    Parts(window).metaTowBox->setChecked(true);
    Parts(window).metaTowField->setText("3");
    // A stale result is put in the field to show that a failed calculation resets it to 0.000.
    Parts(window).speedField->setText("5.000");
    Parts(window).metaTowField->setFocus();
    // Calculate is called directly, because a mouse click could move the focus that is checked at
    // the end.
    Inside(window).Calculate();
    QCOMPARE(f.seen.errors.size(), 1);
    QCOMPARE(Parts(window).speedField->text(), QString("0.000"));
    QCOMPARE(f.Grid().RowCount(), 2);  // no summary row
    QVERIFY(!QFile::exists(f.Path("~0.col")));
    QVERIFY(!QFile::exists(f.Path("wMorvane.ini")));
    QCOMPARE(Focus(), Parts(window).metaTowField);
}

void TestMainWindowCommands::failedSaveAfterCalculationSkipsTheFocus()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // A folder with the name of the first column file makes writing that file fail, while the
    // calculation itself succeeds.
    QVERIFY(QDir(f.dir.path()).mkdir("~0.col"));
    f.SetRow(1, {"A", "2", "10", "5", "2"});
    Parts(window).metaTowField->setFocus();
    Inside(window).Calculate();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~0.col"), qPrintable(f.seen.errors[0]));
    QCOMPARE(Parts(window).speedField->text(), QString("20.000"));  // the result stays
    QCOMPARE(f.Cell(0, 2), QString("RES"));
    QCOMPARE(Focus(), Parts(window).metaTowField);
}

void TestMainWindowCommands::reportThroughTheHook()
{
    Fixture f;
    MainWindow& window = f.Make();
    // The ship count is left blank on purpose: a cancelled report must leave it blank, and an
    // accepted one fills it with 0.
    f.SetRow(1, {"A", "", "10"});

    f.seen.saveAnswer.clear();  // cancelled
    Parts(window).reportAction->trigger();
    QCOMPARE(f.Cell(ColShipCount, 1), QString());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList());

    f.seen.saveAnswer = f.Path("rep.TXT");
    Parts(window).reportAction->trigger();
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QCOMPARE(f.Cell(ColShipCount, 1), QString("0"));
    const QByteArray report = f.Read("rep.TXT");
    QVERIFY2(report.startsWith("Vornex.   Date = "), report.constData());

    // The parent folders do not exist, so the file cannot be created and exactly one error is
    // recorded.
    f.seen.saveAnswer = f.Path("no/such/folder/rep.TXT");
    Parts(window).reportAction->trigger();
    QCOMPARE(f.seen.errors.size(), 1);
}

void TestMainWindowCommands::reportThroughTheRealDialog()
{
    Fixture f;
    MainWindow::Dialogs hooks = Hooks(f.seen);
    hooks.saveFile = nullptr;  // the window's own reportDialog
    MainWindow& window = f.Make(hooks);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Start-up does not build a dialog that may never be opened.
    QVERIFY(!Inside(window).reportDialog().Made());
    QVERIFY(!window.findChild<QFileDialog*>());
    // The first access through -> builds the dialog, so the checks that none exists must come
    // before this line. Later accesses reuse it, hence the single child found next.
    QCOMPARE(Inside(window).reportDialog()->defaultSuffix(), QString("TXT"));
    QCOMPARE(window.findChildren<QFileDialog*>().size(), 1);
    QCOMPARE(Inside(window).reportDialog()->nameFilters(), QStringList({"Текстовые файлы (*.TXT)", "Все файлы (*)"}));
    QCOMPARE(Inside(window).reportDialog()->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(Inside(window).reportDialog()->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!Inside(window).reportDialog()->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(QDir(Inside(window).reportDialog()->directory()).canonicalPath(), QDir(f.dir.path()).canonicalPath());

    QString offered;
    // Must be called before the report action is triggered: trigger does not return until the
    // dialog is closed, so the answer has to come from a timer running in the dialog's own event
    // loop. accept is captured by value because the timer fires after this lambda has returned.
    auto answer = [&](bool accept) {
        QTimer::singleShot(50, this, [&, accept] {
            QTRY_VERIFY(Inside(window).reportDialog()->isVisible());
            offered = Inside(window).reportDialog()->selectedFiles().value(0);
            if (accept) {
                auto* name = Inside(window).reportDialog()->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(name);
                // No extension is typed; the default suffix turns report into report.TXT.
                name->setText("report");
                // accept is protected in QFileDialog, so it is invoked by name through the
                // meta-object.
                QMetaObject::invokeMethod(Inside(window).reportDialog(), "accept");
            } else {
                Inside(window).reportDialog()->reject();
            }
        });
    };
    answer(true);
    Parts(window).reportAction->trigger();
    QVERIFY(QFile::exists(f.Path("report.TXT")));

    // The next time the dialog offers the name chosen last.
    QFile::remove(f.Path("report.TXT"));
    // The file was removed first, so its absence after this cancelled dialog shows that nothing
    // was written.
    answer(false);
    Parts(window).reportAction->trigger();
    QCOMPARE(QFileInfo(offered).fileName(), QString("report.TXT"));
    QVERIFY(!QFile::exists(f.Path("report.TXT")));
}

void TestMainWindowCommands::dateTimeHasNoTimeZone()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(13, 4, 5));
    const QString text = SystemDateTimeOf(when).Text();
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    QVERIFY2(text.startsWith(date + " "), qPrintable(text));
    // Only minutes and seconds are matched, so both 13:04:05 and 1:04:05 PM pass, whichever clock
    // the system locale uses.
    QVERIFY2(text.contains("04:05"), qPrintable(text));
    QVERIFY2(!text.contains(when.timeZoneAbbreviation()), qPrintable(text));
}

void TestMainWindowCommands::currentCellIsSelectedAfterCommandsPasteLoadAndCalculation()
{
    // Checks that the view's current index matches the grid's current cell and is selected. The
    // grid counts the heading row and the number column, the model does not, so grid cell (1, 1)
    // is model index (0, 0). Pending events are processed first, so that queued selection changes
    // have taken effect.
    auto selected = [](MainWindow& window, const char* after) {
        GridView* g = Parts(window).fleetGrid;
        QCoreApplication::processEvents();
        QVERIFY2(
            g->currentIndex() == g->model()->index(Inside(window).Grid().Row() - 1, Inside(window).Grid().Col() - 1),
            after);
        QVERIFY2(g->selectionModel()->isSelected(g->currentIndex()), after);
    };
    // Load: a saved table of five rows.
    Fixture f;
    // The files must be in place before f.Shown creates the window, which loads them. Each holds a
    // heading and five values, matching RowCount=6 in the ini file.
    for (int c = 0; c < 8; ++c) {
        QFile col(f.Path(QString("~%1.col").arg(c)));
        QVERIFY(col.open(QIODevice::WriteOnly));
        col.write(c == 0 ? "N\r\n1\r\n2\r\n3\r\n4\r\n5\r\n" : "C\r\nx\r\nx\r\nx\r\nx\r\nx\r\n");
    }
    QFile ini(f.Path("wMorvane.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[RESULT]\r\nRowCount=6\r\n");
    // Closing flushes the text to disk before the window reads it; the column files are closed by
    // their destructors.
    ini.close();
    MainWindow& window = f.Shown();
    selected(window, "load");

    // Row 5 is the last one, so deleting it forces the current cell to move to a row that still
    // exists.
    f.Grid().SetCurrent(ColShipCount, 5);
    Parts(window).deleteLastRowAction->trigger();
    selected(window, "F8 on the current last row");
    f.Grid().SetCurrent(ColShipMass, 3);
    Parts(window).clearTableAction->trigger();
    selected(window, "Ctrl+F8 from row 3");

    f.Grid().SetCurrent(ColShipCount, 1);
    SetClipboard(Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx", "4 2 Scout 10 1 0 20 in_space Rx"}));
    Parts(window).pasteAction->trigger();
    selected(window, "paste");
    QTest::mouseClick(Parts(window).calculateButton, Qt::LeftButton);
    QVERIFY(f.seen.errors.isEmpty());
    selected(window, "calculation");
    // The calculation made its summary row current, so this again deletes the row under the
    // current cell.
    Parts(window).deleteLastRowAction->trigger();
    selected(window, "F8 on the summary row after a calculation");
}

QTEST_MAIN(TestMainWindowCommands)
#include "mainwindow_commands_test.moc"
