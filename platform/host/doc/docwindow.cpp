// Document windows and their kit calls.
#include "doc/docwindow.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "store/kitcalls.h"

namespace host::docwindow {
namespace {

// Keeps the open document windows in one function-local State and answers the kit's questions
// about them. Open appends a window and CloseFront pops one, so the back of the list is the front
// window, the one SetView changes and the kit calls describe. Numbers come from a counter that
// closing does not turn back, so a closed window's number is not handed out again.
struct Window {
    int number = 0;
    std::string path;
    bool pageView = true;
    int currentPage = 1;
};

struct State {
    std::vector<Window> open; // front last
    int last = 0;
};

State& state() {
    static State s;
    return s;
}

// A file URL the way a document window reports it: absolute, with "%" escapes for bytes a URL
// cannot carry.
std::string FileUrl(const std::string& path) {
    if (path.empty()) return {};
    std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    std::string url = "file://";
    // The unsigned type keeps bytes from 0x80 up non-negative, as std::isalnum requires. Those
    // bytes pass through unescaped, while a space becomes "%20".
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || std::strchr("/-._~", c) || c >= 0x80) {
            url += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    return url;
}

} // namespace

int Open(const std::string& path) {
    State& s = state();
    s.open.push_back({++s.last, path, true, 1});
    return s.last;
}

bool CloseFront() {
    State& s = state();
    if (s.open.empty()) return false;
    s.open.pop_back();
    return true;
}

void CloseAll() {
    state().open.clear();
}

int Count() {
    return int(state().open.size());
}

bool SetView(bool pageView, int currentPage) {
    State& s = state();
    if (s.open.empty()) return false;
    s.open.back().pageView = pageView;
    s.open.back().currentPage = currentPage;
    return true;
}

} // namespace host::docwindow

using namespace host::docwindow;

extern "C" int32_t FX_GetWindowCount(uint32_t version) {
    HOST_KIT_CALL(FX_GetWindowCount);
    return Count();
}

extern "C" int32_t FX_GetCurrentHostDocument(uint32_t) {
    HOST_KIT_CALL(FX_GetCurrentHostDocument);
    const auto& open = state().open;
    // Window numbers start at 1, which leaves 0 free to mean that no window is open.
    return open.empty() ? 0 : open.back().number;
}

extern "C" fxresult FX_GetCurrentWindowInfo(EXDocWindow25* info, uint32_t version) {
    HOST_KIT_CALL(FX_GetCurrentWindowInfo);
    const auto& open = state().open;
    if (!info || open.empty()) return 0;
    const Window& w = open.back();
    // Filled in a zeroed local first, so `info` stays untouched when the call returns 0.
    EXDocWindow25 out{};
    out.window = reinterpret_cast<OpaqueCocoaWindow*>(uintptr_t(w.number));
    out.pageView = w.pageView ? 1 : 0;
    out.currentPage = int16_t(w.currentPage);
    std::string url = FileUrl(w.path);
    // A URL exactly as long as the field is refused too: the copy below adds no terminator and
    // relies on a zero byte left after it.
    if (url.size() >= sizeof out.fileURL) return 0; // a URL the record cannot hold is no information
    std::memcpy(out.fileURL, url.data(), url.size());
    std::memcpy(info, &out, sizeof out);
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kDocWindowCalls, PDK_CALLS_DOCWINDOW)
