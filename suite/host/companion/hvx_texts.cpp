// Text blocks, staff names, caret stripping and typed measure numbers of the companion library.
#include "hvx_texts.h"

#include "fxgeneric.h"
#include "hvx_records.h"
#include "rawtext.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Reads and writes texts through two linked records: a text block holds the number of a raw text,
// and the characters are stored under that number. Staff names take the same path, from the staff
// specification to a block number to the raw text. The readers all return the one shared buffer
// arawtxt, so each call overwrites the text of the previous one, and a caller copies what it wants
// to keep. Caret stripping works in place on that buffer.
constexpr unsigned int SOTX = MAKETAG('S', 'O', 'T', 'X');
constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');
constexpr unsigned int SOMN = MAKETAG('S', 'O', 'M', 'N');
constexpr int MEASURE_NUMBER_REGION_SIZE = 350;

// atoi without its overflow: numbers beyond int are clamped.
int Number(const char* text) {
    // Text without leading digits gives 0. With a 64-bit long, "3000000000" is parsed in full and
    // then clamped to 2147483647.
    long v = std::strtol(text, nullptr, 10);
    return int(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Display numbers are never matched against a region here.
int StringToMeasNumber(const char*, const void*) {
    return 0;
}

} // namespace

char* pHVX_GetTextBlock(short block, short strip, EDTTextBlock2004* out) {
    arawtxt[0] = 0;
    EDTTextBlock2004 tb;
    bool ok = fx_loadother(SOTX, block, 0, &tb, sizeof tb);
    // A failed load is replaced by a zeroed record, so out never receives uninitialised bytes.
    if (!ok) tb = EDTTextBlock2004{};
    if (out) std::memcpy(out, &tb, sizeof tb);
    if (!ok) return arawtxt;
    pHVX_GetRawText(tb.rawText, arawtxt, RAWTEXT_BYTES, TAG_RAWTEXT_BLOCK);
    if (strip) pHVX_StripCarets(arawtxt, nullptr, nullptr, nullptr);
    return arawtxt;
}

short pHVX_SetTextBlock(short& block, EDTTextBlock2004& record, char* text) {
    short number = record.rawText;
    // The raw text goes first because the block must store its number, which the host may only
    // just have chosen. On failure the caller's record and block number stay as they were.
    if (!pHVX_SetRawText(number, text ? text : "", TAG_RAWTEXT_BLOCK)) return 0;
    record.rawText = number;
    if (block != -1) return fx_saveother(SOTX, block, 0, &record, sizeof record) ? 1 : 0;
    int cmper = 0xFFFF, inci = 0;
    if (!fx_createother(SOTX, cmper, inci, &record, sizeof record)) return 0;
    block = short(cmper);
    return 1;
}

char* pHVX_GetInstName(short staff) {
    EDTStaffSpec2014 spec;
    if (!fx_loadother(SOIS, staff, 0, &spec, sizeof spec)) {
        arawtxt[0] = 0;
        return arawtxt;
    }
    short full = spec.fullName, abbrev = spec.abbrevName;
    char* name = pHVX_GetTextBlock(full, 1, nullptr);
    // A full name made only of caret commands is empty after stripping, so it also falls back to
    // the abbreviation. The second call reuses arawtxt, which is fine because the first result is
    // empty.
    if (!*name) name = pHVX_GetTextBlock(abbrev, 1, nullptr);
    return name;
}

// Two cursors share the buffer; out never overtakes in, because each step writes at most one
// character for every one it reads. For example "^font(Times)^size(12)Vln^^1" leaves "Vln^1", with
// "Times" in font and "12" in size.
void pHVX_StripCarets(char* text, char* font, char* size, char* efx) {
    if (!text) return;
    const char* in = text;
    char* out = text;
    bool visible = false;
    while (*in) {
        if (in[0] == '^' && in[1] == '^') {
            *out++ = '^';
            in += 2;
            visible = true;
            continue;
        }
        if (*in == '^') {
            const char* name = in + 1;
            const char* open = name;
            // The argument ends at the first ')', so parentheses do not nest. If no '(' or ')'
            // follows, the scan reaches the end of the text and the rest is dropped.
            while (*open && *open != '(')
                ++open;
            const char* close = open;
            while (*close && *close != ')')
                ++close;
            if (!visible && *open == '(') {
                size_t len = size_t(open - name);
                char* capture = nullptr;
                if (len == 4 && std::strncmp(name, "font", 4) == 0) capture = font;
                if (len == 4 && std::strncmp(name, "size", 4) == 0) capture = size;
                if (len == 3 && std::strncmp(name, "efx", 3) == 0) capture = efx;
                if (capture) {
                    // Only the argument's characters are copied, so a caller that reads an output
                    // as a string zeroes all of it beforehand.
                    size_t n = size_t(close - open - 1);
                    if (n > size_t(HVX_CARET_ARG_MAX)) n = size_t(HVX_CARET_ARG_MAX);
                    std::memcpy(capture, open + 1, n);
                }
            }
            in = *close ? close + 1 : close;
            continue;
        }
        if (*in != '\r') {
            *out++ = *in == '\n' ? ' ' : *in;
            visible = true;
        }
        ++in;
    }
    *out = 0;
}

int pHVX_StringToMeasure(const char* text) {
    if (!text) return 0;
    if (text[0] == '#') return Number(text + 1);
    if (std::strchr(text, ':')) return 0;
    char region[MEASURE_NUMBER_REGION_SIZE];
    for (int n = 1; n < 0x8000 && fx_loadother(SOMN, n, 0, region, sizeof region); ++n)
        if (int m = StringToMeasNumber(text, region)) return m;
    return Number(text);
}
