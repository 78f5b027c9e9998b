// Raw texts: the characters of a host text (with its caret commands) under a text tag and a text
// number, kept by the host as UTF-16. Sizes passed to the host are in bytes.
#pragma once
#include "pdk_types.h"

// Shared result buffers of the text getters; a result stays valid until the next getter using the
// same buffer, so callers copy it at once.
constexpr int RAWTEXT_UNITS = 1000;
constexpr int RAWTEXT_BYTES = 1000;
extern unsigned short urawtxt[RAWTEXT_UNITS];
extern char arawtxt[RAWTEXT_BYTES];

// Text tags.
constexpr unsigned int TAG_RAWTEXT_BLOCK = MAKETAG('t', 'x', 'b', 'l');
constexpr unsigned int TAG_RAWTEXT_EXPRESSION = MAKETAG('t', 'x', 'x', 'p');
constexpr unsigned int TAG_RAWTEXT_VERSE = MAKETAG('t', 'x', 'v', 'e');
constexpr unsigned int TAG_RAWTEXT_CHORUS = MAKETAG('t', 'x', 'c', 'h');
constexpr unsigned int TAG_RAWTEXT_SECTION = MAKETAG('t', 'x', 's', 'e');

// Loads raw text {id, inci} into buffer (capacity units); the text always comes back terminated,
// cut to capacity - 1 units when longer. True when the record loaded.
bool fx_getrawtext(short id, unsigned short* buffer, int capacity, unsigned int tag, int inci);
// The record's bytes unconverted, terminated within size bytes.
bool fx_getraw8bittext(short id, char* buffer, int size, unsigned int tag, int inci);
// The raw text (at most 999 characters) in Mac OS Roman, terminated within size bytes; empty when
// the load fails or a character has no Mac OS Roman form. `version` has no effect.
bool fx_getrawtext(short id, char* buffer, int size, unsigned int tag, int inci, unsigned int version);

// Saves text at {id, 0}, or creates a new raw text when id is -1; id receives the number used.
bool fx_putrawtext(short& id, const unsigned short* text, unsigned int tag);
// The same for an 8-bit text in the system text encoding.
bool fx_putrawtext(short& id, const char* text, unsigned int tag);

// The key {cmper, inci} of an 'other' record, as the kit takes it.
EDataID OtherRecordKey(int cmper, int inci);

// Saves a record at {number, 0}, or creates one with a number the host chooses when number is -1;
// number receives the number used.
bool SaveOrCreateNumbered(unsigned int tag, short& number, const void* data, int32_t size,
                          unsigned int version);

// The text type of a 2004 text block for a raw-text tag: its last two characters.
unsigned short ExtractRecordTag(unsigned int tag);
// The raw-text tag of a 2004 text block's text type: 'tx' followed by the type.
constexpr unsigned int RawTextTagOfType(unsigned short type) {
    return (unsigned int)('t') << 24 | (unsigned int)('x') << 16 | type;
}
