// The host's description of its front document window.
#pragma once
#include <cstdint>

#include "pdk_types.h"

#pragma pack(push, 1)
// Filled by FX_GetCurrentWindowInfo.
struct EXDocWindow25 {
    OpaqueCocoaWindow* window;
    int16_t pageView;    // nonzero: page view, else scroll view
    int16_t currentPage; // 1-based
    char fileURL[1024];  // "file://" URL of the document, UTF-8, zero-terminated; empty when never saved
};
#pragma pack(pop)
static_assert(sizeof(EXDocWindow25) == 8 + 2 + 2 + 1024);
