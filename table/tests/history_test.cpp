#include "table/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calc/fleetcalc.h"
#include "table/tests/gridtest.h"

namespace {

// Everything undo must bring back: every cell of every row, the row count and the current cell.
struct Shot {
    Rows cells;
    int col = 0;
    int row = 0;
    bool operator==(const Shot&) const = default;
};

Shot Take(const CellGrid& g)
{
    Shot s{{}, g.Col(), g.Row()};
    for (int r = 0; r < g.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < g.ColCount(); ++c) row.push_back(g.Cell(c, r));
        s.cells.push_back(row);
    }
    return s;
}

std::ostream& operator<<(std::ostream& os, const Shot& s)
{
    os << s.cells.size() << " rows, current " << s.col << "," << s.row << ":";
    for (const auto& row : s.cells) {
        os << "\n ";
        for (const auto& c : row) os << " [" << c << "]";
    }
    return os;
}

// Rows 1..3 of groups and a summary row, the current cell in row 2.
CellGrid Sample()
{
    CellGrid g = MakeFleet({
        {"1", "Cruiser", "5", "100.000", "25.000", "2.5", "12.5", "Rx Grp=3"},
        {"2", "Scout", "2", "10.000", "", "1", "20", ""},
        {"3", " ", "1", "20", "4", "1.5", "", "x"},
        {"RES", "-", "8", "540.000", "", "-", "9.000", "-"},
    });
    g.editing = true;
    g.SetCurrent(3, 2);
    return g;
}

// What a paste does: the summary row cleared, rows added and filled one by one.
void PasteRows(CellGrid& g, int n)
{
    if (IsSummaryRow(g)) {
        g.SetRow(g.RowCount() - 1);
        ClearCurrentRow(g);
    }
    for (int i = 0; i < n; ++i) {
        AddRow(g);
        const int row = g.RowCount() - 1;
        g.SetRow(row);
        for (int c = ColShipName; c <= ColText; ++c)
            g.SetCell(c, row, "p" + std::to_string(i) + "." + std::to_string(c));
    }
}

struct Action {
    const char* name;
    std::function<void(CellGrid&)> run;
};

const std::vector<Action> kActions = {
    {"typed cell", [](CellGrid& g) { g.SetCell(2, 2, "7"); }},
    {"typed cell of the summary row", [](CellGrid& g) { g.SetCell(7, 4, "note"); }},
    {"add row (summary moves down)", [](CellGrid& g) { AddRow(g); }},
    {"add row twice, no summary",
     [](CellGrid& g) {
         DeleteLastRow(g);
         AddRow(g);
         AddRow(g);
     }},
    {"clear current row", [](CellGrid& g) { ClearCurrentRow(g); }},
    {"clear the summary row",
     [](CellGrid& g) {
         g.SetRow(4);
         ClearCurrentRow(g);
     }},
    {"delete last row (current row on it)",
     [](CellGrid& g) {
         g.SetRow(4);
         DeleteLastRow(g);
     }},
    {"clear whole table", [](CellGrid& g) { ClearWholeTable(g); }},
    {"fill blanks", [](CellGrid& g) { FillBlankCells(g); }},
    {"calculation", [](CellGrid& g) { CalculateFleet(g, "1", false); }},
    {"paste", [](CellGrid& g) { PasteRows(g, 3); }},
    {"clear whole table, then rows pasted",
     [](CellGrid& g) {
         ClearWholeTable(g);
         PasteRows(g, 5);
     }},
    {"cells overwritten, then their rows removed and added again",
     [](CellGrid& g) {
         g.SetCell(1, 3, "changed");
         g.SetCell(1, 1, "kept");
         DeleteLastRow(g);
         DeleteLastRow(g);
         AddRow(g);
         g.SetCell(1, 3, "again");
         g.SetCell(1, 2, "");
     }},
    {"whole column replaced",
     [](CellGrid& g) {
         AddRow(g);
         g.SetColumn(ColText, {"Text", "a", "", "c"});
     }},
};

TEST(HistoryTest, UndoRestoresBeforeAndRedoAfter)
{
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.name);
        CellGrid g = Sample();
        History h(g);
        const Shot before = Take(g);
        h.BeginStep("before");
        action.run(g);
        h.EndStep("after");
        const Shot after = Take(g);
        ASSERT_EQ(h.UndoSteps(), 1u);
        // Twice round, so that redo leaves a step that undoes as well as the first.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(h.Undo(), "before");
            EXPECT_EQ(Take(g), before);
            EXPECT_FALSE(h.CanUndo());
            EXPECT_EQ(h.Redo(), "after");
            EXPECT_EQ(Take(g), after);
            EXPECT_FALSE(h.CanRedo());
        }
    }
}

TEST(HistoryTest, StepsInSequenceUndoAndRedoInOrder)
{
    CellGrid g = Sample();
    History h(g);
    std::vector<Shot> shots{Take(g)};
    for (const Action& action : kActions) {
        h.BeginStep(std::to_string(shots.size() - 1));
        action.run(g);
        h.EndStep(std::to_string(shots.size()));
        shots.push_back(Take(g));
    }
    ASSERT_EQ(h.UndoSteps(), kActions.size());
    for (size_t i = shots.size() - 1; i > 0; --i) {
        EXPECT_EQ(h.Undo(), std::to_string(i - 1));
        EXPECT_EQ(Take(g), shots[i - 1]) << "undone: " << kActions[i - 1].name;
    }
    EXPECT_EQ(h.Undo(), std::nullopt);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_EQ(h.Redo(), std::to_string(i));
        EXPECT_EQ(Take(g), shots[i]) << "redone: " << kActions[i - 1].name;
    }
    EXPECT_EQ(h.Redo(), std::nullopt);
}

TEST(HistoryTest, WhatMakesAStep)
{
    struct Case {
        const char* name;
        std::function<void(CellGrid&, History&)> run;
        size_t steps;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](CellGrid&, History& h) { h.BeginStep("x"), h.EndStep("x"); }, 0},
        {"a cell written with its own text",
         [](CellGrid& g, History& h) {
             h.BeginStep("x");
             g.SetCell(1, 1, "Cruiser");
             h.EndStep("x");
         },
         0},
        {"a cell changed and changed back",
         [](CellGrid& g, History& h) {
             h.BeginStep("x");
             g.SetCell(1, 1, "other");
             g.SetCell(1, 1, "Cruiser");
             h.EndStep("x");
         },
         0},
        {"delete last row at two rows",
         [](CellGrid& g, History& h) {
             ClearWholeTable(g);
             h.BeginStep("x");
             DeleteLastRow(g);
             h.EndStep("x");
         },
         0},
        {"only the caller's state changed", [](CellGrid&, History& h) { h.BeginStep("0.000"), h.EndStep("13.000"); },
         1},
        {"nested steps are one",
         [](CellGrid& g, History& h) {
             h.BeginStep("outer");
             AddRow(g);
             h.BeginStep("inner");
             g.SetCell(1, 1, "typed meanwhile");
             h.EndStep("inner");
             AddRow(g);
             h.EndStep("outer");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellGrid g = Sample();
        History h(g);
        c.run(g, h);
        EXPECT_EQ(h.UndoSteps(), c.steps);
        EXPECT_EQ(h.CanUndo(), c.steps > 0);
    }
}

TEST(HistoryTest, NewStepDropsRedoAndOpenStepRefusesUndo)
{
    CellGrid g = Sample();
    History h(g);
    h.BeginStep("a");
    AddRow(g);
    h.EndStep("a");
    h.BeginStep("b");
    g.SetCell(1, 1, "b");
    h.EndStep("b");
    ASSERT_TRUE(h.Undo());
    EXPECT_EQ(h.RedoSteps(), 1u);

    // A step that changes nothing keeps what can be redone.
    h.BeginStep("c");
    h.EndStep("c");
    EXPECT_EQ(h.RedoSteps(), 1u);

    h.BeginStep("d");
    EXPECT_FALSE(h.CanUndo());
    EXPECT_EQ(h.Undo(), std::nullopt);  // a paste is still running
    g.SetCell(2, 1, "d");
    h.EndStep("d");
    EXPECT_EQ(h.RedoSteps(), 0u);
    EXPECT_EQ(h.UndoSteps(), 2u);
    // Changes made outside a step are not recorded.
    g.SetCell(3, 1, "outside");
    EXPECT_EQ(h.UndoSteps(), 2u);
}

// A step keeps what it changed, not the table: a typed cell of a 2,000-row table costs little;
// a paste of 2,000 rows what those rows hold.
TEST(HistoryTest, StepKeepsOnlyWhatItChanged)
{
    CellGrid g = Sample();
    PasteRows(g, 2000);
    History h(g);
    h.BeginStep("");
    g.SetCell(ColText, 1000, "one cell");
    h.EndStep("");
    EXPECT_LT(h.Bytes(), 1024u);

    size_t text = 0;
    h.BeginStep("");
    PasteRows(g, 2000);
    h.EndStep("");
    for (int r = 2005; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) text += g.Cell(c, r).size();
    const size_t paste = h.Bytes();
    EXPECT_LT(paste, 2 * text + 8 * 2000 * 8);  // the texts and a small index per cell
}

TEST(HistoryTest, BudgetDropsOldestSteps)
{
    CellGrid g = Sample();
    History h(g, 4096);
    for (int i = 0; i < 50; ++i) {
        h.BeginStep("");
        g.SetCell(1, 1, std::string(100, char('a' + i % 26)));
        h.EndStep("");
        EXPECT_LE(h.Bytes(), h.Budget()) << "step " << i;
    }
    EXPECT_GT(h.UndoSteps(), 1u);
    EXPECT_LT(h.UndoSteps(), 50u);
    EXPECT_FALSE(h.Cut());
}

// A step larger than the whole budget is not kept, and nothing can be undone past it: neither it
// nor the steps before it come back, the table stays as the step left it, and Cut() says why.
// The next step is kept again. Whether the step grew by cells, by rows removed or by rows added.
TEST(HistoryTest, StepLargerThanTheBudgetIsNotKeptAndCutsTheHistory)
{
    const struct {
        const char* name;
        std::function<void(CellGrid&)> bigStep;
    } rows[] = {
        {"cells overwritten",
         [](CellGrid& g) {
             for (int r = 1; r < g.RowCount(); ++r) g.SetCell(ColText, r, std::string(40, 'x'));
         }},
        {"rows removed", [](CellGrid& g) { ClearWholeTable(g); }},
        {"rows added", [](CellGrid& g) { PasteRows(g, 500); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CellGrid g = Sample();
        PasteRows(g, 300);
        History h(g, 8192);
        h.BeginStep("a");
        g.SetCell(1, 1, "small");
        h.EndStep("b");
        ASSERT_EQ(h.UndoSteps(), 1u);

        h.BeginStep("b");
        r.bigStep(g);
        h.EndStep("c");
        const Shot after = Take(g);
        EXPECT_EQ(h.UndoSteps(), 0u);
        EXPECT_EQ(h.Bytes(), 0u);
        EXPECT_TRUE(h.Cut());
        EXPECT_FALSE(h.Undo());
        EXPECT_EQ(Take(g), after);

        h.BeginStep("c");
        g.SetCell(1, 1, "again");
        h.EndStep("d");
        ASSERT_TRUE(h.Undo());
        EXPECT_EQ(Take(g), after);
    }
}

// Filling the blanks of a 100,000-row table: every cell the step keeps counts, and what it keeps
// is a few bytes per cell, not a string object per text (which counted 71 MB here).
TEST(HistoryTest, FillingTheBlanksOfABigTableIsCountedAndSmall)
{
    CellGrid g = Sample();
    constexpr int kRows = 100000;
    g.SetRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        g.SetCell(0, r, std::to_string(r));
        g.SetCell(ColShipName, r, "Ship" + std::to_string(r));
    }
    History h(g);
    const Shot before = Take(g);
    h.BeginStep("");
    FillBlankCells(g);
    h.EndStep("");
    const Shot filled = Take(g);
    size_t cells = 0, text = 0;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            if (g.Cell(c, r) != before.cells[size_t(r)][size_t(c)]) {
                ++cells;
                text += g.Cell(c, r).size();
            }
    ASSERT_GT(cells, size_t(5) * kRows);
    ASSERT_EQ(h.UndoSteps(), 1u);
    // The texts after (the ones before are empty), the distance to the cell before and two lengths.
    EXPECT_LE(h.Bytes(), text + 3 * cells + 4096) << cells << " cells, " << text << " bytes of text";
    RecordProperty("StepBytes", std::to_string(h.Bytes()));
    ASSERT_TRUE(h.Undo());
    EXPECT_EQ(Take(g), before);
    ASSERT_TRUE(h.Redo());
    EXPECT_EQ(Take(g), filled);
}

}  // namespace
