#include "store/report.h"

#include "text/cp1251.h"
#include "text/product.h"
#include "text/strutil.h"

namespace {

constexpr char kEol[] = "\r\n";

// The Russian lines, held as cp1251 bytes.
const std::string& Title()
{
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

constexpr char kHeader[] = "  N |    NameShip      |Count|  MassShip | MassDrive |Drive|   Speed  | Text";

// A cell or the metatechnology field may hold a pasted line break; it must not split a report line.
void Put(std::string& out, const std::string& line)
{
    const size_t start = out.size();
    out.append(line);
    for (size_t i = start; i < out.size(); ++i)
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\0') out[i] = ' ';
    out.append(kEol);
}

}  // namespace

std::string ReportRowLine(const CellGrid& grid, int row)
{
    std::string name = grid.CellText(1, row);
    AlignText(name, 18, 1);
    std::string line;
    line += PaddedCopy(grid.CellText(0, row), ' ', 4, false) + "|";
    line += name + "|";
    line += PaddedCopy(grid.CellText(2, row), ' ', 5, false) + "|";
    line += PaddedCopy(grid.CellText(3, row), ' ', 11, false) + "|";
    line += PaddedCopy(grid.CellText(4, row), ' ', 11, false) + "|";
    line += PaddedCopy(grid.CellText(5, row), ' ', 5, false) + "|";
    line += PaddedCopy(grid.CellText(6, row), ' ', 10, false) + "|";
    line += grid.CellText(7, row);
    return line;
}

std::string BuildReport(CellGrid& grid, const ReportInfo& info)
{
    const std::string doubleRule(77, '=');
    std::string out;
    Put(out, "Vornex.   Date = " + info.dateTime);
    Put(out, "");
    Put(out, Title());
    Put(out, Subtitle());
    Put(out, "");
    if (info.metaOn) Put(out, MetaPrefix() + info.meta);
    Put(out, "");
    Put(out, doubleRule);
    Put(out, kHeader);
    Put(out, doubleRule);
    const int last = grid.RowCount() - 1;
    for (int row = 1; row <= last; ++row) {
        grid.SetRow(row);
        if (row == last) Put(out, std::string(77, '-'));
        Put(out, ReportRowLine(grid, row));
    }
    Put(out, doubleRule);
    Put(out, product::kVersion);
    Put(out, product::kCopyright);
    Put(out, product::kWebAddress);
    Put(out, "");
    return out;
}
