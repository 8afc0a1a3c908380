// The start with the largest table the settings file may ask for, and its save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/files.h"
#include "store/inifile.h"
#include "store/tablefiles.h"
#include "table/fleet.h"

namespace {

// A folder holding a settings file with RowCount at the cap and eight full column files.
class FullFolder {
public:
    FullFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wm_store_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern + "/";
        CellGrid grid;
        SetupFleetTable(grid);
        grid.SetRowCount(kMaxRowCount);
        for (int row = 1; row < kMaxRowCount; ++row) {
            grid.SetCell(0, row, std::to_string(row));
            grid.SetCell(1, row, "Hauler Mk" + std::to_string(row % 97));
            for (int col = 2; col <= 6; ++col) grid.SetCell(col, row, "12345.678");
            grid.SetCell(7, row, "group in orbit");
        }
        SaveAfterCalculation(dir_, grid, StoredFields{});
    }
    ~FullFolder() { std::filesystem::remove_all(dir_); }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

void BM_SetRowCountToCap(benchmark::State& state)
{
    for (auto _ : state) {
        CellGrid grid;
        SetupFleetTable(grid);
        grid.SetRowCount(kMaxRowCount);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.counters["rows"] = kMaxRowCount;
}
BENCHMARK(BM_SetRowCountToCap)->Unit(benchmark::kMillisecond);

// A damaged RowCount of 2000000000 with no column files: what the cap bounds.
void BM_LoadHugeRowCountNoColumns(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wm_store_bench_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::string dir = pattern + "/";
    IniWriteInteger(dir + kSettingsFile, "RESULT", "RowCount", 2000000000);
    for (auto _ : state) {
        CellGrid grid;
        SetupFleetTable(grid);
        StoredFields fields;
        LoadSettingsAndColumns(dir, grid, fields);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHugeRowCountNoColumns)->Unit(benchmark::kMillisecond);

// The whole start-up load at the cap: row count, then eight full column files.
void BM_LoadFullTableAtCap(benchmark::State& state)
{
    static FullFolder folder;
    for (auto _ : state) {
        CellGrid grid;
        SetupFleetTable(grid);
        StoredFields fields;
        LoadSettingsAndColumns(folder.Dir(), grid, fields);
        benchmark::DoNotOptimize(grid.Cell(7, kMaxRowCount - 1));
    }
}
BENCHMARK(BM_LoadFullTableAtCap)->Unit(benchmark::kMillisecond);

void BM_SaveFullTableAtCap(benchmark::State& state)
{
    static FullFolder folder;
    CellGrid grid;
    SetupFleetTable(grid);
    StoredFields fields;
    LoadSettingsAndColumns(folder.Dir(), grid, fields);
    for (auto _ : state) SaveAfterCalculation(folder.Dir(), grid, fields);
}
BENCHMARK(BM_SaveFullTableAtCap)->Unit(benchmark::kMillisecond);

}  // namespace
