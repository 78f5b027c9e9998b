// The built-in sort list of music fonts and the dynamics test.
#include <gtest/gtest.h>

#include "commandglobals.h"
#include "tcsorttables.h"

namespace {

// Builds the font sort tables and checks their ranks, their lookup by name and the test for
// dynamics characters. Load combines the built-in list, the document's music font and a
// comma-separated list of additional fonts. It asks a callback such as Fonts for the name of font
// 0, and must run before Find or isMusicFont is used. The dynamics test needs no tables but
// depends on a global layout switch.
AnsiString Fonts(int font) {
    return font == 0 ? "Maestro Custom" : "";
}

TEST(TCSortTables, BuiltInRanks) {
    TCSortTables t;
    t.Load("", Fonts);
    ASSERT_TRUE(t.loaded);
    const TSortTables* engraver = t.Find("Engraver Font Set");
    const TSortTables* petrucci = t.Find("Petrucci");
    const TSortTables* tamburo = t.Find("Tamburo");
    ASSERT_TRUE(engraver && petrucci && tamburo);
    EXPECT_EQ(engraver->fontClass, '1');
    EXPECT_EQ(tamburo->fontClass, '6');
    struct Case {
        const TSortTables* table;
        int code, rank;
    } const cases[] = {
        {engraver, 0xAF, 1},   {engraver, 0xB8, 2},   {engraver, 0x70, 4},   {engraver, 0x30, 22},
        {engraver, 0x27, 96}, // row 19 lists it again: the first rank stays
        {engraver, 0xDA, 179}, {engraver, 0x01, 180}, {engraver, 0x02, 181}, {engraver, 0xFF, 92},
        {petrucci, 0xDA, 170}, {petrucci, 0x71, 47},  {petrucci, 0x01, 171}, {tamburo, 0x41, 0x41},
        {tamburo, 0x01, 1},    {tamburo, 0xFF, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table->ranks[c.code], c.rank) << c.table->name.std_str() << " " << c.code;
    // Every table ranks each code once; the unlisted codes of Engraver Font Set come last in code order.
    int unlisted = 0;
    // Codes 1 to 255 are ranked and 179 of them are listed, which leaves 255 - 179 = 76. They take
    // ranks 180 and up, starting with code 1.
    for (int c = 1; c < 256; ++c)
        unlisted += engraver->ranks[c] > 179;
    EXPECT_EQ(unlisted, 76);
    for (int c = 2; c < 256; ++c) {
        EXPECT_GE(tamburo->ranks[c], 1);
        EXPECT_EQ(tamburo->ranks[c], c);
    }
}

TEST(TCSortTables, TablesAndAliases) {
    TCSortTables t;
    // The blanks around both names are dropped, as the lookups of "Foo Font" and "Bar" below show.
    t.Load(" Foo Font , Bar ", Fonts);
    // 29 listed, the document's music font, 4 + 4 aliases, 2 additional, Toccata.
    EXPECT_EQ(t.tables.size(), 29u + 1u + 8u + 2u + 1u);
    const TSortTables* own = t.Find("Maestro Custom");
    ASSERT_NE(own, nullptr);
    // The document's own font has the number 1 as its class, while listed and additional fonts
    // carry digit characters.
    EXPECT_EQ(own->fontClass, 1);
    EXPECT_EQ(own->ranks[0xAF], 1);
    const TSortTables* foo = t.Find("Foo Font");
    const TSortTables* bar = t.Find("Bar");
    const TSortTables* maestro = t.Find("Maestro Wide");
    ASSERT_TRUE(foo && bar && maestro);
    EXPECT_EQ(foo->fontClass, '5');
    // An additional font ranks this code as Petrucci does, at 170, whereas Maestro Wide follows
    // Engraver Font Set with 179.
    EXPECT_EQ(foo->ranks[0xDA], 170);
    EXPECT_EQ(maestro->ranks[0xDA], 179);
    EXPECT_EQ(t.tables.back().name.std_str(), "Toccata");
    EXPECT_TRUE(t.isMusicFont("petrucci"));
    EXPECT_TRUE(t.isMusicFont("FOO FONT"));
    EXPECT_FALSE(t.isMusicFont("Times"));
    EXPECT_EQ(t.Find("petrucci"), nullptr); // ranking needs the exact name

    // A listed music font as font 0, or a font 0 without a name, adds no table of its own.
    TCSortTables listed;
    listed.Load("", [](int) { return AnsiString("Petrucci"); });
    EXPECT_EQ(listed.tables.size(), 29u + 8u + 1u);
    TCSortTables unnamed;
    unnamed.Load("", [](int) { return AnsiString(); });
    EXPECT_EQ(unnamed.tables.size(), 29u + 8u + 1u);
    EXPECT_FALSE(unnamed.isMusicFont(""));
}

TEST(TCSortTables, DynamicsCharacters) {
    // The switch is shared with other code, so its value is put back at the end.
    const bool saved = GUsingStandardMusicFontLayout;
    GUsingStandardMusicFontLayout = false;
    struct Case {
        int code;
        const char* font;
        bool dynamics;
    } const cases[] = {
        {'p', "Maestro", true},  {'f', "Maestro", true},  {0xB9, "Maestro", true}, {0x170, "Maestro", true},
        {'q', "Maestro", false}, {'n', "Maestro", false}, {'n', "Toccata", true},  {0xE520, "Maestro", false},
    };
    // 0x170 counts as 'p' (0x70), so its higher bits do not matter, and 'n' counts only in
    // Toccata.
    for (const auto& c : cases)
        EXPECT_EQ(isDynamicsChar(c.code, c.font), c.dynamics) << c.code << " " << c.font;
    // Now the codes from 0xE520 to 0xE53D count and a plain 'p' does not, but Toccata keeps its
    // letters.
    GUsingStandardMusicFontLayout = true;
    EXPECT_TRUE(isDynamicsChar(0xE520, "Bravura"));
    EXPECT_TRUE(isDynamicsChar(0xE53D, "Bravura"));
    EXPECT_FALSE(isDynamicsChar(0xE53E, "Bravura"));
    EXPECT_FALSE(isDynamicsChar('p', "Bravura"));
    EXPECT_TRUE(isDynamicsChar('n', "Toccata"));
    GUsingStandardMusicFontLayout = saved;
}

} // namespace
