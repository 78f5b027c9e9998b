// Playback records in the store: tempo elements form a list per measure, both tags have named
// fields, and a record of the wrong size is refused.
#include "freshstore.h"

#include <cstring>
#include <string>
#include <vector>

#include "pdk_records_playback.h"
#include "store/tagregistry.h"

namespace {

using PlaybackRecords = FreshStore;

// Only edu varies, so it serves to tell the elements apart after a delete.
EDTTempoElement Element(int edu) {
    EDTTempoElement el;
    el.edu = edu;
    el.value = 1000;
    el.flags = TEF_RELATIVE;
    return el;
}

// Elements with edu 0, 100 and 200 sit at places 0, 1 and 2. Deleting the first must move the
// others down to 0 and 1.
TEST_F(PlaybackRecords, TempoElementsCloseTheGapOnDelete) {
    for (int16_t inci = 0; inci < 3; ++inci) {
        EDTTempoElement el = Element(100 * inci);
        EDataID key = OtherKey(5, inci);
        ASSERT_TRUE(FX_SaveEData(TAG_TEMPOELEMENT, &key, &el, sizeof el, FX_VERSION));
    }
    EDataID first = OtherKey(5, 0);
    ASSERT_TRUE(FX_DeleteEData(TAG_TEMPOELEMENT, &first, FX_VERSION));
    std::vector<int> left;
    // The list is read from 0 until a load fails, so a hole left at place 0 would end the loop at
    // once and give an empty result.
    for (int16_t inci = 0;; ++inci) {
        EDTTempoElement el;
        EDataID key = OtherKey(5, inci);
        int32_t size = sizeof el;
        if (!FX_LoadEData(TAG_TEMPOELEMENT, &key, &el, &size, FX_VERSION)) break;
        left.push_back(el.edu);
    }
    EXPECT_EQ(left, (std::vector<int>{100, 200}));
}

TEST_F(PlaybackRecords, NamedFieldsAndSizes) {
    struct Case {
        EXTAG tag;
        EDataID key;
        std::vector<std::string> fields;
        int32_t size;
    } cases[] = {
        {TAG_TEMPOELEMENT, OtherKey(1, 0), {"edu", "value", "unit", "flags"}, 12},
        {TAG_PLAYBACKPREFS, GlobalKey(0), {"tempoDivisor", "tempoValue"}, 14},
    };
    for (const Case& c : cases) {
        const host::TagInfo info = host::TagInfoOf(c.tag);
        std::vector<std::string> names;
        for (const host::Field& f : info.fields)
            names.push_back(f.name);
        // Comparing whole vectors checks the order and number of the fields as well as their
        // names.
        EXPECT_EQ(names, c.fields);
        // Two bytes short is refused for either tag. For the preferences that makes 12, a valid
        // length for a tempo element, so the size is judged by tag.
        std::vector<uint8_t> wrong(size_t(c.size - 2), 1);
        EXPECT_FALSE(SaveBytes(c.tag, c.key, wrong));
        std::vector<uint8_t> right(size_t(c.size), 1);
        EXPECT_TRUE(SaveBytes(c.tag, c.key, right));
        EXPECT_EQ(LoadBytes(c.tag, c.key), right);
    }
}

} // namespace
