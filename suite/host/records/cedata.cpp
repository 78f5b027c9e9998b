// Host records of one kind.
#include "cedata.h"

#include "fxcalls.h"
#include "rawtext.h"

int CEData::Next() {
    // The host takes the size by pointer, so it gets a copy and the object's own size stays fixed
    // for later calls.
    int32_t sz = size;
    return FX_NextEData(tag, &key, data.get(), &sz, FX_VERSION);
}

int CEData::Delete(short cmper) {
    const EDataID id = OtherRecordKey(cmper, 0);
    return FX_DeleteEData(tag, &id, FX_VERSION);
}

int CEData::Save(short cmper, unsigned int version) {
    if (!data) return 0;
    // A local id is used, so Save, Load and Delete leave key, the position Next steps from, where
    // it was.
    const EDataID id = OtherRecordKey(cmper, 0);
    return FX_SaveEData(tag, &id, data.get(), size, version);
}

int CEData::Load(short cmper, unsigned int version) {
    if (!data) return 0;
    // Set before the host call, so it names the cmper asked for even when the load fails.
    loadedCmper = cmper;
    const EDataID id = OtherRecordKey(cmper, 0);
    int32_t sz = size;
    return FX_LoadEData(tag, &id, data.get(), &sz, version);
}
