// Frame-hold records with their own frame-number array, and the removal of pickup frame records.
#include "framehold.h"

#include "../../suite_host/fakekit.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace {

// A host that fills the frame numbers of staff 1 with {3, 4} and of staff 2 with {5}.
fxresult LoadFillingFrames(EXTAG tag, const EDataID* key, void* buffer, int32_t* size, uint32_t version) {
    // The host's own function is found by its exported name and called first, so the record is
    // already in the buffer when its frame numbers are overwritten.
    auto real = reinterpret_cast<decltype(&LoadFillingFrames)>(dlsym(RTLD_DEFAULT, "FX_LoadEData"));
    fxresult r = real(tag, key, buffer, size, version);
    if (r && tag == TAG_FRAMEHOLD && buffer) {
        uint16_t* frames = nullptr;
        // The buffer is untyped bytes, so the pointer is copied out of it; the numbers then go
        // into the caller's array, which must have room for two.
        std::memcpy(&frames, static_cast<uint8_t*>(buffer) + offsetof(EDTGfhold2004, frames), sizeof frames);
        if (key->detail.cmper1 == 1) {
            frames[0] = 3;
            frames[1] = 4;
        } else if (key->detail.cmper1 == 2) {
            frames[0] = 5;
        }
    }
    return r;
}

struct FrameHoldTest : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1-2\n", nullptr));
        // HostYear outlives a single test and one test here changes it, so TearDown puts the old
        // value back.
        savedVersion = HostYear;
    }
    void TearDown() override {
        HostYear = savedVersion;
        ScoreTest::TearDown();
    }
    static void PutFrameRecord(int frame, int16_t word10) {
        EDTFrameRecord rec;
        rec.word10 = word10;
        ASSERT_TRUE(fx_saveother(TAG_FRAMERECORD, frame, 0, &rec, sizeof rec));
    }
    static std::vector<int> FrameRecords() {
        std::vector<int> out;
        EDTFrameRecord rec;
        // Frames are probed in rising order, so the list can be compared with a sorted
        // expectation; a record above 9 would go unseen.
        for (int f = 1; f <= 9; ++f)
            if (fx_loadother(TAG_FRAMERECORD, f, 0, &rec, sizeof rec)) out.push_back(f);
        return out;
    }
    int savedVersion = 0;
};

TEST_F(FrameHoldTest, LoadKeepsItsOwnArrayAndSaveWritesTheStoredWords) {
    TFrameHold hold;
    EXPECT_FALSE(hold.Load(1, 1));
    hold.rec.clefID = 3;
    hold.rec.flags = GF_CLEFLIST;
    ASSERT_TRUE(hold.Save(1, 1));
    TFrameHold back;
    ASSERT_TRUE(back.Load(1, 1));
    EXPECT_EQ(int(back.rec.clefID), 3);
    EXPECT_EQ(int(back.rec.flags), GF_CLEFLIST);
    uint16_t* backFrames = back.rec.frames;
    EXPECT_EQ(backFrames, back.frameNumbers.data());
    EXPECT_EQ(back.frameNumbers, std::vector<uint16_t>(4, 0));
    // Copying the pointer as it stands would leave the copy pointing into back's array.
    TFrameHold copy = back;
    uint16_t* copyFrames = copy.rec.frames;
    EXPECT_EQ(copyFrames, copy.frameNumbers.data()) << "a copy points at its own array";
}

// Staff 1 holds frames 3 and 4, staff 2 frame 5. With slot 1 as the last, 3 goes, 4 stays because
// its word is 0, and 5 is not reached; with slot 2, 5 goes too.
TEST_F(FrameHoldTest, RemoveFramePickupRec) {
    struct Case {
        const char* name;
        int version, lastSlot;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"the first staff's marked frames", 2014, 1, {4, 5}},
        {"both staves", 2014, 2, {4}},
        {"old hosts keep them", 2003, 2, {3, 4, 5}},
    };
    FakeKit kit;
    kit.Replace("FX_LoadEData", &LoadFillingFrames);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 1; s <= 2; ++s) {
            TFrameHold hold;
            ASSERT_TRUE(hold.Save(s, 2));
        }
        // All three records are written again for each case, because the case before may have
        // removed some of them.
        PutFrameRecord(3, 2048);
        PutFrameRecord(4, 0);
        PutFrameRecord(5, 2048);
        HostYear = c.version;
        RemoveFramePickupRec(2, Region(1, 2, 0, c.lastSlot, 2, 0));
        EXPECT_EQ(FrameRecords(), c.left);
    }
}

} // namespace
