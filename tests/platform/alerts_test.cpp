// The host's alerts: recorded messages and questions answered by rule, order or default.
#include <gtest/gtest.h>

#include "people/alerts.h"
#include "pdk_calls.h"

// Turns each entry of the call list into a C prototype, so the tests can call the alert functions
// by their unmangled names.
#define DECLARE(name, result, params) extern "C" result name params;
PDK_CALLS_PEOPLE(DECLARE)
#undef DECLARE

namespace a = host::alerts;

namespace {
// The script, transcript and failures belong to the namespace and not to an object, so they are
// reset on both sides of a test to keep one test's answers out of the next.
class Alerts : public ::testing::Test {
  protected:
    void SetUp() override { a::Reset(); }
    void TearDown() override { a::Reset(); }
};
} // namespace

TEST_F(Alerts, MessagesAreRecordedAndNeedNoScript) {
    EXPECT_EQ(FX_AlertMessage(nullptr, 48, 10, "I removed 3 handles.", 0x19000000u), a::OK);
    // 8-bit texts are Mac OS Roman: 0x8A is a-umlaut.
    EXPECT_EQ(FX_AlertMessage(nullptr, 0, 0,
                              "M\x8A"
                              "rz",
                              0x19000000u),
              a::OK);
    // The wide call takes no length, so the text ends with a zero unit.
    const uint16_t wide[] = {u'H', u'\u00f6', u'h', u'e', 0};
    EXPECT_EQ(FX_AlertMessage_UTF16(nullptr, 48, 0, wide, 0x19000000u), a::OK);
    ASSERT_EQ(a::Transcript().size(), 3u);
    EXPECT_EQ(a::Transcript()[0].tag, 10);
    EXPECT_EQ(a::Transcript()[0].style, 48);
    EXPECT_EQ(a::Transcript()[1].text, "M\u00e4rz");
    EXPECT_EQ(a::Transcript()[2].text, "H\u00f6he");
    EXPECT_TRUE(a::Transcript()[2].wide);
    EXPECT_TRUE(a::Failures().empty());
}

TEST_F(Alerts, QuestionsAreAnsweredByRuleThenByOrder) {
    // Places among the given answers count from 0 across rules and ordered answers alike: the
    // rules take 0 to 2, the ordered answers 3 to 5.
    a::AnswerText("whole document", a::Yes);
    a::AnswerNumber(21, a::No);
    a::AnswerText("never asked", a::Yes);
    a::AnswerNext(a::Cancel);
    a::AnswerNext(a::No);
    a::AnswerNext(a::Yes); // one answer more than the questions left
    // A question that matches a rule takes nothing from the ordered answers. The fourth one
    // matches the text rule again, so the No at place 4 is still there for the fifth.
    struct Case {
        int style, tag;
        const char* text;
        int expected;
    } cases[] = {
        {36, 11, "No region selected. Process the whole document?", a::Yes}, // text rule
        {35, 21, "The layer ... layer 2", a::No},                            // number rule
        {35, 0, "first unmatched", a::Cancel},                               // by order
        {36, 11, "again the whole document?", a::Yes},                       // rules stay
        {36, 0, "second unmatched", a::No},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FX_AlertMessage(nullptr, c.style, c.tag, c.text, 0x19000000u), c.expected) << c.text;
    // Answers left over are not failures; they are reported only through the list of unused ones.
    EXPECT_TRUE(a::Failures().empty());
    // The answers no question took, by their places among those given.
    EXPECT_EQ(a::UnusedAnswers(), (std::vector<size_t>{2, 5}));
    a::Reset();
    EXPECT_TRUE(a::UnusedAnswers().empty());
}

TEST_F(Alerts, AnUnansweredQuestionFailsWithTheTranscriptAndGetsTheSafestAnswer) {
    // A plain message comes first so that the failure text can be seen to carry the alerts before
    // the question, not just the question itself.
    FX_AlertMessage(nullptr, 48, 3, "Canceled", 0x19000000u);
    // The answer given in place of a missing one depends on the buttons: No where there are only
    // Yes and No, Cancel where that is offered too.
    EXPECT_EQ(FX_AlertMessage(nullptr, 36, 11, "Process the whole document?", 0x19000000u), a::No);
    EXPECT_EQ(FX_AlertMessage(nullptr, 35, 0, "With cancel?", 0x19000000u), a::Cancel);
    // Two failures for three alerts, since the message with only an OK button needs no answer.
    ASSERT_EQ(a::Failures().size(), 2u);
    EXPECT_NE(a::Failures()[0].find("not answered"), std::string::npos);
    EXPECT_NE(a::Failures()[0].find("alert style 48 #3: Canceled -> ok (shown)"), std::string::npos);
    EXPECT_NE(a::Failures()[0].find("Process the whole document? -> no (unanswered)"), std::string::npos);
}

TEST_F(Alerts, AnAnswerTheStyleLacksIsAFailure) {
    a::AnswerNext(a::Cancel);
    // Style 36 offers Yes and No, so the scripted Cancel cannot be returned. The caller gets No,
    // as for an unanswered question, and the failure says why.
    EXPECT_EQ(FX_AlertMessage(nullptr, 36, 0, "Yes or no?", 0x19000000u), a::No);
    ASSERT_EQ(a::Failures().size(), 1u);
    EXPECT_NE(a::Failures()[0].find("not offered"), std::string::npos);
}

TEST_F(Alerts, TheCommandLineTakesItsDefault) {
    a::SetUnanswered(a::Unanswered::Default, a::Yes);
    EXPECT_EQ(FX_AlertMessage(nullptr, 36, 0, "q", 0x19000000u), a::Yes);
    // The default of Yes holds only where the style has that button. Here it falls back to Cancel,
    // and this too counts as no failure.
    EXPECT_EQ(FX_AlertMessage(nullptr, 1, 0, "ok or cancel", 0x19000000u), a::Cancel); // no Yes: safest
    EXPECT_EQ(a::Transcript()[0].how, "default");
    EXPECT_TRUE(a::Failures().empty());
}

TEST(AlertButtons, WordsAndStyles) {
    struct Case {
        const char* word;
        int button;
    } cases[] = {{"yes", a::Yes}, {"NO", a::No}, {"Cancel", a::Cancel},
                 {"ok", a::OK},   {"6", a::Yes}, {"maybe", 0},
                 {"", 0},         {"8", 0}};
    // Words match in either case and a button's number works as well, as "6" does for Yes.
    // Anything else, the empty word included, gives 0, which stands for no button.
    for (const Case& c : cases)
        EXPECT_EQ(a::ParseButton(c.word), c.button) << c.word;
    EXPECT_EQ(a::ButtonsOf(48), std::vector<int>{a::OK});
    EXPECT_EQ(a::ButtonsOf(36), (std::vector<int>{a::Yes, a::No}));
    EXPECT_EQ(a::ButtonsOf(35), (std::vector<int>{a::Yes, a::No, a::Cancel}));
}
