#include "store/inifile.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/files.h"
#include "store/tests/fixtures.h"
#include "store/tests/tempdir.h"
#include "text/errors.h"

using namespace std::string_literals;

namespace {

struct GetCase {
    const char* name;
    std::string contents;
    std::string section, key;
    bool found;
    std::string value;
};

TEST(IniGet, LooksUpLikeTheProfileFunctions)
{
    // clang-format off
    const std::vector<GetCase> cases = {
        {"plain", "[RESULT]\r\nRowCount=5\r\n", "RESULT", "RowCount", true, "5"},
        {"letter case of section and key", "[result]\r\nROWCOUNT=5\r\n", "RESULT", "RowCount", true, "5"},
        // "[ИМЯ]" / "КЛЮЧ" found as "имя" / "ключ"; ё matches Ё.
        {"cp1251 letter case", "[\xC8\xCC\xDF]\r\n\xCA\xCB\xDE\xD7\xA8=1\r\n", "\xE8\xEC\xFF", "\xEA\xEB\xFE\xF7\xB8",
         true, "1"},
        {"other cp1251 letters compare exactly", "[\xB2]\r\nK=1\r\n", "\xB3", "K", false, ""},
        {"spaces around value dropped, tabs kept", "[S]\r\nK=  a  b \t  \r\n", "S", "K", true, "a  b \t"},
        {"blanks around names", "  [ S ] \r\n\t K \t=v\r\n", "S", "K", true, "v"},
        {"empty value is present", "[S]\r\nK=\r\n", "S", "K", true, ""},
        {"value holding =", "[S]\r\nK=a=b\r\n", "S", "K", true, "a=b"},
        {"missing key", "[S]\r\nA=1\r\n", "S", "K", false, ""},
        {"key of another section", "[S]\r\nA=1\r\n[T]\r\nK=1\r\n", "S", "K", false, ""},
        {"key before any section", "K=1\r\n[S]\r\nA=1\r\n", "S", "K", false, ""},
        {"missing section", "[T]\r\nK=1\r\n", "S", "K", false, ""},
        {"empty file", "", "S", "K", false, ""},
        {"first duplicate key wins", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", true, "1"},
        {"first duplicate section wins", "[S]\r\nK=1\r\n[S]\r\nK=2\r\n", "S", "K", true, "1"},
        {"later duplicate section is not read", "[S]\r\nA=1\r\n[S]\r\nK=2\r\n", "S", "K", false, ""},
        {"CR-only line ends", "[T]\rK=0\r[S]\rA=1\rK=7\r", "S", "K", true, "7"},
        {"LF-only line ends", "[S]\nA=1\nK=7\n", "S", "K", true, "7"},
        {"no final line break", "[S]\r\nK=7", "S", "K", true, "7"},
        {"mixed line ends", "[S]\nA=1\r\rK=7\r\n", "S", "K", true, "7"},
        {"NUL in value dropped", "[S]\r\nK=a\0b\r\n"s, "S", "K", true, "ab"},
        {"NUL elsewhere does not stop the read", "[S]\r\nA=\0\0\r\nK=7\r\n"s, "S", "K", true, "7"},
        {"comment is no key", "[S]\r\n;K=1\r\n", "S", "K", false, ""},
        {"line without = is no key", "[S]\r\nK\r\n", "S", "K", false, ""},
        {"unclosed bracket is no section", "[S]\r\n[T\r\nK=1\r\n", "S", "K", true, "1"},
        {"last bracket closes the name", "[a]b]\r\nK=1\r\n", "a]b", "K", true, "1"},
        {"key (c)", "[COMMON]\r\n(c)=x\r\n", "COMMON", "(c)", true, "x"},
    };
    // clang-format on
    for (const auto& c : cases) {
        bool found = !c.found;
        const std::string value = IniGet(c.contents, c.section, c.key, found);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(IniGet, HugeLineIsRead)
{
    const std::string big(3'000'000, 'z');
    const std::string contents = "[S]\r\nA=" + big + "\r\nK=7\r\n";
    bool found = false;
    EXPECT_EQ(IniGet(contents, "S", "A", found), big);
    EXPECT_EQ(IniGet(contents, "S", "K", found), "7");
    EXPECT_TRUE(found);
}

struct SetCase {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
};

TEST(IniSet, ChangesOneLineAndKeepsEveryOtherByte)
{
    // clang-format off
    const std::vector<SetCase> cases = {
        {"new file", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"replace in place", ";note\r\n[S]\r\nA=1\r\nK=old\r\nB=2\r\n\r\n[T]\r\nK=x\r\n", "S", "K", "new",
         ";note\r\n[S]\r\nA=1\r\nK=new\r\nB=2\r\n\r\n[T]\r\nK=x\r\n"},
        {"replace keeps spelling, spaces and line end", "[s]\nk = old\n", "S", "K", "new", "[s]\nk = new\n"},
        {"replace in CR-only file", "[S]\rK=1\rA=2\r", "S", "K", "3", "[S]\rK=3\rA=2\r"},
        {"replace on last line without break", "[S]\r\nK=old", "S", "K", "new", "[S]\r\nK=new"},
        {"replace empty value", "[S]\r\nK=\r\n", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"replace with empty value", "[S]\r\nK=v\r\n", "S", "K", "", "[S]\r\nK=\r\n"},
        {"append after last entry, before blank lines", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K", "v",
         "[S]\r\nA=1\r\nK=v\r\n\r\n[T]\r\nB=2\r\n"},
        {"append into section without entries", "[S]\r\n\r\n[T]\r\n", "S", "K", "v", "[S]\r\nK=v\r\n\r\n[T]\r\n"},
        {"append after comments and odd lines", "[S]\r\n; note\r\nodd line\r\n", "S", "K", "v",
         "[S]\r\n; note\r\nodd line\r\nK=v\r\n"},
        {"append where the last line has no break", "[S]\r\nA=1", "S", "K", "v", "[S]\r\nA=1\r\nK=v\r\n"},
        {"append keeps LF ends of other lines", "[S]\nA=1\n", "S", "K", "v", "[S]\nA=1\nK=v\r\n"},
        {"new section at the end", "[T]\r\nB=2\r\n", "S", "K", "v", "[T]\r\nB=2\r\n\r\n[S]\r\nK=v\r\n"},
        {"new section, no final break", "[T]\r\nB=2", "S", "K", "v", "[T]\r\nB=2\r\n\r\n[S]\r\nK=v\r\n"},
        {"new section after a blank last line", "[T]\r\nB=2\r\n\r\n", "S", "K", "v",
         "[T]\r\nB=2\r\n\r\n[S]\r\nK=v\r\n"},
        {"first of duplicate sections", "[S]\r\nK=1\r\n[S]\r\nK=2\r\n", "S", "K", "9", "[S]\r\nK=9\r\n[S]\r\nK=2\r\n"},
        {"first of duplicate keys", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "9", "[S]\r\nK=9\r\nK=2\r\n"},
        {"value trimmed of spaces", "", "S", "K", "  v w  ", "[S]\r\nK=v w\r\n"},
        {"CR LF and NUL removed from value", "[S]\r\nK=1\r\n", "S", "K", " a\r\n[X]\r\nb\0 \n"s,
         "[S]\r\nK=a[X]b\r\n"},
        {"NUL bytes and odd lines elsewhere kept", "\0\r\n[S]\r\nK=1\r\n=\0\r\n"s, "S", "K", "2",
         "\0\r\n[S]\r\nK=2\r\n=\0\r\n"s},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::string after = IniSet(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.name;
    }
}

TEST(IniSet, ValueCannotAddKeysOrSections)
{
    const std::string after = IniSet("", "RESULT", "MetaTow", "1\r\nYesMetaTow=1\r\n[COMMON]\nVornex=x");
    bool found = true;
    IniGet(after, "RESULT", "YesMetaTow", found);
    EXPECT_FALSE(found);
    IniGet(after, "COMMON", "Vornex", found);
    EXPECT_FALSE(found);
    EXPECT_EQ(IniGet(after, "RESULT", "MetaTow", found), "1YesMetaTow=1[COMMON]Vornex=x");
}

TEST(IniSet, HugeLineKept)
{
    const std::string big = "[S]\r\nA=" + std::string(3'000'000, 'z') + "\r\n";
    EXPECT_EQ(IniSet(big, "S", "K", "1"), big + "K=1\r\n");
}

TEST(IniSet, RefusesNamesThatWouldBreakTheFile)
{
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"S", "K=V"}, {"S]", "K"}, {"S", "K\r\nX"}, {"", "K"}, {"S", ""}, {"S", ";K"}, {" S", "K"}, {"S", "[K"}}) {
        EXPECT_THROW(IniSet("", section, key, "v"), std::invalid_argument) << section << "/" << key;
    }
}

class IniFileTest : public ::testing::Test {
protected:
    TempFolder tmp;
    std::string ini = tmp.Path("wMorvane.ini");
};

TEST_F(IniFileTest, MissingFileGivesTrimmedDefaults)
{
    EXPECT_EQ(IniReadString(ini, "RESULT", "SpeedFleet", "  0.00 "), "0.00");
    EXPECT_EQ(IniReadInteger(ini, "RESULT", "RowCount", 2), 2);
    EXPECT_TRUE(IniReadBool(ini, "RESULT", "YesMetaTow", true));
    EXPECT_FALSE(FileExists(ini));
}

TEST_F(IniFileTest, FirstWriteCreatesTheFile)
{
    IniWriteInteger(ini, "RESULT", "RowCount", -12);
    IniWriteBool(ini, "RESULT", "YesMetaTow", true);
    IniWriteBool(ini, "RESULT", "Off", false);
    IniWriteString(ini, "RESULT", "MetaTow", "  2.5  ");
    EXPECT_EQ(tmp.Get("wMorvane.ini"), "[RESULT]\r\nRowCount=-12\r\nYesMetaTow=1\r\nOff=0\r\nMetaTow=2.5\r\n");
    EXPECT_EQ(IniReadString(ini, "result", "metatow", "x"), "2.5");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"wMorvane.ini"});
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans)
{
    struct Case {
        const char* stored;  // nullptr: the key is missing
        int32_t integer;     // read with the default 9
        bool boolDefFalse, boolDefTrue;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"5", 5, true, true},
        {"-7", -7, true, true},
        {"+3", 3, true, true},
        {"0", 0, false, false},
        {"2", 2, true, true},
        {"  42  ", 42, true, true},
        {"0x1F", 31, true, true},
        {"0XfF", 255, true, true},
        {"$ff", 255, true, true},
        {"0xFFFFFFFF", -1, true, true},
        {"-2147483648", INT32_MIN, true, true},
        {"x10", 9, false, true},
        {"12abc", 9, false, true},
        {"word", 9, false, true},
        {"1.5", 9, false, true},
        {"2147483648", 9, false, true},
        {"", 9, false, true},
        {nullptr, 9, false, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::string label = c.stored ? "\"" + std::string(c.stored) + "\"" : "missing";
        tmp.Put("wMorvane.ini", c.stored ? "[RESULT]\r\nV=" + std::string(c.stored) + "\r\n" : "[RESULT]\r\n");
        EXPECT_EQ(IniReadInteger(ini, "RESULT", "V", 9), c.integer) << label;
        EXPECT_EQ(IniReadBool(ini, "RESULT", "V", false), c.boolDefFalse) << label;
        EXPECT_EQ(IniReadBool(ini, "RESULT", "V", true), c.boolDefTrue) << label;
    }
}

TEST_F(IniFileTest, EmptyValueReadsEmptyNotDefault)
{
    tmp.Put("wMorvane.ini", "[RESULT]\r\nMetaTow=   \r\n");
    EXPECT_EQ(IniReadString(ini, "RESULT", "MetaTow", "1"), "");
    EXPECT_EQ(IniReadInteger(ini, "RESULT", "MetaTow", 4), 4);
}

TEST_F(IniFileTest, WriteKeepsTheRestOfAnEditedFile)
{
    const std::string before = "; my notes\r\n[RESULT]\r\nRowCount = 3\nodd\r\r\n[Other]\r\nX=1";
    tmp.Put("wMorvane.ini", before);
    IniWriteInteger(ini, "RESULT", "rowcount", 4);
    IniWriteString(ini, "Other", "Y", "2");
    EXPECT_EQ(tmp.Get("wMorvane.ini"), "; my notes\r\n[RESULT]\r\nRowCount = 4\nodd\r\r\n[Other]\r\nX=1\r\nY=2\r\n");
}

TEST_F(IniFileTest, UnwritableFileIsReportedByPath)
{
    std::filesystem::create_directory(ini);
    try {
        IniWriteString(ini, "RESULT", "SpeedFleet", "1");
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(ini), std::string::npos) << e.what();
    }
}

}  // namespace

TEST_F(IniFileTest, SeveralValuesInOneReplace)
{
    tmp.Put("wMorvane.ini", "[Other]\r\nX=1\r\n[RESULT]\r\nRowCount=2\r\n");
    IniWriteValues(
        ini,
        {{"RESULT", "RowCount", "5"}, {"COMMON", "A", " b "}, {"RESULT", "SpeedFleet", "1.5"}, {"COMMON", "A", "c"}});
    EXPECT_EQ(tmp.Get("wMorvane.ini"),
              "[Other]\r\nX=1\r\n[RESULT]\r\nRowCount=5\r\nSpeedFleet=1.5\r\n\r\n[COMMON]\r\nA=c\r\n");
    EXPECT_EQ(tmp.Names(), std::set<std::string>{"wMorvane.ini"});
}

// A settings file that is there but cannot be read is left as it is, not replaced by one that
// holds only the values written; and it is never read as one without values, which would give
// every default (a row count of 2 that cuts the table).
TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    const UnreadableFile unreadable(ini);
    ExpectFileErrorNaming([&] { IniWriteString(ini, "RESULT", "RowCount", "3"); }, ini);
    EXPECT_TRUE(unreadable.Unchanged());
}

TEST_F(IniFileTest, ReadingAFileThatIsThereButCannotBeReadIsAnError)
{
    const UnreadableFile unreadable(ini);
    ExpectFileErrorNaming([&] { IniReadInteger(ini, "RESULT", "RowCount", 2); }, ini);
    ExpectFileErrorNaming([&] { IniReadString(ini, "RESULT", "SpeedFleet", "0.00"); }, ini);
    ExpectFileErrorNaming([&] { IniReadBool(ini, "RESULT", "YesMetaTow", false); }, ini);
    EXPECT_TRUE(unreadable.Unchanged());
    std::filesystem::create_directory(tmp.Path("folder.ini"));
    ExpectFileErrorNaming([&] { IniReadInteger(tmp.Path("folder.ini"), "RESULT", "RowCount", 2); },
                          tmp.Path("folder.ini"));
}
