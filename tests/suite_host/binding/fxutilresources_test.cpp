// Resources of the host utility library: menu-string packets from the plug-in's classic resources
// and the unit names from its localized strings.
#include "fxutilresources.h"

#include "macos/classicresources.h"
#include "macos/resources.h"
#include "store/kitcalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads up to the terminating zero, so the pointer must not be null.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

// The teardown also restores the host calls, because the packet test withdraws one that later
// tests may need.
struct MenuStrings : testing::Test {
    void SetUp() override { host::classicres::Clear(); }
    void TearDown() override {
        host::classicres::Clear();
        host::RestoreAllCalls();
    }
};

// Builds the 196 bytes of a packet: name at 0, description at 64, 64 zero bytes at 128 for the
// extra text, and the two values at 192 and 194. A text of 64 or more characters fills its field
// and leaves no terminator.
std::vector<uint8_t> Packet(const std::string& name, const std::string& description, uint16_t v1,
                            uint16_t v2) {
    std::vector<uint8_t> bytes(196, 0);
    std::memcpy(bytes.data(), name.data(), std::min<size_t>(name.size(), 64));
    std::memcpy(bytes.data() + 64, description.data(), std::min<size_t>(description.size(), 64));
    std::memcpy(bytes.data() + 192, &v1, 2);
    std::memcpy(bytes.data() + 194, &v2, 2);
    return bytes;
}

TEST_F(MenuStrings, PacketsComeFromTheResourceOfThatId) {
    host::classicres::Set(TAG_MENUSTRING_RESOURCE, 128, Packet("Beams", "Breaks beams", 3, 0x8001));
    // 70 characters are cut to 64 by Packet, so the stored name has no terminator and the reader
    // has to end it at 63.
    host::classicres::Set(TAG_MENUSTRING_RESOURCE, 129, Packet(std::string(70, 'n'), "", 0, 0));
    host::classicres::Set(TAG_MENUSTRING_RESOURCE, 130, {'S', 'h', 'o', 'r', 't'});
    // An ID that exists only under another resource type, so the lookup of 131 below must fail.
    host::classicres::Set(MAKETAG('S', 'T', 'R', '#'), 131, Packet("other type", "", 1, 1));

    FXT_MENUSTRING_PACKET p;
    ASSERT_TRUE(FXUtilEnumerateIndString(128, &p));
    EXPECT_STREQ(p.name, "Beams");
    EXPECT_STREQ(p.description, "Breaks beams");
    EXPECT_STREQ(p.extra, "");
    EXPECT_EQ(p.value1, 3);
    EXPECT_EQ(p.value2, 0x8001);

    // A name filling its field still ends inside it.
    ASSERT_TRUE(FXUtilEnumerateIndString(129, &p));
    EXPECT_EQ(std::string(p.name), std::string(63, 'n'));
    EXPECT_STREQ(p.description, "");

    // A short resource leaves the rest of the packet empty.
    p.value1 = 7;
    // value1 was set to 7 just before, so the 0 afterwards shows that the packet is cleared and
    // not merely left as the previous call filled it.
    ASSERT_TRUE(FXUtilEnumerateIndString(130, &p));
    EXPECT_STREQ(p.name, "Short");
    EXPECT_EQ(p.value1, 0);

    EXPECT_FALSE(FXUtilEnumerateIndString(131, &p));
    EXPECT_FALSE(FXUtilEnumerateIndString(128, nullptr));
    // Resource 128 is still stored; the refusal after this comes from the withdrawn call alone.
    ASSERT_EQ(FXHost_Withdraw("MacRes_Get1Resource", true), 1);
    EXPECT_FALSE(FXUtilEnumerateIndString(128, &p));
}

TEST(UnitNames, FromTheBundleStringsOfTheUnits) {
    host::OverrideBundleStrings(nullptr);
    struct Case {
        int unit;
        const char* name;
    };
    // Units without a name give an empty string and not null, which EXPECT_STREQ would tell apart
    // from "".
    for (const Case c : {Case{1, "EVPUs"}, Case{2, "Inches"}, Case{6, "Spaces"}, Case{7, ""}, Case{-1, ""}}) {
        EXPECT_STREQ(GetHostUnitNameFromResource(c.unit), c.name) << c.unit;
        std::string wide;
        // Narrowing unit by unit is enough because the expected names are plain ASCII.
        for (char16_t u : Units(GetHostUnitNameFromResource_UTF16(c.unit)))
            wide += char(u);
        EXPECT_EQ(wide, c.name) << c.unit;
    }
}

} // namespace
