// Frame-hold records: the host keeps their first three words; the frame-number array is ours.
#include "framehold.h"

#include "fxcalls.h"
#include "hostyear.h"
#include "fxgeneric.h"

#include <cstddef>
#include <cstring>

namespace {

size_t LayerCount() {
    int n = FX_GetMaxLayers(FX_VERSION);
    return n > 0 ? size_t(n) : 4;
}

} // namespace

TFrameHold::TFrameHold() : frameNumbers(LayerCount(), 0) {
    rec.frames = frameNumbers.data();
}

TFrameHold::TFrameHold(const TFrameHold& other) : rec(other.rec), frameNumbers(other.frameNumbers) {
    rec.frames = frameNumbers.data();
}

TFrameHold& TFrameHold::operator=(const TFrameHold& other) {
    if (this != &other) {
        rec = other.rec;
        frameNumbers = other.frameNumbers;
        rec.frames = frameNumbers.data();
    }
    return *this;
}

bool TFrameHold::Load(int staff, int measure) {
    // The whole record goes to the host with our array in it, so a host that fills the frame
    // numbers can; of what comes back only the stored words are taken, and the pointer stays ours.
    uint8_t stored[sizeof(EDTGfhold2004)] = {};
    uint16_t* own = frameNumbers.data();
    std::memcpy(stored + offsetof(EDTGfhold2004, frames), &own, sizeof own);
    if (!fx_loaddetail(TAG_FRAMEHOLD, staff, measure, stored, sizeof stored, 0)) return false;
    uint16_t words[3];
    std::memcpy(words, stored, sizeof words);
    rec.clefID = words[0];
    rec.flags = words[1];
    rec.word4 = words[2];
    return true;
}

bool TFrameHold::Save(int staff, int measure) const {
    const uint16_t words[3] = {rec.clefID, rec.flags, rec.word4};
    uint8_t stored[FRAMEHOLD_STORED_SIZE];
    std::memcpy(stored, words, sizeof stored);
    return fx_savedetail(TAG_FRAMEHOLD, staff, measure, stored, sizeof stored, 0);
}

void RemoveFramePickupRec(int measure, EREGION region) {
    if (HostYear < 2004) return;
    const int layers = FX_GetMaxLayers(FX_VERSION);
    for (int slot = 1; slot <= region.end.slot; ++slot) {
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        TFrameHold hold;
        hold.Load(staff, measure);
        for (int layer = 0; layer < layers && size_t(layer) < hold.frameNumbers.size(); ++layer) {
            // A layer without a frame has number 0.
            const int frame = hold.frameNumbers[size_t(layer)];
            EDTFrameRecord rec;
            if (frame != 0 && fx_loadother(TAG_FRAMERECORD, frame, 0, &rec, sizeof rec) && rec.word10 == 2048)
                fx_deleteother(TAG_FRAMERECORD, frame, 0);
        }
    }
}
