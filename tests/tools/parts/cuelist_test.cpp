// The film-cue list reader and what its import places, on small cue-list texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cuelist.h"

namespace {

// Feeds small cue-list texts to the reader and the import planner and compares what they return;
// no document is written. The raw bytes are first judged for encoding and faults, then split into
// lines of fields, and the planner turns those lines, the options and a short description of a
// document into texts, meters and streamers to place. A helper flattens the split lines for
// comparison, and another splits and plans in its constructor and keeps the plan for searching.
// Positions and durations count 1024 to a quarter.
std::vector<std::vector<std::string>> Fields(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    for (const TCueLine& line : SplitCueList(text.data(), text.size())) {
        out.emplace_back();
        for (const AnsiString& f : line.fields)
            out.back().push_back(f.std_str());
    }
    return out;
}

// Any control character ends a line, so CR LF makes an empty line in between, and empty lines are
// dropped; this is also why a tab splits a line in two. Blanks are kept as they stand, since the
// reader does not trim. Two commas make three empty fields, and what follows the tenth field is
// lost.
TEST(CueList, LinesAndFields) {
    using F = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string text;
        F fields;
    } const cases[] = {
        {"line feeds", "a,b\nc", F{{"a", "b"}, {"c"}}},
        {"CR LF and blank lines", "a,b\r\n\r\n\r\nc\r\n", F{{"a", "b"}, {"c"}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a\n",
         F{{"a"}}},
        {"UTF-8 after its mark, in the 8-bit encoding",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9,\xE2\x80\xA0\n",
         F{{"Caf\x8E", "\xA0"}}},
        {"blanks stay", " - ,x", F{{" - ", "x"}}},
        {"empty fields", ",,", F{{"", "", ""}}},
        {"ten fields at most", "1,2,3,4,5,6,7,8,9,10,11,12",
         F{{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}},
        {"control characters end a line", "a\tb", F{{"a"}, {"b"}}},
        {"nothing", "\r\n\n", F{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fields(c.text), c.fields);
    }
    // The number counts only the lines kept: x is 1 and y is 2, although y stands on the fifth
    // line of the text.
    const std::string lines = "\n\nx\n\ny";
    EXPECT_EQ(SplitCueList(lines.data(), lines.size()).back().number, 2);
    // An overlong field loses its tail, but reading goes on to the next comma, so the field after
    // it is still found.
    const std::string longField = std::string(5000, 'z') + ",b";
    EXPECT_EQ(Fields(longField), (F{{std::string(kCueFieldRoom, 'z'), "b"}}));
    // A null pointer gives no lines, whatever length comes with it.
    EXPECT_TRUE(SplitCueList(nullptr, 10).empty());
    // A UTF-8 field is kept up to kCueFieldRoom characters, not bytes.
    std::string accents = "\xEF\xBB\xBF";
    for (int i = 0; i < kCueFieldRoom; ++i)
        accents += "\xC3\xA9";
    const std::vector<TCueLine> kept = SplitCueList(accents.data(), accents.size());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Field(1).std_str(), std::string(kCueFieldRoom, '\x8E'));
    // The input has two bytes for each letter, twice the room in bytes, yet nothing counts as cut,
    // because the limit applies to converted letters.
    EXPECT_EQ(kept[0].cut, 0);
}

// A letter of a UTF-8 list that the 8-bit encoding lacks stands as kCueLacking in its field, which
// remembers the letter; a list without its mark is UTF-8 when it is valid UTF-8 beyond ASCII.
TEST(CueList, LettersThe8BitEncodingLacksAreKeptWithTheirField) {
    struct Case {
        const char* name;
        std::string text;
        std::string field6;
        char32_t lacks;
    } const cases[] = {
        {"a letter",
         "\xEF\xBB\xBF"
         "HIT,2,1,,,\xC5\x81\xC3\xB3"
         "d\xC5\xBA,x\r\n",
         "\x1A\x97"
         "d\x1A",
         0x141},
        {"beyond 16 bits", "\xEF\xBB\xBF-,2,-,,,\xF0\x9F\x8E\xAC\n", "\x1A", 0x1F3AC},
        {"without the mark", "-,2,-,,,\xC5\x81\n", "\x1A", 0x141},
        {"every letter has a form", "-,2,-,,,Caf\xC3\xA9\n", "Caf\x8E", 0},
        {"8-bit lists are 8-bit text already", "-,2,-,,,Caf\x8E\n", "Caf\x8E", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TCueLine> lines = SplitCueList(c.text.data(), c.text.size());
        ASSERT_EQ(lines.size(), 1u);
        // Fields are counted from 1. The first case lacks two letters, and both are replaced, but
        // only the first of them, 0x141, is remembered.
        EXPECT_EQ(lines[0].Field(6).std_str(), c.field6);
        EXPECT_EQ(lines[0].Lacks(6), c.lacks);
        // The mark belongs to one field only. Field 7 holds a plain x in the first case and is
        // absent in the others, and both give 0.
        EXPECT_EQ(lines[0].Lacks(7), 0u);
    }
    EXPECT_EQ(
        CueUnmappableMessage(3, 0x1F3AC, false).std_str(),
        "Line 3 of the cue list holds the character U+1F3AC, which the document's 8-bit texts cannot hold. "
        "Nothing was imported.");
}

// Without its mark a text counts as UTF-8 only if it has something beyond ASCII and every sequence
// in it is valid: one stray 8E after a good letter makes the whole text 8-bit. The mark settles
// the matter even for plain ASCII. A sequence that ends exactly with the text is complete.
TEST(CueList, Utf8WithoutItsMark) {
    const std::pair<std::string, bool> cases[] = {
        {"Cue: Caf\xC3\xA9,x\n", true},
        {"\xEF\xBB\xBFplain\n", true},
        {"plain ASCII\n", false},
        {"Cue: Caf\x8E,x\n", false},
        {"Caf\xC3\xA9 then \x8E alone\n", false},
        {"\xC3\xA9", true},
    };
    for (const auto& [text, utf8] : cases)
        EXPECT_EQ(CueListIsUtf8(text.data(), text.size()), utf8) << text;
}

// A NUL is a fault even after a line that reads like a cue. Bytes that are no valid UTF-8 are a
// fault only after the mark, which promises UTF-8; without it they are taken as 8-bit text. The
// strings with a NUL are built with explicit lengths, as a plain literal would end at the first
// one.
TEST(CueList, BytesThatAreNoCueListAreNamed) {
    struct Case {
        const char* name;
        std::string bytes;
        TCueListFault fault;
    } const cases[] = {
        {"a cue list", "Cue: 1M1,Project: Film,x\r\n-,2,-,7|8\r\n", TCueListFault::None},
        {"8-bit text", "Cue: Caf\x8E,Project: \xA7,x\n", TCueListFault::None},
        {"UTF-8 after its mark",
         "\xEF\xBB\xBF"
         "Cue: Caf\xC3\xA9\n",
         TCueListFault::None},
        {"a NUL byte", std::string("-,2,-,7|8\n\x01\xFE", 12) + std::string(1, '\0') + "x",
         TCueListFault::NulBytes},
        {"a MIDI file", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14), TCueListFault::NulBytes},
        {"invalid UTF-8 after its mark",
         "\xEF\xBB\xBF"
         "Cue: \xC3(\n",
         TCueListFault::InvalidText},
        {"only line ends", "\r\n\n\r\n", TCueListFault::NoLines},
        {"only a byte-order mark", "\xEF\xBB\xBF\n", TCueListFault::NoLines},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCueList(c.bytes.data(), c.bytes.size()), c.fault) << c.name;
    EXPECT_EQ(CueListFaultMessage(TCueListFault::NoLines, "/tmp/x.txt", false).std_str(),
              "\"/tmp/x.txt\" is no cue list. It holds no cue line at all.");
}

TEST(CueList, Numbers) {
    struct Case {
        const char* text;
        int def, value;
    } const cases[] = {
        {"12", 1, 12},
        {"  7x", 1, 7},
        {"", 5, 5},
        {"abc", 5, 5},
        {"-3", 1, -3},
        {"+4", 1, 4},
        {"96.50", 0, 96},
        {"99999999999", 0, 2147483647},
        {"-99999999999", 0, -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CueNumber(c.text, c.def), c.value) << c.text;
}

// Stands for a document of eight measures, each as long as four quarters, with everything selected
// unless a test says otherwise. Every measure has the same length, and the lambda holds its own
// copy of it.
struct Import {
    TCuePlan plan;
    Import(const std::string& text, TCueOptions options = {}, int measures = 8, int duration = 4096,
           int firstSelected = 1, int lastSelected = INT_MAX) {
        TCueDocument doc;
        doc.measureCount = measures;
        doc.measureDuration = [duration](int) { return duration; };
        doc.firstSelected = firstSelected;
        doc.lastSelected = lastSelected;
        plan = PlanCueImport(SplitCueList(text.data(), text.size()), options, doc);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& t : plan.texts)
            out.push_back(t.text.std_str());
        return out;
    }
    // The match is exact, blanks included, so the texts of hits are looked up with their padding.
    // The pointer leads into the plan and is good only while this object lives; null means that no
    // such text is placed. Of equal texts the first is returned.
    const TCueText* Find(const std::string& text) const {
        for (const auto& t : plan.texts)
            if (t.text.std_str() == text) return &t;
        return nullptr;
    }
};

// The planner reads this first line as the header, which always gives two texts, so tests that
// count texts add 2 to their own.
const char* kHeader = "Cue: 1M1,Project: Film,12/01/26\n";

// The labels in front of cue and project are dropped, and the project is put before the cue. The
// two lines stand 56 apart, 122 and 66.
TEST(CueImport, HeaderTexts) {
    Import in(kHeader);
    ASSERT_EQ(in.plan.texts.size(), 2u);
    EXPECT_EQ(in.Texts(), (std::vector<std::string>{"File: Film 1M1", "Date: 12/01/26"}));
    EXPECT_EQ(in.plan.texts[0].vertical, 122);
    EXPECT_EQ(in.plan.texts[1].vertical, 66);
    EXPECT_EQ(in.plan.texts[0].box, TCueBox::Header);
    // The date line is filled up to the width of the line above it: "File: B A" has 9 characters
    // and "Date: x" has 7, so two blanks follow.
    Import shortDate("Cue: A,Project: B,x\n");
    EXPECT_EQ(shortDate.Texts(), (std::vector<std::string>{"File: B A", "Date: x  "}));
    // Filled up by characters: the UTF-8 list's two-byte letter is one.
    Import accent("\xEF\xBB\xBF"
                  "Cue: \xC3\xA9,Project: B,x\n");
    EXPECT_EQ(accent.Texts(), (std::vector<std::string>{"File: B \x8E", "Date: x  "}));
}

TEST(CueImport, MeasureLines) {
    // kind, measure, beat, meter, -, tempo, SMPTE, elapsed, visual, streamer
    Import in(std::string(kHeader) + "-,1,-,4|4,,96.50,01:00:00:00,0012.345,,5-FLTR\n" +
              "-,2,1,-,,80,01:00:02:00,0014.000,,\n");
    // With the improved layout the second line, which names a beat where the first has a dash,
    // places neither tempo nor times. The values of the first are shortened: 96.50 to 96 and
    // 0012.345 to 12.
    EXPECT_EQ(in.Texts(), (std::vector<std::string>{"File: Film 1M1", "Date: 12/01/26", "MM 96",
                                                    "Start: 01:00:00:00", "12"}));
    const TCueText* tempo = in.Find("MM 96");
    ASSERT_NE(tempo, nullptr);
    // The tempo text also carries its value as numbers: 96 beats, each 1024 long, which is a
    // quarter.
    EXPECT_EQ(tempo->word2, 96);
    EXPECT_EQ(tempo->word3, 1024);
    EXPECT_EQ(tempo->flags, 0x1001);
    EXPECT_EQ(in.Find("12")->size, 14);

    // The plain layout keeps the leading zeros and two decimals of the elapsed time, drops the
    // word before the SMPTE time and places the streamer field as a text of its own.
    TCueOptions plain;
    plain.improved = false;
    Import old(std::string(kHeader) + "-,1,-,-,,96,01:00:00:00,0012.345,,\n" + "-,3,-,-,,100,,,,STR\n",
               plain);
    EXPECT_NE(old.Find("0012.34"), nullptr);
    EXPECT_NE(old.Find("01:00:00:00"), nullptr);
    EXPECT_EQ(old.Find("01:00:00:00")->vertical, plain.smpte);
    EXPECT_NE(old.Find("MM 100"), nullptr); // every tempo change placed
    EXPECT_NE(old.Find("STR"), nullptr);
}

// The beat is 4096 divided by the denominator, with the remainder dropped: 8 gives 512, 3 gives
// 1365, and 5000 gives 0, which leaves the meter alone. A meter lasts until the next one or the
// last measure the list reaches, hits included. With measures 4 to 6 selected, a 3|4 at measure 2
// applies there and in 4 to 6, but not in 3 or 7.
TEST(CueImport, Meters) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<std::vector<int>> meters; // first, last, beats, beat duration
        int firstSelected = 1, lastSelected = 8;
    } const cases[] = {
        {"7|8", "-,2,-,7|8\n-,8,-,-\n", {{2, 8, 7, 512}}},
        {"a meter holds until the next",
         "-,2,-,3|4\n-,3,-,-\n-,5,-,2|4\n-,6,-,-\n",
         {{2, 4, 3, 1024}, {5, 6, 2, 1024}}},
        {"only over the measures the list covers", "-,2,-,3|4\nHIT,4,1,1:00,,A,B\n", {{2, 4, 3, 1024}}},
        {"the last line's meter holds in its measure", "-,3,-,3|4\n", {{3, 3, 3, 1024}}},
        {"lines past the document cover it to its end", "-,3,-,3|4\n-,20,-,-\n", {{3, 8, 3, 1024}}},
        {"carried only inside the selection",
         "-,2,-,3|4\n-,8,-,-\n",
         {{2, 2, 3, 1024}, {4, 6, 3, 1024}},
         4,
         6},
        {"from inside the selection", "-,5,-,3|4\n-,8,-,-\n", {{5, 6, 3, 1024}}, 4, 6},
        {"a denominator that is no number counts as 4", "-,3,-,5|x\n", {{3, 3, 5, 1024}}},
        {"any denominator gives its beat", "-,3,-,4|3\n-,4,-,2|6\n", {{3, 3, 4, 1365}, {4, 4, 2, 682}}},
        {"dash keeps the meter", "-,3,-,5|-\n", {}},
        {"denominator 0 keeps the meter", "-,3,-,3|0\n", {}},
        {"a beat of no length keeps the meter", "-,3,-,3|5000\n-,4,-,3|-4\n", {}},
        {"numerator 0 keeps the meter", "-,3,-,0|4\n", {}},
        {"a hit line is no meter line", "HIT,3,1,3|4\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Import in(std::string(kHeader) + c.lines, {}, 8, 4096, c.firstSelected, c.lastSelected);
        std::vector<std::vector<int>> got;
        for (const auto& m : in.plan.meters)
            got.push_back({m.first, m.last, m.beats, m.beatDuration});
        EXPECT_EQ(got, c.meters);
    }
}

// Hits outside the selection are placed by the document's meter, not one the list carries.
TEST(CueImport, AHitOutsideTheSelectionKeepsTheDocumentsMeter) {
    // Measures 1 and 2 are selected, so the 2/4 is carried into measure 2 and ends there. Beat 4
    // starts at 3 * 1024 = 3072, beyond the 2048 of a 2/4 but within the 4096 of measure 3.
    const Import in(std::string(kHeader) + "-,1,-,2|4\nHIT,2,4,1:00,,In,B\nHIT,3,4,1:00,,Out,B\n", {}, 8,
                    4096, 1, 2);
    EXPECT_EQ(in.plan.skipped, 1); // beat 4 lies past measure 2's 2/4
    EXPECT_NE(in.Find(" Out "), nullptr);
}

// A hit gathers what earlier lines left behind: the tempo 120 and the note Red. Beat 3 gives (3 -
// 1) * 1024 = 2048 whatever the meter, and the streamer starts one quarter earlier, at 1024. The
// hour is dropped from the time code, so 00:00:04:12 becomes 00:04:12.
TEST(CueImport, Hits) {
    // A tempo before, a streamer note for the next hit, then hits.
    Import in(std::string(kHeader) + "-,1,-,6|8,,120,,,,\n" + "-,2,-,-,,,,,,Red\n" +
              "HIT,2,3,00:00:04:12,,Door,Slam,,,\n" + "HIT,1,1,00:00:01:00,,Early,Knock,,,\n");
    // In 6/8 the beats of hits count in quarters.
    const TCueText* code = in.Find(" 00:04:12 MM 120");
    ASSERT_NE(code, nullptr) << testing::PrintToString(in.Texts());
    EXPECT_EQ(code->measure, 2);
    EXPECT_EQ(code->position, 2048);
    EXPECT_EQ(code->box, TCueBox::Hit);
    // The shorter of a hit's two lines is filled up to the longer: the code line has 15 characters
    // after its first blank and Slam/Red has 8, so 7 blanks follow.
    const TCueText* second = in.Find(" Slam/Red" + std::string(15 - 8, ' '));
    ASSERT_NE(second, nullptr) << testing::PrintToString(in.Texts());
    EXPECT_EQ(second->vertical, 160 - 56);
    const TCueText* name = in.Find(" Door ");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->size, 16);
    EXPECT_EQ(name->box, TCueBox::HitName);
    EXPECT_EQ(in.Find(" Knock"), nullptr); // no hits in measure 1
    ASSERT_EQ(in.plan.streamers.size(), 1u);
    EXPECT_EQ(in.plan.streamers[0].startMeasure, 2);
    EXPECT_EQ(in.plan.streamers[0].startPosition, 1024);
    EXPECT_EQ(in.plan.streamers[0].vertical, 193);
}

// Every line with a tenth field sets the streamer note (empty clears it), also one skipped as
// outside the document; a measure of 0 sets none.
TEST(CueImport, ASkippedLineStillSetsTheStreamerNote) {
    // The hit's second text reveals the note still waiting: B/Red with one, or B filled up to the
    // width of 1:00 without. Blue at measure 0 is not taken up, yet Red is cleared by it. Measure
    // 9 lies outside the document as well and does set Blue. The last line ends before its tenth
    // field, so Red stays.
    const std::pair<const char*, const char*> cases[] = {
        {"-,3,-,-,,,,,,Red\n", " B/Red"},
        {"-,3,-,-,,,,,,Red\n-,0,-,-,,,,,,\n", " B   "},
        {"-,3,-,-,,,,,,Red\n-,0,-,-,,,,,,Blue\n", " B   "},
        {"-,3,-,-,,,,,,Red\n-,9,-,-,,,,,,Blue\n", " B/Blue"},
        {"-,3,-,-,,,,,,Red\n-,9,-,-,,,,,,\n", " B   "},
        {"-,3,-,-,,,,,,Red\n-,0,-,-\n", " B/Red"},
    };
    for (const auto& [lines, second] : cases) {
        Import in(std::string(kHeader) + lines + "HIT,3,1,1:00,,A,B\n");
        EXPECT_NE(in.Find(second), nullptr) << lines << testing::PrintToString(in.Texts());
    }
}

// A letter the 8-bit texts lack marks only the texts that would hold it, with its line of the
// file; one in a field that places nothing leaves the plan sound.
TEST(CueImport, OnlyATextToPlaceHoldsALetterTheTextsLack) {
    struct Case {
        const char* name;
        std::string lines;
        int visuals;
        int line; // 0: no text lacks
    } const cases[] = {
        {"visuals not imported", "-,2,-,-,,,,,\xE4\xB8\xAD\n", 0, 0},
        {"visuals imported", "-,2,-,-,,,,,\xE4\xB8\xAD\n", 30, 2},
        {"a tempo's decimals are dropped", "-,2,-,-,,96.\xE4\xB8\xAD\n", 0, 0},
        {"a hit's name", "\n-,2,-,-\nHIT,2,1,1:00,,\xE4\xB8\xAD,B\n", 0, 4},
        {"a streamer note shown with the next hit", "-,2,-,-,,,,,,\xE4\xB8\xAD\nHIT,3,1,1:00,,A,B\n", 0, 2},
        {"a streamer note cleared before any hit",
         "-,2,-,-,,,,,,\xE4\xB8\xAD\n-,3,-,-,,,,,,\nHIT,3,1,1:00,,A,B\n", 0, 0},
        {"a meter field", "-,2,-,3|\xE4\xB8\xAD\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCueOptions options;
        options.visuals = c.visuals;
        Import in("Cue: A,Project: B,x\n" + c.lines, options);
        const TCueText* t = FirstUnmappableText(in.plan);
        if (c.line == 0) {
            // The streamed text is evaluated only when the check fails, so a null pointer is not
            // followed here.
            EXPECT_EQ(t, nullptr) << t->text.std_str();
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->lacking, 0x4E2Du);
        EXPECT_EQ(t->lackingLine, c.line);
    }
}

// Measures last 3072 here. A hit on beat 1 stands at 0, so a streamer starting one quarter earlier
// has to begin in measure 1, at 2048, while it still ends in measure 2.
TEST(CueImport, StreamersReachIntoThePreviousMeasure) {
    Import in(std::string(kHeader) + "HIT,2,1,1:00,,A,B\n" + "HIT,3,1,2:00,,C,-\n", {}, 8, 3072);
    ASSERT_EQ(in.plan.streamers.size(), 1u); // no streamer for "-"
    EXPECT_EQ(in.plan.streamers[0].startMeasure, 1);
    EXPECT_EQ(in.plan.streamers[0].startPosition, 3072 - 1024);
    EXPECT_EQ(in.plan.streamers[0].measure, 2);
}

// The total is made up of two header texts and three for the hit: time, name and second line. The
// time has a closing blank because it is filled up to the five characters of B/Red.
TEST(CueImport, EmptyFieldsPlaceNoTexts) {
    Import in(std::string(kHeader) + "-,2,-,-,,,,,,\n" + "-,3,-,-,,,,,,Red\n" + "HIT,3,1,1:00,,A,B,,,\n");
    EXPECT_EQ(in.plan.texts.size(), 2u + 3u) << testing::PrintToString(in.Texts());
    EXPECT_NE(in.Find(" 1:00 "), nullptr); // no tempo text was made of the empty field
    EXPECT_NE(in.Find(" B/Red"), nullptr);
}

// A beat in place of the dash makes this an event line, so its tempo and both times are passed
// over and only the header's texts remain.
TEST(CueImport, EventLinesPlaceNoTimes) {
    Import in(std::string(kHeader) + "-,2,3,-,,90,01:00:00:00,0001.00,,\n");
    EXPECT_EQ(in.plan.texts.size(), 2u);
}

TEST(CueImport, LinesAndHitsOutsideTheDocumentAreSkippedAndCounted) {
    Import in(std::string(kHeader) + "-,0,-,3|4\n" + "-,9,-,3|4\n" + "-,99999999999,-,3|4\n" +
                  "HIT,2,5,1:00,,A,B\n" + "HIT,2,0,1:00,,A,B\n" + "HIT,2,-99999999999,1:00,,A,B\n" +
                  "HIT,2,4,1:00,,In,B\n",
              {}, 8, 4096);
    // Three lines name a measure outside 1 to 8, and three hits name a beat outside 1 to 4. The
    // huge numbers stop at the limits of int and therefore cannot wrap round to a valid measure or
    // beat.
    EXPECT_EQ(in.plan.skipped, 6);
    EXPECT_TRUE(in.plan.meters.empty());
    EXPECT_NE(in.Find(" In "), nullptr);
    EXPECT_EQ(in.plan.streamers.size(), 1u);
}

// The four malformed meters have a zero on either side, a beat of 4096 / 6000 = 0, or a numerator
// that is too large. The line for measure 99 counts only as skipped, since its 4|4 is well formed.
// The long name is used twice, as name and as second line, hence two cut texts.
TEST(CueImport, MalformedMetersAndCutTextsAreCountedInTheNotice) {
    const std::string longName(250, 'n');
    Import in(std::string(kHeader) + "-,2,-,0|4\n-,3,-,4|0\n-,4,-,4|6000\n-,5,-,40000|4\n-,6,-,3|4\n" +
              "HIT,7,1,1:00,," + longName + "," + longName + "\n-,99,-,4|4\n");
    EXPECT_EQ(in.plan.badMeters, 4);
    EXPECT_EQ(in.plan.cut, 2);
    EXPECT_EQ(in.plan.skipped, 1);
    ASSERT_EQ(in.plan.meters.size(), 1u);
    EXPECT_EQ(CueNotice(in.plan, false).std_str(),
              "1 lines or hits of the cue list lie outside the document and were not imported. 4 time "
              "signatures of the cue list are malformed (such as 4|0, 0|4 or 40000|4) and were not "
              "imported. 2 texts of the cue list were longer than 200 bytes and were cut to 200.");
    // Only counts above 0 get a sentence, so a plan without losses gives an empty notice. The
    // second argument chooses the language: true is German.
    EXPECT_TRUE(CueNotice(Import(kHeader).plan, false).IsEmpty());
    EXPECT_NE(CueNotice(in.plan, true).std_str().find("4 Taktangaben der Cue-Liste sind fehlerhaft"),
              std::string::npos);
}

// For a kind of text, 0 means off and any other value is the height it is placed at, as the 30 of
// the visuals shows. The visual of a hit line is placed even in measure 1, where the hit itself is
// not.
TEST(CueImport, SwitchedOffKindsPlaceNothing) {
    TCueOptions off;
    off.hits = off.tempo = off.elapsed = off.smpte = off.visuals = off.streamers = 0;
    off.improved = false;
    Import in(std::string(kHeader) + "-,1,-,-,,96,01:00,0001.00,Vis,Str\n" + "HIT,2,1,1:00,,A,B,,Vis\n", off);
    EXPECT_EQ(in.plan.texts.size(), 2u);
    EXPECT_TRUE(in.plan.streamers.empty());
    TCueOptions visuals;
    visuals.visuals = 30;
    Import shown(std::string(kHeader) + "HIT,1,1,1:00,,A,B,,Vis\n", visuals);
    ASSERT_NE(shown.Find("Vis"), nullptr);
    EXPECT_EQ(shown.Find("Vis")->vertical, 30);
}

} // namespace
