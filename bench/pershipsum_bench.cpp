// The per-ship sum over a table of 10k rows: one ship per row against 2,000,000,000 ships per
// row. The second should cost about as much as the first.
#include "calc/pershipsum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Row {
    double P, d, t;
};

// Drive masses and technology levels as typed into the table (three decimals); P either
// random (rows taken one by one) or carried from row to row as the calculation does.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::mt19937_64 rng(42);
        std::uniform_int_distribution<int> mass(1, 200000), tech(1000, 9999), sign(0, 9), mag(0, 12);
        std::uniform_real_distribution<double> frac(1, 10);
        std::vector<Row> out;
        for (int i = 0; i < 10000; ++i) {
            const double d = mass(rng) / 1000.0 * (sign(rng) == 0 ? -1 : 1);  // a few negative cells
            const double t = tech(rng) / 1000.0;
            const double P = frac(rng) * std::pow(10.0, mag(rng));
            out.push_back({P, d, t});
        }
        return out;
    }();
    return rows;
}

// P carried through the table from 0, as in the fleet calculation.
void BM_FastCarried(benchmark::State& state, int32_t count)
{
    const auto& rows = Rows();
    for (auto _ : state) {
        double P = 0;
        for (const Row& r : rows) P = AddPerShipFast(P, r.d, r.t, count);
        benchmark::DoNotOptimize(P);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

// Every row from its own random P.
void BM_FastIndependent(benchmark::State& state, int32_t count)
{
    const auto& rows = Rows();
    for (auto _ : state) {
        for (const Row& r : rows) benchmark::DoNotOptimize(AddPerShipFast(r.P, r.d, r.t, count));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

// The plain loop at one ship per row, for scale.
void BM_LiteralCarried(benchmark::State& state, int32_t count)
{
    const auto& rows = Rows();
    for (auto _ : state) {
        double P = 0;
        for (const Row& r : rows) P = AddPerShipLiteral(P, r.d, r.t, count);
        benchmark::DoNotOptimize(P);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

}  // namespace

// Named by count rather than taking it as an argument: the argument would read as a table size.
BENCHMARK_CAPTURE(BM_FastCarried, Count1, 1);
BENCHMARK_CAPTURE(BM_FastCarried, Count2e9, 2000000000);
BENCHMARK_CAPTURE(BM_FastIndependent, Count1, 1);
BENCHMARK_CAPTURE(BM_FastIndependent, Count2e9, 2000000000);
BENCHMARK_CAPTURE(BM_LiteralCarried, Count1, 1);
