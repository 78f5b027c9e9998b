// The host's loader: a plug-in is refused unless it has all seven entry points; a started one has
// the host's version, lists its commands in the host's plug-in menu, runs commands and shuts down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "commandglobals.h"
#include "freshlifecycle.h"
#include "loader/plugin.h"
#include "people/dialogs.h"
#include "store/kitcalls.h"

namespace menus = host::menus;
using host::loader::Plugin;

namespace {

std::string SuitePath() {
    const char* p = std::getenv("MUVORA_PLUGIN");
    return p ? p : "";
}

// The host's own library: it has every kit call and no entry point.
std::string HostPath() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&MacMenu_Main), &info);
    return info.dli_fname ? info.dli_fname : "";
}

using Loader = FreshLifecycle;

TEST_F(Loader, RefusesWhatIsNoPlugIn) {
    struct Case {
        std::string path, reason;
    };
    // A copy of the plug-in this program already holds (linked in) would share its globals.
    const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                       ("muvora-loader-" + std::to_string(getpid())) /
                                       std::filesystem::path(SuitePath()).filename();
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(SuitePath(), copy, std::filesystem::copy_options::overwrite_existing);
    for (const Case& c :
         {Case{HostPath(), "lacks the entry point(s) HostExtensionVersion, HostExtensionInit"},
          Case{"/nonexistent/libnothing.so", "cannot load the plug-in"},
          Case{copy.string(), "is refused: another copy of it is loaded already"}}) {
        Plugin p;
        std::string error;
        EXPECT_FALSE(p.Open(c.path, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(p.Start(nullptr, error));
    }
    std::filesystem::remove_all(copy.parent_path());
}

TEST_F(Loader, StartsTheSuiteAndListsItsCommandsInThePlugInMenu) {
    Plugin p;
    std::string error;
    ASSERT_TRUE(p.Open(SuitePath(), error)) << error;
    ASSERT_TRUE(p.Start(nullptr, error)) << error;
    EXPECT_EQ(HostYear, 2025); // the host always tells its version
    ASSERT_EQ(p.Commands().size(), 75u);
    EXPECT_EQ(p.Commands()[1].name, u"MV Harmonics...");
    EXPECT_EQ(p.Commands()[1].shortName, u"Harmonics...");
    const auto items = menus::Items(menus::PluginMenu());
    ASSERT_EQ(items.size(), 75u);
    for (size_t i = 0; i < items.size(); ++i) {
        auto action = menus::ActionOf(items[i]);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->kind, menus::Action::Plugin);
        EXPECT_EQ(action->index, int(i));
        EXPECT_EQ(menus::Title(items[i]), p.Commands()[i].name);
    }
    EXPECT_EQ(host::keys::MonitorCount(), 1u);
    EXPECT_EQ(host::clock::TimerCount(), 1u);
}

TEST_F(Loader, RunsCommandsOnCopiesOfTheRegionsAndShutsDownOnce) {
    Plugin p;
    std::string error;
    ASSERT_TRUE(p.Open(SuitePath(), error));
    EXPECT_TRUE(p.Bundled()) << "the loader calls the bundle main, which finds this host";
    ASSERT_TRUE(p.Start(nullptr, error));
    EXPECT_EQ(p.MenuStatus(0), 1);
    EREGION sel{{0, 1, 1, 0}, {0, 2, 4, 0}}, doc{{0, 1, 1, 0}, {0, 2, 8, 0}};
    // The Options command's dialog is modal: nobody answers it, so the host cancels it at once.
    EXPECT_EQ(p.Invoke(73, &sel, doc), 1);
    EXPECT_EQ(host::dialogs::Opened(), std::vector<int>{10021});
    EXPECT_EQ(host::dialogs::Failures(),
              std::vector<std::string>{"dialog 10021: left open by the script and cancelled"});
    EXPECT_EQ(_SelRegion.end.measure, 4);
    EXPECT_EQ(p.Invoke(-1, &sel, doc), 0);

    InstallShortcutSpy();
    p.Terminate();
    EXPECT_EQ(host::clock::TimerCount(), 0u);
    EXPECT_FALSE(p.Started());
    p.Terminate();
    EXPECT_EQ(p.Invoke(73, &sel, doc), 0);
    EXPECT_EQ(host::dialogs::Opened().size(), 1u) << "nothing runs after shut-down";
    EXPECT_TRUE(alerts.Transcript().empty());
}

TEST_F(Loader, AHostWithoutAPlugInMenuStillStartsTheSuite) {
    menus::Reset();
    Plugin p;
    std::string error;
    ASSERT_TRUE(p.Open(SuitePath(), error));
    ASSERT_TRUE(p.Start(nullptr, error));
    EXPECT_EQ(p.Commands().size(), 75u);
    EXPECT_EQ(host::clock::RunUntilQuiet(200), size_t(kSpyMostTicks));
}

// The given path, then $MUVORA_PLUGIN, then the fallback; a relative fallback lies beside the
// program, so an installed or moved tree finds its own plug-in.
TEST(PluginPath, GivenThenEnvironmentThenFallbackFromTheProgramsFolder) {
    const char* saved = std::getenv("MUVORA_PLUGIN");
    const std::optional<std::string> keep = saved ? std::optional<std::string>(saved) : std::nullopt;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe").parent_path();
    struct Case {
        const char *given, *env, *fallback;
        std::string want;
    };
    for (const Case& c : {
             Case{"/a/given.so", "/b/env.so", "x.so", "/a/given.so"},
             Case{"rel/given.so", "", "x.so", "rel/given.so"},
             Case{"", "/b/env.so", "x.so", "/b/env.so"},
             Case{"", "", "/c/built.so", "/c/built.so"},
             Case{"", "", "../lib/muvora/p.so", (program.parent_path() / "lib/muvora/p.so").string()},
             Case{"", "", "p.so", (program / "p.so").string()},
             Case{"", "", "", ""},
         }) {
        setenv("MUVORA_PLUGIN", c.env, 1);
        EXPECT_EQ(host::loader::PluginPath(c.given, c.fallback), c.want)
            << c.given << "|" << c.env << "|" << c.fallback;
    }
    if (keep)
        setenv("MUVORA_PLUGIN", keep->c_str(), 1);
    else
        unsetenv("MUVORA_PLUGIN");
}

} // namespace
