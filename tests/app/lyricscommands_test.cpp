// The Lyrics commands end to end: each on a small lyric document, compared by its score text before
// and after, and a cancelled run leaving the file as it was; the pages behind their dialogs (Find's
// syllable search, the baselines, removing extensions and the hyphens, the other shifts, New
// Spacing's passes) played by a script, cancelled in the dialog and in the progress display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "runfixture.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LyricsRun : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-lyrics-" + std::to_string(getpid()));
    fs::path doc = dir / "doc.json";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    int Muvora(const std::string& args, std::string* err = nullptr) {
        const std::string e = (dir / "stderr").string();
        const int raw = std::system(
            (std::string(MUVORA_BIN) + " " + args + " >" + (dir / "stdout").string() + " 2>" + e).c_str());
        if (err) *err = Read(e);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    void New(const std::string& score) {
        std::ofstream(dir / "score.txt") << score;
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()), 0);
    }
    std::string Score() {
        Muvora("dump " + doc.string() + " --score");
        return Read(dir / "stdout");
    }
    // Runs the command and returns the score text afterwards; a run cancelled at its first
    // progress call first must leave the file untouched.
    std::string RunChecked(const std::string& command) {
        const std::string original = Read(doc);
        std::string err;
        EXPECT_EQ(Muvora("run " + doc.string() + " " + command + " --select all --cancel-at 1", &err), 1)
            << err;
        EXPECT_NE(err.find("was cancelled at progress call 1 (step 1"), std::string::npos) << err;
        EXPECT_TRUE(Read(doc) == original) << command;
        EXPECT_EQ(Muvora("run " + doc.string() + " " + command + " --select all", &err), 0) << err;
        return Score();
    }
};

const char* const kSong = "staff 1\nmeasure 1-3\n"
                          "lyrics verse 1 \"^size(31)ab cd ef-gh ij\"\n"
                          "lyrics verse 2 \"la li lo\"\n"
                          "music 1 1\n"
                          " C4:1,ly=v1,ly=v2 | D4:2,ly=v1/0/0/40,ly=v2 E4:2,ly=v1/3/4/29 | F4:1,ly=v1\n";

TEST_F(LyricsRun, LongSyllablesOnBeatOneMoveRightByTheirExcessWidth) {
    New(kSong);
    const std::string before = Score();
    const std::string after = RunChecked("105");
    // "ab" at 31 points: 31 x 2 x 16 / 12 / 2 = 41, (41 - 17) x 100 x 12 / 16 / 100 = 18; "la" is 16 wide.
    EXPECT_NE(after.find("C4:1,ly=v1.1/18/0/0,ly=v2.1 |"), std::string::npos) << after;
    // Only entries at the start of their measure: E4 on beat 3 stays.
    EXPECT_NE(after.find("E4:2,ly=v1.3/3/4/29"), std::string::npos) << after;
    EXPECT_NE(before, after);
}

// A syllable so wide (250 letters at 96 points: 16000 EVPU) that its scaled excess leaves the 16-bit
// offset is refused, naming the factor, with the document as it was; where it wrapped to -29575.
TEST_F(LyricsRun, AnExcessPastTheSyllableOffsetIsRefused) {
    New("staff 1\nmeasure 1\nlyrics verse 1 \"^size(96)" + std::string(250, 'W') +
        "\"\nmusic 1 1\n C4:1,ly=v1\n");
    const std::string original = Read(doc);
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " 105 --select all --set 2=300 --audit", &err), 1) << err;
    EXPECT_NE(err.find("The factor 300 would move a syllable 16000 EVPU wide by 35961 EVPU, past the largest "
                       "offset 32767. Nothing was changed."),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("did not run"), std::string::npos) << err;
    EXPECT_EQ(err.find("store:"), std::string::npos) << err;
    EXPECT_TRUE(Read(doc) == original);
    EXPECT_EQ(Muvora("run " + doc.string() + " 105 --select all --set 2=100", &err), 0) << err;
    EXPECT_NE(Score().find("C4:1,ly=v1.1/11987/0/0"), std::string::npos) << Score();
}

TEST_F(LyricsRun, MelismaSyllablesAreLeftAlignedWhenTheNextNoteHasNoneOfTheirLine) {
    New(kSong);
    const std::string original = Read(doc);
    const std::string after = RunChecked("205");
    // "li" on D4: E4 has no verse 2 syllable; C4's successor D4 carries both lines. Code 205 runs
    // Left-align Melisma Syllables (tool 13) with its own options: displaced by their -5.
    EXPECT_NE(after.find("D4:2,ly=v1.2/0/0/40,ly=v2.2/-5/0/0"), std::string::npos) << after;
    // The menu's road, through the dialog, runs the same tool on the same options.
    std::ofstream(doc) << original;
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " 205 --select all --dialog \"press Go\"", &err), 0) << err;
    EXPECT_EQ(Score(), after);
    EXPECT_NE(after.find("C4:1,ly=v1.1,ly=v2.1 |"), std::string::npos) << after;
    // The last note's next measure does not exist: nothing is read past the document.
    EXPECT_NE(after.find("F4:1,ly=v1.4"), std::string::npos) << after;
    // Its items are tool 13's: one is set by its label, as `muvora options 205` lists it.
    std::ofstream(doc) << original;
    EXPECT_EQ(
        Muvora("run " + doc.string() + " 205 --select all --set \"Additional horizontal displacement=-9\"",
               &err),
        0)
        << err;
    EXPECT_NE(Score().find("D4:2,ly=v1.2/0/0/40,ly=v2.2/-9/0/0"), std::string::npos) << Score();
}

TEST_F(LyricsRun, ShiftLyricsMovesByNoteLength) {
    New("staff 1\nmeasure 1-3 time 12/4\nlyrics verse 1 \"a b c d e\"\nmusic 1 1\n"
        " C4:2,ly=v1 C4:2.,ly=v1 C4:1,ly=v1 | C4:e8192,ly=v1 | C4:1.,ly=v1 r:2\n");
    const std::string after = RunChecked("117");
    // Half note and dotted half: below option 4 (4096); whole: option 1; double whole: option 2;
    // dotted whole counts as whole (option 20) and adds option 21.
    EXPECT_NE(after.find("C4:2,ly=v1.1 C4:2.,ly=v1.2 C4:1,ly=v1.3/5/0/0 |"), std::string::npos) << after;
    EXPECT_NE(after.find("ly=v1.4/14/0/0"), std::string::npos) << after;
    EXPECT_NE(after.find("C4:1.,ly=v1.5/15/0/0"), std::string::npos) << after;
}

// The centred rules read each syllable of several texts as its assignment numbers it: after a size
// command, before a font command, with punctuation, a soft hyphen or a no-break space, and past
// the end of its text (an empty syllable: no punctuation).
TEST_F(LyricsRun, ShiftLyricsReadsEachSyllableOfItsText) {
    New("staff 1\nmeasure 1-2\n"
        "lyrics verse 1 \"^size(9)Hel-lo, wide^font(Arial) world. \u00ADsoft a\u00A0b\"\n"
        "lyrics verse 2 \"la li\"\nlyrics chorus 1 \"^efx(bold)cho-rus\"\nmusic 1 1\n"
        " C4:4,ly=v1,ly=v2 D4:4,ly=v1,ly=c1 E4:4,ly=v1,ly=v2.9 F4:4,ly=v1 |"
        " G4:4,ly=v1,ly=c1 A4:4,ly=v1.9 B4:2,ly=v1.6,ly=v2.2\n");
    const std::string after = RunChecked("117 --set 6=0 --set 7=3 --set 8=5 --set 9=7");
    EXPECT_NE(
        after.find("  C4:4,ly=v1.1/3/0/0,ly=v2.1/3/0/0 D4:4,ly=v1.2/5/0/0,ly=c1.1/3/0/0 "
                   "E4:4,ly=v1.3/3/0/0,ly=v2.9/3/0/0 F4:4,ly=v1.4/5/0/0 |\n"
                   "  G4:4,ly=v1.5/10/0/0,ly=c1.2/3/0/0 A4:4,ly=v1.9/3/0/0 B4:2,ly=v1.6,ly=v2.2/3/0/0\n"),
        std::string::npos)
        << after;
}

TEST_F(LyricsRun, AdjustmentsResetTheChosenOffsets) {
    New(kSong);
    const std::string before = Score();
    std::string err;
    // With every reset switched off nothing changes.
    ASSERT_EQ(Muvora("run " + doc.string() + " 156 --select all", &err), 0) << err;
    EXPECT_EQ(Score(), before);
    const std::string after = RunChecked("156 --set 1=1 --set 2=1");
    EXPECT_NE(after.find("E4:2,ly=v1.3/0/0/29"), std::string::npos) << after;
}

TEST_F(LyricsRun, AssignmentsCopyAVerseWithoutStackingCopies) {
    New(kSong);
    const std::string after = RunChecked("188");
    EXPECT_NE(after.find("C4:1,ly=v1.1,ly=v2.1,ly=v3.1,ly=v4.1 |"), std::string::npos) << after;
    EXPECT_NE(after.find("E4:2,ly=v1.3/3/4/29,ly=v2.3/3/4/29,ly=v3.3/3/4/29,ly=v4.3/3/4/29"),
              std::string::npos)
        << after;
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 188 --select all", &err), 0) << err;
    EXPECT_EQ(Score(), after) << "a second run adds no copy the entries hold";
    // The user's own assignment of a destination verse stays; the copy goes beside it.
    New("staff 1\nmeasure 1\nlyrics verse 1 \"one two\"\nlyrics verse 2 \"a b c d e\"\nmusic 1 1\n"
        " C4:2,ly=v1.1,ly=v2.5/10/0/0 D4:2,ly=v1.2\n");
    ASSERT_EQ(Muvora("run " + doc.string() + " \"Lyrics/Assignments...\" --select all --set 3=2", &err), 0)
        << err;
    EXPECT_NE(Score().find("C4:2,ly=v1.1,ly=v2.5/10/0/0,ly=v2.1 D4:2,ly=v1.2,ly=v2.2\n"), std::string::npos)
        << Score();
    // An empty range copies nothing; a range from 0 starts at verse 1.
    New(kSong);
    const std::string before = Score();
    ASSERT_EQ(Muvora("run " + doc.string() + " 188 --select all --set 2=3 --set 3=1", &err), 0) << err;
    EXPECT_EQ(Score(), before);
    ASSERT_EQ(Muvora("run " + doc.string() + " 188 --select all --set 2=0 --set 3=2", &err), 0) << err;
    EXPECT_NE(Score().find("C4:1,ly=v1.1,ly=v2.1 |"), std::string::npos) << Score();
    EXPECT_EQ(Score().find("ly=v0"), std::string::npos) << Score();
}

TEST_F(LyricsRun, WordExtensionsRunUnderTheFollowingNotes) {
    New("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah men ti-me\"\nmusic 1 1\n"
        " C4:4,ly=v1 D4:4 E4:4 r:4 | C4:4,ly=v1 D4:4,ly=v1 E4:4 F4:4,ly=v1\n");
    const std::string before = Score();
    const std::string after = RunChecked("162");
    // "Ah" runs to E4; "men" ends on its own note; "ti-" is hyphenated; the last syllable is not extended.
    EXPECT_NE(after.find("C4:4,ly=v1.1/0/0/"), std::string::npos) << after;
    EXPECT_NE(after.find("C4:4,ly=v1.2 D4:4,ly=v1.3 E4:4 F4:4,ly=v1.4"), std::string::npos) << after;
    EXPECT_NE(before, after);
    // Where it places nothing it shows no message; the run says why.
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " 162 --select all --page 3", &err), 1); // no system breaks
    EXPECT_NE(err.find(" ended without changing anything: no syllable of the music it "
                       "ran on needed a hyphen; the document is unchanged\n"),
              std::string::npos)
        << err;
    New("staff 1\nmeasure 1\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n");
    EXPECT_EQ(Muvora("run " + doc.string() + " 162 --select all", &err), 1);
    EXPECT_NE(err.find("muvora: Lyrics/Word Extensions, Hyphens... ended without changing anything: "
                       "the music it ran on holds no lyrics; the document is unchanged\n"),
              std::string::npos)
        << err;
    // Without a selection, declining the whole document is no success: nothing is written.
    const std::string original = Read(doc);
    EXPECT_EQ(Muvora("run " + doc.string() + " 162 --answer 11=no", &err), 1) << err;
    EXPECT_NE(err.find("Process the whole document? -> no"), std::string::npos) << err;
    EXPECT_TRUE(Read(doc) == original);
}

// Word Extensions deletes the assignment of an extension syllable that no longer stands at a
// system's start and leaves the entry's lyrics flag: a flag without an assignment is no record the
// document failed to give, and the tools after it run on what is there.
TEST_F(LyricsRun, AFlagWithoutAnAssignmentHasNothingToShift) {
    New("staff 1 clef treble\nmeasure 1-3 time 4/4\nlyrics verse 1 \"la \u00A0 da\"\nmusic 1 1\n"
        " C5:1,ly=v1 | D5:1,ly=v1 | E5:1,ly=v1\n");
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " \"Lyrics/Word Extensions, Hyphens...\" --select all", &err), 0)
        << err;
    const std::string extended = Score();
    ASSERT_NE(extended.find("  D5:1,f=0x100000 |\n"), std::string::npos) << extended;
    const std::string written = Read(doc);
    ASSERT_EQ(Muvora("run " + doc.string() + " \"Lyrics/Shift Lyrics...\" --select all", &err), 0) << err;
    // The whole notes move by option 1; D5 has nothing to move.
    EXPECT_NE(Score().find("C5:1,ly=v1.1/5/0/259 |\n  D5:1,f=0x100000 |\n  E5:1,ly=v1.3/5/0/0\n"),
              std::string::npos)
        << Score();
    for (const char* run : {"\"Lyrics/Shift Lyrics...\" --select all --page 3",
                            "\"New Spacing...\" --select all --dialog \"press Go\""}) {
        SCOPED_TRACE(run);
        std::ofstream(doc) << written;
        Muvora("run " + doc.string() + " " + run, &err);
        EXPECT_EQ(err.find("could not be read"), std::string::npos) << err;
    }
    EXPECT_EQ(Muvora("run " + doc.string() + " \"New Spacing...\" --select all --dialog \"press Go\"", &err),
              0)
        << err;
}

// Page 3 (Hyphens 1) places the hyphens of system breaks and, with option 21, those at measure
// starts; it reports only what it wrote.
TEST_F(LyricsRun, HyphensOneRunsBothPassesAndReportsOnlyWrites) {
    New("staff 1\nmeasure 1-2\nlyrics verse 1 \"be-gin\"\nmusic 1 1\n C4:2,ly=v1 D4:2 | E4:2 F4:2,ly=v1\n");
    std::string err;
    // No system break: the measure-start pass places the hyphen syllable on E4 as page 4 does.
    EXPECT_EQ(Muvora("run " + doc.string() + " 162 --select all --page 3", &err), 0) << err;
    EXPECT_NE(Score().find("lyrics verse 1 \"be-gin \u00A0-\"\n"), std::string::npos) << Score();
    EXPECT_NE(Score().find("C4:2,ly=v1.1 D4:2 |\n  E4:2,ly=v1.3 F4:2,ly=v1.2\n"), std::string::npos)
        << Score();
    // "le" starts the second system: the word is carried there and needs no hyphen syllable.
    New("staff 1\nmeasure 1-2\nlyrics verse 1 \"Hal-le lu\"\nmusic 1 1\n C5:1,ly=v1 | D5:2,ly=v1 E5:2,ly=v1\n"
        "system 1 measures 1-1 locked\nsystem 2 measures 2-2 locked\n");
    const std::string original = Read(doc);
    EXPECT_EQ(Muvora("run " + doc.string() + " 162 --select all --page 3 --set 21=0", &err), 1) << err;
    EXPECT_NE(err.find(" ended without changing anything: no syllable of the music it "
                       "ran on needed a hyphen; the document is unchanged\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(Read(doc) == original);
}

// A second run over the hyphen the first placed at the system start (the primary one, or the
// alternative when the next syllable is close) finds it there: no second mark, no syllable added.
TEST_F(LyricsRun, ASecondHyphenRunPlacesNoHyphenAgain) {
    struct Case {
        const char* options;
        const char* text;  // after the first run
        const char* music; // measure 2 after the first run
    } cases[] = {
        {"", "lyrics verse 1 \"Hal-le-lu-jah \u00A0-\"\n",
         "  E4:2,ly=v1.5/-77/0/0 F4:4,ly=v1.3 G4:4,ly=v1.4\n"},
        {" --set 17=1000", "lyrics verse 1 \"Hal-le-lu-jah \u00A0- \u2013 \"\n",
         "  E4:2,ly=v1.6/-12/0/0 F4:4,ly=v1.3 G4:4,ly=v1.4\n"},
    };
    for (const Case& c : cases) {
        New("staff 1\nmeasure 1-2\nlyrics verse 1 \"Hal-le-lu-jah\"\n"
            "music 1 1\n C4:2,ly=v1 D4:2,ly=v1 | E4:2 F4:4,ly=v1 G4:4,ly=v1\n"
            "system 1 measures 1-1 locked\nsystem 2 measures 2-2 locked\n");
        const std::string run =
            "run " + doc.string() + " \"Word Extensions, Hyphens...\" --page 3 --select all" + c.options;
        std::string err;
        ASSERT_EQ(Muvora(run, &err), 0) << c.options << "\n" << err;
        const std::string placed = Score();
        EXPECT_NE(placed.find(c.text), std::string::npos) << c.options << "\n" << placed;
        EXPECT_NE(placed.find(c.music), std::string::npos) << c.options << "\n" << placed;
        const std::string once = Read(doc);
        EXPECT_EQ(Muvora(run, &err), 1) << c.options << "\n" << Score();
        EXPECT_NE(err.find("no syllable of the music it ran on needed a hyphen; the document is unchanged"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(Read(doc) == once) << c.options << "\n" << Score();
    }
}

struct LyricPages : CommandRun {
    struct Page {
        const char* name;
        const char* score;
        const char* command;
        const char* steps; // the dialog steps before Go (each ending in ';')
        const char* view;  // what of the documents is compared: dump arguments
        std::vector<std::string> expected, absent;
        const char* shown = "";   // in the dialog shown after Go (a dialog that stays open)
        bool progress = true;     // the run shows progress: a cancel there leaves the file as it was
        const char* records = ""; // host records the score text does not write, as the document holds them
    };
    std::string View(const std::filesystem::path& p, const char* view) {
        return Muvora("dump " + p.string() + " " + view).out;
    }
    void Play(const Page& c) {
        SCOPED_TRACE(c.name);
        Make(std::string("lyricpage-") + c.name, c.score);
        if (*c.records) {
            std::string json = ReadFile(doc);
            const std::string head = "\"records\": [\n";
            json.insert(json.find(head) + head.size(), c.records);
            std::ofstream(doc) << json;
        }
        const std::string original = ReadFile(doc), before = View(doc, c.view);
        const std::string run =
            "run " + doc.string() + " " + c.command + " --select all --dialog \"" + c.steps;
        Outcome r = Muvora(run + " press Cancel\"");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << "cancelled in the dialog";
        if (c.progress) {
            r = Muvora(run + " press Go\" --cancel-at 1");
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find("was cancelled at progress call 1"), std::string::npos) << r.err;
            EXPECT_TRUE(ReadFile(doc) == original) << "cancelled in the progress display";
        }
        r = Muvora(run + " press Go" + (*c.shown ? "; show" : "") + "\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t undo = r.err.find("undo edit: ");
        EXPECT_NE(undo, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("undo edit: ", undo + 1), std::string::npos) << "one undo step\n" << r.err;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        const std::string after = View(out, c.view);
        if (c.expected.empty()) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before);
        }
        for (const std::string& e : c.expected)
            EXPECT_NE(after.find(e), std::string::npos) << e << "\n" << after;
        for (const std::string& a : c.absent)
            EXPECT_EQ(after.find(a), std::string::npos) << a << "\n" << after;
    }
};

const char* const kTwoStaves =
    "staff 1\nstaff 2\nmeasure 1-2\nlyrics verse 1 \"la lo\"\nlyrics verse 2 \"li\"\n"
    "lyrics chorus 1 \"A-men\"\n"
    "music 1 1\n C4:1,ly=v1,ly=v2 | D4:2,ly=v1 E4:2,ly=c1\nmusic 2 1\n G5:1 | G5:1\n";

TEST_F(LyricPages, FindListsTheMeasuresOfASyllable) {
    const Page pages[] = {
        {"find", kTwoStaves, "132", "set 23=a;", "--score", {}, {}, "1 \"meas 2\""}, // a chorus syllable
        {"find-none", kTwoStaves, "132", "set 23=Amen;", "--score", {}, {}, "1 \"Nothing found.\""},
        // A syllable whose entry lost its lyrics flag is found all the same.
        {"find-lost-flag",
         "staff 1\nmeasure 1-3\nlyrics verse 1 \"la di da\"\nmusic 1 1\n"
         " C4:1,ly=v1 | D4:1,ly=v1,f=0x100000 | E4:1,ly=v1\n",
         "132",
         "set 23=DI;",
         "--score",
         {},
         {},
         "1 \"meas 2\""},
        // No syllable asked for: an assignment to a syllable the text lacks is no find.
        {"find-empty",
         "staff 1\nmeasure 1-2\nlyrics verse 1 \"la\"\nmusic 1 1\n C4:1 | D4:1,ly=v1.9\n",
         "132",
         "",
         "--score",
         {},
         {},
         "1 \"Nothing found.\""},
    };
    for (const Page& p : pages)
        Play(p);
}

TEST_F(LyricPages, BaselinesArePlacedByTheirPages) {
    const Page pages[] = {
        // Piece baselines descending by 54; staff 1 centred between its C4 (-120) and the G5 of staff 2
        // (36): (-120 + 36 + 46) / 2 + 144, and half a step more for its two verse numbers.
        {"centred",
         kTwoStaves,
         "156",
         "tab 2; check 21=on; check 45=on;",
         "--tag dtbv",
         {"dtbv {cmper1=0 cmper2=0 inci=1} 10 offset=-198 number=2\n",
          "dtbv {cmper1=1 cmper2=1 inci=0} 10 offset=152 number=1\n"},
         {"cmper2=2"}},
        // Fixed system offsets, the scroll view's and the staff sets' too; no progress to cancel.
        {"offsets",
         kTwoStaves,
         "156",
         "tab 2; check 33=on; set 35=10; set 38=3;",
         "--tag dtbv",
         {"dtbv {cmper1=1 cmper2=2 inci=1} 10 offset=7 number=2\n",
          "dtbv {cmper1=65500 cmper2=1 inci=0} 10 offset=10 number=1\n"},
         {"cmper1=0 cmper2=0"},
         "",
         false},
        // Page 3 with a tie: the tie lies at the B5 (48), not at its stem's end, so it is clear of
        // option 15's 104 and gets no adjustment of its own; the shift is that of the tie line.
        {"computed-tie",
         "staff 1\nmeasure 1\nlyrics verse 1 \"la\"\nmusic 1 1\n B5~:2,ly=v1 ~B5:2\n",
         "156",
         "tab 3; set 50=200;",
         "",
         {"dtbv {cmper1=1 cmper2=1 inci=0} 10 offset=-104 number=1\n"},
         {"E\\x03Ts"}},
        // Page 3: C4 lies 48 below option 14's -72; the G5 staff needs nothing.
        {"computed",
         kTwoStaves,
         "156",
         "tab 3; set 47=24;",
         "--tag dtbv",
         {"dtbv {cmper1=1 cmper2=1 inci=0} 10 offset=-48 number=1\n"},
         {"cmper2=2", "cmper1=0"}},
    };
    for (const Page& p : pages)
        Play(p);
}

// Page 3 on a staff holding one B4: a half note's stem reaches 24 below the fifth line, so its
// baseline goes down by that; a whole note and a breve have no stem, and their noteheads lie inside
// the staff: no baseline is written.
TEST_F(LyricPages, OnlyNotesWithAStemReachBelowTheStaffByIt) {
    struct Case {
        const char* measure;
        const char* music;
        const char* baseline; // the dtbv dump, empty for none
    } cases[] = {
        {"measure 1", "B4:2,ly=v1 r:2", "dtbv {cmper1=1 cmper2=1 inci=0} 10 offset=-24 number=1\n"},
        {"measure 1", "B4:1,ly=v1", ""},
        {"measure 1 time 8/4", "B4:e8192,ly=v1", ""},
    };
    for (const Case& c : cases) {
        Make("stemless",
             std::string("staff 1\n") + c.measure + "\nlyrics verse 1 \"la\"\nmusic 1 1\n " + c.music + "\n");
        Outcome r =
            Muvora("run " + doc.string() + " 156 --page 3 --set 28=1 --select all -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.music << "\n" << r.err;
        EXPECT_EQ(Muvora("dump " + out.string() + " --tag dtbv").out, c.baseline) << c.music;
    }
}

// "be-gin" broken by the barline before measure 2, and by the system break there.
const char* const kOverBarline = "staff 1\nmeasure 1-3\nlyrics verse 1 \"be-gin al-so\"\nmusic 1 1\n"
                                 " C4:2,ly=v1 D4:2 | E4:2 F4:2,ly=v1 | G4:2,ly=v1 A4:2\n";
const std::string kBroken =
    std::string(kOverBarline) + "system 1 measures 1-1 locked\nsystem 2 measures 2-3 locked\n";

TEST_F(LyricPages, WordExtensionsAreRemovedAndHyphensCarriedOverBreaks) {
    const char* const extended = "staff 1\nmeasure 1\nlyrics verse 1 \"a b c\"\nmusic 1 1\n"
                                 " C4:4,ly=v1.1/0/0/29 D4:4,ly=v1.2/0/0/30 E4:2,ly=v1.3/0/0/80\n";
    const Page pages[] = {
        {"remove-short",
         extended,
         "162",
         "tab 2;",
         "--score",
         {"C4:4,ly=v1.1 D4:4,ly=v1.2/0/0/30 E4:2,ly=v1.3/0/0/80\n"},
         {}},
        {"remove-all",
         extended,
         "162",
         "tab 2; check 39=on;",
         "--score",
         {"C4:4,ly=v1.1 D4:4,ly=v1.2 E4:2,ly=v1.3\n"},
         {}},
        // The hyphen syllable (a non-breaking space and "-") on the new system's first note.
        {"hyphens-1",
         kBroken.c_str(),
         "162",
         "tab 3;",
         "--score",
         {"lyrics verse 1 \"be-gin al-so \u00A0-\"\n", "E4:2,ly=v1.5/-77/0/0 F4:2,ly=v1.2 |"},
         {}},
        // Closer than option 17: the alternative character is appended as well and used.
        {"hyphens-alternative",
         kBroken.c_str(),
         "162",
         "tab 3; set 56=1000;",
         "--score",
         {"lyrics verse 1 \"be-gin al-so \u00A0- \u2013 \"\n", "E4:2,ly=v1.6/-12/0/0 F4:2,ly=v1.2 |"},
         {}},
        // Page 4: at the start of the measure, with its own offset (0); not at a system's start,
        // where page 3 places the hyphen.
        {"hyphens-2",
         kOverBarline,
         "162",
         "tab 4;",
         "--score",
         {"lyrics verse 1 \"be-gin al-so \u00A0-\"\n", "E4:2,ly=v1.5 F4:2,ly=v1.2 |"},
         {}},
    };
    for (const Page& p : pages)
        Play(p);
}

TEST_F(LyricPages, OtherShiftsMoveCenteredSyllablesByTheirMarks) {
    // Every syllable centred by its entry's lyric settings ('dtLE' justification and alignment 1).
    std::string centred;
    for (int e = 1; e <= 4; ++e)
        centred += "  {\"tag\":\"dtLE\",\"key\":{\"cmper1\":0,\"cmper2\":" + std::to_string(e) +
                   ",\"inci\":0},\"bytes\":\"00000000000000000101\"},\n";
    Page page{"other-shifts",
              "staff 1\nmeasure 1\nlyrics verse 1 \"<ab ., a> <b<\"\n"
              "music 1 1\n C4:4,ly=v1.1/10/0/50 D4:4,ly=v1.2 E4:4,ly=v1.3 F4:4,ly=v1.4\n",
              "117",
              "tab 3; set 38=4; set 44=-6;",
              "--score",
              // "<" by 4 and ">" by -6; C4's own adjustment is kept (option 22 off), ".," is punctuation.
              {"C4:4,ly=v1.1/10/0/50 D4:4,ly=v1.2 E4:4,ly=v1.3/-6/0/0 F4:4,ly=v1.4/4/0/0\n"},
              {}};
    page.records = centred.c_str();
    Play(page);
}

TEST_F(LyricPages, NewSpacingPreparesTheLyricsAndSqueezesOverlongNotes) {
    const char* const score = "staff 1\nmeasure 1-2\nlyrics verse 1 \"la lo li\"\nmusic 1 1\n"
                              " overfull C4:2.,ly=v1 D4:1 | E4:2,ly=v1 F4:2,ly=v1\n";
    const Page pages[] = {
        // "la" is a melisma: left-aligned first, then hidden while the host spaces and shown again; D4
        // runs past the barline and is squeezed into a tuplet meanwhile. The host's charts stay.
        {"newspacing",
         score,
         "120",
         "",
         "--score",
         {"  overfull C4:2.,ly=v1.1/-5/0/0 D4:1 |\n  E4:2,ly=v1.2 F4:2,ly=v1.3\n",
          "chart 1 width 168 auto 168\n"},
         {}},
        // Keeping the tuplets of the first step shows the squeeze: two halves in the time of a quarter.
        {"newspacing-tuplets",
         score,
         "120",
         "tab 3; check 57=off;",
         "--score",
         {"  C4:2.,ly=v1.1/-5/0/0 [2/2:1/4 D4:1] |\n  E4:2,ly=v1.2 F4:2,ly=v1.3\n"},
         {}},
        // Without left-aligned melismas, long syllables on beat 1 move right by their excess width.
        {"newspacing-beat-one",
         "staff 1\nmeasure 1-2\nlyrics verse 1 \"^size(40)Hallelujah lo li\"\nmusic 1 1\n"
         " overfull C4:2.,ly=v1 D4:1 | E4:2,ly=v1 F4:2,ly=v1\n",
         "120",
         "check 15=off;",
         "--score",
         {"  overfull C4:2.,ly=v1.1/186/0/0 D4:1 |\n  E4:2,ly=v1.2/27/0/0 F4:2,ly=v1.3\n"},
         {}},
    };
    for (const Page& p : pages)
        Play(p);
}

} // namespace
