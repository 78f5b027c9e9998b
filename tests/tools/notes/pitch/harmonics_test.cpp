// Harmonics: which chords are harmonics of a kind, the settings of slot 72, and one run over a
// selection.
#include "../../../kernel/driverfixture.h"

#include "commandglobals.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "macprefs.h"
#include "people/dialogs.h"
#include "harmonics.h"
#include "notemodifications.h"
#include "pdk_records_notation.h"
#include "scriptedalerts.h"
#include "tperfdata.h"
#include "ttextexpressions.h"

namespace {

// Checks the harmonics code in layers: the rule that accepts an interval for a kind, the text form
// of the settings, and runs that change a score. A run test builds a score, selects it, calls
// HarmonicsKernel and compares its count, the entries and the records hung on the notes. The
// kernel's arguments are, in order, interval, kind, replacing heads, a symbol code, playback,
// added note, parentheses, size, a second symbol code and articulations. The dialog test starts
// its runs with the Go button and finds the settings in their slot afterwards.
TEST(HarmonicKinds, Acceptance) {
    struct Case {
        int kind, number, semitones, interval;
        bool accepted;
    } const cases[] = {
        {0, 8, 12, 4, true},  {0, 4, 5, 4, true},   {0, 3, 4, 4, true},  {0, 6, 9, 4, true},
        {0, 25, 41, 4, true}, {0, 8, 11, 4, false}, {1, 3, 3, 4, true},  {1, 8, 12, 4, false},
        {1, 4, 5, 4, true},   {2, 6, 9, 4, true},   {2, 3, 4, 4, false}, {3, 4, 5, 4, true},
        {3, 5, 7, 4, true},   {3, 6, 9, 4, false},  {3, 4, 6, 4, false}, {4, 4, 5, 4, true},
        {4, 4, 6, 4, false},  {4, 3, 3, 3, true},   {4, 3, 5, 3, false}, {4, 6, 8, 6, true},
        {4, 5, 7, 6, false},  {5, 2, 1, 4, true},   {6, 4, 5, 4, false},
    };
    // Number and semitones may span octaves: 25 and 41 are three octaves, 21 steps and 36
    // semitones, plus a fourth of 5 semitones. The chosen interval decides for kind 4, and kind 6
    // refuses even a perfect fourth.
    for (const Case& c : cases)
        EXPECT_EQ(HarmonicAccepted(c.kind, c.number, c.semitones, c.interval), c.accepted)
            << c.kind << " " << c.number << "/" << c.semitones;
    int steps = 0, sounding = 0;
    // A fourth, 5 semitones, sounds 14 steps and 24 semitones above the lower note, which is how
    // C4+F4 gains C6 in the runs below. For an octave, 12 semitones, there is no answer, and such
    // a chord gets no added note.
    EXPECT_TRUE(SoundingPitch(5, steps, sounding));
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(sounding, 24);
    EXPECT_FALSE(SoundingPitch(12, steps, sounding));
}

TEST(HarmonicsSettings, SlotRoundTripAndGarbledText) {
    THarmonicsSettings s;
    s.playback = true;
    s.parentheses = true;
    s.kind = 4;
    s.sizePercent = 75;
    s.interval = 6;
    s.code4 = 0;
    s.code5 = 101;
    s.articulations = true;
    s.windowPosition = "120,88";
    const AnsiString text = HarmonicsSettingsText(s);
    // Numbers are padded to three places and the last flag follows code5 without a colon, so 1011
    // is the code 101 and the flag 1. The code4 of 0 is written as 79 and comes back as 79.
    EXPECT_EQ(text.std_str(), "1:0:1:0:4: 75:  6: 79:1011:120,88");
    const THarmonicsSettings back = ParseHarmonicsSettings(text);
    EXPECT_TRUE(back.playback && back.parentheses && back.articulations);
    EXPECT_FALSE(back.addSounding || back.replaceHeads);
    EXPECT_EQ(back.kind, 4);
    EXPECT_EQ(back.sizePercent, 75);
    EXPECT_EQ(back.interval, 6);
    EXPECT_EQ(back.code4, 79);
    EXPECT_EQ(back.code5, 101);
    EXPECT_EQ(back.windowPosition.std_str(), "120,88");

    // Values that cannot be read and a kind out of range, 9 or 7, fall back to kind 0, size 60,
    // interval 4 and code 79. Flags before the bad part still count, as replaceHeads shows below.
    for (const char* garbled : {"", "x:y:z:q:9:abc:  :-:??", "1:1:1:1:7"}) {
        const THarmonicsSettings g = ParseHarmonicsSettings(garbled);
        EXPECT_EQ(g.kind, 0) << garbled;
        EXPECT_EQ(g.sizePercent, 60) << garbled;
        EXPECT_EQ(g.interval, 4) << garbled;
        EXPECT_EQ(g.code4, 79) << garbled;
    }
    EXPECT_FALSE(ParseHarmonicsSettings("").playback);
    EXPECT_TRUE(ParseHarmonicsSettings("1:1:1:1:7").replaceHeads);
}

// The run takes the selected region without asking.
struct HarmonicsRun : DriverTest {
    bool keepAsk = selregioncanask;
    void SetUp() override {
        DriverTest::SetUp();
        // Set again for each test, because one of them leaves the layout flag false after its last
        // pass.
        GUsingStandardMusicFontLayout = true;
        selregioncanask = false;
    }
    void TearDown() override {
        selregioncanask = keepAsk;
        DriverTest::TearDown();
    }
    // Returns the head's character, or 0 when the note has no notehead record, so the tests read 0
    // as an untouched head.
    static uint32_t Head(int entry, int noteID) {
        EDTNoteheadMods2012 head;
        short inci = 0;
        if (!fx_loadnoteheadmod(entry, short(noteID), head, inci, TAG_NOTEHEADMODS)) return 0;
        return head.character;
    }
};

TEST_F(HarmonicsRun, NaturalAndTouchHarmonics) {
    ScriptedAlerts alerts;
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4+C5:2,id=1 C4+F4:2,id=2\n");
    Select(1, 1, 1, 1);
    EXPECT_EQ(HarmonicsKernel(4, 0, 0, 79, 1, 1, 0, 60, 79, 0), 2);
    EXPECT_EQ(Entries(1, 1), "C4+C5:2048 C4+F4+C6:2048") << "a natural harmonic gets no added note";
    EXPECT_EQ(Head(1, 2), 0xE0E1u);
    EXPECT_EQ(Head(2, 2), 0xE0E1u);
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    TPerfData natural, touch;
    natural.Load(f->entries[0]);
    touch.Load(f->entries[1]);
    // The performance data is loaded before this call, since the entries must not be read once the
    // frame is freed.
    FX_FreeTGF(f, FX_VERSION);
    auto offset = [](const EDTPerformanceData& p) {
        int16_t v = 0;
        std::memcpy(&v, p.hostData + 4, 2);
        return v;
    };
    ASSERT_EQ(natural.data.size(), 2u);
    EXPECT_EQ(offset(natural.data[0]), -127) << "the lower note of a natural harmonic is silenced";
    EXPECT_EQ(offset(natural.data[1]), 0);
    // Both written notes of the touch harmonic are silenced, which leaves the sounding to the
    // added C6.
    EXPECT_EQ(offset(touch.data[0]), -127);
    EXPECT_EQ(offset(touch.data[1]), -127);
    EXPECT_TRUE(alerts.Transcript().empty());
}

TEST_F(HarmonicsRun, AddedNotesTakeTheirSizeBesideTheStem) {
    // Three cases for the offset: stem down, a frozen stem up and a whole note. The octave G3+G4
    // is counted as well but is a natural harmonic without an added note, so its check reads the
    // upper written note, ID 2.
    Build("staff 1\nmeasure 1-2\nmusic 1 1\n C5+F5:2,id=1 C4+F4:2,id=2,up,frozen | G3+G4:1,id=3\n");
    Select(1, 1, 1, 2);
    EXPECT_EQ(HarmonicsKernel(4, 0, 0, 79, 0, 1, 0, 60, 79, 0), 3);
    auto head = [](int entry, int noteID) {
        EDTNoteheadMods2012 h;
        short inci = 0;
        fx_loadnoteheadmod(entry, short(noteID), h, inci, TAG_NOTEHEADMODS);
        return std::pair{int(h.percent), int(h.nxdisp)};
    };
    EXPECT_EQ(Entries(1, 1), "C5+F5+C7:2048 C4+F4+C6:2048");
    EXPECT_EQ(head(1, 3), std::pair(60, 8)) << "stem down: (100 - 60) / 5";
    EXPECT_EQ(head(2, 3), std::pair(60, -2))
        << "frozen stem up, shorter than a whole note: (60 - 100) x 5 / 100";
    EXPECT_EQ(head(3, 2).second, -6) << "a whole note's diamond moves beside the stem side";
}

// The added note in parentheses: its head takes the size and offset either way; with the 2004
// accidental logic its accidental is moved by hand as well.
TEST_F(HarmonicsRun, ParenthesesAndThe2004AccidentalLogic) {
    const int keepVersion = HostYear;
    HostYear = 2014;
    for (const bool logic2004 : {false, true}) {
        SCOPED_TRACE(logic2004);
        // Empties the store and drops the frames, so the second pass starts with entry 1 free and
        // without the records of the first.
        FreshStore::Reset();
        host::frames::ForgetFrames();
        Build("staff 1\nmeasure 1\nmusic 1 1\n C5+F5:2,id=1\n");
        Select(1, 1, 1, 1);
        if (logic2004) {
            int16_t logic[6] = {1};
            ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '2', '2'), -2, 0, logic, sizeof logic));
        }
        EXPECT_EQ(HarmonicsKernel(4, 0, 0, 79, 0, 1, 1, 60, 79, 0), 1);
        EXPECT_EQ(Entries(1, 1), "C5+F5+C7:2048");
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_NE(f, nullptr);
        // A copy, because the accidental data is loaded from it after the frame is freed.
        const EXENTRY e = f->entries[0];
        FX_FreeTGF(f, FX_VERSION);
        EXPECT_TRUE(e.flags & EF_ARTIC);
        EDTArticulation a;
        EXPECT_TRUE(fx_loadentrydetail(TAG_ARTICULATION, 1, 1, &a, sizeof a)) << "two parentheses";
        EXPECT_FALSE(fx_loadentrydetail(TAG_ARTICULATION, 1, 2, &a, sizeof a));
        EDTNoteheadMods2012 h;
        short inci = 0;
        ASSERT_TRUE(fx_loadnoteheadmod(1, 3, h, inci, TAG_NOTEHEADMODS));
        EXPECT_EQ(std::pair(int(h.percent), int(h.nxdisp)), std::pair(60, 8));
        TAcciMods2012Data accidentals;
        accidentals.Load(e);
        ASSERT_EQ(accidentals.data.size(), 3u);
        // Index 2 is the added C7; only with the 2004 logic does its accidental get values of its
        // own.
        EXPECT_EQ(accidentals.data[2].word2, logic2004 ? 85 : 0);
        EXPECT_EQ(accidentals.data[2].axdisp, logic2004 ? 2 : 0);
    }
    HostYear = keepVersion;
}

TEST_F(HarmonicsRun, CustomHeadsAndNothingFound) {
    ScriptedAlerts alerts;
    // C4+F4 is a fourth of 5 semitones and D4+F4 a minor third of 3, so kind 3 finds one harmonic
    // in both of its runs.
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4+F4:2,id=1 D4+F4:2,id=2\n");
    Select(1, 1, 1, 1);
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    EDTNoteheadMods2012 custom;
    custom.noteID = 2;
    custom.percent = 100;
    custom.character = 'x';
    fx_addnoteheadmod(1, custom, TAG_NOTEHEADMODS);
    f->entries[0].flags |= EF_NOTEDETAIL;
    FX_SaveTGF(f, FX_VERSION);
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_EQ(HarmonicsKernel(4, 3, 0, 79, 0, 0, 0, 60, 79, 0), 1) << "kind 3: the fourth only";
    EXPECT_EQ(Head(1, 2), uint32_t('x')) << "a custom head stays";
    // The count is again 1: it tells how many harmonics were found, not how many heads were
    // replaced.
    EXPECT_EQ(HarmonicsKernel(4, 3, 1, 79, 0, 0, 0, 60, 79, 0), 1);
    EXPECT_EQ(Head(1, 2), 0xE0E1u) << "replaced when asked";

    EXPECT_EQ(HarmonicsKernel(6, 4, 0, 79, 0, 0, 0, 60, 79, 0), 0) << "no sixth";
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("no two-note chords with the interval you selected"),
              std::string::npos);
}

// Item 19 reads the harmonic-circle articulation, whose symbol is the standard layout's: with any
// other layout a marked single note is not a harmonic.
TEST_F(HarmonicsRun, MarkedSingleNotesNeedTheStandardLayout) {
    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard);
        FreshStore::Reset();
        host::frames::ForgetFrames();
        ScriptedAlerts alerts;
        Build("staff 1\nmeasure 1\narticulation 1 58900\nmusic 1 1\n C4:2,id=1,f=0x200000 "
              "D4:2,id=2\narticulate 1 1\n");
        Select(1, 1, 1, 1);
        GUsingStandardMusicFontLayout = standard;
        EXPECT_EQ(HarmonicsKernel(4, 0, 0, 79, 0, 1, 0, 60, 79, 1), standard ? 1 : 0);
        EXPECT_EQ(Entries(1, 1), standard ? "C4+C5:2048 D4:2048" : "C4:2048 D4:2048");
        // The added note, the single note's second, takes the diamond once it has its ID.
        EXPECT_EQ(Head(1, 2), standard ? 0xE0E1u : 0u);
        // ID 0 must stay bare: a head filed before the new note had its ID would turn up here.
        EXPECT_EQ(Head(1, 0), 0u);
        const std::string said = alerts.Transcript().empty() ? "" : alerts.Transcript()[0].text;
        EXPECT_EQ(said.find("no two-note chords") != std::string::npos, !standard) << said;
    }
}

// A whole-note fourth G4+C5 points its stem up at concert pitch and down written a tone higher: the
// diamond moves beside the stem of the pitches shown. The run reads the text-expression catalogue.
TEST_F(HarmonicsRun, TheDiamondFollowsTheStemOfTheShownPitches) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        FreshStore::Reset();
        host::frames::ForgetFrames();
        Build("staff 1 transpose Bb\nmeasure 1\nexpression 1 \"dolce\"\nmusic 1 1\n G4+C5:1,id=1\n");
        // 1 stands for written pitch. Around B4, the middle line, G4+C5 reaches further down and
        // takes its stem up, while the written A4+D5 reaches further up and takes it down, so the
        // offset changes from -6 to 6.
        int16_t display[6] = {int16_t(shown ? 1 : 0)};
        ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '1', '2'), -2, 0, display, sizeof display));
        Select(1, 1, 1, 1);
        // Emptied so that the count of 1 after the run proves that the run itself read the
        // expression.
        TE.records.clear();
        EXPECT_EQ(HarmonicsKernel(4, 3, 0, 79, 0, 0, 0, 60, 79, 0), 1);
        EXPECT_EQ(TE.Count(), 1);
        EDTNoteheadMods2012 h;
        short inci = 0;
        ASSERT_TRUE(fx_loadnoteheadmod(1, 2, h, inci, TAG_NOTEHEADMODS));
        EXPECT_EQ(int(h.nxdisp), shown ? 6 : -6);
    }
}

} // namespace

namespace {

namespace d = host::dialogs;

// The modeless dialog: items set by the user, several Go, each its own undo step, then closed.
TEST_F(HarmonicsRun, TheDialogRunsEachGoAndKeepsItsSettings) {
    ScriptedAlerts alerts;
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4+F4:2,id=1 D4+F4:2,id=2\n");
    Select(1, 1, 1, 1);
    d::DefineResource(kHarmonicsDialog, {{1},
                                         {2},
                                         {3, "NSTextField"},
                                         {4, "NSTextField"},
                                         {5, "NSTextField"},
                                         {6, "NSPopUpButton"},
                                         {7, "NSTextField"},
                                         {10},
                                         {13},
                                         {14},
                                         {15, "NSTextField"},
                                         {16, "NSTextField"},
                                         {17},
                                         {18, "NSTextField"},
                                         {19},
                                         {20}});
    MacConfig.slot[kHarmonicsSlot] = "";
    ASSERT_EQ(HarmonicsDialog(nullptr), 0);
    OpaqueCocoaWindow* w = HarmDialog;
    ASSERT_NE(w, nullptr);
    // The popup counts from 1, so its value is one more than the kind, here and where it is set
    // below.
    EXPECT_EQ(FX_GetDlgCntlVal(w, 6, 0, 0, FX_VERSION), 1) << "a blank slot gives kind 0";
    EXPECT_EQ(FX_GetDlgCntlVal(w, 16, 0, 0, FX_VERSION), 60);
    HarmonicsDialog(nullptr);
    EXPECT_EQ(HarmDialog, w) << "one dialog at a time";

    ASSERT_TRUE(d::Play(w, d::SetValue(6, 4))); // kind 3: fourths and fifths
    ASSERT_TRUE(d::Play(w, d::SetValue(14, 1)));
    const size_t edits = host::CommittedEdits().size();
    ASSERT_TRUE(d::Click(w, 1));
    EXPECT_EQ(Entries(1, 1), "C4+F4+C6:2048 D4+F4:2048");
    ASSERT_TRUE(d::Click(w, 1));
    EXPECT_EQ(Entries(1, 1), "C4+F4+C6:2048 D4+F4:2048") << "a three-note chord is no harmonic any more";
    // The second Go finds nothing and still commits an undo step of its own, so two are added.
    ASSERT_EQ(host::CommittedEdits().size(), edits + 2);
    EXPECT_EQ(host::CommittedEdits().back(), "MV Harmonics");
    // Only the first 25 characters are compared, up to code5; the articulation flag and the window
    // position come after them.
    EXPECT_EQ(MacConfig.slot[kHarmonicsSlot].SubString(1, 25).std_str(), "0:1:0:0:3: 60:  4: 79: 79");
    ASSERT_EQ(alerts.Transcript().size(), 1u) << "the second Go found nothing";

    std::string error;
    // The script has to be in place before the click, because the About box opens during it and
    // takes its OK from the script.
    ASSERT_TRUE(d::SetScript("press OK", error)) << error;
    ASSERT_TRUE(d::Click(w, 20));
    EXPECT_EQ(d::Opened().back(), 20298) << "the About box";
    EXPECT_TRUE(d::Failures().empty());
    EXPECT_EQ(HarmDialog, w);

    ASSERT_TRUE(d::Click(w, 2));
    EXPECT_EQ(HarmDialog, nullptr);
    EXPECT_FALSE(d::IsOpen(w));
    // Clears the dialogs' shared state so that nothing defined or scripted here reaches a later
    // test.
    d::Reset();
}

} // namespace
