// The cue label from a staff's names, and the record's bounded destination list.
#include <gtest/gtest.h>

#include "cuenotes.h"

namespace {

// Checks how a cue label is cut from a staff's names and how a cue record's destination list fills
// up. The key is taken from the full name and removed wherever it stands in the other name, so
// "Cl. Bb 2" gives "Cl. 2", but a name that is nothing except the key is kept.
TEST(CueLabel, DropsTheInstrumentKeyWhereverTheNameHoldsIt) {
    struct Case {
        const char *full, *name;
        bool remove;
        const char* label;
    } cases[] = {
        {"Clarinet in Bb", "Clarinet in Bb", true, "Clarinet"},
        {"Clarinet in Bb", "Clarinet in Bb", false, "Clarinet in Bb"},
        {"Horn in F", "Horn in F 1", true, "Horn 1"},
        {"Clarinet in Bb", "Cl. Bb", true, "Cl. "},
        {"Clarinet in Bb", "Bb Cl.", true, "Cl."},
        {"Clarinet in Bb", "Cl. Bb 2", true, "Cl. 2"},
        {"Violin", "Vln.", true, "Vln."},
        {"Clarinet in Bb", "Bb", true, "Bb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CueLabel(c.full, c.name, c.remove), c.label) << c.name;
}

TEST(CueNotesData, KeepsNoMoreDestinationsThanItHoldsRoomFor) {
    CueNotesData r;
    for (int i = 0; i < kCueDestinations; ++i)
        ASSERT_TRUE(r.AddDestination(i));
    // The slots now hold 0 to kCueDestinations - 1, so one more add must fail without raising the
    // count or overwriting the last slot.
    EXPECT_FALSE(r.AddDestination(kCueDestinations));
    EXPECT_EQ(r.count, kCueDestinations);
    EXPECT_EQ(r.slots[kCueDestinations - 1], kCueDestinations - 1);
}

} // namespace
