// The host's menu tree through the kit's calls: an item sits in one menu at a time, no menu can
// hold itself, titles are copied within the caller's room, and stale handles are refused.
#include <gtest/gtest.h>

#include "people/menus.h"
#include "store/kitcalls.h"

namespace menus = host::menus;

namespace {

// The kit's calls take UTF-16 as uint16_t, which has the same size as char16_t; only the pointer
// type changes, nothing is copied.
const uint16_t* U(const char16_t* s) {
    return reinterpret_cast<const uint16_t*>(s);
}

struct HostMenus : testing::Test {
    void SetUp() override { menus::Reset(); }
    void TearDown() override { menus::Reset(); }
};

TEST_F(HostMenus, AnItemSitsInOneMenuAtATime) {
    void* a = MacMenu_New(U(u"A"), FX_VERSION);
    void* b = MacMenu_New(U(u"B"), FX_VERSION);
    void* item = MacMenuItem_New(U(u"Item"), U(u""), FX_VERSION);
    EXPECT_EQ(MacMenu_Append(a, item, FX_VERSION), 1);
    // A refused append does not move the item: it has to be removed from the menu that holds it
    // first.
    EXPECT_EQ(MacMenu_Append(b, item, FX_VERSION), 0) << "still in A";
    EXPECT_EQ(MacMenu_Remove(b, item, FX_VERSION), 0) << "not in B";
    EXPECT_EQ(MacMenu_Remove(a, item, FX_VERSION), 1);
    EXPECT_EQ(MacMenu_Append(b, item, FX_VERSION), 1);
    EXPECT_EQ(MacMenu_Count(a, FX_VERSION), 0);
    EXPECT_EQ(MacMenu_ItemAt(b, 0, FX_VERSION), item);
    EXPECT_EQ(MacMenu_ItemAt(b, 1, FX_VERSION), nullptr);
    EXPECT_EQ(MacMenu_ItemAt(b, -1, FX_VERSION), nullptr);
}

TEST_F(HostMenus, NoMenuCanEndUpInsideItself) {
    void* outer = MacMenu_New(U(u"Outer"), FX_VERSION);
    void* inner = MacMenu_New(U(u"Inner"), FX_VERSION);
    void* toInner = MacMenuItem_New(U(u"Inner"), U(u""), FX_VERSION);
    ASSERT_EQ(MacMenuItem_SetSubmenu(toInner, inner, FX_VERSION), 1);
    ASSERT_EQ(MacMenu_Append(outer, toInner, FX_VERSION), 1);

    void* toOuter = MacMenuItem_New(U(u"Outer"), U(u""), FX_VERSION);
    ASSERT_EQ(MacMenuItem_SetSubmenu(toOuter, outer, FX_VERSION), 1);
    // The item already carries its submenu, so the append itself has to find the loop: inner,
    // toOuter, outer, toInner, inner.
    EXPECT_EQ(MacMenu_Append(inner, toOuter, FX_VERSION), 0) << "outer would hold itself";

    void* loop = MacMenuItem_New(U(u"Loop"), U(u""), FX_VERSION);
    ASSERT_EQ(MacMenu_Append(inner, loop, FX_VERSION), 1);
    // The same loop closed from the other end: the item already sits in a menu and then gets the
    // submenu. Outer would close it through two menus, inner directly; the main menu is refused as
    // a submenu too, while null is accepted.
    EXPECT_EQ(MacMenuItem_SetSubmenu(loop, outer, FX_VERSION), 0);
    EXPECT_EQ(MacMenuItem_SetSubmenu(loop, inner, FX_VERSION), 0);
    EXPECT_EQ(MacMenuItem_SetSubmenu(loop, MacMenu_Main(FX_VERSION), FX_VERSION), 0);
    EXPECT_EQ(MacMenuItem_SetSubmenu(loop, nullptr, FX_VERSION), 1);
    // The two lines are toInner and, beneath it, loop, so the refused calls left nothing in the
    // tree.
    EXPECT_EQ(menus::Lines(outer).size(), 2u);
}

TEST_F(HostMenus, TitlesAreCopiedWithinTheRoomGiven) {
    void* item = MacMenuItem_New(U(u"MV Tremolos..."), U(u""), FX_VERSION);
    struct Case {
        int32_t room;
        std::u16string copied;
    };
    // The room includes the terminator. The title has 14 units, so 15 holds it whole, 4 leaves
    // three units and 1 only the terminator.
    for (const Case& c :
         {Case{100, u"MV Tremolos..."}, Case{15, u"MV Tremolos..."}, Case{4, u"MV "}, Case{1, u""}}) {
        // Four spare units beyond the room, all filled with a marker, make a write past the room
        // show up inside the test's own memory.
        std::vector<uint16_t> buffer(size_t(c.room) + 4, 0xEEEE);
        EXPECT_EQ(MacMenuItem_GetTitle(item, buffer.data(), c.room, FX_VERSION), 14);
        std::u16string got(buffer.begin(), buffer.begin() + long(c.copied.size()));
        EXPECT_EQ(got, c.copied);
        EXPECT_EQ(buffer[c.copied.size()], 0) << "terminated, room " << c.room;
        EXPECT_EQ(buffer[size_t(c.room)], 0xEEEE) << "nothing past the room " << c.room;
    }
    // The result is the full length whatever the room, so a call with no buffer tells the caller
    // how much to allocate: 14 plus one.
    EXPECT_EQ(MacMenuItem_GetTitle(item, nullptr, 0, FX_VERSION), 14);
    EXPECT_EQ(MacMenuItem_SetTitle(item, U(u"Tremolos..."), FX_VERSION), 1);
    EXPECT_EQ(menus::Title(item), u"Tremolos...");
    EXPECT_EQ(MacMenuItem_SetTitle(MacMenuItem_NewSeparator(FX_VERSION), U(u"x"), FX_VERSION), 0);
}

TEST_F(HostMenus, HandlesFromBeforeAResetAndForeignPointersAreRefused) {
    void* menu = menus::AddMenu(u"File");
    void* item = menus::AddItem(menu, u"Open...", {});
    menus::Reset();
    int local = 0;
    // Two handles that were valid until the reset, an address that was never a handle, and null
    // must all get the same answers.
    for (void* stale : {menu, item, static_cast<void*>(&local), static_cast<void*>(nullptr)}) {
        EXPECT_EQ(MacMenu_Count(stale, FX_VERSION), 0);
        EXPECT_EQ(MacMenu_ItemAt(stale, 0, FX_VERSION), nullptr);
        EXPECT_EQ(MacMenuItem_Submenu(stale, FX_VERSION), nullptr);
        EXPECT_EQ(MacMenuItem_GetTitle(stale, nullptr, 0, FX_VERSION), 0);
        EXPECT_EQ(MacMenu_Append(MacMenu_Main(FX_VERSION), stale, FX_VERSION), 0);
    }
    // The main menu is still empty, so none of the four refused appends left anything behind.
    EXPECT_EQ(MacMenu_Count(MacMenu_Main(FX_VERSION), FX_VERSION), 0);
}

TEST_F(HostMenus, TheStandardMenusMarkThePlugInMenu) {
    for (const char* lang : {"en", "de", "it", "fr"}) {
        ASSERT_TRUE(menus::StandardMainMenu(lang));
        ASSERT_NE(menus::PluginMenu(), nullptr) << lang;
        EXPECT_TRUE(menus::Items(menus::PluginMenu()).empty());
    }
    // The loop ended with the French menus, so the German ones are built again before looking up a
    // German title.
    ASSERT_TRUE(menus::StandardMainMenu("de"));
    EXPECT_NE(menus::MenuTitled(u"Bearbeiten"), nullptr);
    EXPECT_FALSE(menus::StandardMainMenu("xx"));
}

} // namespace
