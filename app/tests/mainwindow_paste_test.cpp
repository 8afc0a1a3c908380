// The main window's paste of a fleet table from the clipboard.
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

class TestMainWindowPaste : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pasteOfTheWorkedExample();
    void pasteRefusals_data();
    void pasteRefusals();
    void pasteTakesTheCellBeingTyped_data();
    void pasteTakesTheCellBeingTyped();
    void pastesNeverInterleave();
    void calculationWaitsForThePaste();
    void rowDeletedDuringAPasteGetsNoCells();
};

void TestMainWindowPaste::init() { QGuiApplication::clipboard()->clear(); }

void TestMainWindowPaste::pasteOfTheWorkedExample()
{
    Fixture f;
    MainWindow& window = f.Make();
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"Old", "1"});
    f.Grid().SetCell(0, 2, "RES");
    f.SetRow(2, {"-", "1", "10.000"});
    SetClipboard(Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx", "4 2 Scout 10 1 0 20 in_space Rx",
                        "     2 Scout 10 0 0 0 IN_SPACE Rx", "Total 7"}));
    Parts(window).pasteAction->trigger();
    QVERIFY(f.seen.messages.isEmpty());

    QCOMPARE(f.Grid().RowCount(), 7);
    QCOMPARE(f.Cell(ColShipName, 1), QString("Old"));
    // The summary row became an empty numbered row.
    QCOMPARE(f.Cell(0, 2), QString("2"));
    QCOMPARE(f.Cell(ColShipName, 2), QString());
    // clang-format off
    const QList<QStringList> rows = {
        {"3", "Cruiser", "5", "100.000", "25.000", "2.5", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"},
        {"4", "Scout", "2", "10.000", "10.000", "1", "20", "Rx Grp=4  [in_space]  Fleet=-"},
        {"5", "Scout", "2", "10.000", "0.000", "0", "0", "Rx Grp=-1  [IN_SPACE]  Fleet=-"},
        {"6", "", "", "", "", "", "", ""},
    };
    // clang-format on
    for (int i = 0; i < rows.size(); ++i) {
        QStringList got;
        for (int c = 0; c < 8; ++c) got << f.Cell(c, 3 + i);
        QCOMPARE(got, rows[i]);
    }
    QCOMPARE(f.Grid().Row(), 6);
    QVERIFY(ClipboardText().isEmpty());
    QCOMPARE(Inside(window).columnMap().race, 10);
}

void TestMainWindowPaste::pasteRefusals_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing on the clipboard") << QString() << "Пусто в Clipboard ...";
    QTest::newRow("no header") << "hello"
                               << "Незнакомые данные !!!";
    QTest::newRow("nine headings") << "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE\r\n1 2 3"
                                   << "Незнакомые данные !!!";
    QTest::newRow("header on line 2") << "\r\n" + kHeader << "Незнакомые данные !!!";
}

void TestMainWindowPaste::pasteRefusals()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    Fixture f;
    MainWindow& window = f.Make();
    f.Grid().SetCell(0, 1, "RES");
    if (!clipboard.isEmpty()) SetClipboard(clipboard);
    Parts(window).pasteAction->trigger();
    QCOMPARE(f.seen.messages, QStringList({message}));
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("RES"));  // the table is not touched
    QVERIFY(ClipboardText().isEmpty());
}

void TestMainWindowPaste::pasteTakesTheCellBeingTyped_data()
{
    QTest::addColumn<int>("typedRow");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("start");       // "keys": Shift+F5 in the cell editor; "watch": a tick
    QTest::addColumn<bool>("yieldEachStep");  // the window takes input after every step of the paste
    QTest::addColumn<QStringList>("texts");   // column 7 of rows 1.. afterwards
    QTest::addColumn<QStringList>("messages");
    const QString copy = Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx"});
    const QString pasted = "Rx Grp=3  [IN_ORBIT]  Fleet=F1";
    // Typed into the summary row, the text is in the table when the paste starts; the paste then
    // turns that row into an empty numbered row as always. It must not reach the new data row
    // there later, when the editor closes part way through the paste.
    QTest::newRow("summary row, pasted") << 2 << copy << "keys" << false << QStringList({"", "", pasted})
                                         << QStringList();
    QTest::newRow("summary row, pasted taking input")
        << 2 << copy << "keys" << true << QStringList({"", "", pasted}) << QStringList();
    QTest::newRow("summary row, pasted by the watch")
        << 2 << copy << "watch" << true << QStringList({"", "", pasted}) << QStringList();
    QTest::newRow("summary row, copy refused")
        << 2 << "hello"
        << "keys" << false << QStringList({"", "typed"}) << QStringList({"Незнакомые данные !!!"});
    QTest::newRow("data row, pasted taking input")
        << 1 << copy << "keys" << true << QStringList({"typed", "", pasted}) << QStringList();
}

void TestMainWindowPaste::pasteTakesTheCellBeingTyped()
{
    QFETCH(int, typedRow);
    QFETCH(QString, clipboard);
    QFETCH(QString, start);
    QFETCH(bool, yieldEachStep);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).firstTick() = false;
    if (yieldEachStep) Inside(window).pasteYieldMs() = 0;
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"Old", "1"});
    f.Grid().SetCell(0, 2, "RES");
    f.SetRow(2, {"-", "1", "10.000"});
    Parts(window).fleetGrid->setFocus();
    f.Grid().SetCurrent(ColText, typedRow);
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_T);      // opens the cell editor
    QVERIFY(Parts(window).fleetGrid->isAncestorOf(Focus()));  // still typing
    QTest::keyClicks(Focus(), "yped");
    SetClipboard(clipboard);

    // The paste empties the clipboard right after reading it, before it changes a row.
    QString typedAtRead = "<clipboard never emptied>";
    const auto watch = connect(clip::Notifier(), &clip::Changes::Changed, this, [&] {
        if (ClipboardText().isEmpty()) typedAtRead = f.Cell(ColText, typedRow);
    });
    if (start == "watch") {
        Parts(window).watchBox->setChecked(true);
        Inside(window).OnWatchTick();
    } else {
        QTest::keyClick(Focus(), Qt::Key_F5, Qt::ShiftModifier);
    }
    disconnect(watch);
    QCOMPARE(f.seen.messages, messages);
    QCOMPARE(typedAtRead, QString("typed"));

    // Whatever the keys and the focus do next, an editor left open would write its text now.
    QTest::keyClick(Focus(), Qt::Key_Return);
    Parts(window).calculateButton->setFocus();
    QCoreApplication::processEvents();
    QStringList gotTexts;
    for (int r = 1; r < f.Grid().RowCount(); ++r) gotTexts << f.Cell(ColText, r);
    QCOMPARE(gotTexts, texts);
    QCOMPARE(f.Cell(ColShipName, 1), QString("Old"));
}

void TestMainWindowPaste::pastesNeverInterleave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).pasteYieldMs() = 0;  // let the window take input after every step
    const QString first = Lines(
        {kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R", "3 1 Gamma 1 1 0 1 F IN_ORBIT R"});
    const QString second = Lines({kHeader, "9 1 Other 1 1 0 1 F IN_ORBIT R"});
    SetClipboard(first);

    // As soon as the paste waits for the window: new text arrives, the user presses Shift+F5
    // and the watch ticks.
    bool pastingThen = false;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(Parts(window).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&, once] {
        disconnect(*once);
        QTimer::singleShot(0, this, [&] {
            pastingThen = Inside(window).Pasting();
            SetClipboard(second);
            Parts(window).pasteAction->trigger();
            Parts(window).watchBox->setChecked(true);
            Inside(window).OnWatchTick();
        });
    });
    Parts(window).pasteAction->trigger();
    QVERIFY(pastingThen);
    QStringList names;
    for (int r = 1; r < f.Grid().RowCount(); ++r) names << f.Cell(ColShipName, r);
    QCOMPARE(names, QStringList({"", "Alpha", "Beta", "Gamma"}));
    QCOMPARE(ClipboardText(), second);  // left for the next paste

    Parts(window).pasteAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 5), QString("Other"));
}

// F9 and the calculator while the paste waits for the window: no summary row lands among the rows,
// none is written over; the calculation after the paste appends one, last.
void TestMainWindowPaste::calculationWaitsForThePaste()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).pasteYieldMs() = 0;
    SetClipboard(Lines({kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R",
                        "3 1 Gamma 1 1 0 1 F IN_ORBIT R"}));
    int pressed = 0;
    const auto press = connect(Parts(window).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&] {
        QTimer::singleShot(0, this, [&] {
            if (!Inside(window).Pasting()) return;
            ++pressed;
            QTest::keyClick(Parts(window).fleetGrid, Qt::Key_F9);
            Parts(window).calculateButton->click();
        });
    });
    Parts(window).pasteAction->trigger();
    disconnect(press);
    QVERIFY(pressed >= 2);
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QStringList rows;
    for (int r = 1; r < f.Grid().RowCount(); ++r) rows << f.Cell(0, r) + ":" + f.Cell(ColShipName, r);
    QCOMPARE(rows, QStringList({"1:", "2:Alpha", "3:Beta", "4:Gamma"}));

    Parts(window).calculateButton->click();
    QVERIFY(IsSummaryRow(f.Grid()));
    QCOMPARE(f.Grid().RowCount(), 6);
}

void TestMainWindowPaste::rowDeletedDuringAPasteGetsNoCells()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).pasteYieldMs() = 0;
    SetClipboard(Lines({kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R",
                        "3 1 Gamma 1 1 0 1 F IN_ORBIT R"}));
    // While the paste waits after adding the row of the first line, the user deletes that row
    // and adds one of his own at the same place.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(Parts(window).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&, once] {
        disconnect(*once);
        QTimer::singleShot(0, this, [&] {
            Parts(window).deleteLastRowAction->trigger();
            Parts(window).addRowAction->trigger();
        });
    });
    Parts(window).pasteAction->trigger();
    QStringList names;
    for (int r = 1; r < f.Grid().RowCount(); ++r) names << f.Cell(0, r) + ":" + f.Cell(ColShipName, r);
    QCOMPARE(names, QStringList({"1:", "2:", "3:Beta", "4:Gamma"}));
}

QTEST_MAIN(TestMainWindowPaste)
#include "mainwindow_paste_test.moc"
