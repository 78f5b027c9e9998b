// Dialog window titles and positions through the host's window calls.
#include "mvwindowtitle.h"

#include "fxcalls.h"
#include "suiteglobals.h"
#include "textconversion.h"

#include <climits>
#include <cmath>

namespace {

// A text's number as an int; `missing` when there is none or it does not fit.
int NumberOr(const AnsiString& text, int missing) {
    const long v = StrToIntDef(text, missing);
    return v < INT_MIN || v > INT_MAX ? missing : int(v);
}

// A frame coordinate cut to an integer; out of range or not a number reads as missing.
long Coordinate(double v) {
    if (!std::isfinite(v) || v <= double(INT_MIN) || v >= double(INT_MAX)) return kNoCoordinate;
    return long(std::trunc(v));
}

} // namespace

void* MVGetDialogClass(OpaqueCocoaWindow* window) {
    for (int16_t item = 1; item <= 99; ++item)
        if (void* control = FX_GetDlgCntl(window, item, FX_VERSION))
            return MacWindow_OfControl(control, FX_VERSION);
    return nullptr;
}

void MVWindowTitle(OpaqueCocoaWindow* window, eu16string title, bool withVersion) {
    void* platform = MVGetDialogClass(window);
    if (!platform) return;
    eu16string text = eu16string(" ") + title;
    if (withVersion) text += AnsiToeu16string(MVVersion);
    text += eu16string(" ");
    MacWindow_SetTitle(platform, text.c_str(), FX_VERSION);
}

void MVWindowTitle(OpaqueCocoaWindow* window, char const* title, bool withVersion) {
    const char* mac = toMacRO(title);
    MVWindowTitle(window, mac ? eu16string(mac) : eu16string(), withVersion);
}

void PositionWindow(OpaqueCocoaWindow* window, int x, int y, int, int) {
    if (x == kNoCoordinate || x == 0 || y == kNoCoordinate || y == 65535) return;
    void* platform = MVGetDialogClass(window);
    if (!platform) return;
    MacWindow_SetFrameOrigin(platform, x, y, FX_VERSION);
    MacWindow_Display(platform, FX_VERSION);
}

AnsiString WindowPositionText(int x, int y) {
    return AnsiString(":X") + IntToStr(x) + AnsiString(":Y") + IntToStr(y);
}

AnsiString GetWindowPositionString(OpaqueCocoaWindow* window) {
    void* platform = MVGetDialogClass(window);
    double x = 0, y = 0;
    if (!platform || !MacWindow_GetFrame(platform, &x, &y, nullptr, nullptr, FX_VERSION)) return AnsiString();
    return AnsiString(":X") + IntToStr(Coordinate(x)) + AnsiString(":Y") + IntToStr(Coordinate(y));
}

void WindowPositionFromString(AnsiString text, int& x, int& y) {
    x = y = kNoCoordinate;
    const int px = text.Pos(":X");
    const int py = text.Pos(":Y");
    // Without ":Y", or with it first, the x part is empty and reads as missing.
    if (px != 0) x = NumberOr(text.SubString(px + 2, py - px - 2), kNoCoordinate);
    if (py != 0) y = NumberOr(text.SubString(py + 2, 10), kNoCoordinate);
}
