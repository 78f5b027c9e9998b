// One canonical record per key, rendered in each layout: what one layout writes, the others read.
#include "freshstore.h"

#include "pdk_records_specs.h"
#include "pdk_records_text.h"
#include "store/tagregistry.h"

namespace {

using Layouts = FreshStore;
using host::TAG_MEASURE_SPEC;
using host::TAG_STAFF_SPEC;
using host::TAG_STAFF_SPEC_AT;
using host::TAG_TEXT_BLOCK;

// The size passed to the host is that of T, so the struct type a test hands in picks the layout,
// and the version matters only where the size does not decide. The record must be exactly one
// layout long, or the host refuses the save.
template <typename T> bool Save(EXTAG tag, EDataID key, const T& rec, uint32_t version = FX_VERSION) {
    return FX_SaveEData(tag, &key, &rec, int32_t(sizeof rec), version) != 0;
}
// The size goes in as the buffer's length and comes back as the length of the layout the host
// chose. Comparing it again makes a load answered in another layout count as a failure, even when
// the host call itself succeeded.
template <typename T> bool Load(EXTAG tag, EDataID key, T& rec, uint32_t version = FX_VERSION) {
    int32_t size = sizeof rec;
    return FX_LoadEData(tag, &key, &rec, &size, version) != 0 && size == int32_t(sizeof rec);
}

// One stored record is seen through the 30, 26 and 24 byte layouts in turn. Fields are matched by
// meaning, not by offset: what the newest layout calls word28 shows up as word24 in the middle
// one.
TEST_F(Layouts, MeasureSpecFieldsCrossLayouts) {
    EDTMeasureSpec2014 spec;
    spec.width = 300;
    spec.key = 0x0102;
    spec.word4 = 77;
    spec.beats = 3;
    spec.beatDuration = 1024;
    spec.flags = 0x0042;
    spec.word28 = -5;
    ASSERT_TRUE(Save(TAG_MEASURE_SPEC, OtherKey(1, 0), spec));

    EDTMeasureSpec2005 mid;
    ASSERT_TRUE(Load(TAG_MEASURE_SPEC, OtherKey(1, 0), mid, 0x0A000000));
    EXPECT_EQ(mid.width, 300);
    EXPECT_EQ(mid.key, 0x0102);
    EXPECT_EQ(mid.beats, 3);
    EXPECT_EQ(mid.beatDuration, 1024);
    EXPECT_EQ(mid.flags, 0x0042);
    EXPECT_EQ(mid.word24, -5);
    // The "holds expressions" flag written through the 26-byte layout...
    mid.flags2 |= MS2_HAS_EXPRESSIONS;
    // This save must merge into the stored record. If it replaced the record with these 26 bytes,
    // word4, set to 77 through the wide layout, would be lost.
    ASSERT_TRUE(Save(TAG_MEASURE_SPEC, OtherKey(1, 0), mid, 0x0A000000));
    // ...reads back through the 30-byte one, and the words only that layout has are kept.
    EDTMeasureSpec2014 back;
    ASSERT_TRUE(Load(TAG_MEASURE_SPEC, OtherKey(1, 0), back));
    EXPECT_EQ(back.flags2, MS2_HAS_EXPRESSIONS);
    EXPECT_EQ(back.word4, 77);
    EXPECT_EQ(back.beats, 3);

    EDTMeasureSpec old;
    ASSERT_TRUE(Load(TAG_MEASURE_SPEC, OtherKey(1, 0), old, 0x05000000));
    EXPECT_EQ(old.beatDuration, 1024);
    EXPECT_EQ(old.flags, 0x0042);
    EXPECT_EQ(old.flags2, MS2_HAS_EXPRESSIONS);
    old.beats = 6;
    old.beatDuration = 512;
    ASSERT_TRUE(Save(TAG_MEASURE_SPEC, OtherKey(1, 0), old, 0x05000000));
    EXPECT_EQ(FX_GetMeasureDuration(0, 1, FX_VERSION), 3072);
    ASSERT_TRUE(Load(TAG_MEASURE_SPEC, OtherKey(1, 0), back));
    EXPECT_EQ(back.word28, -5); // beyond the old layout: untouched
}

// An exact layout size wins over the version: 26 bytes asked for under FX_VERSION give 26. Any
// other size here leaves the choice to the version, so 1000 gives 26 under 0x0B000000 and 24 under
// 0, while 8 gives 30 under FX_VERSION. A null buffer follows the same rule and only asks for the
// size.
TEST_F(Layouts, SizeAndVersionChooseTheLayout) {
    ASSERT_TRUE(Save(TAG_MEASURE_SPEC, OtherKey(1, 0), EDTMeasureSpec2014{}));
    struct Case {
        bool nullBuffer;
        int32_t size;
        uint32_t version;
        int32_t expect;
    } cases[] = {
        {true, 0, FX_VERSION, 30},     {true, 0, 0x0A000000, 26},   {true, 0, 0x05000000, 24},
        {true, 26, FX_VERSION, 26},    {false, 24, FX_VERSION, 24}, {false, 26, 0x0E000000, 26},
        {false, 1000, 0x0B000000, 26}, {false, 1000, 0, 24},        {false, 8, FX_VERSION, 30},
    };
    for (const Case& c : cases) {
        uint8_t buffer[1000];
        // The host overwrites size with its answer, so each case starts from its own copy.
        int32_t size = c.size;
        EDataID key = OtherKey(1, 0);
        ASSERT_TRUE(FX_LoadEData(TAG_MEASURE_SPEC, &key, c.nullBuffer ? nullptr : buffer, &size, c.version));
        EXPECT_EQ(size, c.expect) << c.size << " " << std::hex << c.version;
    }
    // A save must be one of the layouts.
    uint8_t bytes[28] = {};
    EDataID key = OtherKey(1, 0);
    // 28 lies between the 26 and 30 byte layouts. A load would fall back on the version here, but
    // a save is refused, since the host could not tell which fields the bytes hold.
    EXPECT_FALSE(FX_SaveEData(TAG_MEASURE_SPEC, &key, bytes, 28, FX_VERSION));
    EXPECT_FALSE(FX_SaveEData(TAG_STAFF_SPEC, &key, bytes, 28, FX_VERSION));
}

// Here a change made through the oldest layout has to appear in both newer ones, while the values
// set at the start through the newest layout stay as they were.
TEST_F(Layouts, StaffSpecOldLayoutsArePrefixes) {
    EDTStaffSpec2014 spec;
    spec.transposition = 0x2002;
    spec.fullName = 5;
    spec.abbrevName = 6;
    spec.hideFlags = 0x4000;
    // The array starts at offset 46 and 46 + 80 = 126, so this marks a byte deep in the record's
    // tail.
    spec.rest46[80] = 9; // byte 126
    ASSERT_TRUE(Save(TAG_STAFF_SPEC, OtherKey(3, 0), spec));

    EDTStaffSpec old;
    ASSERT_TRUE(Load(TAG_STAFF_SPEC, OtherKey(3, 0), old, 0x05000000));
    EXPECT_EQ(old.fullName, 5);
    EXPECT_EQ(old.abbrevName, 6);
    old.abbrevName = 8;
    // Only abbrevName differs from what was loaded, so anything else that changes in the later
    // loads was damaged by this save.
    ASSERT_TRUE(Save(TAG_STAFF_SPEC, OtherKey(3, 0), old, 0x05000000));

    EDTStaffSpec2003 mid;
    ASSERT_TRUE(Load(TAG_STAFF_SPEC, OtherKey(3, 0), mid, 0x0E010000));
    EXPECT_EQ(mid.abbrevName, 8);

    EDTStaffSpec2014 back;
    ASSERT_TRUE(Load(TAG_STAFF_SPEC, OtherKey(3, 0), back));
    EXPECT_EQ(back.abbrevName, 8);
    EXPECT_EQ(back.rest46[80], 9);
    EXPECT_EQ(back.transposition, 0x2002);
}

// The key names a staff, a measure and a position, yet the answer comes from the spec stored for
// staff 2. No record for measure 17 is needed, as none is saved here.
TEST_F(Layouts, StaffSpecInEffectReadsTheStaffsSpec) {
    EDTStaffSpec2014 spec;
    spec.flags = SS_PERCUSSION_MAP;
    ASSERT_TRUE(Save(TAG_STAFF_SPEC, OtherKey(2, 0), spec));
    EDataID at{};
    at.staffSpecAt.staff = 2;
    at.staffSpecAt.measure = 17;
    at.staffSpecAt.edu = 512;
    EDTStaffSpec2014 got;
    ASSERT_TRUE(Load(TAG_STAFF_SPEC_AT, at, got));
    EXPECT_EQ(got.flags, SS_PERCUSSION_MAP);
    EXPECT_FALSE(Save(TAG_STAFF_SPEC_AT, at, got)); // a view, not a record of its own
    EXPECT_FALSE(FX_DeleteEData(TAG_STAFF_SPEC_AT, &at, FX_VERSION));
    at.staffSpecAt.staff = 3;
    // Staff 3 has no spec stored, so there is nothing to show and the load fails rather than
    // giving a default.
    EXPECT_FALSE(Load(TAG_STAFF_SPEC_AT, at, got));
    // The count proves both refusals had no effect: the save added no second record and the delete
    // did not take away the staff's own spec.
    EXPECT_EQ(host::TheStore().Size(), 1u);
}

TEST_F(Layouts, TextBlocksKeepTypeAndOldTail) {
    // A block made through the old layout names its raw text under 'txbl'.
    EDTTextBlock old;
    old.rawText = 4;
    old.word2 = 1;
    old.tail24[23] = 0x5A;
    ASSERT_TRUE(Save(TAG_TEXT_BLOCK, OtherKey(1, 0), old));
    EDTTextBlock2004 block;
    // Both layouts are used with the default version in this test, so the struct's size alone
    // tells the host which one is meant. The old layout has no type of its own to give, and the
    // host supplies TEXTTYPE_BLOCK.
    ASSERT_TRUE(Load(TAG_TEXT_BLOCK, OtherKey(1, 0), block));
    EXPECT_EQ(block.rawText, 4);
    EXPECT_EQ(block.word2, 1);
    EXPECT_EQ(block.textType, TEXTTYPE_BLOCK);

    // A 2004 block keeps its own type when written through the old layout.
    block.textType = 0x7870; // 'xp'
    block.byte14 = 8;
    ASSERT_TRUE(Save(TAG_TEXT_BLOCK, OtherKey(1, 0), block));
    ASSERT_TRUE(Load(TAG_TEXT_BLOCK, OtherKey(1, 0), old));
    EXPECT_EQ(old.byte14, 8);
    // The tail byte was set through the old layout before the newer one was saved over it, so that
    // save has to leave the old tail alone.
    EXPECT_EQ(old.tail24[23], 0x5A);
    old.rawText = 9;
    ASSERT_TRUE(Save(TAG_TEXT_BLOCK, OtherKey(1, 0), old));
    ASSERT_TRUE(Load(TAG_TEXT_BLOCK, OtherKey(1, 0), block));
    EXPECT_EQ(block.textType, 0x7870);
    EXPECT_EQ(block.rawText, 9);
}

TEST(RecordFields, CoverEveryCanonicalByteOnce) {
    for (const host::TagInfo& info : host::KnownTags()) {
        // Without a positive size there are no bytes to count, and a negative one would turn into
        // a huge vector length.
        if (info.canonicalSize <= 0) continue;
        // Each byte counts the fields that cover it: a gap leaves 0 and an overlap gives 2. Two
        // 2-byte fields at offsets 0 and 4 of a 6-byte record, say, would leave bytes 2 and 3 at
        // 0. A field running past the end makes at() throw.
        std::vector<int> cover(size_t(info.canonicalSize), 0);
        for (const host::Field& f : host::CanonicalFields(info.tag))
            for (int i = 0; i < host::FieldWidth(f.type); ++i)
                ++cover.at(size_t(f.offset + i));
        for (size_t i = 0; i < cover.size(); ++i)
            EXPECT_EQ(cover[i], 1) << host::TagText(info.tag) << " byte " << i;
    }
}

// Hex as documents hold records: every byte reads back, upper-case digits too, and any other
// character in either place of a pair is refused.
TEST_F(Layouts, HexReadsBackEveryByteAndRefusesEveryOtherCharacter) {
    host::Bytes all(256), back;
    for (int b = 0; b < 256; ++b)
        all[b] = uint8_t(b);
    ASSERT_TRUE(host::ParseHex(host::HexText(all), back));
    EXPECT_EQ(back, all);
    ASSERT_TRUE(host::ParseHex("0aFf9B", back));
    EXPECT_EQ(back, (host::Bytes{0x0a, 0xff, 0x9b}));
    const std::string digits = "0123456789abcdefABCDEF";
    for (int c = 0; c < 256; ++c) {
        if (digits.find(char(c)) != std::string::npos) continue;
        // The bad character is tried as the first digit, as the second, and in a pair after a good
        // "00", where one byte has already been read. The braces build the string from characters,
        // so a zero character is tested too.
        for (std::string text :
             {std::string{char(c), '0'}, std::string{'0', char(c)}, "00" + std::string{char(c), 'f'}}) {
            // A known value goes in before each parse, so that partial output from a failed one
            // would show.
            back = {1};
            EXPECT_FALSE(host::ParseHex(text, back)) << c;
            EXPECT_EQ(back, host::Bytes{1}) << c; // untouched
        }
    }
    // An odd number of digits leaves half a byte over, so the text is refused although each
    // character is valid.
    EXPECT_FALSE(host::ParseHex("abc", back));
}

} // namespace
