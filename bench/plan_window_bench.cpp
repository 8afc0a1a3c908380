// The planning page's update as the window's thread pays for it: reading the table, computing the
// figures when the table is small enough to compute there, and showing them; a larger table's
// figures come from a worker, whose time, with the wait for it, is reported apart (wait_ms). Offscreen; n: rows of the
// table, the caption row included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/planpage.h"
#include "bench/fleetdata.h"

namespace {

void BM_PlanPageUpdate(benchmark::State& state)
{
    CellGrid grid;
    FillFleet(grid, static_cast<int>(state.range(0)));
    PlanPage page(
        {[&grid]() -> const CellGrid& { return grid; }, [] { return std::string("3"); }, [] { return true; }});
    page.resize(600, 400);
    page.show();
    QCoreApplication::processEvents();
    int shown = 0;
    QObject::connect(&page, &PlanPage::planShown, [&shown] { ++shown; });
    double waitMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const int before = shown;
        page.Update();
        if (shown == before) {
            QEventLoop loop;
            QObject::connect(&page, &PlanPage::planShown, &loop, &QEventLoop::quit);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (shown == before) {
            state.SkipWithError("no figures within 30 s");
            return;
        }
        QCoreApplication::processEvents();  // the repaint of what changed
        const double ns = static_cast<double>(page.WindowThreadNs());
        waitMs += (static_cast<double>(wall.nsecsElapsed()) - ns) / 1e6;
        state.SetIterationTime(ns / 1e9);
    }
    state.counters["wait_ms"] = benchmark::Counter(waitMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlanPageUpdate)->Arg(301)->Arg(2001)->Arg(120001)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
