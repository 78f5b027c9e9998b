// Raw texts through the kit's record calls.
#include "rawtext.h"

#include "ansistring.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxstring.h"
#include "keptlyrictexts.h"

#include <algorithm>
#include <cstring>

// Raw texts pass between caller buffers and host records addressed by number and inci, as UTF-16
// units or as plain bytes. The Mac OS Roman getter loads through the UTF-16 one and converts
// afterwards, and the 8-bit putter widens its text and hands it to the UTF-16 putter. Both putters
// end in SaveOrCreateNumbered, which chooses between save and create and reports the number back.
unsigned short urawtxt[RAWTEXT_UNITS];
char arawtxt[RAWTEXT_BYTES];

namespace {

// Whatever the record held (an odd byte count, no terminator, more than fits), the text ends
// inside the buffer.
void TerminateUnits(unsigned short* buffer, int capacity, int32_t bytesLoaded) {
    // 7 bytes give 3 whole units; 2000 bytes in a buffer of 1000 units give 1000, cut to 999 for
    // the terminator.
    int32_t units = std::clamp<int32_t>(bytesLoaded / 2, 0, capacity - 1);
    buffer[units] = 0;
}

} // namespace

bool fx_getrawtext(short id, unsigned short* buffer, int capacity, unsigned int tag, int inci) {
    if (!buffer || capacity < 1) return false;
    EDataID key = OtherRecordKey(id, inci);
    int32_t size = int32_t(capacity) * 2;
    bool ok = FX_LoadEData(tag, &key, buffer, &size, FX_VERSION) != 0;
    // After a failed load size says nothing about the buffer, so 0 is passed and the text comes
    // back empty.
    TerminateUnits(buffer, capacity, ok ? size : 0);
    return ok;
}

bool fx_getraw8bittext(short id, char* buffer, int size, unsigned int tag, int inci) {
    if (!buffer || size < 1) return false;
    EDataID key = OtherRecordKey(id, inci);
    int32_t got = size;
    bool ok = FX_LoadEData(tag, &key, buffer, &got, FX_VERSION) != 0;
    buffer[std::clamp<int32_t>(ok ? got : 0, 0, size - 1)] = 0;
    return ok;
}

bool fx_getrawtext(short id, char* buffer, int size, unsigned int tag, int inci, unsigned int version) {
    unsigned short scratch[RAWTEXT_UNITS];
    // Loading into scratch first lets a call with a null buffer still learn whether the record
    // loads.
    bool ok = fx_getrawtext(id, scratch, RAWTEXT_UNITS, tag, inci);
    if (!buffer || size < 1) return ok;
    buffer[0] = 0;
    if (!ok) return false;
    AnsiString roman = eu16stringToAnsiString(eu16string(scratch));
    // strncpy writes no terminator when the text fills all size bytes, hence the next line.
    std::strncpy(buffer, roman.std_str().c_str(), size_t(size));
    buffer[size - 1] = 0;
    return true;
}

bool fx_putrawtext(short& id, const unsigned short* text, unsigned int tag) {
    if (!text) return false;
    // Bytes, the terminator included: the host keeps what it is given.
    int32_t size = int32_t((fx_strlen(text) + 1) * 2);
    return SaveOrCreateNumbered(tag, id, text, size, FX_VERSION);
}

bool fx_putrawtext(short& id, const char* text, unsigned int tag) {
    if (!text) return false;
    eu16string u(text);
    return fx_putrawtext(id, u.c_str(), tag);
}

EDataID OtherRecordKey(int cmper, int inci) {
    EDataID key{};
    key.other.cmper = uint16_t(cmper);
    key.other.inci = int16_t(inci);
    return key;
}

bool SaveOrCreateNumbered(unsigned int tag, short& number, const void* data, int32_t size,
                          unsigned int version) {
    EDataID key = OtherRecordKey(number == -1 ? 0xFFFF : number, 0);
    bool ok = number == -1 ? FX_CreateEData(tag, &key, data, size, version) != 0
                           : FX_SaveEData(tag, &key, data, size, version) != 0;
    // A number above 32767 turns negative here, and OtherRecordKey restores it: 40000 becomes
    // -25536 and then 40000 again.
    number = short(key.other.cmper);
    // Comes after the number is read back, because a create learns it only from the key.
    ForgetKeptLyricText(tag, number);
    return ok;
}

unsigned short ExtractRecordTag(unsigned int tag) {
    return (unsigned short)(tag & 0xFFFF);
}
