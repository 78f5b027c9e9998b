// Smart Playback's Remove and Play buttons on small documents, run through the kernel (the buttons
// are reached only from the dialog): playback data made by the rendering routine taken out again,
// and the play request recorded by the host.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "../../kernel/driverfixture.h"
#include "../notes/midirecords.h"
#include "glisstrill.h"
#include "humanplayback.h"
#include "partservices.h"
#include "playback/playback.h"
#include "commandglobals.h"
#include "entrynotation.h"
#include "findorcreate.h"
#include "fxrecords.h"
#include "smartshape.h"
#include "tperfdata.h"

namespace {

// Each test starts from a fresh document, an empty list of play requests and the same options for
// tool 67. Playback is called with 1 for Go, 2 for Remove and 3 for Play. Items are numbered from
// 1 but stored from index 0, so item 9 is data[8]; tests that switch effects off write to the
// index directly.
struct PlaybackTest : DriverTest {
    void SetUp() override {
        DriverTest::SetUp();
        host::playback::ResetRequests();
        kernel.tool = 67;
        const std::pair<int, int> defaults[] = {{1, 1},   {2, 20},  {4, 12}, {5, 12}, {6, 1},
                                                {7, 20},  {8, 1},   {9, 15}, {10, 1}, {12, 1},
                                                {14, 12}, {15, 10}, {16, 1}, {19, 1}, {20, 4}};
        for (const auto& [item, value] : defaults)
            kernel.data[item - 1].val = value;
    }
    // A trill on the first note and a glissando from the second to the third, as Go makes them.
    void Effects() {
        // A failed ASSERT in this helper leaves only the helper, and the calling test goes on.
        // Tests that need the effects in place therefore check for them where an empty result
        // would otherwise pass unnoticed.
        Build("staff 1\nmeasure 1-2\nmusic 1 1\nE4:4 C4:4 G4:2 | C4:1\n");
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_NE(f, nullptr);
        // The entries are copied out because the frame is freed before the glissando is made. The
        // trill works on such a copy, so its entry has to be put back into the frame and saved, or
        // its playback data would be lost.
        EXENTRY trill = f->entries[0], a = f->entries[1], b = f->entries[2];
        ASSERT_TRUE(PlayGlissTrill(kernel, trill, trill, 1, 1, 1, 1, 0, 0, kernel.data, true, nullptr, false,
                                   0, nullptr, nullptr, 0));
        f->entries[0] = trill;
        FX_SaveTGF(f, FX_VERSION);
        FX_FreeTGF(f, FX_VERSION);
        ASSERT_TRUE(PlayGlissTrill(kernel, a, b, 1, 1, 1, 1, 0, 0, kernel.data, false, nullptr, false, 0,
                                   nullptr, nullptr, 0));
        ASSERT_TRUE(AddMidiExpression(1, 1, 100, 0xB0, 7, 30));
        // Making the effects can leave cleared layers and a given answer behind in the kernel.
        // Both are emptied so that the run under test asks its questions itself.
        kernel.clearedLayers.clear();
        kernel.asked = kernel.askedAnswer = false;
    }
    bool Said(const std::string& text) const {
        for (const auto& a : alerts.Transcript())
            if (a.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PlaybackTest, PlayRecordsTheRequestAndChangesNothing) {
    Build("staff 1\nstaff 2\nmeasure 1-3\nmusic 1 1\nC4:1 | D4:1 | E4:1\n");
    Select(1, 2, 2, 3);
    const std::string before = host::scoretext::Dump();
    // False means that the document was not changed, not that the request failed: the request is
    // recorded all the same.
    EXPECT_FALSE(Playback(kernel, 3));
    ASSERT_EQ(host::playback::Requests().size(), 1u);
    EXPECT_EQ(host::playback::RequestText(host::playback::Requests()[0]),
              "playback: measures 2-3, staff list 0");
    EXPECT_EQ(host::scoretext::Dump(), before);
}

TEST_F(PlaybackTest, RemoveTakesOutBendsVolumeSilencingAndThePlaybackLayer) {
    Effects();
    Select(1, 1, 1, 2);
    // Layer 4 has index 3 here. It must hold notes before the removal, or the check for an empty
    // layer further down would prove nothing.
    ASSERT_NE(Entries(1, 1, 3), "");
    alerts.Text("Delete notes and rests from layer 4?", host::alerts::Yes);
    EXPECT_TRUE(Playback(kernel, 2));
    EXPECT_EQ(Entries(1, 1, 3), "");
    // A record reads position:status/data/data. Status 224 is pitch bend, whose centre is 0/64 (64
    // * 128 = 8192), and 176 with controller 7 is channel volume. The volume of 30 written at 100
    // is gone and 64 stands at the start instead.
    EXPECT_EQ(MidiRecords(1, 1), "0:224/0/64 0:176/7/64") << "the neutral values where effects were";
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    TPerfData perf;
    perf.Load(f->entries[0]);
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_FALSE(perf.data.empty());
    int16_t key;
    // The key shift is a 16-bit value at byte 4 of the record's raw data; copying it out avoids
    // reading through a pointer that may not be aligned.
    std::memcpy(&key, perf.data[0].hostData + 4, 2);
    EXPECT_EQ(key, 0) << "the trilled note sounds again";
    EXPECT_EQ(Entries(1, 1), "E4:1024 C4:1024 G4:2048") << "lower layers are asked for one by one";
    EXPECT_FALSE(Said("No playback effects"));
}

TEST_F(PlaybackTest, RemoveKeepsALayerTheUserDeclines) {
    Effects();
    Select(1, 1, 1, 2);
    const std::string layer4 = Entries(1, 1, 3);
    alerts.Text("Delete notes and rests from layer 4?", host::alerts::No);
    // Declining spares the layer only. The run still returns true and is not treated as cancelled.
    EXPECT_TRUE(Playback(kernel, 2));
    EXPECT_EQ(Entries(1, 1, 3), layer4);
}

// Without effects to remove the music stays; the neutral values still start the cleaned stretch
// (a bend from before the selection would otherwise sound on into it).
TEST_F(PlaybackTest, RemoveWithoutPlaybackDataSaysSoAndSetsTheNeutralValues) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | D4:1\n");
    Select(1, 1, 1, 2);
    const std::string before = host::scoretext::Dump();
    EXPECT_TRUE(Playback(kernel, 2));
    EXPECT_TRUE(Said("No playback effects or notes were found to remove"));
    // The dump is the same although bend and volume records were just written, so it does not show
    // them. Tests about these records have to compare MidiRecords as well.
    EXPECT_EQ(host::scoretext::Dump(), before);
    EXPECT_EQ(MidiRecords(1, 1), "0:224/0/64 0:176/7/64");
    EXPECT_EQ(MidiRecords(1, 2), "0:224/0/64") << "the volume only where the selection starts";
}

TEST_F(PlaybackTest, ACancelledRemoveLeavesTheDocumentAsItWas) {
    Effects();
    Select(1, 1, 1, 2);
    // Both views are kept because neither covers the other: the dump holds the notes, MidiRecords
    // the bends and volumes. After the cancel both must be back, although the deletion of layer 4
    // was agreed to.
    const std::string before = host::scoretext::Dump(), bends = MidiRecords(1, 1);
    alerts.Text("Delete notes and rests from layer 4?", host::alerts::Yes);
    host::CancelAtProgress(2);
    EXPECT_FALSE(Playback(kernel, 2));
    EXPECT_EQ(host::scoretext::Dump(), before);
    EXPECT_EQ(MidiRecords(1, 1), bends);
}

// A hairpin from (measure1, edu1) to (measure2, edu2) on staff 1.
TSmartShape Hairpin(int type, int measure1, int edu1, int measure2, int edu2) {
    EDTOldSmartShape rec;
    rec.shapeType = uint16_t(type);
    rec.termSeg1.endPt = {1, int16_t(measure1), uint32_t(edu1)};
    rec.termSeg2.endPt = {1, int16_t(measure2), uint32_t(edu2)};
    return TSmartShape(1, rec);
}

TEST_F(PlaybackTest, AHairpinRampsTheVolumeInForceAndClampsIt) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | D4:1\n");
    Select(1, 1, 1, 2);
    ASSERT_TRUE(AddMidiExpression(1, 1, 0, 0xB0, 7, 100));
    kernel.data[8].val = 1;  // one change per quarter
    kernel.data[9].val = 0;  // no reset
    kernel.data[10].val = 0; // nothing at the start of the piece
    // From 100 a crescendo would aim at double, 200, and is held at 127. Over three quarters that
    // is 27 / 3 = 9 a step: 100, 109, 118. With the reset off, no value is written at the end
    // position itself.
    TSmartShape crescendo = Hairpin(3, 1, 0, 1, 3072);
    EXPECT_TRUE(PlayHairpins(crescendo, kernel.data));
    EXPECT_EQ(MidiRecords(1, 1), "0:176/7/100 1024:176/7/109 2048:176/7/118") << "towards 127, not 200";
    // The diminuendo aims at half, 50, over four quarters, a change of 12.5 each. Fractions of the
    // change are cut off: 100 - 12 = 88, 100 - 25 = 75, 100 - 37 = 63. It also replaces the
    // records the crescendo left in the measure.
    TSmartShape diminuendo = Hairpin(2, 1, 0, 2, 0); // ends at the bar line: ramps in measure 1 only
    EXPECT_TRUE(PlayHairpins(diminuendo, kernel.data));
    EXPECT_EQ(MidiRecords(1, 1), "0:176/7/100 1024:176/7/88 2048:176/7/75 3072:176/7/63");
    EXPECT_EQ(MidiRecords(1, 2), "");
}

// A hairpin that starts after its entry: the volume changes from the entry on are replaced, and the
// ramp's first value is the one in force at the hairpin's start.
TEST_F(PlaybackTest, AHairpinCleansTheVolumeFromItsStartEntryOn) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | D4:1\n");
    Select(1, 1, 1, 2);
    ASSERT_TRUE(AddMidiExpression(1, 1, 256, 0xB0, 7, 40));
    kernel.data[8].val = 1;
    kernel.data[9].val = 0;
    kernel.data[10].val = 0;
    // The hairpin starts at 512 inside a note that begins at 0, so the record at 256 is cleaned
    // away and its value 40 now stands at 0. From there the ramp runs towards 80 over two quarters
    // and passes 60 at 1536.
    TSmartShape crescendo = Hairpin(3, 1, 512, 1, 2560);
    EXPECT_TRUE(PlayHairpins(crescendo, kernel.data));
    EXPECT_EQ(MidiRecords(1, 1), "0:176/7/40 512:176/7/40 1536:176/7/60");
}

TEST_F(PlaybackTest, AHairpinToTheLastBarLineWritesNothingPastTheLastMeasure) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | D4:1\n");
    Select(1, 1, 1, 2);
    kernel.data[8].val = 1;
    kernel.data[10].val = 1;
    // Position 4096 is the end of measure 2 and would be the start of a measure 3 that does not
    // exist, so the reset to 64 stays in measure 2. The ramp from 64 is held at 127 and moves by
    // 15.75 a quarter, cut to 79, 95 and 111. Item 10, the reset, is still on from SetUp.
    TSmartShape crescendo = Hairpin(3, 2, 0, 2, 4096);
    EXPECT_TRUE(PlayHairpins(crescendo, kernel.data));
    EXPECT_EQ(MidiRecords(1, 2), "0:176/7/64 1024:176/7/79 2048:176/7/95 3072:176/7/111 4096:176/7/64")
        << "the reset closes the ramp at the last bar line";
    EXPECT_EQ(MidiRecords(1, 3), "");
    EXPECT_EQ(MidiRecords(1, 1), "0:176/7/64") << "set to 64 at the start of the piece";
}

// The shape stored as number `number` with its mark in each measure it covers.
void Store(int number, const TSmartShape& shape) {
    ASSERT_TRUE(fx_savesmartshape(number, shape.rec));
    for (int m = shape.StartMeasure(); m <= shape.EndMeasure(); ++m) {
        EDTSmartShapeMeasMarkNative mark;
        mark.shapeNum = uint16_t(number);
        int cmper = m, inci = -1;
        ASSERT_TRUE(fx_createother(ot_smartshapemeasmark, cmper, inci, &mark, sizeof mark));
    }
}

TEST_F(PlaybackTest, GoPlaysTheGlissandiAndHairpinsOfTheSelection) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:2 G4:2 | C4:1\n");
    Select(1, 1, 1, 2);
    kernel.data[11].val = 0; // no trills
    kernel.data[10].val = 0;
    kernel.data[9].val = 0;
    // The glissando covers the first half of measure 1, so the bend must be back at its centre at
    // 2048. Its offset of 24 at the end makes it rise.
    TSmartShape gliss = Hairpin(26, 1, 0, 1, 2048);
    gliss.rec.termSeg2.endPtAdj.offset.y = 24; // rising
    Store(1, gliss);
    Store(2, Hairpin(2, 2, 0, 2, 3072));
    EXPECT_TRUE(Playback(kernel, 1));
    const std::string bends = MidiRecords(1, 1);
    EXPECT_EQ(bends.find("0:224/0/64 3:176/101/0"), 0u) << bends;
    EXPECT_NE(bends.find("2048:224/0/64"), std::string::npos) << bends;
    // The eleven characters include the space after the first record, which proves that more
    // volume changes follow it. No volume was set before, so the ramp begins at the neutral 64.
    EXPECT_EQ(MidiRecords(1, 2).substr(0, 11), "0:176/7/64 ") << "the diminuendo from 64";
    EXPECT_FALSE(Said("Nothing done"));
}

// The assignment lines of the canonical dump that name a marker definition, as "M:TEXT" in order.
std::string MarkerLines() {
    const std::string dump = host::scoretext::Dump();
    std::map<std::string, std::string> texts; // definition number -> its text
    std::istringstream lines(dump);
    std::string line, out;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, number, text;
        words >> keyword >> number;
        if (keyword == "expression" && std::getline(words, text)) texts[number] = text;
    }
    std::istringstream again(dump);
    while (std::getline(again, line)) {
        std::istringstream words(line);
        std::string keyword, measure, staff, definition;
        words >> keyword >> measure >> staff >> definition;
        if (keyword != "assign") continue;
        const std::string& text = texts[definition];
        const char* kind = text.find("<HP off>") != std::string::npos  ? "off"
                           : text.find("<HP on>") != std::string::npos ? "on"
                                                                       : "other";
        out += (out.empty() ? "" : " ") + measure + "/" + staff + ":" + kind;
    }
    return out;
}

TEST_F(PlaybackTest, GoKeepsHumanPlaybackOffWhereItWroteWhenOverriding) {
    struct Case {
        const char* name;
        int firstMeasure, lastMeasure, override;
        const char* markers;
    } cases[] = {
        {"inside the piece: off at the start, on after the end", 2, 2, 1, "2/1:off 2/2:off 3/1:on 3/2:on"},
        {"to the last measure: nothing to turn on again", 2, 3, 1, "2/1:off 2/2:off"},
        {"not overriding: no markers", 2, 2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own document, so the fixture is closed and opened by hand. The order
        // keeps the pairs matched: the framework's SetUp came before the loop and its TearDown
        // follows the last row.
        TearDown();
        SetUp();
        Build(
            "staff 1\nstaff 2\nmeasure 1-3\nmusic 1 1\nC4:1 | D4:1 | E4:1\nmusic 2 1\nC3:1 | D3:1 | E3:1\n");
        Select(1, c.firstMeasure, 2, c.lastMeasure);
        kernel.data[0].val = kernel.data[11].val = 0; // hairpins only
        kernel.data[20].val = c.override;
        host::alerts::Reset();
        alerts.Text("Since Human Playback is on", host::alerts::Yes);
        Store(1, Hairpin(3, 2, 0, 2, 3072));
        EXPECT_TRUE(Playback(kernel, 1));
        EXPECT_FALSE(Said("Nothing done"));
        EXPECT_EQ(MarkerLines(), c.markers);
    }
}

TEST_F(PlaybackTest, GoThatChangedNothingAddsNoMarkers) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | D4:1\n");
    Select(1, 1, 1, 1);
    // Overriding is switched on, so only the lack of any change can keep the markers out.
    kernel.data[20].val = 1;
    const std::string before = host::scoretext::Dump();
    EXPECT_FALSE(Playback(kernel, 1));
    EXPECT_TRUE(Said("Nothing done"));
    EXPECT_EQ(host::scoretext::Dump(), before);
}

TEST_F(PlaybackTest, RemoveAsksOnceAndTakesTheOffMarkersOut) {
    for (const int answer : {host::alerts::Yes, host::alerts::No}) {
        SCOPED_TRACE(answer == host::alerts::Yes ? "yes" : "no");
        TearDown();
        SetUp();
        Build(
            "staff 1\nstaff 2\nmeasure 1-3\nmusic 1 1\nC4:1 | D4:1 | E4:1\nmusic 2 1\nC3:1 | D3:1 | E3:1\n");
        for (int staff : {1, 2}) {
            ASSERT_TRUE(TurnHumanPlaybackOff(staff, 1));
            TurnHumanPlaybackOn(staff, 3);
        }
        ASSERT_EQ(MarkerLines(), "1/1:off 1/2:off 3/1:on 3/2:on");
        Select(1, 1, 2, 3);
        // Glissandi, hairpins and trills are switched off, which leaves the markers as the only
        // thing to remove. That is why declining the question must lead to the message that
        // nothing was found, while the call still returns true.
        kernel.data[0].val = kernel.data[7].val = kernel.data[11].val = 0;
        host::alerts::Reset();
        alerts.Text("Remove instructions to turn off Human Playback?", answer);
        EXPECT_TRUE(Playback(kernel, 2));
        size_t asked = 0;
        for (const auto& a : alerts.Transcript())
            asked += a.text.find("Remove instructions") != std::string::npos;
        EXPECT_EQ(asked, 1u) << "one question for every staff and measure";
        EXPECT_EQ(MarkerLines(),
                  answer == host::alerts::Yes ? "3/1:on 3/2:on" : "1/1:off 1/2:off 3/1:on 3/2:on")
            << "the on markers stay";
        EXPECT_EQ(Said("No playback effects"), answer != host::alerts::Yes);
    }
}

TEST_F(PlaybackTest, GoPlaysATrillLineInTheFreeLayerOnlyInsideTheSelection) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nE4:2 r:2 | C4:1\n");
    Select(1, 1, 1, 1);
    kernel.data[0].val = kernel.data[7].val = 0; // trills only
    Store(1, Hairpin(14, 1, 0, 1, 2048));
    Store(2, Hairpin(14, 2, 0, 2, 4096)); // outside the selection
    EXPECT_TRUE(Playback(kernel, 1));
    // The line covers half the measure, 2048. After the first note of 287, 1761 remain for 21
    // notes, about 83.86 each, so some must last longer than 83. Together with the first that
    // makes 22 notes, counted by their letters E and F, and the final rest of 2048 fills the
    // measure.
    const std::string layer4 = Entries(1, 1, 3);
    // The upper note first through the delay, then twelve notes a quarter, E4 and F4 in turn, up to
    // the line's end; the rest of the measure silent.
    EXPECT_EQ(layer4.substr(0, 27), "F4:287 E4:83 F4:83 E4:83 F4") << layer4;
    EXPECT_EQ(std::count(layer4.begin(), layer4.end(), 'F') + std::count(layer4.begin(), layer4.end(), 'E'),
              22)
        << layer4;
    EXPECT_EQ(layer4.substr(layer4.size() - 6), "r:2048") << layer4;
    EXPECT_EQ(Entries(1, 2, 3), "") << "the shape outside the selection plays nothing";
    EXPECT_EQ(Entries(1, 1), "E4:2048 r:2048") << "the written notes stay";
    EXPECT_FALSE(Said("Nothing done"));
}

TEST_F(PlaybackTest, ACancelledGoLeavesTheDocumentAsItWas) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:2 G4:2 | C4:1\n");
    Select(1, 1, 1, 2);
    Store(1, Hairpin(14, 1, 0, 1, 2048));
    Store(2, Hairpin(3, 2, 0, 2, 3072));
    const std::string before = host::scoretext::Dump();
    // The trill line and the hairpin lie in different measures and write to different places,
    // notes in layer 4 and volume records. Both places are checked, since the dump alone would
    // miss the volume records.
    host::CancelAtProgress(2);
    EXPECT_FALSE(Playback(kernel, 1));
    EXPECT_EQ(host::scoretext::Dump(), before);
    EXPECT_EQ(MidiRecords(1, 2), "");
    EXPECT_EQ(Entries(1, 1, 3), "");
}

TEST_F(PlaybackTest, GoWithoutShapesSaysNothingWasDone) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:1\n");
    Select(1, 1, 1, 1);
    const std::string before = host::scoretext::Dump();
    EXPECT_FALSE(Playback(kernel, 1));
    EXPECT_TRUE(Said("Nothing done"));
    EXPECT_EQ(host::scoretext::Dump(), before);
}

TEST_F(PlaybackTest, ManyEventsPerQuarterAreConfirmedFirst) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:1\n");
    Select(1, 1, 1, 1);
    kernel.data[8].val = 31;
    // Any value above 30 asks first. Declining ends the run before its work, and the missing
    // "Nothing done" message tells a cancelled run from one that found nothing to play.
    alerts.Text("high value (>30)", host::alerts::No);
    EXPECT_FALSE(Playback(kernel, 1));
    EXPECT_FALSE(Said("Nothing done"));
}

// Gives entry `index` of the measure (layer 1) an articulation with this symbol.
void Articulate(int index, int symbol, int measure = 1) {
    EDTArticulationDefinition2012 def;
    def.mainSymbol = symbol;
    def.secondSymbol = symbol;
    const int id = FindOrCreateArticulation(def);
    ASSERT_GT(id, 0);
    EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    // The articulation is added to the entry in the loaded frame, so the frame has to be saved
    // before it is freed for changes to the entry to reach the document.
    ASSERT_TRUE(AddArticulation(f->entries[index], id, 0, 0));
    FX_SaveTGF(f, FX_VERSION);
    FX_FreeTGF(f, FX_VERSION);
}

TEST_F(PlaybackTest, TrillAndTremoloArticulationsPlayAsNotesInTheFreeLayer) {
    // The flag is global and would carry over into later tests. It is set before the articulations
    // are made, stays on through Playback, which has to recognise their symbols, and is put back
    // before the results are checked.
    const bool keep = GUsingStandardMusicFontLayout;
    GUsingStandardMusicFontLayout = true;
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:4 E4:4 r:2\n");
    Select(1, 1, 1, 1);
    kernel.data[0].val = 0;
    kernel.data[7].val = 0;
    Articulate(0, 0xE566); // a trill
    Articulate(1, 0xE220); // one stroke: eighth notes
    EXPECT_TRUE(Playback(kernel, 1));
    GUsingStandardMusicFontLayout = keep;
    const std::string layer4 = Entries(1, 1, 3);
    EXPECT_EQ(layer4.substr(0, 14), "D4:187 C4:85 D") << layer4;
    // A quarter is 1024 long, so one stroke turns E4 into two eighth notes of 512.
    EXPECT_NE(layer4.find("E4:512 E4:512"), std::string::npos) << layer4;
    EXPECT_FALSE(Said("Nothing done"));
}

// A trill that finds no free layer (the overwrite declined) ends the walk: the trill of the next
// measure is not played either.
TEST_F(PlaybackTest, ATrillWithoutAFreeLayerEndsTheWalk) {
    const bool keep = GUsingStandardMusicFontLayout;
    GUsingStandardMusicFontLayout = true;
    // Only measure 1 has all four layers filled. In measure 2 the fourth layer is free and its
    // trill could be played, so the empty layer there shows that the walk really stopped.
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | E4:1\nmusic 1 1 layer 2\nG4:1\n"
          "music 1 1 layer 3\nB4:1\nmusic 1 1 layer 4\nD5:1\n");
    Select(1, 1, 1, 2);
    kernel.data[0].val = 0;
    kernel.data[7].val = 0;
    Articulate(0, 0xE566);
    Articulate(0, 0xE566, 2);
    alerts.Text("click No to cancel the operation", host::alerts::No);
    EXPECT_FALSE(Playback(kernel, 1)) << "nothing was written";
    GUsingStandardMusicFontLayout = keep;
    EXPECT_TRUE(Said("No more empty layers. Operation canceled."));
    EXPECT_EQ(Entries(1, 1, 3), "D5:4096");
    EXPECT_EQ(Entries(1, 2, 3), "") << "the walk ended in measure 1";
}

// A shift of 0 can mean a record with no shift or no record at all. The value -999 marks a frame
// that could not be loaded. EXPECT is used because ASSERT cannot be used in a function that
// returns a value.
int16_t KeyShift(int index) {
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    EXPECT_NE(f, nullptr);
    if (!f) return -999;
    TPerfData perf;
    perf.Load(f->entries[index]);
    FX_FreeTGF(f, FX_VERSION);
    int16_t shift = 0;
    if (!perf.data.empty()) std::memcpy(&shift, perf.data[0].hostData + 4, 2);
    return shift;
}

TEST_F(PlaybackTest, StaccatoNotesAndTrillsGetTheirPlayedKeysAndLoseThemAgain) {
    const bool keep = GUsingStandardMusicFontLayout;
    GUsingStandardMusicFontLayout = true;
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:4 E4:4 r:2\n");
    Select(1, 1, 1, 1);
    for (int item : {1, 8, 12})
        kernel.data[item - 1].val = 0;
    // C4 is key 60, so playing it as 72 gives a stored shift of 72 - 60 = 12. The staccato note
    // simply gets the 48 set in item 26.
    kernel.data[21].val = 1; // trills: key 60 plays as 72
    kernel.data[22].val = 60;
    kernel.data[23].val = 72;
    kernel.data[24].val = 1; // staccato notes: 48 up
    kernel.data[25].val = 48;
    Articulate(0, 0xE566);
    Articulate(1, 0xE4A2);
    EXPECT_TRUE(Playback(kernel, 1));
    EXPECT_EQ(KeyShift(0), 12);
    EXPECT_EQ(KeyShift(1), 48);
    EXPECT_FALSE(Said("Nothing done"));

    // The staccato taken off: the next run takes its shift off too.
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    // The articulation record is deleted directly; the frame is loaded only to learn the entry
    // number and is freed without saving.
    ASSERT_TRUE(fx_deleteentrydetail(TAG_ARTICULATION, int(f->entries[1].entryNumber), 0));
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_TRUE(Playback(kernel, 1));
    GUsingStandardMusicFontLayout = keep;
    EXPECT_EQ(KeyShift(1), 0);
    // The trill was played twice and its shift is still 12, not 24: a new run replaces the earlier
    // shift and does not add to it.
    EXPECT_EQ(KeyShift(0), 12);
}

} // namespace
