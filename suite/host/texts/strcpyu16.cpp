// UTF-16 and wide text copies.
#include "strcpyu16.h"

// Copies text unit by unit between 16-bit and wide characters and closes each result with a zero;
// a null source gives an empty text, except in wchar2eUniChar16, which returns null.
void strcpyu16(unsigned short* dst, const unsigned short* src, int n) {
    if (!dst || n < 1) return;
    int i = 0;
    if (src)
        for (; i < n - 1 && src[i] != 0; ++i)
            dst[i] = src[i];
    // An n of 1 skips the loop and writes just the terminator.
    dst[i] = 0;
}

unsigned short* wchar2eUniChar16(const wchar_t* s) {
    static unsigned short buffer[500];
    if (!s) return nullptr;
    int i = 0;
    for (; i < 499 && s[i] != 0; ++i)
        buffer[i] = static_cast<unsigned short>(s[i]);
    buffer[i] = 0;
    return buffer;
}

void cpyeUniChar16towchar(wchar_t* dst, const unsigned short* src) {
    if (!dst) return;
    int i = 0;
    if (src)
        for (; src[i] != 0; ++i)
            dst[i] = static_cast<wchar_t>(src[i]);
    dst[i] = 0;
}
