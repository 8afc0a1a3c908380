// The window's own costs on the offscreen platform: a paste of many group lines through the
// real view (rows appear, the view follows, the window repaints about once a frame), the same
// paste turning to the window after every step (the floor it is held against), the start of the
// window with a saved table to its first paint, and the calculation over a large table, save
// included; the calculation, a paste and the row commands at 100,000 rows with a screen reader
// listening and without. scripts/perf measures the same things on a real X display and against bare Qt.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "store/tablefiles.h"
#include "table/cellgrid.h"
#include "table/fleet.h"

namespace {

// A screen reader as Qt's bridge to it sees the program: each event's object is read as a reader
// reads it (role, name, description, state, the cell's place), then the event goes on to the
// platform. Installed before the first window, so the window's own handler passes events here.
bool readerListens = false;
void ReaderListener(QAccessibleEvent* event)
{
    if (readerListens)
        if (QAccessibleInterface* i = event->accessibleInterface()) {
            benchmark::DoNotOptimize(i->role());
            benchmark::DoNotOptimize(i->text(QAccessible::Name));
            benchmark::DoNotOptimize(i->text(QAccessible::Description));
            benchmark::DoNotOptimize(i->state());
            if (QAccessibleTableCellInterface* cell = i->tableCellInterface())
                benchmark::DoNotOptimize(cell->rowIndex() + cell->columnIndex());
        }
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}

// While it lives, a reader listens: Qt makes the accessible objects and sends the events.
class Reader {
public:
    explicit Reader(bool on) : on_(on)
    {
        readerListens = on_;
        if (on_) QAccessible::setActive(true);
    }
    ~Reader()
    {
        if (on_) QAccessible::setActive(false);
        readerListens = false;
    }

private:
    bool on_;
};

std::unique_ptr<MainWindow> ShownWindow(const QTemporaryDir& dir)
{
    MainWindow::Dialogs quiet;
    quiet.error = [](const QString& t) { qFatal("error box: %s", qPrintable(t)); };
    quiet.message = [](const QString& t) { qFatal("message box: %s", qPrintable(t)); };
    auto window = std::make_unique<MainWindow>(dir.path() + "/", quiet);
    Parts(*window).watchTimer->Disable();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

QString GroupLines(int n)
{
    QString text = QStringLiteral("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n");
    for (int i = 0; i < n; ++i) text += QStringLiteral("%1 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n").arg(i + 1);
    return text;
}

// Pastes n group lines into a fresh window; yieldMs is how often the paste lets the window work.
void PasteInto(benchmark::State& state, int yieldMs)
{
    const int lines = static_cast<int>(state.range(0));
    const QString text = GroupLines(lines);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto window = ShownWindow(dir);
        if (yieldMs >= 0) Inside(*window).pasteYieldMs() = yieldMs;
        QGuiApplication::clipboard()->setText(text);
        state.ResumeTiming();

        Parts(*window).pasteAction->trigger();

        state.PauseTiming();
        if (Inside(*window).Grid().RowCount() != lines + 2) state.SkipWithError("not every line became a row");
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_PasteGroupLines(benchmark::State& state)
{
    PasteInto(state, -1);  // the window's own pace
}
BENCHMARK(BM_PasteGroupLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A paste that lets the window process its messages (and so repaint) after every step of every
// line, as a literal reading of the paste allows.
void BM_PasteGroupLinesEveryLine(benchmark::State& state) { PasteInto(state, 0); }
BENCHMARK(BM_PasteGroupLinesEveryLine)->Arg(1000)->Unit(benchmark::kMillisecond);

// The window made over a folder with a saved table of n rows, shown and painted once.
void BM_OpenWindowWithTable(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path() + "/").toStdString();
    {
        CellGrid grid;
        SetupFleetTable(grid);
        grid.SetRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            grid.SetCell(0, r, std::to_string(r));
            grid.SetCell(1, r, "Cruiser" + std::to_string(r));
            grid.SetCell(2, r, "5");
            grid.SetCell(3, r, "100.000");
            grid.SetCell(4, r, "25.000");
            grid.SetCell(5, r, "2.5");
            grid.SetCell(6, r, "12.5");
            grid.SetCell(7, r, "Rx Grp=" + std::to_string(r) + "  [IN_ORBIT]  Fleet=F1");
        }
        SaveAfterCalculation(folder, grid, StoredFields{"12.500", "1", false});
    }
    MainWindow::Dialogs quiet;
    quiet.error = [](const QString& t) { qFatal("error box: %s", qPrintable(t)); };
    for (auto _ : state) {
        MainWindow window(dir.path() + "/", quiet);
        Parts(window).watchTimer->Disable();
        window.show();
        window.repaint();
        if (Inside(window).Grid().RowCount() != rows + 1) state.SkipWithError("the table did not load whole");
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_OpenWindowWithTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CalculateTable(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto window = ShownWindow(dir);
        CellGrid& grid = Inside(*window).Grid();
        grid.SetRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            grid.SetCell(0, r, std::to_string(r));
            grid.SetCell(1, r, "Cruiser");
            grid.SetCell(2, r, "5");
            grid.SetCell(3, r, "100");
            grid.SetCell(4, r, "25");
            grid.SetCell(5, r, "2.5");
        }
        state.ResumeTiming();

        Inside(*window).Calculate();

        state.PauseTiming();
        if (Parts(*window).speedField->text() != QStringLiteral("12.500"))
            state.SkipWithError("unexpected fleet speed");
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CalculateTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A window over a table of n filled rows, the grid focused on the first cell, as the reader
// benchmarks start.
std::unique_ptr<MainWindow> WindowWithRows(const QTemporaryDir& dir, int rows)
{
    auto window = ShownWindow(dir);
    CellGrid& grid = Inside(*window).Grid();
    grid.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        grid.SetCell(0, r, std::to_string(r));
        grid.SetCell(1, r, "Cruiser");
        grid.SetCell(2, r, "5");
        grid.SetCell(3, r, "100");
        grid.SetCell(4, r, "25");
        grid.SetCell(5, r, "2.5");
    }
    grid.SetCurrent(1, 1);
    window->activateWindow();
    Parts(*window).fleetGrid->setFocus();
    QCoreApplication::processEvents();
    return window;
}

// Arg 0: the command on 100,000 rows; arg 1: 1 with a reader listening. The events a command
// queued for a reader are delivered inside the timing.
enum ReaderCommand { kCalculate, kPaste, kRowCommands };
void BM_WithReader(benchmark::State& state)
{
    constexpr int kRows = 100000;
    const auto command = static_cast<ReaderCommand>(state.range(0));
    const Reader reader(state.range(1) != 0);
    const QString lines = GroupLines(kRows);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto window = command == kPaste ? ShownWindow(dir) : WindowWithRows(dir, kRows);
        if (command == kPaste) {
            Parts(*window).fleetGrid->setFocus();
            QGuiApplication::clipboard()->setText(lines);
        }
        QCoreApplication::processEvents();
        const WindowParts parts = Parts(*window);
        state.ResumeTiming();

        switch (command) {
            case kCalculate: Inside(*window).Calculate(); break;
            case kPaste: parts.pasteAction->trigger(); break;
            case kRowCommands:
                parts.addRowAction->trigger();
                parts.clearRowAction->trigger();
                parts.deleteLastRowAction->trigger();
                parts.undoAction->trigger();
                parts.redoAction->trigger();
                break;
        }
        QCoreApplication::processEvents();

        state.PauseTiming();
        const int expected = command == kCalculate ? kRows + 2 : command == kPaste ? kRows + 2 : kRows + 1;
        if (Inside(*window).Grid().RowCount() != expected)
            state.SkipWithError("the command did not change the table as expected");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WithReader)
    ->ArgNames({"command", "reader"})
    ->ArgsProduct({{kCalculate, kPaste, kRowCommands}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QAccessible::installUpdateHandler(&ReaderListener);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
