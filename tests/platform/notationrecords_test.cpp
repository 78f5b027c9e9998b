// The notation records the tools read and write have their names and key forms, and the per-entry
// ones close the gap on delete.
#include <gtest/gtest.h>

#include <cstring>

#include "freshstore.h"
#include "pdk_records_notation.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

// Only the tag table is consulted, so no store is set up. The five entry details are lists,
// meaning several records can share an entry and are numbered from 0; the other two are not.
TEST(NotationRecords, NamedWithTheirKeyForms) {
    struct Case {
        EXTAG tag;
        host::KeyForm form;
        bool list;
        const char* what;
    } cases[] = {
        {MAKETAG('e', 'd', 'C', 'D'), host::KeyForm::EntryDetail, true, "cross-staff note"},
        {MAKETAG('E', '\x02', 'B', 'L'), host::KeyForm::EntryDetail, true, "beam extension, stems down"},
        {MAKETAG('E', '\x02', 'B', 'H'), host::KeyForm::EntryDetail, true, "beam extension, stems up"},
        {MAKETAG('E', '\x02', 'A', 'h'), host::KeyForm::EntryDetail, true, "accidental alteration"},
        {MAKETAG('e', 'd', 'E', 'x'), host::KeyForm::EntryDetail, true, "smart-shape entry mark"},
        {MAKETAG('O', '\x08', 'S', 'x'), host::KeyForm::Other, false, "smart shape"},
        {MAKETAG('p', 'f', 'm', 'c'), host::KeyForm::Global, false, "music characters"},
    };
    for (const auto& c : cases) {
        const host::TagInfo info = host::TagInfoOf(c.tag);
        EXPECT_EQ(info.form, c.form) << c.what;
        EXPECT_EQ(info.listKind, c.list) << c.what;
        // The names are compared as text, since equal strings need not share an address.
        EXPECT_STREQ(info.what, c.what);
    }
}

using NotationStore = FreshStore;

// The last number of the key is the place in the list. The records are filled with 1s and 2s so
// that the survivor can be recognised: after the first is deleted, the one filled with 2 must
// answer at place 0, and place 1 must be empty.
TEST_F(NotationStore, CrossStaffDeleteClosesTheGap) {
    host::Store& s = host::TheStore();
    const EXTAG tag = MAKETAG('e', 'd', 'C', 'D');
    s.Put(tag, {7, 0, 0}, host::Bytes(10, 1));
    s.Put(tag, {7, 0, 1}, host::Bytes(10, 2));
    ASSERT_TRUE(s.Delete(tag, {7, 0, 0}));
    // The lookup comes after the delete, so the pointer refers to the list as renumbered.
    const host::Bytes* left = s.Find(tag, {7, 0, 0});
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)[0], 2);
    EXPECT_FALSE(s.Find(tag, {7, 0, 1}));
}

// The suite writes definitions in the 60-byte layout and reads them in the older 48-byte one: both
// views show the same character, font word, flags and offsets.
TEST_F(NotationStore, ArticulationDefinitionsInBothLayouts) {
    EDTArticulationDefinition2012 def;
    def.mainSymbol = 0xE4A0;
    const uint16_t font = (24 << 8) | 3;
    // The font word, 24 * 256 + 3 = 6147, has no field of its own in this layout, so it is copied
    // into the raw bytes in the machine's byte order.
    std::memcpy(def.bytes4, &font, sizeof font);
    def.flags = 0x1003;
    def.secondSymbol = 0xE4A1;
    def.field18 = 30;
    EDataID key{};
    key.other.cmper = 5;
    ASSERT_TRUE(FX_SaveEData(TAG_ARTICULATIONDEF, &key, &def, sizeof def, FX_VERSION));
    EDTArticulationDefinition old;
    // The size is both question and answer, so it has to be set to the struct's length before each
    // load.
    int32_t size = sizeof old;
    ASSERT_TRUE(FX_LoadEData(TAG_ARTICULATIONDEF, &key, &old, &size, ARTICULATIONDEF_OLD_VERSION));
    EXPECT_EQ(size, 48);
    EXPECT_EQ(old.character, 0xE4A0);
    EXPECT_EQ(old.fontWord, font); // not the main symbol's high half
    EXPECT_EQ(old.flags, 0x1003);
    EXPECT_EQ(old.altCharacter, 0xE4A1);
    EXPECT_EQ(old.offsetAbove, 30);

    // Now the other way round: three fields change through the old layout. The new layout must
    // show the new character with the second symbol and font word unchanged.
    old.character = 46;
    old.offsetBelow = -20;
    old.flags22 = 0x0001;
    ASSERT_TRUE(FX_SaveEData(TAG_ARTICULATIONDEF, &key, &old, sizeof old, ARTICULATIONDEF_OLD_VERSION));
    EDTArticulationDefinition2012 now;
    size = sizeof now;
    ASSERT_TRUE(FX_LoadEData(TAG_ARTICULATIONDEF, &key, &now, &size, FX_VERSION));
    EXPECT_EQ(now.mainSymbol, 46);
    EXPECT_EQ(now.secondSymbol, 0xE4A1);
    EXPECT_EQ(std::memcmp(now.bytes4, &font, sizeof font), 0);
    EDTArticulationDefinition again;
    size = sizeof again;
    ASSERT_TRUE(FX_LoadEData(TAG_ARTICULATIONDEF, &key, &again, &size, ARTICULATIONDEF_OLD_VERSION));
    // These two fields are checked through the old layout again, which shows that the store keeps
    // them even though the save went into the shared record.
    EXPECT_EQ(again.offsetBelow, -20);
    EXPECT_EQ(again.flags22, 0x0001);
}

} // namespace
