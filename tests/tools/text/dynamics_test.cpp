// Dynamics markings read into loudness values, and the hairpins drawn between them.
#include "dynamics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../kernel/driverfixture.h"
#include "commandglobals.h"
#include "hostyear.h"
#include "fxrecords.h"
#include "scriptedalerts.h"
#include "store/kitcalls.h"
#include "ttextexpressions.h"

namespace {

// Checks two stages: ParseDynamics turns a marking into a first and a last loudness, and
// CreateHairpins draws a hairpin where the last loudness of one marking differs from the first of
// the next. Parsing depends on a global that tells SMuFL documents from legacy ones, so
// LayoutGuard sets it and puts the earlier value back when its scope ends. The hairpin tests build
// a document with Doc, run the tool, and read shapes and measure flags back from the store.
struct LayoutGuard {
    bool saved = GUsingStandardMusicFontLayout;
    explicit LayoutGuard(bool smufl) { GUsingStandardMusicFontLayout = smufl; }
    ~LayoutGuard() { GUsingStandardMusicFontLayout = saved; }
};

TEST(ParseDynamics, EightBitLettersAndGlyphs) {
    LayoutGuard legacy(false);
    struct Case {
        std::string text;
        bool ok;
        int lo, hi;
        std::string after;
    };
    // The scale has no marking at 0: mp is -1, mf is 1, and each further letter adds a step, so pp
    // is -3 and fff is 4. lo is the first loudness and hi the last, not the lower and the higher:
    // fp gives 2 and -2. An accepted text is rewritten in plain letters, P to mp and sfz to f; a
    // refused one can change too, as 0x8E comes back empty.
    const std::vector<Case> cases{
        {"p", true, -2, -2, "p"},
        {"ppp", true, -4, -4, "ppp"},
        {"mp", true, -1, -1, "mp"},
        {"mf", true, 1, 1, "mf"},
        {"f", true, 2, 2, "f"},
        {"fff", true, 4, 4, "fff"},
        {"fp", true, 2, -2, "fp"},
        {"ffpp", true, 3, -3, "ffpp"},
        {"P", true, -1, -1, "mp"},
        {"F", true, 1, 1, "mf"},
        {"sfz", true, 2, 2, "f"},
        {"\xB9", true, -3, -3, "pp"},
        {"\xEC", true, 4, 4, "fff"},
        {"\x82", true, 2, -2, "fp"},
        {"\xB6", true, 2, -3, "fpp"},
        {"\xAF", true, -5, -5, "pppp"},
        {"\xBD"
         "f",
         true, 1, 1, "mf"},
        {"pf", false, 0, 0, "pf"},
        {"", false, 0, 0, ""},
        {"dolce", false, 0, 0, "dolce"},
        {"\x8E", false, 0, 0, ""},
        {"fpf", false, 0, 0, "fpf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnsiString text{std::string(c.text)};
        int lo = 0, hi = 0;
        EXPECT_EQ(ParseDynamics(text, lo, hi), c.ok);
        if (c.ok) {
            EXPECT_EQ(lo, c.lo);
            EXPECT_EQ(hi, c.hi);
        }
        EXPECT_STREQ(text.c_str(), c.after.c_str());
    }
    // The UTF-16 form reads a copy in 8 bits: its text stays.
    eu16string wide(reinterpret_cast<const unsigned short*>(u"P"));
    int lo = 0, hi = 0;
    EXPECT_TRUE(ParseDynamics(wide, lo, hi));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(wide, eu16string(reinterpret_cast<const unsigned short*>(u"P")));
}

TEST(ParseDynamics, SmuflGlyphsAfterCaretCommands) {
    LayoutGuard smufl(true);
    struct Case {
        const char16_t* text;
        bool ok;
        int lo, hi;
    };
    // Caret commands are skipped, and single glyphs add up as letters do: two E520 make pp, -3.
    // The plain letters mf are refused in this layout.
    const std::vector<Case> cases{
        {u"^font(Bravura)^size(24)\uE52F", true, 3, 3},
        {u"\uE520\uE520", true, -3, -3},
        {u"\uE534", true, 2, -2},
        {u"\uE52C", true, -1, -1},
        {u"\uE521\uE522", true, 1, 1},
        {u"\uE522\uE523\uE520", true, 2, -2},
        {u"mf", false, 0, 0},
        {u"\uE52E", false, 0, 0},
        {u"\uE53E", false, 0, 0},
    };
    for (const Case& c : cases) {
        eu16string text(reinterpret_cast<const unsigned short*>(c.text));
        SCOPED_TRACE(AnsiString(text).c_str());
        int lo = 0, hi = 0;
        EXPECT_EQ(ParseDynamics(text, lo, hi), c.ok);
        if (c.ok) {
            EXPECT_EQ(lo, c.lo);
            EXPECT_EQ(hi, c.hi);
        }
    }
    AnsiString narrow{std::string("p")};
    int lo = 0, hi = 0;
    EXPECT_FALSE(ParseDynamics(narrow, lo, hi)) << "the 8-bit form refuses on a SMuFL document";
}

// {type, start measure, start EDU, end measure, end EDU, start y, end y}
struct Shape {
    // Type 3 is the hairpin that grows and type 2 the one that fades: p to f expects 3, f to p
    // expects 2.
    int type, m1, p1, m2, p2, y1, y2;
    bool operator==(const Shape&) const = default;
};

struct Hairpins : DriverTest {
    ScriptedAlerts alerts;
    LayoutGuard legacy{false};
    int savedVersion = HostYear;
    void SetUp() override {
        DriverTest::SetUp();
        HostYear = 2014;
    }
    void TearDown() override {
        HostYear = savedVersion;
        DriverTest::TearDown();
    }
    void Doc(const std::string& assignments) {
        host::TheStore().Clear();
        Build("staff 1\nmeasure 1-5 time 4/4\ncategory 1 \"Dynamics\"\n"
              "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
              "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
              "expression 3 \"^font(Maestro)^size(24)fp\" marking 1\n"
              "expression 4 \"^font(Times)^size(12)dolce\"\n" +
              assignments);
        TE.Load();
        // TE is global, so the flag may still be true from an earlier document, whose keys say
        // nothing about the definitions just loaded.
        TE.sortKeysPrepared = false;
        // Options 5 and 6 are the gaps, in EDUs, after the first marking and before the second:
        // with 256 each, markings at 0 and 2048 give a shape from 256 to 1792.
        Options(44, {{1, 1}, {2, 1}, {5, 256}, {6, 256}, {7, 3}, {8, 36}});
        kernel.data[2].str = kernel.data[3].str = AnsiString();
        Select(1, 1, 1, 5);
    }
    static std::vector<Shape> Shapes() {
        std::vector<Shape> out;
        for (int n = 1; n < 20; ++n) {
            EDTSmartShapeNative s;
            // A missing number is skipped and not taken as the end, so a gap does not hide later
            // shapes. Numbers from 20 on are not looked at.
            if (!fx_loadsmartshape(n, s)) continue;
            out.push_back({s.shapeType, s.termSeg1.endPt.meas, int(s.termSeg1.endPt.position),
                           s.termSeg2.endPt.meas, int(s.termSeg2.endPt.position),
                           s.termSeg1.endPtAdj.offset.y, s.termSeg2.endPtAdj.offset.y});
        }
        return out;
    }
    static bool MarkedForShapes(int measure) {
        EDTMeasureSpec2014 spec;
        return fx_loadmeasurespec(short(measure), spec) && (spec.flags & MS_HAS_SMART_SHAPES);
    }
};

TEST_F(Hairpins, BetweenSuccessiveDynamicsOfAStaff) {
    struct Case {
        const char* name;
        std::string assignments;
        std::vector<std::pair<int, int>> options;
        std::vector<Shape> shapes;
    };
    // Heights: -48 + offset + 12, a quarter of the way towards each other.
    const std::vector<Case> cases{
        {"p to f",
         "assign 1 1 1 offset -60\nassign 1 1 2 at 2048 offset -100\n",
         {},
         {{3, 1, 256, 1, 1792, -106, -126}}},
        {"f to f", "assign 1 1 2\nassign 1 1 2 at 2048\n", {}, {}},
        {"fp to f", "assign 1 1 3\nassign 1 1 2 at 2048\n", {}, {{3, 1, 256, 1, 1792, -36, -36}}},
        {"into the measure before",
         "assign 1 1 2\nassign 2 1 1 at 100\n",
         {},
         {{2, 1, 256, 1, 3940, -36, -36}}},
        {"too wide", "assign 1 1 1\nassign 5 1 2\n", {}, {}},
        {"a text between",
         "assign 1 1 1\nassign 1 1 4 at 1024\nassign 1 1 2 at 2048\n",
         {},
         {{3, 1, 256, 1, 1792, -36, -36}}},
        {"no crescendos", "assign 1 1 1\nassign 1 1 2 at 2048\n", {{1, 0}}, {}},
        {"late start kept in its measure",
         "assign 1 1 1 at 4000\nassign 2 1 2 at 2048\n",
         {},
         {{3, 1, 4095, 2, 1792, -36, -36}}},
    };
    // In the first case the heights begin as -48 - 60 + 12 = -96 and -48 - 100 + 12 = -136; a
    // quarter of the 40 between them moves them to -106 and -126. An end that falls before the
    // barline goes into the previous measure: 100 - 256 + 4096 = 3940. A start that would pass the
    // barline stops at the last EDU: 4000 + 256 becomes 4095.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc(c.assignments);
        for (const auto& [k, v] : c.options)
            kernel.data[k - 1].val = v;
        // Cleared for each case, because the tool is expected to set it even when it draws
        // nothing.
        Macro = 0;
        EXPECT_TRUE(CreateHairpins(kernel));
        EXPECT_EQ(Macro, 1) << "the redraw flag";
        EXPECT_EQ(Shapes(), c.shapes);
        if (!c.shapes.empty()) {
            for (int m = 1; m <= 5; ++m)
                EXPECT_EQ(MarkedForShapes(m), m >= c.shapes[0].m1 && m <= c.shapes[0].m2) << m;
        }
    }
}

TEST_F(Hairpins, MarkingsAskedForMustBeDynamicsAndMatch) {
    Doc("assign 1 1 1\nassign 1 1 2 at 2048\nassign 2 1 1\n");
    const std::string before = host::scoretext::Dump();
    kernel.data[2].str = AnsiString(std::string("dolce"));
    alerts.Text("Could not identify", host::alerts::OK);
    EXPECT_FALSE(CreateHairpins(kernel));
    EXPECT_EQ(alerts.Transcript().size(), 1u) << "one alert for the whole run";
    EXPECT_EQ(host::scoretext::Dump(), before);
    kernel.data[2].str = AnsiString(std::string("f"));
    EXPECT_TRUE(CreateHairpins(kernel));
    // The f stands at 2048 and the next p at the start of measure 2, so the shape runs from 2304
    // to 4096 - 256 = 3840, still in measure 1.
    EXPECT_EQ(Shapes(), (std::vector<Shape>{{2, 1, 2304, 1, 3840, -36, -36}}))
        << "only the pair that starts at f";
}

TEST_F(Hairpins, ARefusedShapeGetsNoMarks) {
    Doc("assign 1 1 1\nassign 1 1 2 at 2048\n");
    // With this call withdrawn the shape cannot be created. The run still returns true, but the
    // measure must not be flagged for a shape that does not exist.
    FXHost_Withdraw("FX_CreateEData", true);
    EXPECT_TRUE(CreateHairpins(kernel));
    FXHost_Withdraw("FX_CreateEData", false);
    EXPECT_TRUE(Shapes().empty());
    EXPECT_FALSE(MarkedForShapes(1));
}

} // namespace
