/*
 * Builds each sentence from the grid's row count or a value handed in, and keeps no state. Row 0
 * is left out of the numbering, so the last row's number is RowCount() - 1.
 */
#include "app/told.h"

#include <QFileInfo>

#include "table/cellgrid.h"
#include "table/fleet.h"

namespace told {

QString Rows(int count)
{
    // The last two digits are tested first, since 11 to 14 keep the default form whatever their
    // last digit: 12 gives "12 строк", but 22 gives "22 строки" and 21 "21 строка".
    const int tens = count % 100, ones = count % 10;
    const char* noun = "строк";
    if (tens < 11 || tens > 14) {
        if (ones == 1)
            noun = "строка";
        else if (ones >= 2 && ones <= 4)
            noun = "строки";
    }
    return QString::number(count) + u' ' + QString::fromUtf8(noun);
}

QString RowAdded(const CellGrid& grid)
{
    // With RowCount() 5 and a summary row at 4, the added row is 3.
    const int last = grid.RowCount() - 1;
    const int added = IsSummaryRow(grid) ? last - 1 : last;
    return QStringLiteral("Добавлена строка %1").arg(added);
}

QString RowCleared(int row) { return QStringLiteral("Строка %1 очищена").arg(row); }

QString LastRowDeleted(const CellGrid& grid)
{
    // Tested before the summary row, so at this size no removal is announced.
    if (grid.RowCount() <= 2) return QStringLiteral("Строка не удалена: в таблице одна строка");
    if (IsSummaryRow(grid)) return QStringLiteral("Удалена строка итогов");
    return QStringLiteral("Удалена строка %1").arg(grid.RowCount() - 1);
}

QString TableCleared() { return QStringLiteral("Таблица очищена"); }

QString Pasted(int rows)
{
    if (rows <= 0) return QStringLiteral("Ничего не вставлено");
    return QStringLiteral("Вставлено: ") + Rows(rows);
}

QString Calculated(const QString& speed) { return QStringLiteral("Расчет: скорость флота ") + speed; }

QString ReportSaved(const QString& path)
{
    // The folders are dropped: "/a/b.txt" is told as "b.txt".
    return QStringLiteral("Отчет сохранен в файл ") + QFileInfo(path).fileName();
}

QString Undone(const QString& what)
{
    return what.isEmpty() ? QStringLiteral("Нечего отменять") : QStringLiteral("Отменено: ") + what;
}

QString Redone(const QString& what)
{
    return what.isEmpty() ? QStringLiteral("Нечего повторять") : QStringLiteral("Повторено: ") + what;
}

}  // namespace told
