// The planning page in the window: built at its first showing, reached by Ctrl+Tab, its figures
// those of the calculation, following every change of the table and the controls without writing
// anything, a large table computed off the window's thread, and pictures drawn on whole pixels.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/accessibility.h"
#include "app/gridmodel.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/planpage.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "calc/fleetplan.h"
#include "store/tablefiles.h"
#include "table/fleet.h"

namespace {

// A program folder with a saved table: speeds 20 and 6 (S = 13), a row of count 0 and speed 1000
// that sets U, and the summary row of a calculation.
struct Folder {
    // Removed from the disk with the struct. The tests declare the folder before the window, so
    // the window is destroyed first and never outlives its files.
    QTemporaryDir dir;
    Folder()
    {
        // The table is filled and saved through the program's own functions, so the window later
        // reads files in its real format.
        CellGrid g;
        SetupFleetTable(g);
        // The speed of a row is 20 * drive mass * drive technology / mass: for the Frigate 20 * 5
        // * 2 / 10 = 20. For the fleet, drive power and mass are summed by count: P = 2 * 10 + 6 =
        // 26, M = 2 * 10 + 20 = 40, S = 20 * 26 / 40 = 13.
        const std::vector<std::vector<std::string>> rows = {
            {"1", "Frigate", "2", "10", "5", "2", "20.000", "-"},
            {"2", "Cruiser", "1", "20", "4", "1.5", "6.000", "-"},
            {"3", "Scout", "0", "1", "10", "5", "1000.000", "-"},
            {"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"},
        };
        // One more than the data, because row 0 holds the headings; the loop below writes from row
        // 1 on.
        g.SetRowCount(int(rows.size()) + 1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) g.SetCell(int(c), int(r) + 1, rows[r][c]);
        // The stored fields are the speed, the metatechnology value 3 and the box, which is off.
        // The plan therefore starts at 13.000 and changes once a test ticks the box.
        SaveAfterCalculation(QFile::encodeName(dir.path() + "/").toStdString(), g, StoredFields{"13.000", "3", false});
    }
    // Joins names and contents in name order, so a file added, removed, renamed or rewritten makes
    // two results differ.
    QByteArray Files() const
    {
        QByteArray all;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.path() + "/" + name);
            if (f.open(QIODevice::ReadOnly)) all += name.toUtf8() + "\n" + f.readAll();
        }
        return all;
    }
};

// Reads the display text through the model, row by row from the top, without needing the cells to
// be visible.
QStringList Column(const QTableView* view, int col)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, col).data().toString();
    return out;
}

// Copies every cell, the heading row included, as cells[row][column]; the grid itself takes the
// column first. The copy stays as it is when the grid changes later.
std::vector<std::vector<std::string>> Cells(const CellGrid& g)
{
    std::vector<std::vector<std::string>> cells;
    for (int r = 0; r < g.RowCount(); ++r) {
        cells.emplace_back();
        for (int c = 0; c < g.ColCount(); ++c) cells.back().push_back(g.Cell(c, r));
    }
    return cells;
}

// Work done in one pass may queue more, such as an update followed by its showing, so the events
// are processed three times.
void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The first four tests use a whole window on a saved folder and turn its watch timer off, so that
// no tick moves the focus or touches the table. The last two feed a page directly from a grid of
// their own, which gives them control over the row count, the palette and the moment of each
// change. The signal planShown tells when figures have reached the labels and tables.
class PlanPageTest : public QObject {
    Q_OBJECT

private slots:
    void builtAtFirstShowingAndReachedByCtrlTab();
    void figuresOfTheTable();
    void followsTheTableAndTheControls();
    void looksWithoutWriting();
    void largeTableComputedOffTheWindowThread();
    void picturesOnWholePixelsInThePalette_data();
    void picturesOnWholePixelsInThePalette();
};

void PlanPageTest::builtAtFirstShowingAndReachedByCtrlTab()
{
    // The saved rows give the page something to show when it is built.
    Folder folder;
    MainWindow window(folder.dir.path() + "/");
    ShowActive(window);
    Parts(window).watchTimer->Disable();
    // Ctrl+Tab is to be tested from inside the grid, a widget that has uses of its own for the Tab
    // key.
    Parts(window).fleetGrid->setFocus();
    Settle();

    QCOMPARE(Parts(window).notebook->count(), 2);
    QCOMPARE(Parts(window).notebook->tabText(1), QStringLiteral("План"));
    QVERIFY(!window.findChild<PlanPage*>());  // nothing built before the player looks

    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_Tab, Qt::ControlModifier);
    Settle();
    QCOMPARE(Parts(window).notebook->currentIndex(), 1);
    // The page is searched for again, because before the key there was no object to find.
    auto* page = window.findChild<PlanPage*>();
    QVERIFY(page);
    // The page passes the focus on to its table, so the keyboard works there at once.
    QCOMPARE(QApplication::focusWidget(), page->rowsTable);

    // Sent to the widget with the focus, now the table of the page; the way back must work from
    // there too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    QCOMPARE(Parts(window).notebook->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), Parts(window).fleetGrid);
    // The grid's own keys still work there: Ctrl+Tab again, then back by Ctrl+Tab round the end.
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_Tab, Qt::ControlModifier);
    // With two tabs the next one after index 1 is index 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    Settle();
    QCOMPARE(Parts(window).notebook->currentIndex(), 0);
}

void PlanPageTest::figuresOfTheTable()
{
    Folder folder;
    MainWindow window(folder.dir.path() + "/");
    ShowActive(window);
    Parts(window).watchTimer->Disable();
    // Ticked before the page is first shown, so its first figures already include the
    // metatechnology.
    Parts(window).metaTowBox->setChecked(true);  // value 3: x = 1 - 13 / 1000, F = 1000 (1 - x^2)
    QStringList told;
    // The hook is global and keeps a reference to the local list.
    a11y::announced = [&told](const QString& t) { told << t; };
    // Created after the list and so destroyed before it, also when a check ends the test early.
    // The hook can then never write to a list that is gone.
    const auto forget = qScopeGuard([] { a11y::announced = nullptr; });
    Parts(window).notebook->setCurrentIndex(1);
    Settle();
    auto* page = window.findChild<PlanPage*>();
    QVERIFY(page);
    // With three rows the figures are in place by now and no worker is still running.
    QVERIFY(!page->Pending());
    // A reader hears the figures once they are in, and again on each coming back.
    const QString summary =
        QStringLiteral("План: скорость флота 25.831; держит флот строка 2, Cruiser; без неё 39.600");
    // One entry: building the page and showing it must not announce the same figures twice.
    QCOMPARE(told, QStringList({summary}));
    Parts(window).notebook->setCurrentIndex(0);
    Parts(window).notebook->setCurrentIndex(1);
    Settle();
    QCOMPARE(told, QStringList({summary, summary}));

    // x = 0.987, x^2 = 0.974169, and 1000 * (1 - 0.974169) = 25.831.
    QCOMPARE(page->speedNowLabel->text(), QStringLiteral("Скорость флота: 25.831"));
    // The summary row of the saved table does not appear among the rows.
    QCOMPARE(Column(page->rowsTable, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(Column(page->rowsTable, 1), QStringList({"Frigate", "Cruiser", "Scout"}));
    QCOMPARE(Column(page->rowsTable, 2), QStringList({"2", "1", "0"}));
    QCOMPARE(Column(page->rowsTable, 3), QStringList({"20.000", "6.000", "1000.000"}));
    // The fleet speed without the row in question. Without the Cruiser S = 20 and x = 0.98, which
    // gives 39.600. The Scout has count 0 but still sets U = 1000; without it U falls to 20, x = 1
    // - 13 / 20 = 0.35, and 20 * (1 - 0.1225) = 17.550.
    QCOMPARE(Column(page->rowsTable, 4), QStringList({"11.964", "39.600", "17.550"}));
    // The gain or loss against 25.831: 39.600 - 25.831 = +13.769. Only the Cruiser has a plus, so
    // it holds the fleet back.
    QCOMPARE(Column(page->rowsTable, 5), QStringList({"-13.867", "+13.769", "-8.281"}));
    QCOMPARE(Column(page->rowsTable, 6), QStringList({"", "держит флот", ""}));
    // The same row is also set in bold, which the model reports through its font role.
    QVERIFY(page->rowsTable->model()->index(1, 1).data(Qt::FontRole).value<QFont>().bold());

    const QStringList values = Column(page->metaTable, 0);
    QCOMPARE(values, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // The exponent is the value less one: value 1 gives 0, value 2 gives S itself and value 3
    // gives the figure above.
    QCOMPARE(Column(page->metaTable, 1).mid(0, 3), QStringList({"0.000", "13.000", "25.831"}));
    // Index 2 is value 3, the one in the window's field.
    QCOMPARE(Column(page->metaTable, 2).indexOf(QStringLiteral("текущее")), 2);

    // The calculation shows the same figure.
    Inside(window).Calculate();
    // Page and calculation have to agree to the last digit shown.
    QCOMPARE(Parts(window).speedField->text(), QStringLiteral("25.831"));
}

void PlanPageTest::followsTheTableAndTheControls()
{
    Folder folder;
    MainWindow window(folder.dir.path() + "/");
    ShowActive(window);
    Parts(window).watchTimer->Disable();
    Parts(window).notebook->setCurrentIndex(1);
    Settle();
    auto* page = window.findChild<PlanPage*>();
    QVERIFY(page);
    // Created after the first showing, so it counts only what the changes below cause.
    QSignalSpy shown(page, &PlanPage::planShown);
    // The saved box is off, so this is S without the metatechnology.
    QCOMPARE(page->speedNowLabel->text(), QStringLiteral("Скорость флота: 13.000"));

    // The order matters, since each change starts from the state left by the one before.
    struct Change {
        const char* what;
        std::function<void()> change;
        QString speed;
    };
    // The model leaves out the heading row and the number column, so index(0, 1) is the Frigate's
    // count, in column 2 of grid row 1. A new empty row adds neither mass nor drive, and undo
    // takes back that row and not the edited count, so both keep 10.667.
    const std::vector<Change> changes = {
        {"box ticked, value 3", [&] { Parts(window).metaTowBox->setChecked(true); }, "25.831"},
        {"value typed", [&] { Parts(window).metaTowField->setText("1"); }, "0.000"},
        {"box off", [&] { Parts(window).metaTowBox->setChecked(false); }, "13.000"},
        // The frigate's count 2 -> 1: P = 10 + 6, M = 30, S = 10.667.
        {"count edited",
         [&] { Parts(window).fleetGrid->model()->setData(Parts(window).fleetGrid->model()->index(0, 1), "1"); },
         "10.667"},
        {"row added", [&] { Parts(window).addRowAction->trigger(); }, "10.667"},
        {"undo", [&] { Inside(window).Undo(); }, "10.667"},
        {"count typed back",
         [&] { Parts(window).fleetGrid->model()->setData(Parts(window).fleetGrid->model()->index(0, 1), "2"); },
         "13.000"},
    };
    for (const Change& c : changes) {
        // A figure that stays the same would not prove an update, so the count of showings has to
        // rise as well.
        const int before = shown.count();
        c.change();
        Settle();
        // A change may lead to more than one showing, hence no exact number.
        QVERIFY2(shown.count() > before, c.what);
        QVERIFY2(page->speedNowLabel->text() == QStringLiteral("Скорость флота: ") + c.speed,
                 qPrintable(QString::fromUtf8(c.what) + ": " + page->speedNowLabel->text()));
    }

    // Hidden, it does no work; shown again, it catches up.
    Parts(window).notebook->setCurrentIndex(0);
    Settle();
    // Taken after the page is hidden and the queue is empty.
    const int before = shown.count();
    Parts(window).metaTowBox->setChecked(true);
    Parts(window).metaTowField->setText("3");
    Settle();
    QCOMPARE(shown.count(), before);
    Parts(window).notebook->setCurrentIndex(1);
    Settle();
    // Two changes were made while hidden, but a single showing catches up with both.
    QCOMPARE(shown.count(), before + 1);
    QCOMPARE(page->speedNowLabel->text(), QStringLiteral("Скорость флота: 25.831"));
}

void PlanPageTest::looksWithoutWriting()
{
    Folder folder;
    MainWindow window(folder.dir.path() + "/");
    ShowActive(window);
    Parts(window).watchTimer->Disable();
    // A blank count: the calculation would fill it with "0"; the page reads it as 0 and leaves it.
    Inside(window).Grid().SetCell(ColShipCount, 3, "");
    Settle();
    // The state before the first look at the page: cells, undo steps and files. All three are
    // compared again at the end.
    const auto cells = Cells(Inside(window).Grid());
    const size_t steps = Inside(window).UndoHistory().UndoSteps();
    const QByteArray files = folder.Files();

    Parts(window).notebook->setCurrentIndex(1);
    Settle();
    auto* page = window.findChild<PlanPage*>();
    // The page is built by now and has computed a plan.
    QVERIFY(page && page->Plan());
    QCOMPARE(page->Plan()->rows.size(), size_t{3});  // the summary row left out
    // Ticking the box and asking for another update make the page compute again, so not just its
    // first showing is tested.
    Parts(window).metaTowBox->setChecked(true);
    page->Update();
    Settle();

    // The blank count is among the compared cells, so a "0" written into it would show here.
    QVERIFY(Cells(Inside(window).Grid()) == cells);
    QCOMPARE(Inside(window).UndoHistory().UndoSteps(), steps);
    QCOMPARE(folder.Files(), files);
    // With the box ticked the plan has moved on from 13.000, but the speed field changes with a
    // calculation and not with the page.
    QCOMPARE(Parts(window).speedField->text(), QStringLiteral("13.000"));
}

void PlanPageTest::largeTableComputedOffTheWindowThread()
{
    // Declared before the page, because the page's callback returns a reference to it.
    CellGrid grid;
    SetupFleetTable(grid);
    // Above the limit for exact figures, so the page takes its other way of computing.
    const int rows = kExactPlanRows + 500;
    grid.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // The remainders vary the rows in a fixed pattern. Row 1 gets count 2, mass 11.5, drive
        // mass 2 and technology 2.
        grid.SetCell(ColShipName, r, "s" + std::to_string(r));
        grid.SetCell(ColShipCount, r, std::to_string(1 + r % 7));
        grid.SetCell(ColShipMass, r, std::to_string(10 + r % 13) + ".5");
        grid.SetCell(ColDriveMass, r, std::to_string(1 + r % 5));
        grid.SetCell(ColDriveTech, r, std::to_string(1 + r % 3));
    }
    // The page asks these callbacks for the table, the value and the box; the same three go into
    // ReadPlanInput below.
    PlanPage page(
        {[&grid]() -> const CellGrid& { return grid; }, [] { return std::string("4"); }, [] { return true; }});
    page.resize(600, 400);
    page.show();
    QSignalSpy shown(&page, &PlanPage::planShown);
    page.Update();
    // Still pending right after the call: Update has returned before the figures are ready.
    QVERIFY(page.Pending());
    QCOMPARE(page.noteLabel->text(), QStringLiteral("Считаю…"));
    // Waiting runs the event loop, through which the worker's result arrives. The limit is ten
    // seconds.
    QVERIFY(shown.wait(10000));
    QVERIFY(!page.Pending());
    QCOMPARE(page.rowsTable->model()->rowCount(), rows);

    // The same input computed directly in the test serves as the reference.
    const FleetPlan expected = ComputePlan(ReadPlanInput(grid, "4", true));
    QVERIFY(!expected.exact);
    QCOMPARE(page.noteLabel->text(), QStringLiteral("Без строки: с точностью до 0.001"));
    // The first two rows, the middle and the last stand for the whole table. Model row r is row r
    // of the plan.
    for (int r : {0, 1, rows / 2, rows - 1})
        QCOMPARE(page.rowsTable->model()->index(r, 4).data().toString(),
                 PlanFigureText(expected.rows[size_t(r)].without));

    // A change while a worker runs: the figures of the table before it never show, the newest do.
    // Told by Update, the running worker is stopped; told by Invalidate (as the window tells
    // it), the change waits for the worker, whose figures are then dropped, and one update follows.
    QStringList said;
    // Notes the speed at each showing, so that even an outdated figure that is replaced at once
    // leaves a trace.
    connect(&page, &PlanPage::planShown, &page, [&] { said << page.speedNowLabel->text(); });
    struct Change {
        const char* count;
        std::function<void()> tell;
        bool once;  // exactly one showing
    };
    // The counts 50 and 70 differ from the count before them, so old and new figures can be told
    // apart.
    const Change changes[] = {{"50", [&] { page.Update(); }, false}, {"70", [&] { page.Invalidate(); }, true}};
    for (const Change& c : changes) {
        said.clear();
        // Starts a worker on the old count, which the next line changes under way.
        page.Update();
        grid.SetCell(ColShipCount, 1, c.count);
        c.tell();
        // Events run between the two calls, so the second may meet a worker in another state than
        // the first did.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // a burst of changes
        c.tell();
        QVERIFY(shown.wait(10000));
        // Leaves time for a late showing, which would otherwise escape the checks below.
        QTest::qWait(200);
        // Computed from the grid as it is now, after the change.
        const QString newest =
            QStringLiteral("Скорость флота: ") + PlanFigureText(ComputePlan(ReadPlanInput(grid, "4", true)).now);
        // All entries must be the newest speed; a single old one makes the numbers differ.
        QVERIFY2(!said.isEmpty() && said.count(newest) == said.size(), qPrintable(c.count + (": " + said.join(", "))));
        // Told by Invalidate, the whole burst has to end in one update.
        if (c.once) QCOMPARE(said.size(), 1);
    }
}

void PlanPageTest::picturesOnWholePixelsInThePalette_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("dark");
    // At 125 % the height of 90 becomes 112.5 device pixels, so edges that are not moved to whole
    // pixels would be blended. The dark rows use colours other than the page's own.
    QTest::newRow("100 %") << 1.0 << false;
    QTest::newRow("125 %") << 1.25 << false;
    QTest::newRow("150 % dark") << 1.5 << true;
    QTest::newRow("200 % dark") << 2.0 << true;
}

void PlanPageTest::picturesOnWholePixelsInThePalette()
{
    QFETCH(qreal, scale);
    QFETCH(bool, dark);
    CellGrid grid;
    SetupFleetTable(grid);
    grid.SetRowCount(4);
    // Speeds 20, 6 and 1.333, and S = 20 * 29 / 85 = 6.824 for the fleet. Without row c it would
    // be 20 * 26 / 40 = 13, so there is a row that holds the fleet back.
    const char* rows[3][5] = {{"a", "2", "10", "5", "2"}, {"b", "1", "20", "4", "1.5"}, {"c", "3", "15", "1", "1"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) grid.SetCell(ColShipName + c, r + 1, rows[r][c]);
    PlanPage page(
        {[&grid]() -> const CellGrid& { return grid; }, [] { return std::string("3"); }, [] { return true; }});
    QPalette pal = page.palette();
    if (dark) {
        // Four distinct colours, none of them black, so in the dark rows a pixel left unpainted on
        // the black image is noticed.
        for (auto [role, color] : {std::pair{QPalette::Base, QColor(0x20, 0x20, 0x20)},
                                   {QPalette::Text, QColor(Qt::white)},
                                   {QPalette::Mid, QColor(0x80, 0x80, 0x80)},
                                   {QPalette::Highlight, QColor(0x30, 0x90, 0xff)}})
            pal.setColor(role, color);
    }
    page.setPalette(pal);
    page.Update();
    // The picture has a highlighted bar only if some row holds the fleet back, and the colour
    // check needs that bar.
    QVERIFY(page.Plan() && page.Plan()->holdingBack >= 0);

    // Bars: fills only, so every pixel inside the frame is one of the palette's colours, and the
    // fleet line, the bars and the holding-back bar are all there.
    // Drawn on their own, out of the page's layout, at a known size.
    SpeedBars bars;
    bars.setPalette(pal);
    bars.SetPlan(page.Plan());
    bars.resize(200, 90);
    // The image is measured in device pixels, and the ratio set next lets the widget draw in its
    // own 200 by 90 units.
    QImage image((bars.size() * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        bars.render(&p);
    }
    const QSet<QRgb> allowed = {pal.color(QPalette::Base).rgb(), pal.color(QPalette::Mid).rgb(),
                                pal.color(QPalette::Highlight).rgb(), pal.color(QPalette::Text).rgb()};
    QSet<QRgb> seen;
    // Skips the frame and a margin, both in device pixels: 3 at 100 %, 4 at 125 % and 150 %, 5 at
    // 200 %.
    const int inset = int(std::ceil(2 * scale)) + 1;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x) {
            // The alpha byte is set to opaque so that the value can be compared with QColor::rgb.
            const QRgb c = image.pixel(x, y) | 0xff000000;
            QVERIFY2(allowed.contains(c), qPrintable(QStringLiteral("pixel %1,%2: %3").arg(x).arg(y).arg(c, 8, 16)));
            seen.insert(c);
        }
    // The loop has shown that no other colour occurs; equality adds that all of the allowed ones
    // were found.
    QCOMPARE(seen, allowed);

    // The curve is drawn and keeps to the palette's text colour for its points.
    MetaCurve metaCurve;
    metaCurve.setPalette(pal);
    metaCurve.SetPlan(page.Plan());
    // The same size as the bars, again apart from any layout.
    metaCurve.resize(200, 90);
    QImage curve((metaCurve.size() * scale), QImage::Format_RGB32);
    curve.setDevicePixelRatio(scale);
    curve.fill(Qt::black);
    {
        QPainter p(&curve);
        metaCurve.render(&p);
    }
    // Only the presence of the two pure colours is asked for, so blended pixels along the curve do
    // no harm. The whole image is searched, frame included.
    bool text = false, current = false;
    for (int y = 0; y < curve.height(); ++y)
        for (int x = 0; x < curve.width(); ++x) {
            text = text || (curve.pixel(x, y) | 0xff000000) == pal.color(QPalette::Text).rgb();
            current = current || (curve.pixel(x, y) | 0xff000000) == pal.color(QPalette::Highlight).rgb();
        }
    QVERIFY(text);
    QVERIFY(current);
}

QTEST_MAIN(PlanPageTest)
#include "planpage_test.moc"
