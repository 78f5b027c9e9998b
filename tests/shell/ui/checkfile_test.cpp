// File-stream checks: good streams pass silently; failed ones, of either kind, tell the user once.
#include "checkfile.h"
#include "mvmsgs.h"

#include "people/alerts.h"
#include "scriptedalerts.h"
#include "suiteglobals.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace a = host::alerts;

namespace {

// Passes open and failed streams to CheckFile and compares its answer with the alerts it raises.
// Each test runs for language 0 and language 1; the fixture sets the shared language before a test
// and returns it to 0 afterwards. ScriptedAlerts collects the messages that the tests read back
// through the transcript, and the process id in the file name keeps parallel runs apart.
struct FileChecks : testing::TestWithParam<int> {
    ScriptedAlerts alerts;
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("checkfile_" + std::to_string(::getpid()) + ".txt");
    void SetUp() override { language = GetParam(); }
    void TearDown() override {
        language = 0;
        std::filesystem::remove(file);
    }
    const char* Expected() const {
        return GetParam() == 1 ? "Die Datei konnte nicht beschrieben werden" : "Could not write to file.";
    }
};

TEST_P(FileChecks, GoodStreamsShowNothing) {
    std::ofstream out(file);
    const size_t before = a::Transcript().size();
    EXPECT_TRUE(CheckFile(out));
    out.close();
    // This succeeds only because the output stream above created the file.
    std::ifstream in(file);
    EXPECT_TRUE(CheckFile(in));
    EXPECT_EQ(a::Transcript().size(), before);
}

TEST_P(FileChecks, FailedStreamsOfEitherKindShowTheSameMessage) {
    std::ifstream in(file.string() + ".missing");
    EXPECT_FALSE(CheckFile(in));
    ASSERT_FALSE(a::Transcript().empty());
    EXPECT_EQ(a::Transcript().back().text, Expected());
    EXPECT_EQ(a::Transcript().back().style, kStyleMessage);
    // The parent folders do not exist, so opening fails, and exactly one further alert must
    // appear.
    std::ofstream out((file / "no" / "such" / "folder").string());
    const size_t before = a::Transcript().size();
    EXPECT_FALSE(CheckFile(out));
    ASSERT_EQ(a::Transcript().size(), before + 1);
    EXPECT_EQ(a::Transcript().back().text, Expected());
}

INSTANTIATE_TEST_SUITE_P(Languages, FileChecks, testing::Values(0, 1));

} // namespace
