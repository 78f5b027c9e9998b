// Raw-text layouts: UTF-16 kept as written, Mac OS Roman rendered and absorbed at older words.
#include "texts/rawtextlayouts.h"

#include "store/kitcalls.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using host::Bytes;

// Lays the units out in the machine's own byte order. The terminator's two bytes come from the
// zero fill, as memcpy copies the units alone: u"ab" gives 6 bytes, or 4 when not terminated.
Bytes Utf16Bytes(const std::u16string& units, bool terminated = true) {
    Bytes b(units.size() * 2 + (terminated ? 2 : 0), 0);
    std::memcpy(b.data(), units.data(), units.size() * 2);
    return b;
}

const host::Layout& LayoutAt(uint32_t version) {
    const host::Layout* l = host::LayoutForLoad(host::RawTextLayouts(), 1000, version);
    EXPECT_NE(l, nullptr);
    return *l;
}

TEST(RawTextLayouts, TheVersionWordPicksTheEncoding) {
    struct Case {
        uint32_t version;
        // RAWTEXT_UTF16_VERSION is itself a case, so the boundary belongs to UTF-16; 0x10000000
        // and 0 fall to the older layout.
        bool utf16;
    } cases[] = {{0x19000000, true}, {host::RAWTEXT_UTF16_VERSION, true}, {0x10000000, false}, {0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutAt(c.version).fromVersion == host::RAWTEXT_UTF16_VERSION, c.utf16)
            << std::hex << c.version;
        // Addresses are compared: loading and saving must pick the very same table entry, although
        // 7 is passed here and 1000 in LayoutAt.
        EXPECT_EQ(host::LayoutForSave(host::RawTextLayouts(), 7, c.version), &LayoutAt(c.version));
    }
}

TEST(RawTextLayouts, EightBitReadsRenderMacRoman) {
    struct Case {
        Bytes canonical;
        std::string roman; // without the terminator the render adds
    } cases[] = {
        {Utf16Bytes(u"Caf\u00e9 \u00c4"), "Caf\x8E \x80"},
        {Utf16Bytes(u"\u20ac"), "\xDB"},               // the euro sign
        {Utf16Bytes(u"a\u03b1b"), "a?b"},              // Greek has no Mac OS Roman form
        {Utf16Bytes(u"ab", false), "ab"},              // no terminator stored
        {Bytes{'a', 0, 'b'}, "a"},                     // an odd last byte
        {Utf16Bytes(std::u16string(u"x\0y", 3)), "x"}, // stops at the first zero unit
        {Bytes{}, ""},
    };
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_TRUE(host::Render(LayoutAt(0x10000000), c.canonical, out));
        // Each rendering ends in one zero byte, so even the empty record yields one byte. For 'a',
        // 0, 'b' the lone last byte is no whole unit and is dropped, leaving "a" and the zero.
        EXPECT_EQ(std::string(out.begin(), out.end()), c.roman + '\0') << c.roman;
    }
}

TEST(RawTextLayouts, EightBitWritesBecomeUtf16) {
    struct Case {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {std::string("Caf\x8E", 5), u"Caf\u00e9"}, // the terminator is written along
        {std::string("no zero"), u"no zero"},
        {std::string("a\0junk", 6), u"a"},
        {std::string(), u""},
    };
    for (const Case& c : cases) {
        // Starts with old contents to show that Absorb replaces the record and does not append to
        // it.
        Bytes canonical{1, 2, 3};
        const auto* in = reinterpret_cast<const uint8_t*>(c.bytes.data());
        // The length decides what is read: "Caf\x8E" with 5 takes in its own zero, "no zero" has
        // none, and both end with exactly one terminator. Of "a\0junk" only the "a" is kept.
        ASSERT_TRUE(host::Absorb(LayoutAt(0x10000000), in, int32_t(c.bytes.size()), canonical, false));
        EXPECT_EQ(canonical, Utf16Bytes(c.units)) << c.bytes;
    }
}

TEST(RawTextLayouts, Utf16KeepsExactlyWhatWasWritten) {
    // 'A', then the euro sign with its low byte first, then half a unit. The 8-bit path would drop
    // such a tail; here all 5 bytes must come back.
    const Bytes written{'A', 0, 0xAC, 0x20, 'z'}; // odd count, no terminator
    Bytes canonical;
    ASSERT_TRUE(host::Absorb(LayoutAt(0x19000000), written.data(), int32_t(written.size()), canonical, true));
    EXPECT_EQ(canonical, written);
    Bytes out;
    ASSERT_TRUE(host::Render(LayoutAt(0x19000000), canonical, out));
    EXPECT_EQ(out, written);
}

TEST(RawTextLayouts, OnlyTxTagsAreRawTexts) {
    EXPECT_TRUE(host::IsRawTextTag(MAKETAG('t', 'x', 'b', 'l')));
    EXPECT_TRUE(host::IsRawTextTag(MAKETAG('t', 'x', 'x', 'p')));
    EXPECT_FALSE(host::IsRawTextTag(MAKETAG('S', 'O', 'T', 'X')));
    EXPECT_FALSE(host::IsRawTextTag(MAKETAG('x', 't', 'b', 'l')));
}

// Through the kit's record calls, once the store gives raw-text tags these layouts.
struct RawTextsThroughTheKit : testing::Test {
    // Skipping in SetUp keeps the test body from running. Otherwise the store is emptied, which
    // the first test needs to be given number 1.
    void SetUp() override {
        if (host::TagInfoOf(MAKETAG('t', 'x', 'b', 'l')).layouts.empty())
            GTEST_SKIP() << "the store does not give raw-text tags their layouts yet";
        host::TheStore().Clear();
    }
};

TEST_F(RawTextsThroughTheKit, OneRecordServesBothEncodings) {
    const EXTAG tag = MAKETAG('t', 'x', 'x', 'p');
    EDataID key{};
    // The create call replaces this 0xFFFF with the number it assigned, and the loads and the save
    // below go on with that key.
    key.other.cmper = 0xFFFF;
    const char roman[] = "Caf\x8E \xDB";
    ASSERT_TRUE(FX_CreateEData(tag, &key, roman, sizeof roman, 0x10000000));
    EXPECT_EQ(key.other.cmper, 1);

    char16_t units[20] = {};
    int32_t size = sizeof units;
    ASSERT_TRUE(FX_LoadEData(tag, &key, units, &size, FX_VERSION));
    EXPECT_EQ(std::u16string(units), u"Caf\u00e9 \u20ac");
    // Sizes are in bytes: the six characters and the terminator make 7 units, hence 14.
    EXPECT_EQ(size, 14);

    const char16_t greek[] = u"\u03b1\u00e9";
    ASSERT_TRUE(FX_SaveEData(tag, &key, greek, sizeof greek, FX_VERSION));
    // A null buffer asks for the length first. The Greek letter becomes "?", the accented one
    // 0x8E, and with the zero that makes 3, which then serves as the room for the real load.
    size = 0;
    ASSERT_TRUE(FX_LoadEData(tag, &key, nullptr, &size, 0x10000000));
    EXPECT_EQ(size, 3);
    char back[3];
    ASSERT_TRUE(FX_LoadEData(tag, &key, back, &size, 0x10000000));
    EXPECT_EQ(std::string(back, 3), std::string("?\x8E", 3));
}

} // namespace
