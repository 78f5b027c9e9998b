// Generic record wrappers: the key each sends and the parts of the key each writes back.
#include "fxgeneric.h"

#include "fakekit.h"
#include "pdk_records_entries.h"

#include <gtest/gtest.h>

#include "recordkeys.h"

#include <cstring>
#include <vector>

namespace {

// What the fake host saw last and what it answers.
EDataID gSent{};
// Copied over the caller's key by both fakes once the sent key is recorded, so a test has to set
// it before it calls a wrapper.
EDataID gAnswer{};
// Filled in by the create fake alone; a next call leaves the version of an earlier create here.
uint32_t gVersion = 0;
// Handed back by both fakes: 1 makes the wrappers report true, 0 makes them report false.
fxresult gResult = 1;

// The key pointer carries the request in and the answer out, so the sent key must be saved before
// it is overwritten.
fxresult RecordingCreate(EXTAG, EDataID* key, const void*, int32_t, uint32_t version) {
    gSent = *key;
    gVersion = version;
    *key = gAnswer;
    return gResult;
}

fxresult AnsweringNext(EXTAG, EDataID* key, void*, int32_t*, uint32_t) {
    gSent = *key;
    *key = gAnswer;
    return gResult;
}

// The recording globals outlive a test and only gResult is reset here, so each test sets the
// gAnswer it depends on.
struct FakeRecordHost : testing::Test {
    FakeKit kit;
    void SetUp() override {
        gResult = 1;
        kit.Replace("FX_CreateEData", &RecordingCreate);
        kit.Replace("FX_NextEData", &AnsweringNext);
    }
};

TEST_F(FakeRecordHost, CreateOtherResetsTheInciOnlyForANewCmper) {
    struct Case {
        int cmper, inci;
        uint16_t sentCmper;
        int16_t sentInci;
    } cases[] = {
        {65535, 7, 0xFFFF, 0}, // a new cmper: inci sent as 0
        {-1, 7, 0xFFFF, 7},    // only the exact value 65535 resets it
        {12, -1, 12, -1},      // a new inci under a known cmper
        {12, 3, 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmper << "/" << c.inci);
        // Both numbers expose a wrong signedness on the way back: 40000 read as signed 16-bit
        // would give -25536, and -3 read as unsigned would give 65533.
        gAnswer = OtherKey(40000, -3);
        // The wrapper takes these by reference and overwrites them, so it works on copies of the
        // case's values.
        int cmper = c.cmper, inci = c.inci;
        char data[4] = {};
        EXPECT_TRUE(fx_createother(MAKETAG('o', 't', 'X', 'X'), cmper, inci, data, 4));
        // 65535 and -1 both become 0xFFFF in the 16-bit key, so only the inci tells the first two
        // cases apart in what the host receives.
        EXPECT_EQ(gSent.other.cmper, c.sentCmper);
        EXPECT_EQ(gSent.other.inci, c.sentInci);
        EXPECT_EQ(gVersion, FX_VERSION);
        EXPECT_EQ(cmper, 40000); // unsigned 16-bit
        EXPECT_EQ(inci, -3);     // signed 16-bit
    }
}

TEST_F(FakeRecordHost, CreateOtherWithVersionPassesTheVersion) {
    gAnswer = OtherKey(2, 0);
    int cmper = 65535, inci = 5;
    EXPECT_TRUE(fx_createotherwithversion(1, cmper, inci, nullptr, 0, FX_VERSION_2009));
    EXPECT_EQ(gVersion, 0xE000000u);
    EXPECT_EQ(gSent.other.inci, 0);
}

TEST_F(FakeRecordHost, DetailAndEntryDetailCreatorsWriteBackTheirParts) {
    // The answer differs from every number passed in below, so an unchanged variable means that
    // the overload leaves that part alone.
    gAnswer = DetailKey(7, 9, 4);
    {
        int inci = -1;
        // The unsigned type picks the overload that writes back cmper2 along with the inci. The
        // first cmper is a plain 3 and cannot receive the 7.
        unsigned cmper2 = 65535;
        EXPECT_TRUE(fx_createdetail(1, 3, cmper2, nullptr, 0, inci));
        EXPECT_EQ(cmper2, 9u);
        EXPECT_EQ(inci, 4);
    }
    {
        int cmper1 = 3, cmper2 = 5, inci = -1;
        // With int cmpers only the inci is written back: 3 and 5 stay although the host answered 7
        // and 9.
        EXPECT_TRUE(fx_createdetail(1, cmper1, cmper2, nullptr, 0, inci));
        EXPECT_EQ(cmper1, 3);
        EXPECT_EQ(cmper2, 5);
        EXPECT_EQ(inci, 4);
        EDataID sent = DetailKey(3, 5, -1);
        // Comparing the whole key also shows that the inci went out as -1, untouched.
        EXPECT_EQ(std::memcmp(&gSent, &sent, sizeof gSent), 0);
    }
    {
        int inci = -1;
        EXPECT_TRUE(fx_createdetailconstcmper(1, 3, 5, nullptr, 0, inci));
        EXPECT_EQ(inci, 4);
    }

    gAnswer = EntryKey(88, 2);
    {
        int inci = -1;
        // An entry number passed as an unsigned value is only sent, so the 88 in the answer is
        // dropped and just the inci comes back.
        EXPECT_TRUE(fx_createentrydetail(1, 70u, inci, nullptr, 0, FX_VERSION_2002));
        EXPECT_EQ(inci, 2);
        EXPECT_EQ(gSent.entryDetail.entryNumber, 70u);
        EXPECT_EQ(gVersion, 0x7000000u);
    }
    {
        int entry = 70, inci = -1;
        // The int overload takes the entry by reference and replaces 70 with the answered 88. The
        // cast keeps the version argument an int to match it.
        EXPECT_TRUE(fx_createentrydetail(1, entry, inci, nullptr, 0, static_cast<int>(FX_VERSION)));
        EXPECT_EQ(entry, 88);
        EXPECT_EQ(inci, 2);
    }
    {
        int entry = 70, inci = -1;
        EDTChord chord;
        // No version is passed here; the wrapper supplies 0xE000000 itself, the same number that
        // FX_VERSION_2009 sends above.
        EXPECT_TRUE(fx_createchordentrydetail(1, entry, inci, &chord, sizeof chord));
        EXPECT_EQ(gVersion, 0xE000000u);
        EXPECT_EQ(entry, 88);
    }
}

TEST_F(FakeRecordHost, NextWritesBackTheWholeKeyReached) {
    gAnswer = OtherKey(65000, 3);
    int cmper = 4, inci = 1;
    EXPECT_TRUE(fx_nextother(1, cmper, inci, nullptr, 0));
    EXPECT_EQ(gSent.other.cmper, 4);
    EXPECT_EQ(gSent.other.inci, 1);
    EXPECT_EQ(cmper, 65000);
    EXPECT_EQ(inci, 3);

    gAnswer = DetailKey(8, 2, 6);
    int c1 = 1, c2 = 1;
    // Still 3 from the call before, so it is set again to keep the 6 below unmistakable.
    inci = 0;
    EXPECT_TRUE(fx_nextdetail(1, c1, c2, nullptr, 0, inci));
    EXPECT_EQ(c1, 8);
    EXPECT_EQ(c2, 2);
    EXPECT_EQ(inci, 6);
}

TEST_F(FakeRecordHost, ARefusedCallIsFalse) {
    gResult = 0;
    gAnswer = OtherKey(1, 0);
    int cmper = 65535, inci = 0;
    EXPECT_FALSE(fx_createother(1, cmper, inci, nullptr, 0));
    EXPECT_FALSE(fx_nextother(1, cmper, inci, nullptr, 0));
}

TEST(GlobalRecords, LoadZeroFillsTheCallersBufferWhenTheHostLacksTheCall) {
    FakeKit kit;
    kit.Withdraw("FX_LoadEData");
    // Filled with 0xAB so that written zeros stand out; the four bytes after the 12 requested ones
    // act as a guard.
    std::vector<uint8_t> buffer(16, 0xAB);
    EXPECT_FALSE(fx_loadglobal(MAKETAG('p', 'f', 'Z', 'z'), 0, buffer.data(), 12));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(buffer[12], 0xAB); // never past the caller's size

    // Refilled because the zeros of the first call would otherwise satisfy the check on byte 7.
    std::fill(buffer.begin(), buffer.end(), 0xAB);
    int size = 8;
    EXPECT_FALSE(fx_loadglobalwithsize(MAKETAG('p', 'f', 'Z', 'z'), 0, buffer.data(), size));
    EXPECT_EQ(buffer[7], 0);
    EXPECT_EQ(buffer[8], 0xAB);
}

} // namespace
