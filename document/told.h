// What a screen reader is told after a command of the table: one short Russian sentence each
// (UTF-8), said after the cell the command left current.
#pragma once

#include <string>

class CellGrid;

namespace told {

// "5 строк", "1 строка", "2 строки": a count with the noun in its Russian form.
std::string Rows(int count);

// After the add-row command: the numbered row it added (above the summary row when there is one).
std::string RowAdded(const CellGrid& grid);
std::string RowCleared(int row);
// Before the delete-last-row command: what it is about to remove (nothing at two rows or fewer).
std::string LastRowDeleted(const CellGrid& grid);
std::string TableCleared();
std::string Pasted(int rows);
std::string Calculated(const std::string& speed);
// path: where the report went; the file's name is told.
std::string ReportSaved(const std::string& path);
// what: the undone or redone action in words ("добавление строки"); empty when there was none.
std::string Undone(const std::string& what);
std::string Redone(const std::string& what);

}  // namespace told
