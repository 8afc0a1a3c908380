// The data folder where Windows names one folder in several ways.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/datadir.h"
#include "store/tests/tempdir.h"

namespace fs = std::filesystem;

namespace {

// %TEMP% is often given in 8.3 form (C:\Users\LONGNA~1\AppData\Local\Temp) while the program's
// folder comes in its long form, with the other separator or another case.
TEST(InTemporaryFolder, ShortNamesSeparatorsAndCaseNameTheSameFolder)
{
    TempFolder tmp;
    const std::string temp = tmp.Path("Temporary Files Of A Long User Name");
    const std::string program = temp + "/Temp1_wMorvane-1.3-win64.zip/wMorvane-1.3-win64";
    fs::create_directories(PathOf(program));
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD n = ::GetShortPathNameW(PathOf(temp).c_str(), shortName.data(), MAX_PATH);
    ASSERT_GT(n, 0u) << "GetShortPathNameW failed: " << ::GetLastError();
    shortName.resize(n);
    const std::string shortTemp = Utf8Of(fs::path(shortName));

    std::string backslashed = program;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    std::string upper = temp;
    for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    const struct {
        const char* name;
        std::string dir, temp;
    } rows[] = {
        {"%TEMP% in its short form", program, shortTemp},
        {"backslashes", backslashed, temp},
        {"another case", program, upper},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(InTemporaryFolder(r.dir, {r.temp})) << r.dir << " under " << r.temp;
    }
    EXPECT_FALSE(InTemporaryFolder(tmp.Dir(), {shortTemp}));
}

}  // namespace
