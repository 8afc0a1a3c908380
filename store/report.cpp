/*
 * Builds the text report of a fleet grid line by line in one string. BuildReport writes the title
 * block, the captions between two rules, the data rows and the closing lines, and gets the data
 * rows from ReportRowLine. The widths used there and in kHeader must agree, or the bars no longer
 * line up.
 */
#include "store/report.h"

#include "table/fleet.h"
#include "text/cp1251.h"
#include "text/product.h"
#include "text/strutil.h"

namespace {

// The Russian lines, held as cp1251 bytes.
const std::string& Title()
{
    // Converted at the first call and kept for the rest of the run, so the returned reference
    // stays valid.
    static const std::string s = Utf8ToCp1251("               Таблица расчета скорости флота при буксировке");
    return s;
}
const std::string& Subtitle()
{
    static const std::string s = Utf8ToCp1251("                       (применительно к Таврене)");
    return s;
}
const std::string& MetaPrefix()
{
    static const std::string s = Utf8ToCp1251("Метатехнология (буксировка) = ");
    return s;
}

// The widths between the bars are 4, 18, 5, 11, 11, 5 and 10; with the seven bars the text column
// starts after 71 characters.
constexpr char kHeader[] = "  N |    NameShip      |Count|  MassShip | MassDrive |Drive|   Speed  | Text";

}  // namespace

std::string ReportRowLine(const CellGrid& grid, int row)
{
    std::string name = grid.CellText(ColShipName, row);
    AlignText(name, 18, 1);
    std::string line;
    line += PaddedCopy(grid.CellText(ColNumber, row), ' ', 4, false) + "|";
    line += name + "|";
    line += PaddedCopy(grid.CellText(ColShipCount, row), ' ', 5, false) + "|";
    line += PaddedCopy(grid.CellText(ColShipMass, row), ' ', 11, false) + "|";
    line += PaddedCopy(grid.CellText(ColDriveMass, row), ' ', 11, false) + "|";
    line += PaddedCopy(grid.CellText(ColDriveTech, row), ' ', 5, false) + "|";
    line += PaddedCopy(grid.CellText(ColShipSpeed, row), ' ', 10, false) + "|";
    line += grid.CellText(ColText, row);
    return line;
}

// A cell or the metatechnology field may hold a pasted line break; AppendLine keeps it from
// splitting a report line.
std::string BuildReport(CellGrid& grid, const ReportInfo& info)
{
    const std::string doubleRule(77, '=');
    std::string out;
    AppendLine(out, "Vornex.   Date = " + info.dateTime);
    AppendLine(out, "");
    AppendLine(out, Title());
    AppendLine(out, Subtitle());
    AppendLine(out, "");
    // With the field off this line is left out, and the blank lines around it follow each other.
    if (info.metaOn) AppendLine(out, MetaPrefix() + info.meta);
    AppendLine(out, "");
    AppendLine(out, doubleRule);
    AppendLine(out, kHeader);
    AppendLine(out, doubleRule);
    const int last = grid.RowCount() - 1;
    // Row 0 holds the captions, so the data begin at 1. With 5 rows, rows 1 to 4 are printed and
    // the dashes stand just above row 4.
    for (int row = 1; row <= last; ++row) {
        grid.SetRow(row);
        if (row == last) AppendLine(out, std::string(77, '-'));
        AppendLine(out, ReportRowLine(grid, row));
    }
    AppendLine(out, doubleRule);
    AppendLine(out, product::kVersion);
    AppendLine(out, product::kCopyright);
    AppendLine(out, product::kWebAddress);
    AppendLine(out, "");
    return out;
}
