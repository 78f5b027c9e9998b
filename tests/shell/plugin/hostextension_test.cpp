// The plug-in's entry points: the version year, start-up (version text, preferences, general
// options, menu-flag slot), the enumeration record byte by byte, shut-down, invoke, and the rule
// that no exception crosses into the host.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <vector>

#include "commandglobals.h"
#include "ddef.h"
#include "freshlifecycle.h"
#include "fxbinding.h"
#include "macos/prefsdomain.h"
#include "macprefs.h"
#include "optionstring.h"
#include "pdk_entrypoints.h"
#include "tdata.h"

namespace {

struct VersionCase {
    uint32_t word;
    int year;
};

// Start-up state comes from FreshLifecycle, the version words from the parameter interface.
class VersionYear : public FreshLifecycle, public testing::WithParamInterface<VersionCase> {};

TEST_P(VersionYear, TheWordIsKeptAndGivesItsYear) {
    EXPECT_EQ(HostExtensionVersion(GetParam().word), GetParam().word);
    EXPECT_EQ(HostVersionWord, GetParam().word);
    EXPECT_EQ(HostYear, GetParam().year);
}

// The top byte alone decides: 0x19 is 2025 and the years count up from there, wrapping within
// eight bits. 0x1B is two further and gives 2027; 0x18 is one below, which wraps to 255 further
// and gives 2280; 0x00 gives 2025 + 231 = 2256. The lower 24 bits do not matter, as 0x19FFFFFF
// shows.
INSTANTIATE_TEST_SUITE_P(Words, VersionYear,
                         testing::Values(VersionCase{0x19000000, 2025}, VersionCase{0x19FFFFFF, 2025},
                                         VersionCase{0x1A000000, 2026}, VersionCase{0x1B000000, 2027},
                                         VersionCase{0x18000000, 2280}, VersionCase{0x0C010000, 2268},
                                         VersionCase{0x04000000, 2260}, VersionCase{0x00000000, 2256},
                                         VersionCase{0xFFFFFFFF, 2255}));

using StartUp = FreshLifecycle;

TEST_F(StartUp, InitAlwaysSucceedsAndGivesTheVersionTextItsLeadingBlank) {
    // The version text is a global that the loop overwrites, so it is kept here and put back at
    // the end.
    const AnsiString saved = MVVersion;
    // A text that already has its blank must not get a second one, and an empty text becomes a
    // single blank.
    for (const auto& [before, after] : std::vector<std::pair<const char*, const char*>>{
             {" 3.00rc11", " 3.00rc11"}, {"3.00rc11", " 3.00rc11"}, {"", " "}}) {
        MVVersion = AnsiString(before);
        uint32_t ok = 0;
        // A made-up handle; the test compares it as a pointer and nothing more.
        auto* window = reinterpret_cast<OpaqueCocoaWindow*>(0x1234);
        EXPECT_EQ(HostExtensionInit(window, &ok), 1u);
        EXPECT_EQ(ok, 1u);
        EXPECT_EQ(hMainWindow, window);
        EXPECT_EQ(MVVersion.std_str(), after) << "from '" << before << "'";
    }
    MVVersion = saved;
    // The made-up handle must not stay behind as the main window.
    hMainWindow = nullptr;
}

TEST_F(StartUp, InitLoadsTheGeneralOptionsFromThePreferences) {
    TData saved[kOptionValues];
    // Starts from the dialog's defaults so that all items hold a defined value, then changes two
    // of them.
    DataDefaults(Dialog[21], 21, 1, saved);
    saved[2].val = 37; // "Spacing hotkeys stepping"
    saved[4].val = 0;  // "Option key skips dialog boxes"
    SaveOptionsString(21, 1, saved, AnsiString(), 1);
    MacConfig.Save();
    // Slots and options are both emptied after the save, so matching values below must have come
    // from the stored preferences and not from memory.
    for (auto& slot : MacConfig.slot)
        slot = AnsiString();
    for (TData& d : Options)
        d = TData();

    uint32_t ok = 0;
    HostExtensionInit(nullptr, &ok);
    for (int k = 0; k < kOptionValues; ++k) {
        EXPECT_EQ(Options[k].val, saved[k].val) << "item " << k + 1;
        EXPECT_EQ(Options[k].str, saved[k].str) << "item " << k + 1;
    }
}

// The stored slot text, the number of records in use and the text expected after start-up.
struct FlagsCase {
    std::string stored;
    int records;
    std::string tidied;
};

class MenuFlags : public FreshLifecycle, public testing::WithParamInterface<FlagsCase> {};

TEST_P(MenuFlags, TheSlotIsTidiedAtStartUp) {
    // The slot is filled, saved and emptied again, so start-up has to read it back from the
    // preferences before it can tidy it.
    for (auto& slot : MacConfig.slot)
        slot = AnsiString();
    MacConfig.slot[kSlotMenuFlags] = AnsiString(GetParam().stored);
    MacConfig.Save();
    MacConfig.slot[kSlotMenuFlags] = AnsiString();
    // Set before start-up because the number of records in use decides how far the text is padded
    // and checked.
    extcount = GetParam().records;
    uint32_t ok = 0;
    HostExtensionInit(nullptr, &ok);
    EXPECT_EQ(MacConfig.slot[kSlotMenuFlags].std_str(), GetParam().tidied);
}

// Both short texts are filled up to the record count: four characters get 71 more, an empty one
// gets 81. The "xy" case keeps all its 77 characters. In the last case positions 1 and 2 are
// already on, yet position 0 is still switched on and those two stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Slots, MenuFlags,
    testing::Values(
        // short: padded with '1'
        FlagsCase{"0101", 75, "0101" + std::string(71, '1')}, FlagsCase{"", 81, std::string(81, '1')},
        // another character among the records in use: all '1'
        FlagsCase{"01x1" + std::string(71, '0'), 75, std::string(75, '1')},
        // beyond the records in use nothing is looked at
        FlagsCase{"1" + std::string(74, '0') + "xy", 75, "1" + std::string(74, '0') + "xy"},
        // no command (code 100 or more) left on: the first is switched on
        FlagsCase{std::string(75, '0'), 75, "1" + std::string(74, '0')},
        FlagsCase{"011" + std::string(72, '0'), 75, "111" + std::string(72, '0')}));

// The record as the host hands it over: every byte 0xAB, so untouched bytes can be seen.
struct Record {
    // The 16 bytes beyond the record are there to show a write past its end.
    std::vector<unsigned char> bytes = std::vector<unsigned char>(sizeof(FXEnumRecord) + 16, 0xAB);
    uint16_t* units() { return reinterpret_cast<uint16_t*>(bytes.data()); }
    uint16_t Unit(size_t offset) const {
        uint16_t u;
        // Copying the two bytes reads a unit at any offset without depending on the buffer's type
        // or alignment.
        std::memcpy(&u, bytes.data() + offset, 2);
        return u;
    }
    std::u16string Name(size_t offset) const {
        std::u16string s;
        // Stops at the terminator or after 256 bytes, which is 128 units, so a missing terminator
        // cannot carry the read into the next name field.
        for (size_t o = offset; o < offset + 256 && Unit(o) != 0; o += 2)
            s.push_back(char16_t(Unit(o)));
        return s;
    }
    // Bytes from `from` to `to` (exclusive) are all still 0xAB.
    bool Untouched(size_t from, size_t to) const {
        for (size_t o = from; o < to; ++o)
            if (bytes[o] != 0xAB) return false;
        return true;
    }
};

// One listed item: the language and index asked for, and the two names the record must then hold.
struct EnumCase {
    int lang;
    int index;
    const wchar_t* label; // replaces the record's label when given
    std::u16string full, shortName;
};

// Cases print as language and index, not as their bytes.
void PrintTo(const EnumCase& c, std::ostream* os) {
    *os << (c.lang ? "de" : "en") << " item " << c.index << (c.label ? " (own label)" : "");
}

class EnumerationRecord : public FreshLifecycle, public testing::WithParamInterface<EnumCase> {};

TEST_P(EnumerationRecord, NamesAtTheirOffsetsAndNothingElseTouched) {
    const EnumCase& c = GetParam();
    // The language picks which of the record's names is used, so it is set before the item is
    // asked for, and the replacement label goes into the same column.
    language = c.lang;
    if (c.label) extensions[size_t(c.index)].name[c.lang] = c.label;
    Record r;
    ASSERT_EQ(HostExtensionEnumerate_UTF16(nullptr, int16_t(c.index), r.units()), 1);
    // Three name fields lie 256 bytes apart: the full name first, then the short name twice.
    for (size_t offset : {0u, 256u, 512u}) {
        const std::u16string& want = offset == 0 ? c.full : c.shortName;
        EXPECT_EQ(r.Name(offset), want) << "at " << offset;
        // Each unit takes two bytes. "AB" in the second field starts at 256, so its terminator is
        // at 260 and bytes 262 to 511 must still be 0xAB.
        const size_t end = offset + 2 * want.size();
        EXPECT_EQ(r.Unit(end), 0) << "terminator at " << end;
        EXPECT_TRUE(r.Untouched(end + 2, offset + 256)) << "behind the name at " << offset;
    }
    // Behind the names come single units: the host flag at 768 and zeros at 770, 774 and 776. The
    // unit at 772 and all from 778 on must stay as the host filled them.
    EXPECT_EQ(r.Unit(768), extensions[size_t(c.index)].hostFlag);
    EXPECT_EQ(r.Unit(770), 0);
    EXPECT_TRUE(r.Untouched(772, 774));
    EXPECT_EQ(r.Unit(774), 0);
    EXPECT_EQ(r.Unit(776), 0);
    EXPECT_TRUE(r.Untouched(778, r.bytes.size()));
    // Listing an item also notes its index in the cross-reference table, here as the same number.
    EXPECT_EQ(PIxref[c.index], c.index);
}

// Without the '&' the full name has 71 units and the short one 68, so both are cut to 63. The cut
// comes after the prefix is dropped, which is why the short name reaches three characters further
// into the label.
const wchar_t kLongLabel[] = L"MV &A name that runs well past sixty-three characters, cut at unit 63 ok";

INSTANTIATE_TEST_SUITE_P(
    Items, EnumerationRecord,
    testing::Values(
        EnumCase{0, 0, nullptr, u"MV Select Text Expression...", u"Select Text Expression..."},
        EnumCase{1, 0, nullptr, u"MV Vortragsangabe wählen ...", u"Vortragsangabe wählen ..."},
        EnumCase{0, 1, nullptr, u"MV Harmonics...", u"Harmonics..."},
        EnumCase{0, 74, nullptr, u"MV About...", u"About..."},
        EnumCase{1, 74, nullptr, u"MV Über Muvora...", u"Über Muvora..."},
        // the full name loses its first '&', the short name also the next one
        EnumCase{0, 5, L"MV &A&B", u"MV A&B", u"AB"},
        // 63 units and the terminator at most
        EnumCase{0, 3, kLongLabel,
                 std::u16string(u"MV A name that runs well past sixty-three characters, cut at unit 63 ok")
                     .substr(0, 63),
                 std::u16string(u"A name that runs well past sixty-three characters, cut at unit 63 ok")
                     .substr(0, 63)}));

using Enumeration = FreshLifecycle;

TEST_F(Enumeration, EndsAfterTheLastCommandAndInstallsTheHooksOnce) {
    Record r;
    int listed = 0;
    // The count rises with each accepted item, so it ends as the first index that was refused. The
    // limit of 100 ends the loop if no refusal ever comes.
    while (HostExtensionEnumerate_UTF16(nullptr, int16_t(listed), r.units()) == 1)
        ASSERT_LT(++listed, 100);
    EXPECT_EQ(listed, 75);
    // The refusal that ends the listing also fixes the number of records and installs the key
    // monitor and the spy's timer.
    EXPECT_EQ(extcount, 75);
    EXPECT_EQ(host::keys::MonitorCount(), 1u);
    EXPECT_EQ(host::clock::TimerCount(), 1u);
    // Further refusals, at the same index or beyond it, must not install a second monitor or
    // timer.
    EXPECT_EQ(HostExtensionEnumerate_UTF16(nullptr, 80, r.units()), 0);
    EXPECT_EQ(HostExtensionEnumerate_UTF16(nullptr, 75, r.units()), 0);
    EXPECT_EQ(host::keys::MonitorCount(), 1u);
    EXPECT_EQ(host::clock::TimerCount(), 1u);
    EXPECT_EQ(HostExtensionEnumerate(nullptr, 0, r.units()), 0); // nothing through the 8-bit form
    EXPECT_EQ(HostExtensionGetMenuStatus(3), 1);
}

TEST_F(Enumeration, TheLanguageOfItemZeroIsRemembered) {
    Record r;
    language = 1;
    HostExtensionEnumerate_UTF16(nullptr, 0, r.units());
    // The language changes after item 0 was listed, so item 1 must leave the remembered value
    // alone.
    language = 0;
    HostExtensionEnumerate_UTF16(nullptr, 1, r.units());
    EXPECT_EQ(enumeratedlanguage, 1);
}

TEST_F(Enumeration, ANegativeIndexOrNoRecordChangesNothing) {
    Record r;
    EXPECT_EQ(HostExtensionEnumerate_UTF16(nullptr, -1, r.units()), 0);
    EXPECT_EQ(HostExtensionEnumerate_UTF16(nullptr, 2, nullptr), 0);
    // Neither call counts as the end of the listing: the record count keeps its full size and no
    // monitor is installed.
    EXPECT_EQ(extcount, kExtensionSlots);
    EXPECT_EQ(host::keys::MonitorCount(), 0u);
    EXPECT_TRUE(r.Untouched(0, r.bytes.size()));
}

TEST_F(Enumeration, ARecordWithoutANameEndsTheTable) {
    // A code of 0 ends the table early. The refusal at index 10 then works like the one at the
    // regular end, with 10 records and the hooks installed.
    extensions[10].code = 0;
    Record r;
    EXPECT_EQ(HostExtensionEnumerate_UTF16(nullptr, 10, r.units()), 0);
    EXPECT_EQ(extcount, 10);
    EXPECT_EQ(host::clock::TimerCount(), 1u);
}

using ShutDown = FreshLifecycle;

TEST_F(ShutDown, SavesThePreferencesAndStopsTheSpy) {
    // Gives shut-down a running timer to stop; the two assignments below give it a flag to clear
    // and a slot to save.
    InstallShortcutSpy();
    HalvrenPresent = true;
    MacConfig.slot[kSlotMenuFlags] = AnsiString("1011");
    HostExtensionTerminate(nullptr);
    EXPECT_FALSE(HalvrenPresent);
    EXPECT_EQ(host::clock::TimerCount(), 0u);
    EXPECT_EQ(SpyTimer, nullptr);
    auto stored = host::prefs::Copy(PreferencesDomain(kSettingsName, nullptr), "21001");
    ASSERT_TRUE(stored);
    // The slot is emptied before the stored text is parsed, so the flags must come from what
    // shut-down wrote.
    MacConfig.slot[kSlotMenuFlags] = AnsiString();
    MacConfig.Parse(stored->data(), int(stored->size()));
    EXPECT_EQ(MacConfig.slot[kSlotMenuFlags].std_str(), "1011");
}

using Invoke = FreshLifecycle;

TEST_F(Invoke, RecordsTheRegionsAndRunsTheItemsCommand) {
    Record r;
    // The work is in the loop condition: listing up to the refusal fixes the record count, as a
    // host would before it invokes anything.
    for (int i = 0; HostExtensionEnumerate_UTF16(nullptr, int16_t(i), r.units()); ++i) {
    }
    EREGION sel{{0, 1, 2, 0}, {0, 3, 4, 1024}}, doc{{0, 1, 1, 0}, {0, 5, 9, 0}};
    EXPECT_EQ(HostExtensionInvoke(nullptr, 5, &sel, &doc), 0);
    EXPECT_TRUE(HalvrenPresent);
    // The selection pointer must refer to the suite's own copy and not to the region the host
    // passed in.
    ASSERT_EQ(PSelRegion, &_SelRegion);
    EXPECT_EQ(std::memcmp(&_SelRegion, &sel, sizeof sel), 0);
    EXPECT_EQ(std::memcmp(DocRegion, &doc, sizeof doc), 0);
    // Item 5 is Accidentals (code 141), whose dialog is not skipped without the Option key: it
    // opens, modeless, and stays open.
    EXPECT_EQ(host::dialogs::Opened(), std::vector<int>{10041});
    EXPECT_NE(host::dialogs::FrontDialog(), nullptr);
    EXPECT_TRUE(alerts.Transcript().empty());

    // Without a selection the pointer becomes null, so the region copied by the previous call is
    // not mistaken for a current one.
    EXPECT_EQ(HostExtensionInvoke(nullptr, 6, nullptr, &doc), 0);
    EXPECT_EQ(PSelRegion, nullptr);
    // Counted before the two calls with an index out of range, so that an alert or dialog from
    // either would show as a difference.
    const size_t shown = alerts.Transcript().size();
    const size_t opened = host::dialogs::Opened().size();
    EXPECT_EQ(HostExtensionInvoke(nullptr, 75, &sel, &doc), 0); // past the last command: nothing
    EXPECT_EQ(HostExtensionInvoke(nullptr, -3, &sel, &doc), 0);
    EXPECT_EQ(alerts.Transcript().size(), shown);
    EXPECT_EQ(host::dialogs::Opened().size(), opened);
}

// A host whose main-menu call throws: the suite must stop it at every place the host calls in.
void* ThrowingMainMenu(uint32_t) {
    throw std::runtime_error("host failure");
}
void* ThrowingOther(uint32_t) {
    throw 42; // not a standard exception
}
// The function that Resolve hands out for the main menu; SetUp chooses it from the test parameter.
void* (*gThrower)(uint32_t) = ThrowingMainMenu;
// Replaces the main-menu call alone, so the other host functions go on working while that one
// throws.
void* Resolve(const char* name) {
    if (!std::strcmp(name, "MacMenu_Main")) return reinterpret_cast<void*>(gThrower);
    return dlsym(RTLD_DEFAULT, name);
}

class Boundary : public FreshLifecycle, public testing::WithParamInterface<void* (*)(uint32_t)> {
  protected:
    void SetUp() override {
        // The base class sets up before the throwing call is in place, and TearDown takes it out
        // before the base class cleans up, so neither has to run against it.
        FreshLifecycle::SetUp();
        gThrower = GetParam();
        pdk::SetBindingResolver(Resolve);
    }
    void TearDown() override {
        pdk::SetBindingResolver(nullptr);
        FreshLifecycle::TearDown();
    }
    size_t GeneralErrors() const {
        size_t n = 0;
        for (const auto& a : alerts.Transcript())
            n += a.text.rfind("Well, a small error has occurred.", 0) == 0;
        return n;
    }
};

TEST_P(Boundary, NoExceptionReachesTheHost) {
    uint32_t ok = 0;
    // The exception turns into one alert, and start-up still reports success through both its
    // result and the flag.
    EXPECT_EQ(HostExtensionInit(nullptr, &ok), 1u);
    EXPECT_EQ(ok, 1u);
    EXPECT_EQ(GeneralErrors(), 1u);

    Record r;
    // Index 75 is one past the last command, so the listing ends at once. That installs the
    // monitor and the timer which the key event and the tick below need, and it adds no alert of
    // its own.
    EXPECT_EQ(HostExtensionEnumerate_UTF16(nullptr, 75, r.units()), 0); // installs the hooks
    EREGION doc{};
    // The invoke tries the menu first, meets the exception and still returns 0; the alert count
    // goes from 1 to 2.
    EXPECT_EQ(HostExtensionInvoke(nullptr, 0, nullptr, &doc), 0);
    EXPECT_EQ(GeneralErrors(), 2u);

    MacKeyEvent key{kMacEventKeyDown, 69, 0, 0};
    EXPECT_TRUE(host::keys::Deliver(key)); // the event still reaches the host
    EXPECT_EQ(GeneralErrors(), 3u);

    host::clock::Idle(); // the spy's first tick
    EXPECT_EQ(GeneralErrors(), 4u);
    // The tick is counted even though its work threw.
    EXPECT_EQ(SpyTicks, 1);
}

// One thrower uses a standard exception and the other an int, so a handler for std::exception
// alone would not pass both.
INSTANTIATE_TEST_SUITE_P(Throws, Boundary, testing::Values(ThrowingMainMenu, ThrowingOther));

} // namespace
