// The host's entry frame records: a frame (the entries of one staff, measure and layer), its entries
// and their notes, with the flag bits the suite tests and sets; and the per-layer preference record.
// The host owns and allocates frames; the suite only reads and edits what it is handed.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// One note of an entry (10 bytes).
struct EXNOTE {
    int16_t harmLev = 0; // +0 diatonic steps relative to the tonic of the key
    int16_t harmAlt = 0; // +2 chromatic alteration in semitones (0 = natural to the key)
    uint16_t noteID = 0; // +4 unique within the entry; its low five bits repeat in flags bits 16-20
    uint32_t flags = 0;  // +6 note flag word (NF_*)
};

constexpr int EXENTRY_MAX_NOTES = 12;

// One entry: a note, chord or rest (146 bytes).
struct EXENTRY {
    uint32_t entryNumber = 0;        // +0 the host's number; 0 on entries the suite creates
    int16_t duration = 0;            // +4 notated duration in EDU
    int16_t posi = 0;                // +6 horizontal offset (EVPU)
    uint32_t flags = 0;              // +8 entry flag word (EF_*)
    uint16_t flags2 = 0;             // +12 second flag word (EF2_*)
    int16_t numNotes = 0;            // +14 0..12; a rest may carry one note giving its vertical position
    EXNOTE notes[EXENTRY_MAX_NOTES]; // +16 lowest first; slots at and beyond numNotes are zero
    int32_t elldur = 0;              // +136 EDU position from the start of the measure
    int32_t actdur = 0;              // +140 sounding duration in EDU (tuplets scale it; 0 for grace notes)
    uint16_t hostReserved = 0;       // +144 the host's; the suite copies it along with the entry
};

// One layer of one staff slot in one measure, as the host hands it out.
// Only staff, measure, entries and count are the suite's to read, and the layer field to move the
// frame's entries to another layer; the other fields are the host's own bookkeeping (which cell the
// frame was loaded from) and the suite never touches them.
struct EXTGF2005a {
    uint16_t hostStaffList = 0; // +0 staff list the frame was loaded through
    int16_t hostLayer = 0;      // +2 layer 0..3; a save writes into the layer it names (a move)
    int16_t staff = 0;          // +4 staff number of the frame
    int16_t measure = 0;        // +6 measure number
    int16_t hostSlot = 0;       // +8 slot of the staff list
    int16_t hostFlag = 0;       // +10 the load flag
    int16_t hostCapacity = 0;   // +12 entries allocated
    EXENTRY* entries = nullptr; // +14 the entries, in time order
    int16_t count = 0;          // +22 number of entries (0 = empty layer)
    void* hostData = nullptr;   // +24 the host's private state
};

// A layer preference record ('pfLA', global ids 0..3, one per layer; 4 bytes).
struct EDTLayerPrefs {
    int16_t reserved = 0; // +0 not used by the suite
    uint16_t flags = 0;   // +2 LP_*
};

#pragma pack(pop)

static_assert(sizeof(EXNOTE) == 10);
static_assert(offsetof(EXNOTE, harmLev) == 0);
static_assert(offsetof(EXNOTE, harmAlt) == 2);
static_assert(offsetof(EXNOTE, noteID) == 4);
static_assert(offsetof(EXNOTE, flags) == 6);

static_assert(sizeof(EXENTRY) == 146);
static_assert(offsetof(EXENTRY, entryNumber) == 0);
static_assert(offsetof(EXENTRY, duration) == 4);
static_assert(offsetof(EXENTRY, posi) == 6);
static_assert(offsetof(EXENTRY, flags) == 8);
static_assert(offsetof(EXENTRY, flags2) == 12);
static_assert(offsetof(EXENTRY, numNotes) == 14);
static_assert(offsetof(EXENTRY, notes) == 16);
static_assert(offsetof(EXENTRY, elldur) == 136);
static_assert(offsetof(EXENTRY, actdur) == 140);

static_assert(offsetof(EXTGF2005a, staff) == 4);
static_assert(offsetof(EXTGF2005a, measure) == 6);
static_assert(offsetof(EXTGF2005a, entries) == 14);
static_assert(offsetof(EXTGF2005a, count) == 22);

static_assert(sizeof(EDTLayerPrefs) == 4);
static_assert(offsetof(EDTLayerPrefs, flags) == 2);

// Record tag of the layer preferences.
constexpr EXTAG TAG_LAYERPREFS = MAKETAG('p', 'f', 'L', 'A');

// Entry flag word (EXENTRY::flags).
constexpr uint32_t EF_CREATED = 0x80000000u;     // set on every entry the suite creates
constexpr uint32_t EF_NOTE = 0x40000000u;        // note or chord; clear = rest
constexpr uint32_t EF_V2LAUNCH = 0x20000000u;    // voice-1 entry whose voice-2 entries follow it
constexpr uint32_t EF_VOICE2 = 0x10000000u;      // voice-2 entry
constexpr uint32_t EF_RESTDEFAULT = 0x01000000u; // rest at its default vertical position
constexpr uint32_t EF_GRACE = 0x00800000u;       // grace note
constexpr uint32_t EF_NOTEDETAIL = 0x00400000u;  // notehead or accidental modifications exist
constexpr uint32_t EF_ARTIC = 0x00200000u;       // articulation assignments exist ('edIM')
constexpr uint32_t EF_LYRIC = 0x00100000u;       // lyric assignments exist
constexpr uint32_t EF_TUPLET = 0x00080000u;      // a tuplet starts here
constexpr uint32_t EF_PERFDATA = 0x00020000u;    // performance data exist
constexpr uint32_t EF_PLACEHOLDER = 0x00008000u; // the entry only holds time
constexpr uint32_t EF_ENTRYDETAIL = 0x00004000u; // entry details 'edDE' / 'edUE' exist
constexpr uint32_t EF_DETAIL2000 = 0x00002000u;  // a further detail-present bit
constexpr uint32_t EF_TIEALTER = 0x00001000u;    // tie alterations exist
constexpr uint32_t EF_BEAMSTART = 0x00000800u;   // begins a new beam group
constexpr uint32_t EF_SECBEAM = 0x00000400u;     // secondary beam breaks exist ('edsB')
constexpr uint32_t EF_FREEZESTEM = 0x00000100u;  // stem direction frozen
constexpr uint32_t EF_STEMDETAIL = 0x00000080u;  // stem and beam-extension details exist
constexpr uint32_t EF_STEMUP = 0x00000001u;      // stem up (with EF_FREEZESTEM, EF_V2LAUNCH or EF_VOICE2)
// Bits that decide an entry's stem without looking at its notes.
constexpr uint32_t EF_STEMDECIDED = EF_V2LAUNCH | EF_VOICE2 | EF_FREEZESTEM;
// Detail-present bits cleared when a copy of an entry carries none of its details.
constexpr uint32_t EF_ALLDETAILS = 0x00727080u;

// Second entry flag word (EXENTRY::flags2).
constexpr uint16_t EF2_DYNAMICS = 0x0001;    // cleared with the articulation and lyric bits on old hosts
constexpr uint16_t EF2_EXTRACTED = 0x0004;   // processed into an extracted part
constexpr uint16_t EF2_SMARTMARKS = 0x0020;  // smart-shape entry marks exist ('edEx')
constexpr uint16_t EF2_0040 = 0x0040;        // tested by region-driver tools before they change an entry
constexpr uint16_t EF2_0100 = 0x0100;        // tested on grace notes by region-driver tools
constexpr uint16_t EF2_CREATEDTREM = 0x0400; // entries of tremolos and trill notes the tools create
constexpr uint16_t EF2_PLAYBACK = 0x0800;    // notes added to a free layer only to be played back

// Note flag word (EXNOTE::flags).
constexpr uint32_t NF_CREATED = 0x80000000u;   // set on notes the suite creates
constexpr uint32_t NF_TIESTART = 0x40000000u;  // tied to the next entry
constexpr uint32_t NF_TIEEND = 0x20000000u;    // tied from the previous entry
constexpr uint32_t NF_TIEDIR1 = 0x08000000u;   // tie direction fixed one way
constexpr uint32_t NF_TIEDIR2 = 0x04000000u;   // tie direction fixed the other way
constexpr uint32_t NF_02000000 = 0x02000000u;  // cleared with the tie-direction bits when parts are extracted
constexpr uint32_t NF_ACCISHOWN = 0x01000000u; // the accidental is shown
constexpr uint32_t NF_IDCOPY = 0x001F0000u;    // copy of the low five bits of the note ID
constexpr uint32_t NF_ACCIFROZEN = 0x00000002u; // the accidental's display is frozen

// Layer preference flags (EDTLayerPrefs::flags).
constexpr uint16_t LP_PLAYBACK = 0x4000; // set on every layer by region-driver tools on hosts 2002 and later
constexpr uint16_t LP_FREEZE = 0x0800;   // stems of this layer are frozen
constexpr uint16_t LP_FREEZEUP = 0x0400; // frozen stems point up (clear: down)
constexpr uint16_t LP_ONLYOTHERS = 0x0100; // freeze only when other layers hold entries
