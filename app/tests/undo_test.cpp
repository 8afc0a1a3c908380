// Undo and redo in the window: each action of the player's undone and redone by its keys, the
// cell editor's own undo, and the files the close writes afterwards.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "store/tablefiles.h"
#include "table/fleet.h"

namespace {

const QString kHeader = QStringLiteral("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE");

QString Copy(int first, int n)
{
    QString text = kHeader + "\r\n";
    for (int i = first; i < first + n; ++i)
        text += QStringLiteral("%1 5 Cruiser%1 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n").arg(i);
    return text;
}

// What undo must bring back: every cell (captions, numbers and the summary row included), the
// row count, the speed field and the current cell of the store and of the view.
struct Shot {
    std::vector<std::vector<std::string>> cells;
    bool summary = false;
    QString speed;
    int col = 0, row = 0, viewCol = -1, viewRow = -1;
    bool shown = false;  // the current cell is in sight
    bool operator==(const Shot&) const = default;
};

QString Describe(const Shot& s)
{
    QString out = QStringLiteral("%1 rows, summary %2, speed %3, current %4,%5 (view %6,%7, shown %8)")
                      .arg(s.cells.size())
                      .arg(s.summary)
                      .arg(s.speed)
                      .arg(s.col)
                      .arg(s.row)
                      .arg(s.viewCol)
                      .arg(s.viewRow)
                      .arg(s.shown);
    for (const auto& row : s.cells) {
        out += "\n ";
        for (const auto& c : row) out += " [" + FromCp(c) + "]";
    }
    return out;
}

Shot Take(MainWindow& window)
{
    QCoreApplication::processEvents();
    const CellGrid& g = Inside(window).Grid();
    Shot s;
    for (int r = 0; r < g.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < g.ColCount(); ++c) row.push_back(g.Cell(c, r));
        s.cells.push_back(row);
    }
    s.summary = IsSummaryRow(g);
    s.speed = Parts(window).speedField->text();
    s.col = g.Col();
    s.row = g.Row();
    const QModelIndex current = Parts(window).fleetGrid->currentIndex();
    s.viewCol = current.column() + 1;
    s.viewRow = current.row() + 1;
    s.shown = Parts(window).fleetGrid->viewport()->rect().intersects(Parts(window).fleetGrid->visualRect(current));
    return s;
}

// A program folder with a saved table: three groups and the summary row of a calculation.
struct Folder {
    QTemporaryDir dir;
    Folder()
    {
        CellGrid g;
        SetupFleetTable(g);
        const std::vector<std::vector<std::string>> rows = {
            {"1", "Cruiser", "2", "10.000", "5.000", "2", "20.000", "Rx Grp=1"},
            {"2", "Scout", "1", "20.000", "4.000", "1.5", "6.000", "-"},
            {"3", "Tanker", "", "30.000", "", "1", "0.000", "-"},
            {"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"},
        };
        g.SetRowCount(int(rows.size()) + 1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) g.SetCell(int(c), int(r) + 1, rows[r][c]);
        SaveAfterCalculation(QFile::encodeName(dir.path() + "/").toStdString(), g, StoredFields{"13.000", "2", true});
    }
    QByteArray Read(const QString& name) const
    {
        QFile f(dir.path() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The column files and the RESULT section of the settings (COMMON holds the time of the close).
    QList<QByteArray> Saved() const
    {
        QList<QByteArray> out;
        for (int n = 0; n < 8; ++n) out << Read(QStringLiteral("~%1.col").arg(n));
        const QByteArray ini = Read("wMorvane.ini");
        const int from = ini.indexOf("[RESULT]");
        out << (from < 0 ? QByteArray() : ini.mid(from, ini.indexOf('[', from + 1) - from));
        return out;
    }
};

// The window over a folder, its dialogs answered by the test.
struct Window {
    std::unique_ptr<MainWindow> window;
    std::function<void()> onConfirm;  // runs while the confirmation is open
    std::function<void()> onError;    // runs while the error box is open; none: no box is wanted
    QString reportFile;

    explicit Window(const Folder& folder)
    {
        MainWindow::Dialogs d;
        d.error = [this](const QString& t) {
            if (!onError) QFAIL(qPrintable("error box: " + t));
            onError();
        };
        d.message = [](const QString& t) { qWarning("message: %s", qPrintable(t)); };
        d.confirm = [this](const QString&) {
            if (onConfirm) onConfirm();
            return true;
        };
        d.saveFile = [this] { return reportFile; };
        window = std::make_unique<MainWindow>(folder.dir.path() + "/", d);
        ShowActive(*window);
        Parts(*window).watchTimer->Disable();
        Inside(*window).firstTick() = false;
        Parts(*window).fleetGrid->setFocus();
        Inside(*window).Grid().SetCurrent(ColShipCount, 2);
        QCoreApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo(bool shifted)
    {
        shifted ? Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier) : Key(Qt::Key_Y, Qt::ControlModifier);
    }
    // The watch as the player uses it: switched on, then a copy is found by a tick.
    void WatchPastes(const QString& text)
    {
        Parts(*window).watchBox->click();
        QGuiApplication::clipboard()->setText(text);
        Inside(*window).OnWatchTick();
        Parts(*window).watchTimer->Disable();
    }
    void Close()
    {
        window->close();
        QVERIFY(!window->isVisible());
    }
};

using Action = std::function<void(Window&)>;

}  // namespace

class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }
    void eachActionUndoesAndRedoes_data();
    void eachActionUndoesAndRedoes();
    void cellEditorUndoesItsOwnTextFirst();
    void undoIsToldAsRowAndCellChanges();
    void keysAreOnTheGridNotInTheMenu();
    void pasteDuringTheCalculationsErrorIsAStepOfItsOwn();
};

Q_DECLARE_METATYPE(Action)

void TestUndo::eachActionUndoesAndRedoes_data()
{
    QTest::addColumn<Action>("setup");  // not a step: undo stops where it left the window
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("steps");  // undos that bring back the table before the action
    const Action none = [](Window&) {};

    QTest::newRow("cell typed in place") << none << Action([](Window& w) {
        w.Key(Qt::Key_4);  // opens the editor on the current cell with what was typed
        w.Key(Qt::Key_2);
        w.Key(Qt::Key_Return);
    }) << 1;
    QTest::newRow("F5 add row (the summary row moves down)")
        << none << Action([](Window& w) { w.Key(Qt::Key_F5); }) << 1;
    QTest::newRow("F3 clear the current row") << none << Action([](Window& w) { w.Key(Qt::Key_F3); }) << 1;
    QTest::newRow("F3 on the summary row") << Action([](Window& w) { Inside(*w.window).Grid().SetRow(4); })
                                           << Action([](Window& w) { w.Key(Qt::Key_F3); }) << 1;
    QTest::newRow("F8 delete the last row") << none << Action([](Window& w) { w.Key(Qt::Key_F8); }) << 1;
    QTest::newRow("Ctrl+F8 clear the table, OK")
        << none << Action([](Window& w) { w.Key(Qt::Key_F8, Qt::ControlModifier); }) << 1;
    // The watch pastes while the box asks: the clear's undo brings those rows back, the next
    // undo takes the paste away.
    QTest::newRow("Ctrl+F8 with a paste by the watch while the box is open") << none << Action([](Window& w) {
        w.onConfirm = [&w] { w.WatchPastes(Copy(10, 3)); };
        w.Key(Qt::Key_F8, Qt::ControlModifier);
    }) << 2;
    QTest::newRow("Shift+F5 paste") << none << Action([](Window& w) {
        QGuiApplication::clipboard()->setText(Copy(1, 40));
        w.Key(Qt::Key_F5, Qt::ShiftModifier);
    }) << 1;
    QTest::newRow("paste by the watch") << none << Action([](Window& w) { w.WatchPastes(Copy(5, 4)); }) << 1;
    QTest::newRow("calculation") << Action([](Window& w) { Inside(*w.window).Grid().SetCell(ColShipCount, 3, "4"); })
                                 << Action([](Window& w) { Parts(*w.window).calculateButton->click(); }) << 1;
    QTest::newRow("text report (fills the blanks)") << none << Action([](Window& w) {
        w.reportFile = Inside(*w.window).dataDir() + "report.txt";
        Parts(*w.window).reportAction->trigger();
    }) << 1;
}

void TestUndo::eachActionUndoesAndRedoes()
{
    QFETCH(Action, setup);
    QFETCH(Action, action);
    QFETCH(int, steps);

    Folder undone;
    {
        Window w(undone);
        setup(w);
        const Shot before = Take(*w.window);
        action(w);
        const Shot after = Take(*w.window);
        QVERIFY2(!(after == before), "the action changed nothing");
        for (const bool shifted : {false, true}) {
            for (int i = 0; i < steps; ++i) w.Undo();
            const Shot back = Take(*w.window);
            QVERIFY2(back == before, qPrintable("after undo:\n" + Describe(back) + "\nwanted:\n" + Describe(before)));
            for (int i = 0; i < steps; ++i) w.Redo(shifted);
            const Shot again = Take(*w.window);
            QVERIFY2(again == after, qPrintable("after redo:\n" + Describe(again) + "\nwanted:\n" + Describe(after)));
        }
        w.Close();
    }
    // The same action without undo and redo: the close writes the same bytes.
    Folder plain;
    {
        Window w(plain);
        setup(w);
        action(w);
        w.Close();
    }
    const QList<QByteArray> got = undone.Saved(), want = plain.Saved();
    for (int i = 0; i < got.size(); ++i) QVERIFY2(got[i] == want[i], qPrintable(QString("file %1").arg(i)));
}

void TestUndo::cellEditorUndoesItsOwnTextFirst()
{
    Folder folder;
    Window w(folder);
    w.Key(Qt::Key_F5);  // a step the table can undo
    const Shot added = Take(*w.window);
    Inside(*w.window).Grid().SetCurrent(ColShipName, 1);
    w.Key(Qt::Key_X);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && Parts(*w.window).fleetGrid->isAncestorOf(editor));
    w.Key(Qt::Key_Y);
    QCOMPARE(editor->text(), QStringLiteral("xy"));

    // The keys act on the editor's text while it is open; the table is not touched.
    struct Case {
        const char* name;
        std::function<void()> key;
        bool typed;  // the editor holds what was typed
    };
    const std::vector<Case> cases = {
        {"Ctrl+Z", [&] { w.Undo(); }, false},
        {"Ctrl+Y", [&] { w.Redo(false); }, true},
        {"Ctrl+Z again", [&] { w.Undo(); }, false},
        {"Ctrl+Shift+Z", [&] { w.Redo(true); }, true},
        {"Ctrl+Z, then again with less or nothing left to undo in the editor", [&] { w.Undo(), w.Undo(); }, false},
    };
    for (const Case& c : cases) {
        c.key();
        QVERIFY2(QApplication::focusWidget() == editor, c.name);
        QVERIFY2((editor->text() == "xy") == c.typed, qPrintable(QString(c.name) + ": " + editor->text()));
        QVERIFY2(Take(*w.window).cells == added.cells, c.name);
        QVERIFY2(Inside(*w.window).UndoHistory().UndoSteps() == 1, c.name);
    }
    // Escape drops the editor's text; Ctrl+Z in the grid then undoes the added row.
    w.Key(Qt::Key_Escape);
    QCOMPARE(Take(*w.window).cells, added.cells);
    w.Undo();
    QCOMPARE(Inside(*w.window).Grid().RowCount(), 5);
    QVERIFY(IsSummaryRow(Inside(*w.window).Grid()));
}

void TestUndo::undoIsToldAsRowAndCellChanges()
{
    // What a screen reader hears of a row command is the model's row and data signals: undo and
    // redo give the same.
    Folder folder;
    Window w(folder);
    w.Key(Qt::Key_F8, Qt::ControlModifier);
    QAbstractItemModel* model = Parts(*w.window).fleetGrid->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy numbers(model, &QAbstractItemModel::headerDataChanged);
    w.Undo();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);  // model rows 1..3: stored rows 2..4
    QCOMPARE(inserted[0][2].toInt(), 3);
    QVERIFY(!changed.isEmpty());
    const auto topLeft = changed.last()[0].value<QModelIndex>(), bottomRight = changed.last()[1].value<QModelIndex>();
    QVERIFY(topLeft.row() <= 0 && bottomRight.row() >= 3);
    QVERIFY(!numbers.isEmpty());
    w.Redo(false);
    QCOMPARE(removed.size(), 1);
}

// The calculation stops at an overflow and its error box is open when the watch pastes: one undo
// takes the paste away, the next what the calculation wrote before it stopped.
void TestUndo::pasteDuringTheCalculationsErrorIsAStepOfItsOwn()
{
    Folder folder;
    Window w(folder);
    Inside(*w.window).Grid().SetCell(ColShipMass, 3, "1e308");
    Inside(*w.window).Grid().SetCell(ColShipCount, 3, "2");
    const Shot before = Take(*w.window);
    Shot failed;
    int boxes = 0;
    w.onError = [&] {
        ++boxes;
        failed = Take(*w.window);
        w.WatchPastes(Copy(10, 3));
    };
    Parts(*w.window).calculateButton->click();
    QCOMPARE(boxes, 1);
    QVERIFY2(!(failed == before), "the calculation wrote nothing before it stopped");
    QCOMPARE(Inside(*w.window).Grid().RowCount(), int(failed.cells.size()) + 3);

    w.Undo();
    const Shot pasteUndone = Take(*w.window);
    QVERIFY2(pasteUndone == failed,
             qPrintable("after one undo:\n" + Describe(pasteUndone) + "\nwanted:\n" + Describe(failed)));
    w.Undo();
    const Shot calcUndone = Take(*w.window);
    QVERIFY2(calcUndone == before,
             qPrintable("after two undos:\n" + Describe(calcUndone) + "\nwanted:\n" + Describe(before)));
    w.Close();
}

void TestUndo::keysAreOnTheGridNotInTheMenu()
{
    Folder folder;
    Window w(folder);
    for (QAction* a : {Parts(*w.window).undoAction, Parts(*w.window).redoAction}) {
        QVERIFY(Parts(*w.window).fleetGrid->actions().contains(a));
        QVERIFY(!Parts(*w.window).tableMenu->actions().contains(a));
        QCOMPARE(a->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    }
    QCOMPARE(Parts(*w.window).undoAction->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QCOMPARE(Parts(*w.window).redoAction->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));

    // Outside the grid the keys undo nothing of the table.
    w.Key(Qt::Key_F5);
    Parts(*w.window).metaTowField->setFocus();
    w.Undo();
    QCOMPARE(Inside(*w.window).Grid().RowCount(), 6);
    Parts(*w.window).fleetGrid->setFocus();
    w.Undo();
    QCOMPARE(Inside(*w.window).Grid().RowCount(), 5);
}

QTEST_MAIN(TestUndo)
#include "undo_test.moc"
