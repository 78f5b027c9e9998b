// Every test program starts with the plug-in's path, the source folder and a preferences folder
// inside the build tree, so no test ever writes to the user's own preferences.
#include <cstdlib>

namespace {
const bool kTestEnvironment = [] {
    setenv("MUVORA_PLUGIN", MUVORA_TEST_PLUGIN, 0);
    setenv("MUVORA_SOURCE_DIR", MUVORA_TEST_SOURCE_DIR, 0);
    setenv("MUVORA_PREFS_DIR", MUVORA_TEST_PREFS_DIR, 0);
    return true;
}();
} // namespace
