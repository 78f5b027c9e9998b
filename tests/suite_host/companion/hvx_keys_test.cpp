// Keyboard queries of the companion library against the host's held keys.
#include "hvx_keys.h"

#include "people/keystate.h"
#include "store/kitcalls.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace host::keystate;

struct HvxKeys : testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        // Undoes a withdrawn host call, which would otherwise stay missing for the tests that
        // follow.
        host::RestoreAllCalls();
    }
    // Releases everything first, so the keys given are exactly the keys held.
    static void Hold(std::initializer_list<uint16_t> keys) {
        Reset();
        for (uint16_t k : keys)
            Press(k);
    }
};

TEST_F(HvxKeys, PressedMaskNamesTheCombinationHeld) {
    struct Case {
        std::initializer_list<uint16_t> keys;
        short mask;
    };
    // Shift with Option or Command, and Control alone, give 0 rather than a part of the
    // combination. Cancel is worked out apart from the modifiers: Option with Escape sets both
    // bits, while Command with the period gives Cancel without the Command bit.
    const Case cases[] = {
        {{}, 0},
        {{kKeyOption}, HVX_KEY_OPTION},
        {{kKeyShift}, HVX_KEY_SHIFT},
        {{kKeyCommand}, HVX_KEY_COMMAND},
        {{kKeyControl, kKeyCommand}, HVX_KEY_CONTROL_COMMAND},
        {{kKeyCommand, kKeyPeriod}, HVX_KEY_CANCEL},
        {{kKeyEscape}, HVX_KEY_CANCEL},
        {{kKeyShift, kKeyOption}, 0},
        {{kKeyShift, kKeyCommand}, 0},
        {{kKeyControl}, 0},
        {{kKeyOption, kKeyEscape}, HVX_KEY_OPTION | HVX_KEY_CANCEL},
    };
    for (const auto& c : cases) {
        Hold(c.keys);
        EXPECT_EQ(pHVX_KeyPressed(), c.mask)
            << "keys held: " << c.keys.size() << " first " << (c.keys.size() ? *c.keys.begin() : 0);
    }
}

TEST_F(HvxKeys, SingleKeysAndTheCancel) {
    Hold({kKeyPeriod});
    EXPECT_TRUE(KbdUtilKeyIsDown(char(kKeyPeriod)));
    EXPECT_FALSE(KbdUtilKeyIsDown(char(kKeyEscape)));
    // A negative code names no key and must read as not held.
    EXPECT_FALSE(KbdUtilKeyIsDown(char(-1)));
    EXPECT_FALSE(EventUtilCancelInQueue());
    // The period alone is no cancel; the right Command key completes it just as the left one does.
    Press(kKeyRightCommand);
    EXPECT_TRUE(EventUtilCancelInQueue());
    Release(kKeyPeriod);
    EXPECT_FALSE(EventUtilCancelInQueue());
    // A host without a key map: nothing is held.
    Hold({kKeyCommand, kKeyPeriod});
    // The cancel keys are already held here, so the zero and the false below come from the missing
    // call and not from an idle keyboard.
    FXHost_Withdraw("MacKeys_GetKeyMap", true);
    EXPECT_EQ(pHVX_KeyPressed(), 0);
    EXPECT_FALSE(EventUtilCancelInQueue());
}

// The four bytes swap ends: 80 00 00 01 becomes 01 00 00 80.
TEST(HvxKeyMap, BytesAreReversed) {
    EXPECT_EQ(pHVX_KeyMapToHost(0x11223344u), 0x44332211u);
    EXPECT_EQ(BigEndianLong(0x80000001u), 0x01000080u);
}

} // namespace
