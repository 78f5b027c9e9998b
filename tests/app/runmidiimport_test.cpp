// muvora run: Import's Midi page through its dialog on a file csvmidi writes: the markers attached
// as texts with their beats and the music kept with its hit points marked, checked by the dump
// before and after; the click staff in order in every staff list; a file that is no MIDI file and a
// cancelled dialog leave the document as it was.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "childrun.h"

namespace {

// A document from the score text and m.mid from the midicsv text, in the test's folder.
struct MidiFixture : ChildRun {
    void StartWithMidi(const std::string& score, const std::string& csv) {
        if (std::system("command -v csvmidi >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "csvmidi (Debian midicsv) is missing";
        Start("midiimport", score);
        std::ofstream(dir / "m.csv") << csv;
        const std::string command = "csvmidi " + (dir / "m.csv").string() + " " + (dir / "m.mid").string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

struct RunMidiImport : MidiFixture {
    void SetUp() override {
        StartWithMidi("staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | D4:1 | E4:1 | F4:1\n",
                      "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n"
                      "1, 0, Time_signature, 4, 2, 24, 8\n1, 240, Marker_t, \"Hit\"\n"
                      "1, 2400, Marker_t, \"Two\"\n1, 7000, End_track\n0, 0, End_of_file\n");
        if (IsSkipped() || HasFatalFailure()) return;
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
    // The staff below it has the score's distance in the system too.
    EXPECT_NE(after.find("system 1 measures 1-4 margins 0 0 staves 2 1\n"), std::string::npos) << after;
}

// Flutes over Oboe in two systems, the second with its own distance, the first as given; the file
// holds a 3/4 meter and one marker.
struct RunClickStaff : MidiFixture {
    static std::string Score(const std::string& system1) {
        return "staff 1 name \"Flutes\"\nstaff 2 name \"Oboe\"\nmeasure 1-2\n"
               "music 1 1\n C5+E5:1 | D5+F5:1\nmusic 2 1\n G4:1 | A4:1\n"
               "system 1 measures 1-1 " +
               system1 + "locked\nsystem 2 measures 2-2 staves 1 2@-400 locked\n";
    }
    void SetUp() override {
        StartWithMidi(Score(""),
                      "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 0, Time_signature, 3, 2, 24, 8\n"
                      "1, 0, Marker_t, \"A\"\n1, 2880, End_track\n0, 0, End_of_file\n");
    }
    using List = std::vector<std::pair<int, int>>; // staff and position, in list order
    // The score's list from the layout dump ("staff 3 at -288").
    List ScoreList(const std::string& layout) {
        List list;
        std::istringstream in(layout);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("staff ", 0) == 0)
                list.emplace_back(std::stoi(line.substr(6)), std::stoi(line.substr(line.rfind(" at ") + 4)));
        return list;
    }
    // Each system's list from the score text ("staves 1 3@-344 2"), a staff without "@" at its score
    // position.
    std::vector<List> SystemLists(const std::string& score, const List& scoreList) {
        std::vector<List> systems;
        std::istringstream in(score);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(" staves ");
            if (line.rfind("system ", 0) != 0 || at == std::string::npos) continue;
            std::istringstream words(line.substr(at + 8));
            List list;
            for (std::string w; words >> w && std::isdigit(static_cast<unsigned char>(w[0]));) {
                const int staff = std::stoi(w);
                int position = 0;
                for (const auto& [s, p] : scoreList)
                    if (s == staff) position = p;
                const size_t sign = w.find('@');
                list.emplace_back(staff,
                                  sign == std::string::npos ? position : std::stoi(w.substr(sign + 1)));
            }
            systems.push_back(list);
        }
        return systems;
    }
    static std::string Show(const List& list) {
        std::string text;
        for (const auto& [s, p] : list)
            text += (text.empty() ? "" : " ") + std::to_string(s) + "@" + std::to_string(p);
        return text;
    }
};

// The click staff goes above the selected staff; every list, the score's and each system's, holds
// the staves in that order, each one below the one before it: in each list the click staff takes
// the place of the staff it goes above, which moves a click band down with the staves below it, so
// a system that had the score's distances keeps them. A system whose staves stand raised above 0
// has the click staff on top there too, at the top staff's place.
TEST_F(RunClickStaff, EveryListKeepsItsStavesInOrderBelowEachOther) {
    struct Case {
        const char* select;
        std::vector<int> order;
        const char* scoreList;
        std::vector<std::string> systemLists; // the second system's own distance stays below the band
        const char* system1 = "";             // the first system's own staff list
    } cases[] = {
        // Above the Oboe: the click staff takes its place and the Oboe moves a click band down.
        {"2:1-2", {1, 3, 2}, "1@0 3@-288 2@-588", {"1@0 3@-288 2@-588", "1@0 3@-400 2@-700"}},
        // On top: at 0, and the staves below a click band down.
        {"all", {3, 1, 2}, "3@0 1@-300 2@-588", {"3@0 1@-300 2@-588", "3@0 1@-300 2@-700"}},
        {"all",
         {3, 1, 2},
         "3@0 1@-300 2@-588",
         {"3@400 1@100 2@-200", "3@0 1@-300 2@-700"},
         "staves 1@400 2@100 "},
        {"2:1-2",
         {1, 3, 2},
         "1@0 3@-288 2@-588",
         {"1@400 3@100 2@-200", "1@0 3@-400 2@-700"},
         "staves 1@400 2@100 "},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "score.txt") << Score(c.system1);
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()), 0);
        std::string err;
        ASSERT_EQ(Muvora("run " + doc.string() + " \"Miscellaneous/Import...\" --page 2 --set 12=" +
                             (dir / "m.mid").string() + " --select " + c.select + " -o " + out.string(),
                         nullptr, &err),
                  0)
            << c.select << err;
        const List score = ScoreList(Output("dump " + out.string() + " --layout"));
        EXPECT_EQ(Show(score), c.scoreList) << c.select;
        const std::vector<List> systems = SystemLists(Output("dump " + out.string() + " --score"), score);
        ASSERT_EQ(systems.size(), 2u) << c.select;
        for (size_t k = 0; k < systems.size(); ++k)
            EXPECT_EQ(Show(systems[k]), c.systemLists[k]) << c.select << ", system " << k + 1;
        for (const List& list : systems) {
            std::vector<int> order;
            for (const auto& [s, p] : list)
                order.push_back(s);
            EXPECT_EQ(order, c.order) << c.select << ": " << Show(list);
            for (size_t i = 1; i < list.size(); ++i)
                EXPECT_LT(list[i].second, list[i - 1].second) << c.select << ": " << Show(list);
        }
    }
}

// A marker is placed by the file's one meter map whatever track holds it: in a track of its own it
// gets the beat, the position and the hit point it gets beside the meters in track 1. A 6/8 file on
// a 6/8 document; and a 3/4 file turning 6/8 inside a 4/4 measure of the document, marker C at the
// very tick of the change (still counted in the beat before it), D and E after it.
TEST_F(RunMidiImport, AMarkerInAnotherTrackThanTheMetersIsPlacedByThem) {
    struct Case {
        const char* score;
        const char* meters;  // track 1's events
        const char* markers; // "<tick>, Marker_t, ..." lines
        const char* placed;  // the music and the marker texts as the dump gives them
    } cases[] = {
        {"staff 1\nmeasure 1-2 time 6/8\nmusic 1 1\n C4:8 D4:8 E4:8 F4:8 G4:8 A4:8 | C4:2.\n",
         "0, Time_signature, 6, 3, 24, 8\n", "720, Marker_t, \"Hit\"\n",
         "  C4:8 D4:8 E4:8 F4:8,f=0x400000 G4:8 A4:8 |\n  C4:2.\n"
         "expression 1 \"^font(Courier)^size(12)Hit 4.00\"\nassign 1 list=1 1 at 1536 offset 40\n"},
        {"staff 1\nmeasure 1-4\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | C4:4 D4:4 E4:4 F4:4 | C4:4 D4:4 E4:4 "
         "F4:4 | C4:4 D4:4 E4:4 F4:4\n",
         "0, Time_signature, 3, 2, 24, 8\n2880, Time_signature, 6, 3, 24, 8\n",
         "2880, Marker_t, \"C\"\n4320, Marker_t, \"D\"\n6000, Marker_t, \"E\"\n",
         "  C4:4 D4:4 E4:4 F4:4 |\n  C4:4 D4:4 E4:4,f=0x400000 F4:4 |\n  C4:4 D4:4,f=0x400000 E4:4 F4:4 |\n"
         "  C4:4,f=0x400000 D4:4 E4:4 F4:4\n"
         "expression 1 \"^font(Courier)^size(12)C 3.00\"\nexpression 2 \"^font(Courier)^size(12)D 3.00\"\n"
         "expression 3 \"^font(Courier)^size(12)E 2.00\"\nassign 2 list=1 1 at 2048 offset 40\n"
         "assign 3 list=1 2 at 1024 offset 40\nassign 4 list=1 3 at 512 offset 40\n"},
    };
    // Each line of `events` as an event of the track.
    auto track = [](int number, const std::string& events) {
        std::istringstream lines(events);
        std::string text = std::to_string(number) + ", 0, Start_track\n";
        for (std::string line; std::getline(lines, line);)
            text += std::to_string(number) + ", " + line + "\n";
        return text + std::to_string(number) + ", 7680, End_track\n";
    };
    for (const Case& c : cases) {
        // Track 1 holds the markers after the meters at their tick, as the second track's are read.
        std::string merged;
        {
            std::istringstream m(c.meters), k(c.markers);
            std::vector<std::pair<int, std::string>> events;
            for (std::string line; std::getline(m, line);)
                events.emplace_back(std::stoi(line), line);
            for (std::string line; std::getline(k, line);)
                events.emplace_back(std::stoi(line), line);
            std::stable_sort(events.begin(), events.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [tick, line] : events)
                merged += line + "\n";
        }
        const std::pair<const char*, std::string> files[] = {
            {"one track", "0, 0, Header, 1, 1, 480\n" + track(1, merged)},
            {"two tracks", "0, 0, Header, 1, 2, 480\n" + track(1, c.meters) + track(2, c.markers)},
        };
        for (const auto& [name, csv] : files) {
            StartWithMidi(c.score, csv + "0, 0, End_of_file\n");
            if (IsSkipped()) return;
            std::string err;
            ASSERT_EQ(Muvora("run " + doc.string() + " 159 --select all" + Script("m.mid", "press Go") +
                                 " -o " + out.string(),
                             nullptr, &err),
                      0)
                << name << "\n"
                << err;
            std::istringstream lines(Score(out));
            std::string placed;
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("  ", 0) == 0 || line.rfind("expression ", 0) == 0 ||
                    line.rfind("assign ", 0) == 0)
                    placed += line + "\n";
            EXPECT_EQ(placed, c.placed) << name << "\n" << csv;
        }
    }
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
