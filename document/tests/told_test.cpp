// What a reader is told after each command: the Russian forms of a count, each command's sentence
// and the label its undo and redo name.
#include "document/told.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../store/tests/tempdir.h"
#include "document/fleetdocument.h"
#include "table/fleet.h"

namespace {

// The counts sit on the borders of the rule: 11, 12 and 14 end in 1, 2 and 4 yet take the same
// form as 5, while 21 and 22 go back to the forms of 1 and 2.
TEST(Told, RowCountsInRussian)
{
    const struct {
        int count;
        const char* said;
    } cases[] = {{0, "0 строк"},     {1, "1 строка"},     {2, "2 строки"},         {4, "4 строки"},   {5, "5 строк"},
                 {11, "11 строк"},   {12, "12 строк"},    {14, "14 строк"},        {21, "21 строка"}, {22, "22 строки"},
                 {111, "111 строк"}, {101, "101 строка"}, {100000, "100000 строк"}};
    for (const auto& c : cases) EXPECT_EQ(told::Rows(c.count), c.said) << c.count;
}

// Both separators must work on any platform, and a path without one is told whole.
TEST(Told, ReportNamesTheFileOnly)
{
    EXPECT_EQ(told::ReportSaved("/home/p/fleet.txt"), "Отчет сохранен в файл fleet.txt");
    EXPECT_EQ(told::ReportSaved("C:\\Users\\p\\отчет.txt"), "Отчет сохранен в файл отчет.txt");
    EXPECT_EQ(told::ReportSaved("fleet.txt"), "Отчет сохранен в файл fleet.txt");
}

// Two ships in rows 1 and 2, the current cell in row 1.
void TwoShips(FleetDocument& doc, const TempFolder& folder)
{
    // SetUp comes before Load, and a failed ASSERT leaves only this helper: the calling test goes
    // on.
    doc.SetUp();
    StoredFields fields;
    ASSERT_FALSE(doc.Load(folder.Dir(), folder.Dir(), fields).Failed());
    // Three rows are the header, row 0, and two ships. Setting the count and the cells here gives
    // the same ships whatever table an earlier calculation saved in the shared folder.
    doc.Grid().SetRowCount(3);
    const char* rows[2][5] = {{"Cruiser", "5", "100", "25", "2.5"}, {"Scout", "2", "10", "10", "1"}};
    for (int row = 1; row <= 2; ++row)
        for (int col = 0; col < 5; ++col) doc.Grid().SetCell(col + 1, row, rows[row - 1][col]);
    // The loop above fills columns 1 to 5 only, so the number cell in column 0 is written apart.
    doc.Grid().SetCell(0, 2, "2");
    doc.Grid().SetCurrent(1, 1);
}

class ToldDocument : public ::testing::Test {
protected:
    void SetUp() override { TwoShips(doc, folder); }
    // A whole paste in one slice, since due never asks for a pause. The loop also runs when
    // PasteText took no lines, so RunPasteSlice has to return true then or it would not end. The
    // told sentence comes from EndPaste; the result of the slices is dropped.
    CommandResult Paste(const std::string& text)
    {
        doc.StartPaste();
        CommandResult result = doc.PasteText(text);
        while (!doc.RunPasteSlice([] { return false; }, result)) {
        }
        return doc.EndPaste();
    }

    TempFolder folder;
    FleetDocument doc;
    const MetaFields meta{"1", false};
};

TEST_F(ToldDocument, EachCommandTellsWhatItDidAndItsUndoNamesIt)
{
    using Run = std::function<CommandResult(FleetDocument&)>;
    const Run add = [](FleetDocument& d) { return d.AddRow(); };
    const Run clear = [](FleetDocument& d) { return d.ClearCurrentRow(); };
    const Run del = [](FleetDocument& d) { return d.DeleteLastRow(); };
    const Run calc = [this](FleetDocument& d) { return CommandResult(d.Calculate(meta)); };
    const Run clearAll = [](FleetDocument& d) { return d.ClearWholeTable(); };
    // The speed 12.788 is the mean of the ships' speeds weighted by mass: 20 * 25 * 2.5 / 100 =
    // 12.5 for 5 * 100, and 20 * 10 * 1 / 10 = 20 for 2 * 10, so (6250 + 400) / 520.
    const struct {
        const char* name;
        std::vector<Run> before;
        Run command;
        const char* told;
        const char* undone;  // what its undo tells
    } cases[] = {
        {"add", {}, add, "Добавлена строка 3", "Отменено: добавление строки"},
        {"add under the summary row", {calc}, add, "Добавлена строка 3", "Отменено: добавление строки"},
        {"clear row", {}, clear, "Строка 1 очищена", "Отменено: очистка строки"},
        {"delete", {}, del, "Удалена строка 2", "Отменено: удаление последней строки"},
        {"delete the summary row", {calc}, del, "Удалена строка итогов", "Отменено: удаление последней строки"},
        {"delete the one row",
         {del},
         del,
         "Строка не удалена: в таблице одна строка",
         "Отменено: удаление последней строки"},
        {"calculate", {}, calc, "Расчет: скорость флота 12.788", "Отменено: расчет"},
        {"clear table", {}, clearAll, "Таблица очищена", "Отменено: очистка таблицы"},
    };
    for (const auto& c : cases) {
        // A new document per case starts with an empty history, so the undo below meets the
        // command's own step first.
        FleetDocument fresh;
        TwoShips(fresh, folder);
        for (const Run& r : c.before) r(fresh);
        const CommandResult done = c.command(fresh);
        EXPECT_EQ(done.told, c.told) << c.name;
        EXPECT_EQ(fresh.Undo().told, c.undone) << c.name;
        // Undo and redo share one label. The length is that of the UTF-8 word in bytes, so only
        // the first word is swapped and the colon and label stay.
        const std::string redone = std::string(c.undone).replace(0, std::string("Отменено").size(), "Повторено");
        EXPECT_EQ(fresh.Redo().told, redone) << c.name;
    }
}

// The fixture writes its cells straight into the grid, outside BeginEdit and EndEdit, and that
// leaves no step to undo.
TEST_F(ToldDocument, UndoAndRedoWithNothingToDo)
{
    EXPECT_EQ(doc.Undo().told, "Нечего отменять");
    EXPECT_EQ(doc.Redo().told, "Нечего повторять");
}

TEST_F(ToldDocument, PasteTellsItsRowsAndIsUndoneAsOne)
{
    const std::string header = "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n";
    std::string copy = header;
    for (int i = 1; i <= 3; ++i)
        copy += std::to_string(i) + " 1 ship" + std::to_string(i) + " 15 5 2 20 F1 IN_ORBIT Rx\r\n";
    EXPECT_EQ(Paste(copy).told, "Вставлено: 3 строки");
    EXPECT_EQ(doc.Undo().told, "Отменено: вставка");
    // A header without lines is a valid copy with zero rows, so it gets a sentence; text that is
    // no copy leaves told empty.
    EXPECT_EQ(Paste(header).told, "Ничего не вставлено");
    EXPECT_EQ(Paste("not a copy of the viewer").told, "");
}

TEST_F(ToldDocument, TypedCellIsUndoneByName)
{
    // The pair around the change is what makes it a named undo step.
    doc.BeginEdit();
    doc.Grid().SetCell(ColShipName, 1, "Frigate");
    doc.EndEdit();
    EXPECT_EQ(doc.Undo().told, "Отменено: ввод в ячейку");
}

}  // namespace
