// The document identity remembered between commands.
#include <gtest/gtest.h>

#include "doc/docwindow.h"
#include "hostfilechanged.h"

namespace {

struct HostFileChangedTest : testing::Test {
    void SetUp() override { host::docwindow::CloseAll(); }
    void TearDown() override { host::docwindow::CloseAll(); }
};

TEST_F(HostFileChangedTest, RemembersTheFrontDocumentByName) {
    AnsiString remembered;
    EXPECT_FALSE(HostFileChanged(remembered)) << "no window";

    host::docwindow::Open("/scores/Quartet No. 1.musx");
    EXPECT_TRUE(HostFileChanged(remembered));
    EXPECT_STREQ(remembered.c_str(), "Quartet No. 1.musx"); // escapes in the URL come back decoded
    EXPECT_FALSE(HostFileChanged(remembered));

    host::docwindow::Open("/scores/QUARTET no. 1.MUSX");
    EXPECT_FALSE(HostFileChanged(remembered)) << "letter case is no change";
    EXPECT_STREQ(remembered.c_str(), "Quartet No. 1.musx");

    host::docwindow::Open("/other/Trio.musx");
    EXPECT_TRUE(HostFileChanged(remembered));
    EXPECT_STREQ(remembered.c_str(), "Trio.musx");
    host::docwindow::CloseFront();
    EXPECT_TRUE(HostFileChanged(remembered)) << "back to the earlier window";
}

TEST_F(HostFileChangedTest, EdgeCases) {
    struct Case {
        const char* path;
        const char* remembered;
        bool changed;
        const char* after;
    } cases[] = {
        {"", "x.musx", false, "x.musx"},                        // a document never saved has no name
        {"/s/Größe.musx", "GRÖSSE.MUSX", false, "GRÖSSE.MUSX"}, // Unicode case folding: ß is SS
        {"/s/Größe.musx", "Grosse.musx", true, "Größe.musx"},
        {"/s/a.musx", "\xff\xfe", false, "\xff\xfe"}, // a memory that is not UTF-8 counts as unchanged
        {"/s/a.musx", "", true, "a.musx"},
    };
    for (const Case& c : cases) {
        host::docwindow::CloseAll();
        host::docwindow::Open(c.path);
        AnsiString remembered(c.remembered);
        EXPECT_EQ(HostFileChanged(remembered), c.changed) << c.path << " vs " << c.remembered;
        EXPECT_STREQ(remembered.c_str(), c.after) << c.path;
    }
    // A name of 256 bytes or more is reported but not remembered.
    host::docwindow::CloseAll();
    host::docwindow::Open("/s/" + std::string(300, 'n'));
    AnsiString remembered("old");
    EXPECT_TRUE(HostFileChanged(remembered));
    EXPECT_STREQ(remembered.c_str(), "old");
}

} // namespace
