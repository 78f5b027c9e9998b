// Arrays in runs of 12-byte records.
#include "otarray.h"

#include "fxcalls.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChunk = 12;
// The highest inci a run can reach; a scan never goes past it, whatever the host answers.
constexpr int kLastInci = 32767;

EDataID AtInci(const EDataID* key, int inci) {
    EDataID k = *key;
    k.other.inci = int16_t(inci);
    return k;
}

bool LoadChunk(unsigned int tag, const EDataID* key, int inci, unsigned char (&chunk)[kChunk]) {
    std::memset(chunk, 0, sizeof chunk);
    EDataID k = AtInci(key, inci);
    int32_t size = kChunk;
    return FX_LoadEData(tag, &k, chunk, &size, FX_VERSION) != 0;
}

// The first inci from `from` upward that does not load.
int EndOfRun(unsigned int tag, const EDataID* key, int from) {
    unsigned char chunk[kChunk];
    int inci = from;
    while (inci <= kLastInci && LoadChunk(tag, key, inci, chunk))
        ++inci;
    return inci;
}

// Deletes the records [from, end) from the highest down, so no later inci moves under us.
void DeleteRun(unsigned int tag, const EDataID* key, int from) {
    for (int inci = EndOfRun(tag, key, from) - 1; inci >= from; --inci) {
        EDataID k = AtInci(key, inci);
        FX_DeleteEData(tag, &k, FX_VERSION);
    }
}

} // namespace

int OtArray_GetSize(unsigned int tag, const EDataID* key, int itemSize, bool stopAtEmpty) {
    if (!key || itemSize < 1 || itemSize > kChunk) return 0;
    const int perChunk = kChunk / itemSize;
    int count = 0;
    unsigned char chunk[kChunk];
    for (int inci = key->other.inci; inci <= kLastInci && LoadChunk(tag, key, inci, chunk); ++inci) {
        if (!stopAtEmpty) {
            count += perChunk;
            continue;
        }
        for (int i = 0; i < perChunk; ++i) {
            const unsigned char* item = chunk + i * itemSize;
            if (std::all_of(item, item + itemSize, [](unsigned char b) { return b == 0; })) return count;
            ++count;
        }
    }
    return count;
}

bool OtArray_Load(unsigned int tag, const EDataID* key, short count, int itemSize, void* data) {
    if (itemSize < 0) return false;
    if (count < 1) return true;
    if (!key || (!data && itemSize > 0)) return false;
    auto* out = static_cast<unsigned char*>(data);
    long wanted = long(count) * itemSize;
    unsigned char chunk[kChunk];
    for (int inci = key->other.inci; wanted > 0; ++inci) {
        if (inci > kLastInci || !LoadChunk(tag, key, inci, chunk)) return false;
        long n = std::min<long>(wanted, kChunk);
        std::memcpy(out, chunk, size_t(n));
        out += n;
        wanted -= n;
    }
    return true;
}

bool OtArray_Save(unsigned int tag, const EDataID* key, short count, int itemSize, void* data) {
    if (!key || itemSize < 0) return false;
    long bytes = count < 1 ? 0 : long(count) * itemSize;
    if (bytes > 0 && !data) return false;
    const int first = key->other.inci;
    const long chunks = (bytes + kChunk - 1) / kChunk;
    if (first + chunks - 1 > kLastInci) return false;
    // Written before the old tail goes, so a save the host refuses part-way keeps what was there.
    const auto* in = static_cast<const unsigned char*>(data);
    for (long c = 0; c < chunks; ++c) {
        unsigned char chunk[kChunk] = {};
        long n = std::min<long>(bytes - c * kChunk, kChunk);
        std::memcpy(chunk, in + c * kChunk, size_t(n));
        EDataID k = AtInci(key, first + int(c));
        if (!FX_SaveEData(tag, &k, chunk, kChunk, FX_VERSION)) return false;
    }
    DeleteRun(tag, key, first + int(chunks));
    return true;
}

bool OtArray_Delete(unsigned int tag, const EDataID* key) {
    if (!key) return false;
    DeleteRun(tag, key, key->other.inci);
    return true;
}
