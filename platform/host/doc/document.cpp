// Reading and writing the document file.
#include "doc/document.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>

#include "disk/atomicsave.h"
#include "disk/readfile.h"
#include "doc/documentkeys.h"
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
    TextOut(const TextSink& sink, size_t limit) : sink_(sink), limit_(limit) { text_.reserve(kPiece + 4096); }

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
    // Hands the text on once a piece is full (every: whatever is left). False when the sink refused
    // it, or when it would take the text past the limit (Over), which it then never reaches.
    bool Flush(bool every = false) {
        if (text_.size() < (every ? 1 : kPiece)) return true;
        written_ += text_.size();
        if (written_ > limit_) return false;
        bool ok = sink_(text_);
        text_.clear();
        return ok;
    }
    bool Over() const { return written_ > limit_; }

  private:
    const TextSink& sink_;
    const size_t limit_;
    size_t written_ = 0;
    std::string text_;
};

// What the writer needs of a tag, looked up once for all its records.
struct TagWriting {
    EXTAG tag = 0;
    std::string tagText; // as a JSON string
    TagInfo info;
    const std::vector<Field>* fields = nullptr;
    std::vector<bool> named; // by canonical field: a named field, written even when zero
    std::span<const DocumentKeyPart> parts;
    std::array<std::string, 3> partText; // what goes before each part's value: {"cmper": ,"inci":
    // What the reader takes of the tag's records: sizes, and the largest value of each key part
    // (0 where the form has no such part, or the inci must be 0).
    size_t minSize = 0, maxSize = kMaxRecordBytes;
    RecordKey high;
    bool stored = true;

    explicit TagWriting(EXTAG t) : tag(t), info(TagInfoOf(t)), fields(&CanonicalFields(t)) {
        AppendString(tagText, TagText(tag));
        for (const Field& f : *fields)
            named.push_back(IsNamedField(info, f));
        parts = DocumentKeyParts(info.form);
        KeyPartValues highs = {0, 0, 0};
        for (size_t i = 0; i < parts.size(); ++i) {
            partText[i] = std::string(i == 0 ? "{\"" : ",\"") + parts[i].name + "\":";
            highs[i] = parts[i].high;
        }
        high = DocumentKeyOf(info.form, highs);
        if (info.numberedFromOne) high.inci = 0;
        if (info.canonicalSize > 0) minSize = maxSize = size_t(info.canonicalSize);
        stored = info.form != KeyForm::StaffAt;
    }
};

void PutKey(TextOut& out, const TagWriting& w, const RecordKey& key) {
    const KeyPartValues values = DocumentKeyValues(w.info.form, key);
    for (size_t i = 0; i < w.parts.size(); ++i) {
        out.Put(w.partText[i]);
        out.Number(values[i]);
    }
    out.Put('}');
}

void PutRecord(TextOut& out, const TagWriting& w, const RecordKey& key, const Bytes& image) {
    out.Put("{\"tag\":");
    out.Put(w.tagText);
    out.Put(",\"key\":");
    PutKey(out, w, key);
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

// What the reader refuses in a record (TagWriting's limits), said.
[[gnu::noinline]] std::string Unreadable(const TagWriting& w, const RecordKey& key, const Bytes& image) {
    std::string why;
    const std::string size = std::to_string(image.size());
    const KeyPartValues values = DocumentKeyValues(w.info.form, key);
    if (image.size() > kMaxRecordBytes) {
        why = "holds " + size + " bytes, more than a record may (" + std::to_string(kMaxRecordBytes) +
              " bytes)";
    } else if (image.size() != w.minSize && w.minSize == w.maxSize) {
        why = "holds " + size + " bytes; a record of this tag has " + std::to_string(w.minSize);
    } else if (!w.stored) {
        why = "is a view, which a document does not hold";
    } else if (DocumentKeyOf(w.info.form, values) != key) {
        why = "has a key part this tag's key does not have";
    } else {
        for (size_t i = 0; i < w.parts.size() && why.empty(); ++i)
            if (values[i] < 0 || values[i] > w.parts[i].high)
                why = std::string("has its ") + w.parts[i].name + " out of range (0 to " +
                      std::to_string(w.parts[i].high) + ")";
        if (why.empty()) why = "has an inci other than 0, which no record of this tag may have";
    }
    return "the record " + TagText(w.tag) + " " + KeyText(w.info.form, key) + " " + why;
}

// Whether the reader takes the record back as it stands: asked of every record before it is
// written, at the cost of a few comparisons.
bool Readable(const TagWriting& w, const RecordKey& key, const Bytes& image) {
    return image.size() >= w.minSize && image.size() <= w.maxSize && w.stored && key.major <= w.high.major &&
           key.minor <= w.high.minor && key.inci >= 0 && key.inci <= w.high.inci;
}

} // namespace

std::span<const DocumentKeyPart> DocumentKeyParts(KeyForm form) {
    static const DocumentKeyPart kOther[] = {{"cmper", 65535}, {"inci", 32767}};
    static const DocumentKeyPart kDetail[] = {{"cmper1", 65535}, {"cmper2", 65535}, {"inci", 32767}};
    static const DocumentKeyPart kEntryDetail[] = {{"entry", UINT32_MAX}, {"inci", 32767}};
    static const DocumentKeyPart kGlobal[] = {{"id", UINT32_MAX}};
    static const DocumentKeyPart kStaffAt[] = {
        {"staff", UINT32_MAX}, {"measure", UINT32_MAX}, {"edu", INT32_MAX}};
    switch (form) {
    case KeyForm::Other:
        return kOther;
    case KeyForm::Detail:
        return kDetail;
    case KeyForm::EntryDetail:
        return kEntryDetail;
    case KeyForm::Global:
        return kGlobal;
    case KeyForm::StaffAt:
        break;
    }
    return kStaffAt;
}

KeyPartValues DocumentKeyValues(KeyForm form, const RecordKey& key) {
    switch (form) {
    case KeyForm::Other:
    case KeyForm::EntryDetail:
        return {key.major, key.inci, 0};
    case KeyForm::Global:
        return {key.major, 0, 0};
    case KeyForm::Detail:
    case KeyForm::StaffAt:
        break;
    }
    return {key.major, key.minor, key.inci};
}

RecordKey DocumentKeyOf(KeyForm form, const KeyPartValues& values) {
    switch (form) {
    case KeyForm::Other:
    case KeyForm::EntryDetail:
        return {uint32_t(values[0]), 0, int32_t(values[1])};
    case KeyForm::Global:
        return {uint32_t(values[0]), 0, 0};
    case KeyForm::Detail:
    case KeyForm::StaffAt:
        break;
    }
    return {uint32_t(values[0]), uint32_t(values[1]), int32_t(values[2])};
}

std::optional<std::string> MeasureNumberingFault(const Store& store) {
    if (store.Records(TAG_MEASURE_SPEC).size() == size_t(store.MeasureCount())) return std::nullopt;
    return "measure specifications must be numbered 1, 2, ... without gaps";
}

bool WriteDocumentText(const Store& store, const TextSink& sink, std::string* fault, size_t limit) {
    if (fault) {
        if (std::optional<std::string> numbering = MeasureNumberingFault(store)) {
            *fault = *numbering;
            return false;
        }
    }
    TextOut out(sink, fault ? limit : SIZE_MAX);
    auto over = [&] {
        if (out.Over())
            *fault =
                "the document would be larger than a document may be (" + std::to_string(limit) + " bytes)";
        return false;
    };
    out.Put("{\"muvora\": \"document\", \"format\": ");
    out.Number(kDocumentFormat);
    out.Put(", \"records\": [");
    bool first = true;
    for (EXTAG tag : store.Tags()) {
        const TagWriting w(tag);
        for (const auto& [key, image] : store.Records(tag)) {
            if (fault && !Readable(w, key, image)) {
                *fault = Unreadable(w, key, image);
                return false;
            }
            out.Put(first ? "\n  " : ",\n  ");
            first = false;
            PutRecord(out, w, key, image);
            if (!out.Flush()) return over();
        }
    }
    out.Put("\n]}\n");
    return out.Flush(true) || over();
}

std::string DocumentText(const Store& store) {
    std::string text;
    WriteDocumentText(store, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool ReadableDocumentText(const Store& store, std::string& text, std::string& fault) {
    text.clear();
    return WriteDocumentText(
        store,
        [&](std::string_view piece) {
            text += piece;
            return true;
        },
        &fault);
}

bool SaveDocument(const std::string& path, std::string& error, const disk::Expected& expected,
                  disk::Placed placed) {
    std::string fault;
    if (disk::SaveFileAtomically(
            path, [&](const TextSink& sink) { return WriteDocumentText(TheStore(), sink, &fault); }, error,
            disk::Replacing::UsersFile, expected, placed))
        return true;
    // The reader's refusal, found before the file was replaced, says more than the sink's.
    if (!fault.empty()) error = "cannot save " + path + ": " + fault;
    return false;
}

std::optional<std::string> OpenedDocumentFault(const Store& store) {
    if (std::optional<std::string> numbering = MeasureNumberingFault(store)) return numbering;
    // Sound JSON may still hold entry records no run could work on: they are refused here, by the
    // first fault, rather than blamed later on the command that meets them.
    if (std::optional<std::string> fault = frames::FirstFrameFault(store))
        return "unsound entry records: " + *fault;
    return std::nullopt;
}

namespace {

// What a document's text may be: the reader's room after it.
const disk::ReadLimit kDocumentLimit{kMaxDocumentBytes, "a document", kDocumentPadding};

// Opens the document whose text (with the reader's room after it) was read from `name`; the reader
// lets the text go before it builds the records.
bool OpenDocumentText(std::string text, const std::string& name, std::string& error) {
    Store loaded;
    if (!ReadPaddedDocumentText(std::move(text), loaded, error)) {
        error = name + ": " + error;
        return false;
    }
    if (std::optional<std::string> fault = OpenedDocumentFault(loaded)) {
        error = name + ": " + *fault;
        return false;
    }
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
