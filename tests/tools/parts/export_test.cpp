// The export's numbers and cells, and the save that replaces the file only once it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export.h"

namespace {

// Checks how exported numbers and cells are written as text, and how the finished text is put on
// disk. Numbers come in as whole thousandths and are cut, not rounded, yet keep three digits:
// 341333 with 2 decimals gives 341.330. The largest int64 value must also come through without
// overflow.
TEST(ExportNumber, CutsToTheDecimalsAndWritesThreeDigits) {
    struct Case {
        int64_t thousandths;
        int decimals;
        char decimal;
        const char* text;
    } const cases[] = {
        {341333, 0, '.', "341.000"}, {341333, 2, '.', "341.330"},
        {341333, 3, ',', "341,333"}, {0, 2, '.', "0.000"},
        {-1500, 3, '.', "-1.500"},   {9223372036854775807, 3, '.', "9223372036854775.807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportNumber(c.thousandths, c.decimals, c.decimal), c.text);
}

// Only the separator in use forces quotes, so "a,b" stays bare when cells are split by semicolons.
// Quotes inside a cell are doubled.
TEST(ExportCell, QuotesWhatWouldOtherwiseSplitOrEndACell) {
    struct Case {
        const char *text, *cell;
        char separator;
    } const cases[] = {
        {"Flute", "Flute", ','},
        {"a,b", "\"a,b\"", ','},
        {"a,b", "a,b", ';'},
        {"a;b", "\"a;b\"", ';'},
        {"say \"x\"", "\"say \"\"x\"\"\"", ','},
        {"a\nb", "\"a\nb\"", ','},
        {"a\rb", "\"a\rb\"", ','},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportCell(c.text, c.separator), c.cell) << c.text;
}

TEST(SafeSave, ReplacesARegularFileAndRefusesAnythingElse) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "safesave_test";
    // Leftovers of an aborted run would upset the entry count at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    const std::filesystem::path file = dir / "out.csv";
    ASSERT_TRUE(SafeSave(file.string(), "new"));
    // The second save meets an existing file and must replace its content, not append to it.
    ASSERT_TRUE(SafeSave(file.string(), "newer"));
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    EXPECT_EQ(s.str(), "newer");
    EXPECT_FALSE(SafeSave((dir / "sub").string(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    // A missing parent folder makes the save fail; it is not created.
    EXPECT_FALSE(SafeSave((dir / "none" / "out.csv").string(), "x"));
    // Nothing is left beside the file.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        entries += e.path() != dir / "sub";
    // Only out.csv may remain besides the folder, so a leftover temporary file would make this 2.
    EXPECT_EQ(entries, 1);
    std::filesystem::remove_all(dir);
}

} // namespace
