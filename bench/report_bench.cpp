// The text report of a calculated table of n rows.
#include <benchmark/benchmark.h>

#include "bench/fleetdata.h"
#include "calc/fleetcalc.h"
#include "store/report.h"
#include "table/fleet.h"

namespace {

void BM_BuildReport(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CellGrid grid;
    FillFleet(grid, rows);
    CalculateFleet(grid, "2.5", true);  // speeds, the summary row, no blank cell left
    const ReportInfo info{"03.11.2002 12:00:00", "2.5", true};
    for (auto _ : state) {
        const std::string report = BuildReport(grid, info);
        if (report.size() < static_cast<size_t>(rows) * 70) {
            state.SkipWithError("the report is short of rows");
            break;
        }
        benchmark::DoNotOptimize(report.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_BuildReport)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
