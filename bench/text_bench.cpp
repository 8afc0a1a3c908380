// Cost of writing and reading the numbers of a table: every real the system shows goes
// through FloatToFixed, every cell it reads through the real-number rule.
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "text/numbers.h"

namespace {

std::vector<double> TableValues(double low, double high)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> dist(low, high);
    std::vector<double> values(4096);
    for (double& v : values) v = dist(rng);
    return values;
}

void WriteValues(benchmark::State& state, const std::vector<double>& values, int decimals)
{
    std::string text;
    std::size_t i = 0;
    for (auto _ : state) {
        FloatToFixed(decimals, text, values[i++ & (values.size() - 1)]);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FloatToFixed_TableValues(benchmark::State& state)
{
    static const std::vector<double> values = TableValues(0.0, 100000.0);
    WriteValues(state, values, 3);
}
BENCHMARK(BM_FloatToFixed_TableValues);

void BM_FloatToFixed_Tiny(benchmark::State& state)
{
    static const std::vector<double> values = TableValues(-1e-3, 1e-3);
    WriteValues(state, values, 3);
}
BENCHMARK(BM_FloatToFixed_Tiny);

// The longest texts: some 300 digits each.
void BM_FloatToFixed_Huge(benchmark::State& state)
{
    static const std::vector<double> values = TableValues(1e300, 1e308);
    WriteValues(state, values, 3);
}
BENCHMARK(BM_FloatToFixed_Huge);

// A column of n values written one after another, as a table of n rows is: the time must grow
// with n alone.
void BM_FloatToFixed_Column(benchmark::State& state)
{
    static const std::vector<double> values = TableValues(0.0, 100000.0);
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            FloatToFixed(3, text, values[i & (values.size() - 1)]);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloatToFixed_Column)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseReal_FixedTexts(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (double v : TableValues(0.0, 100000.0)) texts.push_back(FixedText(v, 3));
    std::size_t i = 0;
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseReal(texts[i++ & (texts.size() - 1)], value));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseReal_FixedTexts);

}  // namespace
