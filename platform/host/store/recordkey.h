// Record keys in the store's sortable form, and the conversions to and from the kit's 8-byte EDataID.
// A tag's key form says which parts of the EDataID count and in which order records sort.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdk_types.h"

namespace host {

enum class KeyForm : uint8_t {
    Other,       // {cmper, inci}
    Detail,      // {cmper1, cmper2, inci}
    EntryDetail, // {entry number, inci}
    Global,      // {id}
    StaffAt,     // {staff, measure, EDU} ('SOSC')
};

// major, minor, inci in sort order. Other: {cmper, 0, inci}; Detail: {cmper1, cmper2, inci};
// EntryDetail: {entry, 0, inci}; Global: {id, 0, 0}; StaffAt: {staff, measure, EDU}.
struct RecordKey {
    uint32_t major = 0;
    uint32_t minor = 0;
    int32_t inci = 0;
    friend auto operator<=>(const RecordKey&, const RecordKey&) = default;
};

RecordKey KeyFromID(KeyForm form, const EDataID& id);
// Every byte of the result is set; parts the form has no use for are zero.
EDataID IDFromKey(KeyForm form, const RecordKey& key);
// Whether the form has an inci part (the part lists grow along).
bool HasInci(KeyForm form);

// A tag as text: printable ASCII characters as they are, others (and the backslash) as \xNN,
// so 'E\x02cn' reads "E\x02cn". ParseTag is its inverse; nothing for a malformed text.
std::string TagText(EXTAG tag);
std::optional<EXTAG> ParseTag(std::string_view text);
// The same with every character but a letter or digit as \xNN, for a text split into words at
// spaces and punctuation (ParseTag reads it too).
std::string TagWord(EXTAG tag);

// A key as text for the dump: "{cmper=1 inci=0}".
std::string KeyText(KeyForm form, const RecordKey& key);

} // namespace host
