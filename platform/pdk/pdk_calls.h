// The host kit's calls, as one list: name, result type, parameters.
// The host defines each with C linkage; the suite binds each by name on first use.
// Add new calls to the list of their concern; keep signatures exactly as the host exports them.
#pragma once
#include "pdk_types.h"

// Record store.
#define PDK_CALLS_STORE(X)                                                                                   \
    X(FX_LoadEData, fxresult, (EXTAG tag, const EDataID* key, void* buffer, int32_t* size, uint32_t version)) \
    X(FX_SaveEData, fxresult,                                                                               \
      (EXTAG tag, const EDataID* key, const void* buffer, int32_t size, uint32_t version))                  \
    X(FX_CreateEData, fxresult, (EXTAG tag, EDataID* key, const void* buffer, int32_t size, uint32_t version)) \
    X(FX_DeleteEData, fxresult, (EXTAG tag, const EDataID* key, uint32_t version))                          \
    X(FX_NextEData, fxresult, (EXTAG tag, EDataID* key, void* buffer, int32_t* size, uint32_t version))     \
    X(FX_PreviousEData, fxresult, (EXTAG tag, EDataID* key, void* buffer, int32_t* size, uint32_t version)) \
    X(FX_GetMeasureDuration, int32_t, (int16_t staff, int16_t measure, uint32_t version))

// Undo edits and mass edits.
#define PDK_CALLS_EDITS(X)                                                                                   \
    X(FX_StartFinaleEdit, int32_t, (const char* title, uint32_t version))                                   \
    X(FX_StartFinaleEdit_UTF16, int32_t, (const uint16_t* title, uint32_t version))                         \
    X(FX_EndFinaleEdit, fxresult, (uint32_t version))                                                       \
    X(FX_CancelFinaleEdit, fxresult, (uint32_t version))                                                    \
    X(FX_StartMassEdit, FXMassEditHandle, (const EREGION* region, int32_t steps, uint32_t version))         \
    X(FX_MassEditProgress, fxresult,                                                                        \
      (FXMassEditHandle handle, int32_t steps, int32_t staff, int32_t measure, int32_t extra, uint32_t version)) \
    X(FX_EndMassEdit, fxresult, (FXMassEditHandle handle, int16_t cancelled, uint32_t version))

// Localized strings of the plug-in's own bundle. The key's high half and low half give the
// key text "%d,%d"; size is the buffer's room in bytes; the text is cut to it and terminated
// (empty, result 0, when the bundle has no such string).
#define PDK_CALLS_RESOURCES(X)                                                                               \
    X(FX_GetStringResource, fxresult, (uint32_t key, char* buffer, int32_t size, uint32_t version))          \
    X(FX_GetStringResource_UTF16, fxresult, (uint32_t key, uint16_t * buffer, int32_t size, uint32_t version))

// Every call the kit offers; later concerns append their lists here.
#define PDK_ALL_CALLS(X) PDK_CALLS_STORE(X) PDK_CALLS_EDITS(X) PDK_CALLS_RESOURCES(X)
