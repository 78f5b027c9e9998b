// Add Pitch Names: letter and solfège names with their octave marks, and the names written as
// stacked staff expressions or as the syllables of the first empty verse.
#include "../../../kernel/driverfixture.h"

#include "addpitchnames.h"
#include "addsyllable.h"
#include "rawtext.h"
#include "tmisckernel.h"
#include "ttextexpressions.h"

namespace {

// The tool's defaults with the items given.
struct NameOptions {
    // The lists given to the constructor count the options from 1 and this array from 0, so {6, 2}
    // sets data[5]. Code that writes to data directly has to use the lower number.
    TData data[kOptionValues];
    NameOptions(std::initializer_list<std::pair<int, int>> values = {},
                std::initializer_list<std::pair<int, const char*>> texts = {}) {
        const char* defaults[] = {
            "",        "",         "",         "",        "C", "",  "",        "Times",    "",
            "",        "",         "",         "",        "",  "",  "-,Do,Di", "Ru,Re,Ri", "Mu,Mi,-",
            "-,Fa,Fi", "Su,So,Si", "Lu,La,Li", "Tu,Ti,-", "b", "#", "bb",      "x"};
        for (int k = 0; k < int(std::size(defaults)); ++k)
            data[k].str = defaults[k];
        // These defaults show up in the results expected below: the font size 12 in the lyrics and
        // the horizontal position, -200 as the vertical position of a single name, and 45 as the
        // distance between the names of a chord.
        data[2].val = 1;
        data[8].val = 12;
        data[9].val = -200;
        data[10].val = -240;
        data[11].val = -280;
        data[12].val = -320;
        data[14].val = 45;
        data[28].val = 1;
        // The given values come after the defaults so that they replace them.
        for (const auto& [k, v] : values)
            data[k - 1].val = v;
        for (const auto& [k, t] : texts)
            data[k - 1].str = t;
    }
};

TEST(PitchNameTexts, Letters) {
    constexpr int english = 0, german = 1;
    struct Case {
        const char* what;
        NameOptions o;
        int step, alt;
        // Steps count scale notes from middle C, seven to an octave. Step -23 is four octaves down
        // and five notes up, so A in octave 4 - 4 = 0. Option 4 is added to the octave number:
        // with 7, middle C becomes "C11".
        const char* name;
    } const cases[] = {
        {"middle C", NameOptions{{1, 1}}, 0, 0, "C4"},
        {"octave 0 has its number", NameOptions{{1, 1}}, -23, 0, "A0"},
        {"octaves below 0", NameOptions{{1, 1}}, -35, 0, "C-1"},
        {"high octaves", NameOptions{{1, 1}, {4, 7}}, 0, 0, "C11"},
        {"no octaves", NameOptions{}, 13, 0, "B"},
        {"English flat", NameOptions{{6, english}}, 6, -1, "Bb"},
        {"own sharp text", NameOptions{{6, english}}, 3, 1, "Fis"},
        {"double sharp", NameOptions{{6, english}}, 3, 2, "Fx"},
        {"beyond a double flat", NameOptions{{6, english}}, 3, -3, ""},
        {"German F sharp", NameOptions{{6, german}}, 3, 1, "fis"},
        {"German B flat", NameOptions{{6, german}}, 6, -1, "b"},
        {"German B", NameOptions{{6, german}}, 6, 0, "h"},
        {"German E flat", NameOptions{{6, german}}, 2, -1, "es"},
        {"c'", NameOptions{{6, german}, {1, 1}}, 0, 0, "c'"},
        {"c", NameOptions{{6, german}, {1, 1}}, -7, 0, "c"},
        {"C", NameOptions{{6, german}, {1, 1}}, -14, 0, "C"},
        {"mark before", NameOptions{{6, german}, {1, 1}}, -21, 0, "'C"},
        {"mark after", NameOptions{{6, german}, {1, 1}, {3, 0}}, -21, 0, "C'"},
        {"German numbers", NameOptions{{6, german}, {1, 1}, {2, 1}}, 7, 0, "c2"},
        {"German numbers past 9", NameOptions{{6, german}, {1, 1}, {2, 1}, {4, 9}}, 7, 0, "c11"},
        {"octaves from A", NameOptions{{6, german}, {1, 1}}, 4, 0, "g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is const, so the two rows that need a text option of their own get it in a
        // copy. They are found by their label, and renaming a label would silently drop its
        // setting.
        NameOptions o = c.o;
        if (c.what == std::string("own sharp text")) o.data[23].str = "is";
        if (c.what == std::string("octaves from A")) o.data[4].str = "A";
        // With octaves starting at A, the G above middle C still belongs to the octave that began
        // below it, which is why that row expects "g" and not "g'".
        EXPECT_EQ(LetterName(o.data, c.step, c.alt, OctaveStart(o.data[4].str)).std_str(), c.name);
    }
}

TEST(PitchNameTexts, OctaveStarts) {
    struct Case {
        const char* option;
        int start;
    } const cases[] = {{"C", 0},   {"d", 1}, {"A", 5},  {"H", 6},  {"B", 6},
                       {" g ", 4}, {"", -1}, {"X", -1}, {"C#", -1}};
    // The result is the letter's step above C, with H and B both 6. Case and surrounding blanks do
    // not matter, and -1 stands for whatever is not a single note letter.
    for (const Case& c : cases)
        EXPECT_EQ(OctaveStart(c.option), c.start) << c.option;
}

TEST(PitchNameTexts, Solfege) {
    const short cMajor = 0, aMinor = 0x100;
    struct Case {
        const char* what;
        NameOptions o;
        short key;
        int level, alt;
        const char* name;
    } const cases[] = {
        {"Do", NameOptions{{6, 2}}, cMajor, 0, 0, "Do"},
        {"Re", NameOptions{{6, 2}}, cMajor, 1, 0, "Re"},
        {"Mi in the next octave", NameOptions{{6, 2}}, cMajor, 9, 0, "Mi"},
        {"Di", NameOptions{{6, 2}}, cMajor, 0, 1, "Di"},
        {"E sharp", NameOptions{{6, 2}}, cMajor, 2, 1, "-"},
        {"a minor key's third", NameOptions{{6, 2}}, aMinor, 2, 0, "Mu"},
        {"a minor key's leading note", NameOptions{{6, 2}}, aMinor, 6, 1, "Ti"},
        {"a fifth up: F is Tu in G", NameOptions{{6, 2}, {27, 1}, {28, 1}}, cMajor, 3, 0, "Tu"},
        {"a fifth down: B is Fi in F", NameOptions{{6, 2}, {27, 1}, {28, -1}}, cMajor, 6, 0, "Fi"},
        {"two fifths up: F is Mu in D", NameOptions{{6, 2}, {27, 1}, {28, 2}}, cMajor, 3, 0, "Mu"},
        {"two fifths up: C is Tu in D", NameOptions{{6, 2}, {27, 1}, {28, 2}}, cMajor, 0, 0, "Tu"},
        {"two fifths down: E is Fi in Bb", NameOptions{{6, 2}, {27, 1}, {28, -2}}, cMajor, 2, 0, "Fi"},
        {"relative major", NameOptions{{6, 2}, {27, 1}}, aMinor, 0, 0, "La"},
        {"relative minor", NameOptions{{6, 2}, {27, 1}, {29, 0}}, cMajor, 0, 0, "Mu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Option 27 turns on the transposed reading and option 28 gives the fifths to move by. One
        // fifth up, F is the lowered seventh of G and so takes the first word of the seventh row,
        // "Tu". With option 27 and no fifths, the relative key is used instead: A is "La" in C
        // major.
        EXPECT_EQ(SolfegeName(c.o.data, SolfegeTable(c.o.data), c.level, c.alt, c.key).std_str(), c.name);
    }
}

TEST(PitchNameTexts, SolfegeTableFromTheOptions) {
    NameOptions o;
    // Each row holds the lowered, plain and raised form, and the third form is all that follows
    // the second comma. Here that is "Diii,x", cut to "Diii".
    o.data[15].str = "Doo,Ut,Diii,x";
    o.data[16].str = "Ra";
    const TSolfege t = SolfegeTable(o.data);
    EXPECT_EQ(t[0][0].std_str(), "Doo");
    EXPECT_EQ(t[0][1].std_str(), "Ut");
    EXPECT_EQ(t[0][2].std_str(), "Diii") << "the rest, cut to four characters";
    EXPECT_EQ(t[1][1].std_str(), "Re") << "one word keeps the built-in row";
    EXPECT_EQ(t[2][2].std_str(), "-");
}

struct AddPitchNamesRun : DriverTest {
    void Run(const NameOptions& o, bool expectOk = true) {
        kernel.tool = 87;
        // All values are copied, so a second Run in the same test keeps nothing from the first
        // one's options.
        for (int k = 0; k < kOptionValues; ++k)
            kernel.data[k] = o.data[k];
        kernel.massEdit = FX_StartMassEdit(&region, 10, FX_VERSION);
        // EXPECT does not leave the function, so the mass edit is ended below even when the tool
        // gives the wrong result.
        EXPECT_EQ(AddPitchNames(kernel), expectOk);
        FX_EndMassEdit(kernel.massEdit, 0, FX_VERSION);
        // The handle is no longer valid once the edit has ended, so it is cleared.
        kernel.massEdit = nullptr;
    }
    static std::string Verse(int v) {
        // The zeros make the result an empty text when nothing is loaded for the verse.
        unsigned short text[200] = {};
        fx_getrawtext(short(v), text, 200, TAG_RAWTEXT_VERSE, 0);
        std::string out;
        // Narrowing each unit to a char is enough here because the names and commands expected are
        // ASCII.
        for (int i = 0; text[i]; ++i)
            out += char(text[i]);
        return out;
    }
};

TEST_F(AddPitchNamesRun, LyricsGoIntoTheFirstEmptyVerse) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4:4 Bb3+D4+E#4:4 C4~:4 ~C4:4\n");
    // The syllable makes verse 1 non-empty, so the names have to go into verse 2.
    ASSERT_TRUE(AddSyllable(TAG_RAWTEXT_VERSE, 1, "la"));
    Select(1, 1, 1, 1);
    Run(NameOptions{{6, 2}, {7, 1}});
    EXPECT_EQ(Verse(1), "la");
    // E sharp's "-" is no syllable; the tied-to C has none.
    EXPECT_EQ(Verse(2), "^font(Times)^size(12)Do Tu Re Do");
    // The chord's names hang from its top note, 45 apart: Bb is two notes below E sharp and gets
    // -90, D gets -45. The top note's own place stays empty because "-" is no syllable, so entry 2
    // has just two records.
    struct Want {
        int entry, inci, syllable, offset;
    } const wants[] = {{1, 0, 1, 0}, {2, 0, 2, -90}, {2, 1, 3, -45}, {3, 0, 4, 0}};
    for (const Want& w : wants) {
        int16_t a[10] = {};
        // ASSERT, since the values checked below mean nothing if the record could not be loaded.
        ASSERT_TRUE(fx_loadentrydetail(MAKETAG('S', 'd', 'v', 'E'), w.entry, w.inci, a, sizeof a)) << w.entry;
        EXPECT_EQ(a[0], 2);
        EXPECT_EQ(a[1], w.syllable);
        EXPECT_EQ(a[3], w.offset);
    }
    // The fourth entry is only the end of a tie, so it must have no syllable record at all.
    EXPECT_FALSE(fx_loadentrydetail(MAKETAG('S', 'd', 'v', 'E'), 4, 0, nullptr, 0));
}

TEST_F(AddPitchNamesRun, ExpressionsStackPerChordAndAnOctaveStartThatIsNoLetterChangesNothing) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\n C4:2 Bb3+D4+A4:2 | r:4 G4:2.\n");
    Select(1, 1, 1, 2);
    ScriptedAlerts alerts;
    // "X" becomes the octave start, for which OctaveStart gives -1. Octave marks are switched on
    // with it.
    NameOptions bad{{{1, 1}, {6, 1}}, {{5, "X"}}};
    Run(bad, false);
    // ASSERT keeps the next line from reading an alert that is not there.
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("\"X\" names no pitch"), std::string::npos)
        << alerts.Transcript()[0].text;
    // The refused run must have left the measure without even a first expression.
    EXPECT_FALSE(fx_loadother(MAKETAG('S', 'O', 'D', 'Y'), 1, 0, nullptr, 0));

    Run(NameOptions{});
    // A quarter is 1024 edu, so the chord after the half note stands at 2048 and the G after the
    // quarter rest at 1024. The chord's top note takes the base position -200, and each lower one
    // goes down by 45: D to -245, Bb to -290.
    struct Want {
        int measure, inci, edu, vertical;
        const char* name;
    } const wants[] = {{1, 0, 0, -200, "C"},
                       {1, 1, 2048, -290, "Bb"},
                       {1, 2, 2048, -245, "D"},
                       {1, 3, 2048, -200, "A"},
                       {2, 0, 1024, -200, "G"}};
    // Loaded only after the run, so that the texts the tool has just added can be looked up.
    TE.Load();
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        int16_t a[12] = {};
        ASSERT_TRUE(fx_loadother(MAKETAG('S', 'O', 'D', 'Y'), w.measure, w.inci, a, sizeof a));
        EXPECT_EQ(a[1], w.edu);
        EXPECT_EQ(a[2], 10 - 12) << "horizontal: 10 - the font size";
        EXPECT_EQ(a[3], w.vertical);
        EXPECT_EQ(a[4], 1);
        // The record numbers its text from 1 and TE.Get counts from 0.
        EXPECT_EQ(AnsiString(TE.Get(a[0] - 1)->text).std_str(), w.name);
    }
    EXPECT_FALSE(fx_loadother(MAKETAG('S', 'O', 'D', 'Y'), 2, 1, nullptr, 0)) << "rests get no name";
    // Records alone are not enough: each measure also has to carry the flag for expressions in its
    // spec.
    for (int m = 1; m <= 2; ++m) {
        EDTMeasureSpec2014 spec;
        ASSERT_TRUE(fx_loadmeasurespec(short(m), spec));
        EXPECT_TRUE(spec.flags2 & 0x4000) << "measure " << m << " holds expressions";
    }
}

} // namespace
