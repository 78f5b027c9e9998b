// Building an empty document.
#include "doc/newdocument.h"

#include <cstring>

#include "pdk_records_prefs.h"
#include "pdk_records_specs.h"
#include "store/tagregistry.h"

namespace host {
namespace {

// Builds an empty document in a fresh store and moves it over the caller's. Measure and staff
// images come from the registry's DefaultImage, while the music characters record is a
// default-constructed struct copied byte for byte by Image.
template <typename T> Bytes Image(const T& rec) {
    Bytes b(sizeof rec);
    std::memcpy(b.data(), &rec, sizeof rec);
    return b;
}

// A new measure: 4/4 in C, kNewMeasureWidth wide. A new staff's specification stays all zero.
void MeasureDefaults(Bytes& canonical) {
    EDTMeasureSpec2014 spec;
    spec.width = kNewMeasureWidth;
    spec.beats = 4;
    spec.beatDuration = 1024;
    // An image of another size is left as it came, since the struct's bytes would not match its
    // layout.
    if (canonical.size() == sizeof spec) canonical = Image(spec);
}

// Registered during static initialization, under the tag that NewDocument asks DefaultImage for.
const CreateDefaultsRegistrar kMeasureDefaults{TAG_MEASURE_SPEC, &MeasureDefaults};

} // namespace

void AddDocumentDefaults(Store& store) {
    store.Put(TAG_MUSIC_CHARACTERS, {0, 0, 0}, Image(EDTMusicCharacterPrefs{}));
}

bool NewDocument(Store& store, int staves, int measures) {
    if (staves < 1 || staves > kMaxNewStaves || measures < 1 || measures > kMaxNewMeasures) return false;
    Store fresh;
    for (int m = 1; m <= measures; ++m)
        fresh.Put(TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, DefaultImage(TAG_MEASURE_SPEC, 0));
    for (int s = 1; s <= staves; ++s) {
        fresh.Put(TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, DefaultImage(TAG_STAFF_SPEC, 0));
        // The score's staff-list slot: +0 staff number, +8 vertical position; 24 bytes.
        Bytes slot(24, 0);
        WriteField(slot, 0, FieldType::I16, s);
        // Staff 1 sits at 0 and staff 3 at 2 * -288 = -576. Slot records are keyed from 0, so
        // staff 3 is stored under 2.
        WriteField(slot, 8, FieldType::I32, int64_t(s - 1) * kNewStaffDistance);
        fresh.Put(TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, std::move(slot));
    }
    AddDocumentDefaults(fresh);
    // The move discards whatever `store` held before. The counts were checked first, so a refused
    // call never gets here.
    store = std::move(fresh);
    return true;
}

} // namespace host
