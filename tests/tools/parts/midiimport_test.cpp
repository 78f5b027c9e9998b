// The MIDI marker import on small score texts: files built by csvmidi from CSV texts, the markers
// attached as measure texts, the meters checked or imported, and the click track.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../../kernel/driverfixture.h"
#include "detectscoreorpart.h"
#include "doc/dump.h"
#include "partservices.h"
#include "store/store.h"

namespace {

namespace fs = std::filesystem;

// Runs the MIDI marker import from end to end on a document built from score text. A test calls
// Build, adjusts the dialog items that SetUp filled in, and has Smf turn CSV events into a MIDI
// file; Import then stores the path, selects the region and runs the tool. Results are read back
// from the document as entries, meters and a hex dump of its texts, and from the alert transcript.
// Build has to come before Import, since the import works on the selected measures.
struct MidiImportTest : DriverTest {
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("muvora-midiimport-" + std::to_string(getpid()));
    void SetUp() override {
        DriverTest::SetUp();
        fs::create_directories(dir);
        // Without the converter no test can make its input, so the test body is skipped; TearDown
        // still removes the folder.
        if (std::system("command -v csvmidi >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "csvmidi (Debian midicsv) is missing";
        kernel.tool = 59;
        kernel.page = 2;
        // Items are numbered from 1 and kernel.data from 0, so item 13 is data[12]. Item 21 is
        // missing here because it holds a string, set below.
        const std::pair<int, int> defaults[] = {{13, 1},   {14, 1},   {15, 0}, {16, 40}, {17, 0},
                                                {18, 120}, {19, 220}, {20, 1}, {22, 12}};
        for (const auto& [item, value] : defaults)
            kernel.data[item - 1].val = value;
        kernel.data[20].str = "Courier";
    }
    void TearDown() override {
        fs::remove_all(dir);
        DriverTest::TearDown();
    }
    // A one-track file at 480 ticks per quarter from the CSV lines of its track.
    std::string Smf(const std::string& events, int tracks = 1) {
        const fs::path csv = dir / "in.csv", mid = dir / "in.mid";
        // The temporary stream closes at the end of this statement, so the CSV is complete on disk
        // before csvmidi reads it.
        std::ofstream(csv) << "0, 0, Header, 1, " << tracks << ", 480\n1, 0, Start_track\n"
                           << events << "0, 0, End_of_file\n";
        const std::string command = "csvmidi " + csv.string() + " " + mid.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        return mid.string();
    }
    bool Import(const std::string& path, int slot1 = 1, int measure1 = 1, int slot2 = 1, int measure2 = 4) {
        kernel.data[11].str = path.c_str();
        Select(slot1, measure1, slot2, measure2);
        return ImportMidi(kernel);
    }
    // The record dump with the text of every expression it holds, as UTF-16 in hex.
    static std::string Texts() { return host::DumpRecords(host::TheStore(), MAKETAG('t', 'x', 'x', 'p')); }
    // Puts a zero byte after each character, low byte first, so "H" becomes 4800. This matches
    // UTF-16 for ASCII text only.
    static std::string Hex(const std::string& text) {
        std::string out;
        char b[8];
        for (unsigned char c : text) {
            std::snprintf(b, sizeof b, "%02x00", c);
            out += b;
        }
        return out;
    }
    static std::string Meters() {
        std::string out;
        EDTMeasureSpec2014 spec;
        // Measures are read from 1 until one fails to load, so the result also shows how many
        // there are. A 4/4 measure reads 4x1024.
        for (short m = 1; fx_loadmeasurespec(m, spec); ++m)
            out += (out.empty() ? "" : " ") + std::to_string(spec.beats) + "x" +
                   std::to_string(spec.beatDuration);
        return out;
    }
};

constexpr const char* kFourMeasures = "staff 1\nmeasure 1-4\nmusic 1 1\nC4:1 | D4:1 | E4:1 | F4:1\n";

TEST_F(MidiImportTest, AMarkerGetsItsBeatAsADecimalAndATextOnTheStaff) {
    Build(kFourMeasures);
    kernel.data[12].val = 0; // no click staff
    // Item 14 has to be off as well: with item 13 alone off, the clicks would replace the music on
    // the user's staff.
    kernel.data[13].val = 0;
    // At 480 ticks per quarter a 4/4 measure lasts 1920 ticks. Tick 240 is half a quarter into
    // measure 1, so beat 1.50; tick 2400 is 480 into measure 2, so beat 2.00.
    const std::string file =
        Smf("1, 0, Time_signature, 4, 2, 24, 8\n1, 0, Tempo, 500000\n"
            "1, 240, Marker_t, \"Hit\"\n1, 2400, Marker_t, \"Two\"\n1, 7680, End_track\n");
    ASSERT_TRUE(Import(file));
    const std::string texts = Texts();
    EXPECT_NE(texts.find(Hex("Hit 1.50")), std::string::npos) << texts; // EDU 512 of measure 1
    EXPECT_NE(texts.find(Hex("Two 2.00")), std::string::npos) << texts; // beat 2 of measure 2
    EXPECT_EQ(Entries(1, 1), "C4:4096") << "no click staff, the music stays";
}

TEST_F(MidiImportTest, SixEighthBeatsGetSixEighthClicksOnANewStaff) {
    Build("staff 1\nmeasure 1-2 time 6/8\nmusic 1 1\nC4:2. | D4:2.\n");
    // An eighth lasts 240 ticks, so tick 720 is three eighths in and falls on beat 4. The end at
    // 2880 closes two measures of 1440.
    const std::string file =
        Smf("1, 0, Time_signature, 6, 3, 24, 8\n1, 720, Marker_t, \"Four\"\n1, 2880, End_track\n");
    ASSERT_TRUE(Import(file, 1, 1, 1, 2));
    // the new staff sits at slot 1, the user's moves down
    const std::string clicks = Entries(1, 1);
    EXPECT_EQ(clicks.substr(0, 7), "F5:512 ");
    // Six clicks are separated by five spaces.
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), ' '), 5) << clicks;
    // The dotted half, 3072 EDU, is found unchanged one slot lower.
    EXPECT_EQ(Entries(2, 1), "C4:3072");
    const std::string texts = Texts();
    EXPECT_NE(texts.find(Hex("Four 4.00")), std::string::npos) << texts; // the fourth eighth: EDU 1536
}

// Tick 3840 is two 4/4 measures in, the start of measure 3. The document stays in 4/4 there, so
// without the meter import exactly one alert is expected and the meters must not change.
TEST_F(MidiImportTest, AMeterMismatchIsReportedOnceOrTheFilesMetersAreImported) {
    // 3/4 from measure 3 of a four-measure 4/4 document, the file ending in measure 3
    const std::string from3 = "1, 0, Time_signature, 4, 2, 24, 8\n1, 3840, Time_signature, 3, 2, 24, 8\n"
                              "1, 3840, Marker_t, \"Waltz\"\n1, 4000, End_track\n";
    Build(kFourMeasures);
    kernel.data[12].val = 0; // the user's staff is cleared and clicked
    ASSERT_TRUE(Import(Smf(from3)));
    int mismatches = 0;
    for (const auto& a : alerts.Transcript())
        if (a.text.find("Time signature mismatch at measure") != std::string::npos) {
            ++mismatches;
            EXPECT_NE(a.text.find("measure 3"), std::string::npos) << a.text;
        }
    EXPECT_EQ(mismatches, 1);
    EXPECT_EQ(Meters(), "4x1024 4x1024 4x1024 4x1024");

    // Imported, the meter holds up to the file's last measure, also where the file has no events;
    // the document's own meter holds after it.
    const std::pair<std::string, const char*> cases[] = {
        {from3, "4x1024 4x1024 3x1024 4x1024"},
        {"1, 0, Time_signature, 4, 2, 24, 8\n1, 3840, Time_signature, 3, 2, 24, 8\n1, 6000, End_track\n",
         "4x1024 4x1024 3x1024 3x1024"},
    };
    // Measure 3 in 3/4 runs from tick 3840 to 5280. An end at 4000 lies inside it, so measure 4
    // keeps 4/4; an end at 6000 lies in measure 4, which then becomes 3/4 too.
    for (const auto& [file, meters] : cases) {
        Reset();
        host::alerts::Reset();
        Build(kFourMeasures);
        kernel.data[12].val = 0;
        // Item 15 switches from checking the meters to importing them.
        kernel.data[14].val = 1;
        ASSERT_TRUE(Import(Smf(file)));
        EXPECT_EQ(Meters(), meters) << file;
    }
}

TEST_F(MidiImportTest, InAPartWithoutANewStaffTheUsersMusicStays) {
    Build(kFourMeasures);
    // This global outlives the test, so it is put back. The import is checked with EXPECT, not
    // ASSERT, so that a failure still reaches the line that restores it.
    const bool keep = inpart;
    inpart = true;
    const std::string file = Smf("1, 0, Marker_t, \"A\"\n1, 1920, End_track\n");
    EXPECT_TRUE(Import(file));
    inpart = keep;
    // Item 13 is still on, yet slot 1 holds the user's own notes: no staff was put in above and no
    // clicks replaced the music.
    EXPECT_EQ(Entries(1, 1), "C4:4096");
    EXPECT_EQ(Entries(1, 2), "D4:4096");
}

TEST_F(MidiImportTest, BadFilesAndPathsSayWhyAndChangeNothing) {
    Build(kFourMeasures);
    // Opening the stream is enough to leave a file of zero bytes.
    std::ofstream(dir / "empty.mid");
    std::ofstream(dir / "text.mid") << "not a MIDI file at all";
    struct Case {
        std::string path;
        const char* message;
    } const cases[] = {
        {"", "No file specified."},
        {"*.mid;*.midi", "Error opening this file"},
        {(dir / "missing.mid").string(), "Error opening this file"},
        {(dir / "empty.mid").string(), "Error opening this file"},
        {dir.string(), "Error opening this file"}, // a folder
        {(dir / "text.mid").string(), "There was an error processing the file."},
    };
    // Taken once before the loop, so a change made by one case would also show in those after it.
    const std::string before = host::DumpRecords(host::TheStore());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Several cases expect the same message, so one left over from an earlier case must not
        // count for this one.
        host::alerts::Reset();
        host::alerts::SetUnanswered(host::alerts::Unanswered::Default);
        EXPECT_FALSE(Import(c.path));
        bool said = false;
        for (const auto& a : alerts.Transcript())
            said = said || a.text.find(c.message) != std::string::npos;
        EXPECT_TRUE(said);
        EXPECT_EQ(host::DumpRecords(host::TheStore()), before);
    }
}

} // namespace
