// The host's menu-string packet: what a plug-in's 'FXMP' resource holds for one menu command.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

struct FXT_MENUSTRING_PACKET {
    char name[64] = {};        // +0
    char description[64] = {}; // +64
    char extra[64] = {};       // +128
    uint16_t value1 = 0;       // +192
    uint16_t value2 = 0;       // +194
};

#pragma pack(pop)

static_assert(sizeof(FXT_MENUSTRING_PACKET) == 196);
static_assert(offsetof(FXT_MENUSTRING_PACKET, description) == 64);
static_assert(offsetof(FXT_MENUSTRING_PACKET, extra) == 128);
static_assert(offsetof(FXT_MENUSTRING_PACKET, value1) == 192);
static_assert(offsetof(FXT_MENUSTRING_PACKET, value2) == 194);

// The resource type of menu-string packets.
constexpr EXTAG TAG_MENUSTRING_RESOURCE = MAKETAG('F', 'X', 'M', 'P');
