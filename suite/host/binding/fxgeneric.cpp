// The generic record wrappers: key building, one host call, key write-back.
#include "fxgeneric.h"

#include "fxcalls.h"

#include <cstring>

namespace {

// Wraps the host's record calls so that callers pass plain numbers and get a bool. A wrapper packs
// its numbers into the key form for its kind of record (other, detail, entry detail or global) and
// makes one host call, mostly through Load, Save, Create, Delete or Next. Next and Create take a
// key the host can change, so their wrappers copy key parts back into the caller's references,
// even when the call fails. Nothing is kept between calls. False can also mean that the host lacks
// the call, since the binding then answers 0.
constexpr int kDefault = static_cast<int>(FX_VERSION);

// Narrows both numbers to 16 bits, cmper unsigned and inci signed: an inci of 40000 would be sent
// as -25536.
EDataID OtherKey(int cmper, int inci) {
    EDataID key{};
    key.other.cmper = static_cast<uint16_t>(cmper);
    key.other.inci = static_cast<int16_t>(inci);
    return key;
}

// Both cmpers are unsigned 16-bit fields, so a -1 passed in goes out as 65535 and is read back as
// 65535.
EDataID DetailKey(int cmper1, int cmper2, int inci) {
    EDataID key{};
    key.detail.cmper1 = static_cast<uint16_t>(cmper1);
    key.detail.cmper2 = static_cast<uint16_t>(cmper2);
    key.detail.inci = static_cast<int16_t>(inci);
    return key;
}

// The entry number keeps all 32 bits, so unlike a cmper it survives the trip through the key
// unchanged.
EDataID EntryKey(int entry, int inci) {
    EDataID key{};
    key.entryDetail.entryNumber = static_cast<uint32_t>(entry);
    key.entryDetail.inci = static_cast<int16_t>(inci);
    return key;
}

EDataID GlobalKey(int id) {
    EDataID key{};
    key.global.id = static_cast<uint32_t>(id);
    return key;
}

// The host takes the size by address. The local copy keeps the caller's size unchanged, and
// whatever the host writes there is dropped; fx_loadglobalwithsize is the variant that returns it.
bool Load(unsigned int tag, const EDataID& key, void* data, int size, int version) {
    int32_t inOut = size;
    return FX_LoadEData(tag, &key, data, &inOut, static_cast<uint32_t>(version)) != 0;
}

// When the host refuses a save or create, the binding adds it to the RefusedStores count, so a
// false result here has an effect beyond the return value.
bool Save(unsigned int tag, const EDataID& key, const void* data, int size, int version) {
    return FX_SaveEData(tag, &key, data, size, static_cast<uint32_t>(version)) != 0;
}

bool Create(unsigned int tag, EDataID& key, const void* data, int size, int version) {
    return FX_CreateEData(tag, &key, data, size, static_cast<uint32_t>(version)) != 0;
}

// On a refusal the binding tries to load the record and counts the refusal only if it is there, so
// deleting until false adds nothing to the count.
bool Delete(unsigned int tag, const EDataID& key) {
    return FX_DeleteEData(tag, &key, FX_VERSION) != 0;
}

// The key is both the starting point and the result, so it must be a variable of the wrapper,
// which then reads the record's numbers from it.
bool Next(unsigned int tag, EDataID& key, void* data, int size) {
    int32_t inOut = size;
    return FX_NextEData(tag, &key, data, &inOut, FX_VERSION) != 0;
}

// The size test matters because a negative int cast to size_t would become a huge length.
void ZeroFill(void* data, int size) {
    if (data && size > 0) std::memset(data, 0, static_cast<size_t>(size));
}

} // namespace

// Does not clear data first, as fx_loadglobal does. A caller that goes on after false must have
// filled the buffer itself.
bool fx_loadother(unsigned int tag, int cmper, int inci, void* data, int size) {
    return Load(tag, OtherKey(cmper, inci), data, size, kDefault);
}

bool fx_saveother(unsigned int tag, int cmper, int inci, const void* data, int size) {
    return Save(tag, OtherKey(cmper, inci), data, size, kDefault);
}

bool fx_deleteother(unsigned int tag, int cmper, int inci) {
    return Delete(tag, OtherKey(cmper, inci));
}

bool fx_loadotherwithversion(unsigned int tag, int cmper, int inci, void* data, int size, int version) {
    return Load(tag, OtherKey(cmper, inci), data, size, version);
}

bool fx_saveotherwithversion(unsigned int tag, int cmper, int inci, const void* data, int size, int version) {
    return Save(tag, OtherKey(cmper, inci), data, size, version);
}

bool fx_nextother(unsigned int tag, int& cmper, int& inci, void* data, int size) {
    EDataID key = OtherKey(cmper, inci);
    bool ok = Next(tag, key, data, size);
    // Handing the same variables back in continues the walk from the record just found. They are
    // overwritten on failure too, so test the result before using them.
    cmper = key.other.cmper;
    inci = key.other.inci;
    return ok;
}

bool fx_createotherwithversion(unsigned int tag, int& cmper, int& inci, const void* data, int size,
                               int version) {
    // Overwrites the caller's inci before the key is built, so 0 is sent whatever it held; after
    // the call inci takes the key's value.
    if (cmper == 65535) inci = 0;
    EDataID key = OtherKey(cmper, inci);
    bool ok = Create(tag, key, data, size, version);
    cmper = key.other.cmper;
    inci = key.other.inci;
    return ok;
}

bool fx_createother(unsigned int tag, int& cmper, int& inci, const void* data, int size) {
    return fx_createotherwithversion(tag, cmper, inci, data, size, kDefault);
}

// Here inci comes after data and size, while fx_loadother has it before them. All are plain
// integers, so size and inci swapped by mistake would still compile.
bool fx_loaddetail(unsigned int tag, int cmper1, int cmper2, void* data, int size, int inci) {
    return Load(tag, DetailKey(cmper1, cmper2, inci), data, size, kDefault);
}

bool fx_savedetail(unsigned int tag, int cmper1, int cmper2, const void* data, int size, int inci) {
    return Save(tag, DetailKey(cmper1, cmper2, inci), data, size, kDefault);
}

bool fx_deletedetail(unsigned int tag, int cmper1, int cmper2, int inci) {
    return Delete(tag, DetailKey(cmper1, cmper2, inci));
}

bool fx_nextdetail(unsigned int tag, int& cmper1, int& cmper2, void* data, int size, int& inci) {
    EDataID key = DetailKey(cmper1, cmper2, inci);
    bool ok = Next(tag, key, data, size);
    // All three numbers form the position in the walk, so all three must be carried into the next
    // call.
    cmper1 = key.detail.cmper1;
    cmper2 = key.detail.cmper2;
    inci = key.detail.inci;
    return ok;
}

bool fx_nextentrydetail(unsigned int tag, int& entry, int& inci, void* data, int size) {
    EDataID key = EntryKey(entry, inci);
    bool ok = Next(tag, key, data, size);
    entry = static_cast<int>(key.entryDetail.entryNumber);
    inci = key.entryDetail.inci;
    return ok;
}

// Returns cmper2 and inci from the key. cmper1 is passed by value, so the caller's copy stays as
// it was.
bool fx_createdetail(unsigned int tag, int cmper1, unsigned int& cmper2, const void* data, int size,
                     int& inci) {
    EDataID key = DetailKey(cmper1, static_cast<int>(cmper2), inci);
    bool ok = Create(tag, key, data, size, kDefault);
    cmper2 = key.detail.cmper2;
    inci = key.detail.inci;
    return ok;
}

bool fx_createdetail(unsigned int tag, int& cmper1, int& cmper2, const void* data, int size, int& inci) {
    return fx_createdetailconstcmper(tag, cmper1, static_cast<unsigned int>(cmper2), data, size, inci);
}

// Takes cmper2 by value and returns only inci, for callers whose two cmpers are fixed.
bool fx_createdetailconstcmper(unsigned int tag, int cmper1, unsigned int cmper2, const void* data, int size,
                               int& inci) {
    EDataID key = DetailKey(cmper1, static_cast<int>(cmper2), inci);
    bool ok = Create(tag, key, data, size, kDefault);
    inci = key.detail.inci;
    return ok;
}

bool fx_loadentrydetail(unsigned int tag, int entry, int inci, void* data, int size) {
    return Load(tag, EntryKey(entry, inci), data, size, kDefault);
}

bool fx_saveentrydetail(unsigned int tag, int entry, int inci, const void* data, int size) {
    return Save(tag, EntryKey(entry, inci), data, size, kDefault);
}

bool fx_deleteentrydetail(unsigned int tag, int entry, int inci) {
    return Delete(tag, EntryKey(entry, inci));
}

bool fx_loadentrydetailwithversion(unsigned int tag, int entry, int inci, void* data, int size, int version) {
    return Load(tag, EntryKey(entry, inci), data, size, version);
}

bool fx_saveentrydetailwithversion(unsigned int tag, int entry, int inci, const void* data, int size,
                                   int version) {
    return Save(tag, EntryKey(entry, inci), data, size, version);
}

// Chosen for an unsigned entry, which is passed by value: only inci comes back. The overload below
// takes an int variable and updates the entry as well.
bool fx_createentrydetail(unsigned int tag, unsigned int entry, int& inci, const void* data, int size,
                          int version) {
    EDataID key = EntryKey(static_cast<int>(entry), inci);
    bool ok = Create(tag, key, data, size, version);
    inci = key.entryDetail.inci;
    return ok;
}

bool fx_createentrydetail(unsigned int tag, int& entry, int& inci, const void* data, int size, int version) {
    EDataID key = EntryKey(entry, inci);
    bool ok = Create(tag, key, data, size, version);
    entry = static_cast<int>(key.entryDetail.entryNumber);
    inci = key.entryDetail.inci;
    return ok;
}

bool fx_createchordentrydetail(unsigned int tag, int& entry, int& inci, const EDTChord* data, int size) {
    // Passes a fixed version instead of kDefault. As entry is an int variable, this picks the
    // overload that writes it back.
    return fx_createentrydetail(tag, entry, inci, data, size, FX_VERSION_2009);
}

bool fx_loadglobal(unsigned int tag, int id, void* data, int size) {
    // Clearing first means that a load which writes nothing leaves zeros instead of the caller's
    // old bytes.
    ZeroFill(data, size);
    return Load(tag, GlobalKey(id), data, size, kDefault);
}

bool fx_loadglobalwithsize(unsigned int tag, int id, void* data, int& size) {
    ZeroFill(data, size);
    int32_t inOut = size;
    EDataID key = GlobalKey(id);
    bool ok = FX_LoadEData(tag, &key, data, &inOut, FX_VERSION) != 0;
    // On entry size is the buffer's capacity, afterwards what the host reported, even on failure.
    // Set it again before reusing the variable for another load.
    size = inOut;
    return ok;
}

bool fx_saveglobal(unsigned int tag, int id, void* data, int size) {
    return Save(tag, GlobalKey(id), data, size, kDefault);
}
