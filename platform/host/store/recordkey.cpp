// Conversions between the kit's EDataID and the store's sortable keys.
#include "recordkey.h"

#include <cstdio>

#include "recordlayout.h"

namespace host {

// Only the parts the form uses are read and the rest of the key stays 0, so two IDs that differ
// just in unused parts give equal keys. StaffAt puts its EDU in the inci slot, which sorts records
// by staff, then measure, then position.
RecordKey KeyFromID(KeyForm form, const EDataID& id) {
    switch (form) {
    case KeyForm::Other:
        return {id.other.cmper, 0, id.other.inci};
    case KeyForm::Detail:
        return {id.detail.cmper1, id.detail.cmper2, id.detail.inci};
    case KeyForm::EntryDetail:
        return {id.entryDetail.entryNumber, 0, id.entryDetail.inci};
    case KeyForm::Global:
        return {id.global.id, 0, 0};
    case KeyForm::StaffAt:
        return {id.staffSpecAt.staff, id.staffSpecAt.measure, id.staffSpecAt.edu};
    }
    return {};
}

// The casts narrow, so a key comes back unchanged only when its parts fit the ID: a Detail key
// with major 65537 would return as cmper1 = 1.
EDataID IDFromKey(KeyForm form, const RecordKey& key) {
    EDataID id{};
    switch (form) {
    case KeyForm::Other:
        id.other.cmper = uint16_t(key.major);
        id.other.inci = int16_t(key.inci);
        break;
    case KeyForm::Detail:
        id.detail.cmper1 = uint16_t(key.major);
        id.detail.cmper2 = uint16_t(key.minor);
        id.detail.inci = int16_t(key.inci);
        break;
    case KeyForm::EntryDetail:
        id.entryDetail.entryNumber = key.major;
        id.entryDetail.inci = int16_t(key.inci);
        break;
    case KeyForm::Global:
        id.global.id = key.major;
        break;
    case KeyForm::StaffAt:
        id.staffSpecAt.staff = uint16_t(key.major);
        id.staffSpecAt.measure = uint16_t(key.minor);
        id.staffSpecAt.edu = uint16_t(key.inci);
        break;
    }
    return id;
}

bool HasInci(KeyForm form) {
    // StaffAt is left out although its key fills the inci slot: that slot holds a position there,
    // not an index into a list.
    return form == KeyForm::Other || form == KeyForm::Detail || form == KeyForm::EntryDetail;
}

namespace {

// The tag's characters, those `plain` does not keep as \xNN.
template <typename Plain> std::string EscapedTag(EXTAG tag, Plain plain) {
    std::string text;
    // The highest byte comes first, the order in which ParseTag shifts bytes in: 0x4502636E gives
    // E, \x02, c, n.
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned c = (tag >> shift) & 0xFF;
        if (plain(c)) {
            text += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

} // namespace

std::string TagText(EXTAG tag) {
    // The backslash must be escaped too, or ParseTag would take a plain one for the start of an
    // escape.
    return EscapedTag(tag, [](unsigned c) { return c >= 0x20 && c < 0x7F && c != '\\'; });
}

std::string TagWord(EXTAG tag) {
    return EscapedTag(tag, [](unsigned c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::optional<EXTAG> ParseTag(std::string_view text) {
    EXTAG tag = 0;
    int chars = 0;
    // `chars` counts tag bytes, not characters of text; the body moves i by 4 for an escape and by
    // 1 otherwise.
    for (size_t i = 0; i < text.size(); ++chars) {
        unsigned c = uint8_t(text[i]);
        if (c == '\\') {
            // The length is tested first, so the look at the next character stays inside the text.
            if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
            Bytes value;
            if (!ParseHex(text.substr(i + 2, 2), value)) return std::nullopt;
            c = value[0];
            i += 4;
        } else if (c < 0x20 || c >= 0x7F) {
            return std::nullopt;
        } else {
            ++i;
        }
        tag = (tag << 8) | c;
    }
    // Empty text ends here with 0 bytes, and a fifth byte, which would have pushed the first out
    // of the 32-bit tag, is caught by the count.
    if (chars != 4) return std::nullopt;
    return tag;
}

std::string KeyText(KeyForm form, const RecordKey& key) {
    // The longest form, Detail with every number at full width, takes 54 characters, so nothing is
    // cut off.
    char text[96];
    switch (form) {
    case KeyForm::Other:
        std::snprintf(text, sizeof text, "{cmper=%u inci=%d}", key.major, key.inci);
        break;
    case KeyForm::Detail:
        std::snprintf(text, sizeof text, "{cmper1=%u cmper2=%u inci=%d}", key.major, key.minor, key.inci);
        break;
    case KeyForm::EntryDetail:
        std::snprintf(text, sizeof text, "{entry=%u inci=%d}", key.major, key.inci);
        break;
    case KeyForm::Global:
        std::snprintf(text, sizeof text, "{id=%u}", key.major);
        break;
    case KeyForm::StaffAt:
        std::snprintf(text, sizeof text, "{staff=%u measure=%u edu=%d}", key.major, key.minor, key.inci);
        break;
    }
    return text;
}

} // namespace host
