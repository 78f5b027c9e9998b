// The music-font layout test: the host's own answer on new hosts, the metadata file in the user's
// or the system's data folder on older ones, and font names that must not lead the path elsewhere.
#include "issmufl.h"

#include "hostyear.h"

#include "fonts/fonts.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Takes an array of exactly 512 units. A longer name is cut at 511, which leaves room for the
// terminator.
void FontBuffer(const char16_t* name, unsigned short (&out)[512]) {
    size_t i = 0;
    for (; name[i] && i < 511; ++i)
        out[i] = name[i];
    out[i] = 0;
}

struct MusicFontLayout : testing::Test {
    fs::path dir;
    // Read when the fixture is built, before a test changes the global, and put back in TearDown.
    uint32_t savedVersion = HostVersionWord;
    std::string savedHome, savedXdg;
    bool hadHome = false, hadXdg = false;

    void SetUp() override {
        host::TheStore().Clear();
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("issmufl_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The value is copied because a later setenv may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one, so TearDown can unset it again.
        if (const char* h = std::getenv("HOME")) hadHome = true, savedHome = h;
        if (const char* x = std::getenv("XDG_DATA_HOME")) hadXdg = true, savedXdg = x;
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        HostVersionWord = savedVersion;
        hadHome ? (void)::setenv("HOME", savedHome.c_str(), 1) : (void)::unsetenv("HOME");
        hadXdg ? (void)::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : (void)::unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir);
        host::TheStore().Clear();
    }
    // Places the font's metadata file under base.
    void PutJson(const fs::path& base, const std::string& font) {
        fs::create_directories(base / "SMuFL" / "Fonts" / font);
        // The temporary stream closes at the end of the statement, so the file is there for the
        // next check. For Bravura it is SMuFL/Fonts/Bravura/Bravura.json.
        std::ofstream(base / "SMuFL" / "Fonts" / font / (font + ".json")) << "{}";
    }
};

TEST_F(MusicFontLayout, MetadataFileIsLookedForUnderTheBase) {
    PutJson(dir, "Bravura");
    struct Case {
        const char16_t* font;
        bool found;
    } cases[] = {
        {u"Bravura", true},     {u"Petaluma", false},          {u"", false}, {u"..", false}, {u".", false},
        {u"../Bravura", false}, {u"Bravura/../Bravura", false}};
    for (const Case& c : cases) {
        unsigned short font[512];
        FontBuffer(c.font, font);
        EXPECT_EQ(doesJsonExist(eu16string(dir.c_str()), font), c.found)
            << std::string(c.font, c.font + std::char_traits<char16_t>::length(c.font));
    }
    unsigned short font[512];
    FontBuffer(u"Bravura", font);
    // An empty base finds nothing, even for a font that has its file.
    EXPECT_FALSE(doesJsonExist(eu16string(), font));
}

TEST_F(MusicFontLayout, ANameThatCannotStepOutOfTheFontsFolder) {
    // "../x" would resolve to <base>/SMuFL/x.json, which exists.
    fs::create_directories(dir / "SMuFL" / "Fonts");
    // The folder x must exist for the path to resolve: Fonts/../x/../x.json goes through it to
    // reach SMuFL/x.json. With it in place, a false result comes from refusing the name and not
    // from a broken path.
    fs::create_directories(dir / "SMuFL" / "x");
    std::ofstream(dir / "SMuFL" / "x.json") << "{}";
    unsigned short font[512];
    FontBuffer(u"../x", font);
    EXPECT_FALSE(doesJsonExist(eu16string(dir.c_str()), font));
}

TEST_F(MusicFontLayout, OlderHostsLookInTheUserDataFolder) {
    // At this version the answer depends on the metadata file: false before PutJson, true after
    // it.
    HostVersionWord = 0x1B000000;
    // The tests name font number 0, the one the layout check is expected to look at.
    host::fonts::SetFontName(0, u"Bravura");
    EXPECT_FALSE(IsSMuFL());
    PutJson(dir / ".local" / "share", "Bravura");
    EXPECT_TRUE(IsSMuFL());
    EXPECT_TRUE(UsingStandardMusicFontLayout());
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_FALSE(IsSMuFL()); // the named data folder replaces $HOME/.local/share
    PutJson(dir / "data", "Bravura");
    EXPECT_TRUE(IsSMuFL());
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_FALSE(IsSMuFL()); // nor in /usr/share
}

TEST_F(MusicFontLayout, VersionGates) {
    host::fonts::SetFontName(0, u"Bravura");
    // No metadata file is placed here. Versions below 0x1B100000 therefore answer false for
    // Bravura, and from 0x1B100000 on the answer is true without a file.
    struct Case {
        uint32_t version;
        bool using_;
    } cases[] = {{0x1AFFFFFF, false}, {0x1B000000, false}, {0x1B100000, true}, {0x1C000000, true}};
    for (const Case& c : cases) {
        HostVersionWord = c.version;
        EXPECT_EQ(UsingStandardMusicFontLayout(), c.using_) << std::hex << c.version;
    }
    HostVersionWord = 0x1B100000;
    // On a newer host the font still decides: Maestro gives false at the version where Bravura
    // gave true.
    host::fonts::SetFontName(0, u"Maestro");
    EXPECT_FALSE(IsSMuFL());
}

} // namespace
