// The grid view's model through the table's changes: the model tester, the change signals, a large table.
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
// A fleet table of ten rows in its view; from here on the model is checked and its change
// signals are counted.
struct WatchedTable {
    GridView view;
    CellGrid& grid = Prepared(view);
    GridModel* model = view.Model();
    QAbstractItemModelTester tester{model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QSignalSpy cells{model, &QAbstractItemModel::dataChanged};
    QSignalSpy captions{model, &QAbstractItemModel::headerDataChanged};

    static CellGrid& Prepared(GridView& v)
    {
        SetupFleetTable(v.Grid());
        v.Grid().SetRowCount(10);
        return v.Grid();
    }
};
}  // namespace

class TestGridViewChanges : public QObject {
    Q_OBJECT

private slots:
    void modelPassesTheTesterThroughEveryTableChange();
    void aHundredThousandRowsShowAndScroll();
    void batchedChangesReachTheViewsOnceWhenTheBatchCloses();
    void aWholeColumnReachesTheViewsAsOneChange_data();
    void aWholeColumnReachesTheViewsAsOneChange();
};

void TestGridViewChanges::modelPassesTheTesterThroughEveryTableChange()
{
    GridView view;
    CellGrid& grid = view.Grid();
    QAbstractItemModelTester tester(view.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    SetupFleetTable(grid);
    QCOMPARE(view.model()->columnCount(), 7);
    QCOMPARE(view.model()->rowCount(), 1);

    grid.SetRowCount(6);
    QCOMPARE(view.model()->rowCount(), 5);
    grid.SetCell(3, 4, "12.5");
    AddRow(grid);
    QCOMPARE(view.model()->rowCount(), 6);
    grid.SetCell(0, 6, "RES");
    AddRow(grid);  // the summary row moves down
    DeleteLastRow(grid);
    ClearCurrentRow(grid);
    grid.SetRowCount(3);
    QCOMPARE(view.model()->rowCount(), 2);
    ClearWholeTable(grid);
    QCOMPARE(view.model()->rowCount(), 1);
    grid.SetColCount(4);
    QCOMPARE(view.model()->columnCount(), 3);
    grid.SetColCount(9);
    QCOMPARE(view.model()->columnCount(), 8);
    grid.SetRowCount(1);  // caption row only: no data rows
    QCOMPARE(view.model()->rowCount(), 0);
    grid.SetRowCount(2);
    QCOMPARE(view.model()->rowCount(), 1);
}

void TestGridViewChanges::aHundredThousandRowsShowAndScroll()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(100001);
    grid.SetCell(0, 100000, "100000");
    grid.SetCell(ColShipName, 100000, "last");
    QCOMPARE(view.model()->rowCount(), 100000);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    grid.SetRow(100000);
    QCoreApplication::processEvents();
    const QRect last = view.visualRect(view.model()->index(99999, 0));
    QVERIFY2(view.viewport()->rect().intersects(last), "the current last row was not scrolled into view");
    QCOMPARE(view.indexAt(last.center()).data().toString(), QString("last"));

    view.verticalScrollBar()->setValue(50000);
    QCoreApplication::processEvents();
    QCOMPARE(view.rowAt(0), 50000);
}

void TestGridViewChanges::aWholeColumnReachesTheViewsAsOneChange_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("inBatch");
    for (bool batch : {false, true}) {
        QTest::addRow("data column%s", batch ? " in a batch" : "") << 3 << batch;
        QTest::addRow("number column%s", batch ? " in a batch" : "") << 0 << batch;
    }
}

// Loading a column file replaces the column at once: the views hear of its cells as one span and
// of its caption (or, for the number column, of the row numbers and the corner) once.
void TestGridViewChanges::aWholeColumnReachesTheViewsAsOneChange()
{
    QFETCH(int, col);
    QFETCH(bool, inBatch);
    WatchedTable t;
    CellGrid& grid = t.grid;
    GridModel* model = t.model;
    QSignalSpy& cells = t.cells;
    QSignalSpy& captions = t.captions;
    QSignalSpy corner(model, &GridModel::CornerChanged);
    {
        std::optional<GridModel::Batch> batch;
        if (inBatch) batch.emplace(model);
        grid.SetColumn(col, {"Cap", "a", "b"});
    }
    QCOMPARE(captions.count(), 1);
    if (col == 0) {
        QCOMPARE(cells.count(), 0);
        QCOMPARE(corner.count(), 1);
        QCOMPARE(captions[0][0].value<Qt::Orientation>(), Qt::Vertical);
        QCOMPARE(QPoint(captions[0][1].toInt(), captions[0][2].toInt()), QPoint(0, 8));
        QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString("a"));
    } else {
        QCOMPARE(cells.count(), 1);
        QCOMPARE(corner.count(), 0);
        const QModelIndex topLeft = cells[0][0].value<QModelIndex>();
        const QModelIndex bottomRight = cells[0][1].value<QModelIndex>();
        QCOMPARE(QPoint(topLeft.column(), topLeft.row()), QPoint(col - 1, 0));
        QCOMPARE(QPoint(bottomRight.column(), bottomRight.row()), QPoint(col - 1, 8));
        QCOMPARE(captions[0][0].value<Qt::Orientation>(), Qt::Horizontal);
        QCOMPARE(QPoint(captions[0][1].toInt(), captions[0][2].toInt()), QPoint(col - 1, col - 1));
        QCOMPARE(model->data(model->index(1, col - 1)).toString(), QString("b"));
        QCOMPARE(model->data(model->index(2, col - 1)).toString(), QString());
    }
}

void TestGridViewChanges::batchedChangesReachTheViewsOnceWhenTheBatchCloses()
{
    WatchedTable t;
    GridView& view = t.view;
    CellGrid& grid = t.grid;
    GridModel* model = t.model;
    QSignalSpy& cells = t.cells;
    QSignalSpy& captions = t.captions;

    {
        const GridModel::Batch outer(model);
        {
            const GridModel::Batch inner(model);
            grid.SetCell(2, 3, "a");
            grid.SetCell(5, 7, "b");
            for (int row = 4; row <= 6; ++row) grid.SetCell(0, row, std::to_string(row));
            grid.SetCell(3, 0, "Caption");
        }
        QCOMPARE(cells.count(), 0);  // the inner batch closing tells nothing yet
        QCOMPARE(captions.count(), 0);
        // The model answers with the new texts at once; only the telling waits.
        QCOMPARE(model->data(model->index(6, 4)).toString(), QString("b"));
        // The view's current cell follows the store once, where it stands at the end.
        grid.SetCurrent(2, 8);
        grid.SetCurrent(4, 9);
        QCOMPARE(view.currentIndex().row(), 0);
    }
    QCOMPARE(view.currentIndex(), model->index(8, 3));
    QCOMPARE(cells.count(), 1);
    const QModelIndex topLeft = cells[0][0].value<QModelIndex>();
    const QModelIndex bottomRight = cells[0][1].value<QModelIndex>();
    QCOMPARE(QPoint(topLeft.column(), topLeft.row()), QPoint(1, 2));
    QCOMPARE(QPoint(bottomRight.column(), bottomRight.row()), QPoint(4, 6));
    QCOMPARE(captions.count(), 2);
    QCOMPARE(captions[0][0].value<Qt::Orientation>(), Qt::Vertical);
    QCOMPARE(captions[0][1].toInt(), 3);
    QCOMPARE(captions[0][2].toInt(), 5);
    QCOMPARE(captions[1][0].value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(captions[1][1].toInt(), 2);
    QCOMPARE(captions[1][2].toInt(), 2);

    // Rows that went away inside the batch are left out of what it tells.
    cells.clear();
    captions.clear();
    {
        const GridModel::Batch batch(model);
        grid.SetCell(1, 2, "kept");
        grid.SetCell(1, 9, "gone");
        grid.SetCell(0, 9, "9");
        grid.SetRowCount(5);
    }
    QCOMPARE(cells.count(), 1);
    QCOMPARE(cells[0][0].value<QModelIndex>().row(), 1);
    QCOMPARE(cells[0][1].value<QModelIndex>().row(), 3);
    QCOMPARE(captions.count(), 0);  // the changed row number is gone with its row
    {
        const GridModel::Batch batch(model);
        grid.SetCell(1, 4, "x");
        grid.SetRowCount(1);
    }
    QCOMPARE(cells.count(), 1);  // nothing left to tell
}

QTEST_MAIN(TestGridViewChanges)
#include "gridview_changes_test.moc"
