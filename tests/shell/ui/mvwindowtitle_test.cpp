// Window titles framed with the version, window positions and their texts.
#include <gtest/gtest.h>

#include "mvwindowtitle.h"
#include "people/headlesswindow.h"
#include "suiteglobals.h"

namespace w = host::windows;

namespace {
// Checks the framing of window titles, the moving of windows and the text form of their positions
// on headless windows. Titles and positions reach the platform window through a control of the
// dialog, so a dialog without a usable control is left alone. A position is written as
// ":X120:Y450" and parsed back, with -32768 standing for a missing coordinate. The windows belong
// to the shared host, which is reset before and after each fixture test.
class Windows : public ::testing::Test {
  protected:
    void SetUp() override { w::Reset(); }
    void TearDown() override { w::Reset(); }
};
} // namespace

TEST_F(Windows, TitlesAreFramedByBlanksWithTheVersionWhenAsked) {
    OpaqueCocoaWindow* d = w::CreateDialog({5, 40});
    MVWindowTitle(d, eu16string("About Muvora"), true);
    EXPECT_EQ(w::PlatformOf(d)->title, u" About Muvora 3.00rc11 ");
    MVWindowTitle(d, eu16string("Options"), false);
    EXPECT_EQ(w::PlatformOf(d)->title, u" Options ");
    // An 8-bit title's German letters are taken from Latin-1.
    MVWindowTitle(d,
                  "Gr\xF6\xDF"
                  "e",
                  false);
    EXPECT_EQ(w::PlatformOf(d)->title, u" Größe ");
}

TEST_F(Windows, WithoutControlsThereIsNoPlatformWindow) {
    OpaqueCocoaWindow* none = w::CreateDialog({100, 200}); // only items 1 to 99 are searched
    OpaqueCocoaWindow* bare = w::CreateDialog({1}, false);
    for (OpaqueCocoaWindow* d : {none, bare, static_cast<OpaqueCocoaWindow*>(nullptr)}) {
        EXPECT_EQ(MVGetDialogClass(d), nullptr);
        MVWindowTitle(d, eu16string("x"), true);
        PositionWindow(d, 10, 10, 0, 0);
        EXPECT_EQ(GetWindowPositionString(d), AnsiString());
    }
    // The host does have a platform window for this dialog; its title stayed empty because no
    // control led to it.
    EXPECT_EQ(w::PlatformOf(none)->title, u"");
}

TEST_F(Windows, PositionWindowMovesTheOriginUnlessACoordinateIsMissing) {
    OpaqueCocoaWindow* d = w::CreateDialog({1});
    w::PlatformWindow* pw = w::PlatformOf(d);
    // The last two arguments do not resize the window, so its width is still 400 afterwards.
    PositionWindow(d, 120, 450, 999, 999);
    EXPECT_EQ(GetWindowPositionString(d), AnsiString(":X120:Y450"));
    EXPECT_EQ(pw->w, 400); // size kept
    EXPECT_EQ(pw->displays, 1);
    struct Case {
        // An x of 0, a y of 65535 or -32768 in either place leaves the window where it was. A y of
        // 0 is valid, as the move to -5, 0 shows.
        int x, y;
    } ignored[] = {{0, 300}, {200, 65535}, {-32768, 10}, {10, -32768}};
    for (const Case& c : ignored) {
        PositionWindow(d, c.x, c.y, 0, 0);
        EXPECT_EQ(GetWindowPositionString(d), AnsiString(":X120:Y450")) << c.x << "," << c.y;
    }
    PositionWindow(d, -5, 0, 0, 0);
    EXPECT_EQ(GetWindowPositionString(d), AnsiString(":X-5:Y0"));
    pw->x = 10.9;
    pw->y = -3.7;
    EXPECT_EQ(GetWindowPositionString(d), AnsiString(":X10:Y-3")) << "cut toward zero";
}

TEST(WindowPositionText, ParsesAsWrittenAndMarksWhatIsMissing) {
    // X is read only if a ":Y" comes after it, so ":X120" alone yields neither value. Each
    // coordinate fails by itself: an X that is too large still lets Y1 through.
    struct Case {
        const char* text;
        int x, y;
    } cases[] = {
        {":X120:Y450", 120, 450},
        {":1:15:X120:Y450:T2", 120, 450}, // the tail of an option string
        {":Y450:X120", -32768, 450},      // ":Y" first
        {":X120", -32768, -32768},        // no ":Y"
        {":Y-7", -32768, -7},
        {":Xab:Yc", -32768, -32768},
        {":X99999999999:Y1", -32768, 1}, // does not fit
        {"", -32768, -32768},
        {":Y12345678901234", -32768, 1234567890}, // at most 10 characters after ":Y"
    };
    for (const Case& c : cases) {
        // Both start at 1, which no case expects for x, so an output left unwritten shows up.
        int x = 1, y = 1;
        WindowPositionFromString(c.text, x, y);
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }
    int x = 0, y = 0;
    WindowPositionFromString(WindowPositionText(-300, 20), x, y);
    EXPECT_EQ(x, -300);
    EXPECT_EQ(y, 20);
}
