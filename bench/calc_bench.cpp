// The fleet calculation over tables of 10k to 1M rows, run again on the same table as a second
// press of the button does (the old summary row goes, the speeds are written, a new one comes),
// and the cost of large counts: the per-ship sum must not grow with the number of ships.
// n: rows of the table, the caption row included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/fleetdata.h"
#include "calc/fleetcalc.h"
#include "text/errors.h"

namespace {

// Tables are built once per size and kept for the run; building 1M rows costs more than computing them.
CellGrid& Fleet(int rows)
{
    static std::map<int, std::unique_ptr<CellGrid>> fleets;
    auto& grid = fleets[rows];
    if (!grid) {
        grid = std::make_unique<CellGrid>();
        FillFleet(*grid, rows);
    }
    return *grid;
}

void RunCalculation(benchmark::State& state, CellGrid& grid, bool metaOn)
{
    for (auto _ : state) {
        try {
            const FleetTotals totals = CalculateFleet(grid, "2.5", metaOn);
            if (!std::isfinite(totals.F)) {
                state.SkipWithError("no fleet speed");
                break;
            }
            benchmark::DoNotOptimize(totals.F);
        } catch (const AppError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CalculateFleet(benchmark::State& state)
{
    RunCalculation(state, Fleet(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_CalculateFleet)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_CalculateFleetMeta(benchmark::State& state)
{
    RunCalculation(state, Fleet(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_CalculateFleetMeta)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every row the same count. The total of ships is a 32-bit number that two successive rows of
// 2,000,000,000 already overflow (the calculation stops there); so the rows alternate +count and
// -count, every other row being a counted row of that many ships. The same pattern with 1 is the
// yardstick.
void BM_CalculateFleetCounts(benchmark::State& state, const char* count)
{
    static std::map<std::string, std::unique_ptr<CellGrid>> fleets;
    const int rows = static_cast<int>(state.range(0));
    auto& grid = fleets[std::string(count) + "/" + std::to_string(rows)];
    if (!grid) {
        grid = std::make_unique<CellGrid>();
        FillFleet(*grid, rows);
        SetCounts(*grid, {count, std::string("-").append(count)});
    }
    RunCalculation(state, *grid, false);
}
BENCHMARK_CAPTURE(BM_CalculateFleetCounts, Count1, "1")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CalculateFleetCounts, Count2e9, "2000000000")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
