// The notation records the tools read and write have their names and key forms, and the per-entry
// ones close the gap on delete.
#include <gtest/gtest.h>

#include "freshstore.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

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
        EXPECT_STREQ(info.what, c.what);
    }
}

using NotationStore = FreshStore;

TEST_F(NotationStore, CrossStaffDeleteClosesTheGap) {
    host::Store& s = host::TheStore();
    const EXTAG tag = MAKETAG('e', 'd', 'C', 'D');
    s.Put(tag, {7, 0, 0}, host::Bytes(10, 1));
    s.Put(tag, {7, 0, 1}, host::Bytes(10, 2));
    ASSERT_TRUE(s.Delete(tag, {7, 0, 0}));
    const host::Bytes* left = s.Find(tag, {7, 0, 0});
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)[0], 2);
    EXPECT_FALSE(s.Find(tag, {7, 0, 1}));
}

} // namespace
