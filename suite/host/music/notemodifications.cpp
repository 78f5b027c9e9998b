// Search, save and add of the per-note alteration records.
#include "notemodifications.h"

#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"

#include <cstring>

namespace {

// Keeps per-note notehead, accidental and tie changes, which the host stores as several detail
// records under one entry, told apart by inci. The load functions search those records for a note
// ID and hand back the inci, which the matching save needs to overwrite the same record; after a
// miss the caller uses the add or create function instead. The overloads pair each record layout
// with the host version it is exchanged in, so layout and version have to be changed together.
constexpr EXTAG kAccidentalMods = MAKETAG('E', '\x02', 'A', 'h');
constexpr EXTAG kOldNoteheadMods = MAKETAG('e', 'd', 'C', 'N');
constexpr int kDefault = static_cast<int>(FX_VERSION);
constexpr int kMaxIncis = 1000;
constexpr int kMaxTieIncis = 20;

// What a failed search leaves in the caller's record. Each candidate is loaded straight into it,
// so after Keep it may hold another note's data, while Zero gives a blank record ready to fill and
// add. The inci is left unset in both cases.
enum class OnMiss { Keep, Zero };

// The record of noteID (any record for -1) among the entry's first maxIncis incis.
bool FindNoteRecord(unsigned int tag, int entry, short noteID, void* rec, int size, int version, int maxIncis,
                    OnMiss onMiss, short& inci) {
    for (int i = 0; i < maxIncis; ++i) {
        // The first refused inci ends the search, so records are expected without gaps.
        if (!fx_loadentrydetailwithversion(tag, entry, i, rec, size, version)) break;
        int16_t id;
        // Relies on each record layout starting with its 16-bit note ID; a layout without it
        // cannot use this search.
        std::memcpy(&id, rec, sizeof id);
        if (noteID == -1 || id == noteID) {
            inci = static_cast<short>(i);
            return true;
        }
    }
    if (onMiss == OnMiss::Zero) std::memset(rec, 0, static_cast<size_t>(size));
    return false;
}

bool AddNoteRecord(unsigned int tag, int entry, const void* rec, int size, int version) {
    // The host picks the inci, and the number it chose is not passed on; a later save has to find
    // it through a load.
    int inci = -1;
    return fx_createentrydetail(tag, static_cast<unsigned int>(entry), inci, rec, size, version);
}

// Inci 0 again and again: the host closes the gap after each delete. The count is bounded by the
// incis a search can reach, so a host that never refuses cannot hold the loop.
bool DeleteNoteRecords(unsigned int tag, int entry) {
    for (int i = 0; i < kMaxIncis && fx_deleteentrydetail(tag, entry, 0); ++i) {
    }
    return false;
}

bool OldHost() {
    return HostYear < 2001;
}
int OldLayoutVersion() {
    // Hosts before 2001 get their default layout, later ones are asked for the 2000 layout, so
    // EDTNoteheadMods fits both.
    return OldHost() ? kDefault : FX_VERSION_2000;
}
unsigned int OldLayoutTag(unsigned int tag) {
    // Those earlier hosts also keep notehead records under a tag of their own, which replaces the
    // caller's.
    return OldHost() ? kOldNoteheadMods : tag;
}

} // namespace

bool fx_loadnoteheadmod(int entry, short noteID, EDTNoteheadMods2012& rec, short& inci, unsigned int tag) {
    return FindNoteRecord(tag, entry, noteID, &rec, sizeof rec, kDefault, kMaxIncis, OnMiss::Zero, inci);
}
bool fx_savenoteheadmod(int entry, EDTNoteheadMods2012 rec, short inci, unsigned int tag) {
    return fx_saveentrydetailwithversion(tag, entry, inci, &rec, sizeof rec, kDefault);
}
bool fx_addnoteheadmod(int entry, EDTNoteheadMods2012 rec, unsigned int tag) {
    return AddNoteRecord(tag, entry, &rec, sizeof rec, kDefault);
}

bool fx_loadnoteheadmod(int entry, short noteID, EDTNoteheadMods2002& rec, short& inci, unsigned int tag) {
    return FindNoteRecord(tag, entry, noteID, &rec, sizeof rec, FX_VERSION_2002, kMaxIncis, OnMiss::Zero,
                          inci);
}
bool fx_savenoteheadmod(int entry, EDTNoteheadMods2002 rec, short inci, unsigned int tag) {
    return fx_saveentrydetailwithversion(tag, entry, inci, &rec, sizeof rec, FX_VERSION_2002);
}
bool fx_addnoteheadmod(int entry, EDTNoteheadMods2002 rec, unsigned int tag) {
    return AddNoteRecord(tag, entry, &rec, sizeof rec, FX_VERSION_2002);
}

bool fx_loadnoteheadmod(int entry, short noteID, EDTNoteheadMods& rec, short& inci, unsigned int tag) {
    return FindNoteRecord(tag, entry, noteID, &rec, sizeof rec, OldLayoutVersion(), kMaxIncis, OnMiss::Keep,
                          inci);
}
bool fx_savenoteheadmod(int entry, EDTNoteheadMods rec, short inci, unsigned int tag) {
    return fx_saveentrydetailwithversion(OldLayoutTag(tag), entry, inci, &rec, sizeof rec,
                                         OldLayoutVersion());
}
bool fx_addnoteheadmod(int entry, EDTNoteheadMods rec, unsigned int tag) {
    return AddNoteRecord(OldLayoutTag(tag), entry, &rec, sizeof rec, OldLayoutVersion());
}

bool fx_deletenoteheadmod(int entry, unsigned int tag) {
    return DeleteNoteRecords(tag, entry);
}

bool fx_loadaccidentalmod(int entry, short noteID, EDTAccidentalMods2012& rec, short& inci) {
    return FindNoteRecord(kAccidentalMods, entry, noteID, &rec, sizeof rec, kDefault, kMaxIncis, OnMiss::Keep,
                          inci);
}
bool fx_saveaccidentalmod(int entry, EDTAccidentalMods2012 rec, short inci) {
    return fx_saveentrydetail(kAccidentalMods, entry, inci, &rec, sizeof rec);
}
bool fx_addaccidentalmod(int entry, EDTAccidentalMods2012 rec) {
    return AddNoteRecord(kAccidentalMods, entry, &rec, sizeof rec, kDefault);
}
bool fx_deleteaccidentalmod(int entry) {
    return DeleteNoteRecords(kAccidentalMods, entry);
}

bool fx_loadtiealteration(unsigned int tag, int entry, short noteID, EDTTieMods& rec, short& inci) {
    // Ties are searched through 20 incis rather than 1000, so a record beyond inci 19 counts as
    // missing.
    return FindNoteRecord(tag, entry, noteID, &rec, sizeof rec, kDefault, kMaxTieIncis, OnMiss::Keep, inci);
}
bool fx_savetiealteration(unsigned int tag, int entry, EDTTieMods rec, short inci) {
    return fx_saveentrydetail(tag, entry, inci, &rec, sizeof rec);
}
bool fx_createtiealteration(unsigned int tag, int entry, EDTTieMods rec) {
    return AddNoteRecord(tag, entry, &rec, sizeof rec, kDefault);
}
