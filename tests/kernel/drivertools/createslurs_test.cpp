// The Create Slurs tool inside the second region driver: runs of notes get one slur each with its
// measure assignment and entry marks; a slur the host does not create leaves nothing behind.
#include "createslurs.h"

#include <gtest/gtest.h>

#include "driverfixture.h"
#include "store/kitcalls.h"

namespace {

// The slurs of the document by their start and end entries' indices in measure 1's frame
// ("0-1 2-3"), with their entry marks checked.
std::string Slurs() {
    // Numbers are probed up to 19 instead of stopping at the first gap, and the result lists the
    // slurs by rising number, joined by blanks; no slurs gives an empty string.
    std::string out;
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    // Entry numbers say nothing about position, so they are turned into indices in measure 1. An
    // entry outside that frame, or a frame that did not load, gives -1.
    auto indexOf = [&](uint32_t number) {
        for (int i = 0; f && i < f->count; ++i)
            if (f->entries[i].entryNumber == number) return i;
        return -1;
    };
    for (int n = 1; n < 20; ++n) {
        EDTSmartShapeNative shape;
        if (!fx_loadsmartshape(n, shape)) continue;
        const uint32_t from = shape.termSeg1.endPt.position, to = shape.termSeg2.endPt.position;
        out += (out.empty() ? "" : " ") + std::to_string(indexOf(from)) + "-" + std::to_string(indexOf(to));
        // Both ends must carry the mark, whose first 16-bit word is the slur's number. Only the
        // record at index 0 is read, which is enough because no entry in these cases belongs to
        // two slurs.
        for (uint32_t entry : {from, to}) {
            uint8_t mark[12];
            uint16_t number = 0;
            EXPECT_TRUE(fx_loadentrydetail(ed_smartshapeentmark, int(entry), 0, mark, sizeof mark));
            std::memcpy(&number, mark, sizeof number);
            EXPECT_EQ(number, n);
            // The entry must have been found above, so this helper suits only documents whose
            // slurs start and end in measure 1.
            EXPECT_TRUE(f->entries[indexOf(entry)].flags2 & EF2_SMARTMARKS);
        }
    }
    FX_FreeTGF(f, FX_VERSION);
    return out;
}

struct SlurCase {
    const char* name;
    const char* music;
    // Goes into option 1: the number of notes under each slur, or 0 to let a slur run on until a
    // rest.
    int notesEach;
    const char* expected;
};

// Rests count as entries in the expected indices: in the third case the rest is entry 4, so the
// second slur is 5-6. Notes left over after the last full run get no slur, as the fourth note does
// in the second case.
const SlurCase kCases[] = {
    {"PairsOfNotes", "C4:4 D4:4 E4:4 F4:4", 2, "0-1 2-3"},
    {"ThreeOfFourNotes", "C4:4 D4:4 E4:4 F4:4", 3, "0-2"},
    {"AnyNumberUpToARest", "C4:8 D4:8 E4:8 F4:8 r:4 G4:8 A4:8", 0, "0-3 5-6"},
    {"RunShorterThanAskedMakesNone", "C4:4 D4:4 r:2", 3, ""},
    {"LastNoteOfTheMeasureStartsNone", "r:2. C4:4", 0, ""},
};

// WithParamInterface is mixed in so that the same fixture serves the TEST_P and the TEST_F tests;
// GetParam() may be called only in the former.
struct CreateSlursTest : DriverTest, testing::WithParamInterface<SlurCase> {
    // The whole note appended in measure 2 lies outside the selection. Option items count from 1
    // and kernel.data from 0, hence the item - 1; the overrides have to follow Options(), which
    // sets the defaults.
    void Slur(const std::string& music, std::initializer_list<std::pair<int, int>> options) {
        Build("staff 1\nmeasure 1-2\nmusic 1 1\n" + music + " | C4:1\n");
        Options(46, {{1, 2}, {2, 1}, {3, 0}, {4, 16}, {5, 25}, {6, 1}, {7, 10}, {8, 10}});
        for (const auto& [item, value] : options)
            kernel.data[item - 1].val = value;
        Select(1, 1, 1, 1);
    }
};

TEST_P(CreateSlursTest, Runs) {
    const SlurCase& c = GetParam();
    Slur(c.music, {{1, c.notesEach}});
    ASSERT_TRUE(RunMainLoop2());
    EXPECT_EQ(Slurs(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateSlursTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateSlursTest, OwnContourAndPlacement) {
    Slur("C4:2 D4:2", {{2, 0}, {6, 0}, {7, -6}, {8, 12}});
    ASSERT_TRUE(RunMainLoop2());
    EDTSmartShapeNative shape;
    ASSERT_TRUE(fx_loadsmartshape(1, shape));
    EXPECT_EQ(shape.shapeType, 15);
    // The unary plus hands EXPECT_EQ a copy of the value, as the macro takes its arguments by
    // reference.
    EXPECT_EQ(+shape.flags, 0x60008201u);
    const SSCTLPTADJ c = shape.ctlPtAdj, start = shape.termSeg1.ctlPtAdj;
    EXPECT_EQ(c.cp1.x, 327); // 16 % of about 2048
    // The height is option 5's default of 25, as the 16 % above is option 4's; the two end offsets
    // below come from options 7 and 8.
    EXPECT_EQ(c.cp1.y, 25);
    EXPECT_EQ(c.cp2.x, -327);
    EXPECT_EQ(start.context, 0x4200);
    const SSENDPTADJ left = shape.termSeg1.endPtAdj, right = shape.termSeg2.endPtAdj;
    EXPECT_EQ(left.offset.y, -6);
    EXPECT_EQ(right.offset.y, 12);
    EXPECT_EQ(left.context, 0x4201);
    EDTMeasureSpec2014 spec;
    ASSERT_TRUE(fx_loadmeasurespec(1, spec));
    EXPECT_TRUE(spec.flags & 0x2000);
    ASSERT_TRUE(fx_loadmeasurespec(2, spec));
    EXPECT_FALSE(spec.flags & 0x2000);
}

TEST_F(CreateSlursTest, ContourFromTheDocumentsTable) {
    Slur("C4:2 D4:2", {});
    // Short, medium and long slurs: (span, inset, height).
    const int16_t table[12] = {100, 300, 20, 200, 400, 40, 2000, 500, 60, 0, 0, 0};
    // The table must be stored after Slur() has built the document and before the run. Options 2
    // and 6 keep their default 1 here, where the test above set both to 0 to use its own values.
    ASSERT_TRUE(fx_saveother(MAKETAG('O', '\x02', '5', '2'), -2, 0, table, sizeof table));
    ASSERT_TRUE(RunMainLoop2());
    EDTSmartShapeNative shape;
    ASSERT_TRUE(fx_loadsmartshape(1, shape));
    const SSCTLPTADJ c = shape.ctlPtAdj;
    int inset = 0;
    // Span 2000 is the table's third point, so 500 and 60 show that the kernel now works with the
    // saved table.
    const int height = kernel.CalculateSlurContour(2000, inset);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(inset, 500);
    // The slur's own span is not worked out here, so its height is only held between the table's
    // lowest and highest.
    EXPECT_GE(c.cp1.y, 20);
    EXPECT_LE(c.cp1.y, 60);
    EXPECT_EQ(c.cp2.x, -c.cp1.x);
}

TEST_F(CreateSlursTest, RefusedCreationLeavesNoOrphans) {
    Slur("C4:4 D4:4 E4:4 F4:4", {});
    const std::string before = Music();
    FXHost_Withdraw("FX_CreateEData", true);
    // This is an EXPECT so that the next line puts the call back even if the run wrongly succeeds.
    EXPECT_FALSE(RunMainLoop2());
    FXHost_Withdraw("FX_CreateEData", false);
    EXPECT_EQ(Slurs(), "");
    EXPECT_EQ(Music(), before);
    // Slurs() looks at marks only through existing shapes, so marks left without a shape have to
    // be searched for entry by entry.
    uint8_t mark[12];
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    for (int i = 0; f && i < f->count; ++i)
        EXPECT_FALSE(
            fx_loadentrydetail(ed_smartshapeentmark, int(f->entries[i].entryNumber), 0, mark, sizeof mark));
    FX_FreeTGF(f, FX_VERSION);
}

} // namespace

TEST(SlurContour, InterpolatesBetweenThePoints) {
    TMiscKernel k;
    // The second and third points share span 200, and there the later one wins. Span 150 is
    // halfway between 100 and 200: inset 300 to 400 gives 350, height 20 to 40 gives 30. Spans
    // outside the table take the nearest end's values.
    const int16_t table[12] = {100, 300, 20, 200, 400, 40, 200, 500, 60, 0, 0, 0};
    std::copy(table, table + 12, k.slurContour.words);
    struct Case {
        int span, inset, height;
    } cases[] = {
        {50, 300, 20}, {100, 300, 20}, {150, 350, 30}, {200, 500, 60} /* at the long span */, {250, 500, 60}};
    for (const auto& c : cases) {
        int inset = 0;
        EXPECT_EQ(k.CalculateSlurContour(c.span, inset), c.height) << c.span;
        EXPECT_EQ(inset, c.inset) << c.span;
    }
}
