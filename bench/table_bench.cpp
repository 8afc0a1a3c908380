// Growing the fleet table row by row, as a long paste does, and the commands on a large table.
#include <benchmark/benchmark.h>

#include "table/fleet.h"

namespace {

// Rows added one at a time up to the given count, each filled like a pasted group line.
void BM_AddRowsToSize(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CellGrid g;
        SetupFleetTable(g);
        for (int r = 2; r <= rows; ++r) {
            AddRow(g);
            g.SetCell(ColShipName, r, "Frigate");
            g.SetCell(ColShipCount, r, "12");
            g.SetCell(ColShipMass, r, "10.000");
        }
        benchmark::DoNotOptimize(g.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AddRowsToSize)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// One more row on a table that already holds many: must not depend on the table's size.
void BM_AddRowOnLargeTable(benchmark::State& state)
{
    CellGrid g;
    SetupFleetTable(g);
    g.SetRowCount(static_cast<int>(state.range(0)));
    for (int r = 1; r < g.RowCount(); ++r) g.SetCell(ColNumber, r, std::to_string(r));
    for (auto _ : state) AddRow(g);
}
BENCHMARK(BM_AddRowOnLargeTable)->Arg(1000)->Arg(1000000);

void BM_FillBlankCells(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CellGrid g;
        SetupFleetTable(g);
        g.SetRowCount(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        FillBlankCells(g);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillBlankCells)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
