// The host's own commands: the tool switches, copy, paste and clear over the one music clipboard,
// the note spacing, the old-style menu forms, and the refusal of what the host does not know.
#include "commands/hostcommands.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/clipboard.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "freshstore.h"
#include "frames/entryframes.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"

namespace {

// Packs four characters with the first in the highest byte, so "copy" becomes 0x636F7079. The
// parameter takes a literal of exactly four characters plus its zero; another length does not
// compile. The uint8_t casts keep a negative char from spreading its sign over the other bytes.
constexpr int32_t Tag(const char (&t)[5]) {
    return int32_t((uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
                   (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3])));
}
// Puts the menu in the upper 16 bits and the item in the lower, then negates: menu 550, item 11
// becomes -36044811. The sign keeps this form apart from the tags, which are positive for ASCII
// letters.
constexpr int32_t Old(int menu, int item) {
    return -int32_t((uint32_t(menu) << 16) | uint32_t(item));
}

// Gives the command tests two staves of three measures with a triplet, a whole rest and plain
// notes, so that a cell's content shows where it came from. The usual path is to select, run a
// command, then compare cells, the undo edits or the command log. Selection and command state are
// reset on both sides of a test, because the tests rely on starting with nothing selected, nothing
// copied and an empty log.
struct HostCommands : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        host::commands::Reset();
        host::selection::Clear();
        host::scoretext::ParseError error;
        ASSERT_TRUE(
            host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1-3\n"
                                           "music 1 1\n C4:4 D4:4 [3:2/8 E4:8 F4:8 G4:8] A4:4 | B4:1\n"
                                           "music 2 1\n G3:2 A3:2 | r:1 | F3:1\n",
                                           &error))
            << error.Text();
    }
    void TearDown() override {
        host::frames::ForgetFrames();
        host::commands::Reset();
        host::selection::Clear();
        FreshStore::TearDown();
    }
    // The end position 0x7FFFFFFF lies past the end of the measures used here, so the selection
    // takes whole measures. A failed ASSERT leaves only this helper; the test itself goes on.
    static void Select(int slot1, int slot2, int m1, int m2) {
        ASSERT_TRUE(host::selection::Select(
            {{0, int16_t(slot1), int16_t(m1), 0}, {0, int16_t(slot2), int16_t(m2), 0x7FFFFFFF}}));
    }
    // The cell's entries as duration/first level pairs, a "t" after an entry that starts a tuplet.
    static std::string Cell(int staff, int measure) {
        std::string text;
        for (const EXENTRY& e : host::frames::ReadCell({staff, measure, 0})) {
            // An entry without notes shows 99 as its level, so a whole rest reads "4096/99".
            text += std::to_string(e.duration) + "/" + std::to_string(e.numNotes ? e.notes[0].harmLev : 99);
            if (!host::frames::ReadTuplets(e.entryNumber).empty()) text += "t";
            text += " ";
        }
        return text;
    }
    static std::string Music() { return host::scoretext::Dump(); }
};

TEST_F(HostCommands, CopyAndPasteReplaceTheDestinationInOneUndoEdit) {
    Select(1, 1, 1, 1);
    EXPECT_EQ(FX_ExecuteMenuItem(Tag("copy"), FX_VERSION), 1);
    Select(2, 2, 3, 3);
    // Taken before the paste, so that emptying the destination and filling it must show up as a
    // single committed edit.
    const size_t edits = host::CommittedEdits().size();
    EXPECT_EQ(FX_ExecuteMenuItem(Tag("past"), FX_VERSION), 1);
    ASSERT_EQ(host::CommittedEdits().size(), edits + 1);
    EXPECT_EQ(host::CommittedEdits().back(), "Paste");
    // Staff 2, measure 3 now holds staff 1's first measure, tuplet and all; the source stays.
    const std::string source = Cell(1, 1);
    // Levels count from C4 as 0, so A4 is 5. The triplet's notes keep their written duration of
    // 512, and the "t" marks only the first of them.
    EXPECT_EQ(source, "1024/0 1024/1 512/2t 512/3 512/4 1024/5 ");
    EXPECT_EQ(Cell(2, 3), source);
    // The neighbouring measure keeps its whole rest, so the paste stayed inside the selection.
    EXPECT_EQ(Cell(2, 2), "4096/99 ");
}

// Pasted into a measure of another key, music keeps its pitch; the copy is taken as it stood.
TEST_F(HostCommands, APasteIntoAnotherKeyKeepsThePitch) {
    // Drops the fixture's score, since this test needs measures in different keys.
    Reset();
    host::scoretext::ParseError error;
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nmeasure 1 key C\nmeasure 2 key G\nmeasure 3 key Bb\n"
                                               "music 1 1\n C4:4 E4:4 F4:4 Bb4:4\n",
                                               &error))
        << error.Text();
    Select(1, 1, 1, 1);
    EXPECT_EQ(FX_ExecuteMenuItem(Tag("copy"), FX_VERSION), 1);
    // One copy serves both pastes, so pasting must not use up the clip.
    for (int m : {2, 3}) {
        Select(1, 1, m, m);
        EXPECT_EQ(FX_ExecuteMenuItem(Tag("past"), FX_VERSION), 1);
    }
    const std::string music = Music();
    // The comparison starts at the music, leaving out the staff and measure lines. F4 in G and E4
    // in Bb are the telling notes, as those signatures would alter them.
    EXPECT_EQ(music.substr(music.find("music ")),
              "music 1 1\n  C4:4 E4:4 F4:4 Bb4:4 |\n  C4:4 E4:4 F4:4 Bb4:4 |\n  C4:4 E4:4 F4:4 Bb4:4\n");
}

TEST_F(HostCommands, ClearEmptiesTheSelectedMeasuresOnly) {
    Select(1, 2, 2, 2);
    EXPECT_EQ(FX_ExecuteMenuItem(Tag("MECl"), FX_VERSION), 1);
    EXPECT_EQ(host::CommittedEdits().back(), "Clear");
    // A cleared cell holds no entries at all, not even a rest.
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Cell(2, 2), "");
    EXPECT_NE(Cell(1, 1), "");
    EXPECT_NE(Cell(2, 3), "");
}

TEST_F(HostCommands, OldStyleMenuItemsDoTheWorkOfTheirCommands) {
    struct Case {
        int32_t raw;
        std::string tool; // the tool it switches to, or empty
    };
    const Case cases[] = {{Old(550, 11), "TOMs"},
                          {Old(550, 10), "TOEd"},
                          {Old(212, 3), "MUTi"},
                          {Tag("TOSe"), "TOSe"},
                          {Tag("TOPg"), "TOPg"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FX_ExecuteMenuItem(c.raw, FX_VERSION), 1) << c.tool;
        EXPECT_EQ(host::commands::CurrentTool(), c.tool);
    }
    for (const int copyItem : {6, 7, 9, 10}) {
        host::commands::Reset();
        // The reset just before means that a clip found afterwards came from this item alone. The
        // source is the whole note B4.
        Select(1, 1, 2, 2);
        ASSERT_EQ(FX_ExecuteMenuItem(Old(602, copyItem), FX_VERSION), 1) << copyItem;
        EXPECT_NE(host::clipboard::Current(), 0u);
    }
    for (const int pasteItem : {8, 13, 14, 16}) {
        Select(2, 2, 1, 1);
        EXPECT_EQ(FX_ExecuteMenuItem(Old(602, pasteItem), FX_VERSION), 1) << pasteItem;
    }
    // Four pastes into one cell still leave a single B4, because a paste replaces what is there
    // and does not add to it.
    EXPECT_EQ(Cell(2, 1), Cell(1, 2));
    EXPECT_EQ(host::clipboard::ClipCount(), 1u) << "one clip for the host's copy";
    for (const int32_t clear : {Old(403, 1), Old(404, 5)}) {
        Select(2, 2, 1, 1);
        EXPECT_EQ(FX_ExecuteMenuItem(clear, FX_VERSION), 1);
    }
    EXPECT_EQ(FX_ExecuteMenuItem(Old(213, 2), FX_VERSION), 1);
    // This command is logged under its menu and item numbers.
    EXPECT_EQ(host::commands::Log().back().name, "menu 213 item 2");
}

TEST_F(HostCommands, UnknownCommandsAndCommandsWithoutTheirSelectionAreRefusedAndRecorded) {
    // The first two are commands the host does not know. The other four are known but need a
    // selection, and the fixture starts without one.
    const int32_t refused[] = {Tag("ZZZZ"), Old(602, 99), Tag("copy"), Tag("past"), Tag("MECl"), Tag("MSpN")};
    const std::string before = host::scoretext::Dump();
    for (const int32_t raw : refused)
        EXPECT_EQ(FX_ExecuteMenuItem(raw, FX_VERSION), 0) << host::commands::CommandName(raw);
    // Refused commands are logged too, one record for each call.
    ASSERT_EQ(host::commands::Log().size(), std::size(refused));
    for (const auto& e : host::commands::Log())
        EXPECT_FALSE(e.done) << e.name;
    Select(1, 1, 1, 1);
    // With a selection in place the empty clipboard is the only thing left to refuse the paste.
    EXPECT_EQ(FX_ExecuteMenuItem(Tag("past"), FX_VERSION), 0) << "nothing copied yet";
    EXPECT_EQ(host::scoretext::Dump(), before);
    EXPECT_EQ(host::UndoDepth(), 0);
}

TEST_F(HostCommands, KitCopyCallsUseClipsOfTheirOwn) {
    // Copies measure 1 of slot 2 from its start to past its end; the token returned stands for the
    // clip until it is disposed of.
    FINREGION from{{0, 2, 1, 0}, {0, 2, 1, 0x7FFFFFFF}, 1, 1};
    const FXClipToken clip = FX_CopyCutMusic(&from, 1, 0x12000000);
    ASSERT_NE(clip, 0u);
    FINREGION to{{0, 1, 2, 0}, {0, 1, 2, 0x7FFFFFFF}, 1, 1};
    EXPECT_EQ(FX_InsertMergeMusic(clip, &to, 1, 0x12000000), 0) << "merging is not offered";
    // The third argument chooses between merging (1) and replacing (0). The refused merge leaves
    // the clip usable for this call.
    EXPECT_EQ(FX_InsertMergeMusic(clip, &to, 0, 0x12000000), 1);
    EXPECT_EQ(Cell(1, 2), Cell(2, 1));
    EXPECT_EQ(host::clipboard::Current(), 0u) << "the host's own clip is untouched";
    EXPECT_EQ(FX_DisposeHostClipFileToken(clip, 0x12000000), 1);
    // The token ends with the first disposal, so a second one and a later insertion both return 0.
    EXPECT_EQ(FX_DisposeHostClipFileToken(clip, 0x12000000), 0);
    EXPECT_EQ(FX_InsertMergeMusic(clip, &to, 0, 0x12000000), 0);
    // The score has no slot 9, so there is nothing to copy and the token is 0, as it is for a null
    // region.
    FINREGION outside{{0, 9, 1, 0}, {0, 9, 1, 0}, 1, 1};
    EXPECT_EQ(FX_CopyCutMusic(&outside, 1, 0x12000000), 0u);
    EXPECT_EQ(FX_CopyCutMusic(nullptr, 1, 0x12000000), 0u);
}

TEST_F(HostCommands, APasteIsRolledBackWithItsUndoEdit) {
    Select(1, 1, 1, 1);
    ASSERT_EQ(FX_ExecuteMenuItem(Tag("copy"), FX_VERSION), 1);
    const std::string before = host::scoretext::Dump();
    // The outer edit is opened before the paste, so the paste's own edit lies inside it and goes
    // when the outer one is cancelled.
    host::StartUndoEdit("outer");
    Select(2, 2, 2, 2);
    ASSERT_EQ(FX_ExecuteMenuItem(Tag("past"), FX_VERSION), 1);
    // Without this check the last comparison would also pass if the paste had done nothing.
    EXPECT_NE(host::scoretext::Dump(), before);
    host::CancelUndoEdit();
    EXPECT_EQ(host::scoretext::Dump(), before);
}

} // namespace
