// Finding and making text expressions by text, font and playback word; labels in measures; marking
// categories by name.
#include "createtextexpression.h"

#include <gtest/gtest.h>

#include "scriptedalerts.h"
#include "textexpressionfixture.h"

namespace {

using namespace exprfixture;

using Creation = ExpressionTest;

std::vector<unsigned short> W(const char16_t* s) {
    std::vector<unsigned short> out;
    for (; *s; ++s)
        out.push_back(*s);
    out.push_back(0);
    return out;
}

constexpr uint16_t kTimes12 = 1 | 12 << 8;

std::vector<uint8_t> Definition(int n) {
    return LoadBytes(kDefinition, Other(n), 100, kCurrent);
}

TEST_F(Creation, FindsByTextAndFontOrByPlaybackWord) {
    PutDefinitions({{1, u"^font(Times)^size(12)solo"}, {2, u"^font(Arial)^size(12)solo"}});
    std::vector<uint8_t> two = Definition(2);
    two[10] = 17;
    ASSERT_TRUE(SaveBytes(kDefinition, Other(2), two, kCurrent));
    PutDefinition({4, u"^font(Times)^size(12)late"}); // after the gap at 3
    struct Case {
        const char16_t* text;
        uint16_t font, efx, playback;
        bool byPlayback, needWord2;
        int found;
    } cases[] = {
        {u"solo", kTimes12, 0, 0, false, false, 1},
        {u"solo", kTimes12, 1, 0, false, false, 0},
        {u"solo", 2 | 12 << 8, 0, 0, false, false, 2},
        {u"solo", kTimes12, 0, 0, false, true, 0},  // word 2 is not 30
        {u"xxxx", kTimes12, 0, 17, true, false, 2}, // any text of that length
        {u"xxx", kTimes12, 0, 17, true, false, 0},
        {u"late", kTimes12, 0, 0, false, false, 0}, // never reached
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTextExpression(W(c.text).data(), c.font, c.efx, c.playback, c.byPlayback, c.needWord2),
                  c.found)
            << std::string(c.text, c.text + 3);
}

TEST_F(Creation, MakesTheTextBlockAndDefinitionWithLineBreaksMended) {
    std::vector<unsigned short> text = W(u"a\nb\rc");
    const uint16_t n = CreateTextExpression(text.data(), 6 | 14 << 8, 2, 9, false, true, false, 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.data())), u"ab c");
    EXPECT_EQ(DefinitionText(1), u"^font(Times New Roman,6)^size(14)^nfx(2)ab c");
    const std::vector<uint8_t> def = Definition(1);
    ASSERT_EQ(def.size(), 38u);
    EXPECT_EQ(def[4], 30); // word 2
    EXPECT_EQ(def[10], 9); // the playback word
    EXPECT_EQ(def[12], 3); // word 6
    EXPECT_EQ(def[24], 2); // positioning
    // Found again, not made twice.
    EXPECT_EQ(CreateTextExpression(text.data(), 6 | 14 << 8, 2, 9, false, true, false, 0), 1);
    EXPECT_EQ(DefinitionCount(), 1);
    // A refused raw text makes nothing.
    FXHost_Withdraw("FX_CreateEData", true);
    std::vector<unsigned short> other = W(u"new");
    EXPECT_EQ(CreateTextExpression(other.data(), kTimes12, 0, 0, false, false, false, 0), 0);
}

TEST_F(Creation, ACategoryGivesItsPositioning) {
    PutCategory(1, u"Cues", {11, 12, 0, 14, 15, 16}); // +278 .. +288
    std::vector<unsigned short> text = W(u"Fl.");
    const uint16_t n = CreateTextExpression(text.data(), kTimes12, 0, 0, false, false, true, 1 | 0x4000);
    ASSERT_NE(n, 0);
    const std::vector<uint8_t> def = Definition(n);
    EXPECT_EQ(def[12], 12); // word 6 from +280
    EXPECT_EQ(def[14], 11); // word 7 from +278
    EXPECT_EQ(def[24], 14); // positioning from +284
    EXPECT_EQ(def[26], 1);  // the category number
    EXPECT_EQ(def[30], 16); // baseline offset from +288
    EXPECT_EQ(def[32], 15); // note offset from +286
}

TEST_F(Creation, LabelsGoIntoExistingMeasuresOnly) {
    PutMeasures(2, false);
    std::vector<unsigned short> text = W(u"<HP off>");
    ASSERT_TRUE(AddLabel(text.data(), 3, 2, 17, true));
    EXPECT_EQ(Assignments(2), std::vector<int>{1});
    const host::Bytes* a = host::TheStore().Find(kAssignment, {2, 0, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*a)[6], 76);    // vertical offset
    EXPECT_EQ((*a)[8], 3);     // staff
    EXPECT_EQ((*a)[11], 0x10); // on that staff only (0x1000): the field is a staff
    // Without a default expression font: Times New Roman 16, plain.
    EXPECT_EQ(DefinitionText(1), u"^font(Times New Roman,6)^size(16)^nfx(0)<HP off>");
    EXPECT_TRUE(LoadBytes(host::TAG_MEASURE_SPEC, Other(2), 30)[15] & 0x40); // 0x4000 of flags2

    // A measure past the end gets nothing, and no measure is added.
    std::vector<unsigned short> again = W(u"<HP off>");
    EXPECT_FALSE(AddLabel(again.data(), 3, 5, 17, true));
    EXPECT_EQ(host::TheStore().MeasureCount(), 2);
    EXPECT_TRUE(Assignments(5).empty());
}

TEST_F(Creation, CategoriesByNameOrNew) {
    PutCategory(2, u"Cue notes", {5});
    PutCategory(7, u"Tempo", {6});
    EXPECT_EQ(FindOrCreateMarkingCategory(L"Cues", L"Cue", L"cue", L"CUE", L"Stich"), 2);
    EXPECT_EQ(FindOrCreateMarkingCategory(L"Cues", L"Stich", L"x", L"y", L"empo"), 7);
    // None matches: a copy of the last category found (7), named with six characters.
    const int n = FindOrCreateMarkingCategory(L"Performance", L"Stich", L"x", L"y", L"z");
    ASSERT_EQ(n, 1); // the host's lowest free number
    const std::vector<uint8_t> rec = LoadBytes(kCategory, Other(n), 36);
    EXPECT_EQ(rec[0], 6);
    EXPECT_EQ(rec[32] & 0x80, 0x80);
    const std::vector<uint8_t> old = LoadBytes(MAKETAG('S', 'O', 'M', 'C'), Other(n), 296);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(old.data() + 2)), u"Perfor");
    // A document without categories cannot make one.
    FreshStore::Reset();
    EXPECT_EQ(FindOrCreateMarkingCategory(L"Cues", L"Cue", L"cue", L"CUE", L"Stich"), 0);
}

} // namespace
