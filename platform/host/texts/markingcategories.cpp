// Marking categories. The document keeps each as a 36-byte category record 'O\x03MC' {n} and its
// name in 12-byte name records 'otmn' {n, 0, 1, ...} of six UTF-16 units each (zero-padded). The
// old full record 'SOMC' {n} (296 bytes) is a read-only view built from them:
//   +0    i16  the category number n
//   +2    the name, zero-terminated UTF-16 (at most 137 units)
//   +278  the category record's first twelve bytes (its words 0-5: the values definitions made in
//         the category copy from +278, +280, +284, +286 and +288)
#include <algorithm>
#include <cstring>

#include "texts/rawtextlayouts.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host {
namespace {

constexpr EXTAG TAG_CATEGORY = MAKETAG('O', '\x03', 'M', 'C');
constexpr EXTAG TAG_CATEGORY_NAME = MAKETAG('o', 't', 'm', 'n');
constexpr EXTAG TAG_OLD_CATEGORY = MAKETAG('S', 'O', 'M', 'C');
constexpr size_t kOldSize = 296, kName = 2, kValues = 278, kValueBytes = 12;
constexpr size_t kNameUnits = (kValues - kName) / 2 - 1;

bool OldCategory(const RecordKey& key, Bytes& image) {
    const Store& store = TheStore();
    const uint32_t n = key.major;
    const Bytes* category = store.Find(TAG_CATEGORY, RecordKey{n, 0, 0});
    if (n == 0 || !category) return false;
    image.assign(kOldSize, 0);
    const int16_t number = int16_t(n);
    std::memcpy(image.data(), &number, 2);
    std::u16string name;
    for (int inci = 0;; ++inci) {
        const Bytes* part = store.Find(TAG_CATEGORY_NAME, RecordKey{n, 0, inci});
        if (!part) break;
        name += UnitsAt(*part, 0);
    }
    name.resize(std::min(name.size(), kNameUnits));
    if (!name.empty()) std::memcpy(image.data() + kName, name.data(), name.size() * 2);
    std::memcpy(image.data() + kValues, category->data(), std::min(category->size(), kValueBytes));
    return true;
}

const TagSourceRegistrar kOldCategories{[](EXTAG tag) -> std::optional<TagInfo> {
    if (tag != TAG_OLD_CATEGORY) return std::nullopt;
    return GeneratedTag(tag, OldCategory, "marking category (old record)");
}};

} // namespace
} // namespace host
