/*
 * Turns a copied group table into fleet-table cells: the text is split into lines, the header line
 * sets a map of word numbers, and that map picks the words out of each later line. The caller's
 * map is the only state that lasts between calls, so the header has to be read before the lines
 * that depend on it. Cells are found by counting words, so an empty first or FLEET cell is filled
 * in before any value is read.
 */
#include "paste/groupline.h"

#include <cmath>

#include "text/errors.h"
#include "text/numbers.h"
#include "text/strutil.h"

namespace {

struct Heading {
    const char* text;
    int ColumnMap::*entry;
};

constexpr Heading kHeadings[] = {
    {"NAME", &ColumnMap::name}, {"WEIGHT", &ColumnMap::weight}, {"#", &ColumnMap::ships},
    {"DRV", &ColumnMap::drive}, {"Q", &ColumnMap::cargo},       {"CSPEED", &ColumnMap::speed},
    {"RACE", &ColumnMap::race}, {"FLEET", &ColumnMap::fleet},   {"STATE", &ColumnMap::state},
    {"GRP", &ColumnMap::group},
};

// A first cell left empty by the viewer shows as more indentation than this.
constexpr int kMaxIndent = 3;

std::string Word(const std::string& line, int n)
{
    std::string word;
    GetWord(BlankDelims, line, n, word);
    return word;
}

double Value(const std::string& word) { return TextToFloatDef(word, 0.0); }

bool IsStateKeyword(const std::string& upperWord)
{
    for (const char* kw : kStateKeywords)
        if (upperWord == kw) return true;
    return false;
}

// Sums and products run in extended precision; only the stored result must fit a double.
double Stored(long double x)
{
    // A value beyond the double range becomes an infinity here, which the next line turns into an
    // exception.
    const double d = static_cast<double>(x);
    if (!std::isfinite(d)) throw ArithmeticError("Переполнение при вычислении массы");
    return d;
}

}  // namespace

bool RecognizeHeader(const std::string& header, ColumnMap& map)
{
    if (IsBlank(header)) return false;
    int count = 0;
    std::string word;
    for (int n = 1; n <= kMaxHeaderWords; ++n) {
        if (!GetWord(BlankDelims, header, n, word)) break;
        UpperCase1251(word);
        for (const Heading& h : kHeadings) {
            if (word == h.text) {
                map.*h.entry = n;
                ++count;
                break;
            }
        }
    }
    return count >= 10;
}

std::vector<std::string> ClipboardLines(std::string_view cpText) { return SplitLines(cpText); }

LineOutcome ConvertGroupLine(const std::string& line, const ColumnMap& map)
{
    LineOutcome out;
    if (IsBlank(line)) return out;
    out.addsRow = true;

    std::string s = line;
    // The added word takes the place of the empty first cell: "     2 Scout" has five leading
    // blanks, and 2 becomes word 2 again.
    if (CountLeadingInSet(BlankDelims, line) > kMaxIndent) s.insert(0, "-1 ");
    TrimSpaces(s);

    // Only the copy is upper-cased, so the cells keep the line's own spelling; cp1251 has one byte
    // per letter, so a position found in the copy also fits s.
    std::string upper = s;
    UpperCase1251(upper);
    std::string::size_type p = std::string::npos;
    for (const char* kw : kStateKeywords) {
        p = upper.find(kw);
        if (p != std::string::npos) break;
    }
    if (p == std::string::npos) return out;
    out.isGroup = true;

    // An empty FLEET cell lets the state keyword slide into its place: give FLEET a "-".
    std::string fleet = Word(s, map.fleet);
    UpperCase1251(fleet);
    if (IsStateKeyword(fleet)) s.insert(p, " - ");

    const double W = Value(Word(s, map.weight));
    const double Q = Value(Word(s, map.cargo));
    const double D = Value(Word(s, map.drive));
    const double S = Value(Word(s, map.speed));

    const long double wq = static_cast<long double>(W) + Q;
    const double massShip = Stored(wq);
    // With W 99.5, Q 0.5, S 12.5 and D 2.5 this is 100 * 12.5 / 50 = 25; a zero D gives 0 instead
    // of a division.
    const double massDrive = D != 0 ? Stored((wq * S) / (20.0L * D)) : 0.0;

    out.cells[1] = Word(s, map.name);
    out.cells[2] = Word(s, map.ships);
    out.cells[3] = FixedText(massShip);
    out.cells[4] = FixedText(massDrive);
    out.cells[5] = Word(s, map.drive);
    out.cells[6] = Word(s, map.speed);
    out.cells[7] = Word(s, map.race) + " Grp=" + Word(s, map.group) + "  [" + Word(s, map.state) + "]" +
                   "  Fleet=" + Word(s, map.fleet);
    return out;
}
