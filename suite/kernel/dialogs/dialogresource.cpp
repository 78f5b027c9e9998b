// Finding a tool's options-dialog resource in the plug-in's bundle.
#include "dialogresource.h"

#include <cstdio>
#include <dlfcn.h>

#include "eu16string.h"
#include "fxcalls.h"

namespace {

// The file holding this code: the plug-in's executable inside its bundle.
std::string ExecutablePath() {
    Dl_info info{};
    // dladdr names the loaded image that contains the given address. Passing a function of this
    // plug-in gives the plug-in's own executable and not the host's.
    if (!dladdr(reinterpret_cast<void*>(&DetermineIfCocoaDlg), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

} // namespace

std::string DialogResourcePath(const std::string& executable, int resource) {
    const std::string marker = "/Contents/MacOS/";
    const size_t at = executable.find(marker);
    if (at == std::string::npos) return {};
    // at + 1 keeps the slash before "Contents": "/P/A.bundle/Contents/MacOS/A" with resource 10055
    // gives "/P/A.bundle/Contents/Resources/10055.nib".
    return executable.substr(0, at + 1) + "Contents/Resources/" + std::to_string(resource) + ".nib";
}

bool DetermineIfCocoaDlg(int tool) {
    const std::string path = DialogResourcePath(ExecutablePath(), kDialogResourceBase + tool);
    if (path.empty()) return false;
    // Opening for reading is the whole test; nothing is read from the file.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void MissingResource(int resource) {
    const eu16string text = eu16string(L"Cocoa Dialog Resource Missing: ") + IntToEu16Str(resource);
    FX_AlertMessage_UTF16(nullptr, 0, 0, text.c_str(), FX_VERSION);
}
