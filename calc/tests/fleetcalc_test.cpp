/*
 * Runs the fleet calculation on small tables built in memory and checks what it leaves behind: the
 * cell texts, the returned totals, the current row and the summary row. Each table goes through
 * MakeFleet, then CalculateFleet, which writes into the grid, then DataRows, which reads the cells
 * back for comparison. One group of cases must finish and append a summary row; another must stop
 * with an ArithmeticError and leave a partly computed table without one. Two further tests pin
 * exact bits, because the arithmetic is carried in extended precision and rounded to double when
 * stored. The file-level tables are shared constants, so each run builds its own grid from them.
 */
#include "calc/fleetcalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "table/fleet.h"
#include "table/tests/gridtest.h"
#include "text/errors.h"
#include "text/numbers.h"

namespace {

// These must match the thrown text exactly. A logarithm of 0 is reported with this text, like a
// nonzero number divided by 0, while 0 / 0 and the logarithm of a negative number give kInvalid.
const std::string kDivByZero = "Деление на ноль";
const std::string kInvalid = "Недопустимая операция";
const std::string kOverflow = "Переполнение";

// Columns: N, NameShip, Count, MassShip, MassDrive, TechDrive, Speed, Text.
const Rows kTwoRows = {Row8({"1", "Frigate", "2", "10", "5", "2"}), Row8({"2", "Cruiser", "1", "20", "4", "1.5"})};
const Rows kTwoRowsAfter = {{"1", "Frigate", "2", "10", "5", "2", "20.000", "-"},
                            {"2", "Cruiser", "1", "20", "4", "1.5", "6.000", "-"},
                            {"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"}};

// Speeds 20 and -10: L = -10, U = 20, S = 20 * P / M = 5.
const Rows kNegative = {Row8({"1", "a", "1", "10", "5", "2"}), Row8({"2", "b", "1", "10", "5", "-1"})};

// Takes the table by value, so appending an old summary row to a shared constant such as kTwoRows
// leaves that constant unchanged for the other cases.
Rows With(Rows rows, const std::vector<std::string>& extra)
{
    rows.push_back(extra);
    return rows;
}

// One table that must compute without error. The cells are compared as text, so the expected rows
// also fix the number of decimals and the fill for blank cells: "-" for a name, "0" for a number.
struct CalcCase {
    const char* name;
    Rows before;
    // The control's text as typed. Text that is not a number, or a value below 1, counts as 1,
    // which gives L.
    std::string metaText;
    // When false, metaText has no effect: kNegative with "3" gives the plain S = 5 instead of
    // 12.5.
    bool metaOn;
    Rows after;  // every data row and the summary row
    // Checked against the returned total, separately from the summary row's speed cell, so the two
    // cannot drift apart unnoticed.
    std::string speed;
};

// With metatechnology V the speed is L + (U - L) * (1 - x^(V - 1)), where x = 1 - (S - L) / (U -
// L). For kNegative and V = 3, x = 1 - 15 / 30 = 0.5 and F = -10 + 30 * 0.75 = 12.5. V = 1 makes
// the power 1 and gives L; a huge V makes it vanish and gives U. L is not above 0 even when every
// ship is faster, which is why kTwoRows gives 0 for V = 1, not 6.
TEST(CalculateFleetTest, Results)
{
    // clang-format off
    const std::vector<CalcCase> cases = {
        {"two rows, no metatechnology", kTwoRows, "1", false, kTwoRowsAfter, "13.000"},
        {"two rows, metatechnology 2", kTwoRows, "2", true, kTwoRowsAfter, "13.000"},
        {"two rows, metatechnology 1 gives L", kTwoRows, "1", true,
         {kTwoRowsAfter[0], kTwoRowsAfter[1], {"RES", "-", "3", "40.000", "14.000", "-", "0.000", "-"}},
         "0.000"},
        {"large metatechnology value reaches U", kTwoRows, "1e6", true,
         {kTwoRowsAfter[0], kTwoRowsAfter[1], {"RES", "-", "3", "40.000", "14.000", "-", "20.000", "-"}},
         "20.000"},
        {"old summary row removed first", With(kTwoRows, Row8({"RES", "-", "99", "1.000", "2.000", "-", "7.000"})),
         "1", false, kTwoRowsAfter, "13.000"},
        {"old summary row with spaces", With(kTwoRows, Row8({" RES ", "", "99", "", "", "", "7.000"})), "1", false,
         kTwoRowsAfter, "13.000"},
        {"empty row", {Row8({"1"})}, "1", false,
         {{"1", "-", "0", "0", "0", "0", "0.000", "-"}, {"RES", "-", "0", "0.000", "0.000", "-", "0.000", "-"}},
         "0.000"},
        {"empty row, metatechnology 3", {Row8({"1"})}, "3", true,
         {{"1", "-", "0", "0", "0", "0", "0.000", "-"}, {"RES", "-", "0", "0.000", "0.000", "-", "0.000", "-"}},
         "0.000"},
        {"mass 0: speed 0, adds to N and D but not M", {Row8({"1", "Tug", "3", "0", "4", "2", "", "x"})}, "1", false,
         {{"1", "Tug", "3", "0", "4", "2", "0.000", "x"}, {"RES", "-", "3", "0.000", "12.000", "-", "0.000", "-"}},
         "0.000"},
        {"counts that are not counted",
         {Row8({"1", "a", "0", "10", "5", "2"}), Row8({"2", "b", "-1", "10", "5", "1"}),
          Row8({"3", "c", "2.5", "10", "5", "3"}), Row8({"4", "d", "abc", "10", "4", "1"}),
          Row8({"5", "e", "1", "20", "4", "1.5"})},
         "1", false,
         {{"1", "a", "0", "10", "5", "2", "20.000", "-"},
          {"2", "b", "-1", "10", "5", "1", "10.000", "-"},
          {"3", "c", "2.5", "10", "5", "3", "30.000", "-"},
          {"4", "d", "abc", "10", "4", "1", "8.000", "-"},
          {"5", "e", "1", "20", "4", "1.5", "6.000", "-"},
          {"RES", "-", "0", "20.000", "4.000", "-", "6.000", "-"}},
         "6.000"},
        {"negative speed, metatechnology 3", kNegative, "3", true,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"},
          {"2", "b", "1", "10", "5", "-1", "-10.000", "-"},
          {"RES", "-", "2", "20.000", "10.000", "-", "12.500", "-"}},
         "12.500"},
        {"negative speed, no metatechnology", kNegative, "3", false,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"},
          {"2", "b", "1", "10", "5", "-1", "-10.000", "-"},
          {"RES", "-", "2", "20.000", "10.000", "-", "5.000", "-"}},
         "5.000"},
        {"metatechnology text abc counts as 1", kNegative, "abc", true,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"},
          {"2", "b", "1", "10", "5", "-1", "-10.000", "-"},
          {"RES", "-", "2", "20.000", "10.000", "-", "-10.000", "-"}},
         "-10.000"},
        {"metatechnology 0.5 counts as 1", kNegative, "0.5", true,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"},
          {"2", "b", "1", "10", "5", "-1", "-10.000", "-"},
          {"RES", "-", "2", "20.000", "10.000", "-", "-10.000", "-"}},
         "-10.000"},
        {"metatechnology with M = 0", {Row8({"1", "a", "0", "10", "5", "2"}), Row8({"2", "b", "0", "10", "5", "1"})},
         "3", true,
         {{"1", "a", "0", "10", "5", "2", "20.000", "-"},
          {"2", "b", "0", "10", "5", "1", "10.000", "-"},
          {"RES", "-", "0", "0.000", "0.000", "-", "0.000", "-"}},
         "0.000"},
        {"tiny speed underflows to 0 without error", {Row8({"1", "a", "0", "1e300", "1e-10", "1e-300"})}, "1", false,
         {{"1", "a", "0", "1e300", "1e-10", "1e-300", "0.000", "-"},
          {"RES", "-", "0", "0.000", "0.000", "-", "0.000", "-"}},
         "0.000"},
        {"only an old summary row", {Row8({"RES", "-", "5"})}, "1", false,
         {{"RES", "-", "0", "0.000", "0.000", "-", "0.000", "-"}}, "0.000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g = MakeFleet(c.before);
        FleetTotals totals;
        // A throw here ends the whole test, because the totals checked below would be meaningless;
        // the later cases are then not run.
        ASSERT_NO_THROW(totals = CalculateFleet(g, c.metaText, c.metaOn)) << c.name;
        EXPECT_EQ(DataRows(g), c.after) << c.name;
        EXPECT_EQ(FixedText(totals.F, 3), c.speed) << c.name;
        // Row 0 is the header and the last row is the summary, so the last data row is RowCount -
        // 2: 4 rows give 2. With no data rows that would be the header, so the lower bound 1
        // applies.
        EXPECT_EQ(g.Row(), std::max(g.RowCount() - 2, 1)) << c.name << ": the last data row is current";
        EXPECT_TRUE(IsSummaryRow(g)) << c.name;
    }
}

// Separates the totals that a zero mass or a negative count affects from those it does not; the
// summary row alone does not show P, U and L.
TEST(CalculateFleetTest, Totals)
{
    CellGrid g = MakeFleet({Row8({"1", "Tug", "3", "0", "4", "2"}), Row8({"2", "x", "-1", "10", "5", "-2"})});
    const FleetTotals t = CalculateFleet(g, "1", false);
    // Negative counts still enter the ship total: 3 + (-1) = 2. They add nothing to M, D or P, so
    // the second row's mass of 10 is absent below.
    EXPECT_EQ(t.N, 2);
    EXPECT_EQ(t.M, 0.0);
    EXPECT_EQ(t.D, 12.0);
    EXPECT_EQ(t.P, 24.0) << "drive mass x technology once per ship of the mass-0 row";
    // The mass-0 row has speed 0 and the other row -20, so the upper bound is 0.
    EXPECT_EQ(t.U, 0.0);
    EXPECT_EQ(t.L, -20.0) << "a row that is not counted still sets the bounds";
    // M = 0 gives speed 0 instead of dividing 20 * 24 by zero.
    EXPECT_EQ(t.F, 0.0);
}

// The first run leaves a summary row in the grid. The second must drop it before adding up;
// otherwise its totals would be counted as a ship group and the table would change with each run.
TEST(CalculateFleetTest, SecondRunGivesTheSameTable)
{
    for (bool metaOn : {false, true}) {
        CellGrid g = MakeFleet(kNegative);
        CalculateFleet(g, "3", metaOn);
        // The snapshot includes the summary row, so a doubled or stale one would show up as a
        // difference.
        const Rows first = DataRows(g);
        CalculateFleet(g, "3", metaOn);
        EXPECT_EQ(DataRows(g), first) << "metaOn " << metaOn;
    }
}

// Values stored as doubles after extended arithmetic differ in the last bit from plain double
// arithmetic for these inputs; the expected bits were worked out with exact rational arithmetic.
TEST(CalculateFleetTest, ExtendedPrecision)
{
    struct Case {
        const char* name;
        Rows rows;
        // Selects the total to compare, so each case isolates one stage. The row-speed case has
        // count 0 and is seen through U alone; the drive-mass case has technology 0, which keeps P
        // at 0.
        double FleetTotals::*field;
        double want;
        double plainDouble;  // what double arithmetic would give
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"row speed", {Row8({"1", "a", "0", "32.120", "97.064", "17.582"})}, &FleetTotals::U,
         0x1.09a823af89f21p+10, 0x1.09a823af89f20p+10},
        {"drive mass", {Row8({"1", "a", "311", "1", "75.996", "0"}), Row8({"2", "b", "291", "1", "63.866", "0"})},
         &FleetTotals::D, 0x1.49d78624dd2f1p+15, 0x1.49d78624dd2f2p+15},
        {"mass", {Row8({"1", "a", "311", "75.996", "0", "0"}), Row8({"2", "b", "291", "63.866", "0", "0"})},
         &FleetTotals::M, 0x1.49d78624dd2f1p+15, 0x1.49d78624dd2f2p+15},
        {"per-ship sum", {Row8({"1", "a", "10", "1", "97.340", "27.274"})}, &FleetTotals::P,
         0x1.9ed20be0ded2bp+14, 0x1.9ed20be0ded28p+14},
        {"fleet speed", {Row8({"1", "a", "4", "93.522", "13.259", "24.264"})}, &FleetTotals::F,
         0x1.13335a37d1025p+6, 0x1.13335a37d1026p+6},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g = MakeFleet(c.rows);
        const FleetTotals t = CalculateFleet(g, "1", false);
        // Compares exact bits, with no tolerance: the two candidate results can be a single
        // last-place unit apart. The message prints hexadecimal so that such a difference is
        // visible.
        EXPECT_EQ(t.*c.field, c.want) << c.name << ": got " << std::hexfloat << t.*c.field;
        // Checks the case itself: if both results were equal, it could not tell extended from
        // plain double arithmetic.
        EXPECT_NE(c.want, c.plainDouble) << c.name;
    }
}

// One table whose calculation must stop. Rows finished before the stop keep their new speeds and
// later rows keep their old text: in the row-speed overflow case row 1 shows 20.000, while rows 2
// and 3 still hold 5.000 and 7.000.
struct FailureCase {
    const char* name;
    Rows before;
    std::string metaText;
    bool metaOn;
    std::string message;
    Rows after;      // no summary row
    // When the error comes from the fleet speed, after the rows are done, this is the last data
    // row.
    int currentRow;  // the row being computed
};

// The order of steps shows in the expected cells. A ship total outside 32 bits stops before the
// row's speed is written, so the old 3.000 stays. A per-ship sum overflow stops after it: 1e154 *
// 2e154 = 2e308 fits extended, so the speed 4e9 is written, but P cannot be stored as a double. In
// the last case x = 11 and 11^299 is about 2.4e311, again beyond double but not extended.
TEST(CalculateFleetTest, ArithmeticErrors)
{
    // clang-format off
    const std::vector<FailureCase> cases = {
        {"U - L = 0 and P = 0: 0 / 0",
         With({Row8({"1", "a", "2", "10", "5", "0"}), Row8({"2", "b", "1", "20", "4", "0"})},
              Row8({"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"})),
         "2", true, kInvalid,
         {{"1", "a", "2", "10", "5", "0", "0.000", "-"}, {"2", "b", "1", "20", "4", "0", "0.000", "-"}}, 2},
        {"U - L = 0 and P > 0: division by zero",
         {Row8({"1", "a", "1", "10", "5", "0"}), Row8({"2", "b", "1", "0", "4", "2"})}, "2", true, kDivByZero,
         {{"1", "a", "1", "10", "5", "0", "0.000", "-"}, {"2", "b", "1", "0", "4", "2", "0.000", "-"}}, 2},
        {"x = 0: logarithm of 0", {Row8({"1", "a", "1", "10", "5", "2"})}, "3", true, kDivByZero,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"}}, 1},
        {"x < 0: logarithm of a negative number",
         {Row8({"1", "a", "1", "10", "5", "2"}), Row8({"2", "b", "1", "0", "100", "1"})}, "3", true, kInvalid,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"}, {"2", "b", "1", "0", "100", "1", "0.000", "-"}}, 2},
        {"row speed overflows",
         {Row8({"1", "a", "1", "10", "5", "2"}), Row8({"2", "b", "1", "1e-300", "1e10", "1e10", "5.000"}),
          Row8({"3", "c", "1", "10", "5", "2", "7.000"}), Row8({"RES", "-", "3"})},
         "1", false, kOverflow,
         {{"1", "a", "1", "10", "5", "2", "20.000", "-"},
          {"2", "b", "1", "1e-300", "1e10", "1e10", "5.000", "-"},
          {"3", "c", "1", "10", "5", "2", "7.000", "-"}},
         2},
        {"total count below the 32-bit range",
         {Row8({"1", "a", "-2147483648", "10", "5", "2"}), Row8({"2", "b", "-1", "10", "5", "2", "3.000"})}, "1",
         false, kOverflow,
         {{"1", "a", "-2147483648", "10", "5", "2", "20.000", "-"}, {"2", "b", "-1", "10", "5", "2", "3.000", "-"}},
         2},
        {"total count above the 32-bit range",
         {Row8({"1", "a", "2000000000", "10", "5", "2"}), Row8({"2", "b", "2000000000", "10", "5", "2", "3.000"})},
         "1", false, kOverflow,
         {{"1", "a", "2000000000", "10", "5", "2", "20.000", "-"},
          {"2", "b", "2000000000", "10", "5", "2", "3.000", "-"}},
         2},
        {"drive mass total overflows", {Row8({"1", "a", "2", "1", "1e308", "0"})}, "1", false, kOverflow,
         {{"1", "a", "2", "1", "1e308", "0", "0.000", "-"}}, 1},
        {"mass total overflows", {Row8({"1", "a", "2", "1e308", "0", "0"})}, "1", false, kOverflow,
         {{"1", "a", "2", "1e308", "0", "0", "0.000", "-"}}, 1},
        {"per-ship sum overflows", {Row8({"1", "a", "1", "1e300", "1e154", "2e154"})}, "1", false, kOverflow,
         {{"1", "a", "1", "1e300", "1e154", "2e154", "4000000000.000", "-"}}, 1},
        {"fleet speed overflows",
         {Row8({"1", "a", "1", "1e-300", "0", "0"}), Row8({"2", "b", "1", "0", "1e10", "1e10"})}, "1", false,
         kOverflow, {{"1", "a", "1", "1e-300", "0", "0", "0.000", "-"}, {"2", "b", "1", "0", "1e10", "1e10", "0.000", "-"}},
         2},
        {"exponential overflows",
         {Row8({"1", "a", "1", "10", "5", "-2"}), Row8({"2", "b", "1", "0", "100", "-1"})}, "1e10", true, kOverflow,
         {{"1", "a", "1", "10", "5", "-2", "-20.000", "-"}, {"2", "b", "1", "0", "100", "-1", "0.000", "-"}}, 2},
        {"fleet speed with metatechnology overflows",
         {Row8({"1", "a", "1", "10", "5", "-2"}), Row8({"2", "b", "1", "0", "100", "-1"})}, "300", true, kOverflow,
         {{"1", "a", "1", "10", "5", "-2", "-20.000", "-"}, {"2", "b", "1", "0", "100", "-1", "0.000", "-"}}, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        CellGrid g = MakeFleet(c.before);
        try {
            CalculateFleet(g, c.metaText, c.metaOn);
            // Does not end the test, so the table checks below still run and show what the
            // calculation wrote.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ArithmeticError& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
        // An old summary row must be gone even though the calculation failed; its figures would no
        // longer match the rows above it.
        EXPECT_EQ(DataRows(g), c.after) << c.name;
        EXPECT_EQ(g.Row(), c.currentRow) << c.name;
        EXPECT_FALSE(IsSummaryRow(g)) << c.name;
    }
}

// Checks the repeated addition alone, with exact comparison. A closed form P + count * d * t would
// pass the plain cases but fail where each rounded sum matters.
TEST(AddPerShipTest, OneRoundedAdditionPerShip)
{
    struct Case {
        const char* name;
        double P, d, t;
        int32_t count;
        double want;
    };
    // The sum itself reports no error: 1e200 * 1e200 = 1e400 fits extended but becomes infinity
    // when stored as a double. CalculateFleet is what turns an overflowing sum into an
    // ArithmeticError.
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    const std::vector<Case> cases = {
        {"plain", 0, 5, 2, 3, 30},
        {"no ships", 7, 5, 2, 0, 7},
        {"negative count", 7, 5, 2, -3, 7},
        // 1e16 + 1 rounds back to 1e16 every time: a product count * d * t would not.
        {"each sum rounded", 1e16, 1, 1, 1000, 1e16},
        // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 is exact in extended but 1 as a double.
        {"product kept in extended", -1, 1 + 0x1p-30, 1 - 0x1p-30, 1, -0x1p-60},
        {"eight ships", 0, 87.547, 70.352, 8, 0x1.80f1b4677b396p+15},
        {"overflow", 0, 1e200, 1e200, 1, inf},
        // Two billion ships: 2e9 exact additions of 10.
        {"two billion ships", 0, 5, 2, 2000000000, 2e10},
        // From 2^53 on, adding 1 is a tie that rounds back to even: the sum stays there.
        {"sum stalls at 2^53", 0x1p53 - 5, 1, 1, 2000000000, 0x1p53},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(AddPerShip(c.P, c.d, c.t, c.count), c.want) << c.name;
}

}  // namespace
