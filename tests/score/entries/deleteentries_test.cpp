// Entry deletion keeping the entries' records: what the delete is handed, and ranges the frame
// does not hold.
#include "deleteentries.h"

#include "../../suite_host/fakekit.h"
#include "entryframes.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <dlfcn.h>

#include <string>

namespace {

// What the delete saw of the entries it was asked to remove: "number/flags/flags2" per entry.
std::string seen;

// Notes the state of the entries at the moment of the call, then lets the real delete run, so the
// frame still shrinks as it would without the recorder.
fxresult RecordingDelete(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    // Only the latest call is kept.
    seen.clear();
    // The second bound keeps the loop inside the frame when the count asks for more entries than
    // are left.
    for (int i = index; i < index + count && i < frame->count; ++i) {
        const EXENTRY& e = frame->entries[i];
        seen += std::to_string(e.entryNumber) + "/" + std::to_string(e.flags) + "/" +
                std::to_string(e.flags2) + " ";
    }
    // The function is looked up by name because the binding under test now leads here; calling
    // through that would recurse.
    auto real = reinterpret_cast<decltype(&RecordingDelete)>(
        dlsym(RTLD_DEFAULT, "FX_DeleteEXENTRY_PreservingEnharmonics"));
    return real(frame, index, count, version);
}

struct DeleteEntriesTest : ScoreTest {
    EXTGF2005a* f[4] = {};
    void SetUp() override {
        ScoreTest::SetUp();
        host::scoretext::ParseError error;
        ASSERT_TRUE(
            host::scoretext::BuildFromText("staff 1\nmeasure 1\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n", &error))
            << error.Text();
        LoadFourPTGFs(0, 1, 1, f);
        ASSERT_TRUE(f[0]);
    }
    // The frames go back before the base class takes the score down.
    void TearDown() override {
        FreeFourPTGFs(f);
        ScoreTest::TearDown();
    }
};

TEST_F(DeleteEntriesTest, EntriesLoseNumberAndFlagsBeforeTheDelete) {
    FakeKit kit;
    kit.Replace("FX_DeleteEXENTRY_PreservingEnharmonics", &RecordingDelete);
    const uint32_t kept = f[0]->entries[0].entryNumber;
    ASSERT_NE(uint32_t(f[0]->entries[1].entryNumber), 0u);
    ASSERT_TRUE(fx_deleteentries(*f[0], 1, 2));
    // Two entries, D4 and E4, both with number, flags and flags2 already zero.
    EXPECT_EQ(seen, "0/0/0 0/0/0 ");
    ASSERT_EQ(int(f[0]->count), 2);
    EXPECT_EQ(uint32_t(f[0]->entries[0].entryNumber), kept);
    EXPECT_NE(uint32_t(f[0]->entries[1].flags), 0u); // F4, untouched
}

TEST_F(DeleteEntriesTest, RangesBeyondTheFrameTouchNothingOutsideIt) {
    // A start outside the frame, 5 or -3, fails and removes nothing. A start inside it with too
    // large a count is cut short: 3 with 9 removes only the fourth entry and leaves three.
    struct Case {
        int first, count;
        bool result;
        int left;
    } cases[] = {{5, 1, false, 4}, {-3, 1, false, 4}, {3, 9, true, 3}};
    for (const Case& c : cases) {
        // Reloaded so that each case starts from four entries.
        FreeFourPTGFs(f);
        LoadFourPTGFs(0, 1, 1, f);
        ASSERT_TRUE(f[0]);
        EXPECT_EQ(fx_deleteentries(*f[0], c.first, c.count), c.result) << c.first;
        EXPECT_EQ(int(f[0]->count), c.left) << c.first;
        // Nonzero flags on the survivors show that the clearing before the delete did not reach
        // them.
        for (int i = 0; i < f[0]->count; ++i)
            EXPECT_NE(uint32_t(f[0]->entries[i].flags), 0u) << c.first << " " << i;
    }
}

} // namespace
