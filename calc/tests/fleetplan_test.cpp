#include "calc/fleetplan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/fleetcalc.h"
#include "table/fleet.h"
#include "table/tests/gridtest.h"
#include "text/errors.h"
#include "text/numbers.h"

namespace {

const std::string kDivByZero = "Деление на ноль";
const std::string kInvalid = "Недопустимая операция";
const std::string kOverflow = "Переполнение";

// Columns: N, NameShip, Count, MassShip, MassDrive, TechDrive, Speed, Text.
const Rows kTwoRows = {Row8({"1", "Frigate", "2", "10", "5", "2"}), Row8({"2", "Cruiser", "1", "20", "4", "1.5"})};

// A figure as the page writes it: three decimals, or the reason.
std::string Shown(const PlanFigure& f) { return f.ok ? FixedText(f.value, 3) : f.reason; }

FleetPlan PlanOf(const Rows& rows, const std::string& metaText, bool metaOn, PlanMethod method = PlanMethod::Auto)
{
    const CellGrid grid = MakeFleet(rows);
    return ComputePlan(ReadPlanInput(grid, metaText, metaOn), method);
}

// What the calculation shows for a table: its fleet speed with 3 decimals or its error text.
struct Calculated {
    bool ok = false;
    double value = 0;
    std::string reason;
};
Calculated Calculate(const Rows& rows, const std::string& metaText, bool metaOn)
{
    CellGrid grid = MakeFleet(rows);
    Calculated c;
    try {
        c.value = CalculateFleet(grid, metaText, metaOn).F;
        c.ok = true;
    } catch (const ArithmeticError& e) {
        c.reason = e.what();
    }
    return c;
}

Rows Without(Rows rows, size_t i)
{
    rows.erase(rows.begin() + static_cast<long>(i));
    return rows;
}

// Bit for bit the same double, or the same error.
void ExpectSame(const PlanFigure& f, const Calculated& c, const std::string& where)
{
    ASSERT_EQ(f.ok, c.ok) << where << ": " << f.reason << c.reason;
    if (f.ok) {
        EXPECT_EQ(std::memcmp(&f.value, &c.value, sizeof(double)), 0)
            << where << ": " << FixedText(f.value, 3) << " vs " << FixedText(c.value, 3) << " (" << f.value << " vs "
            << c.value << ")";
    } else {
        EXPECT_EQ(f.reason, c.reason) << where;
    }
}

struct HandCase {
    const char* name;
    Rows rows;
    std::string metaText;
    bool metaOn;
    std::string now;
    std::vector<std::string> shipSpeeds;
    std::vector<std::string> without;
    int holdingBack;
};

TEST(FleetPlanTest, HandCheckedTables)
{
    // Two rows: speeds 20 and 6, S = 13; without the frigate S = 6, without the cruiser S = 20.
    // A count-0 row of speed 1000 sets U: with the value 3, x = 1 - S / 1000 and F = 1000 (1 - x^2).
    const Rows withFast = {kTwoRows[0], kTwoRows[1], Row8({"3", "Scout", "0", "1", "10", "5"})};
    // M = 1, P = 10, S = 200 > U = 20: x = -9; without the negative mass x = 0; without the
    // frigate every speed is 0 and U = L.
    const Rows lnErrors = {Row8({"1", "a", "1", "10", "5", "2"}), Row8({"2", "b", "1", "-9", "0", "0"})};
    // A row speed beyond the double range stops the calculation of every table holding the row.
    const Rows hugeSpeed = {kTwoRows[0], kTwoRows[1], Row8({"3", "x", "1", "1e-300", "1e300", "1e10"})};
    // clang-format off
    const std::vector<HandCase> cases = {
        {"no metatechnology", kTwoRows, "5", false, "13.000", {"20.000", "6.000"}, {"6.000", "20.000"}, 1},
        // One row left: its speed is both U and S, so x = 0 and the logarithm of 0 stops the calculation.
        {"metatechnology 2 is S", kTwoRows, "2", true, "13.000", {"20.000", "6.000"}, {kDivByZero, kDivByZero}, -1},
        {"metatechnology 1 is L", kTwoRows, "abc", true, "0.000", {"20.000", "6.000"}, {"0.000", "0.000"}, -1},
        {"metatechnology 3", kTwoRows, "3", true, "17.550", {"20.000", "6.000"}, {kDivByZero, kDivByZero}, -1},
        {"count 0 still sets U", withFast, "3", true, "25.831", {"20.000", "6.000", "1000.000"},
         {"11.964", "39.600", "17.550"}, 1},
        {"count 0 changes nothing without it", withFast, "1", false, "13.000", {"20.000", "6.000", "1000.000"},
         {"6.000", "20.000", "13.000"}, 1},
        {"logarithm errors", lnErrors, "2", true, kInvalid, {"20.000", "0.000"}, {kInvalid, kDivByZero}, -1},
        {"row speed overflow", hugeSpeed, "1", false, kOverflow, {"20.000", "6.000", kOverflow},
         {kOverflow, kOverflow, "13.000"}, -1},
    };
    // clang-format on
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FleetPlan plan = PlanOf(c.rows, c.metaText, c.metaOn);
        EXPECT_EQ(Shown(plan.now), c.now);
        ASSERT_EQ(plan.rows.size(), c.shipSpeeds.size());
        for (size_t i = 0; i < plan.rows.size(); ++i) {
            EXPECT_EQ(plan.rows[i].row, static_cast<int>(i) + 1);
            EXPECT_EQ(Shown(plan.rows[i].shipSpeed), c.shipSpeeds[i]) << "row " << i + 1;
            EXPECT_EQ(Shown(plan.rows[i].without), c.without[i]) << "row " << i + 1;
        }
        EXPECT_EQ(plan.holdingBack, c.holdingBack);
    }
}

TEST(FleetPlanTest, MetatechnologyValues)
{
    // U = 20, L = 0, x = 0.35: F(V) = 20 (1 - 0.35^(V - 1)), whatever the box says now (19.1425 for
    // V = 4 lies just below its half in binary).
    const std::vector<std::string> expected = {"0.000",  "13.000", "17.550", "19.142", "19.700",
                                               "19.895", "19.963", "19.987", "19.995", "19.998"};
    const FleetPlan off = PlanOf(kTwoRows, "4", false);
    ASSERT_EQ(off.meta.size(), 10u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(off.meta[i].value, static_cast<double>(i + 1));
        EXPECT_EQ(Shown(off.meta[i].speed), expected[i]) << "value " << i + 1;
        EXPECT_EQ(off.meta[i].current, i == 3);
    }

    // A value outside 1..10 joins the list in its place and is the current one; below 1 counts as 1.
    struct ValueCase {
        std::string text;
        size_t count;
        size_t currentAt;
    };
    for (const ValueCase& c : std::vector<ValueCase>{{"2.5", 11, 2}, {"15", 11, 10}, {"0.5", 10, 0}, {"abc", 10, 0}}) {
        const FleetPlan plan = PlanOf(kTwoRows, c.text, true);
        ASSERT_EQ(plan.meta.size(), c.count) << c.text;
        for (size_t i = 0; i < plan.meta.size(); ++i) EXPECT_EQ(plan.meta[i].current, i == c.currentAt) << c.text;
        ExpectSame(plan.meta[c.currentAt].speed, Calculate(kTwoRows, c.text, true), c.text);
        ExpectSame(plan.now, Calculate(kTwoRows, c.text, true), c.text);
    }
}

TEST(FleetPlanTest, ReadsWithoutWriting)
{
    // Blank cells, a row that is all blank, a count that is not a number and an old summary row.
    const Rows rows = {Row8({"1", "", "3", "10", "", "2"}), Row8({"2"}), Row8({"3", " Big ", "abc", "5", "5", "5"}),
                       Row8({" RES ", "-", "99", "1.000", "2.000", "-", "7.000"})};
    const CellGrid grid = MakeFleet(rows);
    const Rows before = DataRows(grid);
    const FleetPlan plan = ComputePlan(ReadPlanInput(grid, "3", true));
    EXPECT_EQ(DataRows(grid), before);

    ASSERT_EQ(plan.rows.size(), 3u);  // the summary row is left out
    EXPECT_EQ(plan.rows[0].name, "-");
    EXPECT_EQ(plan.rows[2].name, "Big");
    EXPECT_EQ(plan.rows[2].count, 0);
    ExpectSame(plan.now, Calculate(rows, "3", true), "now");
    for (size_t i = 0; i < 3; ++i)
        ExpectSame(plan.rows[i].without, Calculate(Without(rows, i), "3", true), "row " + std::to_string(i + 1));
}

// The texts copied for another thread read as the grid's own readers read the cells.
TEST(FleetPlanTest, CopiedTextsReadAsTheGrid)
{
    const Rows rows = {Row8({"1", " Big ", " 3 ", "10.5", "", "2"}), Row8({"2", "", "$FF", " 1e3", "abc", "\t1"}),
                       Row8({"3", "x", "2.5", "-0", "1e400", "0x10"}), Row8({"4", "\ty", "-7", "", " ", "1e-400"}),
                       Row8({"RES", "-", "9", "1.000", "2.000", "-", "7.000"})};
    const CellGrid grid = MakeFleet(rows);
    const PlanInput direct = ReadPlanInput(grid, " 2.5", true);
    const PlanInput copied = ReadPlanInput(CopyPlanTexts(grid, " 2.5", true));
    ASSERT_EQ(direct.rows.size(), 4u);
    ASSERT_EQ(copied.rows.size(), direct.rows.size());
    EXPECT_EQ(copied.metaValue, direct.metaValue);
    EXPECT_EQ(copied.metaOn, direct.metaOn);
    for (size_t i = 0; i < direct.rows.size(); ++i) {
        const PlanRowInput &a = direct.rows[i], &b = copied.rows[i];
        EXPECT_EQ(b.name, a.name) << "row " << i + 1;
        EXPECT_EQ(b.n, a.n) << "row " << i + 1;
        EXPECT_EQ(std::memcmp(&b.m, &a.m, sizeof a.m), 0) << "row " << i + 1;
        EXPECT_EQ(std::memcmp(&b.d, &a.d, sizeof a.d), 0) << "row " << i + 1;
        EXPECT_EQ(std::memcmp(&b.t, &a.t, sizeof a.t), 0) << "row " << i + 1;
    }
    EXPECT_EQ(direct.rows[1].n, 255);  // the grid's integer rule takes "$FF"
    EXPECT_EQ(direct.rows[0].name, "Big");
}

// A random table: counts mostly small, some 0, negative, huge or not a number; masses with three
// decimals, some 0 or negative; technology levels with two decimals, some 0.
Rows RandomRows(std::mt19937_64& rng, int n, bool hugeCounts = true)
{
    auto pick = [&](int below) { return static_cast<int>(rng() % static_cast<uint64_t>(below)); };
    auto real = [&](int scale) { return std::to_string(pick(scale * 1000)) + "." + std::to_string(pick(1000)); };
    Rows rows;
    for (int r = 1; r <= n; ++r) {
        std::string count;
        switch (pick(12)) {
            case 0: count = "0"; break;
            case 1: count = "-" + std::to_string(1 + pick(5)); break;
            case 2: count = std::to_string(hugeCounts ? 100000 + pick(100000000) : 1000 + pick(100000)); break;
            case 3: count = "x"; break;
            default: count = std::to_string(1 + pick(pick(2) ? 3 : 1000)); break;
        }
        std::string mass = pick(20) == 0 ? "0" : real(100);
        if (pick(25) == 0) mass = "-" + mass;
        const std::string drive = pick(15) == 0 ? "" : real(50);
        const std::string tech = pick(15) == 0 ? "0" : std::to_string(1 + pick(9)) + "." + std::to_string(pick(100));
        rows.push_back(Row8({std::to_string(r), "s" + std::to_string(r), count, mass, drive, tech}));
    }
    return rows;
}

TEST(FleetPlanTest, EveryRowLeftOutEqualsTheCalculationWithoutIt)
{
    std::mt19937_64 rng(20261218);
    const char* metaTexts[] = {"1", "2", "3.5", "7", "10"};
    for (int table = 0; table < 120; ++table) {
        const int size = 1 + static_cast<int>(rng() % (table < 100 ? 12 : 90));
        const Rows rows = RandomRows(rng, size);
        const std::string meta = metaTexts[rng() % 5];
        const bool metaOn = rng() % 3 != 0;
        const std::string where = "table " + std::to_string(table) + " meta " + meta + (metaOn ? " on" : " off");
        const FleetPlan plan = PlanOf(rows, meta, metaOn, table % 2 ? PlanMethod::Exact : PlanMethod::Auto);
        ASSERT_TRUE(plan.exact);
        ExpectSame(plan.now, Calculate(rows, meta, metaOn), where + " now");
        ASSERT_EQ(plan.rows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            ExpectSame(plan.rows[i].without, Calculate(Without(rows, i), meta, metaOn),
                       where + " without row " + std::to_string(i + 1));
        for (const PlanMeta& m : plan.meta)
            if (m.value == std::floor(m.value))
                ExpectSame(m.speed, Calculate(rows, FixedText(m.value, 0), true),
                           where + " value " + FixedText(m.value, 0));
    }
}

// At the largest size the page computes exactly, a sample of rows spread over the table.
TEST(FleetPlanTest, ExactAtTheLimit)
{
    std::mt19937_64 rng(2000);
    const Rows rows = RandomRows(rng, kExactPlanRows, false);
    for (bool metaOn : {false, true}) {
        const FleetPlan plan = PlanOf(rows, "4", metaOn);
        ASSERT_TRUE(plan.exact);
        for (size_t i = 0; i < rows.size(); i += i < 3 ? 1 : 97)
            ExpectSame(plan.rows[i].without, Calculate(Without(rows, i), "4", metaOn), "row " + std::to_string(i + 1));
        ExpectSame(plan.rows.back().without, Calculate(Without(rows, rows.size() - 1), "4", metaOn), "last row");
    }
}

// The ship totals: removing a row can bring them back into 32 bits, or take them out of it.
TEST(FleetPlanTest, ShipTotalOverflowPerRow)
{
    const Rows rows = {Row8({"1", "a", "2000000000", "10", "5", "2"}), Row8({"2", "b", "2000000000", "10", "5", "2"}),
                       Row8({"3", "c", "-2000000000", "10", "5", "1"}),
                       Row8({"4", "d", "-2000000000", "10", "5", "1"})};
    const FleetPlan plan = PlanOf(rows, "1", false);
    ExpectSame(plan.now, Calculate(rows, "1", false), "now");
    for (size_t i = 0; i < rows.size(); ++i)
        ExpectSame(plan.rows[i].without, Calculate(Without(rows, i), "1", false), "row " + std::to_string(i + 1));
}

// Above kExactPlanRows the fast method: no figure more than one unit of the third decimal away
// from the exact one.
TEST(FleetPlanTest, FastMethodWithinOneUnit)
{
    std::mt19937_64 rng(7);
    for (int table = 0; table < 4; ++table) {
        const Rows rows = RandomRows(rng, 2500 + table * 500, false);
        const bool metaOn = table % 2 == 1;
        const CellGrid grid = MakeFleet(rows);
        const PlanInput input = ReadPlanInput(grid, "6", metaOn);
        const FleetPlan fast = ComputePlan(input);
        const FleetPlan exact = ComputePlan(input, PlanMethod::Exact);
        ASSERT_FALSE(fast.exact);
        ASSERT_EQ(fast.rows.size(), exact.rows.size());
        int compared = 0;
        for (size_t i = 0; i < fast.rows.size(); ++i) {
            const PlanFigure& f = fast.rows[i].without;
            const PlanFigure& e = exact.rows[i].without;
            ASSERT_EQ(f.ok, e.ok) << "row " << i + 1;
            if (!f.ok) continue;
            const double shownF = TextToFloatDef(FixedText(f.value, 3), 0);
            const double shownE = TextToFloatDef(FixedText(e.value, 3), 0);
            EXPECT_LE(std::fabs(shownF - shownE), 0.0010001) << "row " << i + 1;
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
}

}  // namespace
