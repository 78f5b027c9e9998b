// The host's font record: a font number with its size and effects, as the document's default
// fonts ('pfdf', global ids) and the caret parser's text style carry it.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// A font with its size and effects (6 bytes); zero-filled when made.
struct EHostFont {
    uint16_t font = 0;    // +0 the document's font number
    uint16_t size = 0;    // +2 points
    uint16_t effects = 0; // +4 FE_*
};

#pragma pack(pop)

static_assert(sizeof(EHostFont) == 6);
static_assert(offsetof(EHostFont, font) == 0);
static_assert(offsetof(EHostFont, size) == 2);
static_assert(offsetof(EHostFont, effects) == 4);

// The document's default fonts (global records by id, one EHostFont each).
constexpr EXTAG TAG_DEFAULT_FONT = MAKETAG('p', 'f', 'd', 'f');

// Font effects (EHostFont::effects).
constexpr uint16_t FE_BOLD = 0x0001;
constexpr uint16_t FE_ITALIC = 0x0002;
