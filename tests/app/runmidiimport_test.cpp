// muvora run: Import's Midi page through its dialog on a file csvmidi writes: the markers attached
// as texts with their beats and the music kept with its hit points marked, checked by the dump
// before and after; a file that is no MIDI file and a cancelled dialog leave the document as it was.
#include <cstdlib>
#include <fstream>
#include <string>

#include "childrun.h"

namespace {

struct RunMidiImport : ChildRun {
    void SetUp() override {
        if (std::system("command -v csvmidi >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "csvmidi (Debian midicsv) is missing";
        Start("midiimport", "staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | D4:1 | E4:1 | F4:1\n");
        std::ofstream(dir / "m.csv") << "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n"
                                        "1, 0, Time_signature, 4, 2, 24, 8\n1, 240, Marker_t, \"Hit\"\n"
                                        "1, 2400, Marker_t, \"Two\"\n1, 7000, End_track\n0, 0, End_of_file\n";
        const std::string command = "csvmidi " + (dir / "m.csv").string() + " " + (dir / "m.mid").string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ofstream(dir / "text.mid") << "not a MIDI file at all";
    }
    std::string Score(const std::filesystem::path& p) { return Output("dump " + p.string() + " --score"); }
    // The Midi page with the file, no click track and the staff kept, then the last step.
    std::string Script(const std::string& file, const std::string& last) {
        return " --dialog \"tab 'Midi'; set 41='" + (dir / file).string() + "'; set 45=off; set 48=off; " +
               last + "\"";
    }
};

TEST_F(RunMidiImport, GoAttachesTheMarkersWithTheirBeats) {
    const std::string before = Score(doc);
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 159 --select all" + Script("m.mid", "press Go") + " -o " +
                         out.string(),
                     nullptr, &err),
              0)
        << err;
    EXPECT_NE(err.find("undo edit: MV Import"), std::string::npos) << err;
    const std::string after = Score(out);
    EXPECT_NE(after.find("expression 1 \"^font(Courier)^size(12)Hit 1.50\"\nexpression 2 "
                         "\"^font(Courier)^size(12)Two 2.00\"\nassign 1 list=1 1 at 512 offset 40\n"
                         "assign 2 list=1 2 at 1024 offset 40"),
              std::string::npos)
        << after;
    // The music stays; the note nearest each marker is marked as its hit point.
    EXPECT_NE(before.find("music 1 1\n  C4:1 |\n  D4:1 |\n  E4:1 |\n  F4:1\n"), std::string::npos) << before;
    EXPECT_NE(after.find("music 1 1\n  C4:1,f=0x400000 |\n  D4:1,f=0x400000 |\n  E4:1 |\n  F4:1\n"),
              std::string::npos);
}

// The click staff goes at the top of the score and of every system's list, not at their ends.
TEST_F(RunMidiImport, TheClickStaffIsTheTopStaffOfTheSystemsToo) {
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 159 --select all --dialog \"tab 'Midi'; set 41='" +
                         (dir / "m.mid").string() + "'; set 45=on; press Go\" -o " + out.string(),
                     nullptr, &err),
              0)
        << err;
    const std::string after = Score(out);
    EXPECT_NE(after.find("staff 2 clef treble\nstaff 1 clef treble\n"), std::string::npos) << after;
    EXPECT_NE(after.find("system 1 measures 1-4 margins 0 0 staves 2 1@-200\n"), std::string::npos) << after;
}

TEST_F(RunMidiImport, ABadFileOrACancelChangesNothing) {
    const std::string original = ReadWholeFile(doc);
    std::string err;
    EXPECT_NE(
        Muvora("run " + doc.string() + " 159 --select all" + Script("text.mid", "press Go"), nullptr, &err),
        0);
    EXPECT_NE(err.find("There was an error processing the file."), std::string::npos) << err;
    EXPECT_EQ(ReadWholeFile(doc), original);

    EXPECT_EQ(Muvora("run " + doc.string() + " 159 --select all" + Script("m.mid", "press Cancel")), 1);
    EXPECT_EQ(ReadWholeFile(doc), original);
}

} // namespace
