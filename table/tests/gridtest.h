// Test helpers: building a fleet table from rows of texts, reading it back, recording notifications.
#pragma once

#include <string>
#include <vector>

#include "table/cellgrid.h"
#include "table/fleet.h"

using Rows = std::vector<std::vector<std::string>>;

// A set-up fleet table whose data rows are the given rows (short rows are padded with empty cells).
inline CellGrid MakeFleet(const Rows& data)
{
    CellGrid grid;
    SetupFleetTable(grid);
    grid.SetRowCount(static_cast<int>(data.size()) + 1);
    for (size_t r = 0; r < data.size(); ++r)
        for (size_t c = 0; c < data[r].size(); ++c)
            grid.SetCell(static_cast<int>(c), static_cast<int>(r) + 1, data[r][c]);
    return grid;
}

// Every data row with all its cells.
inline Rows DataRows(const CellGrid& grid)
{
    Rows rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < grid.ColCount(); ++c) row.push_back(grid.Cell(c, r));
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> Row8(std::vector<std::string> cells)
{
    cells.resize(kFleetColumns);
    return cells;
}

// Writes every notification as a short line, in order.
class RecordingListener : public GridListener {
public:
    std::vector<std::string> events;

    void BeforeRowsInserted(int first, int last) override { Add("insert " + Span(first, last)); }
    void AfterRowsInserted() override { Add("inserted"); }
    void BeforeRowsRemoved(int first, int last) override { Add("remove " + Span(first, last)); }
    void AfterRowsRemoved() override { Add("removed"); }
    void ColumnsChanged() override { Add("columns"); }
    void CellChanged(int col, int row) override { Add("cell " + Span(col, row)); }
    void ColumnChanged(int col) override { Add("column " + std::to_string(col)); }
    void CurrentChanged(int col, int row) override { Add("current " + Span(col, row)); }

private:
    static std::string Span(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
    void Add(std::string e) { events.push_back(std::move(e)); }
};
