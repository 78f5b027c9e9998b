// Strings in records.
#include "otherstring.h"

#include "otarray.h"
#include "fxcalls.h"
#include "fxstring.h"
#include "rawtext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Stores strings in records in two forms: 8-bit text as one-byte items through the OtArray
// functions, without its zero, and UTF-16 text as a single record with it. Both loaders measure
// first, allocate room for a terminator of their own, then read, and release the buffer if that
// read fails.
bool fx_saveotherstring(unsigned int tag, int cmper, int inci, const char* text) {
    if (!text) return false;
    size_t length = std::strlen(text);
    if (length > 32767) return false;
    EDataID key = OtherRecordKey(cmper, inci);
    return OtArray_Save(tag, &key, short(length), 1, const_cast<char*>(text));
}

bool fx_loadotherstring(unsigned int tag, int cmper, int inci, char*& text) {
    EDataID key = OtherRecordKey(cmper, inci);
    int count = OtArray_GetSize(tag, &key, 1, true);
    text = static_cast<char*>(std::malloc(size_t(count) + 1));
    if (!text) return false;
    text[count] = 0;
    // The count must fit the short OtArray_Load takes. A count of 0 reads nothing and leaves the
    // empty string.
    if (count <= 32767 && OtArray_Load(tag, &key, short(count), 1, text)) return true;
    std::free(text);
    text = nullptr;
    return false;
}

bool fx_saveotherstring_UTF16(unsigned int tag, int cmper, int inci, const unsigned short* text) {
    if (!text) return false;
    EDataID key = OtherRecordKey(cmper, inci);
    int32_t size = int32_t((fx_strlen(text) + 1) * 2);
    return FX_SaveEData(tag, &key, text, size, FX_VERSION) != 0;
}

bool fx_loadotherstring_UTF16(unsigned int tag, int cmper, int inci, unsigned short*& text) {
    text = nullptr;
    EDataID key = OtherRecordKey(cmper, inci);
    int32_t size = 0;
    if (!FX_LoadEData(tag, &key, nullptr, &size, FX_VERSION) || size < 0) return false;
    // Room for every whole unit stored and a terminator of our own, whatever the record ends with.
    const int32_t units = size / 2;
    text = new unsigned short[size_t(units) + 1];
    // An odd last byte is dropped: 7 stored bytes give 3 units and a request for 6 bytes.
    int32_t got = units * 2;
    if (FX_LoadEData(tag, &key, text, &got, FX_VERSION)) {
        // Clamped so the terminator stays inside the buffer whatever size comes back.
        text[std::clamp<int32_t>(got / 2, 0, units)] = 0;
        return true;
    }
    delete[] text;
    text = nullptr;
    return false;
}
