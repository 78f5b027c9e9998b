// The pitch tools whose results are chord symbols, noteheads and playback data, end to end through
// their dialogs: Custom Chord Styles on each of its pages and Harmonics' own modeless dialog, the
// document's dump before and after, and a cancel that leaves the document as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runfixture.h"

namespace {

struct PitchCommand : CommandRun {
    // The dump from its first chord, suffix or note-record line on.
    std::string Records(const std::filesystem::path& p) {
        const std::string dump = Muvora("dump " + p.string() + " --score").out;
        size_t at = std::string::npos;
        for (const char* line : {"\nchord ", "\nsuffix ", "\nnotehead ", "\narticulation ", "\nplayback "})
            at = std::min(at, dump.find(line));
        return at == std::string::npos ? "" : dump.substr(at + 1);
    }
    std::string Before(const std::filesystem::path& p) {
        const std::string dump = Muvora("dump " + p.string() + " --score").out;
        return dump.substr(0, dump.size() - Records(p).size());
    }
};

// B, B sharp and B flat, C over G sharp, and C7 whose alternate bass E its suffix writes left of the
// suffix's start (left-aligned under the root it had).
TEST_F(PitchCommand, CustomChordStylesRenamesOnEachPage) {
    Make("chords", "staff 1\nmeasure 1-40\nmusic 1 1\n C4:1 | C4:1\n"
                   "chord 1/1 6\nchord 1/1 6#\nchord 1/1 6b\nchord 1/2 0 bass=4#\nchord 1/2 0 suffix=3\n"
                   "suffix 3 '7'@0,0,0,0,0 '/'@-30,0,0,0,0 'E'@-20,0,0,0,0\n");
    const std::string original = ReadFile(doc), music = Before(doc);
    const std::string seventh = "suffix 3 '7'@0,0,0,0,0 '/'@-30,0,0,0,0 'E'@-20,0,0,0,0\n";
    // Every new suffix gets the info record of the one it was made from, zeroed when that had none.
    const std::string info = " info=" + std::string(68, '0') + "\n";
    struct Case {
        const char* name;
        std::string script, after;
    } const cases[] = {
        {"German names: B and B sharp hidden behind H, B flat kept", "set 9=on",
         "chord 1/1 6 hidden suffix=1\nchord 1/1 6# hidden suffix=2\nchord 1/1 6b\nchord 1/2 0 bass=4#\n"
         "chord 1/2 0 suffix=3\nsuffix 1 'H'@0,0,2,12,0" +
             info + "suffix 2 'H'@0,0,2,12,0 32@139,0,2,12,64" + info + seventh},
        {"solfege: every root hidden behind its name from the chord's own start, sharps and flats as blank "
         "signs",
         "tab 'DO,RE,MI'",
         "chord 1/1 6 hidden suffix=1\nchord 1/1 6# hidden suffix=2\nchord 1/1 6b hidden suffix=4\n"
         "chord 1/2 0 hidden suffix=5 bass=4#\nchord 1/2 0 hidden suffix=6\n"
         "suffix 1 'S'@0,0,2,12,0 'I'@134,0,2,12,0" +
             info + "suffix 2 'S'@0,0,2,12,0 'I'@134,0,2,12,0 32@193,0,2,12,64" + info + seventh +
             "suffix 4 'S'@0,0,2,12,0 'I'@134,0,2,12,0 32@193,0,2,12,128" + info +
             "suffix 5 'D'@0,0,2,12,0 'O'@134,0,2,12,0" + info +
             "suffix 6 'D'@0,0,2,12,0 'O'@134,0,2,12,0 '7'@274,0,0,0,0 '/'@244,0,0,0,0 'E'@254,0,0,0,0" +
             info},
        {"alternate bass: separator, letter and sharp in the suffix, the bass hidden", "tab 'Alt. Basses'",
         "chord 1/1 6\nchord 1/1 6#\nchord 1/1 6b\nchord 1/2 0 suffix=1 bass=4# hiddenbass y=23\n"
         "chord 1/2 0 suffix=3\nsuffix 1 '/'@0,-48,1,12,0 'G'@15,-65,2,12,0 35@49,-42,0,18,0" +
             info + seventh},
        {"transposed: roots, basses and the suffix's pitch, B sharp simplified to D",
         "tab 'Transpose'; set 83=+maj2",
         "chord 1/1 0#\nchord 1/1 1\nchord 1/1 0\nchord 1/2 1 bass=5#\nchord 1/2 1 suffix=1\n"
         "suffix 1 '7'@0,0,0,0,0 '/'@-30,0,0,0,0 'F'@-20,0,0,0,0 35@-18,23,0,18,0" +
             info + seventh},
        {"left-aligned basses follow the new root (the document's chord fonts measure nothing)",
         "tab 'Alt. Basses'; set 78=on; tab 'Transpose'; set 83=+min2; set 87=off; set 96=on",
         "chord 1/1 0\nchord 1/1 0#\nchord 1/1 6\nchord 1/2 1b bass=5\nchord 1/2 1b suffix=1\n"
         "suffix 1 '7'@0,0,0,0,0 '/'@0,0,0,0,0 'E'@10,0,0,0,0" +
             info + seventh},
    };
    const std::string command = "run " + doc.string() + " \"Custom Chord Styles\" --select all --dialog \"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(out);
        Outcome r = Muvora(command + c.script + "; press Go\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "undo edit: MV Custom Chord Styles\n");
        EXPECT_EQ(Before(out), music) << "the music stays";
        EXPECT_EQ(Records(out), c.after);
        r = Muvora(command + c.script + "; press Go\" --cancel-at 1");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

// Names pushed past the suffix's 16-bit positions by the font size and scaling (the sharp's blank
// after six letters at size 100 and 500 %) fail the run, naming both, with the document as it was;
// names that fit are written.
TEST_F(PitchCommand, CustomChordStylesRefusesANamePastTheSuffixPositions) {
    Make("chordfar", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | C4:1\nchord 1/1 0\nchord 1/2 0#\n");
    const std::string original = ReadFile(doc);
    const std::string command =
        "run " + doc.string() + " \"Custom Chord Styles\" --page 2 --select all --set 2=DODODO --set 10=100";
    Outcome r = Muvora(command + " --set 11=500 --audit");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The chord names in font size 100 at a horizontal scaling of 500% would reach 33647 "
                         "EVPU, past the largest position 32767 of a chord suffix. Nothing was changed."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("store:"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    r = Muvora(command + " --set 11=450 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Records(out).find("'O'@25230,0,2,100,0 32@30281,0,2,100,64"), std::string::npos)
        << Records(out);
}

// With normalised spelling in the document's chord preferences an alternate bass moved into the
// suffix is respelt as a root is: E sharp is written F.
TEST_F(PitchCommand, CustomChordStylesNormalisesTheBassWithTheRoot) {
    Make("chordbass", "staff 1\nmeasure 1\nmusic 1 1\n C4:1\nchord 1/1 0 bass=2#\n");
    const std::string info = " info=" + std::string(68, '0') + "\n";
    const std::string command =
        "run " + doc.string() +
        " \"Custom Chord Styles\" --select all --dialog \"tab 'Alt. Basses'; press Go\" -o " + out.string();
    Outcome r = Muvora(command);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Records(out), "chord 1/1 0 suffix=1 bass=2# hiddenbass y=23\n"
                            "suffix 1 '/'@0,-48,1,12,0 'E'@15,-65,2,12,0 35@49,-42,0,18,0" +
                                info);
    std::string json = ReadFile(doc);
    json.insert(json.find("\"records\": [\n") + 13,
                "  {\"tag\":\"pfcp\",\"key\":{\"id\":0},\"bytes\":\"000001000000000000000000\"},\n");
    std::ofstream(doc) << json;
    r = Muvora(command);
    ASSERT_EQ(r.status, 0) << r.err;
    // The preference the words have no line for comes as a record line.
    EXPECT_EQ(Records(out), "chord 1/1 0 suffix=1 bass=2# hiddenbass y=23\n"
                            "suffix 1 '/'@0,-48,1,12,0 'F'@15,-65,2,12,0" +
                                info + "record pfcp 0 000001000000000000000000\n");
}

// A natural harmonic (an octave), a fourth and a minor third, and a single note: each Go is its
// own undo step; the second, for fourths and fifths only, finds only three-note chords left and
// says so.
TEST_F(PitchCommand, HarmonicsWritesHeadsPlaybackAndSoundingNotes) {
    Make("harmonics", "staff 1\nmeasure 1\nmusic 1 1\n C4+C5:4 C4+F4:4 D4+F4:4 G4:4\n");
    const std::string original = ReadFile(doc);
    ASSERT_EQ(Records(doc), "");
    const std::string command = "run " + doc.string() + " Music/Harmonics --select all --dialog \"";
    Outcome r =
        Muvora(command + "set 13=on; set 14=on; set 17=on; press Go; set 6=4; press Go; press Close\" -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("undo edit: MV Harmonics\nundo edit: MV Harmonics\n"), 0u) << r.err;
    EXPECT_NE(r.err.find("no two-note chords with the interval you selected"), std::string::npos) << r.err;
    EXPECT_EQ(Section(out, "music 1 1\n"),
              "music 1 1\n  C4+C5:4,f=0x420000 C4+F4+C6:4,f=0x620000 D4+F4+A6:4,f=0x620000 G4:4\n");
    // The added notes in parentheses at 60 percent beside the stem; only the octave's lower note
    // sounds, every note of a touch harmonic is silent but the added one.
    EXPECT_EQ(Records(out),
              "articulation 1 40 flags=0x0090 alt=40 above=-24 below=-24\n"
              "articulation 2 41 flags=0x0090 alt=41 above=11 below=11\n"
              "articulate 2 1\narticulate 2 2\narticulate 3 1\narticulate 3 2\n"
              "notehead 1 2 char=0xF04F size=100\n"
              "notehead 2 2 char=0xF04F size=100\nnotehead 2 3 size=60 x=8\n"
              "notehead 3 2 char=0xF04F size=100\nnotehead 3 3 size=60 x=8\n"
              "playback 1 1 key=-127 velocity=-127\nplayback 1 2\n"
              "playback 2 1 key=-127 velocity=-127\nplayback 2 2 key=-127 velocity=-127\n"
              "playback 3 1 key=-127 velocity=-127\nplayback 3 2 key=-127 velocity=-127\n"
              // the definitions' bytes past the older view the words give
              "record O\\x04IX 1/0 2800000000000e0000009000280000000000e8fffcff000000000e000000e8fffcff"
              "0000000000000000000000000000000000000000000000000000\n"
              "record O\\x04IX 2/0 2900000000000e00000090002900000000000b00fcff000000000e0000000b00fcff"
              "0000000000000000000000000000000000000000000000000000\n");
    r = Muvora(command + "set 13=on; press Go; press Close\" --cancel-at 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("was cancelled at progress call 1"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(doc), original);
}

// Solfège syllables with accents, as lyrics and as expressions: the same characters either way,
// never each byte of the 8-bit syllable taken for a character of its own.
TEST_F(PitchCommand, AddPitchNamesKeepsAccentedSyllables) {
    Make("accented", "staff 1\nmeasure 1\nmusic 1 1\n D4:4 E4:4 C4:4 D4:4\n");
    const std::string names = "run " + doc.string() +
                              " \"Add Pitch Names...\" --select all --set 6=2 --set \"17=Ru,Ré,Ri\" "
                              "--set \"16=-,Dö,Di\" -o " +
                              out.string();
    struct Case {
        const char* addAs;
        const char* lines;
    } const cases[] = {
        {" --set 7=1", "lyrics verse 1 \"^font(Times)^size(12)Ré Mi Dö Ré\"\n"},
        {" --set 7=0", "expression 1 \"^font(Times)^size(12)Ré\" flags 0xC000\n"
                       "expression 2 \"^font(Times)^size(12)Mi\" flags 0xC000\n"
                       "expression 3 \"^font(Times)^size(12)Dö\" flags 0xC000\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Muvora(names + c.addAs);
        ASSERT_EQ(r.status, 0) << c.addAs << "\n" << r.err;
        EXPECT_EQ(Lines(out, {"lyrics ", "expression "}), c.lines) << c.addAs;
    }
}

} // namespace
