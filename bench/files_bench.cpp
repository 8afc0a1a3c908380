// Saving and loading the eight column files of a table of n rows (caption row included),
// in a folder of their own under the system's temporary folder.
#include <benchmark/benchmark.h>

#include "bench/fleetdata.h"
#include "store/inifile.h"
#include "store/tablefiles.h"
#include "table/fleet.h"

namespace {

void BM_SaveColumnFiles(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TempFolder folder;
    CellGrid grid;
    FillFleet(grid, rows);
    for (auto _ : state) SaveColumnFiles(folder.Dir(), grid);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SaveColumnFiles)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The start-up load: the row count from the settings file, then the eight columns.
void BM_LoadSettingsAndColumns(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TempFolder folder;
    {
        CellGrid grid;
        FillFleet(grid, rows);
        SaveAfterCalculation(folder.Dir(), grid, StoredFields{});
    }
    for (auto _ : state) {
        CellGrid grid;
        SetupFleetTable(grid);
        StoredFields fields;
        LoadSettingsAndColumns(folder.Dir(), grid, fields);
        if (grid.RowCount() != rows || grid.Cell(ColText, rows - 1).empty()) {
            state.SkipWithError("the table did not come back whole");
            break;
        }
        benchmark::DoNotOptimize(grid.Cell(ColText, rows - 1).data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LoadSettingsAndColumns)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(kMaxRowCount)
    ->Unit(benchmark::kMillisecond);

}  // namespace
