// Reading and writing the document file.
#include "doc/document.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "disk/atomicsave.h"
#include "edits/edits.h"
#include "store/tagregistry.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormat = 1;

Json KeyJson(KeyForm form, const RecordKey& key) {
    switch (form) {
    case KeyForm::Other:
        return {{"cmper", key.major}, {"inci", key.inci}};
    case KeyForm::Detail:
        return {{"cmper1", key.major}, {"cmper2", key.minor}, {"inci", key.inci}};
    case KeyForm::EntryDetail:
        return {{"entry", key.major}, {"inci", key.inci}};
    case KeyForm::Global:
        return {{"id", key.major}};
    case KeyForm::StaffAt:
        return {{"staff", key.major}, {"measure", key.minor}, {"edu", key.inci}};
    }
    return Json::object();
}

Json RecordJson(EXTAG tag, const TagInfo& info, const RecordKey& key, const Bytes& image) {
    Json r = {{"tag", TagText(tag)}, {"key", KeyJson(info.form, key)}};
    if (info.canonicalSize > 0 && image.size() == size_t(info.canonicalSize)) {
        Json fields = Json::object();
        for (const Field& f : CanonicalFields(tag)) {
            int64_t v = ReadField(image, f.offset, f.type);
            if (v != 0 || IsNamedField(info, f)) fields[f.name] = v;
        }
        r["fields"] = std::move(fields);
    } else {
        r["bytes"] = HexText(image);
    }
    return r;
}

// A failure at a JSON path.
struct Failure {
    std::string path;
    std::string what;
};

int64_t Number(const Json& v, int64_t lo, int64_t hi, const std::string& path) {
    if (!v.is_number_integer()) throw Failure{path, "expected an integer"};
    int64_t n = v.is_number_unsigned()
                    ? (v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(v.get<uint64_t>()))
                    : v.get<int64_t>();
    if (n < lo || n > hi)
        throw Failure{path, "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")"};
    return n;
}

RecordKey ReadKey(const Json& k, KeyForm form, const std::string& path) {
    if (!k.is_object()) throw Failure{path, "expected an object"};
    struct Part {
        const char* name;
        int64_t lo, hi;
    };
    std::vector<Part> parts;
    switch (form) {
    case KeyForm::Other:
        parts = {{"cmper", 0, 65535}, {"inci", 0, 32767}};
        break;
    case KeyForm::Detail:
        parts = {{"cmper1", 0, 65535}, {"cmper2", 0, 65535}, {"inci", 0, 32767}};
        break;
    case KeyForm::EntryDetail:
        parts = {{"entry", 0, UINT32_MAX}, {"inci", 0, 32767}};
        break;
    case KeyForm::Global:
        parts = {{"id", 0, UINT32_MAX}};
        break;
    case KeyForm::StaffAt:
        throw Failure{path, "records of this tag are a view and are not stored"};
    }
    for (const auto& [name, v] : k.items()) {
        bool known = false;
        for (const Part& p : parts)
            known = known || name == p.name;
        if (!known) throw Failure{path + "/" + name, "not a part of this tag's key"};
    }
    int64_t values[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        auto it = k.find(parts[i].name);
        if (it == k.end()) throw Failure{path, std::string("missing \"") + parts[i].name + "\""};
        values[i] = Number(*it, parts[i].lo, parts[i].hi, path + "/" + parts[i].name);
    }
    switch (form) {
    case KeyForm::Other:
    case KeyForm::EntryDetail:
        return {uint32_t(values[0]), 0, int32_t(values[1])};
    case KeyForm::Detail:
        return {uint32_t(values[0]), uint32_t(values[1]), int32_t(values[2])};
    default:
        return {uint32_t(values[0]), 0, 0};
    }
}

Bytes ReadImage(const Json& r, EXTAG tag, const TagInfo& info, const std::string& path) {
    bool hasFields = r.contains("fields"), hasBytes = r.contains("bytes");
    if (hasFields == hasBytes) throw Failure{path, "expected exactly one of \"fields\" and \"bytes\""};
    Bytes image;
    if (hasBytes) {
        const Json& b = r["bytes"];
        if (!b.is_string() || !ParseHex(b.get<std::string>(), image))
            throw Failure{path + "/bytes", "expected a string of hex digit pairs"};
        if (info.canonicalSize > 0 && image.size() != size_t(info.canonicalSize))
            throw Failure{path + "/bytes",
                          "a record of this tag has " + std::to_string(info.canonicalSize) + " bytes"};
        return image;
    }
    if (info.canonicalSize <= 0)
        throw Failure{path + "/fields", "this tag has no named fields; use \"bytes\""};
    const Json& fields = r["fields"];
    if (!fields.is_object()) throw Failure{path + "/fields", "expected an object"};
    image.assign(size_t(info.canonicalSize), 0);
    const auto& all = CanonicalFields(tag);
    for (const auto& item : fields.items()) {
        const std::string& name = item.key();
        const Json& v = item.value();
        std::string at = path + "/fields/" + name;
        auto f = std::find_if(all.begin(), all.end(), [&](const Field& x) { return name == x.name; });
        if (f == all.end()) throw Failure{at, "no such field"};
        if (!v.is_number_integer() ||
            !WriteField(image, f->offset, f->type, Number(v, INT64_MIN, INT64_MAX, at)))
            throw Failure{at, "value does not fit the field"};
    }
    return image;
}

void ReadRecords(const Json& doc, Store& store) {
    if (!doc.is_object()) throw Failure{"", "expected a document object"};
    auto kind = doc.find("muvora");
    if (kind == doc.end() || !kind->is_string() || kind->get<std::string>() != "document")
        throw Failure{"/muvora", "not a muvora document"};
    if (!doc.contains("format") || !doc["format"].is_number_integer() ||
        doc["format"].get<int64_t>() != kFormat)
        throw Failure{"/format", "unsupported format (expected " + std::to_string(kFormat) + ")"};
    if (!doc.contains("records") || !doc["records"].is_array())
        throw Failure{"/records", "expected an array"};
    const Json& records = doc["records"];
    for (size_t i = 0; i < records.size(); ++i) {
        std::string path = "/records/" + std::to_string(i);
        const Json& r = records[i];
        if (!r.is_object()) throw Failure{path, "expected an object"};
        for (const auto& [name, v] : r.items())
            if (name != "tag" && name != "key" && name != "fields" && name != "bytes")
                throw Failure{path + "/" + name, "unknown member"};
        if (!r.contains("tag") || !r["tag"].is_string()) throw Failure{path + "/tag", "expected a tag text"};
        std::optional<EXTAG> tag = ParseTag(r["tag"].get<std::string>());
        if (!tag) throw Failure{path + "/tag", "not a four-character tag"};
        TagInfo info = TagInfoOf(*tag);
        if (!r.contains("key")) throw Failure{path, "missing \"key\""};
        RecordKey key = ReadKey(r["key"], info.form, path + "/key");
        if (store.Find(*tag, key)) throw Failure{path + "/key", "a second record with this tag and key"};
        if (info.numberedFromOne && key.inci != 0)
            throw Failure{path + "/key/inci", "must be 0 for this tag"};
        store.Put(*tag, key, ReadImage(r, *tag, info, path));
    }
    const auto& measures = store.Records(TAG_MEASURE_SPEC);
    if (measures.size() != size_t(store.MeasureCount()))
        throw Failure{"/records", "measure specifications must be numbered 1, 2, ... without gaps"};
}

std::string Where(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

std::string DocumentText(const Store& store) {
    std::string text =
        "{\"muvora\": \"document\", \"format\": " + std::to_string(kFormat) + ", \"records\": [";
    bool first = true;
    for (EXTAG tag : store.Tags()) {
        TagInfo info = TagInfoOf(tag);
        for (const auto& [key, image] : store.Records(tag)) {
            text += first ? "\n  " : ",\n  ";
            first = false;
            text += RecordJson(tag, info, key, image).dump();
        }
    }
    text += "\n]}\n";
    return text;
}

bool ReadDocumentText(std::string_view text, Store& out, std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The parser's byte is one past the offending character.
        std::string what = e.what();
        size_t colon = what.find(": ");
        error = Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": " +
                (colon == std::string::npos ? what : what.substr(colon + 2));
        return false;
    } catch (const Json::exception& e) {
        // A number too large for any field, found while parsing; the parser gives no position.
        error = std::string("not a document: ") + e.what();
        return false;
    }
    Store store;
    try {
        ReadRecords(doc, store);
    } catch (const Failure& f) {
        error = (f.path.empty() ? std::string("/") : f.path) + ": " + f.what;
        return false;
    } catch (const Json::exception& e) {
        error = std::string("/: ") + e.what();
        return false;
    }
    out = std::move(store);
    return true;
}

bool SaveDocument(const std::string& path, std::string& error) {
    return disk::SaveFileAtomically(path, DocumentText(TheStore()), error);
}

bool OpenDocument(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    Store loaded;
    if (!ReadDocumentText(text.str(), loaded, error)) {
        error = path + ": " + error;
        return false;
    }
    ResetEdits();
    TheStore() = std::move(loaded);
    return true;
}

} // namespace host
