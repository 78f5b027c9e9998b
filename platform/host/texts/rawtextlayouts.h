// Raw texts ('tx' followed by two characters, keyed {text number, inci}): kept as the UTF-16 units
// written (in host byte order, the size written kept), served as zero-terminated Mac OS Roman to
// loads and saves at version words below RAWTEXT_UTF16_VERSION.
#pragma once
#include <span>
#include <string>

#include "pdk_types.h"
#include "store/recordlayout.h"
#include "store/tagregistry.h"

namespace host {

// The first version word whose raw texts are UTF-16; the 8-bit callers pass 0x10000000.
constexpr uint32_t RAWTEXT_UTF16_VERSION = 0x11000000;

bool IsRawTextTag(EXTAG tag);
// The two text layouts: 8-bit Mac OS Roman, then UTF-16.
std::span<const Layout> RawTextLayouts();
// A raw-text tag's registry entry: other keys, not a list, the text layouts, no fixed size.
TagInfo RawTextTagInfo(EXTAG tag);
// The UTF-16 units of a record from a byte offset up to the first zero unit or the record's end.
std::u16string UnitsAt(const Bytes& record, size_t offset);

} // namespace host
