// Page graphics and page texts carried between documents: paths cut into chained pieces and read
// back whole, the records created anew under the page, and records that are missing.
#include "pagegraphics.h"
#include "pagetextu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "fxgeneric.h"

namespace {

// Saves page graphics and page texts through the library's own calls, loads them back by page and
// index, and compares the fields. The graphics tests also read the stored records directly to
// check how they are linked: the word at byte 10 of a graphic's record names its file record, and
// the word at byte 4 of the file record names its path chain. Saves on one page take successive
// indexes, so the looping tests call Reset before each case and then count from index 0 again.
constexpr unsigned int kPageGraphic = MAKETAG('O', '\x03', 'p', 'g');
constexpr unsigned int kFile = MAKETAG('o', 't', 'F', 'd');
constexpr unsigned int kPath = MAKETAG('o', 't', 'F', 'p');

using PageGraphicsTest = ScoreTest;

// Copies the two bytes instead of casting the pointer, because a byte array gives no alignment for
// an int16_t. The value is signed, so a stored 65535 comes back as -1.
int16_t I16(const uint8_t* bytes, size_t at) {
    int16_t v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

// The pieces of the path chain `id` as stored, each up to its first zero.
std::vector<std::string> Pieces(int id) {
    std::vector<std::string> out;
    char piece[12];
    // Reading stops at the first index that does not load, so an id without a chain gives an empty
    // list. A full piece has no closing zero, which is why the length is bounded by the buffer's
    // size.
    for (int inci = 0; fx_loadother(kPath, id, inci, piece, sizeof piece); ++inci)
        out.emplace_back(piece, strnlen(piece, sizeof piece));
    return out;
}

TEST_F(PageGraphicsTest, PathsAreChainedInPiecesOfTwelveAndReadBackWhole) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    // The lengths sit on the edges of a piece: 24 letters fill two pieces with no empty third, and
    // 25 put a single letter into a third.
    struct Case {
        int length;
        std::vector<std::string> pieces;
    } cases[] = {{0, {}},
                 {1, {"a"}},
                 {12, {"abcdefghijkl"}},
                 {24, {"abcdefghijkl", "mnopqrstuvwx"}},
                 {25, {"abcdefghijkl", "mnopqrstuvwx", "y"}}};
    for (const Case& c : cases) {
        Reset();
        TPageGraphics g;
        g.path = AnsiString(alphabet.substr(0, size_t(c.length)));
        g.page = 3;
        // These two marker bytes lie outside the link words at record byte 10 and file byte 4, so
        // they must come back as they were set.
        g.record[0] = 0x5A;
        g.file[8] = 0x77;
        ASSERT_TRUE(fx_savepagegraphics(g)) << c.length;

        TPageGraphics back;
        ASSERT_TRUE(fx_loadpagegraphics(3, back, 0)) << c.length;
        EXPECT_EQ(back.path.std_str(), g.path.std_str()) << c.length;
        EXPECT_EQ(back.page, 3);
        const uint8_t recordByte = back.record[0], fileByte = back.file[8];
        EXPECT_EQ(recordByte, 0x5A);
        EXPECT_EQ(fileByte, 0x77);
        const int pathId = I16(back.file, 4);
        // An empty path has no chain. Its link is 65535, which I16 returns as -1, hence the cast,
        // and Pieces then finds nothing under that id.
        if (c.length == 0) {
            EXPECT_EQ(uint16_t(pathId), 65535u);
        }
        EXPECT_EQ(Pieces(pathId), c.pieces) << c.length;
        uint8_t file[12];
        EXPECT_TRUE(fx_loadother(kFile, I16(back.record, 10), 0, file, sizeof file));
    }
}

// Saving the same object twice on one page must give two graphics with separate file records and
// separate path chains; a shared chain would let the second path overwrite the first.
TEST_F(PageGraphicsTest, EachSaveCreatesItsOwnRecords) {
    TPageGraphics g;
    g.page = 2;
    g.path = "Macintosh HD:Pictures:one.pdf";
    ASSERT_TRUE(fx_savepagegraphics(g));
    g.path = "two.pdf";
    ASSERT_TRUE(fx_savepagegraphics(g));
    TPageGraphics first, second;
    ASSERT_TRUE(fx_loadpagegraphics(2, first, 0));
    ASSERT_TRUE(fx_loadpagegraphics(2, second, 1));
    EXPECT_EQ(first.path.std_str(), "Macintosh HD:Pictures:one.pdf");
    EXPECT_EQ(second.path.std_str(), "two.pdf");
    EXPECT_NE(I16(first.record, 10), I16(second.record, 10));
    EXPECT_NE(I16(first.file, 4), I16(second.file, 4));
}

// A load that fails leaves the caller's page and path untouched.
TEST_F(PageGraphicsTest, MissingRecords) {
    TPageGraphics g;
    g.page = 9;
    g.path = "kept";
    EXPECT_FALSE(fx_loadpagegraphics(1, g, 0));
    EXPECT_EQ(g.page, 9);
    EXPECT_EQ(g.path.std_str(), "kept");

    // A page graphic whose file record is gone loads with an empty path.
    uint8_t record[36] = {};
    // On a little-endian machine this makes the word at byte 10 equal to 40, a file record that
    // this test never stores.
    record[10] = 40;
    ASSERT_TRUE(fx_saveother(kPageGraphic, 1, 0, record, sizeof record));
    // g still holds page 9 and the path "kept", so the checks below show that a successful load
    // replaces both.
    ASSERT_TRUE(fx_loadpagegraphics(1, g, 0));
    EXPECT_EQ(g.path.std_str(), "");
    EXPECT_EQ(g.page, 1);
}

using PageTextTest = ScoreTest;

TEST_F(PageTextTest, TextsRoundTripThroughNewBlocks) {
    const char16_t* texts[] = {u"", u"Title", u"^font(Times)^size(24)Sonate \u00e9t\u00e9 \u266f"};
    for (const char16_t* text : texts) {
        Reset();
        TPageTextU t;
        t.page = 4;
        t.text = eu16string(reinterpret_cast<const unsigned short*>(text));
        t.record.textBlock = 17; // replaced by the new block
        t.record.reserved2[5] = 0x33;
        t.block.word8 = 100;
        ASSERT_TRUE(fx_savepagetext(t));
        // The second save of the same object has to make a block of its own, which the differing
        // block numbers below confirm.
        ASSERT_TRUE(fx_savepagetext(t));

        TPageTextU first, second;
        ASSERT_TRUE(fx_loadpagetext(4, first, 0));
        ASSERT_TRUE(fx_loadpagetext(4, second, 1));
        EXPECT_EQ(fixture::U16(first.text), std::u16string(text));
        EXPECT_EQ(fixture::U16(second.text), std::u16string(text));
        EXPECT_EQ(first.page, 4);
        const int16_t block1 = first.record.textBlock, block2 = second.record.textBlock;
        EXPECT_NE(block1, 17);
        EXPECT_NE(block1, block2);
        const uint8_t kept = first.record.reserved2[5];
        EXPECT_EQ(kept, 0x33);
        const int16_t word8 = first.block.word8;
        EXPECT_EQ(word8, 100);
    }
}

TEST_F(PageTextTest, MissingPageTextDoesNotLoad) {
    TPageTextU t;
    t.page = 6;
    EXPECT_FALSE(fx_loadpagetext(1, t, 0));
    EXPECT_EQ(t.page, 6);
}

} // namespace
