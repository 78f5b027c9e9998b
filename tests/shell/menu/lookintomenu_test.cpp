// The suite's menu: built from the host's plug-in menu by the spy in both languages, the language
// taken from the host's menu titles, the spy's stop rules, and the walks over the table's marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "freshlifecycle.h"
#include "loader/plugin.h"
#include "lookintomenu.h"
#include "pdk_entrypoints.h"
#include "store/kitcalls.h"

namespace menus = host::menus;

namespace {

std::string U8(const std::u16string& s) {
    return menus::Utf8(s);
}

// The suite's menu at top level: "Title" for a command, "Title (n)" for a submenu of n commands,
// "-" for a separator.
std::vector<std::string> Outline(void* menu) {
    std::vector<std::string> out;
    for (void* item : menus::Items(menu)) {
        if (menus::IsSeparator(item)) {
            out.push_back("-");
        } else if (void* sub = menus::Submenu(item)) {
            int n = 0;
            // The negated test adds 1 for a command and 0 for a separator, so separators inside a
            // submenu do not count.
            for (void* inner : menus::Items(sub))
                n += !menus::IsSeparator(inner);
            out.push_back(U8(menus::Title(item)) + " (" + std::to_string(n) + ")");
        } else {
            out.push_back(U8(menus::Title(item)));
        }
    }
    return out;
}

// The fixture owns the loaded plug-in, so its commands can be looked up until TearDown. Tests
// arrange the host's menus before or after Load, then let the host clock run the spy.
class SuiteMenu : public FreshLifecycle {
  protected:
    std::unique_ptr<host::loader::Plugin> plugin;

    // Loads the plug-in into the host as it stands, through the host's loader.
    void Load(uint32_t version = FX_VERSION) {
        plugin = std::make_unique<host::loader::Plugin>();
        std::string error;
        // The environment variable names the plug-in to load; without it the test fails here.
        const char* path = std::getenv("MUVORA_PLUGIN");
        ASSERT_TRUE(path);
        ASSERT_TRUE(plugin->Open(path, error)) << error;
        ASSERT_TRUE(plugin->Start(nullptr, error, version)) << error;
    }
    void TearDown() override {
        // The plug-in goes before the base class cleans up the host it was loaded into.
        plugin.reset();
        FreshLifecycle::TearDown();
    }
    // Searches again on each call and gives null while the menu has not been built.
    void* Suite() const { return menus::MenuTitled(u"Muvora"); }
    // Moves the plug-in's items from the host's plug-in menu into another menu.
    void MoveItems(void* from, void* to) {
        for (void* item : menus::Items(from)) {
            // Removed before it is appended, so an item is not in two menus at once; going through
            // the list in turn keeps the order.
            MacMenu_Remove(from, item, FX_VERSION);
            MacMenu_Append(to, item, FX_VERSION);
        }
    }
};

struct LangCase {
    std::string host;
    std::vector<std::string> outline;
};

// GoogleTest picks this overload up by the parameter's type, so a failing case is shown by its
// host language.
void PrintTo(const LangCase& c, std::ostream* os) {
    *os << c.host;
}

// SuiteMenu is already a test fixture, so the parameter comes in through WithParamInterface and
// not through a second fixture base.
class BuiltMenu : public SuiteMenu, public testing::WithParamInterface<LangCase> {};

TEST_P(BuiltMenu, MatchesTheTableWithEveryCommandBoundToItsIndex) {
    // The language is read from the host's menu titles at start-up, so the host has to be set up
    // before the plug-in is loaded.
    Host(GetParam().host);
    Load();
    EXPECT_EQ(Suite(), nullptr) << "built before the spy ran";
    host::clock::Idle(); // the spy's first tick comes at once
    ASSERT_NE(Suite(), nullptr);
    EXPECT_EQ(Outline(Suite()), GetParam().outline);
    EXPECT_EQ(U8(menus::Title(menus::Items(menus::MainMenu()).back())), "Muvora");
    // The commands were moved, not copied: nothing is left in the plug-in menu.
    EXPECT_TRUE(menus::Items(menus::PluginMenu()).empty());

    std::set<int> indexes;
    for (const menus::Line& line : menus::Lines(Suite())) {
        // Separators and submenu titles carry no plug-in command, so they have no index to check.
        if (line.action.kind != menus::Action::Plugin) continue;
        EXPECT_TRUE(indexes.insert(line.action.index).second) << "twice: " << line.action.index;
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // that the prefix is gone.
        EXPECT_NE(U8(line.title).rfind("MV ", 0), 0u) << U8(line.title);
        EXPECT_EQ(line.title.find(u'&'), std::u16string::npos) << U8(line.title);
        // the title is the name the host was given, without its prefix
        EXPECT_EQ(u"MV " + line.title, plugin->Commands()[size_t(line.action.index)].name);
    }
    // As no index came twice and they start at 0, 75 of them with 74 as the largest cover 0 to 74
    // without a gap.
    EXPECT_EQ(indexes.size(), 75u);
    EXPECT_EQ(*indexes.rbegin(), 74);
    EXPECT_EQ(host::clock::TimerCount(), 0u) << "the spy stops once the menu exists";
    EXPECT_EQ(SpyTicks, 1);
}

// The outline accounts for all the commands: the seven submenus hold 15 + 8 + 9 + 14 + 7 + 8 + 10
// = 71, and four more stand at top level, which makes 75.
INSTANTIATE_TEST_SUITE_P(
    Hosts, BuiltMenu,
    testing::Values(LangCase{"en",
                             {"Select Text Expression...", "-", "Music (15)", "Spacing (8)", "Layout (9)",
                              "-", "Modify (14)", "New Spacing...", "-", "Lyrics (7)", "Parts (8)",
                              "Miscellaneous (10)", "-", "Options...", "About..."}},
                    LangCase{"de",
                             {"Vortragsangabe wählen ...", "-", "Noten (15)", "Ausrichtung (8)",
                              "Systemlayout (9)", "-", "Verändern (14)", "Neue Notenaufteilung...", "-",
                              "Liedtext (7)", "Stimmen (8)", "Verschiedenes (10)", "-", "Optionen...",
                              "Über Muvora..."}},
                    // hosts in other languages keep the suite in English
                    LangCase{"fr",
                             {"Select Text Expression...", "-", "Music (15)", "Spacing (8)", "Layout (9)",
                              "-", "Modify (14)", "New Spacing...", "-", "Lyrics (7)", "Parts (8)",
                              "Miscellaneous (10)", "-", "Options...", "About..."}}),
    [](const auto& info) { return info.param.host; });

// Where a command lands: its submenu and its title there.
std::map<int, std::pair<std::string, std::string>> Placed(void* suite) {
    std::map<int, std::pair<std::string, std::string>> out;
    std::string submenu;
    for (const menus::Line& line : menus::Lines(suite)) {
        // Relies on a submenu's title coming before its contents: the title is remembered for the
        // deeper lines after it, and a command at top level sets it back to empty.
        if (line.depth == 0) submenu = line.hasSubmenu ? U8(line.title) : "";
        if (line.action.kind == menus::Action::Plugin) out[line.action.index] = {submenu, U8(line.title)};
    }
    return out;
}

TEST_F(SuiteMenu, EqualNamesAreToldApartByOrder) {
    Load();
    host::clock::Idle();
    auto placed = Placed(Suite());
    // Both commands have the same title, so the title cannot tell which is which. The lower index
    // must land in the earlier submenu, the higher one in the later.
    EXPECT_EQ(placed[23], std::make_pair(std::string("Spacing"), std::string("Proportionality...")));
    EXPECT_EQ(placed[54], std::make_pair(std::string("Lyrics"), std::string("Proportionality...")));
}

struct MelismaCase {
    uint32_t version;
    int lang;
    const char* name;
};

class MelismaName : public SuiteMenu, public testing::WithParamInterface<MelismaCase> {};

TEST_P(MelismaName, Code205IsNamedByTheHostVersion) {
    // The version must be announced before the name is asked for, since the name depends on it.
    HostExtensionVersion(GetParam().version);
    language = GetParam().lang;
    eu16string name(gettoolname(49));
    std::string text;
    // Units beyond ASCII become a question mark. The expected names are pure ASCII, so such a unit
    // would show up as a mismatch.
    for (unsigned short u : name)
        text += char(u < 0x80 ? u : '?');
    EXPECT_EQ(text, GetParam().name);
}

// The first two words lie just below 0x04000000, where the name changes in both languages; the
// last shows that a much later host keeps the newer name.
INSTANTIATE_TEST_SUITE_P(Versions, MelismaName,
                         testing::Values(MelismaCase{0x03FFFFFF, 0,
                                                     "MV Move melisma syllables to the right..."},
                                         MelismaCase{0x03FFFFFF, 1, "MV Melisma-Silben nach rechts..."},
                                         MelismaCase{0x04000000, 0, "MV Left-align melisma syllables..."},
                                         MelismaCase{0x04000000, 1, "MV Melisma-Silben links ausrichten..."},
                                         MelismaCase{0x19000000, 0, "MV Left-align melisma syllables..."}));

// Language 1 stands for German, 0 for English.
struct TitlesCase {
    std::vector<std::u16string> titles;
    int language;
};

class HostLanguage : public SuiteMenu, public testing::WithParamInterface<TitlesCase> {};

TEST_P(HostLanguage, AGermanTitleSwitchesTheSuiteAtStartUp) {
    // The default menus go first, so that the titles of the case are the whole menu bar.
    menus::Reset();
    for (const auto& t : GetParam().titles)
        menus::AddMenu(t);
    uint32_t ok = 0;
    HostExtensionInit(nullptr, &ok);
    EXPECT_EQ(language, GetParam().language);
    EXPECT_FALSE(MenuCreated); // start-up only looks
}

// One matching title is enough, as "Ansicht" alone shows. The match is on the whole title and its
// case: "bearbeiten" and "Ansichten" leave the language at 0, as do the Italian titles.
INSTANTIATE_TEST_SUITE_P(Titles, HostLanguage,
                         testing::Values(TitlesCase{{u"File", u"Edit", u"View", u"Plug-ins"}, 0},
                                         TitlesCase{{u"Ablage", u"Bearbeiten", u"Plug-ins"}, 1},
                                         TitlesCase{{u"Ansicht"}, 1},
                                         TitlesCase{{u"Archivio", u"Composizione", u"Vista", u"Plug-in"}, 0},
                                         TitlesCase{{u"bearbeiten", u"Ansichten"}, 0}));

TEST_F(SuiteMenu, TheLastPlugInMenuIsTheOneSearched) {
    // Added after the existing plug-in menu, so two titles qualify. The commands are loaded into
    // the first one while the spy looks in this one.
    void* later = menus::AddMenu(u"More Plug-ins");
    Load();
    host::clock::Idle();
    EXPECT_FALSE(MenuCreated) << "the later, empty menu wins";
    MoveItems(menus::PluginMenu(), later);
    // The spy ticks once a second, so this brings its next try, now with the items where it looks.
    host::clock::Advance(1.0);
    EXPECT_TRUE(MenuCreated);
    EXPECT_TRUE(menus::Items(later).empty());
}

TEST_F(SuiteMenu, WithoutAPlugInMenuTheSpyGivesUpAfter121Ticks) {
    menus::Reset();
    menus::AddMenu(u"File");
    Load();
    // Far more seconds than the spy has tries, so the tick count shows its own limit and not the
    // end of the wait.
    host::clock::Advance(300);
    EXPECT_EQ(SpyTicks, kSpyMostTicks);
    EXPECT_EQ(host::clock::TimerCount(), 0u);
    EXPECT_FALSE(MenuCreated);
}

TEST_F(SuiteMenu, ThePlugInMenuWithoutTheSuitesNamesLeavesItAsItIs) {
    void* elsewhere = menus::AddMenu(u"Scripts");
    Load();
    MoveItems(menus::PluginMenu(), elsewhere);
    // An item of another plug-in keeps the searched menu from being empty, so the spy has to look
    // at names and not just at whether there are items.
    menus::AddItem(menus::PluginMenu(), u"Other Plug-in...", {});
    host::clock::Advance(300);
    EXPECT_EQ(SpyTicks, kSpyMostTicks);
    EXPECT_FALSE(MenuCreated);
    // A failed search must leave the commands as they were: all 75 still in place and still with
    // their prefix.
    EXPECT_EQ(menus::Items(elsewhere).size(), 75u);
    EXPECT_EQ(U8(menus::Title(menus::Items(elsewhere)[0])), "MV Select Text Expression...");
}

TEST_F(SuiteMenu, TheSpyKeepsTryingUntilTheItemsAppear) {
    void* parked = menus::AddMenu(u"Parked");
    Load();
    void* plugins = menus::PluginMenu();
    MoveItems(plugins, parked);
    host::clock::Advance(4.5); // ticks at 0, 1, 2, 3, 4
    EXPECT_FALSE(MenuCreated);
    MoveItems(parked, plugins);
    host::clock::Advance(1.0);
    EXPECT_TRUE(MenuCreated);
    // Five ticks found nothing; the sixth, at second 5, finds the items, builds the menu and stops
    // the timer.
    EXPECT_EQ(SpyTicks, 6);
    EXPECT_EQ(host::clock::TimerCount(), 0u);
}

TEST_F(SuiteMenu, AnInvokeAfterTheSpyGaveUpTriesOnceMore) {
    void* parked = menus::AddMenu(u"Parked");
    Load();
    MoveItems(menus::PluginMenu(), parked);
    host::clock::Advance(300);
    ASSERT_FALSE(MenuCreated);
    // Putting the items back builds nothing by itself, as the timer has ended; the invoke below
    // makes the extra try.
    MoveItems(parked, menus::PluginMenu());
    EREGION doc{};
    HostExtensionInvoke(nullptr, 0, nullptr, &doc);
    EXPECT_TRUE(MenuCreated);
}

TEST_F(SuiteMenu, TheFirstKeyEventBuildsTheMenuAndGoesOnToTheHost) {
    Load();
    EXPECT_TRUE(host::keys::Deliver({kMacEventKeyDown, 125, kMacModOption, 0}));
    EXPECT_TRUE(MenuCreated);
    // No tick has happened yet, so the key event itself built the menu. The spy then needs one
    // tick to see that and stop.
    EXPECT_EQ(SpyTicks, 0);
    host::clock::Idle();
    EXPECT_EQ(SpyTicks, 1);
    EXPECT_EQ(host::clock::TimerCount(), 0u);
}

TEST_F(SuiteMenu, ASubmenuWhoseLastItemIsMissingRunsOnToTheNextEndMark) {
    Load();
    void* plugins = menus::PluginMenu();
    // Item 0 is the text expression command at top level, so the 15 commands of "Music" are items
    // 1 to 15.
    void* fixTrills = menus::Items(plugins)[15]; // the last command of "Music"
    MacMenu_Remove(plugins, fixTrills, FX_VERSION);
    host::clock::Idle();
    ASSERT_TRUE(MenuCreated);
    auto outline = Outline(Suite());
    ASSERT_GE(outline.size(), 4u);
    // The missing command carried the end mark of "Music", so the submenu goes on to the end mark
    // of "Spacing": 14 remaining commands and 8 more make 22, and "Spacing" has no entry of its
    // own.
    EXPECT_EQ(std::vector<std::string>(outline.begin(), outline.begin() + 4),
              (std::vector<std::string>{"Select Text Expression...", "-", "Music (22)", "Layout (9)"}));
    EXPECT_EQ(Placed(Suite())[23].first, "Music");
}

TEST_F(SuiteMenu, HostItemsKeepTheirActionsWhenMoved) {
    Load();
    host::clock::Idle();
    // Dropping three units removes the "MV " prefix. The index comes from the item's action, so a
    // title on the wrong action would not match its command's name.
    for (const auto& [index, where] : Placed(Suite()))
        EXPECT_EQ(where.second, U8(plugin->Commands()[size_t(index)].name.substr(3)));
}

} // namespace
