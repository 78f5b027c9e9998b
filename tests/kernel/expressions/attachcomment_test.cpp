// Marker texts on measures: one definition per text, font, size and style, a measure expression
// per call, the measure marked; and the filling of an expression assignment.
#include "attachcomment.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../../score/scorefixture.h"
#include "ttextexpressions.h"

namespace {

// The host keeps measure expressions ('otDY' in the current layout) as the expression assignments.
constexpr EXTAG kMeasureExpression = MAKETAG('S', 'O', 'D', 'Y');
constexpr EXTAG kDefinition = MAKETAG('S', 'O', 'D', 'T');

using AttachCommentTest = ScoreTest;

EDTMeasureSpec2014 Spec(int m) {
    EDTMeasureSpec2014 spec;
    const host::Bytes* b = host::TheStore().Find(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0});
    if (b) std::memcpy(&spec, b->data(), std::min(b->size(), sizeof spec));
    return spec;
}

EDTScoreExpression2009 Expression(int m, int inci) {
    EDTScoreExpression2009 rec;
    const host::Bytes* b = host::TheStore().Find(kMeasureExpression, {uint32_t(m), 0, inci});
    EXPECT_NE(b, nullptr);
    if (b) std::memcpy(&rec, b->data(), std::min(b->size(), sizeof rec));
    return rec;
}

TEST_F(AttachCommentTest, TheSameTextMakesOneDefinitionAndTwoExpressions) {
    fixture::PutMeasures(4);
    EDTMeasureSpec2014 spec = Spec(2);
    ASSERT_TRUE(AttachComment(2, 3, 70000, -24, AnsiString("Check"), AnsiString("Times"), 12, spec, 0));
    EXPECT_TRUE(spec.flags2 & MS2_HAS_EXPRESSIONS);
    EXPECT_TRUE(Spec(2).flags2 & MS2_HAS_EXPRESSIONS);
    EXPECT_FALSE(Spec(1).flags2 & MS2_HAS_EXPRESSIONS);
    ASSERT_TRUE(AttachComment(2, 1, 512, 0, L"Check", L"Times", 12, spec, 0));
    EXPECT_EQ(host::TheStore().Records(kDefinition).size(), 1u);

    const EDTScoreExpression2009 first = Expression(2, 0);
    EXPECT_EQ(first.dynumber, 1);
    EXPECT_EQ(uint16_t(first.edu), uint16_t(70000 & 0xFFFF));
    EXPECT_EQ(first.eduHigh, 1);
    EXPECT_EQ(first.lineAdd, -24);
    EXPECT_EQ(first.inst, 3);
    EXPECT_EQ(first.horzOffset, 0);
    EXPECT_EQ(first.flag, 0);
    const EDTScoreExpression2009 second = Expression(2, 1);
    EXPECT_EQ(second.dynumber, 1);
    EXPECT_EQ(second.edu, 512);
    EXPECT_EQ(second.inst, 1);

    // Another size, style or text is another definition; the text keeps its font commands.
    EDTMeasureSpec2014 spec3 = Spec(3);
    ASSERT_TRUE(AttachComment(3, 1, 0, 0, AnsiString("Check"), AnsiString("Times"), 14, spec3, 0));
    ASSERT_TRUE(AttachComment(3, 1, 0, 0, AnsiString("Check"), AnsiString("Times"), 12, spec3, 1));
    ASSERT_TRUE(AttachComment(3, 1, 0, 0, AnsiString("Other"), AnsiString("Times"), 12, spec3, 0));
    EXPECT_EQ(host::TheStore().Records(kDefinition).size(), 4u);
    TextExpressions.Load();
    ASSERT_EQ(TextExpressions.Count(), 4);
    EXPECT_EQ(TextExpressions.Get(1)->FontWord() >> 8, 14);
    EXPECT_EQ(TextExpressions.Get(2)->Effects(), 1);
    EXPECT_EQ(TextExpressions.Get(0)->FontWord() & 0xFF, 1); // Times is the host's font 1
    EXPECT_EQ(TextExpressions.Get(3)->Text(), AnsiString("Other"));
    EXPECT_EQ(TextExpressions.Get(9)->number, 0);
}

TEST_F(AttachCommentTest, AFailedExpressionLeavesTheMeasureAlone) {
    fixture::PutMeasures(2);
    EDTMeasureSpec2014 spec2 = Spec(2);
    ASSERT_TRUE(AttachComment(2, 1, 0, 0, AnsiString("x"), AnsiString("Times"), 12, spec2, 0));
    // The definition exists now, so only the measure expression is refused.
    FXHost_Withdraw("FX_CreateEData", true);
    EDTMeasureSpec2014 spec = Spec(1);
    EXPECT_FALSE(AttachComment(1, 1, 0, 0, AnsiString("x"), AnsiString("Times"), 12, spec, 0));
    EXPECT_FALSE(AttachComment(1, 1, 0, 0, AnsiString("y"), AnsiString("Times"), 12, spec, 0));
    host::RestoreAllCalls();
    EXPECT_FALSE(spec.flags2 & MS2_HAS_EXPRESSIONS);
    EXPECT_FALSE(Spec(1).flags2 & MS2_HAS_EXPRESSIONS);
    EXPECT_EQ(host::TheStore().Records(kMeasureExpression).size(), 1u);
    // A new definition is written by a save, which the withdrawn create does not stop; the run's
    // mass edit takes it back when the routine fails.
    EXPECT_EQ(host::TheStore().Records(kDefinition).size(), 2u);
}

TEST(InitScoreExp, FillsItsFieldsAndLeavesTheRest) {
    EDTScoreExpression2009 rec;
    std::memset(static_cast<void*>(&rec), 0x55, sizeof rec);
    InitScoreExp(rec, 7, 960, -12, 4, 0xFFFF);
    EXPECT_EQ(rec.dynumber, 7);
    EXPECT_EQ(rec.edu, 960);
    EXPECT_EQ(rec.lineAdd, -12);
    EXPECT_EQ(rec.inst, 4);
    EXPECT_EQ(rec.flag, 0);
    EXPECT_EQ(rec.eduHigh, 0);
    EXPECT_EQ(rec.horzOffset, 0x5555);
    const uint8_t untouched[] = {0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(std::memcmp(rec.reserved12, untouched, 4), 0);
}

} // namespace
