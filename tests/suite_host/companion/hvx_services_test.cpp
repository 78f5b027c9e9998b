// Web addresses for the browser, the debug log and the window toggle of the companion library.
#include "hvx_services.h"

#include "hvx_items.h"
#include "macos/urls.h"
#include "store/kitcalls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// 0 means the address was handed over and 1 that it was not. The refused, empty, null and
// withdrawn cases must all leave the list of opened addresses with just the first one.
TEST(HvxServices, AddressesGoToTheBrowser) {
    host::urls::Reset();
    EXPECT_EQ(pHVX_LoadURL("https://example.org/a"), 0);
    host::urls::Refuse(true);
    EXPECT_EQ(pHVX_LoadURL("https://example.org/b"), 1);
    host::urls::Refuse(false);
    EXPECT_EQ(pHVX_LoadURL(""), 1);
    EXPECT_EQ(pHVX_LoadURL(nullptr), 1);
    FXHost_Withdraw("MacURL_Launch", true);
    EXPECT_EQ(pHVX_LoadURL("https://example.org/c"), 1);
    host::RestoreAllCalls();
    EXPECT_EQ(host::urls::Opened(), std::vector<std::string>{"https://example.org/a"});
    host::urls::Reset();
}

TEST(HvxServices, DebugLogIsEmptiedOnceAndNeverWritten) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    // The log is written relative to the current directory, so the test works in a directory of
    // its own; the process id keeps parallel runs apart.
    const fs::path dir = fs::temp_directory_path() / ("hvx_log_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ofstream(HVX_DEBUG_LOG) << "old contents";
    // This flag decides whether the log gets emptied. It must be false for the first call to do
    // so, and is put back at the end for other users of the log.
    bConsoleHasBeenStarted = false;
    char text[] = "hello";
    EXPECT_EQ(pHVX_printfOutput(text), 1);
    EXPECT_TRUE(bConsoleHasBeenStarted);
    EXPECT_EQ(fs::file_size(HVX_DEBUG_LOG), 0u);
    std::ofstream(HVX_DEBUG_LOG) << "later";
    EXPECT_EQ(pHVX_printfOutput(text), 1); // later calls leave it alone
    EXPECT_EQ(fs::file_size(HVX_DEBUG_LOG), 5u);
    // Step out of the directory before it is removed.
    fs::current_path(old);
    fs::remove_all(dir);
    bConsoleHasBeenStarted = false;
}

TEST(HvxServices, WindowToggleChangesNothing) {
    HVX_TOGGLEINFOSTORAGE storage{};
    // The storage is what must be present; a null window is accepted in the calls below.
    EXPECT_EQ(pHVX_ToggleWindowSize(nullptr, 0, nullptr, 0), HVX_NULL_POINTER);
    EXPECT_EQ(pHVX_ToggleWindowSize(nullptr, 0, &storage, 0), HVX_OK);
    EXPECT_EQ(pHVX_ToggleWindowSize(nullptr, 0, &storage, 1), HVX_OK);
    EXPECT_EQ(storage.collapsed, 0);
}

} // namespace
