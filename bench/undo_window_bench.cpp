// Undo through the real view (offscreen): the rows of a 2,000-line paste go, the rows of a cleared
// 2,000-row table come back, with the view told and repainted. Goal: within a frame (16 ms).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <memory>

#include "app/mainwindow.h"
#include "app/tests/windowparts.h"
#include "bench/fleetdata.h"
#include "table/cellgrid.h"
#include "table/fleet.h"

namespace {

std::unique_ptr<MainWindow> UndoWindow(const QTemporaryDir& dir)
{
    MainWindow::Dialogs quiet;
    quiet.error = [](const QString& t) { qFatal("error box: %s", qPrintable(t)); };
    quiet.message = [](const QString& t) { qFatal("message box: %s", qPrintable(t)); };
    quiet.confirm = [](const QString&) { return true; };
    auto window = std::make_unique<MainWindow>(dir.path() + "/", quiet);
    Parts(*window).watchTimer->Disable();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// The undo and the frame that shows it; the redo between two undos is not timed.
void UndoAndPaint(benchmark::State& state, MainWindow& window, int rowsAfterUndo)
{
    for (auto _ : state) {
        Inside(window).Undo();
        window.repaint();
        state.PauseTiming();
        if (Inside(window).Grid().RowCount() != rowsAfterUndo) state.SkipWithError("the undo did not restore the rows");
        Inside(window).Redo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_WindowUndoPaste(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    QString text = QStringLiteral("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n");
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n").arg(i + 1);
    QTemporaryDir dir;
    auto window = UndoWindow(dir);
    QGuiApplication::clipboard()->setText(text);
    Parts(*window).pasteAction->trigger();
    QCoreApplication::processEvents();
    UndoAndPaint(state, *window, 2);
}
BENCHMARK(BM_WindowUndoPaste)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WindowUndoClearTable(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    auto window = UndoWindow(dir);
    CellGrid& grid = Inside(*window).Grid();
    FillFleet(grid, rows + 1);
    grid.SetRow(rows);
    QCoreApplication::processEvents();
    Parts(*window).clearTableAction->trigger();
    QCoreApplication::processEvents();
    UndoAndPaint(state, *window, rows + 1);
}
BENCHMARK(BM_WindowUndoClearTable)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
