// What the document writer and reader agree on about a record's key: the parts each key form is
// written as, in order, and the values each may take, so that a key the writer puts out is one the
// reader takes back as the same key; and the numbering of the measure specifications.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "store/recordkey.h"

namespace host {

struct DocumentKeyPart {
    const char* name;
    int64_t high; // from 0
};

// The parts of a key form, in the order a document writes them. A StaffAt record is a view, which
// a document never holds (the reader refuses it): its parts are only for a text that names one.
std::span<const DocumentKeyPart> DocumentKeyParts(KeyForm form);

using KeyPartValues = std::array<int64_t, 3>;
// A key's parts in that order (parts past the form's count zero), and the key its parts give.
KeyPartValues DocumentKeyValues(KeyForm form, const RecordKey& key);
RecordKey DocumentKeyOf(KeyForm form, const KeyPartValues& values);

class Store;
// Why the reader refuses the store's measure specifications (not numbered 1, 2, ... without gaps);
// nothing when it takes them.
std::optional<std::string> MeasureNumberingFault(const Store& store);

} // namespace host
