// The grid view's painting: caption colours, cells cut at their edge, long texts.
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
}  // namespace

class TestGridViewPaint : public QObject {
    Q_OBJECT

private slots:
    void markedCaptionsArePaintedInTheirColours_data();
    void markedCaptionsArePaintedInTheirColours();
    void cellsArePaintedCutAtTheirEdgeAndSelectedInTheHighlight();
    void longTextsAreDrawnOnlyAsFarAsTheyShow();
};

void TestGridViewPaint::markedCaptionsArePaintedInTheirColours_data()
{
    QTest::addColumn<int>("highlight");
    QTest::addColumn<QString>("sortList");
    QTest::addColumn<int>("section");
    QTest::addColumn<QColor>("text");
    QTest::newRow("highlight column 2") << 2 << QString() << 1 << QColor(255, 255, 0);
    QTest::newRow("sort list names column 3") << -1 << QString("1, 3") << 2 << QColor(255, 255, 255);
    QTest::newRow("both: white wins") << 3 << QString("3") << 2 << QColor(255, 255, 255);
}

void TestGridViewPaint::markedCaptionsArePaintedInTheirColours()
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

void TestGridViewPaint::cellsArePaintedCutAtTheirEdgeAndSelectedInTheHighlight()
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
void TestGridViewPaint::longTextsAreDrawnOnlyAsFarAsTheyShow()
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

QTEST_MAIN(TestGridViewPaint)
#include "gridview_paint_test.moc"
