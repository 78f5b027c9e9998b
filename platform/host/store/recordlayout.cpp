// Rendering and absorbing layouts, choosing one, and reading named fields.
#include "recordlayout.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace host {

bool RenderSegments(const Layout& layout, const Bytes& canonical, Bytes& out) {
    // Bytes that no segment covers read as 0. The size allocates the buffer, so a layout of any
    // size (-1) needs a render function of its own.
    out.assign(size_t(layout.size), 0);
    for (const Segment& s : layout.segments) {
        // Both ends of the copy are checked: with a canonical image of 20 bytes, a segment of 4 at
        // offset 16 fits and one at 18 does not. On false, `out` may already hold earlier
        // segments.
        if (size_t(s.canonicalOffset) + s.length > canonical.size() ||
            s.layoutOffset + s.length > layout.size)
            return false;
        std::memcpy(out.data() + s.layoutOffset, canonical.data() + s.canonicalOffset, s.length);
    }
    return true;
}

// Canonical bytes outside the segments keep their values, so a save through a narrow layout
// preserves the fields it does not carry. The last parameter is unused here but keeps the
// signature that AbsorbFn asks for.
bool AbsorbSegments(const Layout& layout, const uint8_t* in, int32_t size, Bytes& canonical, bool) {
    if (size != layout.size) return false;
    for (const Segment& s : layout.segments) {
        if (size_t(s.canonicalOffset) + s.length > canonical.size() || s.layoutOffset + s.length > size)
            return false;
        std::memcpy(canonical.data() + s.canonicalOffset, in + s.layoutOffset, s.length);
    }
    return true;
}

bool Render(const Layout& layout, const Bytes& canonical, Bytes& out) {
    return layout.render ? layout.render(layout, canonical, out) : RenderSegments(layout, canonical, out);
}

bool Absorb(const Layout& layout, const uint8_t* in, int32_t size, Bytes& canonical, bool fresh) {
    // Defaults go in before the write, so the written bytes override them and they remain only
    // where the layout carries nothing.
    if (fresh && layout.freshDefaults) layout.freshDefaults(canonical);
    return layout.absorb ? layout.absorb(layout, in, size, canonical, fresh)
                         : AbsorbSegments(layout, in, size, canonical, fresh);
}

namespace {
// One pass tracks both the newest layout at or below the version and the oldest of all as the
// fallback. With layouts from versions 1, 5 and 9, version 7 gets 5 and version 0 gets 1. With
// textOnly set, the result is null when no layout has a negative size.
const Layout* ByVersion(std::span<const Layout> layouts, uint32_t version, bool textOnly) {
    const Layout* best = nullptr;
    const Layout* oldest = nullptr;
    for (const Layout& l : layouts) {
        if (textOnly && l.size >= 0) continue;
        if (!oldest || l.fromVersion < oldest->fromVersion) oldest = &l;
        if (l.fromVersion <= version && (!best || l.fromVersion > best->fromVersion)) best = &l;
    }
    return best ? best : oldest;
}

// The first layout of the size is taken whatever its version, and only a newer one that the
// version reaches replaces it, so layouts sharing a size must be listed oldest first. Listed from
// versions 3 and 8, version 5 keeps 3 and version 8 moves on to 8.
const Layout* BySize(std::span<const Layout> layouts, int32_t size, uint32_t version) {
    const Layout* best = nullptr;
    for (const Layout& l : layouts) {
        if (l.size != size) continue;
        // Two layouts of one size: the version word decides.
        if (!best || (l.fromVersion <= version && l.fromVersion > best->fromVersion)) best = &l;
    }
    return best;
}
} // namespace

const Layout* LayoutForLoad(std::span<const Layout> layouts, int32_t size, uint32_t version) {
    if (layouts.empty()) return nullptr;
    if (const Layout* l = BySize(layouts, size, version)) return l;
    if (const Layout* l = ByVersion(layouts, version, true)) return l;
    // The layout returned here has another size than the one asked for, so a caller must go by the
    // layout's own size.
    return ByVersion(layouts, version, false);
}

const Layout* LayoutForSave(std::span<const Layout> layouts, int32_t size, uint32_t version) {
    if (layouts.empty()) return nullptr;
    if (const Layout* l = BySize(layouts, size, version)) return l;
    // Unlike a load, a save does not fall back to a sized layout: AbsorbSegments accepts only
    // bytes of exactly the layout's size.
    return ByVersion(layouts, version, true);
}

int FieldWidth(FieldType type) {
    switch (type) {
    case FieldType::I8:
    case FieldType::U8:
        return 1;
    case FieldType::I16:
    case FieldType::U16:
        return 2;
    case FieldType::I32:
    case FieldType::U32:
        return 4;
    }
    return 1;
}

int64_t ReadField(const Bytes& image, uint16_t offset, FieldType type) {
    int width = FieldWidth(type);
    // A field past the end of the image reads as 0, which the caller cannot tell from a stored 0.
    if (size_t(offset) + width > image.size()) return 0;
    const uint8_t* p = image.data() + offset;
    switch (type) {
    case FieldType::I8:
        return int8_t(p[0]);
    case FieldType::U8:
        return p[0];
    case FieldType::I16: {
        int16_t v;
        // Copied with memcpy because a field's offset need not be aligned for its type.
        std::memcpy(&v, p, 2);
        return v;
    }
    case FieldType::U16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case FieldType::I32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case FieldType::U32: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
    return 0;
}

// Bounds and range are checked before any byte changes, so false leaves the image as it was, and
// the image never grows. The value 200 is refused for I8 but stored for U8.
bool WriteField(Bytes& image, uint16_t offset, FieldType type, int64_t value) {
    int width = FieldWidth(type);
    if (size_t(offset) + width > image.size()) return false;
    uint8_t* p = image.data() + offset;
    switch (type) {
    case FieldType::I8:
        if (value < INT8_MIN || value > INT8_MAX) return false;
        p[0] = uint8_t(int8_t(value));
        return true;
    case FieldType::U8:
        if (value < 0 || value > UINT8_MAX) return false;
        p[0] = uint8_t(value);
        return true;
    case FieldType::I16: {
        if (value < INT16_MIN || value > INT16_MAX) return false;
        int16_t v = int16_t(value);
        std::memcpy(p, &v, 2);
        return true;
    }
    case FieldType::U16: {
        if (value < 0 || value > UINT16_MAX) return false;
        uint16_t v = uint16_t(value);
        std::memcpy(p, &v, 2);
        return true;
    }
    case FieldType::I32: {
        if (value < INT32_MIN || value > INT32_MAX) return false;
        int32_t v = int32_t(value);
        std::memcpy(p, &v, 4);
        return true;
    }
    case FieldType::U32: {
        if (value < 0 || value > UINT32_MAX) return false;
        uint32_t v = uint32_t(value);
        std::memcpy(p, &v, 4);
        return true;
    }
    }
    return false;
}

namespace {
// Names of generated fields live as long as the process; one string per offset and kind.
const char* GeneratedName(const char* stem, uint16_t offset) {
    static std::mutex lock;
    static std::map<std::string, std::string> names;
    std::lock_guard<std::mutex> hold(lock);
    std::string name = stem + std::to_string(offset);
    // emplace returns the string already there when the name is known. Map nodes do not move when
    // others are added, so the pointer stays valid after the lock is released.
    return names.emplace(name, name).first->second.c_str();
}
} // namespace

// With size 8, a U16 at 0 and a U8 at 4, the gaps become word2, word5 and byte7: a word starts at
// any free byte whose neighbour is free too, even at an odd offset. A negative size yields just
// the named fields.
std::vector<Field> CoveringFields(std::span<const Field> named, int32_t size) {
    std::vector<bool> covered(size_t(std::max(size, 0)), false);
    std::vector<Field> fields;
    for (const Field& f : named) {
        fields.push_back(f);
        // A named field may reach past `size`; the bound keeps the marks inside `covered`.
        for (int i = 0; i < FieldWidth(f.type) && f.offset + i < size; ++i)
            covered[f.offset + i] = true;
    }
    for (int32_t i = 0; i < size;) {
        if (covered[i]) {
            ++i;
        } else if (i + 1 < size && !covered[i + 1]) {
            fields.push_back({GeneratedName("word", uint16_t(i)), uint16_t(i), FieldType::I16});
            i += 2;
        } else {
            fields.push_back({GeneratedName("byte", uint16_t(i)), uint16_t(i), FieldType::U8});
            ++i;
        }
    }
    // The sort is stable, so named fields that share an offset keep the order they were given in.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const Field& a, const Field& b) { return a.offset < b.offset; });
    return fields;
}

std::string HexText(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Documents hold most of their records as hex: the digits are decoded and checked by arithmetic
// alone, with one test at the end, so the loop has no branch and the compiler may vectorize it.
bool ParseHex(std::string_view text, Bytes& out) {
    if (text.size() % 2) return false;
    Bytes bytes(text.size() / 2);
    const auto* digits = reinterpret_cast<const unsigned char*>(text.data());
    // Unsigned subtraction wraps for characters below the range, so one comparison tests both
    // ends. Setting bit 0x20 folds A-F onto a-f.
    auto isHex = [](unsigned c) { return unsigned(c - '0' < 10u) | unsigned((c | 0x20u) - 'a' < 6u); };
    // The shift by 6 is 0 for digits and 1 for letters: '7' (0x37) gives 7 and 'f' (0x66) gives 6
    // + 9 = 15. Other characters give meaningless values, which the test of `good` discards.
    auto value = [](unsigned c) { return (c & 0xFu) + 9u * (c >> 6); }; // for a hex digit
    unsigned good = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned hi = digits[2 * i], lo = digits[2 * i + 1];
        good &= isHex(hi) & isHex(lo);
        bytes[i] = uint8_t(value(hi) << 4 | value(lo));
    }
    if (!good) return false;
    // `out` is replaced only on success, so a failed parse leaves the caller's bytes alone. Empty
    // text succeeds with no bytes.
    out = std::move(bytes);
    return true;
}

} // namespace host
