// Command titles for the undo list and the messages, and the table of the tools' routines.
#include <gtest/gtest.h>

#include <string>

#include "scriptedalerts.h"
#include "suiteglobals.h"
#include "toolroutines.h"

namespace {

std::string Utf8(const eu16string& text) {
    std::string out;
    text.GetStdString(out);
    return out;
}

TEST(ToolTitles, NamedAfterTheToolWithoutItsDotsAndAccessMark) {
    struct Case {
        int tool, variant, lang;
        const char* title;
    } cases[] = {
        {42, 1, 0, "MV Respell Notes"},
        {29, 1, 0, "MV Align/Move"},
        {29, 0, 0, "MV Align/Move"}, // variant 0 counts as 1
        {4, 2, 0, "MV Refresh Beat Chart Display"},
        {41, 1, 1, "MV Vorzeichen"},
        {29, 3, 0, "Muvora #29, lang 0, var 3"},
        {29, 3, 1, "Muvora #29, lang 1, var 3"},
    };
    for (const Case& c : cases) {
        // ToolTitle takes no language argument and follows the global language, so this has to be
        // set before the call. Tool 29 with variant 3 shows the fallback, a text naming the tool,
        // the language and the variant.
        language = c.lang;
        EXPECT_EQ(Utf8(ToolTitle(c.tool, c.variant)), c.title) << c.tool << " " << c.variant;
    }
    language = 0;
}

bool Succeeds(TMiscKernel&, int) {
    return true;
}

TEST(ToolRoutines, ATableEntryPerToolAndAMessageForWhatIsNotAvailable) {
    ScriptedAlerts alerts;
    // The routine table outlives the test, so the entry for tool 81 is kept and put back after the
    // check.
    const TToolRoutine kept = ToolRoutine(81);
    SetToolRoutine(81, Succeeds);
    EXPECT_EQ(ToolRoutine(81), Succeeds);
    SetToolRoutine(81, kept);
    SetToolRoutine(90, Succeeds); // no such tool: nothing is kept
    EXPECT_EQ(ToolRoutine(90), nullptr);
    EXPECT_EQ(ToolRoutine(-1), nullptr);

    // The message goes out as an alert and the result is false; the alert quotes a title of the
    // kind ToolTitle builds.
    EXPECT_FALSE(ToolNotAvailable(81, 1));
    EXPECT_EQ(alerts.Transcript().back().text, "\"MV Smart Split Point\" is not available yet.");
}

} // namespace
