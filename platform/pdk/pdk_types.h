// The host kit's basic types: tags, record keys, music points and regions.
// Shared by the host (which implements the kit) and the suite (which calls it).
#pragma once
#include <cstdint>

using EXTAG = uint32_t;   // four-character record tag, most significant byte first
using fxresult = int16_t; // 16-bit host result, nonzero = success

// Every kit call ends with this version word; lower words ask for older layouts.
constexpr uint32_t FX_VERSION = 0x19000000u;

constexpr EXTAG MAKETAG(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

// The 8-byte record key in its four forms.
union EDataID {
    struct {
        uint16_t cmper;
        int16_t inci;
    } other;
    struct {
        uint16_t cmper1;
        uint16_t cmper2;
        int16_t inci;
    } detail;
    struct {
        uint32_t entryNumber;
        int16_t inci;
    } entryDetail;
    struct {
        uint32_t id;
    } global;
    struct {
        uint16_t staff;
        uint16_t measure;
        uint16_t edu;
    } staffSpecAt; // 'SOSC'
    uint8_t bytes[8];
};
static_assert(sizeof(EDataID) == 8);

#pragma pack(push, 1)
struct EMUSICPOINT {
    uint16_t staffList; // 0 = the score's
    int16_t slot;       // 1-based
    int16_t measure;
    int32_t eduPosition;
};
struct EREGION {
    EMUSICPOINT start;
    EMUSICPOINT end;
};
#pragma pack(pop)
static_assert(sizeof(EMUSICPOINT) == 10);
static_assert(sizeof(EREGION) == 20);

// The region of the kit's copy and merge calls: an EREGION's two points, then two words the suite
// sets to 1.
#pragma pack(push, 1)
struct FINREGION {
    EMUSICPOINT start;
    EMUSICPOINT end;
    int32_t word20;
    int32_t word24;
};
#pragma pack(pop)
static_assert(sizeof(FINREGION) == 28);

// A clip of copied music the host holds for the caller; 0 = none.
using FXClipToken = uint32_t;

using FXMassEditHandle = void*;

// A host dialog or document window, as the kit hands it out; only the host sees inside.
struct OpaqueCocoaWindow;
