// Shapes attached to entries follow their entries into another measure, whichever host path moves
// them (the rebar, a tool's own frame saves in either order), with the shapes' marks; read back as
// score text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edits/edits.h"
#include "framesfixture.h"
#include "pdk_calls.h"
#include "pdk_records_smartshapes.h"
#include "scoretext/scoretext.h"

namespace {

using Shapes = FramesStore;

void Build(const std::string& text) {
    host::scoretext::ParseError error;
    ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
}

// The dump from the first slur or shape line on (the records written as they stand included).
std::string ShapeLines() {
    const std::string dump = host::scoretext::Dump();
    const size_t slur = dump.find("\nslur "), shape = dump.find("\nshape ");
    const size_t at = std::min(slur, shape);
    return at == std::string::npos ? "" : dump.substr(at + 1);
}

void Rebar(int first, int last) {
    EREGION region{};
    region.start = {0, 1, int16_t(first), 0};
    region.end = {0, 1, int16_t(last), 0x7FFFFFFF};
    ASSERT_EQ(FX_RebarRegion(&region, 4, 0, 1, 0, 0), 1);
}

// The rebar carries G4 (5) into measure 2 and B4 (10) into measure 3: the ends naming them go along,
// the marks follow the spans (center shapes inside a hairpin's, none at its ends), a shape marked
// nowhere stays so, and one attached to the measure keeps its place.
TEST_F(Shapes, RebarCarriesTheEndsOfShapesWithTheirEntries) {
    Build("staff 1\nmeasure 1-3\nmusic 1 1\n"
          " overfull C4:4,id=1 D4:4,id=2 E4:4,id=3 F4:4,id=4 G4:4,id=5 |\n"
          " A4:4,id=6 B4:4,id=7 C5:4,id=8 B4:4,id=10 |\n"
          " r:2\n"
          "slur 1 1 1/1/4 1/1/5 notes\n"   // end carried over
          "slur 2 15 1/1/5 1/1/5 notes\n"  // both ends on the carried entry
          "shape 3 3 1/1/1 1/2/10 notes\n" // end carried on: measure 2 inside the span
          "shape 4 2 1/1/5 1/2/7 notes\n"  // start carried: measure 1 left, 2 an end
          "slur 5 0 1/1/3 1/1/5 notes marks=none\n"
          "shape 6 3 1/1/0 1/1/3072\n");
    Rebar(1, 3);
    EXPECT_EQ(ShapeLines(), "slur 1 1 1/1/4 1/2/5 notes\n"
                            "slur 2 15 1/2/5 1/2/5 notes\n"
                            "shape 3 3 1/1/1 1/3/10 notes\n"
                            "shape 4 2 1/2/5 1/2/7 notes\n"
                            "slur 5 0 1/1/3 1/2/5 notes marks=none\n"
                            "shape 6 3 1/1/0 1/1/3072\n");
    ExpectSound();
}

// A tool moves the first entry of measure 2 to the end of measure 1 with its own frames: saving the
// measure it leaves first (the entry is then in no cell for a while) or the one it joins first (the
// other's frame no longer holds it). The shapes' ends follow it back: a slur over both measures keeps
// measure 1's mark only, one starting on it now spans both.
TEST_F(Shapes, EndsFollowAnEntryMovedBackByFrameSaves) {
    for (const bool leavingFirst : {true, false}) {
        SCOPED_TRACE(leavingFirst ? "measure left saved first" : "measure joined saved first");
        Reset();
        host::frames::ForgetFrames();
        Build("staff 1\nmeasure 1-2\nmusic 1 1\n C4:2,id=1 D4:4,id=2 | E4:4,id=3 F4:2.,id=4\n"
              "slur 1 1 1/1/2 1/2/3 notes\n"
              "slur 2 1 1/2/3 1/2/4 notes\n"
              "shape 3 3 1/2/3 1/2/3 notes\n");
        EXTGF2005a* joins = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        EXTGF2005a* leaves = FX_LoadTGF(0, 1, 2, 0, 1, FX_VERSION);
        ASSERT_TRUE(joins && leaves);
        const EXENTRY moved = leaves->entries[0];
        ASSERT_EQ(FX_DeleteEXENTRY(leaves, 0, 1, FX_VERSION), 1);
        ASSERT_EQ(FX_InsertEXENTRY(joins, joins->count, 1, FX_VERSION), 1);
        joins->entries[joins->count - 1] = moved;
        for (EXTGF2005a* f : leavingFirst ? std::vector{leaves, joins} : std::vector{joins, leaves})
            ASSERT_EQ(FX_SaveTGF(f, FX_VERSION), 1);
        FX_FreeTGF(joins, FX_VERSION);
        FX_FreeTGF(leaves, FX_VERSION);
        EXPECT_EQ(ShapeLines(), "slur 1 1 1/1/2 1/1/3 notes\n"
                                "slur 2 1 1/1/3 1/2/4 notes\n"
                                "shape 3 3 1/1/3 1/1/3 notes\n");
        ExpectSound();
    }
}

// The host finds the shapes of a moved entry through an index it keeps across a run of saves: a
// shape made or changed between two saves is seen by the next; a cancelled edit restores
// the shapes and their marks as they were.
TEST_F(Shapes, ShapesChangedBetweenSavesAreFollowedAndACancelRestoresThem) {
    Build("staff 1\nmeasure 1-3\nmusic 1 1\n overfull C4:4,id=1 D4:4,id=2 E4:4,id=3 F4:4,id=4 G4:4,id=5 |\n"
          " overfull A4:4,id=6 B4:4,id=7 C5:4,id=8 D5:4,id=9 |\n r:1\n"
          "slur 1 1 1/1/4 1/1/5 notes\n");
    const host::Store before = host::TheStore();
    ASSERT_EQ(host::StartUndoEdit("test"), 1);
    Rebar(1, 2); // G4 (5) into measure 2, D5 (9) stays in the last measure
    // Slur 1 changed to end on D5, and a new slur from C5 (8) to D5, both in measure 2.
    std::vector<uint8_t> image = LoadBytes(ot_smartshape, OtherKey(1, 0));
    ASSERT_EQ(image.size(), size_t(sizeofsmartshape));
    EDTSmartShapeNative s;
    std::memcpy(&s, image.data(), sizeof s);
    s.termSeg2.endPt.position = 9;
    std::memcpy(image.data(), &s, sizeof s);
    ASSERT_TRUE(SaveBytes(ot_smartshape, OtherKey(1, 0), image));
    s.termSeg1.endPt = {1, 2, 8};
    std::memcpy(image.data(), &s, sizeof s);
    ASSERT_TRUE(SaveBytes(ot_smartshape, OtherKey(2, 0), image));
    std::vector<uint8_t> mark(sizeof(EDTSmartShapeMeasMarkNative), 0);
    mark[0] = 2;
    ASSERT_TRUE(SaveBytes(ot_smartshapemeasmark, OtherKey(2, 1), mark));
    Rebar(2, 3); // D5 into measure 3
    EXPECT_EQ(ShapeLines(), "slur 1 1 1/1/4 1/3/9 notes\n"
                            "slur 2 1 1/2/8 1/3/9 notes\n");
    ASSERT_TRUE(host::CancelUndoEdit());
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    Rebar(1, 2);
    EXPECT_EQ(ShapeLines(), "slur 1 1 1/1/4 1/2/5 notes\n") << "the index is not the cancelled edit's";
}

} // namespace
