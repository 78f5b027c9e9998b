// Text-block getters and putters.
#include "textblock.h"

#include "txtstripcarets.h"
#include "fxcalls.h"

#include <cstring>

namespace {

// A text block names its raw text by number, and the getters and putters follow that link in
// opposite orders. A getter loads the block first, since it supplies the raw-text number and, in
// the 2004 layout, the type that makes up the tag; the text then lands in urawtxt or arawtxt. A
// putter stores the raw text first, so that a newly created number is already in the block when
// the block is saved. The Block type parameter selects the layout through its size.
template <typename Block> bool LoadBlock(short block, Block& tb) {
    EDataID key = OtherRecordKey(block, 0);
    int32_t size = sizeof(Block);
    tb = Block{};
    if (FX_LoadEData(TAG_TEXTBLOCK, &key, &tb, &size, FX_VERSION) != 0) return true;
    // Drops anything a failed load may have written, so that CopyOut hands on a cleared block.
    tb = Block{};
    return false;
}

template <typename Block> void CopyOut(const Block& tb, Block* out) {
    if (out) std::memcpy(out, &tb, sizeof(Block));
}

template <typename Block> bool StoreBlock(short& block, const Block& tb, unsigned int version) {
    return SaveOrCreateNumbered(TAG_TEXTBLOCK, block, &tb, sizeof(Block), version);
}

// The raw-text number is a packed field: handed to fx_putrawtext through a local.
template <typename Block, typename Text> void StoreRawText(Block& tb, const Text* text, unsigned int tag) {
    short raw = tb.rawText;
    fx_putrawtext(raw, text, tag);
    tb.rawText = raw;
}

unsigned short* Utf16Text(short raw, unsigned int tag, bool loaded, bool strip) {
    // The shared buffer may still hold an earlier getter's text, and when the block did not load
    // the test below skips the load that would replace it.
    urawtxt[0] = 0;
    if (loaded && fx_getrawtext(raw, urawtxt, RAWTEXT_UNITS, tag, 0) && strip) txt_strip_carets(urawtxt);
    return urawtxt;
}

char* RomanText(short raw, unsigned int tag, bool loaded, bool strip) {
    arawtxt[0] = 0;
    if (loaded && fx_getrawtext(raw, arawtxt, RAWTEXT_BYTES, tag, 0, FX_VERSION) && strip)
        txt_strip_carets(arawtxt);
    return arawtxt;
}

} // namespace

unsigned short* fx_gettextblock_utf16(short block, bool strip, EDTTextBlock* out) {
    EDTTextBlock tb;
    bool loaded = LoadBlock(block, tb);
    CopyOut(tb, out);
    // This layout is read without a text type, so the tag is fixed, unlike in the 2004 getters.
    return Utf16Text(tb.rawText, TAG_RAWTEXT_BLOCK, loaded, strip);
}

char* fx_gettextblock(short block, bool strip, EDTTextBlock* out) {
    EDTTextBlock tb;
    bool loaded = LoadBlock(block, tb);
    CopyOut(tb, out);
    return RomanText(tb.rawText, TAG_RAWTEXT_BLOCK, loaded, strip);
}

char* fx_gettextblock2004(short block, bool strip, EDTTextBlock2004* out) {
    EDTTextBlock2004 tb;
    bool loaded = LoadBlock(block, tb);
    CopyOut(tb, out);
    return RomanText(tb.rawText, RawTextTagOfType(tb.textType), loaded, strip);
}

unsigned short* fx_gettextblock2004_utf16(short block, bool strip, EDTTextBlock2004* out) {
    EDTTextBlock2004 tb;
    bool loaded = LoadBlock(block, tb);
    CopyOut(tb, out);
    return Utf16Text(tb.rawText, RawTextTagOfType(tb.textType), loaded, strip);
}

bool fx_puttextblock(short& block, EDTTextBlock& tb, const char* text) {
    StoreRawText(tb, text, TAG_RAWTEXT_BLOCK);
    return StoreBlock(block, tb, FX_VERSION);
}

bool fx_puttextblock2004(short& block, EDTTextBlock2004& tb, const char* text, unsigned int tag) {
    // A type already in the block wins over the tag: a block of type 'bl' stores under 'txbl' even
    // when the tag is 'txve'.
    if (tb.textType == 0) tb.textType = ExtractRecordTag(tag);
    StoreRawText(tb, text, RawTextTagOfType(tb.textType));
    return StoreBlock(block, tb, FX_VERSION_TEXTBLOCK_2004);
}

bool fx_puttextblock2004(short& block, EDTTextBlock2004& tb, const char* text) {
    // There is no tag to fall back on here, so the caller must have set textType before the call.
    StoreRawText(tb, text, RawTextTagOfType(tb.textType));
    return StoreBlock(block, tb, FX_VERSION);
}

bool fx_puttextblock2004(short& block, EDTTextBlock2004& tb, const unsigned short* text, unsigned int tag) {
    if (tb.textType == 0) tb.textType = ExtractRecordTag(tag);
    StoreRawText(tb, text, RawTextTagOfType(tb.textType));
    return StoreBlock(block, tb, FX_VERSION);
}
