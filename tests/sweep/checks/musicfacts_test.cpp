// The fault sweep's checks of what a run leaves of the music (musicfacts.h), on pairs of small scores
// standing for a document before and after a run: each pair breaks the checks it should and no other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "doc/document.h"
#include "musicfacts.h"
#include "scoretext/scoretext.h"
#include "store/store.h"

namespace {

sweep::MusicFacts Facts(const std::string& score) {
    host::TheStore().Clear();
    host::scoretext::ParseError parse;
    EXPECT_TRUE(host::scoretext::BuildLaidOutFromText(score, &parse)) << parse.Text() << "\n" << score;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("musicfacts-" + std::to_string(getpid()) + ".json"))
            .string();
    std::string error;
    EXPECT_TRUE(host::SaveDocument(path, error)) << error;
    const std::optional<sweep::MusicFacts> facts = sweep::ReadMusicFacts(path, error);
    std::filesystem::remove(path);
    EXPECT_TRUE(facts) << error;
    return facts.value_or(sweep::MusicFacts{});
}

// The checks broken, in their order, each once.
std::string Broken(const std::string& before, const std::string& after) {
    std::string checks, last;
    for (const sweep::Broken& b : sweep::BrokenInvariants(Facts(before), Facts(after)))
        if (b.check != last) checks += (checks.empty() ? "" : ", ") + (last = b.check);
    return checks;
}

TEST(MusicFacts, EachCheckFindsItsFaultAndNoOther) {
    const std::string one = "staff 1\nmeasure 1-2\nmusic 1 1\n",
                      keys = "staff 1\nmeasure 1\nmeasure 2 key G\nmusic 1 1\n",
                      two = "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n C4:1\nmusic 2 1\n";
    struct Case {
        const char* name;
        std::string before, after, broken;
    } const cases[] = {
        {"the same music", one + " C4:2 D4:2\n", one + " C4:2 D4:2\n", ""},
        // A note carried over the bar line goes on sounding: the same pitches, measures still full.
        {"a note split at the bar line", one + " C4:1 | r:1\n", one + " C4~:1 | ~C4:2 r:2\n", ""},
        {"a measure made short", one + " C4:2 D4:2\n", one + " C4:2 D4:4\n", "meter"},
        {"a remainder of the grid", one + " C4:2 D4:2\n", one + " C4:e2047 D4:e2049\n", "durations"},
        {"a grace note copied", one + " C4:8,grace D4:2 E4:2\n", one + " C4:8,grace D4:2 C4:8,grace E4:2\n",
         "grace, pitches, score pitches"},
        {"a grace note left before a rest", one + " C4:2 B3:8,grace C4:2\n", one + " C4:2 B3:8,grace r:2\n",
         "lone grace, pitches, score pitches"},
        // The tied-over half written in the other key's steps: E4 in C, B4 in G.
        {"a tie carried into another key", keys + " C4:2 E4~:2 | ~E4:2 G4:2\n",
         keys + " C4:2 E4~:2 | ~B4:2 G4:2\n", "pitches, score pitches, new pitches, ties"},
        {"a note moved to another staff", two + " D4:1\n",
         "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n D4:1\nmusic 2 1\n C4:1\n", "pitches, new pitches"},
        // A staff made anew sounds only what the score sounded: a part, not a fault of pitches.
        {"a part on a new staff", "staff 1\nmeasure 1\nmusic 1 1\n C4+E4:1\n",
         "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4:1\nmusic 2 1\n C4:1\n", "pitches"},
        {"a pitch on a new staff", "staff 1\nmeasure 1\nmusic 1 1\n C4:1\n", two + " D4:1\n",
         "score pitches, new pitches"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Broken(c.before, c.after), c.broken) << c.name;
}

// A changed count of pitches tells whether some pitch sounds less often: a rotation's cut that splits
// a note makes its pitch sound once more and takes none away; a note moved at another pitch does.
TEST(MusicFacts, ChangedPitchesTellWhetherAnySoundsLessOften) {
    const std::string one = "staff 1\nmeasure 1\nmusic 1 1\n";
    struct Case {
        const char* name;
        std::string after;
        bool onlyMore;
    } const cases[] = {
        {"a note split at the cut", one + " D4:4 C4:2 D4:4\n", true},
        {"a note at another pitch", one + " C4:2 E4:2\n", false},
        {"a note lost", one + " C4:2 r:2\n", false},
    };
    for (const Case& c : cases) {
        std::string checks;
        for (const sweep::Broken& b : sweep::BrokenInvariants(Facts(one + " C4:2 D4:2\n"), Facts(c.after)))
            if (b.check == "pitches" || b.check == "score pitches") {
                checks += b.check + ",";
                EXPECT_EQ(b.onlyMore, c.onlyMore) << c.name << ": " << b.check;
            }
        EXPECT_EQ(checks, "pitches,score pitches,") << c.name;
    }
}

} // namespace
