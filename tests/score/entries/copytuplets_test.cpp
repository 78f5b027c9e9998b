// Tuplet copying between layers of scores written by hand: which target entries receive the source's
// tuplet records, and frames that are missing, empty or shorter.
#include "copytuplets.h"

#include "entryframes.h"
#include "fxgeneric.h"
#include "pdk_records_entries.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <string>

namespace {

constexpr unsigned int kTuplet = MAKETAG('E', '\x03', 'T', 'P');

struct CopyTupletsTest : ScoreTest {
    // Adds the staves and the measure that each score needs, so the tests write only the music
    // lines.
    void Build(const std::string& music) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1\n" + music, &error))
            << error.Text();
    }
    // Per entry of the layer (0..3) of the slot: "-" or the tuplets' "n:m" at incis 0, 1, ...
    std::string Tuplets(int slot, int layer) {
        // Starts as null pointers, so a frame that is not loaded ends the loop at once and gives
        // an empty string. The layer indexes this array and must be 0 to 3.
        EXTGF2005a* f[4] = {};
        LoadFourPTGFs(0, 1, slot, f);
        std::string out;
        for (int i = 0; f[layer] && i < f[layer]->count; ++i) {
            std::string one;
            EDTTuplet2005 t;
            // An entry can start several tuplets, numbered from inci 0 without gaps; the first
            // failed load ends the list.
            for (int inci = 0;
                 fx_loadentrydetail(kTuplet, int(f[layer]->entries[i].entryNumber), inci, &t, sizeof t);
                 ++inci)
                one +=
                    (one.empty() ? "" : ",") + std::to_string(t.symbolicNum) + ":" + std::to_string(t.refNum);
            out += (i ? " " : "") + (one.empty() ? std::string("-") : one);
        }
        // Frees the four frames on the way out; the text has been built by then and needs none of
        // them.
        FreeFourPTGFs(f);
        return out;
    }
};

TEST_F(CopyTupletsTest, TupletStartsGiveTheirRecordsToTheEntriesAtTheSameIndex) {
    // Source and target both have ten entries but different durations. The target has no tuplets
    // to shorten its notes, so it lasts longer than the measure and needs the word overfull.
    Build("music 1 1\n [3:2/8 A5:8 G5:8 F5:8] C5:4 [5:4/16 C5:16 D5:16 E5:16 F5:16 G5:16] r:4\n"
          "music 2 1\n overfull C4:8 D4:8 E4:8 F4:4 G4:16 A4:16 B4:16 C5:16 D5:16 r:4\n"
          "music 2 1 layer 2\n C4:1\n");
    const std::string before2 = Tuplets(2, 0);
    CopyTuplets(1, 0, 1, 0, 2, 0);
    EXPECT_EQ(Tuplets(2, 0), Tuplets(1, 0));
    // Makes sure the match comes from the copy and was not there before it.
    EXPECT_NE(Tuplets(2, 0), before2);
    // The source's tuplets start at indexes 0 and 4, and the records land there although the
    // target's notes differ in length.
    EXPECT_EQ(Tuplets(2, 0), "3:2 - - - 5:4 - - - - -");
    // The shorter layer 2 takes the first tuplet only.
    CopyTuplets(1, 0, 1, 0, 2, 1);
    // With one entry there is no index 4 to receive the 5:4.
    EXPECT_EQ(Tuplets(2, 1), "3:2");
}

TEST_F(CopyTupletsTest, MissingOrEmptyFramesCopyNothing) {
    Build("music 1 1\n [3:2/8 A5:8 G5:8 F5:8] C5:4 D5:2\n"
          "music 2 1\n overfull C4:8 D4:8 E4:8 F4:4 G4:2\n");
    // Layers count from 0, so 4 is the first one out of range. Slot 7 does not exist in the score
    // built above.
    struct Case {
        const char* name;
        int fromSlot, fromLayer, toSlot, toLayer;
    } cases[] = {{"empty source layer", 1, 2, 2, 0},
                 {"missing target layer", 1, 0, 2, 3},
                 {"no such slot", 1, 0, 7, 0},
                 {"layer out of range", 1, 0, 2, 4},
                 {"negative layer", 1, -1, 2, 0}};
    for (const Case& c : cases) {
        CopyTuplets(1, 0, c.fromSlot, c.fromLayer, c.toSlot, c.toLayer);
        // All cases run on the same score, so a record copied by mistake would also show in the
        // cases after it.
        EXPECT_EQ(Tuplets(2, 0), "- - - - -") << c.name;
    }
}

} // namespace
