// The kit's undo-edit and mass-edit calls.
#include <string>

#include "edits/edits.h"
#include "store/kitcalls.h"
#include "texts/macroman.h"

namespace {
// Titles come in the system encoding (Mac OS Roman) or as UTF-16; the host keeps UTF-8.
std::string Utf8(const std::u16string& text) {
    return host::Utf8FromUtf16(text);
}
} // namespace

// A null title opens the edit with an empty name. The result is the undo depth after opening: 1
// for an outermost edit, 2 for one nested directly in it.
extern "C" int32_t FX_StartHostEdit(const char* title, uint32_t version) {
    HOST_KIT_CALL(FX_StartHostEdit);
    return host::StartUndoEdit(title ? Utf8(host::Utf16FromMacRoman(title)) : std::string());
}

extern "C" int32_t FX_StartHostEdit_UTF16(const uint16_t* title, uint32_t version) {
    HOST_KIT_CALL(FX_StartHostEdit_UTF16);
    std::u16string text;
    // Copies up to the first zero unit; a null title skips the loop and gives an empty name.
    for (const uint16_t* p = title; p && *p; ++p)
        text += char16_t(*p);
    return host::StartUndoEdit(Utf8(text));
}

extern "C" fxresult FX_EndHostEdit(uint32_t version) {
    HOST_KIT_CALL(FX_EndHostEdit);
    // 0 means that no undo edit was open to end.
    return host::EndUndoEdit() ? 1 : 0;
}

extern "C" fxresult FX_CancelHostEdit(uint32_t version) {
    HOST_KIT_CALL(FX_CancelHostEdit);
    return host::CancelUndoEdit() ? 1 : 0;
}

extern "C" FXMassEditHandle FX_StartMassEdit(const EREGION* region, int32_t steps, uint32_t version) {
    HOST_KIT_CALL(FX_StartMassEdit);
    return host::StartMassEdit(region, steps);
}

extern "C" fxresult FX_MassEditProgress(FXMassEditHandle handle, int32_t steps, int32_t staff,
                                        int32_t measure, int32_t extra, uint32_t version) {
    HOST_KIT_CALL(FX_MassEditProgress);
    // 0 means either that the handle matches no open mass edit or that the edit has been
    // cancelled. `extra` is not passed on.
    return host::MassEditProgress(handle, steps, staff, measure) ? 1 : 0;
}

extern "C" fxresult FX_EndMassEdit(FXMassEditHandle handle, int16_t cancelled, uint32_t version) {
    HOST_KIT_CALL(FX_EndMassEdit);
    // Any nonzero `cancelled` rolls the mass edit back, along with the edits still open inside it.
    return host::EndMassEdit(handle, cancelled != 0) ? 1 : 0;
}

HOST_REQUIRE_KIT_CALLS(kEditCalls, PDK_CALLS_EDITS)
