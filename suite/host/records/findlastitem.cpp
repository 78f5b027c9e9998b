// Small record and list utilities.
#include "findlastitem.h"

#include "fxcalls.h"

#include <algorithm>

namespace {

bool LoadAt(unsigned int tag, EDataID& key, void* buffer, int size) {
    // The size goes to the host by pointer; a fresh copy for each call keeps the caller's size
    // unchanged.
    int32_t s = size;
    return FX_LoadEData(tag, &key, buffer, &s, FX_VERSION) != 0;
}

bool NextAfter(unsigned int tag, EDataID& key, void* buffer, int size) {
    int32_t s = size;
    return FX_NextEData(tag, &key, buffer, &s, FX_VERSION) != 0;
}

} // namespace

int FindLastItem(unsigned int tag, int size, short stride, void* buffer, int first) {
    EDataID key{};
    key.other.cmper = uint16_t(first);
    // Without a record at first there is nothing to gallop from. The 0 returned here can also be a
    // real answer when first is 0 and no later record exists.
    if (!LoadAt(tag, key, buffer, size)) return 0;
    uint16_t last = key.other.cmper;
    // A stride below 1 would never move: walk record by record instead.
    while (stride > 0) {
        // The sum wraps at 16 bits: 65530 + 10 gives 4, which is below last and ends the gallop.
        uint16_t next = uint16_t(last + stride);
        if (next < last) break;
        EDataID probe{};
        probe.other.cmper = next;
        // A probe may land in a gap, so a failed load falls through to the next record after it.
        // With stride 10 from 1, a missing 11 moves the probe on to, say, 14.
        if (!LoadAt(tag, probe, buffer, size) && !NextAfter(tag, probe, buffer, size)) break;
        // Each pass must raise last, or the loop would not end.
        if (probe.other.cmper <= last) break;
        last = probe.other.cmper;
    }
    EDataID walk{};
    walk.other.cmper = last;
    // The gallop can stop short of the end, for example at the 16-bit wrap, so the rest is walked
    // one record at a time. The buffer is reused by every call.
    while (NextAfter(tag, walk, buffer, size))
        last = walk.other.cmper;
    return last;
}

const char* TagToString(int tag) {
    static char text[5];
    unsigned t = unsigned(tag);
    // The two 16-bit halves change places while the bytes within each keep their order: 0x41424344
    // reads "CDAB".
    text[0] = char((t >> 8) & 0xFF);
    text[1] = char(t & 0xFF);
    text[2] = char((t >> 24) & 0xFF);
    text[3] = char((t >> 16) & 0xFF);
    text[4] = 0;
    return text;
}

char* MakeGoodMenuString(char* s) {
    return s;
}

void MVLog(const char*) {}
void MVLog(const char*, int) {}

bool IntLessThan(const int& a, const int& b) {
    return a < b;
}

void SortIntVector(std::vector<int>& v) {
    std::sort(v.begin(), v.end(), IntLessThan);
}

bool IntVectorContains(std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
