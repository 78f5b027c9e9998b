// The preferences record: saved and loaded slots, message memory, malformed records.
#include <gtest/gtest.h>

#include "macos/prefsdomain.h"
#include "macprefs.h"
#include "mvmsgs.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Checks how TMacConfig turns its slots into one byte record and back, and how that record is
// merged with what the preferences store holds. Save and Load go through the store under key
// 21001, while Record and Parse work on bytes alone, so the format can be tested without it. An
// entry is a slot number, a length byte and the text, and the bytes 31, 1, 32 close the record.
// The fixture resets the store and the two message globals around each test, because Save and Load
// also exchange those globals with slots.
std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

class MacPrefs : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests that compare a whole record need an empty store: Save keeps slots already stored,
        // so leftovers from another test would appear in the bytes.
        host::prefs::UseMemory();
        ShowMessages = LastAnswers = AnsiString();
    }
    void TearDown() override {
        host::prefs::UseMemory();
        ShowMessages = LastAnswers = AnsiString();
    }
    static std::string Domain() { return PreferencesDomain(kSettingsName, nullptr); }
    static Bytes Stored() {
        // A missing value and a stored empty record both come back as no bytes.
        auto v = host::prefs::Copy(Domain(), "21001");
        return v ? Bytes(v->begin(), v->end()) : Bytes();
    }
    static void Store(const Bytes& b) {
        host::prefs::Set(Domain(), "21001", host::prefs::Bytes(b.begin(), b.end()));
    }
};

} // namespace

TEST_F(MacPrefs, SaveWritesTheMessageMemoryTheVersionAndTheTrailer) {
    TMacConfig config;
    ShowMessages = "01";
    config.Save();
    // Slot numbers are stored plus 32: 38 is slot 6 with two text bytes, 42 is slot 10 with eight.
    // The trailer follows the last entry.
    const Bytes expected = {38, 2, '0', '1', 42, 8, '3', '.', '0', '0', 'r', 'c', '1', '1', 31, 1, 32};
    EXPECT_EQ(Stored(), expected);
    // Save also copies the global into the slot, so the object agrees with what it wrote.
    EXPECT_EQ(config.slot[kSlotShowMessages], AnsiString("01"));
}

// Another run saved since this one loaded: its slots stay, and of this run's only those it changed
// go over them (the same slot changed by both holds the last save's text).
TEST_F(MacPrefs, SaveWritesOnlyTheSlotsThisRunChangedIntoWhatIsStored) {
    TMacConfig first;
    first.slot[40] = "a";
    first.slot[50] = "b";
    first.slot[60] = "c";
    first.Save();
    // Both objects load the same stored record before either saves, which makes them two runs that
    // started from one state.
    TMacConfig mine, other;
    mine.Load();
    other.Load();
    other.slot[50] = "B";
    other.slot[60] = "";
    other.slot[80] = "e";
    other.Save();
    mine.slot[40] = "A";
    mine.slot[70] = "d";
    mine.slot[80] = "E";
    mine.Save();
    TMacConfig back;
    back.Load();
    // Slot 50 shows the merge: mine still held "b" when it saved, yet "B" stays because mine had
    // not changed it. Emptying slot 60 counts as a change too, so "c" does not return.
    const std::pair<int, const char*> expected[] = {{40, "A"}, {50, "B"}, {60, ""}, {70, "d"}, {80, "E"}};
    for (const auto& [slot, text] : expected) {
        EXPECT_EQ(back.slot[slot], AnsiString(text)) << slot;
        EXPECT_EQ(mine.slot[slot], AnsiString(text)) << slot << ": the slots hold the store as merged";
    }
}

TEST_F(MacPrefs, SlotNumbersTakeOneOrTwoBytes) {
    struct Case {
        int slot;
        Bytes number;
    } cases[] = {{0, {32}},        {223, {255}},    {224, {11, 56}},
                 {399, {11, 231}}, {400, {12, 32}}, {401, {12, 33}}};
    // Up to slot 223 the number is one byte, slot + 32, which reaches 255. Above that come 10 +
    // slot / 200 and then slot % 200 + 32: slot 224 gives 11, 56 and slot 400 gives 12, 32.
    for (const Case& c : cases) {
        TMacConfig config;
        config.slot[c.slot] = "v";
        Bytes expected = c.number;
        expected.insert(expected.end(), {1, 'v', 31, 1, 32});
        const std::string record = config.Record();
        EXPECT_EQ(record, Str(expected)) << c.slot;
        TMacConfig back;
        back.Parse(reinterpret_cast<const unsigned char*>(record.data()), int(record.size()));
        EXPECT_EQ(back.slot[c.slot], AnsiString("v")) << c.slot;
    }
}

TEST_F(MacPrefs, LoadRoundTripsEverySlotAndFillsTheMessageMemory) {
    TMacConfig config;
    for (int i = 0; i < kMacConfigSlots; i += 7)
        config.slot[i] = AnsiString(":") + IntToStr(i * 1000);
    config.slot[kSlotShowMessages] = "110";
    config.slot[kSlotLastAnswers] = "201";
    // Save takes the message text from the global, so the globals must match the slots set above
    // or the saved record would differ from them.
    ShowMessages = "110";
    LastAnswers = "201";
    config.Save();
    // Cleared so that the checks at the end can pass only if Load fills them again.
    ShowMessages = LastAnswers = AnsiString();
    TMacConfig back;
    back.Load();
    for (int i = 0; i < kMacConfigSlots; ++i)
        EXPECT_EQ(back.slot[i], config.slot[i]) << i;
    EXPECT_EQ(ShowMessages, AnsiString("110"));
    EXPECT_EQ(LastAnswers, AnsiString("201"));
}

TEST_F(MacPrefs, MalformedRecordsLoadWhatIsSoundAndStop) {
    // Numbers 33, 34 and 35 are slots 1, 2 and 3. A bad slot number with a sound length, such as
    // 12, 40 for slot 408, is skipped and reading goes on after its text. Reading ends where the
    // number falls below slot 0, as 5 does with -27 and the trailer's 31 with -1, or where the
    // length is zero or runs past the end.
    struct Case {
        const char* what;
        Bytes record;
        std::vector<std::pair<int, const char*>> slots; // expected non-empty slots
    } cases[] = {
        {"empty record", {}, {}},
        {"ends inside an entry", {33, 1, 'a', 34, 5, 'b', 'c'}, {{1, "a"}}},
        {"length past the end", {33, 255, 'a', 'b', 'c'}, {}},
        {"length zero ends reading", {33, 1, 'a', 34, 0, 35, 1, 'c'}, {{1, "a"}}},
        {"negative slot ends reading", {33, 1, 'a', 5, 40, 1, 'x', 35, 1, 'c'}, {{1, "a"}}},
        {"slot above 401 is skipped", {33, 1, 'a', 12, 40, 1, 'x', 35, 1, 'c'}, {{1, "a"}, {3, "c"}}},
        {"lower slot after a higher one is skipped",
         {35, 1, 'c', 33, 1, 'a', 36, 1, 'd'},
         {{3, "c"}, {4, "d"}}},
        {"the same slot twice keeps the first", {33, 1, 'a', 33, 1, 'b'}, {{1, "a"}}},
        {"text cut at its first zero", {33, 3, 'a', 0, 'b', 34, 1, 'c'}, {{1, "a"}, {2, "c"}}},
        {"zero byte ends reading", {33, 1, 'a', 0, 34, 1, 'c'}, {{1, "a"}}},
        {"trailer ends reading", {33, 1, 'a', 31, 1, 32, 34, 1, 'c'}, {{1, "a"}}},
        {"two-byte number cut off", {33, 1, 'a', 11}, {{1, "a"}}},
    };
    for (const Case& c : cases) {
        Store(c.record);
        TMacConfig config;
        config.Load();
        for (int i = 0; i < kMacConfigSlots; ++i) {
            // Slots the case does not list must be empty, so an entry that lands in the wrong slot
            // fails as well.
            const char* want = "";
            for (auto& [slot, text] : c.slots)
                if (slot == i) want = text;
            EXPECT_EQ(config.slot[i], AnsiString(want)) << c.what << ", slot " << i;
        }
    }
}

TEST_F(MacPrefs, ParseNeverReadsPastTheBytesGiven) {
    // The entry claims three text bytes but only the first is inside the record.
    const Bytes all = {33, 3, 'a', 'b', 'c'};
    TMacConfig config;
    // The vector really holds all three text bytes, so a read beyond the given size would show up
    // as text in slot 1.
    config.Parse(all.data(), 3);
    EXPECT_TRUE(config.slot[1].IsEmpty());
}

TEST_F(MacPrefs, LongSlotsAreCutAtATokenBoundary) {
    TMacConfig config;
    AnsiString option;
    // Tokens are 8 bytes long, so the loop stops at 32 tokens, 256 bytes. The last token covers
    // bytes 249 to 256 and crosses the limit of 255, which leaves 31 tokens, 248 bytes. The plain
    // text has no colon to cut at and keeps exactly 255.
    while (option.Length() < 250)
        option += ":1234567";
    config.slot[72] = option + ":X200:Y140"; // 256 + 10 bytes
    AnsiString plain;
    while (plain.Length() < 300)
        plain += "abcdefghij";
    config.slot[3] = plain;
    // Record shortens the slots themselves, not just the bytes it returns; the checks on config
    // below depend on that.
    const std::string record = config.Record();
    EXPECT_EQ(config.slot[72], option.SubString(1, 248)) << "cut before the token that crosses byte 255";
    EXPECT_EQ(config.slot[3].Length(), 255);
    TMacConfig back;
    back.Parse(reinterpret_cast<const unsigned char*>(record.data()), int(record.size()));
    EXPECT_EQ(back.slot[72], config.slot[72]);
    EXPECT_EQ(back.slot[3], config.slot[3]);
}

TEST_F(MacPrefs, ARecordNeverOutgrowsItsRoom) {
    TMacConfig config;
    AnsiString full;
    while (full.Length() < 255)
        full += "x";
    // With each slot at the full 255 bytes an entry takes at least 257. The record must still fit
    // its room and keep its trailer; only slot 0 is compared afterwards, so the test leaves open
    // which later slots fit.
    for (int i = 0; i < kMacConfigSlots; ++i)
        config.slot[i] = full;
    const std::string record = config.Record();
    EXPECT_LE(int(record.size()), kSettingsRoom);
    EXPECT_EQ(record.substr(record.size() - 3), std::string("\x1f\x01\x20"));
    TMacConfig back;
    back.Parse(reinterpret_cast<const unsigned char*>(record.data()), int(record.size()));
    EXPECT_EQ(back.slot[0], full);
}

TEST_F(MacPrefs, GetSettingsZeroesTheRestAndCutsAtTheBufferSize) {
    Store({1, 2, 3});
    // The sixth byte lies outside the size of 5 passed in and must keep its 9, while the two bytes
    // after the stored three become zero.
    char buffer[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(GetSettings(21001, buffer, 5, kSettingsName, nullptr), 3);
    EXPECT_EQ(std::string(buffer, 6), std::string("\x01\x02\x03\x00\x00\x09", 6));
    EXPECT_EQ(GetSettings(21001, buffer, 2, kSettingsName, nullptr), 2);
    EXPECT_EQ(GetSettings(21002, buffer, 5, kSettingsName, nullptr), 0);
    EXPECT_EQ(GetSettings(21001, buffer, 5, "Other", nullptr), 0);
    // A given domain is used as it stands, whatever the name; the number then becomes the key as
    // decimal text.
    EXPECT_EQ(PreferencesDomain("N", "given.domain"), "given.domain");
    PutSettings(7, "ab", 2, "N", "given.domain");
    EXPECT_EQ(host::prefs::Copy("given.domain", "7"), (host::prefs::Bytes{'a', 'b'}));
}
