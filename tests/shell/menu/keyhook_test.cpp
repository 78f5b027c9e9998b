// The key monitor: the five hot keys taken on their press and run on their release, only with a
// document and a selection; other releases to the spacing keys; the selection kept across the
// host's keypad "+"; and the spacing keys' modes.
#include "installeventhook.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../score/scorefixture.h"
#include "doc/docwindow.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "extensions.h"
#include "freshlifecycle.h"
#include "hotkeys.h"
#include "scoretext/scoretext.h"
#include "suiteglobals.h"

namespace {

std::vector<int> ran;     // hot keys run, by key code
std::vector<int> spacing; // releases handed to the spacing keys
// What the recording spacing handler returns: false lets a release go on to the host, true has it
// consumed.
bool spacingHandles = false;

// The two hooks are saved by the member initialisers, before SetUp replaces them with recorders.
// SetUp leaves a document with a selection, so a test that needs one of them missing takes it away
// itself.
struct KeyHook : FreshLifecycle {
    void (*savedAction)(int) = HotKeyAction;
    bool (*savedSpacing)(uint64_t, int) = SpacingHotKeys;
    void SetUp() override {
        FreshLifecycle::SetUp();
        FreshStore::Reset();
        ResetKeyHook();
        // Marks the menu as already built, because the first key event would otherwise set about
        // building it.
        MenuCreated = true;
        ran.clear();
        spacing.clear();
        spacingHandles = false;
        // The hooks are plain function pointers, so these lambdas cannot capture the fixture; that
        // is why they record into variables at namespace level.
        HotKeyAction = [](int key) { ran.push_back(key); };
        SpacingHotKeys = [](uint64_t, int key) {
            spacing.push_back(key);
            return spacingHandles;
        };
        host::scoretext::ParseError error;
        ASSERT_TRUE(
            host::scoretext::BuildFromText("staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | D4:1\n", &error));
        host::docwindow::Open("");
        ASSERT_TRUE(host::selection::Select({{0, 1, 1, 0}, {0, 1, 2, 0x7FFFFFFF}}));
    }
    void TearDown() override {
        // The real hooks go back first, otherwise the recorders would stay installed for the tests
        // that follow.
        HotKeyAction = savedAction;
        SpacingHotKeys = savedSpacing;
        ResetKeyHook();
        host::docwindow::CloseAll();
        host::selection::Clear();
        FreshStore::Reset();
        FreshLifecycle::TearDown();
    }
    // True when the event reaches the host.
    static bool Key(uint16_t type, uint16_t code, uint64_t flags, double time = 0) {
        const MacKeyEvent e{type, code, flags, time};
        return MuvoraKeyMonitor(&e) != nullptr;
    }
    static bool Down(uint16_t code, uint64_t flags, double time = 0) {
        return Key(kMacEventKeyDown, code, flags, time);
    }
    static bool Up(uint16_t code, uint64_t flags, double time = 0) {
        return Key(kMacEventKeyUp, code, flags, time);
    }
};

TEST_F(KeyHook, EachHotKeyIsTakenOnItsPressAndRunOnItsRelease) {
    const struct {
        uint16_t code;
        uint64_t flags;
    } keys[] = {{kArrowUp, kMacModOption},
                {kArrowDown, kMacModOption},
                {kKeypadStar, kMacModCommand},
                {kKeypadStar, kMacModCommand | kMacModOption},
                {kKeypadPlus, kMacModCommand | kMacModOption},
                {kKeypadMinus, kMacModCommand | kMacModOption}};
    // The whole list is compared at the end, so a key that ran on its press, ran twice or ran out
    // of order would fail. There are six entries for five keys, because the keypad star is hot
    // with two modifier sets.
    std::vector<int> expected;
    for (const auto& k : keys) {
        EXPECT_FALSE(Down(k.code, k.flags)) << k.code;
        EXPECT_FALSE(Up(k.code, k.flags)) << k.code;
        expected.push_back(k.code);
    }
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(spacing.empty());
}

TEST_F(KeyHook, OtherCombinationsAreNoHotKeys) {
    // Each entry is one modifier away from a hot combination: the first and third have Shift too
    // many, the second lacks Option, the plus lacks Option and the minus lacks Command.
    const struct {
        uint16_t code;
        uint64_t flags;
    } keys[] = {{kArrowUp, kMacModOption | kMacModShift},
                {kArrowDown, 0},
                {kKeypadStar, kMacModCommand | kMacModShift},
                {kKeypadPlus, kMacModCommand},
                {kKeypadMinus, kMacModOption}};
    for (const auto& k : keys) {
        EXPECT_TRUE(Down(k.code, k.flags)) << k.code;
        EXPECT_TRUE(Up(k.code, k.flags)) << k.code;
    }
    EXPECT_TRUE(ran.empty());
    // Ten events are sent but five are expected here, since presses are not handed to the spacing
    // keys.
    EXPECT_EQ(spacing.size(), std::size(keys)) << "every release goes to the spacing keys";
    spacingHandles = true;
    EXPECT_FALSE(Up(kKeypadPlus, kMacModShift)) << "a release the spacing keys handled is consumed";
}

TEST_F(KeyHook, WithoutASelectionOrADocumentTheKeyGoesToTheHost) {
    host::selection::Clear();
    EXPECT_TRUE(Down(kKeypadStar, kMacModCommand));
    EXPECT_TRUE(Up(kKeypadStar, kMacModCommand));
    // A selection is made again before the document closes, so in this half the missing document
    // is the reason and not the missing selection.
    ASSERT_TRUE(host::selection::Select({{0, 1, 1, 0}, {0, 1, 1, 0x7FFFFFFF}}));
    host::docwindow::CloseAll();
    EXPECT_TRUE(Down(kArrowDown, kMacModOption));
    EXPECT_TRUE(Up(kArrowDown, kMacModOption));
    EXPECT_TRUE(ran.empty());
}

TEST_F(KeyHook, AReleaseWithoutTheModifiersWaitsForTheNextOneWithThem) {
    EXPECT_FALSE(Down(kArrowDown, kMacModOption));
    // The press left a pending flag. A release without Option passes to the host but does not use
    // the flag up, so the next release with Option still runs the key; after that nothing is
    // pending and a further release goes to the host.
    EXPECT_TRUE(Up(kArrowDown, 0));
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(Up(kArrowDown, kMacModOption));
    EXPECT_EQ(ran, std::vector<int>{kArrowDown});
    EXPECT_TRUE(Up(kArrowDown, kMacModOption)) << "its pending flag was used";
}

TEST_F(KeyHook, TheSelectionIsKeptAcrossTheHostsKeypadPlusForTenSeconds) {
    const EREGION selected = host::selection::Selected();
    // The press is stamped 100.0. A release at 103.0 is within the ten seconds and brings measure
    // 1 back; one at 111.0 is too late and the selection stays empty, which reads as measure 0.
    for (const double later : {3.0, 11.0}) {
        // Both passes start from the same selection, whatever the previous release left behind.
        ASSERT_TRUE(host::selection::Select(selected));
        EXPECT_TRUE(Down(kKeypadPlus, 0, 100.0));
        host::selection::Clear(); // the host's "+" dropped it
        EXPECT_TRUE(Up(kKeypadPlus, 0, 100.0 + later));
        EXPECT_EQ(host::selection::Selected().start.measure, later < 10 ? 1 : 0) << later;
    }
}

TEST_F(KeyHook, SpacingKeysPickTheirToolAndMode) {
    // The action is taken out because this test calls the spacing handler directly and reads the
    // values it leaves in HotData.
    HotKeyAction = nullptr;
    // With a step of 8, plus gives 8 and minus gives -8. Shift is needed, and adding Command makes
    // the key unhandled. Option brings in the mode, which is 1 without Control and 0 with it; a
    // mode of -1 here means that it is not checked.
    const struct {
        uint64_t flags;
        uint16_t code;
        bool handled;
        int amount, mode; // HotData items 1 and 2 after the key (mode only for Add/Remove space)
    } cases[] = {
        {kMacModShift, kKeypadPlus, true, 8, -1},                  // expand
        {kMacModShift | kMacModOption, kKeypadMinus, true, -8, 1}, // remove space, mode 1
        {kMacModShift | kMacModOption | kMacModControl, kKeypadPlus, true, 8, 0},
        {kMacModShift | kMacModCommand, kKeypadPlus, false, 0, -1},
        {0, kKeypadPlus, false, 0, -1},
        {kMacModShift, kArrowUp, false, 0, -1},
    };
    // Arrays count from 0 and items from 1, so this is item 3 of the general options.
    Options[2].val = 8; // spacing hot keys stepping
    Options[3].val = 0;
    for (const auto& c : cases) {
        for (TData& d : HotData)
            d = TData{};
        // An expected mode of 0 could not be told from a cleared field, so the field starts at -1
        // and the handler has to write it.
        HotData[1].val = -1;
        EXPECT_EQ(ProcessMainMuvoraHotKeys2014((unsigned long)c.flags, c.code), c.handled) << c.flags;
        // The predicate must agree with the handler for the same flags and key.
        EXPECT_EQ(IsHotKey(c.flags, c.code), c.handled) << c.flags;
        EXPECT_EQ(HotData[0].val, c.amount) << c.flags;
        if (c.mode >= 0) {
            EXPECT_EQ(HotData[1].val, c.mode) << c.flags;
        }
    }
}

// The five hot keys are hot only with their own modifiers.
TEST_F(KeyHook, AKeyIsHotOnlyWithItsModifiers) {
    // An added modifier cools a key just as a missing one does, and Control does not stand in for
    // Option.
    const struct {
        uint64_t flags;
        uint16_t code;
        bool hot;
    } cases[] = {
        {kMacModOption, kArrowUp, true},
        {kMacModOption, kArrowDown, true},
        {kMacModControl, kArrowUp, false},
        {kMacModOption | kMacModShift, kArrowDown, false},
        {0, kArrowDown, false},
        {kMacModCommand, kKeypadStar, true},
        {kMacModCommand | kMacModControl, kKeypadStar, false},
        {kMacModCommand | kMacModOption, kKeypadPlus, true},
        {kMacModCommand | kMacModOption, kKeypadMinus, true},
        {kMacModCommand, kKeypadMinus, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHotKey(c.flags, c.code), c.hot) << c.flags << " " << c.code;
}

// The hot keys themselves: each runs its tool on the selection with the hot key's options.
TEST_F(KeyHook, EachHotKeyRunsItsToolWithTheHotKeyOptions) {
    // SetUp installed the recorder; the real action comes back here so that the tools do run.
    HotKeyAction = savedAction;
    // The step shows up with its sign in item 5: 6 for the keypad plus, -6 for the minus, while
    // the star always sets 0.
    Options[1].val = 6; // dynamics align hot keys move by
    const struct {
        int key;
        const char* edit;
        int item, value; // the HotData item set (1-based) and its value
    } cases[] = {{kArrowUp, "MV Cross-Staff", 11, 0},
                 {kArrowDown, "MV Cross-Staff", 11, 1},
                 {kKeypadStar, "MV Align/Move", 5, 0},
                 {kKeypadPlus, "MV Align/Move", 5, 6},
                 {kKeypadMinus, "MV Align/Move", 5, -6}};
    for (const auto& c : cases) {
        // The list of committed edits grows from case to case, so the count is taken before each
        // key and must rise by exactly one.
        const size_t edits = host::CommittedEdits().size();
        RunHotKey(c.key);
        ASSERT_EQ(host::CommittedEdits().size(), edits + 1) << c.key;
        EXPECT_EQ(host::CommittedEdits().back(), c.edit);
        EXPECT_EQ(HotData[c.item - 1].val, c.value) << c.key;
        // The alignment mode, item 6, belongs to the Align/Move keys alone; the arrows run
        // Cross-Staff and are not checked for it.
        if (c.item == 5) {
            EXPECT_EQ(HotData[5].val, 1) << "alignment mode";
        }
    }
}

} // namespace
