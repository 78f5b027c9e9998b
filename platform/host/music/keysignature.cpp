// Key words, key accidentals and displayed keys of transposing staves.
#include "music/keysignature.h"

#include <cstring>

#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

// The 16-bit word at `at` of a record's image; 0 where the record or the word is missing.
uint16_t Word(const host::Bytes* image, size_t at) {
    uint16_t v = 0;
    if (image && image->size() >= at + 2) std::memcpy(&v, image->data() + at, 2);
    return v;
}

} // namespace

namespace host::music {

namespace {
// Degrees in the order sharps and flats are added to a key signature.
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6}; // F C G D A E B
constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};  // B E A D G C F

// How many times position `index` of a 7-cycle is passed by `count` additions.
int passes(int count, int index) {
    return count > index ? (count - index - 1) / 7 + 1 : 0;
}

int signedBits(int value, int bits) {
    int mask = (1 << bits) - 1;
    value &= mask;
    return value & (1 << (bits - 1)) ? value - (1 << bits) : value;
}
} // namespace

int floorDiv(int a, int b) {
    int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int floorMod(int a, int b) {
    return a - floorDiv(a, b) * b;
}

KeySig decodeKey(int keyWord) {
    KeySig key;
    unsigned word = unsigned(keyWord) & 0xFFFFu;
    if (word & 0xC000u && (word >> 8) != 0xFFu) {
        key.linear = false;
        return key;
    }
    key.sharps = int(int8_t(uint8_t(word & 0xFFu)));
    unsigned mode = word >> 8;
    // 0xFF in the high byte is the sign extension of a plain negative count, not a mode.
    key.minor = mode == 1;
    return key;
}

int encodeKey(int sharps, bool minor) {
    return (minor ? 0x100 : 0) | (uint8_t(int8_t(sharps)));
}

int tonicStep(const KeySig& key) {
    if (!key.linear) return 0;
    return floorMod(key.sharps * 4 + (key.minor ? 5 : 0), 7);
}

int keyAccidental(const KeySig& key, int degree) {
    if (!key.linear) return 0;
    degree = floorMod(degree, 7);
    int acc = 0;
    for (int i = 0; i < 7; ++i) {
        if (key.sharps > 0 && kSharpOrder[i] == degree) acc += passes(key.sharps, i);
        if (key.sharps < 0 && kFlatOrder[i] == degree) acc -= passes(-key.sharps, i);
    }
    return acc;
}

Transposition decodeTransposition(uint16_t word) {
    Transposition t;
    t.keepKey = word & 0x4000u;
    if (word & 0x2000u) {
        t.chromatic = true;
        t.steps = int(int8_t(uint8_t(word & 0xFFu)));
        t.alteration = signedBits(word >> 8, 4);
    } else {
        t.keyOffset = signedBits(word, 6);
        t.steps = signedBits(word >> 6, 6);
    }
    return t;
}

int displayedKey(int concertKeyWord, uint16_t transpositionWord) {
    KeySig key = decodeKey(concertKeyWord);
    int concert = key.linear ? encodeKey(key.sharps, key.minor) : (concertKeyWord & 0xFFFF);
    if (!key.linear || (transpositionWord & 0x3FFFu) == 0) return concert;
    Transposition t = decodeTransposition(transpositionWord);
    if (t.chromatic) return concert;
    int sharps = key.sharps + t.keyOffset;
    if (!t.keepKey) {
        while (sharps > 7)
            sharps -= 12;
        while (sharps < -7)
            sharps += 12;
    }
    if (sharps > 127 || sharps < -128) sharps = key.sharps; // cannot be written in the word
    return encodeKey(sharps, key.minor);
}

int storedKey(int measure, int) {
    return measure >= 1 ? Word(TheStore().Find(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0}), 2) : 0;
}

} // namespace host::music

// The kit's key-signature call.
extern "C" int16_t FX_GetKeySig(int16_t measure, int16_t staff, int16_t selector, void*, uint32_t) {
    HOST_KIT_CALL(FX_GetKeySig);
    if (measure < 1) return 0;
    const int concert = host::music::storedKey(measure, staff);
    if (selector == 0 || staff <= 0) return int16_t(concert);
    uint16_t transposition = Word(host::TheStore().Find(host::TAG_STAFF_SPEC, {uint32_t(staff), 0, 0}), 20);
    return int16_t(host::music::displayedKey(concert, transposition));
}

HOST_REQUIRE_KIT_CALLS(kMusicCalls, PDK_CALLS_MUSIC)
