// The Expressions tool's text blocks: which measure texts become text expressions, where they land,
// and what stays a measure text.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../../kernel/driverfixture.h"
#include "edtscoreexpressionwrap.h"
#include "measuretext.h"
#include "textservices.h"
#include "ttextexpressions.h"

namespace {

// Stores measure texts, runs the conversion over both staves and measures, and compares the
// expressions found afterwards with the texts left behind. Fresh rebuilds score, definitions and
// options so that a test can start again midway; it clears the store, so Put has to come after it.
// A converted text shows in two places: it is gone from MeasureTexts and present in Expressions.
struct MeasureTextConversion : DriverTest {
    void SetUp() override {
        DriverTest::SetUp();
        Fresh();
    }
    void Fresh() {
        host::TheStore().Clear();
        Build("staff 1\nstaff 2\nmeasure 1-2 time 4/4\n");
        TE.Load();
        Options(72, {{13, 1}, {14, 1}, {15, 1}, {16, 0}, {9, 1}, {10, 1}});
        kernel.data[11].str = AnsiString();
        Select(1, 1, 2, 2);
    }
    // When the host refuses the record, ASSERT_TRUE leaves only this function: the test counts as
    // failed but runs on.
    static void Put(int staff, int measure, const char16_t* text, int horz, int vert, bool bounded = false) {
        TMeasureUText t;
        t.cmper1 = staff;
        t.cmper2 = measure;
        t.record.horzPos = int16_t(horz);
        t.record.vertPos = int16_t(vert);
        t.block.word2 = bounded ? 1 : 0;
        size_t i = 0;
        for (; text[i]; ++i)
            t.text[i] = text[i];
        t.text[i] = 0;
        ASSERT_TRUE(fx_createmeasuretext(t));
    }
    // Loads 0, 1, 2 and so on until a load fails; the number that fails is the count.
    static int MeasureTexts(int staff, int measure) {
        TMeasureUText t;
        int n = 0;
        while (fx_loadmeasuretext(staff, measure, t, n))
            ++n;
        return n;
    }
    // {measure, staff, EDU, horizontal offset, vertical offset, definition's text}
    using Row = std::tuple<int, int, int, int, int, std::string>;
    static std::vector<Row> Expressions() {
        std::vector<Row> out;
        // Loaded again because the run may have added definitions. Below, dynumber counts from 1
        // and Get from 0.
        TE.Load();
        for (int m = 1; m <= 2; ++m) {
            EDTScoreExpressionWrap e;
            for (int inci = 0; e.fxload(m, inci); ++inci)
                out.emplace_back(m, e.inst, e.edu, e.horzOffset, e.lineAdd,
                                 TE.Get(e.dynumber - 1)->text.c_str());
        }
        return out;
    }
    void Run() { ConvertScoreExpressions(kernel, 1, 2, region, nullptr, nullptr); }
};

TEST_F(MeasureTextConversion, OneLineTextsBecomeExpressionsAtTheirPlace) {
    Put(1, 1, u"^font(Times)^size(12)Allegro", -30, 50);
    Put(1, 1, u"^font(Times)^size(12)dolce", 200, 0);
    Put(2, 2, u"^font(Times)^size(12)two\rlines", 0, 0);
    Put(2, 2, u"^font(Times)^size(12)\u4E2D", 0, 0);
    Run();
    // A negative horizontal position stays an offset at EDU 0 (-30); a positive one becomes the
    // EDU, with no offset (200). Both heights drop by 43: 50 gives 7 and 0 gives -43.
    EXPECT_EQ(Expressions(), (std::vector<Row>{{1, 1, 0, -30, 7, "Allegro"}, {1, 1, 200, 0, -43, "dolce"}}));
    EXPECT_EQ(MeasureTexts(1, 1), 0);
    EXPECT_EQ(MeasureTexts(2, 2), 2) << "a text of two lines, and one Mac OS Roman cannot hold, stay";
    EDTMeasureSpec2014 spec;
    ASSERT_TRUE(fx_loadmeasurespec(1, spec));
    EXPECT_TRUE(spec.flags2 & MS2_HAS_EXPRESSIONS);
    ASSERT_TRUE(fx_loadmeasurespec(2, spec));
    EXPECT_FALSE(spec.flags2 & MS2_HAS_EXPRESSIONS);
}

TEST_F(MeasureTextConversion, TheKindsOfBlockFollowTheirOptions) {
    struct Case {
        const char* name;
        int option, value;
        bool bounded, lines, converted;
    };
    for (const Case& c :
         {Case{"bounded off", 14, 0, true, false, false}, Case{"bounded on", 14, 1, true, false, true},
          Case{"unbounded off", 15, 0, false, false, false}, Case{"multiline on", 16, 1, false, true, true},
          Case{"text blocks off", 13, 0, false, false, false}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Only this option departs from Fresh's values, so with option 13 off the text stays
        // although option 15 is still on.
        kernel.data[c.option - 1].val = c.value;
        Put(1, 1, c.lines ? u"a\nb" : u"ab", 10, 0, c.bounded);
        Run();
        EXPECT_EQ(MeasureTexts(1, 1), c.converted ? 0 : 1);
        EXPECT_EQ(Expressions().size(), c.converted ? 1u : 0u);
    }
}

} // namespace
