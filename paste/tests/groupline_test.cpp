/*
 * Checks header recognition, line splitting and group-line conversion, mostly through tables of
 * named cases. The header table starts each case from a given map and compares ten entries
 * afterwards, so it shows what moved and what stayed. Group-line tables go through CheckLines, one
 * map per table, which compares both flags and eight cells. Maps are written as ten numbers in one
 * fixed order that MapOf and Entries must share. Cyrillic text is given as cp1251 byte escapes, so
 * it does not depend on the encoding of the source.
 */
#include "paste/groupline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/errors.h"

namespace {

// cp1251 bytes of a few Russian words.
const std::string kCruiserRu = "\xCA\xF0\xE5\xE9\xF1\xE5\xF0";        // Крейсер
const std::string kScoutRu = "\xF0\xE0\xE7\xE2\xE5\xE4\xF7\xE8\xEA";  // разведчик
const std::string kRaceRu = "\xF0\xE0\xF1\xE0";                       // раса

// The headings stand side by side here, so Q is word 6 and RACE word 10, while a default map has
// them at 10 and 21. Lines laid out like this header need ExampleMap or a map updated from it.
const std::string kExampleHeader = "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE";

// The vector is indexed without a length check, so it must hold at least ten numbers.
ColumnMap MapOf(const std::vector<int>& v)
{
    // Order: Grp, Ships, Name, Weight, Drive, Cargo, Speed, Fleet, State, Race.
    ColumnMap m;
    m.group = v[0];
    m.ships = v[1];
    m.name = v[2];
    m.weight = v[3];
    m.drive = v[4];
    m.cargo = v[5];
    m.speed = v[6];
    m.fleet = v[7];
    m.state = v[8];
    m.race = v[9];
    return m;
}

// The inverse of MapOf, with the same field order, so an expected list can be read against the
// list its starting map was built from.
std::vector<int> Entries(const ColumnMap& m)
{
    return {m.group, m.ships, m.name, m.weight, m.drive, m.cargo, m.speed, m.fleet, m.state, m.race};
}

// The map after the example header: GRP is word 1 ... RACE word 10.
ColumnMap ExampleMap() { return MapOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); }

// A header of `count` filler words with the given words put at the given positions (from 1).
std::string HeaderWith(int count, const std::vector<std::pair<int, std::string>>& at)
{
    std::vector<std::string> words(count);
    // The fillers x1, x2 and so on match no heading, so only the words placed through `at` can be
    // recognised.
    for (int i = 0; i < count; ++i) words[i] = "x" + std::to_string(i + 1);
    // Positions count from 1 as word numbers do, so position 250 goes to index 249; each must lie
    // within 1..count.
    for (const auto& [pos, word] : at) words[pos - 1] = word;
    std::string h;
    // The first word gets no space in front and the others get one, which makes words[n - 1] word
    // n of the header.
    for (const auto& w : words) h += (h.empty() ? "" : " ") + w;
    return h;
}

// ---------------------------------------------------------------- header recognition

struct HeaderCase {
    const char* name;
    std::string header;
    // The map as it stands before the header is read; entries whose headings are missing must keep
    // these values.
    ColumnMap before;
    bool accepted;
    // Compared for refused headers too, since the headings that were found move their entries
    // anyway.
    std::vector<int> after;  // Grp, Ships, Name, Weight, Drive, Cargo, Speed, Fleet, State, Race
};

// With nine headings and no Q, CSPEED is word 6 and cargo keeps 36. With NAME at words 3 and 6 the
// count reaches ten although Q is missing, so the header is accepted, name becomes 6 and cargo
// again keeps 36. In the 300-word header with headings from word 250, the scan sees six of them,
// up to Q at 255; the count stays at 6 and the last four entries keep 37 to 40.
TEST(RecognizeHeader, Cases)
{
    const ColumnMap start;  // 1 2 3 4 5 10 17 19 20 21
    // No header below places a heading at words 31 to 40, so an entry that still holds such a
    // number was left alone.
    const ColumnMap earlier = MapOf({31, 32, 33, 34, 35, 36, 37, 38, 39, 40});
    // clang-format off
    const std::vector<HeaderCase> cases = {
        {"example order", kExampleHeader, start, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"lower case", "grp # name weight drv q cspeed fleet state race", start, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"mixed case", "Grp # Name Weight Drv q CSpeed Fleet sTATE Race", start, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"reversed order", "RACE STATE FLEET CSPEED Q DRV WEIGHT NAME # GRP", start, true,
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"start positions among other words",
         HeaderWith(21, {{1, "GRP"}, {2, "#"}, {3, "NAME"}, {4, "WEIGHT"}, {5, "DRV"}, {10, "Q"},
                         {17, "CSPEED"}, {19, "FLEET"}, {20, "STATE"}, {21, "RACE"}}),
         earlier, true, {1, 2, 3, 4, 5, 10, 17, 19, 20, 21}},
        {"tabs and runs of blanks between words", "GRP\t#\t\tNAME  WEIGHT \t DRV\tQ CSPEED\tFLEET STATE RACE", start,
         true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"leading tabs and spaces count nothing", " \t  GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\t ", start,
         true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"nine headings: refused but the nine entries move", "GRP # NAME WEIGHT DRV CSPEED FLEET STATE RACE",
         earlier, false, {1, 2, 3, 4, 5, 36, 6, 7, 8, 9}},
        {"one heading twice, one missing: accepted, later number kept",
         "GRP # NAME WEIGHT DRV NAME CSPEED FLEET STATE RACE", earlier, true, {1, 2, 6, 4, 5, 36, 7, 8, 9, 10}},
        {"words that merely contain a heading", "GRP# #1 NAME: WEIGHTS DRV2 QQ CSPEED, FLEET| STATE_ RACE.", earlier,
         false, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
        {"Cyrillic words are no headings", "GRP # " + kCruiserRu + " WEIGHT DRV Q CSPEED FLEET STATE RACE", earlier,
         false, {1, 2, 33, 4, 5, 6, 7, 8, 9, 10}},
        {"empty", "", earlier, false, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
        {"spaces only", "     ", earlier, false, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
        {"tabs only", "\t\t \t", earlier, false, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
        {"headings run past word 255: the scan stops there",
         HeaderWith(300, {{250, "GRP"}, {251, "#"}, {252, "NAME"}, {253, "WEIGHT"}, {254, "DRV"}, {255, "Q"},
                          {256, "CSPEED"}, {257, "FLEET"}, {258, "STATE"}, {259, "RACE"}}),
         earlier, false, {250, 251, 252, 253, 254, 255, 37, 38, 39, 40}},
        {"300 words, headings first: word numbers do not wrap past 255",
         HeaderWith(300, {{1, "GRP"}, {2, "#"}, {3, "NAME"}, {4, "WEIGHT"}, {5, "DRV"}, {6, "Q"},
                          {7, "CSPEED"}, {8, "FLEET"}, {9, "STATE"}, {10, "RACE"}}),
         earlier, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case works on its own copy, because RecognizeHeader writes into the map and entries
        // would otherwise carry over to the next case.
        ColumnMap map = c.before;
        EXPECT_EQ(RecognizeHeader(c.header, map), c.accepted) << c.name;
        EXPECT_EQ(Entries(map), c.after) << c.name;
    }
}

TEST(RecognizeHeader, EntriesCarryOverToTheNextHeader)
{
    ColumnMap map;
    // This has to succeed before the rest means anything: it puts RACE at word 1 and GRP at word
    // 10.
    ASSERT_TRUE(RecognizeHeader("RACE STATE FLEET CSPEED Q DRV WEIGHT NAME # GRP", map));
    // A later header without RACE keeps RACE where the first one put it.
    EXPECT_FALSE(RecognizeHeader("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE", map));
    // Nine entries moved although the header was refused. Group and race now both point at word 1,
    // since nothing resets an entry whose heading is absent.
    EXPECT_EQ(Entries(map), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
}

// ---------------------------------------------------------------- the line list

// The breaks, the NUL and the end of the text are SplitLines's own (text/tests/strutil_test.cpp);
// here a viewer's copy as the paste gets it: the header first, each group line whole.
TEST(ClipboardLines, ViewerCopy)
{
    const std::string group = "7\t12\t" + kCruiserRu + "\t250\t3.5\t50\t8.4\tF1\tIN_ORBIT\t" + kRaceRu;
    // The line of two spaces stays in the list, because dropping blank lines is left to
    // ConvertGroupLine, and the final CR LF adds no empty line at the end.
    EXPECT_EQ(ClipboardLines(kExampleHeader + "\r\n" + group + "\r\n  \r\n" + group + "\r\n"),
              (std::vector<std::string>{kExampleHeader, group, "  ", group}));
}

// ---------------------------------------------------------------- group lines

struct LineCase {
    const char* name;
    std::string line;
    bool addsRow;
    // May be false while addsRow is true: a line without a state keyword still adds a row, with
    // its cells empty.
    bool isGroup;
    // Compared for every case, so {} demands eight empty strings and not just any content.
    std::array<std::string, 8> cells;  // [0] always empty
};

void CheckLines(const std::vector<LineCase>& cases, const ColumnMap& map)
{
    for (const auto& c : cases) {
        const LineOutcome out = ConvertGroupLine(c.line, map);
        EXPECT_EQ(out.addsRow, c.addsRow) << c.name;
        EXPECT_EQ(out.isGroup, c.isGroup) << c.name;
        // Column 0 is included because the conversion must leave it empty; the row number is
        // filled in elsewhere.
        for (int col = 0; col < 8; ++col) EXPECT_EQ(out.cells[col], c.cells[col]) << c.name << ", column " << col;
    }
}

// In A the ship mass is 99.5 + 0.5 = 100 and the drive mass 100 * 12.5 / (20 * 2.5) = 25. B has no
// fleet, so in_space is word 8, where FLEET is read; the inserted "-" moves it to word 9 and Rx to
// word 10. C has five leading blanks and gets -1 as its group, and its DRV of 0 gives a drive mass
// of 0. D holds no state keyword, so its row stays empty.
TEST(ConvertGroupLine, WorkedExample)
{
    ColumnMap map;
    // The map comes from the header itself here, so recognition and conversion are tested
    // together.
    ASSERT_TRUE(RecognizeHeader(kExampleHeader, map));
    CheckLines(
        {
            {"A",
             "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "100.000", "25.000", "2.5", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"B",
             "4 2 Scout 10 1 0 20 in_space Rx",
             true,
             true,
             {"", "Scout", "2", "10.000", "10.000", "1", "20", "Rx Grp=4  [in_space]  Fleet=-"}},
            {"C",
             "     2 Scout 10 0 0 0 IN_SPACE Rx",
             true,
             true,
             {"", "Scout", "2", "10.000", "0.000", "0", "0", "Rx Grp=-1  [IN_SPACE]  Fleet=-"}},
            {"D", "Total 7", true, false, {}},
        },
        map);
}

TEST(ConvertGroupLine, IndentAndBlankLines)
{
    // The text starts without a blank, so the prefix put in front of it is the whole indentation.
    const std::string tail = "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx";
    const std::array<std::string, 8> kept = {"",       "Cruiser", "5",    "100.000",
                                             "25.000", "2.5",     "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"};
    // With "-1" in front every word moves one place right: WEIGHT (word 4) is now "Cruiser",
    // DRV 99.5, Q 2.5, CSPEED 0.5 and RACE (word 10) IN_ORBIT.
    const std::array<std::string, 8> shifted = {"",      "5",    "3",   "2.500",
                                                "0.001", "99.5", "0.5", "IN_ORBIT Grp=-1  [F1]  Fleet=12.5"};
    // Three leading blanks are still accepted and the fourth brings in the -1, with tabs and
    // spaces counted alike. In the shifted row "Cruiser" reads 0 as a weight, so the ship mass is
    // 0 + 2.5 and the drive mass 2.5 * 0.5 / (20 * 99.5), about 0.0006, shown as 0.001. Only
    // spaces make a line blank: one with a tab passes that check, finds no keyword and adds an
    // empty row.
    CheckLines(
        {
            {"three spaces keep the words", "   " + tail, true, true, kept},
            {"three tabs keep the words", "\t\t\t" + tail, true, true, kept},
            {"two tabs and a space keep the words", "\t \t" + tail, true, true, kept},
            {"four spaces put -1 in front", "    " + tail, true, true, shifted},
            {"four tabs put -1 in front", "\t\t\t\t" + tail, true, true, shifted},
            {"tab and spaces mixed, four in all", " \t \t" + tail, true, true, shifted},
            {"trailing blanks change nothing", tail + " \t  ", true, true, kept},
            {"empty line adds no row", "", false, false, {}},
            {"spaces only add no row", "      ", false, false, {}},
            {"tabs only add an empty row", "\t\t", true, false, {}},
            {"four tabs only add an empty row", "\t\t\t\t", true, false, {}},
            {"tab among spaces adds an empty row", "  \t  ", true, false, {}},
            {"no state keyword: empty row", "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 ORBIT Rx", true, false, {}},
        },
        ExampleMap());
}

// The keyword search accepts a part of a word, but the FLEET check wants the whole word. So
// xIN_ORBITx makes a group line, while IN_SPACE2 in the FLEET place stays a fleet name and nothing
// is inserted. In the search-order case the "-" lands between IN_SPACE and IN_ORBIT, which leaves
// IN_SPACE as word 8, makes the state "-" and pushes IN_ORBIT to word 10, where RACE is read.
TEST(ConvertGroupLine, StateKeywordAndEmptyFleet)
{
    CheckLines(
        {
            {"launched in lower case",
             "3 5 Cruiser 10 1 0 20 F1 launched Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=3  [launched]  Fleet=F1"}},
            {"Upgrade in mixed case",
             "3 5 Cruiser 10 1 0 20 F1 Upgrade Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=3  [Upgrade]  Fleet=F1"}},
            {"keyword inside a longer word still makes a group line",
             "3 5 Cruiser 10 1 0 20 F1 xIN_ORBITx Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=3  [xIN_ORBITx]  Fleet=F1"}},
            {"keyword as FLEET word gets a single -",
             "3 5 Cruiser 10 1 0 20 upgrade Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=3  [upgrade]  Fleet=-"}},
            {"keyword twice: still one insertion",
             "3 5 Cruiser 10 1 0 20 LAUNCHED Rx LAUNCHED",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=3  [LAUNCHED]  Fleet=-"}},
            {"a FLEET word that contains a keyword is a fleet name",
             "3 5 Cruiser 10 1 0 20 IN_SPACE2 IN_SPACE Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=3  [IN_SPACE]  Fleet=IN_SPACE2"}},
            // IN_ORBIT is searched before IN_SPACE, so the insertion goes in front of IN_ORBIT
            // even though IN_SPACE stands earlier in the line.
            {"insertion point follows the search order",
             "3 5 Cruiser 10 1 0 20 IN_SPACE IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "IN_ORBIT Grp=3  [-]  Fleet=IN_SPACE"}},
            {"keyword as the very first word",
             "IN_ORBIT 5 Cruiser 10 1 0 20 F1 IN_SPACE Rx",
             true,
             true,
             {"", "Cruiser", "5", "10.000", "10.000", "1", "20", "Rx Grp=IN_ORBIT  [IN_SPACE]  Fleet=F1"}},
        },
        ExampleMap());
}

// A word that is not wholly a number counts as 0 in the sums, yet the drive and speed cells show
// it as written, so DRV "-" stays "-". With 99,5 the weight is 0, leaving 0 + 0.5 = 0.5 and 0.5 *
// 12.5 / 50 = 0.125. A negative drive is calculated like any other: 100 * 4 / (20 * -2) = -10. The
// value 0.0625 is exact in binary, so it is a true tie at three decimals. A missing word gives an
// empty cell, and a missing FLEET word brings no "-".
TEST(ConvertGroupLine, NumbersAndShortLines)
{
    CheckLines(
        {
            {"DRV 0 gives no division",
             "3 5 Cruiser 99.5 0 0.5 12.5 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "100.000", "0.000", "0", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"DRV - reads 0",
             "3 5 Cruiser 99.5 - 0.5 12.5 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "100.000", "0.000", "-", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"partly numeric words read 0",
             "3 5 Cruiser 99.5abc 2.5 0.5kg 12.5 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "0.000", "0.000", "2.5", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"comma is no decimal point",
             "3 5 Cruiser 99,5 2.5 0.5 12.5 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "0.500", "0.125", "2.5", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"signs, exponents and a bare point",
             "3 5 Cruiser +1e2 -2 . 4 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "100.000", "-10.000", "-2", "4", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"halves round away from zero",
             "3 5 Cruiser 0.0625 1 0 20 F1 IN_ORBIT Rx",
             true,
             true,
             {"", "Cruiser", "5", "0.063", "0.063", "1", "20", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"no RACE word: text begins with Grp",
             "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT",
             true,
             true,
             {"", "Cruiser", "5", "100.000", "25.000", "2.5", "12.5", " Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"too short for DRV and beyond",
             "3 5 IN_ORBIT",
             true,
             true,
             {"", "IN_ORBIT", "5", "0.000", "0.000", "", "", " Grp=3  []  Fleet="}},
            {"keyword alone",
             "in_orbit",
             true,
             true,
             {"", "", "", "0.000", "0.000", "", "", " Grp=in_orbit  []  Fleet="}},
        },
        ExampleMap());
}

// Upper-casing is done on copies, so the mostly lower-case Cyrillic bytes must come out as they
// went in. The case without a fleet also needs the keyword position found in the upper-cased copy
// to be right in the original line, after a Cyrillic name.
TEST(ConvertGroupLine, CyrillicWordsPassUnchanged)
{
    CheckLines(
        {
            {"Cyrillic name and race",
             "3 5 " + kCruiserRu + " 99.5 2.5 0.5 12.5 F1 IN_ORBIT " + kRaceRu,
             true,
             true,
             {"", kCruiserRu, "5", "100.000", "25.000", "2.5", "12.5", kRaceRu + " Grp=3  [IN_ORBIT]  Fleet=F1"}},
            {"Cyrillic name, no fleet",
             "4 2 " + kScoutRu + " 10 1 0 20 in_space " + kRaceRu,
             true,
             true,
             {"", kScoutRu, "2", "10.000", "10.000", "1", "20", kRaceRu + " Grp=4  [in_space]  Fleet=-"}},
            {"Cyrillic fleet name",
             "4 2 " + kScoutRu + " 10 1 0 20 " + kCruiserRu + " LAUNCHED Rx",
             true,
             true,
             {"", kScoutRu, "2", "10.000", "10.000", "1", "20", "Rx Grp=4  [LAUNCHED]  Fleet=" + kCruiserRu}},
        },
        ExampleMap());
}

TEST(ConvertGroupLine, StartMapOnAFullViewerLine)
{
    // 21 words as the viewer lays them out; the words between the mapped ones are other columns.
    const std::string line = "7 12 Dreadnought 250 3.5 c6 c7 c8 c9 50 c11 c12 c13 c14 c15 c16 8.4 c18 Home In_Orbit Rx";
    // The masses are 250 + 50 = 300 and 300 * 8.4 / (20 * 3.5) = 36. The filler words carry their
    // own word numbers, so a wrong map entry would show up in a cell or as a mass read from a word
    // that counts as 0.
    CheckLines({{"start map",
                 line,
                 true,
                 true,
                 {"", "Dreadnought", "12", "300.000", "36.000", "3.5", "8.4", "Rx Grp=7  [In_Orbit]  Fleet=Home"}}},
               ColumnMap{});
    // Without a FLEET word the keyword slides to word 19 and gets its "-" back.
    const std::string noFleet = "7 12 Dreadnought 250 3.5 c6 c7 c8 c9 50 c11 c12 c13 c14 c15 c16 8.4 c18 In_Orbit Rx";
    CheckLines({{"start map, no fleet",
                 noFleet,
                 true,
                 true,
                 {"", "Dreadnought", "12", "300.000", "36.000", "3.5", "8.4", "Rx Grp=7  [In_Orbit]  Fleet=-"}}},
               ColumnMap{});
}

// The thrown cases fail at different places. In the first the ship mass, 1e308 + 1e308, is already
// past the double range of about 1.8e308. In the second the ship mass of 1e300 fits, but the drive
// mass of about 5e898 does not.
TEST(ConvertGroupLine, MassesBeyondDoubleRangeFail)
{
    const ColumnMap map = ExampleMap();
    EXPECT_THROW(ConvertGroupLine("3 5 C 1e308 2.5 1e308 12.5 F1 IN_ORBIT Rx", map), ArithmeticError);
    EXPECT_THROW(ConvertGroupLine("3 5 C 1e300 1e-300 0 1e300 F1 IN_ORBIT Rx", map), ArithmeticError);
    // A product past the double range whose quotient fits is fine: it runs in extended precision.
    const LineOutcome out = ConvertGroupLine("3 5 C 1e300 1e100 0 1e10 F1 IN_ORBIT Rx", map);
    // The product 1e300 * 1e10 = 1e310 fits only a long double with a wider range than double;
    // divided by 20 * 1e100 it comes back to 5e208.
    EXPECT_EQ(out.cells[4].size(), 209u + 4u) << out.cells[4];  // 5e208: 209 digits and ".000"
    // Digits further right depend on binary rounding, so only the leading two are compared.
    EXPECT_EQ(out.cells[4].substr(0, 2), "50") << out.cells[4];
}

}  // namespace
