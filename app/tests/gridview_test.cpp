// The grid view over the cell store: headers, editing, the current cell, widths, colours, size.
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
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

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
// A paint device that keeps every text handed to it for drawing and draws nothing.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts;

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
            case PdmWidth: return 1200;
            case PdmHeight: return 600;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& texts_;
    };
    mutable Engine engine_{texts};
};

// The middle of a child widget of the grid, in the grid's own coordinates.
QPoint Middle(const QWidget* child, const QWidget* grid) { return child->mapTo(grid, child->rect().center()); }
}  // namespace

class TestGridView : public QObject {
    Q_OBJECT

private slots:
    void modelPassesTheTesterThroughEveryTableChange();
    void storedRowZeroAndColumnZeroAreTheHeaders();
    void cellsMapColumnFirstAndOffsetByTheHeaders();
    void editingFollowsTheGridsSwitch();
    void typingIntoACellEditsItAndEnterCommits();
    void tabLeavesTheGrid();
    void currentCellFollowsTheStoreAndTheView();
    void widthsComeFromTheStoreAndDraggingWritesThemBack();
    void rowsAreEighteenPixelsAndFixed();
    void markedCaptionsArePaintedInTheirColours_data();
    void markedCaptionsArePaintedInTheirColours();
    void rightClickKeepsTheCurrentCell();
    void aHundredThousandRowsShowAndScroll();
    void batchedChangesReachTheViewsOnceWhenTheBatchCloses();
    void aWholeColumnReachesTheViewsAsOneChange_data();
    void aWholeColumnReachesTheViewsAsOneChange();
    void cellsArePaintedCutAtTheirEdgeAndSelectedInTheHighlight();
    void longTextsAreDrawnOnlyAsFarAsTheyShow();
    void theEditorTakesTheWholeOfALongCell();
    void rightClickAnywhereInTheGridOpensTheMenu_data();
    void rightClickAnywhereInTheGridOpensTheMenu();
    void currentCellIsSelectedAfterEveryTableChange();
    void numberColumnIsResizedByDraggingItsBorder();
};

void TestGridView::modelPassesTheTesterThroughEveryTableChange()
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

void TestGridView::storedRowZeroAndColumnZeroAreTheHeaders()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(4);
    grid.SetCell(0, 3, "RES");

    const QStringList captions = {"NameShip", "Count", "MassShip", "MassDrive", "TechDrive", "Speed", "Text"};
    for (int c = 0; c < captions.size(); ++c)
        QCOMPARE(view.model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
    QCOMPARE(view.model()->headerData(0, Qt::Vertical).toString(), QString("1"));
    QCOMPARE(view.model()->headerData(2, Qt::Vertical).toString(), QString("RES"));
    QCOMPARE(grid.Cell(0, 0), std::string("N"));

    // A caption written later reaches the header.
    QSignalSpy headerSpy(view.model(), &QAbstractItemModel::headerDataChanged);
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
    QCOMPARE(grid.Cell(ColShipName, 1), ToCp(QString("Крейсер")));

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
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();

    Type("42");
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY2(editor, "typing did not open the cell editor");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid.Cell(ColShipCount, 1), std::string("42"));  // the commit is queued

    // Without the switch typing changes nothing.
    grid.editing = false;
    grid.SetCurrent(ColShipMass, 1);
    view.setFocus();
    Type("7");
    QCOMPARE(grid.Cell(ColShipMass, 1), std::string());
}

void TestGridView::tabLeavesTheGrid()
{
    QWidget window;
    auto* view = new GridView(&window);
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
    QCOMPARE(view->Grid().Cell(view->Grid().Col(), view->Grid().Row()), std::string("x"));
}

void TestGridView::currentCellFollowsTheStoreAndTheView()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(5);

    grid.SetRow(3);
    QCOMPARE(view.currentIndex().row(), 2);

    view.setCurrentIndex(view.model()->index(1, 4));
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.Col(), 5);

    // The store's current row survives rows being added behind it.
    AddRow(grid);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(view.currentIndex().row(), 1);

    // Deleting the current last row makes the new last row current, in the view as well.
    grid.SetRow(grid.RowCount() - 1);
    DeleteLastRow(grid);
    QCOMPARE(view.currentIndex().row(), grid.Row() - 1);
}

void TestGridView::widthsComeFromTheStoreAndDraggingWritesThemBack()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    const int expected[] = {96, 64, 64, 64, 64, 64, 196};
    for (int c = 0; c < 7; ++c) QCOMPARE(view.horizontalHeader()->sectionSize(c), expected[c]);
    QCOMPARE(view.verticalHeader()->width(), 36);
    QCOMPARE(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    view.horizontalHeader()->resizeSection(2, 80);  // what a drag of the border does
    QCOMPARE(grid.ColWidth(ColShipMass), 80);
    grid.SetColWidth(ColText, 150);
    QCOMPARE(view.horizontalHeader()->sectionSize(6), 150);
}

void TestGridView::rowsAreEighteenPixelsAndFixed()
{
    GridView view;
    view.Grid().SetRowCount(10);
    QCOMPARE(view.rowHeight(3), 18);
    QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(view.tabKeyNavigation(), false);
    QCOMPARE(view.selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(view.palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
}

void TestGridView::markedCaptionsArePaintedInTheirColours_data()
{
    QTest::addColumn<int>("highlight");
    QTest::addColumn<QString>("sortList");
    QTest::addColumn<int>("section");
    QTest::addColumn<QColor>("text");
    QTest::newRow("highlight column 2") << 2 << QString() << 1 << QColor(255, 255, 0);
    QTest::newRow("sort list names column 3") << -1 << QString("1, 3") << 2 << QColor(255, 255, 255);
    QTest::newRow("both: white wins") << 3 << QString("3") << 2 << QColor(255, 255, 255);
}

void TestGridView::markedCaptionsArePaintedInTheirColours()
{
    QFETCH(int, highlight);
    QFETCH(QString, sortList);
    QFETCH(int, section);
    QFETCH(QColor, text);

    GridView view;
    SetupFleetTable(view.Grid());
    view.Grid().highlightCol = highlight;
    view.Grid().SetColsForSort(sortList.toStdString());
    view.resize(700, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QHeaderView* header = view.horizontalHeader();
    const QImage image = header->grab().toImage();
    const int x0 = header->sectionViewportPosition(section);
    const int w = header->sectionSize(section);
    bool red = false, lettered = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0 + 1; x < x0 + w - 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            red = red || c == QColor(255, 0, 0);
            lettered = lettered || c == text;
        }
    QVERIFY2(red && lettered, "the marked caption lacks its colours");

    // A caption not marked keeps the ordinary look: no red in the section of column 6.
    bool plainRed = false;
    const int p0 = header->sectionViewportPosition(5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = p0 + 1; x < p0 + header->sectionSize(5) - 1; ++x)
            plainRed = plainRed || image.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(!plainRed);
}

void TestGridView::rightClickKeepsTheCurrentCell()
{
    GridView view;
    SetupFleetTable(view.Grid());
    view.Grid().SetRowCount(5);
    view.Grid().SetRow(1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect cell = view.visualRect(view.model()->index(3, 2));
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(view.Grid().Row(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view.Grid().Row(), 4);
}

void TestGridView::aHundredThousandRowsShowAndScroll()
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

void TestGridView::aWholeColumnReachesTheViewsAsOneChange_data()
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
void TestGridView::aWholeColumnReachesTheViewsAsOneChange()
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

QTEST_MAIN(TestGridView)
#include "gridview_test.moc"

void TestGridView::batchedChangesReachTheViewsOnceWhenTheBatchCloses()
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

void TestGridView::cellsArePaintedCutAtTheirEdgeAndSelectedInTheHighlight()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(3);
    grid.SetCell(ColShipName, 1, std::string(80, 'W'));  // far wider than its column
    grid.SetCell(ColShipName, 2, "x");
    grid.SetCurrent(ColShipCount, 2);
    view.resize(700, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage image = view.viewport()->grab().toImage();
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    auto dark = [](QColor c) { return qGray(c.rgb()) < 96; };  // letters on the silver ground
    auto highlighted = [&](QColor c) {
        return std::abs(c.red() - highlight.red()) < 12 && std::abs(c.green() - highlight.green()) < 12 &&
               std::abs(c.blue() - highlight.blue()) < 12;
    };
    // Pixels of a kind inside a cell, its grid lines left out.
    auto count = [&](int row, int col, auto kind) {
        const QRect cell = view.visualRect(view.model()->index(row, col)).adjusted(1, 1, -2, -2);
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) n += kind(image.pixelColor(x, y));
        return n;
    };
    QVERIFY2(count(0, ColShipName - 1, dark) > 0, "the long text is not painted");
    QCOMPARE(count(0, ColShipCount - 1, dark), 0);  // nothing spills into the next cell
    const QRect current = view.visualRect(view.model()->index(1, ColShipCount - 1)).adjusted(1, 1, -2, -2);
    QVERIFY2(count(1, ColShipCount - 1, highlighted) > current.width() * current.height() / 2,
             "the current cell is not painted as selected");
    QCOMPARE(count(1, ColShipName - 1, highlighted), 0);
    QVERIFY2(count(1, ColShipName - 1, dark) > 0, "a short text is not painted");
}

// A damaged column file may hold a line of a megabyte. Qt lays out all of a text it is given, so
// what a cell, a caption, a row number or the corner hands to drawing is only what can show.
void TestGridView::longTextsAreDrawnOnlyAsFarAsTheyShow()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.SetRowCount(4);
    const int mega = 1 << 20;
    grid.SetCell(ColShipName, 1, std::string(mega, 'a'));  // a cell
    grid.SetCell(ColText, 0, std::string(mega, 'b'));      // a caption
    grid.SetCell(0, 2, std::string(mega, 'd'));            // a row number
    grid.SetCell(0, 0, std::string(mega, 'e'));            // the corner
    grid.SetCell(ColShipMass, 0, std::string(mega, 'f'));  // a caption in its marked colours
    grid.highlightCol = ColShipMass;
    view.resize(900, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    TextRecorder recorder;
    view.render(&recorder);
    QVERIFY(!recorder.texts.isEmpty());
    for (const QString& t : recorder.texts)
        QVERIFY2(t.size() <= 1000, qPrintable(QString("%1 characters handed to drawing").arg(t.size())));
    // Each long text is drawn, as far as its place shows it.
    for (const char letter : {'a', 'b', 'd', 'e', 'f'}) {
        const QString start(4, QLatin1Char(letter));
        bool drawn = false;
        for (const QString& t : recorder.texts) drawn = drawn || t.startsWith(start);
        QVERIFY2(drawn, qPrintable(QString("the text of '%1' is not drawn").arg(letter)));
    }
    // The table still holds every character.
    QCOMPARE(grid.Cell(ColShipName, 1).size(), size_t(mega));
    QCOMPARE(view.model()->index(0, ColShipName - 1).data().toString().size(), mega);

    // Fitting a column to its contents does not make it a million characters wide.
    view.resizeColumnToContents(ColShipName - 1);
    QVERIFY(view.columnWidth(ColShipName - 1) <= view.screen()->geometry().width() + 8);
    QVERIFY(view.columnWidth(ColShipName - 1) > 96);
}

void TestGridView::theEditorTakesTheWholeOfALongCell()
{
    GridView view;
    CellGrid& grid = view.Grid();
    SetupFleetTable(grid);
    grid.editing = true;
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
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, 'Z');
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid.Cell(ColText, 1), longText + "Z");
}

void TestGridView::rightClickAnywhereInTheGridOpensTheMenu_data()
{
    QTest::addColumn<QString>("where");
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
    QSignalSpy chosen(item, &QAction::triggered);
    view.SetPopupMenu(&menu);
    view.Grid().SetCurrent(ColShipMass, 4);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    QPoint at;
    if (where == "cell") {
        at = view.viewport()->mapTo(&view, view.visualRect(view.model()->index(1, 1)).center());
    } else if (where == "caption") {
        QHeaderView* h = view.horizontalHeader();
        at = h->mapTo(&view, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
    } else if (where == "row number") {
        QHeaderView* h = view.verticalHeader();
        at = h->mapTo(&view, QPoint(h->width() / 2, h->sectionViewportPosition(1) + 9));
    } else if (where == "corner") {
        auto* corner = view.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(corner);
        at = Middle(corner, &view);
    } else {
        auto* border = view.findChild<QWidget*>("numberBorder");
        QVERIFY(border);
        at = Middle(border, &view);
    }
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
             const GridModel::Batch batch(m);
             g.SetRowCount(3);
             g.SetColumn(0, {"N", "1", "2"});
         }},
        {"a paste of rows", 3, 2,
         [](GridModel* m, CellGrid& g) {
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
        QCoreApplication::processEvents();
        const QModelIndex current = view.currentIndex();
        QVERIFY2(current == view.model()->index(grid.Row() - 1, grid.Col() - 1), c.name);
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
    const int cellsFrom = view.viewport()->geometry().left();

    // The border between the number column and column 1, on a row number and on the corner.
    for (const int y : {numbers->geometry().top() + 20, view.horizontalHeader()->geometry().center().y()}) {
        const int before = grid.ColWidth(0);
        const QPoint at(numbers->geometry().right() - 1, y);
        QWidget* grip = view.childAt(at);
        QVERIFY(grip);
        QCOMPARE(grip->cursor().shape(), Qt::SplitHCursor);
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseMove(view.windowHandle(), at + QPoint(15, 0));
        QTest::mouseMove(view.windowHandle(), at + QPoint(30, 3));
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, at + QPoint(30, 3));
        QCOMPARE(grid.ColWidth(0), before + 30);
        QCOMPARE(numbers->width(), before + 30);
    }
    QCOMPARE(view.viewport()->geometry().left(), cellsFrom + 60);

    // Narrowed, it keeps enough of itself to be taken again.
    const QPoint at(numbers->geometry().right() - 1, numbers->geometry().top() + 20);
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(view.windowHandle(), at - QPoint(500, 0));
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, at - QPoint(500, 0));
    QVERIFY(grid.ColWidth(0) > 0);
    QVERIFY(view.childAt(QPoint(numbers->geometry().right(), at.y()))->cursor().shape() == Qt::SplitHCursor);
}
