// The pattern language of Fill: permutations to events, rotations, and events laid out in measures.
#include "fillpatterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pattern n stands at index n - 1, so digit 1 in a permutation writes "3,1". Digits 7 to 9 have
// empty patterns, and a test that wants variations turns rotation on itself.
TFillSettings Plain() {
    TFillSettings s;
    s.patterns = {"3,1", "1,3", "2,2", "t1,2,1t", "t1,1,2t", "t2,1,1t", "", "", ""};
    s.rotate = false;
    return s;
}

// The digits of each "[...]" label, in order.
std::vector<std::string> Labels(const std::string& events) {
    std::vector<std::string> out;
    for (size_t open = events.find('['); open != std::string::npos; open = events.find('[', open + 1)) {
        const size_t close = events.find(']', open);
        if (close == std::string::npos) break;
        const std::string inside = events.substr(open + 1, close - open - 1);
        if (inside.find_first_not_of("0123456789") == std::string::npos) out.push_back(inside);
    }
    return out;
}

// The initial order is a lower bound, compared as a number, and the run ends at max or at the last
// permutation of that many digits. From 132 only five of the six orders are left, so a max of 100
// still gives five.
TEST(FillPermutations, InNumericOrderFromTheInitialOrder) {
    struct Case {
        long long initial;
        int max;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {123, 6, {"123", "132", "213", "231", "312", "321"}},
        {123, 2, {"123", "132"}},
        {132, 100, {"132", "213", "231", "312", "321"}},
        {124, 1, {"132"}}, // not itself a permutation: the next one
        {1, 5, {"1"}},
        {987654321, 5, {"987654321"}},
    };
    for (const Case& c : cases) {
        std::string events;
        int count = 0;
        TFillMessage message;
        ASSERT_TRUE(PermutationEvents(c.initial, c.max, Plain(), events, count, message)) << c.initial;
        EXPECT_EQ(Labels(events), c.labels) << c.initial;
        EXPECT_EQ(count, int(c.labels.size()));
    }
    std::string events;
    int count = 0;
    TFillMessage message;
    // The patterns follow the label with nothing between them: "3,1", "1,3" and "2,2" join to
    // "3,11,32,2". A digit is one duration, so "11" reads as two notes.
    ASSERT_TRUE(PermutationEvents(123, 1, Plain(), events, count, message));
    EXPECT_EQ(events, "[123]3,11,32,2");
}

// A start with no permutation at or above it is refused: 400 lies beyond 321, the last order of
// three digits, and 99 beyond 21. The two largest have ten digits, while there are only nine
// patterns.
TEST(FillPermutations, RefusedInitialOrdersAndAStoppedRun) {
    for (long long initial : {1000000000LL, 2000000000LL, 0LL, 400LL, 99LL}) {
        std::string events;
        int count = 0;
        TFillMessage message;
        EXPECT_FALSE(PermutationEvents(initial, 100000, Plain(), events, count, message)) << initial;
        EXPECT_FALSE(message.english.empty()) << initial;
        EXPECT_TRUE(events.empty());
    }
    std::string events;
    int count = 0;
    TFillMessage message;
    std::vector<int> steps;
    const TFillProgress stopAtTwo = [&](int n) {
        steps.push_back(n);
        return steps.size() < 2;
    };
    EXPECT_FALSE(PermutationEvents(123, 6, Plain(), events, count, message, stopAtTwo));
    EXPECT_TRUE(message.english.empty()) << "a cancel has no message";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(steps, (std::vector<int>{1, 1})) << "a permutation is one step";
    // A typed item is its length and its separator, whatever it holds; one refused reports nothing.
    steps.clear();
    events.clear();
    // count still holds 2 from the stopped run and must be 2 again, so ListEvents sets it instead
    // of adding to it. The steps are "12," with 3 characters and " 2x1;" with 5, its space
    // included; "13;" lacks a 2 and is refused.
    ASSERT_TRUE(ListEvents("12, 2x1;13;", Plain(), events, count, message,
                           [&](int n) { return steps.push_back(n), true; }));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(steps, (std::vector<int>{3, 5}));
}

TEST(FillPermutations, NinePatternsAtTheLimitEndOrSayTheyAreTooMany) {
    // Nine digits have 362880 orders, so the limit of 100000 decides the count. With one-character
    // patterns an order takes 20 characters, 11 of them the label; the rotations set further down
    // multiply that until the call has to give up.
    TFillSettings s = Plain();
    for (std::string& p : s.patterns)
        p = "1";
    std::string events;
    int count = 0;
    TFillMessage message;
    ASSERT_TRUE(PermutationEvents(123456789, 100000, s, events, count, message));
    EXPECT_EQ(count, 100000);
    s.rotate = true;
    s.rotations = 100;
    events.clear();
    EXPECT_FALSE(PermutationEvents(123456789, 100000, s, events, count, message));
    EXPECT_NE(message.english.find("more music than a document can hold"), std::string::npos);
}

// Characters other than digits are dropped before an item is checked, so "3a12" counts as 312,
// while "x9" leaves a 9 without 1 to 8 and is passed over. The call fails when no item is left.
TEST(FillPermutations, ATypedListSkipsWhatIsNoPermutation) {
    std::string events;
    int count = 0;
    TFillMessage message;
    ASSERT_TRUE(ListEvents("123, 21;x9; 3a12,,", Plain(), events, count, message));
    EXPECT_EQ(Labels(events), std::vector<std::string>({"123", "21", "312"}));
    EXPECT_EQ(count, 3);
    for (const char* bad : {"", "45,0", "1123456789", ";;"}) {
        events.clear();
        EXPECT_FALSE(ListEvents(bad, Plain(), events, count, message)) << bad;
        EXPECT_FALSE(message.english.empty());
    }
}

// The shift counts units taken from the front and put at the end. "3,1" by 1 leaves 2 of the 3 and
// appends 1, and the t marks tie that last piece to the first when the pattern repeats. By 3 the
// whole note moves and needs no tie; by 4, the full length, nothing changes. Text without
// durations must come back as it was.
TEST(FillRotation, NotesMoveFromTheFrontAndSplitNotesAreTied) {
    struct Case {
        const char* music;
        int shift;
        const char* rotated;
    };
    const Case cases[] = {
        {"3,1", 1, "t2,11t"}, {"3,1", 3, ",13"}, {"3,1", 4, "3,1"}, {"3,1", 0, "3,1"},
        {"r2,2", 2, ",2r2"},  {",,", 5, ",,"},   {"", 64, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotatePatternText(c.music, c.shift), c.rotated) << c.music << " by " << c.shift;
    TFillSettings s = Plain();
    s.rotate = true;
    s.rotations = 2;
    std::string events;
    ASSERT_TRUE(HandlePermutation("1", events, 0, s));
    EXPECT_EQ(events, "[1]{3,1}{t2,11t}{t1,12t}");
    s.patterns[0] = ""; // a cleared pattern has nothing to rotate
    events.clear();
    ASSERT_TRUE(HandlePermutation("1", events, 0, s));
    EXPECT_EQ(events, "[1]{}{}{}");
    EXPECT_FALSE(HandlePermutation("13", events, 0, s));
}

// An entry is n or r with its duration, with ~ on the side where it is tied. The opening brace
// comes from a flag of the measure, so it appears once even when two variations start there. The
// ends are written after all entries, so "4{2}2" reads "n2048 n2048 }1".
std::string Written(const std::vector<TFillMeasure>& measures) {
    std::string out;
    for (size_t m = 0; m < measures.size(); ++m) {
        if (m) out += " |";
        const TFillMeasure& me = measures[m];
        for (const std::string& l : me.labels)
            out += " " + l;
        if (me.repeatStart) out += " {";
        for (const TFillEntry& e : me.entries)
            out += std::string(" ") + (e.tieEnd ? "~" : "") + (e.rest ? "r" : "n") +
                   std::to_string(e.duration) + (e.tieStart ? "~" : "");
        for (const TFillRepeatEnd& end : me.repeatEnds)
            out += " }" + std::to_string(end.back);
    }
    return out;
}

// base is the duration of one unit. "7" at 1024 makes 7168, split at the barline into 4096 and
// 3072; a note's parts are tied, a rest's are not. After a rest, t marks only the following note.
// Zeros make no entry, so "1020" is a note of 1 unit and one of 2.
TEST(FillLayout, EventsInMeasures) {
    struct Case {
        const char* events;
        int base, measure;
        const char* written;
    };
    const Case cases[] = {
        {"3,1", 512, 4096, " n1536 n512"},
        {"7", 1024, 4096, " n4096~ | ~n3072"},
        {"r7", 1024, 4096, " r4096 | r3072"},
        {"3t1", 512, 4096, " n1536~ ~n512"},
        {"r3t1", 512, 4096, " r1536 ~n512"},
        {"t2,r1t1", 512, 4096, " ~n1024 r512 ~n512"},
        {"[12]{3,1}", 1024, 4096, " [12] { n3072 n1024 }0"},
        {"{4}{4}", 1024, 4096, " { n4096 }0 | { n4096 }1"},
        {"4{2}2", 1024, 4096, " n4096 | { n2048 n2048 }1"},
        {"[3", 512, 4096, " n1536"},
        {"1020", 512, 4096, " n512 n1024"},
    };
    for (const Case& c : cases) {
        std::vector<TFillMeasure> measures;
        TFillMessage message;
        ASSERT_TRUE(LayOutFillEvents(c.events, c.base, c.measure, 100, measures, message)) << c.events;
        EXPECT_EQ(Written(measures), c.written) << c.events;
    }
}

// What each "}" keeps for its tie emulation, as it stood when its variation ended: two variations
// end in each measure here, the second and third tied onward. With tie slurs the note after such a
// tie is not tied to; without, the ties stay.
TEST(FillLayout, EachRepeatEndKeepsTheEntriesItsVariationEndedAndStartedWith) {
    const std::string events = "{3,1}{t2,11t}{t1,12t}{,13}";
    auto place = [](const TFillPlace& p) {
        return p.measure < 0 ? std::string("-") : std::to_string(p.measure) + "." + std::to_string(p.index);
    };
    struct Case {
        bool tieSlurs;
        const char* written;
    } const cases[] = {
        {true, " { n1536 n512~ ~n1024 n512 n512~ }0 }0 | { n512 n512 n1024~ n512 n1536 }1 }1"},
        {false, " { n1536 n512~ ~n1024 n512 n512~ }0 }0 | { ~n512 n512 n1024~ ~n512 n1536 }1 }1"},
    };
    for (const Case& c : cases) {
        std::vector<TFillMeasure> measures;
        TFillMessage message;
        ASSERT_TRUE(LayOutFillEvents(events, 512, 4096, 100, measures, message, c.tieSlurs));
        EXPECT_EQ(Written(measures), c.written) << c.tieSlurs;
        std::string ends;
        for (const TFillMeasure& m : measures)
            for (const TFillRepeatEnd& e : m.repeatEnds)
                ends += " " + std::to_string(e.tiedLast) + "@" + place(e.first) + "/" + place(e.before);
        // An end shows the index of its tied last entry or -1, then the variation's first entry
        // and the one before that. The first end keeps -1 although its last note is written as
        // tied: that tie comes from the t opening the second variation, after the end was
        // recorded.
        EXPECT_EQ(ends, " -1@0.0/- 4@0.2/0.1 2@1.0/0.4 -1@1.3/1.2") << c.tieSlurs;
    }
}

// Five notes of 768 make 3840, so the sixth is split with 256 before the barline. All 13 make
// 9984, two full measures and 1792, which is why the last measure is not held to 4096.
TEST(FillLayout, ABaseUnitThatDoesNotDivideTheMeasureKeepsEveryMeasuresDuration) {
    std::vector<TFillMeasure> measures;
    TFillMessage message;
    ASSERT_TRUE(LayOutFillEvents("1111111111111", 768, 4096, 100, measures, message));
    int total = 0;
    for (size_t m = 0; m < measures.size(); ++m) {
        int sum = 0;
        for (const TFillEntry& e : measures[m].entries)
            sum += e.duration;
        total += sum;
        if (m + 1 < measures.size()) {
            EXPECT_EQ(sum, 4096) << "measure " << m;
        }
    }
    EXPECT_EQ(total, 13 * 768);
}

// Without a base or a measure length nothing can be laid out, and "[12]{}" holds no duration.
// "9999" is 36 units of 1024, nine measures where three are allowed.
TEST(FillLayout, RefusesWhatCannotBeWritten) {
    struct Case {
        const char* events;
        int base, measure, maxMeasures;
    };
    const Case cases[] = {
        {"3,1", 0, 4096, 100}, {"3,1", 512, 0, 100},    {"[12]{}", 512, 4096, 100},
        {"", 512, 4096, 100},  {"9999", 1024, 4096, 3},
    };
    for (const Case& c : cases) {
        std::vector<TFillMeasure> measures;
        TFillMessage message;
        EXPECT_FALSE(LayOutFillEvents(c.events, c.base, c.measure, c.maxMeasures, measures, message))
            << c.events;
        EXPECT_FALSE(message.english.empty()) << c.events;
    }
}

} // namespace
