// The About box with its links and the information window.
#include <gtest/gtest.h>

#include "freshstore.h"
#include "macabout.h"
#include "macos/urls.h"
#include "people/dialogs.h"
#include "scriptedalerts.h"
#include "suiteglobals.h"
#include "texts/macroman.h"

namespace {

namespace d = host::dialogs;

// Plays scripted button presses into the About box and the information window, then checks which
// links were opened and what the windows showed. A test queues its script or alert answer first,
// calls the code under test, and reads the recorded results afterwards. The dialog host, the list
// of opened links and the language are shared global state, so they are cleared around each test,
// and recorded dialog failures are read before the host is reset.
struct MacAboutTest : FreshStore {
    ScriptedAlerts alerts;
    void SetUp() override {
        FreshStore::SetUp();
        d::Reset();
        host::urls::Reset();
        language = 0;
    }
    void TearDown() override {
        for (const std::string& f : d::Failures())
            ADD_FAILURE() << f;
        d::Reset();
        language = 0;
        FreshStore::TearDown();
    }
    static void Script(const std::string& text) {
        std::string error;
        // A fatal assertion leaves only this helper: a script that is rejected marks the test as
        // failed, but the calling test still runs on.
        ASSERT_TRUE(d::SetScript(text, error)) << error;
    }
    static std::string Text(OpaqueCocoaWindow* info) { return host::Utf8FromUtf16(d::Item(info, 4)->text); }
};

TEST_F(MacAboutTest, TheAboutBoxOpensTheChosenLinkOnly) {
    host::urls::Reset();
    const struct {
        int lang;
        const char* script;
        std::vector<std::string> opened;
    } cases[] = {{0, "press OK", {}},
                 {0, "close", {}},
                 {0, "press 'Web site'", {kWebsiteEnglish}},
                 {1, "press 'zur Website'", {kWebsiteGerman}},
                 {1, "press 'eMail-Support'", {"mailto:support@muvora.example"}}};
    for (const auto& c : cases) {
        language = c.lang;
        // The list of opened links is compared as a whole, so without this reset the English link
        // of the third case would still be there in the fourth.
        host::urls::Reset();
        Script(c.script);
        MacAbout(nullptr, "Spezial");
        EXPECT_EQ(host::urls::Opened(), c.opened) << c.script;
    }
    d::ShowDialogs(true);
    language = 0;
    Script("press OK");
    MacAbout(nullptr, false);
    ASSERT_FALSE(d::Shown().empty());
    EXPECT_NE(d::Shown().back().find("\" About Muvora" + MVVersion.std_str() + " \""), std::string::npos);
    EXPECT_NE(d::Shown().back().find("3 text \"\""), std::string::npos); // no special text
}

TEST_F(MacAboutTest, TheInformationWindowOpensOnceAndRefreshes) {
    InfoFormTitle = AnsiString("Results");
    InfoFormText = AnsiString("3 measures differ");
    EXPECT_EQ(InfoFormDialog(nullptr), 0);
    // Keeps the first handle, so that the next call can be shown to reuse the window.
    OpaqueCocoaWindow* info = InfoFormDialogHandle;
    ASSERT_TRUE(d::IsOpen(info));
    EXPECT_EQ(Text(info), "3 measures differ");
    InfoFormText = AnsiString("none differ");
    InfoFormDialog(nullptr);
    EXPECT_EQ(InfoFormDialogHandle, info);
    EXPECT_EQ(Text(info), "none differ");
    EXPECT_EQ(d::Opened().size(), 1u);
    d::Play(info, d::PressCloseBox());
    // Closing the window must clear the global handle; that is how the next call comes to open a
    // second window.
    EXPECT_EQ(InfoFormDialogHandle, nullptr);
    InfoFormDialog(nullptr);
    EXPECT_EQ(d::Opened().size(), 2u);
    EndInfoFormDialog(); // the suite stops
    EXPECT_EQ(InfoFormDialogHandle, nullptr);
    EXPECT_FALSE(d::IsOpen(info));
}

TEST_F(MacAboutTest, TheDownloadButtonTellsTheUserFirst) {
    // The alert appears while the dialog is running, so its answer is queued before MacAbout is
    // called.
    alerts.Next(host::alerts::OK);
    Script("press Download; press OK");
    MacAbout(nullptr, false);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("download site"), std::string::npos);
    EXPECT_EQ(host::urls::Opened(), std::vector<std::string>{kDownloadPage});
}

} // namespace
