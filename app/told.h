// What a screen reader is told after a command of the table: one short Russian sentence each,
// said after the cell the command left current.
#pragma once

#include <QString>

class CellGrid;

namespace told {

// "5 строк", "1 строка", "2 строки": a count with the noun in its Russian form.
QString Rows(int count);

// After the add-row command: the numbered row it added (above the summary row when there is one).
QString RowAdded(const CellGrid& grid);
QString RowCleared(int row);
// Before the delete-last-row command: what it is about to remove (nothing at two rows or fewer).
QString LastRowDeleted(const CellGrid& grid);
QString TableCleared();
QString Pasted(int rows);
QString Calculated(const QString& speed);
QString ReportSaved(const QString& path);
// what: the undone or redone action in words ("добавление строки"); empty when there was none.
QString Undone(const QString& what);
QString Redone(const QString& what);

}  // namespace told
