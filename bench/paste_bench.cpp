// A long paste: every group line converted and appended to the fleet table as the paste command
// does it - the add-row command, the new row made current, the seven cells written.
#include <benchmark/benchmark.h>

#include "bench/fleetdata.h"
#include "paste/groupline.h"
#include "table/fleet.h"

namespace {

void BM_PasteGroupLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const ClipboardText text = GroupLines(n);
    ColumnMap map;
    if (!RecognizeHeader(text.header, map)) {
        state.SkipWithError("header refused");
        return;
    }
    for (auto _ : state) {
        CellGrid grid;
        SetupFleetTable(grid);
        PasteLines(grid, text, map);
        // Every line is a group line: one filled row each after the empty row 1.
        if (grid.RowCount() != n + 2 || grid.Cell(ColDriveMass, n + 1).empty()) {
            state.SkipWithError("the paste did not fill one row per line");
            break;
        }
        benchmark::DoNotOptimize(grid.Cell(ColText, n + 1).data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PasteGroupLines)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
