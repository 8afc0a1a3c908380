// The planning page's figures: reading the table (on the window's thread up to
// kPlanRowsOnWindowThread rows; above, the window's thread copies the texts and a worker reads
// them) and computing every figure (on the window's thread or on the worker likewise), at the
// table sizes the page promises: 2,000 rows exact, 120,000 rows by the fast method within 2 s.
// n: rows of the table, the caption row included; one core.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/fleetdata.h"
#include "calc/fleetplan.h"

namespace {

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

void BM_PlanRead(benchmark::State& state)
{
    const CellGrid& grid = Fleet(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadPlanInput(grid, "3", true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlanRead)->Arg(301)->Arg(2001)->Arg(120001)->Unit(benchmark::kMillisecond);

// What the window's thread does for a worker: copy the texts (the worker reads them).
void BM_PlanCopyTexts(benchmark::State& state)
{
    const CellGrid& grid = Fleet(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CopyPlanTexts(grid, "3", true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlanCopyTexts)->Arg(2001)->Arg(120001)->Unit(benchmark::kMillisecond);

void RunPlan(benchmark::State& state, PlanMethod method, bool metaOn)
{
    const PlanInput input = ReadPlanInput(Fleet(static_cast<int>(state.range(0))), "3", metaOn);
    for (auto _ : state) {
        const FleetPlan plan = ComputePlan(input, method);
        if (!plan.now.ok) {
            state.SkipWithError("no fleet speed");
            break;
        }
        benchmark::DoNotOptimize(plan.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What the page runs: exact up to 2,000 data rows, the fast method above.
void BM_PlanCompute(benchmark::State& state) { RunPlan(state, PlanMethod::Auto, true); }
BENCHMARK(BM_PlanCompute)->Arg(301)->Arg(2001)->Arg(20001)->Arg(120001)->Unit(benchmark::kMillisecond);

void BM_PlanComputeNoMeta(benchmark::State& state) { RunPlan(state, PlanMethod::Auto, false); }
BENCHMARK(BM_PlanComputeNoMeta)->Arg(2001)->Arg(120001)->Unit(benchmark::kMillisecond);

// The exact method past its limit, for scale.
void BM_PlanComputeExact(benchmark::State& state) { RunPlan(state, PlanMethod::Exact, true); }
BENCHMARK(BM_PlanComputeExact)->Arg(5001)->Unit(benchmark::kMillisecond);

}  // namespace
