// The grid view over the cell store: headers, editing, the current cell, widths, rows, its menu.
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <optional>

#include "app/gridview.h"
#include "app/qtext.h"
#include "calc/fleetcalc.h"
#include "table/cellgrid.h"
#include "table/fleet.h"

namespace {
// Keys go where the keyboard focus is, as a user's keys do: the cell editor once it is open.
void Type(const QString& text)
{
    // The focus widget is asked for again at each character. Of "42", the 4 goes to the view and
    // opens the editor, and the 2 goes to that editor. toLatin1 gives 0 for a character outside
    // Latin-1, so only plain texts can be typed this way.
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// The middle of a child widget of the grid, in the grid's own coordinates.
QPoint Middle(const QWidget* child, const QWidget* grid) { return child->mapTo(grid, child->rect().center()); }
}  // namespace

// Two ways of counting meet in these tests. The store takes column first, then row, and keeps
// captions in row 0 and row numbers in column 0. The model takes row first and counts data cells
// only, so stored (column 3, row 2) is index(1, 2). Each test builds its own GridView, so no state
// passes from one to the next.
class TestGridView : public QObject {
    Q_OBJECT

private slots:
    void storedRowZeroAndColumnZeroAreTheHeaders();
    void cellsMapColumnFirstAndOffsetByTheHeaders();
    void editingFollowsTheGridsSwitch();
    void typingIntoACellEditsItAndEnterCommits();
    void tabLeavesTheGrid();
    void currentCellFollowsTheStoreAndTheView();
    void widthsComeFromTheStoreAndDraggingWritesThemBack();
    void rowsAreEighteenPixelsAndFixed();
    void rightClickKeepsTheCurrentCell();
    void theEditorTakesTheWholeOfALongCell();
    void rightClickAnywhereInTheGridOpensTheMenu_data();
    void rightClickAnywhereInTheGridOpensTheMenu();
    void currentCellIsSelectedAfterEveryTableChange();
    void numberColumnIsResizedByDraggingItsBorder();
};

void TestGridView::storedRowZeroAndColumnZeroAreTheHeaders()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    // The count includes the caption row: 4 gives stored rows 1 to 3, which are vertical sections
    // 0 to 2.
    grid.SetRowCount(4);
    grid.SetCell(0, 3, "RES");

    const QStringList captions = {"NameShip", "Count", "MassShip", "MassDrive", "TechDrive", "Speed", "Text"};
    for (int c = 0; c < captions.size(); ++c)
        QCOMPARE(view.model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
    QCOMPARE(view.model()->headerData(0, Qt::Vertical).toString(), QString("1"));
    QCOMPARE(view.model()->headerData(2, Qt::Vertical).toString(), QString("RES"));
    // The corner belongs to neither header's sections, so it is read from the store.
    QCOMPARE(grid.Cell(0, 0), std::string("N"));

    // A caption written later reaches the header.
    QSignalSpy headerSpy(view.model(), &QAbstractItemModel::headerDataChanged);
    // The spy was made after the setup, so it counts this change alone. Stored column 2 is
    // horizontal section 1.
    grid.SetCell(2, 0, "Anzahl");
    QCOMPARE(headerSpy.count(), 1);
    QCOMPARE(view.model()->headerData(1, Qt::Horizontal).toString(), QString("Anzahl"));
}

void TestGridView::cellsMapColumnFirstAndOffsetByTheHeaders()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(3);
    grid.SetCell(ColShipMass, 2, "99.500");
    // Stored column 3 of row 2 is model row 1, column 2.
    QCOMPARE(view.model()->index(1, 2).data().toString(), QString("99.500"));

    // Text crosses in cp1251: Cyrillic survives the round trip.
    QVERIFY(view.model()->setData(view.model()->index(0, 0), QString("Крейсер")));
    // index(0, 0) is stored column 1, row 1. The store keeps code page bytes, so the expected text
    // is converted before it is compared.
    QCOMPARE(grid.Cell(ColShipName, 1), ToCp(QString("Крейсер")));

    // Made only now, so that the setData above is not counted.
    QSignalSpy dataSpy(view.model(), &QAbstractItemModel::dataChanged);
    grid.SetCell(ColText, 2, "abc");
    QCOMPARE(dataSpy.count(), 1);
    QCOMPARE(dataSpy.at(0).at(0).value<QModelIndex>(), view.model()->index(1, 6));
}

void TestGridView::editingFollowsTheGridsSwitch()
{
    GridView view;
    const QModelIndex cell = view.model()->index(0, 0);
    view.Grid().editing = false;
    QVERIFY(!(view.model()->flags(cell) & Qt::ItemIsEditable));
    // The switch is set without any call to the model, and the same index must then answer
    // differently. So flags() has to look at the switch each time it is asked.
    view.Grid().editing = true;
    QVERIFY(view.model()->flags(cell) & Qt::ItemIsEditable);
}

void TestGridView::typingIntoACellEditsItAndEnterCommits()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.editing = true;
    grid.SetCurrent(ColShipCount, 1);
    view.show();
    // Without an active window QApplication::focusWidget() is null, and Type would have nowhere to
    // send its keys.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();

    Type("42");
    // Item views create their cell editors as children of the viewport, not of the view itself.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY2(editor, "typing did not open the cell editor");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid.Cell(ColShipCount, 1), std::string("42"));  // the commit is queued

    // Without the switch typing changes nothing.
    grid.editing = false;
    // A different, still empty cell, so the 42 committed above cannot be mistaken for the result.
    grid.SetCurrent(ColShipMass, 1);
    view.setFocus();
    Type("7");
    QCOMPARE(grid.Cell(ColShipMass, 1), std::string());
}

void TestGridView::tabLeavesTheGrid()
{
    QWidget window;
    auto* view = new GridView(&window);
    // Tab follows the order in which the children were created, so this field is the next stop
    // after the view.
    auto* after = new QLineEdit(&window);
    after->move(0, 300);
    SetupFleetTable(view->Grid());
    view->Grid().editing = true;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);

    // Also from inside the cell editor: the text is kept and the focus goes on.
    view->setFocus();
    Type("x");
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), after);
    // The current cell is asked for after Tab. This also shows that Tab did not move it on to a
    // neighbour, where the "x" would not be found.
    QCOMPARE(view->Grid().Cell(view->Grid().Col(), view->Grid().Row()), std::string("x"));
}

void TestGridView::currentCellFollowsTheStoreAndTheView()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(5);

    // From the store to the view: stored row 3 is model row 2.
    grid.SetRow(3);
    QCOMPARE(view.currentIndex().row(), 2);

    // From the view to the store: model row 1, column 4 must arrive as stored row 2, column 5.
    view.setCurrentIndex(view.model()->index(1, 4));
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.Col(), 5);

    // The store's current row survives rows being added behind it.
    AddRow(grid);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(view.currentIndex().row(), 1);

    // Deleting the current last row makes the new last row current, in the view as well.
    grid.SetRow(grid.RowCount() - 1);
    // With the added row the store counts 6 rows, so row 5 was current. Once it is deleted, stored
    // row 4 is the last one, and the view has to stand on model row 3.
    DeleteLastRow(grid);
    QCOMPARE(view.currentIndex().row(), grid.Row() - 1);
}

void TestGridView::widthsComeFromTheStoreAndDraggingWritesThemBack()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    const int expected[] = {96, 64, 64, 64, 64, 64, 196};
    // Section c shows stored column c + 1, so 96 belongs to ColShipName and 196 to ColText.
    for (int c = 0; c < 7; ++c) QCOMPARE(view.horizontalHeader()->sectionSize(c), expected[c]);
    // The number column is stored column 0. It has no horizontal section, and its width is that of
    // the vertical header.
    QCOMPARE(view.verticalHeader()->width(), 36);
    QCOMPARE(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    view.horizontalHeader()->resizeSection(2, 80);  // what a drag of the border does
    QCOMPARE(grid.ColWidth(ColShipMass), 80);
    // The other direction: a width set in the store has to reach the header without a drag.
    grid.SetColWidth(ColText, 150);
    QCOMPARE(view.horizontalHeader()->sectionSize(6), 150);
}

void TestGridView::rowsAreEighteenPixelsAndFixed()
{
    GridView view;
    view.Grid().SetRowCount(10);
    // Ten stored rows leave model rows 0 to 8, so row 3 exists and has a height to ask for.
    QCOMPARE(view.rowHeight(3), 18);
    QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // With this on, Tab would step from cell to cell instead of leaving the grid.
    QCOMPARE(view.tabKeyNavigation(), false);
    QCOMPARE(view.selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(view.palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
}

void TestGridView::rightClickKeepsTheCurrentCell()
{
    GridView view;
    SetupFleetTable(view.Grid());
    view.Grid().SetRowCount(5);
    view.Grid().SetRow(1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Model row 3 is stored row 4, away from the current row 1, so a move would show.
    const QRect cell = view.visualRect(view.model()->index(3, 2));
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(view.Grid().Row(), 1);
    // The same point with the left button does move the current cell, which proves that the right
    // click above really hit a cell.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view.Grid().Row(), 4);
}

void TestGridView::theEditorTakesTheWholeOfALongCell()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.editing = true;
    // Longer than the 32767 characters a QLineEdit takes by default. An editor left at that limit
    // would cut the text, and committing it would lose the rest of the cell.
    const std::string longText(100000, 'a');
    grid.SetCell(ColText, 1, longText);
    grid.SetCurrent(ColText, 1);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();

    QTest::keyClick(&view, Qt::Key_F2);
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY2(editor, "F2 did not open the cell editor");
    QCOMPARE(editor->text().size(), qsizetype(longText.size()));
    // The view selects the whole text when it opens a line edit, so a letter typed at once would
    // replace it all. End drops the selection and puts the cursor behind the last character.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, 'Z');
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid.Cell(ColText, 1), longText + "Z");
}

void TestGridView::rightClickAnywhereInTheGridOpensTheMenu_data()
{
    QTest::addColumn<QString>("where");
    // Each string is both the row's name in the test output and the value that picks the branch in
    // the test. "number border" has no comparison of its own there and falls to the last else.
    for (const char* where : {"cell", "caption", "row number", "corner", "number border"})
        QTest::newRow(where) << QString(where);
}

// The menu belongs to the whole grid; a right click opens it and leaves the current cell alone.
void TestGridView::rightClickAnywhereInTheGridOpensTheMenu()
{
    QFETCH(QString, where);
    GridView view;
    SetupFleetTable(view.Grid());
    view.Grid().SetRowCount(6);
    QMenu menu;
    QAction* item = menu.addAction("item");
    // Watches that the click which opens the menu does not also choose an item in it.
    QSignalSpy chosen(item, &QAction::triggered);
    view.SetPopupMenu(&menu);
    // None of the places clicked below lies on this cell (the "cell" case hits stored column 2,
    // row 2), so a current cell that followed the click would be noticed.
    view.Grid().SetCurrent(ColShipMass, 4);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    QPoint at;
    if (where == "cell") {
        // All the points end up in the view's coordinates. The view is a top-level window here, so
        // these are also the window's, which the click needs.
        at = view.viewport()->mapTo(&view, view.visualRect(view.model()->index(1, 1)).center());
    } else if (where == "caption") {
        QHeaderView* h = view.horizontalHeader();
        at = h->mapTo(&view, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
    } else if (where == "row number") {
        QHeaderView* h = view.verticalHeader();
        // Rows are 18 pixels high, so 9 down from the top of section 1 is its middle.
        at = h->mapTo(&view, QPoint(h->width() / 2, h->sectionViewportPosition(1) + 9));
    } else if (where == "corner") {
        // The corner button is a direct child of the table view. The search stops at that level so
        // that buttons deeper down, in the scroll bars or headers, are not considered.
        auto* corner = view.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(corner);
        at = Middle(corner, &view);
    } else {
        auto* border = view.findChild<QWidget*>("numberBorder");
        QVERIFY(border);
        at = Middle(border, &view);
    }
    // Sent to the window rather than to a chosen widget, so it reaches whatever lies at that
    // point, as a user's click does.
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY2(menu.isVisible(), "no menu opened");
    QCOMPARE(view.Grid().Col(), ColShipMass);
    QCOMPARE(view.Grid().Row(), 4);
    QCOMPARE(chosen.count(), 0);
    menu.hide();
}

// After every command that changes rows the current cell is drawn selected, not only framed.
void TestGridView::currentCellIsSelectedAfterEveryTableChange()
{
    // rows counts the caption row and currentRow is a stored row, so 5 and 4 put the current cell
    // on the last row. change gets the model as well, because some cases open a batch on it.
    struct Case {
        const char* name;
        int rows;
        int currentRow;
        std::function<void(GridModel*, CellGrid&)> change;
    };
    // clang-format off
    const Case cases[] = {
        {"F8 on the current last row", 5, 4, [](GridModel*, CellGrid& g) { DeleteLastRow(g); }},
        {"F8 on the summary row", 4, 3,
         [](GridModel*, CellGrid& g) {
             g.SetCell(0, 3, "RES");
             DeleteLastRow(g);
         }},
        {"F8 below the current row", 5, 2, [](GridModel*, CellGrid& g) { DeleteLastRow(g); }},
        {"Ctrl+F8 from row 3", 5, 3, [](GridModel*, CellGrid& g) { ClearWholeTable(g); }},
        {"Ctrl+F8 from row 1", 5, 1, [](GridModel*, CellGrid& g) { ClearWholeTable(g); }},
        {"F5", 3, 2, [](GridModel*, CellGrid& g) { AddRow(g); }},
        {"F3", 3, 2, [](GridModel*, CellGrid& g) { ClearCurrentRow(g); }},
        {"a load that shortens the table", 6, 5,
         [](GridModel* m, CellGrid& g) {
             // The batch lasts until the lambda returns, so the view hears of the new row count
             // and column together, after row 5 has ceased to exist.
             const GridModel::Batch batch(m);
             g.SetRowCount(3);
             g.SetColumn(0, {"N", "1", "2"});
         }},
        {"a paste of rows", 3, 2,
         [](GridModel* m, CellGrid& g) {
             // Three rows are added and each is made current in turn, taking the store from row 2
             // to row 5. The view has to catch up when the batch closes.
             const GridModel::Batch batch(m);
             for (int i = 0; i < 3; ++i) {
                 AddRow(g);
                 g.SetRow(g.RowCount() - 1);
             }
         }},
        {"a calculation", 4, 3,
         [](GridModel*, CellGrid& g) {
             g.SetCell(0, 3, "RES");
             CalculateFleet(g, "1", false);
             g.SetRow(g.RowCount() - 1);
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        GridView view;
        CellGrid& grid = view.Grid();
        SetupFleetTable(grid);
        grid.SetRowCount(c.rows);
        for (int r = 1; r < c.rows; ++r) grid.SetCell(0, r, std::to_string(r));
        grid.SetCurrent(ColShipCount, c.currentRow);
        c.change(view.Model(), grid);
        // Lets queued work run first, so that the state the user would see is what gets checked.
        QCoreApplication::processEvents();
        const QModelIndex current = view.currentIndex();
        // Compared with the store's own current cell, not with a fixed row: whatever row the
        // command leaves current, the view must agree.
        QVERIFY2(current == view.model()->index(grid.Row() - 1, grid.Col() - 1), c.name);
        // In Qt the current index and the selection are kept apart, so an index can be current
        // without being selected. Both need checking.
        QVERIFY2(view.selectionModel()->isSelected(current), c.name);
    }
}

void TestGridView::numberColumnIsResizedByDraggingItsBorder()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(4);
    view.resize(600, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QHeaderView* numbers = view.verticalHeader();
    QCOMPARE(numbers->width(), 36);
    // Remembered to show later that the cells move along with the wider number column.
    const int cellsFrom = view.viewport()->geometry().left();

    // The border between the number column and column 1, on a row number and on the corner.
    for (const int y : {numbers->geometry().top() + 20, view.horizontalHeader()->geometry().center().y()}) {
        // Read anew in each pass, as the second drag starts from the width the first one left: 36
        // becomes 66, then 96.
        const int before = grid.ColWidth(0);
        const QPoint at(numbers->geometry().right() - 1, y);
        QWidget* grip = view.childAt(at);
        QVERIFY(grip);
        QCOMPARE(grip->cursor().shape(), Qt::SplitHCursor);
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseMove(view.windowHandle(), at + QPoint(15, 0));
        // The width must follow the distance from the press. Adding the offsets of both moves
        // would give 45 instead of 30. The 3 pixels downwards must not count.
        QTest::mouseMove(view.windowHandle(), at + QPoint(30, 3));
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, at + QPoint(30, 3));
        QCOMPARE(grid.ColWidth(0), before + 30);
        QCOMPARE(numbers->width(), before + 30);
    }
    // Two drags of 30 pixels each.
    QCOMPARE(view.viewport()->geometry().left(), cellsFrom + 60);

    // Narrowed, it keeps enough of itself to be taken again.
    const QPoint at(numbers->geometry().right() - 1, numbers->geometry().top() + 20);
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
    // Far more than the 96 pixels the column has by now, so the width has to be stopped before it
    // reaches zero.
    QTest::mouseMove(view.windowHandle(), at - QPoint(500, 0));
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, at - QPoint(500, 0));
    QVERIFY(grid.ColWidth(0) > 0);
    // The header's edge has moved, so its place is asked for again. The grip must have followed it
    // there.
    QVERIFY(view.childAt(QPoint(numbers->geometry().right(), at.y()))->cursor().shape() == Qt::SplitHCursor);
}

// Provides the main function with a QApplication, which widgets need. The class has Q_OBJECT
// inside a .cpp file, so its generated code is included below.
QTEST_MAIN(TestGridView)
#include "gridview_test.moc"
