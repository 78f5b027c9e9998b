// One layout in which the kit hands out a tag's records, and the named fields of a canonical record.
// The store keeps one canonical image per key; a layout renders its bytes from that image and
// absorbs bytes written through it back into the image, so every layout sees the same fields.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

using Bytes = std::vector<uint8_t>;

// A run of bytes a layout shares with the canonical image.
struct Segment {
    uint16_t layoutOffset;
    uint16_t canonicalOffset;
    uint16_t length;
};

struct Layout;
// Renders the layout from a canonical image; false when it cannot (the load is then refused).
using RenderFn = bool (*)(const Layout& layout, const Bytes& canonical, Bytes& out);
// Absorbs bytes written through the layout into the canonical image (already sized; `fresh` when the
// record did not exist before); false refuses the write.
using AbsorbFn = bool (*)(const Layout& layout, const uint8_t* in, int32_t size, Bytes& canonical,
                          bool fresh);

struct Layout {
    const char* name;     // the layout's record type, for messages
    int32_t size;         // its byte size (-1: any size, for layouts of texts)
    uint32_t fromVersion; // the lowest version word that asks for it when the size does not decide
    std::span<const Segment> segments;
    RenderFn render; // both null: copy the segments
    AbsorbFn absorb;
    void (*freshDefaults)(Bytes& canonical) = nullptr; // fills a new record before a write through it
};

// Copies the layout's segments; the generic render and absorb.
bool RenderSegments(const Layout& layout, const Bytes& canonical, Bytes& out);
bool AbsorbSegments(const Layout& layout, const uint8_t* in, int32_t size, Bytes& canonical, bool fresh);

bool Render(const Layout& layout, const Bytes& canonical, Bytes& out);
bool Absorb(const Layout& layout, const uint8_t* in, int32_t size, Bytes& canonical, bool fresh);

// The layout a load or save asks for: the one whose size is `size` (a text layout when none fits),
// else the newest at or below `version`, else the oldest. Null when the tag has no layouts, and for
// a save whose size fits none.
const Layout* LayoutForLoad(std::span<const Layout> layouts, int32_t size, uint32_t version);
const Layout* LayoutForSave(std::span<const Layout> layouts, int32_t size, uint32_t version);

enum class FieldType : uint8_t { I8, U8, I16, U16, I32, U32 };
int FieldWidth(FieldType type);

// A named field of the canonical image.
struct Field {
    const char* name;
    uint16_t offset;
    FieldType type;
};

// A field as the document and the dump show it: its value, read and written in host byte order.
int64_t ReadField(const Bytes& image, uint16_t offset, FieldType type);
// False when the value does not fit the field's type.
bool WriteField(Bytes& image, uint16_t offset, FieldType type, int64_t value);

// The named fields followed by 16-bit words ("word<offset>", signed) and single bytes
// ("byte<offset>") for every byte no named field covers, in offset order: every byte exactly once.
std::vector<Field> CoveringFields(std::span<const Field> named, int32_t size);

// Bytes as lowercase hex digit pairs, and back (false for anything else).
std::string HexText(const Bytes& bytes);
bool ParseHex(std::string_view text, Bytes& out);

} // namespace host
