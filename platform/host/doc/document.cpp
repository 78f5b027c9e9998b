// Reading and writing the document file.
#include "doc/document.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>

#include "disk/atomicsave.h"
#include "disk/readfile.h"
#include "edits/edits.h"
#include "frames/frameinvariants.h"
#include "store/tagregistry.h"

namespace host {
namespace {

// The text is formatted into one buffer and handed on each time it holds this much, so a save
// never holds the whole text and the buffer stays in the cache.
constexpr size_t kPiece = size_t(1) << 20;

// A JSON string: quotes and backslashes escaped, control characters by their short escapes
// or as \u00xx.
void AppendString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        char escape = 0;
        switch (c) {
        case '"':
        case '\\':
            escape = c;
            break;
        case '\b':
            escape = 'b';
            break;
        case '\f':
            escape = 'f';
            break;
        case '\n':
            escape = 'n';
            break;
        case '\r':
            escape = 'r';
            break;
        case '\t':
            escape = 't';
            break;
        default:
            break;
        }
        if (escape) {
            out += '\\';
            out += escape;
        } else if (uint8_t(c) < 0x20) {
            static const char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[uint8_t(c) >> 4];
            out += digits[c & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

class TextOut {
  public:
    explicit TextOut(const TextSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }

    void Put(std::string_view s) { text_.append(s); }
    void Put(char c) { text_.push_back(c); }
    void Number(int64_t v) {
        char digits[24];
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    }
    void Hex(const Bytes& bytes) {
        static const char digits[] = "0123456789abcdef";
        size_t at = text_.size();
        text_.resize(at + 2 * bytes.size());
        char* p = text_.data() + at;
        for (uint8_t b : bytes) {
            *p++ = digits[b >> 4];
            *p++ = digits[b & 15];
        }
    }
    // Hands the text on once a piece is full (every: whatever is left). False when the sink refused it.
    bool Flush(bool every = false) {
        if (text_.size() < (every ? 1 : kPiece)) return true;
        bool ok = sink_(text_);
        text_.clear();
        return ok;
    }

  private:
    const TextSink& sink_;
    std::string text_;
};

void PutKey(TextOut& out, KeyForm form, const RecordKey& key) {
    auto part = [&](const char* name, int64_t v, bool first = false) {
        out.Put(first ? "{\"" : ",\"");
        out.Put(name);
        out.Put("\":");
        out.Number(v);
    };
    switch (form) {
    case KeyForm::Other:
        part("cmper", key.major, true);
        part("inci", key.inci);
        break;
    case KeyForm::Detail:
        part("cmper1", key.major, true);
        part("cmper2", key.minor);
        part("inci", key.inci);
        break;
    case KeyForm::EntryDetail:
        part("entry", key.major, true);
        part("inci", key.inci);
        break;
    case KeyForm::Global:
        part("id", key.major, true);
        break;
    case KeyForm::StaffAt:
        part("staff", key.major, true);
        part("measure", key.minor);
        part("edu", key.inci);
        break;
    }
    out.Put('}');
}

// What the writer needs of a tag, looked up once for all its records.
struct TagWriting {
    std::string tagText; // as a JSON string
    TagInfo info;
    const std::vector<Field>* fields = nullptr;
    std::vector<bool> named; // by canonical field: a named field, written even when zero
};

void PutRecord(TextOut& out, const TagWriting& w, const RecordKey& key, const Bytes& image) {
    out.Put("{\"tag\":");
    out.Put(w.tagText);
    out.Put(",\"key\":");
    PutKey(out, w.info.form, key);
    if (w.info.canonicalSize > 0 && image.size() == size_t(w.info.canonicalSize)) {
        out.Put(",\"fields\":{");
        bool first = true;
        for (size_t i = 0; i < w.fields->size(); ++i) {
            const Field& f = (*w.fields)[i];
            int64_t v = ReadField(image, f.offset, f.type);
            if (v == 0 && !w.named[i]) continue;
            out.Put(first ? "\"" : ",\"");
            first = false;
            out.Put(f.name);
            out.Put("\":");
            out.Number(v);
        }
        out.Put("}}");
    } else {
        out.Put(",\"bytes\":\"");
        out.Hex(image);
        out.Put("\"}");
    }
}

} // namespace

bool WriteDocumentText(const Store& store, const TextSink& sink) {
    TextOut out(sink);
    out.Put("{\"muvora\": \"document\", \"format\": ");
    out.Number(kDocumentFormat);
    out.Put(", \"records\": [");
    bool first = true;
    for (EXTAG tag : store.Tags()) {
        TagWriting w;
        w.info = TagInfoOf(tag);
        AppendString(w.tagText, TagText(tag));
        w.fields = &CanonicalFields(tag);
        for (const Field& f : *w.fields)
            w.named.push_back(IsNamedField(w.info, f));
        for (const auto& [key, image] : store.Records(tag)) {
            out.Put(first ? "\n  " : ",\n  ");
            first = false;
            PutRecord(out, w, key, image);
            if (!out.Flush()) return false;
        }
    }
    out.Put("\n]}\n");
    return out.Flush(true);
}

std::string DocumentText(const Store& store) {
    std::string text;
    WriteDocumentText(store, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool SaveDocument(const std::string& path, std::string& error) {
    return disk::SaveFileAtomically(
        path, [](const TextSink& sink) { return WriteDocumentText(TheStore(), sink); }, error);
}

namespace {

// What a document's text may be: the reader's room after it.
const disk::ReadLimit kDocumentLimit{kMaxDocumentBytes, "a document", kDocumentPadding};

// Opens the document whose text (with the reader's room after it) was read from `name`.
bool OpenDocumentText(std::string text, const std::string& name, std::string& error) {
    Store loaded;
    const std::string_view body(text.data(), text.size() - kDocumentPadding);
    if (!ReadPaddedDocumentText(body, loaded, error)) {
        error = name + ": " + error;
        return false;
    }
    // Sound JSON may still hold entry records no run could work on: they are refused here, by the
    // first fault, rather than blamed later on the command that meets them.
    if (std::optional<std::string> fault = frames::FirstFrameFault(loaded)) {
        error = name + ": unsound entry records: " + *fault;
        return false;
    }
    text = std::string(); // the file's text goes before the open document is replaced
    ResetEdits();
    TheStore() = std::move(loaded);
    return true;
}

} // namespace

bool OpenDocument(const std::string& path, std::string& error) {
    std::string text;
    return disk::ReadWholeFile(path, text, error, kDocumentLimit) &&
           OpenDocumentText(std::move(text), path, error);
}

bool OpenDocumentStream(int fd, const std::string& name, std::string& error) {
    std::string text;
    return disk::ReadWholeStream(fd, name, text, error, kDocumentLimit) &&
           OpenDocumentText(std::move(text), name, error);
}

} // namespace host
