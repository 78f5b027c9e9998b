// The note alteration searches: which incis are tried, what a miss leaves, and the tag and version
// of the oldest notehead layout.
#include "notemodifications.h"

#include "fakekit.h"
#include "hostyear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A fake entry whose alteration records carry these note IDs, one per inci.
std::vector<int16_t> gNoteIDs;
// Lists the inci of each call in order, failed loads included, so tests can check how far a search
// went. gTag and gVersion below keep only the latest call.
std::vector<int> gTried;
EXTAG gTag = 0;
uint32_t gVersion = 0;
int gDeletes = 0;

// Serves one record per element of gNoteIDs and fails beyond the end. The note ID goes into the
// first two bytes, and the rest is filled with 0x5A, so a loaded record can never be mistaken for
// a zeroed one.
fxresult ServeRecords(EXTAG tag, const EDataID* key, void* buffer, int32_t* size, uint32_t version) {
    gTag = tag;
    gVersion = version;
    int inci = key->entryDetail.inci;
    gTried.push_back(inci);
    if (inci < 0 || inci >= static_cast<int>(gNoteIDs.size())) return 0;
    if (!buffer) return 1; // a size query
    std::memset(buffer, 0x5A, static_cast<size_t>(*size));
    std::memcpy(buffer, &gNoteIDs[static_cast<size_t>(inci)], 2);
    return 1;
}

// Nothing is stored: creating and saving only note their arguments and report success, so a later
// load still sees gNoteIDs.
fxresult RecordCreate(EXTAG tag, EDataID* key, const void*, int32_t, uint32_t version) {
    gTag = tag;
    gVersion = version;
    gTried.push_back(key->entryDetail.inci);
    return 1;
}

fxresult RecordSave(EXTAG tag, const EDataID* key, const void*, int32_t, uint32_t version) {
    gTag = tag;
    gVersion = version;
    gTried.push_back(key->entryDetail.inci);
    return 1;
}

fxresult AlwaysDelete(EXTAG, const EDataID*, uint32_t) {
    ++gDeletes;
    return 1;
}

// Acts like a list of three records that close up after each delete: only inci 0 is accepted, and
// the fourth request is refused. A caller that counted upwards would remove just one.
fxresult DeleteThree(EXTAG, const EDataID* key, uint32_t) {
    if (key->entryDetail.inci != 0 || gDeletes == 3) return 0;
    ++gDeletes;
    return 1;
}

constexpr EXTAG kNoteheads = MAKETAG('E', '\x02', 'c', 'n');
constexpr EXTAG kTieStart = MAKETAG('E', '\x03', 'T', 's');

struct NoteRecords : testing::Test {
    FakeKit kit;
    // HostYear is a global that one of the tests changes, so its value is kept when the fixture is
    // built and put back in TearDown.
    int savedYear = HostYear;
    void SetUp() override {
        kit.Replace("FX_LoadEData", &ServeRecords);
        kit.Replace("FX_CreateEData", &RecordCreate);
        kit.Replace("FX_SaveEData", &RecordSave);
        gNoteIDs = {10, 11, 12};
        gTried.clear();
        gDeletes = 0;
    }
    void TearDown() override { HostYear = savedYear; }
};

bool IsZero(const void* p, size_t n) {
    std::vector<uint8_t> zeros(n, 0);
    return std::memcmp(p, zeros.data(), n) == 0;
}

TEST_F(NoteRecords, NoteheadSearchFindsTheNoteOrZeroesTheRecord) {
    struct Case {
        short noteID;
        bool found;
        short inci;
        std::vector<int> tried;
    } cases[] = {
        {11, true, 1, {0, 1}},
        {-1, true, 0, {0}},
        {99, false, -7, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noteID);
        gTried.clear();
        EDTNoteheadMods2012 rec;
        // The filler makes sure that zeros after a miss come from the loader and were not there
        // before.
        std::memset(static_cast<void*>(&rec), 0x33, sizeof rec);
        short inci = -7;
        EXPECT_EQ(fx_loadnoteheadmod(100, c.noteID, rec, inci, kNoteheads), c.found);
        EXPECT_EQ(inci, c.inci);
        EXPECT_EQ(gTried, c.tried);
        EXPECT_EQ(gVersion, FX_VERSION);
        EXPECT_EQ(IsZero(&rec, sizeof rec), !c.found);
    }
}

TEST_F(NoteRecords, OnlyThe20ByteNoteheadLoadersZeroOnAMiss) {
    short inci = 0;
    EDTNoteheadMods2002 old2002;
    EXPECT_FALSE(fx_loadnoteheadmod(1, 99, old2002, inci, kNoteheads));
    EXPECT_TRUE(IsZero(&old2002, sizeof old2002));
    EXPECT_EQ(gVersion, 0x7000000u);

    EDTAccidentalMods2012 acc;
    EXPECT_FALSE(fx_loadaccidentalmod(1, 99, acc, inci));
    // The search reads into the caller's record as it goes. After a miss it still holds the third
    // record, whose note ID is 12.
    EXPECT_EQ(acc.noteID, 12); // the last record loaded stays
    EXPECT_EQ(gTag, MAKETAG('E', '\x02', 'A', 'h'));

    EDTTieMods tie;
    EXPECT_FALSE(fx_loadtiealteration(kTieStart, 1, 99, tie, inci));
    EXPECT_EQ(tie.noteID, 12);
}

TEST_F(NoteRecords, SearchesStopAtTheirInciLimit) {
    // With 1200 records and none of them matching, no load fails, so only the search's own limit
    // can end it: 20 incis for ties and 1000 for noteheads.
    gNoteIDs.assign(1200, 5);
    short inci = 0;
    EDTTieMods tie;
    EXPECT_FALSE(fx_loadtiealteration(kTieStart, 1, 6, tie, inci));
    EXPECT_EQ(gTried.size(), 20u);
    EXPECT_EQ(gTried.back(), 19);

    gTried.clear();
    EDTNoteheadMods2012 head;
    EXPECT_FALSE(fx_loadnoteheadmod(1, 6, head, inci, kNoteheads));
    EXPECT_EQ(gTried.size(), 1000u);
    EXPECT_EQ(gTried.back(), 999);
}

TEST_F(NoteRecords, OldestNoteheadLayoutFollowsTheHostYear) {
    struct Case {
        int year;
        EXTAG tag;
        uint32_t version;
    } cases[] = {
        {1998, MAKETAG('e', 'd', 'C', 'N'), 0x19000000u},
        {2025, kNoteheads, 0x5000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        HostYear = c.year;
        EDTNoteheadMods rec;
        gTried.clear();
        EXPECT_TRUE(fx_savenoteheadmod(1, rec, 2, kNoteheads));
        EXPECT_EQ(gTag, c.tag);
        EXPECT_EQ(gVersion, c.version);
        EXPECT_TRUE(fx_addnoteheadmod(1, rec, kNoteheads));
        EXPECT_EQ(gTag, c.tag);
        EXPECT_EQ(gVersion, c.version);
        // Checked before the load below, which would add its own incis. The save passes on the
        // inci it was given, and the add passes -1.
        EXPECT_EQ(gTried, (std::vector<int>{2, -1}));
        short inci = 0;
        EXPECT_TRUE(fx_loadnoteheadmod(1, 12, rec, inci, kNoteheads));
        EXPECT_EQ(gTag, kNoteheads); // loads always under the caller's tag
        EXPECT_EQ(gVersion, c.version);
    }
}

// All three helpers pass inci -1, which asks the host to choose the place for the new record.
TEST_F(NoteRecords, AddAndCreateAskForANewInci) {
    EDTAccidentalMods2012 acc;
    EXPECT_TRUE(fx_addaccidentalmod(4, acc));
    EDTTieMods tie;
    EXPECT_TRUE(fx_createtiealteration(kTieStart, 4, tie));
    EDTNoteheadMods2012 head;
    EXPECT_TRUE(fx_addnoteheadmod(4, head, kNoteheads));
    EXPECT_EQ(gTried, (std::vector<int>{-1, -1, -1}));
}

TEST_F(NoteRecords, DeletesRemoveEveryRecordAndReportFalse) {
    kit.Replace("FX_DeleteEData", &DeleteThree);
    // The result is false even though all three records are gone, because the loop ends on a
    // refused delete. Callers cannot take it to mean that nothing was removed.
    EXPECT_FALSE(fx_deletenoteheadmod(1, kNoteheads));
    EXPECT_EQ(gDeletes, 3);

    // A host that never refuses cannot hold the loop.
    kit.Replace("FX_DeleteEData", &AlwaysDelete);
    gDeletes = 0;
    EXPECT_FALSE(fx_deleteaccidentalmod(1));
    EXPECT_GT(gDeletes, 0);
}

} // namespace
