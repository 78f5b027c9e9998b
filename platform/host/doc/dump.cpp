// The canonical dump of the store.
#include "doc/dump.h"

#include "store/tagregistry.h"

namespace host {

// Walks the store's tags and each tag's records, writing one line of text per record, with the tag
// registry supplying the layout that turns an image into named values.
std::string DumpRecords(const Store& store, std::optional<EXTAG> only) {
    std::string out;
    for (EXTAG tag : store.Tags()) {
        if (only && *only != tag) continue;
        TagInfo info = TagInfoOf(tag);
        const auto& fields = CanonicalFields(tag);
        for (const auto& [key, image] : store.Records(tag)) {
            out += TagText(tag) + " " + KeyText(info.form, key) + " " + std::to_string(image.size());
            // Field offsets hold only for an image of exactly the canonical size. A record of
            // another size, or a tag without a field list, is written as raw hex instead.
            if (!fields.empty() && image.size() == size_t(info.canonicalSize)) {
                for (const Field& f : fields) {
                    int64_t v = ReadField(image, f.offset, f.type);
                    if (v != 0 || IsNamedField(info, f))
                        out += " " + std::string(f.name) + "=" + std::to_string(v);
                }
            } else {
                out += " bytes=" + HexText(image);
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace host
