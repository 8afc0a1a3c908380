// Undo and redo of the large steps: a paste of many rows, the clear of a large table, a
// calculation over it. The undo must fit in a frame (16 ms) at 2,000 rows; the paste must cost
// about the same whether its step records or not.
#include <benchmark/benchmark.h>

#include "bench/fleetdata.h"
#include "calc/fleetcalc.h"
#include "paste/groupline.h"
#include "table/fleet.h"
#include "table/history.h"

namespace {

// The paste's work on the table, inside one step when a history is given.
void PasteInto(CellGrid& grid, const ClipboardText& text, const ColumnMap& map, History* history)
{
    if (history) history->BeginStep("");
    PasteLines(grid, text, map);
    if (history) history->EndStep("");
}

// Arg 0: lines pasted; arg 1: 1 when the paste is a recorded step.
void BM_PasteRecorded(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool recorded = state.range(1) != 0;
    const ClipboardText text = GroupLines(n);
    ColumnMap map;
    if (!RecognizeHeader(text.header, map)) {
        state.SkipWithError("header refused");
        return;
    }
    for (auto _ : state) {
        CellGrid grid;
        SetupFleetTable(grid);
        History history(grid);
        PasteInto(grid, text, map, recorded ? &history : nullptr);
        if (grid.RowCount() != n + 2 || history.UndoSteps() != (recorded ? 1u : 0u)) {
            state.SkipWithError("the paste did not make its rows and its one step");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PasteRecorded)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

// A table of 30 rows with a paste of n lines on it, recorded as one step.
struct PastedTable {
    explicit PastedTable(int lines) : history(grid)
    {
        const ClipboardText text = GroupLines(lines);
        ColumnMap map;
        RecognizeHeader(text.header, map);
        FillFleet(grid, 31);
        PasteInto(grid, text, map, &history);
        pasted = grid.RowCount();
    }
    CellGrid grid;
    History history;
    int pasted = 0;
};

// The undo (and the redo, timed apart) of a paste of n lines onto a table of 30 rows.
void BM_UndoPaste(benchmark::State& state)
{
    PastedTable t(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!t.history.Undo() || t.grid.RowCount() != 31) {
            state.SkipWithError("undo did not remove the pasted rows");
            break;
        }
        state.PauseTiming();
        t.history.Redo();
        if (t.grid.RowCount() != t.pasted) state.SkipWithError("redo did not bring the rows back");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoPaste)->Arg(2000)->Arg(10000)->Arg(120000)->Unit(benchmark::kMillisecond);

void BM_RedoPaste(benchmark::State& state)
{
    PastedTable t(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        t.history.Undo();
        state.ResumeTiming();
        if (!t.history.Redo() || t.grid.RowCount() != t.pasted) {
            state.SkipWithError("redo did not bring the rows back");
            break;
        }
    }
}
BENCHMARK(BM_RedoPaste)->Arg(2000)->Unit(benchmark::kMillisecond);

// The undo of the clear of a full table of n rows: every row comes back.
void BM_UndoClearTable(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CellGrid grid;
    FillFleet(grid, rows + 1);
    History history(grid);
    history.BeginStep("");
    ClearWholeTable(grid);
    history.EndStep("");
    for (auto _ : state) {
        if (!history.Undo() || grid.RowCount() != rows + 1) {
            state.SkipWithError("undo did not bring the rows back");
            break;
        }
        state.PauseTiming();
        history.Redo();
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(history.Bytes());
}
BENCHMARK(BM_UndoClearTable)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The undo of a calculation over n rows: every speed, the blanks and the summary row.
void BM_UndoCalculation(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CellGrid grid;
    FillFleet(grid, rows + 1);
    History history(grid);
    history.BeginStep("");
    CalculateFleet(grid, "1", false);
    history.EndStep("");
    for (auto _ : state) {
        if (!history.Undo()) {
            state.SkipWithError("nothing to undo");
            break;
        }
        state.PauseTiming();
        history.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoCalculation)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
