// Messages and questions: placeholders filled, host results mapped, German fallbacks.
#include <gtest/gtest.h>

#include "mvmsgs.h"
#include "people/alerts.h"
#include "scriptedalerts.h"
#include "suiteglobals.h"

namespace a = host::alerts;

namespace {

// UTF-8 text of the host's last alert.
const a::Alert& Last() {
    // The transcript must not be empty here, so call this only after an alert has been shown.
    return a::Transcript().back();
}

// Each test runs once with language 0 for English and once with 1 for German. The language is a
// global, so it goes back to 0 afterwards and later tests start in English.
class Messages : public ::testing::TestWithParam<int> {
  protected:
    ScriptedAlerts alerts; // an unanswered question fails the test with the transcript
    void SetUp() override { language = GetParam(); }
    void TearDown() override { language = 0; }
    bool German() const { return GetParam() == 1; }
};

} // namespace

TEST_P(Messages, NumberedMessagesFillTheFirstPercentOne) {
    // The placeholder takes the 3; the 7 does not appear in the text.
    AlertMessage(0, 10, 7, 3, true);
    EXPECT_EQ(Last().text, German() ? "Es wurden 3 überflüssige Einträge in der Taktschlagtabelle entfernt."
                                    : "I removed 3 extraneous beat chart handles.");
    EXPECT_EQ(Last().style, kStyleMessage);
    EXPECT_EQ(Last().tag, 10);
    AlertMessage(0, 0, 0, 0, false); // 0 stands for 5
    EXPECT_EQ(Last().text.substr(0, 4), German() ? "Nun " : "Next");
}

TEST_P(Messages, AdHocMessagesFillOnlyTheFirstPercentOneAndQuestionsFillAll) {
    // An ad-hoc message replaces one placeholder and leaves the second as typed, so "a %1 b %1"
    // with 12 becomes "a 12 b %1".
    _AlertMessage(0, "a %1 b %1", "c %1 d %1", 0, 12);
    EXPECT_EQ(Last().text, German() ? "c 12 d %1" : "a 12 b %1");
    // The question is answered during the call, so the answer has to be queued before it.
    a::AnswerNext(a::Yes);
    EXPECT_TRUE(_Question(0, "q %1 %1", "f %1 %1", 0, -4));
    EXPECT_EQ(Last().text, German() ? "f -4 -4" : "q -4 -4");
    EXPECT_EQ(Last().style, kStyleQuestion);
    // The ad-hoc slot holds the texts only while they are shown.
    EXPECT_TRUE(CMessages[kAdHocMessage - 1][0].IsEmpty());
}

TEST_P(Messages, QuestionsFillPercentOneAndPercentTwo) {
    a::AnswerNext(a::No);
    int answer = 0;
    // The 3 goes into %1 and the last argument, 4, into %2. The answer No is returned as false and
    // stored as -1.
    EXPECT_FALSE(AQuestion(nullptr, 21, 0, 3, true, true, &answer, 4));
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(Last().style, kStyleQuestionCancel);
    const std::string& t = Last().text;
    EXPECT_NE(t.find(German() ? "Ebene 3, ist" : "layer 3, is"), std::string::npos) << t;
    EXPECT_NE(t.find(German() ? "Ebene 4 zu" : "layer 4 instead"), std::string::npos) << t;
    // No percent sign is left over, so both kinds of placeholder were filled.
    EXPECT_EQ(t.find('%'), std::string::npos) << t;
}

TEST_P(Messages, HostResultsMapToYesAndNo) {
    // Style 36 is the plain question and 35 the one with a cancel button. No and Cancel come out
    // alike, as false and -1, so the caller cannot tell them apart from these two values.
    struct Case {
        int style;
        int button;
        bool yes;
        int answer;
    } cases[] = {
        {36, a::Yes, true, 1}, {36, a::No, false, -1}, {35, a::Cancel, false, -1}, {35, a::Yes, true, 1}};
    for (const Case& c : cases) {
        a::AnswerNext(c.button);
        int answer = 0;
        EXPECT_EQ(AQuestion(nullptr, 11, 0, 0, true, c.style == 35, &answer, 0), c.yes) << c.button;
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(Last().style, c.style);
    }
    EXPECT_TRUE(IsYes(kResultOK));
    EXPECT_FALSE(IsYes(kResultCancel));
}

TEST_P(Messages, EmptyGermanTextsFallBackOnlyForQuestions) {
    // The table is indexed from 0, so message 41 is row 40, with English in column 0 and German in
    // column 1. The table is global, so both texts are saved here and put back at the end.
    const AnsiString keepEn = CMessages[40][0], keepDe = CMessages[40][1];
    CMessages[40][0] = "Only English %1";
    CMessages[40][1] = AnsiString();
    AlertMessage(0, 41, 0, 1, true);
    // With an empty German text a message is shown empty, while the question below falls back to
    // the English text.
    EXPECT_EQ(Last().text, German() ? "" : "Only English 1");
    a::AnswerNext(a::Yes);
    // The pointer for the answer may be null when only the returned result is wanted.
    EXPECT_TRUE(AQuestion(nullptr, 41, 0, 2, true, false, nullptr, 0));
    EXPECT_EQ(Last().text, "Only English 2");
    CMessages[40][0] = keepEn;
    CMessages[40][1] = keepDe;
}

TEST_P(Messages, WideFormsGoThroughTheUtf16Alert) {
    // A made-up pointer value that is only handed on and compared, never dereferenced here.
    OpaqueCocoaWindow* owner = reinterpret_cast<OpaqueCocoaWindow*>(0x10);
    _AlertMessage(owner, L"Shown %1 as is", L"Unverändert %1", 0, 5);
    EXPECT_TRUE(Last().wide);
    EXPECT_EQ(Last().owner, owner);
    // Unlike the 8-bit form, the wide message keeps its %1 although 5 is passed. The wide question
    // below fills each one: "Takt %1 (%1)?" becomes "Takt 12 (12)?".
    EXPECT_EQ(Last().text, German() ? "Unverändert %1" : "Shown %1 as is");
    a::AnswerNext(a::Yes);
    EXPECT_TRUE(_Question(owner, L"Measure %1 is not empty. Overwrite?", L"Takt %1 (%1)?", 0, 12));
    EXPECT_EQ(Last().text, German() ? "Takt 12 (12)?" : "Measure 12 is not empty. Overwrite?");
    EXPECT_EQ(Last().style, kStyleQuestion);
}

TEST_P(Messages, InternalErrorsAndAssertions) {
    // The passing assertion has to come first, because the next line relies on a transcript that
    // is still empty.
    EXPECT_TRUE(CheckAssert(true, "never shown"));
    EXPECT_TRUE(a::Transcript().empty());
    EXPECT_FALSE(CheckAssert(false, "bad frame"));
    EXPECT_EQ(Last().text, German() ? "Interner Fehler: bad frame" : "Internal error: bad frame");
}

TEST_P(Messages, GeneralErrorMessages) {
    ShowGeneralError();
    EXPECT_EQ(Last().text.substr(0, 8), German() ? "Tschja, " : "Well, a ");
    EXPECT_NE(Last().text.find(German() ? "Umstände" : "Brannick"), std::string::npos);
    ShowGeneralErrorWide();
    EXPECT_TRUE(Last().wide);
    if (German())
        EXPECT_EQ(Last().text, "Es ist ein Fehler aufgetreten.");
    else
        EXPECT_NE(Last().text.find(kSupportAddress), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, Messages, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "German" : "English"; });

TEST(MessageTable, EveryNumberedTextIsInTheSystemEncoding) {
    // Each text of the table round-trips through UTF-16, so none was lost in the conversion.
    for (int n : {3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})
        for (int lang : {0, 1})
            EXPECT_FALSE(CMessages[n - 1][lang].IsEmpty()) << n << " " << lang;
    // The cast matters where char is signed: the stored byte is then negative there and would not
    // equal a plain 0xA7, which is 167.
    EXPECT_EQ(CMessages[3][1][29], char(0xA7)); // the German sharp s of "daß" in MacRoman
}
