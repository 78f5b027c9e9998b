// The host's regions: the selection, the document region and the current one, set through the kit
// and read back through the host utility library.
#include "fxutilregions.h"

#include "doc/selection.h"
#include "freshstore.h"
#include "scoretext/scoretext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Regions : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        host::selection::Clear();
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(R"(
staff 1 clef treble
staff 2 clef bass
staff 3 clef bass
measure 1-4 time 4/4
music 1 1
  r:1 | r:1 | r:1 | r:1
)",
                                                   &error))
            << error.message;
    }
    void TearDown() override {
        host::selection::Clear();
        FreshStore::TearDown();
    }
};

bool Same(const EREGION& a, const EREGION& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const EREGION kDocument{{0, 1, 1, 0}, {0, 3, 4, 0x7FFFFFFF}};

TEST_F(Regions, TheSelectionOrNothingAndTheWholeDocument) {
    EREGION sel{}, doc{};
    sel.start.measure = 9;
    ASSERT_EQ(GetRegions(&sel, &doc), 1);
    EXPECT_TRUE(Same(sel, EREGION{})); // nothing selected
    EXPECT_TRUE(Same(doc, kDocument));
    EREGION current{};
    ASSERT_EQ(FX_GetCurERegions(&current, nullptr, nullptr, FX_VERSION), 1);
    EXPECT_TRUE(Same(current, kDocument)); // without a selection the whole document

    const EREGION picked{{0, 2, 2, 512}, {0, 3, 3, 1024}};
    ASSERT_EQ(FX_SetCurERegionMac(&picked, FX_VERSION), 1);
    ASSERT_EQ(GetRegions(&sel, nullptr), 1);
    EXPECT_TRUE(Same(sel, picked));
    ASSERT_EQ(FX_GetCurERegions(&current, nullptr, nullptr, FX_VERSION), 1);
    EXPECT_TRUE(Same(current, picked));
    EXPECT_EQ(GetRegions(nullptr, nullptr), 1);

    // A start measure of 0 clears the selection.
    const EREGION none{};
    ASSERT_EQ(FX_SetCurERegionMac(&none, FX_VERSION), 1);
    ASSERT_EQ(GetRegions(&sel, &doc), 1);
    EXPECT_TRUE(Same(sel, EREGION{}));
}

TEST_F(Regions, ARegionOutsideTheDocumentIsRefused) {
    const EREGION kept{{0, 1, 1, 0}, {0, 1, 2, 0x7FFFFFFF}};
    ASSERT_EQ(FX_SetCurERegionMac(&kept, FX_VERSION), 1);
    for (const EREGION r : {
             EREGION{{0, 1, 1, 0}, {0, 4, 2, 0}},     // past the last slot
             EREGION{{0, 1, 1, 0}, {0, 3, 5, 0}},     // past the last measure
             EREGION{{0, 0, 1, 0}, {0, 2, 2, 0}},     // slot 0
             EREGION{{0, 3, 1, 0}, {0, 2, 2, 0}},     // slots backwards
             EREGION{{0, 1, 3, 0}, {0, 2, 2, 0}},     // measures backwards
             EREGION{{0, 1, 2, 800}, {0, 2, 2, 100}}, // positions backwards in one measure
             EREGION{{0, 1, -1, 0}, {0, 2, 2, 0}},    // a negative measure
             EREGION{{0, 1, 1, 0}, {5, 2, 2, 0}},     // two staff lists
             EREGION{{7, 1, 1, 0}, {7, 1, 2, 0}},     // a list without slots
         }) {
        EXPECT_EQ(FX_SetCurERegionMac(&r, FX_VERSION), 0);
        EREGION sel{};
        GetRegions(&sel, nullptr);
        EXPECT_TRUE(Same(sel, kept));
    }
    EXPECT_EQ(FX_SetCurERegionMac(nullptr, FX_VERSION), 0);
}

TEST_F(Regions, ASelectionTheDocumentNoLongerHoldsCountsAsNone) {
    const EREGION late{{0, 1, 3, 0}, {0, 2, 4, 0}};
    ASSERT_EQ(FX_SetCurERegionMac(&late, FX_VERSION), 1);
    host::TheStore().Clear();
    EREGION sel{}, doc{};
    sel.start.measure = 1;
    doc.start.measure = 1;
    ASSERT_EQ(GetRegions(&sel, &doc), 1);
    EXPECT_TRUE(Same(sel, EREGION{}));
    EXPECT_TRUE(Same(doc, EREGION{})); // an empty document has no region
}

} // namespace
