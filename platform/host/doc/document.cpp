// Reading and writing the document file.
#include "doc/document.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "disk/atomicsave.h"
#include "edits/edits.h"
#include "frames/frameinvariants.h"
#include "store/tagregistry.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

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

} // namespace

std::string DocumentText(const Store& store) {
    std::string text =
        "{\"muvora\": \"document\", \"format\": " + std::to_string(kDocumentFormat) + ", \"records\": [";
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

bool SaveDocument(const std::string& path, std::string& error) {
    return disk::SaveFileAtomically(path, DocumentText(TheStore()), error);
}

bool OpenDocument(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // The text is read once into a string of its size, after the size is known to be allowed.
    std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > kMaxDocumentBytes) {
        error = path + ": larger than a document may be (" + std::to_string(kMaxDocumentBytes) + " bytes)";
        return false;
    }
    std::string text(size_t(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        error = "cannot read " + path;
        return false;
    }
    in.close();
    Store loaded;
    if (!ReadDocumentText(text, loaded, error)) {
        error = path + ": " + error;
        return false;
    }
    // Sound JSON may still hold entry records no run could work on: they are refused here, by the
    // first fault, rather than blamed later on the command that meets them.
    if (std::optional<std::string> fault = frames::FirstFrameFault(loaded)) {
        error = path + ": unsound entry records: " + *fault;
        return false;
    }
    text = std::string(); // the file's text goes before the open document is replaced
    ResetEdits();
    TheStore() = std::move(loaded);
    return true;
}

} // namespace host
