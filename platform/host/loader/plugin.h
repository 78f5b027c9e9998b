// Loading a plug-in: the host opens the library, finds its seven entry points by name (refusing a
// library that lacks one), tells it the host's version, initialises it, lists its commands in the
// host's plug-in menu as it enumerates them, and shuts it down again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pdk_entrypoints.h"

namespace host::loader {

// The plug-in to load: the given path, else $MUVORA_PLUGIN, else the fallback; a relative
// fallback is taken from the folder of the running program.
std::string PluginPath(const std::string& given, const std::string& fallback);
// The Resources folder of the bundle whose executable is at that path (".../X.bundle/Contents/
// MacOS/file" gives ".../X.bundle/Contents/Resources"); empty for a path outside a bundle.
std::string ResourcesFolder(const std::string& executable);

// One enumerated command, as the plug-in described it.
struct Command {
    int index = 0;
    std::u16string name;      // the full menu name
    std::u16string shortName; // the name without its prefix
    uint16_t hostFlag = 0;
};

class Plugin {
  public:
    Plugin() = default;
    ~Plugin(); // terminates a started plug-in and closes the library
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Opens the library and binds its entry points; false with the reason in error.
    bool Open(const std::string& path, std::string& error);
    // Version (always first), Init, then enumeration until the plug-in answers 0; each command is
    // appended to the host's plug-in menu (when there is one) with its index as the item's action.
    // False with the reason when the plug-in refuses to start.
    bool Start(OpaqueCocoaWindow* window, std::string& error, uint32_t version = FX_VERSION);
    bool Started() const { return started_; }
    // The plug-in's bundle main found the host bundle at load.
    bool Bundled() const { return bundled_; }
    const std::vector<Command>& Commands() const { return commands_; }

    int16_t MenuStatus(int index) const;
    int16_t Invoke(int index, const EREGION* selection, const EREGION& document);
    // Calls the plug-in's terminate once; later calls do nothing.
    void Terminate();
    void Close();

  private:
    void* library_ = nullptr;
    OpaqueCocoaWindow* window_ = nullptr;
    bool started_ = false;
    bool bundled_ = false;
    std::vector<Command> commands_;
    pdk::ExtensionVersionFn version_ = nullptr;
    pdk::ExtensionInitFn init_ = nullptr;
    pdk::ExtensionEnumerateFn enumerate_ = nullptr;
    pdk::ExtensionEnumerateUTF16Fn enumerateUTF16_ = nullptr;
    pdk::ExtensionGetMenuStatusFn menuStatus_ = nullptr;
    pdk::ExtensionInvokeFn invoke_ = nullptr;
    pdk::ExtensionTerminateFn terminate_ = nullptr;
};

// More commands than any plug-in lists: enumeration stops here even if the plug-in never answers 0.
constexpr int kMaxCommands = 1000;

} // namespace host::loader
