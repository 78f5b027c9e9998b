// The tools that live in the region drivers' entry steps, end to end through muvora run: Create
// Slurs over runs of notes and Shift's first page, each as one undo step (Shift's cancel leaving the
// file as it was).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runfixture.h"

namespace {

struct DriverCommands : CommandRun {};

TEST_F(DriverCommands, CreateSlursSlursEachRunOfNotes) {
    Make("createslurs", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:8 D4:8 E4:8 F4:8 r:4 G4:8 A4:8 | C4:1\n");
    const std::string args = " \"Music/Create Slurs...\" --select 1:1 --set 1=0";
    Outcome r = Muvora("run " + doc.string() + args + " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Create Slurs\n");
    // Two runs of notes, each up to the rest or the measure's end: two note-attached slurs.
    EXPECT_EQ(
        Lines(out, {"slur "}),
        "slur 1 15 1/1/1 1/1/4 notes flags=0x20208201 c1=0,0,0,0,16896 c2=0,0,0,0,16896 c=0,0,0,0,16896\n"
        "slur 2 15 1/1/6 1/1/7 notes flags=0x20208201 c1=0,0,0,0,16896 c2=0,0,0,0,16896 c=0,0,0,0,16896\n");
}

TEST_F(DriverCommands, ShiftMovesWholeNotesByItsFirstPage) {
    Make("shift", "staff 1\nmeasure 1 time 8/4\nmusic 1 1\n C4:1,x=10 r:1\n");
    const std::string original = ReadFile(doc);
    const std::string args = " \"Modify/Shift...\" --select all --set 2=-8";
    EXPECT_EQ(Muvora("run " + doc.string() + args + " --cancel-at 1").status, 1);
    EXPECT_TRUE(ReadFile(doc) == original);
    Outcome r = Muvora("run " + doc.string() + args + " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Shift\n");
    // Both whole-measure values take the shift in place of their own offset (the saved rest gets its
    // note record, as every frame the suite saves).
    EXPECT_EQ(Section(out, "music 1 1\n"), "music 1 1\n  saved C4:1,x=-8 r:1,x=-8\n");
}

// Rests halving notes by inserting rests: a grace note takes no time, so it is not halved (the rest
// would lengthen the measure), and a rest put before a note goes before the grace notes leading into
// it, which stay with their note.
TEST_F(DriverCommands, RestsHalvingNotesLeavesGraceNotesWithTheirNotes) {
    Make("restshalve", "staff 1\nmeasure 1\nmusic 1 1\n C4:2 B3:8,grace A3:8,grace C4:4 D4:4\n");
    struct Case {
        const char* set;
        const char* music;
    } const cases[] = {
        {" --set 8=on",
         "music 1 1\n  resaved C4:4 =r:4,id=6,f=0x80000000 B3:8,grace,id=2 A3:8,grace,id=3 C4:8,id=4 "
         "=r:8,f=0x80000000 D4:8,id=5 =r@C4{id=0,f=0x80000000}:8,f=0x81000000\n"},
        {" --set 8=on --set 13=on",
         "music 1 1\n  resaved =r:4,id=6,f=0x80000000 C4:4,id=1 =r:8,f=0x80000000 B3:8,grace,id=2 "
         "A3:8,grace,id=3 C4:8,id=4 =r@C4{id=0,f=0x80000000}:8,f=0x81000000 D4:8,id=5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const Outcome r = Muvora("run " + doc.string() + " \"Modify/Rests...\" --select all" + c.set +
                                 " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
    }
}

// Rests halving notes in two voices: each rest goes into its note's own voice, a voice-1 note's rest
// after the voice-2 run it launches, which keeps its place; with the rest first, the rest launches the
// run. A voice-1 note is left alone only before a rest of its own voice.
TEST_F(DriverCommands, RestsHalvingNotesKeepsEachVoice) {
    struct Case {
        const char* score;
        const char* set;
        const char* music;
    } const cases[] = {
        {" C5:2 (A4:4 B4:4) D5:2", " --set 8=on",
         "music 1 1\n  resaved C5:4 (A4:8 =r:8,id=5,f=0x80000000 B4:8,id=3 =r:8,f=0x80000000) "
         "=r:4,f=0x80000000 "
         "D5:4,id=4 =r@C4{id=0,f=0x80000000}:4,f=0x81000000\n"},
        {" C5:2 (A4:4 B4:4) D5:2", " --set 8=on --set 13=on",
         "music 1 1\n  resaved =r:4,id=5,f=0x80000000 (=r:8,f=0x80000000 A4:8,id=2 =r:8,f=0x80000000 "
         "B4:8,id=3) "
         "C5:4,id=1 =r@C4{id=0,f=0x80000000}:4,f=0x81000000 D5:4,id=4\n"},
        {" C5:2 (r:4 B4:4) D5:2", " --set 8=on",
         "music 1 1\n  resaved C5:4 (r:4 B4:8 =r:8,id=5,f=0x80000000) =r:4,f=0x80000000 D5:4,id=4 "
         "=r@C4{id=0,f=0x80000000}:4,f=0x81000000\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.score) + c.set);
        Make("restsvoices" + std::to_string(++run),
             std::string("staff 1\nmeasure 1\nmusic 1 1\n") + c.score + "\n");
        const Outcome r = Muvora("run " + doc.string() + " \"Modify/Rests...\" --select all" + c.set +
                                 " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
    }
}

// Shift's accidental page: by the widths and the document's gaps, or, where the document uses the
// host's 2004 accidental logic ('ot22' {-2}), only the adjustments (none here).
TEST_F(DriverCommands, ShiftPlacesAccidentalsByTheDocumentsLogic) {
    Make("shiftlogic", "staff 1\nmeasure 1\nmusic 1 1\n Eb4+Cb5:1\n");
    const std::string args = " \"Modify/Shift...\" --select all --page 3 --set 12=1 --set 13=0 --set 14=16 "
                             "--set 15=24 --set 16=20 --set 17=40 --set 18=30 -o " +
                             out.string();
    const std::string tag = "E\\\\x02Ah";
    Outcome r = Muvora("run " + doc.string() + args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The flat of Cb5 at -24 - 8; Eb4's closes up to it: -24 - 32 - 8.
    EXPECT_EQ(Muvora("dump " + out.string() + " --tag " + tag).out,
              "E\\x02Ah {entry=1 inci=0} 20 bytes=020000000000e0ff000000000000000000000000\n"
              "E\\x02Ah {entry=1 inci=1} 20 bytes=010000000000c0ff000000000000000000000000\n");
    const std::string logic2004 = WithRecord(ReadFile(doc), "ot22", 0xFFFE, "010000000000000000000000");
    std::ofstream(doc) << logic2004;
    r = Muvora("run " + doc.string() + args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Muvora("dump " + out.string() + " --tag " + tag).out,
              "E\\x02Ah {entry=1 inci=0} 20 bytes=0200000000000000000000000000000000000000\n"
              "E\\x02Ah {entry=1 inci=1} 20 bytes=0100000000000000000000000000000000000000\n");
}

// The document's music characters ('pfmc'), its JSON line taken out, and with `hex` one of those
// bytes put in.
std::string WithMusicCharacters(std::string json, const std::string& hex) {
    const size_t at = json.find("{\"tag\":\"pfmc\"");
    if (at != std::string::npos) {
        const size_t start = json.rfind('\n', at) + 1, end = json.find('\n', at);
        // The last record takes the comma of the one before it along.
        if (json[end - 1] == ',')
            json.erase(start, end + 1 - start);
        else
            json.erase(json.rfind(',', start), end - json.rfind(',', start));
    }
    if (hex.empty()) return json;
    const std::string records = "\"records\": [";
    json.insert(json.find(records) + records.size(),
                "{\"tag\":\"pfmc\",\"key\":{\"id\":0},\"bytes\":\"" + hex + "\"},\n");
    return json;
}

// With "Assume default accidental widths" on, the widths are those of the characters the document
// draws its accidentals with: a document made here has the default music font's, and one without
// the record gets them too. Cb5's flat sits its width and the gap of 8 before it, Eb4's closes up.
TEST_F(DriverCommands, ShiftMeasuresTheAccidentalsTheDocumentDrawsWith) {
    Make("shiftwidths", "staff 1\nmeasure 1\nmusic 1 1\n Eb4+Cb5:4\n");
    const std::string made = ReadFile(doc);
    // natural, flat, sharp, double flat, double sharp from byte 88: the flat drawn as a sharp.
    const std::string sharpForFlat =
        std::string(176, '0') + "6e0000002300000023000000ba000000dc000000" + std::string(424, '0');
    struct Case {
        const char *name, *set;
        std::string json;
        const char* written;
    } const cases[] = {
        {"made here", "", made,
         "E\\x02Ah {entry=1 inci=0} 20 bytes=020000000000e4ff000000000000000000000000\n"
         "E\\x02Ah {entry=1 inci=1} 20 bytes=010000000000d2ff000000000000000000000000\n"},
        {"without the record", "", WithMusicCharacters(made, ""),
         "E\\x02Ah {entry=1 inci=0} 20 bytes=020000000000e4ff000000000000000000000000\n"
         "E\\x02Ah {entry=1 inci=1} 20 bytes=010000000000d2ff000000000000000000000000\n"},
        {"a flat drawn as a sharp", "", WithMusicCharacters(made, sharpForFlat),
         "E\\x02Ah {entry=1 inci=0} 20 bytes=020000000000e1ff000000000000000000000000\n"
         "E\\x02Ah {entry=1 inci=1} 20 bytes=010000000000ccff000000000000000000000000\n"},
        // The widths typed on the Widths tab (flat 21).
        {"widths typed", " --set 13=0", made,
         "E\\x02Ah {entry=1 inci=0} 20 bytes=020000000000e3ff000000000000000000000000\n"
         "E\\x02Ah {entry=1 inci=1} 20 bytes=010000000000d0ff000000000000000000000000\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(doc) << c.json;
        const Outcome r = Muvora("run " + doc.string() + " \"Modify/Shift...\" --select all --page 3" +
                                 c.set + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(Muvora("dump " + out.string() + " --tag E\\\\x02Ah").out, c.written) << c.name;
    }
}

// New Spacing through its dialog: step 1 prepares the entries (the grace note and the hidden note
// among them), the host spaces the notes, step 2 gives the entries back as they were; the beat charts
// and widths are the host's.
TEST_F(DriverCommands, NewSpacingRunsTheHostsSpacingBetweenItsSteps) {
    Make("newspacing", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:8,grace D4:2 E4:4,f=0x8000 F4:4 | G4:1\n");
    const std::string music = Section(doc, "music 1 1\n");
    EXPECT_EQ(Lines(doc, {"chart"}), "");
    Outcome r = Muvora("run " + doc.string() + " \"New Spacing...\" --select all --dialog \"press Go\" -o " +
                       out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "undo edit: MV New Spacing\nhost command: TOMs\nhost command: TOSe\nhost command: MSpN\n");
    EXPECT_EQ(Section(out, "music 1 1\n").substr(0, music.size()), music) << "the entries as they were";
    EXPECT_EQ(Lines(out, {"chart"}), "chart 1 width 184 auto 184\nchart 2 width 120 auto 120\n");
}

// With the complementary rhythm, New Spacing's staff of the combined onsets stands only while the
// host spaces: after the run no record, slot, frame or note of it is left, and a second run adds none.
TEST_F(DriverCommands, NewSpacingLeavesNothingOfItsComplementaryStaff) {
    Make("complementary", "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:2 | C4:1\n"
                          "music 2 1\n C3:2 D3:8 E3:8 F3:4 | G3:1\n");
    const std::string layout = Muvora("dump " + doc.string() + " --layout").out;
    EXPECT_NE(layout.find("staves 1 2 "), std::string::npos) << layout;
    const std::string args = " \"New Spacing...\" --select all --dialog \"check 'Special preparation for "
                             "complementary rhythms'=on; press Go\" -o ";
    Outcome r = Muvora("run " + doc.string() + args + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Muvora("dump " + out.string() + " --layout").out, layout);
    EXPECT_EQ(Lines(out, {"staff", "music", "record"}),
              "staff 1 clef treble\nstaff 2 clef treble\nmusic 1 1\nmusic 2 1\n");
    const std::string once = Muvora("dump " + out.string()).out;
    const std::filesystem::path twice = dir / "twice.json";
    r = Muvora("run " + out.string() + args + twice.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Muvora("dump " + twice.string()).out, once) << "a second run adds nothing";
}

} // namespace
