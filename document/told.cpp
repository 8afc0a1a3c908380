/*
 * Builds the short Russian sentences a screen reader gets about a command, from a count, a path, a
 * step's label or the grid itself. The functions keep no state. Those given the grid read it as it
 * is at the call, so RowAdded belongs after the change and LastRowDeleted before it.
 */
#include "document/told.h"

#include "table/cellgrid.h"
#include "table/fleet.h"

namespace told {

std::string Rows(int count)
{
    const int tens = count % 100, ones = count % 10;
    const char* noun = "строк";
    // 111 gives tens = 11 and keeps the default form; 101 gives 1 and takes the singular.
    if (tens < 11 || tens > 14) {
        if (ones == 1)
            noun = "строка";
        else if (ones >= 2 && ones <= 4)
            noun = "строки";
    }
    return std::to_string(count) + ' ' + noun;
}

std::string RowAdded(const CellGrid& grid)
{
    const int last = grid.RowCount() - 1;
    // With a summary row at the bottom, 5 rows give last = 4 and the row told is 3.
    const int added = IsSummaryRow(grid) ? last - 1 : last;
    return "Добавлена строка " + std::to_string(added);
}

std::string RowCleared(int row) { return "Строка " + std::to_string(row) + " очищена"; }

std::string LastRowDeleted(const CellGrid& grid)
{
    // Two rows are the header and one data row, which is not removed.
    if (grid.RowCount() <= 2) return "Строка не удалена: в таблице одна строка";
    if (IsSummaryRow(grid)) return "Удалена строка итогов";
    return "Удалена строка " + std::to_string(grid.RowCount() - 1);
}

std::string TableCleared() { return "Таблица очищена"; }

std::string Pasted(int rows)
{
    if (rows <= 0) return "Ничего не вставлено";
    return "Вставлено: " + Rows(rows);
}

std::string Calculated(const std::string& speed) { return "Расчет: скорость флота " + speed; }

std::string ReportSaved(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return "Отчет сохранен в файл " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string Undone(const std::string& what) { return what.empty() ? "Нечего отменять" : "Отменено: " + what; }

std::string Redone(const std::string& what) { return what.empty() ? "Нечего повторять" : "Повторено: " + what; }

}  // namespace told
