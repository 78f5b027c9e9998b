// Frame-hold records: the host keeps their first three words; the frame-number array is ours.
#include "framehold.h"

#include "fxcalls.h"
#include "fxgeneric.h"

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
    uint8_t stored[FRAMEHOLD_STORED_SIZE] = {};
    if (!fx_loaddetail(TAG_FRAMEHOLD, staff, measure, stored, sizeof stored, 0)) return false;
    // Only the stored words are taken: the frame-number pointer stays this record's own.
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
