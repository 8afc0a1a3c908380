// A column file of arbitrary bytes loaded into a table. The input is
//   rows-1 (one byte, modulo 64), column (one byte, modulo 8), file contents
// The column must hold line k in row k-1 for every row the table has, " " for an empty line and
// nothing past the file's last line; other columns stay as they were; the file written back from
// the column loads into the same cells.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "store/tablefiles.h"
#include "table/cellgrid.h"

using fuzzcheck::Shown;

namespace {

namespace fs = std::filesystem;

// One scratch folder per process (parallel fuzzing jobs each get their own), removed at exit.
const std::string& ScratchFile()
{
    static const std::string path = [] {
        // Memory-backed when there is such a folder: a disk file rewritten for every input is slow.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::random_device random;
        std::string dir;
        for (int attempt = 0;; ++attempt) {
            if (attempt == 100) std::abort();
            dir = (base / ("wm-colfile-fuzz-" + std::to_string(random()))).string();
            if (fs::create_directory(dir, ec)) break;
        }
        static const std::string kept = dir;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(kept, ec);
        });
        return dir + "/~3.col";
    }();
    return path;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

// The text every cell holds before the load, made once: the harness itself must stay cheap.
const std::string& Marker(int col, int row)
{
    static const std::vector<std::string> markers = [] {
        std::vector<std::string> m;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 64; ++r) m.push_back("c" + std::to_string(c) + "r" + std::to_string(r));
        return m;
    }();
    return markers[static_cast<size_t>(col * 64 + row)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int rows = 1 + data[0] % 64;  // row counts past the file and short of it; more rows add only time
    const int col = data[1] % 8;
    const std::string_view contents(reinterpret_cast<const char*>(data) + 2, size - 2);

    // Every cell filled beforehand, so that both a leftover in the column and a stray write
    // into another column show.
    CellGrid grid;
    grid.SetColCount(8);
    grid.SetRowCount(rows);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < rows; ++r) grid.SetCell(c, r, Marker(c, r));

    const std::string& path = ScratchFile();
    WriteFile(path, contents);
    LoadColumnFile(path, grid, col);

    const auto lines = fuzzcheck::ReferenceLines(contents);
    CHECK(grid.RowCount() == rows, "loading changed the row count to " + std::to_string(grid.RowCount()));
    for (int r = 0; r < rows; ++r) {
        const size_t k = static_cast<size_t>(r);
        const std::string expected = k >= lines.size() ? "" : lines[k].empty() ? " " : lines[k];
        CHECK(grid.Cell(col, r) == expected, "row " + std::to_string(r) + " holds " + Shown(grid.Cell(col, r)) +
                                                 ", expected " + Shown(expected) + " from " + Shown(contents));
        for (int c = 0; c < 8; ++c)
            if (c != col)
                CHECK(grid.Cell(c, r) == Marker(c, r), "loading column " + std::to_string(col) + " changed column " +
                                                           std::to_string(c) + " row " + std::to_string(r));
    }

    // Saved and loaded again: one line per row, CR LF after each, and the same cells except that
    // a row past the file's end has become an empty line, so now reads " ".
    const std::string saved = FormatColumnFile(grid, col);
    size_t breaks = 0;
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\n') {
            CHECK(i > 0 && saved[i - 1] == '\r', "a lone LF in the saved file " + Shown(saved));
            ++breaks;
        } else if (saved[i] == '\r') {
            CHECK(i + 1 < saved.size() && saved[i + 1] == '\n', "a lone CR in the saved file " + Shown(saved));
        }
        CHECK(saved[i] != '\0', "a NUL in the saved file " + Shown(saved));
    }
    CHECK(breaks == static_cast<size_t>(rows),
          "the saved file has " + std::to_string(breaks) + " lines for " + std::to_string(rows) + " rows");

    CellGrid again;
    again.SetColCount(8);
    again.SetRowCount(rows);
    WriteFile(path, saved);
    LoadColumnFile(path, again, col);
    for (int r = 0; r < rows; ++r) {
        const std::string& first = grid.Cell(col, r);
        const std::string expected = first.empty() ? " " : first;
        CHECK(again.Cell(col, r) == expected, "row " + std::to_string(r) + " reloaded as " + Shown(again.Cell(col, r)) +
                                                  ", saved from " + Shown(first));
    }
    return 0;
}
