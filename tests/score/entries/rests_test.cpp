// Rests and tuplets on frames loaded from hand-written scores: gaps padded with rests, adjacent
// rests joined where the metre allows, and hidden tuplets shown again.
#include "combinerests.h"
#include "padrests.h"
#include "unhidetuplets.h"

#include "entryframes.h"
#include "fxrecords.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"
#include "staffpositions.h"
#include "transposedview.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A frame as text: "n" or "r" per entry (p for a placeholder), notated duration, actual duration when
// it differs, and position.
std::string Describe(const EXTGF2005a& f) {
    std::string out;
    for (int i = 0; i < f.count; ++i) {
        const EXENTRY& e = f.entries[i];
        if (i) out += " ";
        out += (e.flags & EF_NOTE) ? "n" : (e.flags & EF_PLACEHOLDER) ? "p" : "r";
        out += std::to_string(e.duration);
        if (e.actdur != e.duration) out += "/" + std::to_string(e.actdur);
        out += "@" + std::to_string(e.elldur);
    }
    return out;
}

struct RestsTest : ScoreTest {
    EXTGF2005a* f[FRAME_LAYERS] = {};
    void Load(const std::string& music, const std::string& head = "staff 1\nmeasure 1\n") {
        // Load runs more than once in some tests, so the old frames are given back before their
        // pointers are overwritten. On the first call the pointers are still null.
        Free();
        host::TheStore().Clear();
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(head + "music 1 1\n" + music, &error)) << error.Text();
        LoadFourPTGFs(0, 1, 1, f);
        ASSERT_NE(f[0], nullptr);
    }
    EXTGF2005a& Frame() { return *f[0]; }
    void Free() { FreeFourPTGFs(f); }
    void TearDown() override {
        Free();
        transposed = false;
        ScoreTest::TearDown();
    }
};

struct PadCase {
    const char* name;
    int length;
    int maxValue;
    bool dotted;
    short wholeMeasure;
    const char* after; // the inserted rests, between a quarter note at 0 and one after them
    int result;        // index 1 + rests inserted + 1
};

// 1536 is no plain value, so without dots it splits into 512 and 1024, the smaller first; with
// dots it is one rest. 7168 = 4096 + 2048 + 1024 is one double-dotted whole if the maximum allows
// it, 3072 + 4096 under a maximum of 4096, and three plain rests without dots.
TEST_F(RestsTest, PadRestsSplitsTheGapSmallestFirst) {
    const PadCase cases[] = {
        {"eighth then quarter", 1536, 4096, false, 0, "r512@1024 r1024@1536", 4},
        {"one dotted quarter", 1536, 4096, true, 0, "r1536@1024", 3},
        {"double-dotted whole within 8192", 7168, 8192, true, 0, "r7168@1024", 3},
        {"dotted half then whole within 4096", 7168, 4096, true, 0, "r3072@1024 r4096@4096", 4},
        {"not dotted: quarter half whole", 7168, 4096, false, 0, "r1024@1024 r2048@2048 r4096@4096", 5},
        {"maximum a dotted beat halves past its base", 1024, 1536, false, 0, "r1024@1024", 3},
        {"whole measure whatever the length", 1, 4096, false, 1, "r4096@1024", 3},
        {"nothing to fill", 0, 4096, true, 0, "", 2},
        {"negative length", -512, 4096, true, 0, "", 2},
        {"maximum below one still ends", 3, 0, false, 0, "r1@1024 r1@1025 r1@1026", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load("C4:4 G4:4\n");
        int got = PadRests(f[0], c.length, 1, 0, c.wholeMeasure, c.maxValue, c.dotted, 1024, false, 1);
        EXPECT_EQ(got, c.result);
        std::string expected = std::string("n1024@0 ") + c.after + (*c.after ? " " : "");
        std::string text = Describe(Frame());
        // G4 now stands last, after the rests. The text is cut after its last space, so the check
        // covers C4 and the rests but not G4.
        EXPECT_EQ(text.substr(0, text.rfind(' ') + 1), expected);
        for (int i = 1; i < Frame().count - 1; ++i)
            EXPECT_EQ(uint32_t(Frame().entries[i].flags), 0x81000000u);
    }
}

TEST_F(RestsTest, PadRestsMarksPlaceholdersAndStartsAtTheFrameStart) {
    Load("C4:4\n");
    // The result is index 0 + 2 rests + 1 = 3. The rests start at 0 because no entry precedes
    // them, and C4 is pushed to the end.
    EXPECT_EQ(PadRests(f[0], 3072, 0, 1, 0, 4096, false, 1024, false, 1), 3);
    ASSERT_EQ(int(Frame().count), 3);
    // Fifteen characters reach just past the second @, so of the second position only the first
    // digit of 1024 is compared.
    EXPECT_EQ(Describe(Frame()).substr(0, 15), "p1024@0 p2048@1");
    EXPECT_EQ(uint32_t(Frame().entries[0].flags), 0x81008000u);
    EXPECT_EQ(uint32_t(Frame().entries[1].flags), 0x81008000u);
}

TEST_F(RestsTest, PadRestsFillsALongGapWhole) {
    // One-EDU rests for a long gap: every one of them, each after the one before.
    Load("C4:4\n");
    // A maximum of 1 forces 1000 rests of one EDU; the result is 1 + 1000 + 1, and the frame holds
    // the rests and C4.
    EXPECT_EQ(PadRests(f[0], 1000, 1, 0, 0, 1, false, 1024, false, 1), 1002);
    ASSERT_EQ(int(Frame().count), 1001);
    for (int i = 1; i <= 1000; ++i) {
        EXPECT_EQ(int(Frame().entries[i].duration), 1) << i;
        EXPECT_EQ(int(Frame().entries[i].elldur), 1023 + i) << i;
    }
}

TEST_F(RestsTest, PadRestsPlacesTheRestsThroughTheirNote) {
    // The note of a placed rest, read as a note, sits as many steps from the staff's top line as the
    // rest's value asks, whatever the clef and key: -8 steps for rests shorter than a whole, -10 else.
    struct Case {
        const char* clef;
        const char* key;
        int keyWord;
        int length;
        // A step is 12 units here: -8 * 12 = -96, and -10 * 12 = -120 for the whole rest.
        int y;
    } cases[] = {
        {"treble", "C", 0, 1024, -96},
        {"bass", "C", 0, 1024, -96},
        {"alto", "G", 1, 2048, -96},
        {"treble", "Eb", -3, 4096, -120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clef) + " " + c.key + " " + std::to_string(c.length));
        Load("C4:4\n", std::string("staff 1 clef ") + c.clef + "\nmeasure 1 key " + c.key + "\n");
        PadRests(f[0], c.length, 1, 0, 0, 4096, false, 1024, true, 1);
        // This is a copy, so setting EF_NOTE for the measurement does not turn the frame's rest
        // into a note.
        EXENTRY rest = Frame().entries[1];
        EXPECT_EQ(rest.flags & EF_RESTDEFAULT, 0u);
        EXPECT_EQ(int(rest.numNotes), 1);
        EXPECT_EQ(uint32_t(rest.notes[0].flags), NF_CREATED);
        EXPECT_EQ(uint32_t(rest.notes[1].flags), 0u);
        rest.flags |= EF_NOTE;
        EDTStaffSpec2014 spec = fixture::StaffSpec(1);
        EXPECT_EQ(GetEntryY(1, 1, rest, c.keyWord, false, &spec, 0, c.keyWord), c.y);
    }
}

struct CombineCase {
    const char* name;
    const char* music;
    int index;
    bool joined;
    const char* after;
};

// The quarter from 512 to 1536 crosses the beat at 1024, and joining the eighth would make 1536
// from 512 to 2048, which is refused; two eighths from 512 add up to 1024 and are joined. 2048 +
// 512 = 2560 is no single note value, while 2048 + 1024 = 3072 is a dotted half.
TEST_F(RestsTest, CombineRestsJoinsOnlyWhereTheMetreAllows) {
    const CombineCase cases[] = {
        {"quarter at 512 and eighth at 1536 lie in two beats", "r:8 r:4 r:8 r:2\n", 1, false,
         "r512@0 r1024@512 r512@1536 r2048@2048"},
        {"eighths at 512 and 1024 fill a beat", "r:8 r:8 r:8 r:8 r:2\n", 1, true,
         "r512@0 r1024@512 r512@1536 r2048@2048"},
        {"half and eighth make five eighths", "r:2 r:8 r:8 r:4\n", 0, false,
         "r2048@0 r512@2048 r512@2560 r1024@3072"},
        {"half and quarter make a dotted half", "r:2 r:4 r:4\n", 0, true, "r3072@0 r1024@3072"},
        {"a triplet rest and an ordinary one", "[3:2/8 r:8 r:8 r:8] r:8 r:8 r:4 r:4\n", 2, false,
         "r512/341@0 r512/341@341 r512/342@682 r512@1024 r512@1536 r1024@2048 r1024@3072"},
        {"two triplet rests within the beat", "[3:2/8 r:8 r:8 r:8] r:4 r:2\n", 0, true,
         "r1024/682@0 r512/342@682 r1024@1024 r2048@2048"},
        {"a note does not join", "r:4 C4:4 r:2\n", 0, false, "r1024@0 n1024@1024 r2048@2048"},
        {"voice 2 does not join voice 1", "r:2(r:4 r:4) r:2\n", 0, false,
         "r2048@0 r1024@0 r1024@1024 r2048@2048"},
        {"last entry has no partner", "r:2 r:2\n", 1, false, "r2048@0 r2048@2048"},
        {"negative index", "r:2 r:2\n", -1, false, "r2048@0 r2048@2048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.music);
        EDTMeasureSpec spec{};
        spec.beatDuration = 1024;
        // In a tuplet both lengths are added: 512 + 512 = 1024 notated and 341 + 341 = 682 actual.
        // A refused call must leave the frame as it was, which the text compare checks too.
        EXPECT_EQ(CombineRests(Frame(), c.index, spec, false, true), c.joined);
        EXPECT_EQ(Describe(Frame()), c.after);
    }
}

TEST_F(RestsTest, CombineRestsKeepsTheFirstOrMovesTheSecond) {
    // The first carries lyrics and articulations (0x300000) and the old dynamics bit; the second's
    // host word tells which entry survived.
    const std::string music = "r:4,f=0x300000,f2=0x1,hr=7 r:4,hr=9 r:2\n";
    struct Case {
        // keepFirst chooses whose record survives, and clear drops the marks tested below. The
        // joined rest starts at 0 either way: when the second is kept, it is moved back from 1024.
        bool keepFirst, clear;
        uint32_t flags;
        uint16_t flags2, host;
    } cases[] = {
        {true, false, 0x300000, 0x1, 7},
        {true, true, 0, 0, 7},
        {false, true, 0, 0, 9},
    };
    for (const auto& c : cases) {
        Load(music);
        EDTMeasureSpec spec{};
        spec.beatDuration = 1024;
        ASSERT_TRUE(CombineRests(Frame(), 0, spec, c.clear, c.keepFirst));
        EXPECT_EQ(Describe(Frame()), "r2048@0 r2048@2048");
        const EXENTRY e = Frame().entries[0];
        EXPECT_EQ(e.flags & 0x300000u, c.flags);
        EXPECT_EQ(e.flags2 & 0x1u, c.flags2);
        EXPECT_EQ(uint16_t(e.hostReserved), c.host);
    }
}

TEST_F(RestsTest, CombineRestsWithoutABeatLeavesTheRests) {
    Load("r:8 r:8 r:2.\n");
    // No beat duration is set here. Without one there is no metre to judge by, so the call refuses
    // even two eighths that add up to a quarter.
    EDTMeasureSpec spec{};
    EXPECT_FALSE(CombineRests(Frame(), 0, spec, false, true));
    EXPECT_EQ(Describe(Frame()), "r512@0 r512@512 r3072@1024");
}
struct OptimizeCase {
    const char* name;
    const char* music;
    std::vector<int> marked; // positions of the marked steps
    uint16_t measureFlags;
    const char* after;
};

// One mark at 0 is enough: 512 + 512 = 1024, + 1024 = 2048, + 2048 = 4096, the grown rest joining
// the next each time. In the 1:1 case the rest at 2048 starts a tuplet, so the half before it is
// kept apart, while the quarter after it joins to make 2048.
TEST_F(RestsTest, OptimizeRestsJoinsMarkedRestsUntilNothingChanges) {
    const OptimizeCase cases[] = {
        {"every step marked: one whole rest", "r:8 r:8 r:4 r:2\n", {0, 512, 1024, 2048}, 0, "r4096@0"},
        {"one marked step absorbs its neighbours", "r:8 r:8 r:4 r:2\n", {0}, 0, "r4096@0"},
        {"unmarked rests stay", "r:8 r:8 r:4 r:2\n", {}, 0, "r512@0 r512@512 r1024@1024 r2048@2048"},
        {"a marked rest beside notes stays", "C4:4 r:4 D4:2\n", {1024}, 0, "n1024@0 r1024@1024 n2048@2048"},
        {"measure excluded by 0x40",
         "r:8 r:8 r:4 r:2\n",
         {0, 512},
         0x40,
         "r512@0 r512@512 r1024@1024 r2048@2048"},
        {"measure excluded by 0x80",
         "r:8 r:8 r:4 r:2\n",
         {0, 512},
         0x80,
         "r512@0 r512@512 r1024@1024 r2048@2048"},
        {"a tuplet start is joined only to what follows it",
         "r:2 r:4,tuplet=1:1/4 r:4\n",
         {0, 2048, 3072},
         0,
         "r2048@0 r2048@2048"},
        {"only the triplet rests of equal ratio join",
         "r:2 [3:2/4 r:4 r:4 r:4]\n",
         {0, 2048, 2730},
         0,
         "r2048@0 r1024/682@2048 r2048/1366@2730"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.music);
        EDTMeasureSpec2014 spec;
        ASSERT_TRUE(fx_loadmeasurespec(1, spec));
        // OptimizeRests is not given this spec, so the flags have to be in the store before the
        // call. They are added to those already there, so the measure keeps its own.
        spec.flags = uint16_t(spec.flags | c.measureFlags);
        ASSERT_TRUE(fx_savemeasurespec(1, spec));
        // The loop builds one step for each entry, at that entry's position, and relies on the
        // count in steps starting from zero. A marked position that matches no entry has no
        // effect.
        auto info = std::make_unique<TNInfo>();
        for (int i = 0; i < Frame().count; ++i) {
            TStepDesc& step = info->step[info->steps++];
            step.edu = Frame().entries[i].elldur;
            for (int at : c.marked)
                if (at == step.edu) step.mark = 1;
        }
        // The list ends with a step whose rows is NINFO_END; it sits just past the last one and is
        // not counted in steps.
        info->step[info->steps].rows = NINFO_END;
        OptimizeRests(1, Frame(), *info);
        EXPECT_EQ(Describe(Frame()), c.after);
    }
}

// Showing a tuplet sets the bits 0xA001 and keeps the others: 0x0400 becomes 0xA401. A record that
// already has 0x1000, 0x2000 or 0x0002, or whose symbolicDur and refDur differ, is left as it is.
TEST_F(RestsTest, UnhideTupletsShowsOnlyPlainHiddenTuplets) {
    struct Case {
        int16_t symbolicDur, refDur;
        uint16_t flag, after;
    } cases[] = {
        {512, 512, 0x0000, 0xA001}, {512, 512, 0x0400, 0xA401}, {512, 512, 0x1000, 0x1000},
        {512, 512, 0x2000, 0x2000}, {512, 512, 0x0002, 0x0002}, {512, 1024, 0x0000, 0x0000},
    };
    Load("C4:4\n");
    // The tuplet records hang on the entry number, not on the loaded frame, so creating, changing
    // and reading them all go by this number.
    const int entry = int(Frame().entries[0].entryNumber);
    for (const auto& c : cases) {
        EDTTuplet2005 rec;
        rec.symbolicDur = c.symbolicDur;
        rec.refDur = c.refDur;
        rec.flag = c.flag;
        short inci = -1;
        ASSERT_TRUE(fx_createtuplet(entry, inci, rec));
    }
    UnhideTuplets(entry);
    for (short inci = 0; inci < short(std::size(cases)); ++inci) {
        SCOPED_TRACE(inci);
        EDTTuplet2005 rec;
        ASSERT_TRUE(fx_loadtuplet(entry, inci, rec));
        EXPECT_EQ(uint16_t(rec.flag), cases[inci].after);
    }
}

} // namespace
