// Fine-Tune Slurs: the situations texts, the dialog driven by a script (profiles, the Default
// button, values kept in the profiles' own record), and the slurs its Go button writes.
#include "finetuneslurs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../kernel/dispatchfixture.h"
#include "macprefs.h"
#include "uilanguage.h"
#include "miscdialogproc.h"
#include "people/dialogs.h"
#include "shapestore.h"
#include "store/kitcalls.h"
#include "store/store.h"

namespace {

using host::dialogs::ClickItem;
using host::dialogs::TypeText;

std::string Items() {
    std::string out;
    for (const TSituation& s : Situations)
        out += (out.empty() ? "" : " ") + std::to_string(s.row) + ":" + std::to_string(s.from) + "-" +
               std::to_string(s.to) + (s.a ? "a" : "") + (s.b ? "b" : "") + (s.c ? "c" : "");
    return out;
}

TEST(ParseSituations, ItemsWithTheirFlagsAndRows) {
    for (AnsiString& t : sSituations)
        t = AnsiString("");
    sSituations[0] = AnsiString("4-5, 6-7+, 1-8*");
    sSituations[2] = AnsiString("2-3-, 3-4#,4-5b , 5-6!");
    sSituations[17] = AnsiString("4-, x-5, 5-3, 0-2, 3-3");
    ParseSituations();
    EXPECT_EQ(Items(), "1:4-5 1:6-7a 1:1-8ab 3:2-3b 3:3-4ac 3:4-5bc 3:5-6abc 18:3-3");
}

struct FineTune : DispatchTest {
    void SetUp() override {
        DispatchTest::SetUp();
        CurrentPage = 0;
        warnedEM = false;
        for (int slot = 200; slot <= 219; ++slot)
            MacConfig.slot[slot] = AnsiString(("options of slot " + std::to_string(slot)).c_str());
    }
    void TearDown() override {
        host::dialogs::FinishScript();
        host::dialogs::CloseAll();
        DispatchTest::TearDown();
    }
    // Opens the dialog, plays the steps on it and closes it.
    void Play(std::vector<host::dialogs::Step> steps) {
        steps.push_back(ClickItem(2));
        host::dialogs::Script(FTS_DLG_ID, std::move(steps));
        FinetuneSlursDialog(nullptr);
        host::dialogs::PlayScript();
    }
    static std::vector<int> Numbers(int profile) { return LoadFineTuneStore().profiles[profile].numbers; }
};

TEST_F(FineTune, ProfilesKeepTheirValuesInARecordOfTheirOwn) {
    // Row 1's left height, row 2's text, the minimum and maximum distances; then profile 2.
    Play({TypeText(25, u"255"), TypeText(38, u"2-3"), TypeText(187, u"-256"), TypeText(189, u"300"),
          ClickItem(192), TypeText(21, u"7"), ClickItem(191)});
    const std::vector<int> first = Numbers(0), second = Numbers(1);
    ASSERT_EQ(first.size(), size_t(kFineTuneValues));
    EXPECT_EQ(first[4], 255);
    EXPECT_EQ(first[166], -256);
    EXPECT_EQ(first[168], 300);
    EXPECT_EQ(first[0], 5);
    EXPECT_EQ(LoadFineTuneStore().profiles[0].texts[1], "2-3");
    ASSERT_EQ(second.size(), size_t(kFineTuneValues));
    EXPECT_EQ(second[0], 7);
    EXPECT_EQ(second[4], 0); // profile 2 began from the defaults
    // Back on profile 1, its values are shown again.
    EXPECT_EQ(options[4], 255);
    EXPECT_EQ(std::string(sSituations[1].c_str()), "2-3");
    // The option strings of the tools that share those slot numbers are untouched.
    for (int slot = 200; slot <= 219; ++slot)
        EXPECT_EQ(std::string(MacConfig.slot[slot].c_str()), "options of slot " + std::to_string(slot));
}

// The resource leaves the labels empty: in English the dialog writes them, in German it leaves them.
TEST_F(FineTune, EnglishLabelsAreWrittenAtInit) {
    const int keep = language;
    for (const int lang : {0, 1}) {
        language = lang;
        host::dialogs::ShowDialogs(true);
        Play({host::dialogs::Step{host::dialogs::Step::Show, 0, {}, 0, {}, {}, {}, {}}});
        host::dialogs::ShowDialogs(false);
        ASSERT_FALSE(host::dialogs::Shown().empty());
        const std::string shown = host::dialogs::Shown().back();
        for (const char* label :
             {"3 label \"Slur Position\"", "5 label \"No.\"", "7 label \"x/y (right)\"", "203 label \"hght\"",
              "204 label \"inset\"", "205 label \"Situations (those slur above ones)\"",
              "Set x only when note distance smaller"})
            EXPECT_EQ(shown.find(label) != std::string::npos, lang == 0) << label << "\n" << shown;
    }
    language = keep;
}

TEST_F(FineTune, DefaultRestoresInUpToThreePasses) {
    Play({TypeText(21, u"99"), TypeText(29, u"1-2"), TypeText(25, u"8"), ClickItem(216), ClickItem(192)});
    // Pass 1: the nonzero defaults; row 1 keeps its text and its own height.
    EXPECT_EQ(Numbers(0)[0], 5);
    EXPECT_EQ(Numbers(0)[4], 8);
    EXPECT_EQ(LoadFineTuneStore().profiles[0].texts[0], "1-2");
    Play({ClickItem(191), ClickItem(216), ClickItem(192)});
    // Pass 2 (pass 1 had nothing to do): zero defaults emptied, every row its default text.
    EXPECT_EQ(Numbers(0)[4], 0);
    EXPECT_EQ(LoadFineTuneStore().profiles[0].texts[0], "");
    EXPECT_EQ(LoadFineTuneStore().profiles[0].texts[1], "4-5, 6-7, 8-9, 10-11, 12-13");
    Play({ClickItem(191), ClickItem(216), ClickItem(192)});
    // Pass 3: every text emptied.
    EXPECT_EQ(LoadFineTuneStore().profiles[0].texts[1], "");
    EXPECT_EQ(Numbers(0)[0], 5);
}

TEST_F(FineTune, NonNumbersAreRefusedAndNothingIsStored) {
    Play({ClickItem(192), ClickItem(191)}); // both profiles stored once
    const std::vector<int> before = Numbers(0);
    alerts.Next(1);
    Play({TypeText(21, u"five"), ClickItem(1), ClickItem(192)});
    EXPECT_EQ(Numbers(0), before);
    ASSERT_FALSE(alerts.Transcript().empty());
    EXPECT_NE(alerts.Transcript().back().text.find("whole numbers"), std::string::npos);
    EXPECT_EQ(CurrentPage, 0); // the switch did not happen either
}

// Measures 25 EVPU a quarter so the end offsets are written (closer than 30).
const char* const kSlurs = "staff 1\nmeasure 1-2 width 100\nmusic 1 1\n"
                           "  C5:4,id=1 B4:4,id=2 F4:4,frozen,id=3 F5:4,frozen,id=4 | G4:4,up,frozen,id=5 "
                           "A4:4,up,frozen,id=6 r:2\n";

TEST_F(FineTune, GoWritesTheSlursOfTheirSituations) {
    Score(kSlurs);
    // Above, opposite the stems down: positions 4 and 5 (row 2 directly) and 8 and 1 (row 4 exchanged).
    shapes::PutShape(1, shapes::Shape(1, {1, 1, 1}, {1, 1, 2}, true));
    shapes::PutShape(2, shapes::Shape(1, {1, 1, 3}, {1, 1, 4}, true));
    // Above stems up: on the stems' side, never changed.
    shapes::PutShape(3, shapes::Shape(1, {1, 2, 5}, {1, 2, 6}, true));
    for (int n : {1, 2})
        shapes::PutMark(1, n);
    shapes::PutMark(2, 3);
    const EDTSmartShapeNative untouched = shapes::StoredShape(3);
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    Play({ClickItem(1)});
    const EDTSmartShapeNative a = shapes::StoredShape(1), b = shapes::StoredShape(2);
    EXPECT_EQ(a.termSeg1.endPtAdj.offset.x, -5);
    EXPECT_EQ(a.termSeg2.endPtAdj.offset.x, 5);
    EXPECT_EQ(a.termSeg1.endPtAdj.offset.y, 10);
    EXPECT_EQ(a.termSeg2.endPtAdj.offset.y, 10);
    EXPECT_EQ(a.termSeg1.endPtAdj.context, 0x4201);
    EXPECT_EQ(a.termSeg1.ctlPtAdj.cp1.y, 20);
    EXPECT_EQ(a.ctlPtAdj.cp2.y, 20);
    EXPECT_EQ(a.termSeg1.ctlPtAdj.context, 0x4200);
    // Exchanged: the row's right values on the left.
    EXPECT_EQ(b.termSeg1.endPtAdj.offset.y, 42);
    EXPECT_EQ(b.termSeg2.endPtAdj.offset.y, 10);
    EXPECT_EQ(b.termSeg1.ctlPtAdj.cp1.y, 23);
    EXPECT_EQ(b.ctlPtAdj.cp2.y, 33);
    const EDTSmartShapeNative after = shapes::StoredShape(3);
    EXPECT_EQ(std::memcmp(&untouched, &after, sizeof untouched), 0);
}

// Ends at positions 0 and 1 (above the staff) match a shifted item only without flag c; with no
// match row 1 decides (y 10).
TEST_F(FineTune, ShiftedItemsAndEndsOutsideTheStaff) {
    struct Case {
        const char* text;
        int yLeft;
    } cases[] = {{"2-3+", 12}, {"2-3#", 10}, {"2-3-", 10}, {"0-1", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Score("staff 1\nmeasure 1 width 100\nmusic 1 1\n  G5:4,frozen,id=1 F5:4,frozen,id=2 r:2\n");
        shapes::PutShape(1, shapes::Shape(1, {1, 1, 1}, {1, 1, 2}, true));
        shapes::PutMark(1, 1);
        ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 1, 0x7FFFFFFF)));
        // Row 8 takes the situation, its values: x 3/3, y 12/12.
        Play({TypeText(21 + 63, u"3"), TypeText(22 + 63, u"12"), TypeText(23 + 63, u"3"),
              TypeText(24 + 63, u"12"),
              TypeText(29 + 63, std::u16string(c.text, c.text + std::strlen(c.text))), ClickItem(1)});
        EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.offset.y, c.yLeft);
    }
}

TEST_F(FineTune, ModifiedSlursAreLeftAloneWhenAsked) {
    Score(kSlurs);
    EDTSmartShapeNative s = shapes::Shape(1, {1, 1, 1}, {1, 1, 2}, true);
    s.ctlPtAdj.cp2 = ETOFFSET(-3, 9); // not the mirror of the left point
    shapes::PutShape(1, s);
    shapes::PutMark(1, 1);
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    Play({ClickItem(1)});
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0);
    Play({ClickItem(183), ClickItem(1)}); // ignore-modified off
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0x4201);
}

} // namespace
