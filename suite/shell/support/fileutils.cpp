// The shell's file utilities.
#include "fileutils.h"

#include <cstdio>
#include <cstring>

#include "fxcalls.h"

// Turns platform names and length-prefixed texts into zero-terminated C strings, and tests,
// trashes or deletes files by path. The functions share no state and call none of each other; a
// null path gives false. The UTF-8 buffer takes four bytes per code unit plus the terminator, more
// than any name needs, so the loop writes without checking room.
char* Utf8Encode(HFSUniStr255 const& name) {
    const size_t n = name.length < 255 ? name.length : 255;
    char* out = new char[4 * n + 1];
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = name.unicode[i];
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 1 >= n || name.unicode[i + 1] < 0xDC00 || name.unicode[i + 1] >= 0xE000) {
                delete[] out;
                return nullptr;
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i uses up the low
            // half, which the next pass would otherwise refuse as a lone one.
            c = 0x10000 + ((c - 0xD800) << 10) + (name.unicode[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c < 0xE000) {
            delete[] out;
            return nullptr;
        }
        if (c < 0x80) {
            out[at++] = char(c);
        } else if (c < 0x800) {
            out[at++] = char(0xC0 | (c >> 6));
            out[at++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[at++] = char(0xE0 | (c >> 12));
            out[at++] = char(0x80 | ((c >> 6) & 0x3F));
            out[at++] = char(0x80 | (c & 0x3F));
        } else {
            out[at++] = char(0xF0 | (c >> 18));
            out[at++] = char(0x80 | ((c >> 12) & 0x3F));
            out[at++] = char(0x80 | ((c >> 6) & 0x3F));
            out[at++] = char(0x80 | (c & 0x3F));
        }
    }
    out[at] = 0;
    return out;
}

bool MoveToTrash(char* path) {
    return path && MacFiles_MoveToTrash(path, FX_VERSION) != 0;
}

bool DeleteImmediately(char* path) {
    return path && std::remove(path) == 0;
}

bool FileExists(char const* path) {
    if (!path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void p2c(char* dst, unsigned char const* pascalText) {
    if (!dst) return;
    const size_t n = pascalText ? pascalText[0] : 0;
    // A null or empty source still leaves dst a valid empty string.
    if (n) std::memcpy(dst, pascalText + 1, n);
    dst[n] = 0;
}
