// Reading a document file as a stream: nlohmann-json's SAX parser hands over one value at a time,
// each record is gathered as a small tree of its own, checked and put into the store, then
// dropped; so a load holds the file text and the store, never a tree of the whole file.
#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <span>
#include <unordered_set>

#include "doc/document.h"
#include "store/tagregistry.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// A failure at a JSON path.
struct Failure {
    std::string path;
    std::string what;
};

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

// `path()` spells out the JSON path, only when a failure needs it: most records have none.
template <typename Path> int64_t Number(const Json& v, int64_t lo, int64_t hi, const Path& path) {
    if (!v.is_number_integer()) throw Failure{path(), "expected an integer"};
    int64_t n = v.is_number_unsigned()
                    ? (v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(v.get<uint64_t>()))
                    : v.get<int64_t>();
    if (n < lo || n > hi)
        throw Failure{path(), "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")"};
    return n;
}

template <typename Path> RecordKey ReadKey(const Json& k, KeyForm form, const Path& path) {
    if (!k.is_object()) throw Failure{path(), "expected an object"};
    struct Part {
        const char* name;
        int64_t lo, hi;
    };
    static const Part kOther[] = {{"cmper", 0, 65535}, {"inci", 0, 32767}};
    static const Part kDetail[] = {{"cmper1", 0, 65535}, {"cmper2", 0, 65535}, {"inci", 0, 32767}};
    static const Part kEntryDetail[] = {{"entry", 0, UINT32_MAX}, {"inci", 0, 32767}};
    static const Part kGlobal[] = {{"id", 0, UINT32_MAX}};
    std::span<const Part> parts;
    switch (form) {
    case KeyForm::Other:
        parts = kOther;
        break;
    case KeyForm::Detail:
        parts = kDetail;
        break;
    case KeyForm::EntryDetail:
        parts = kEntryDetail;
        break;
    case KeyForm::Global:
        parts = kGlobal;
        break;
    case KeyForm::StaffAt:
        throw Failure{path(), "records of this tag are a view and are not stored"};
    }
    for (const auto& [name, v] : k.items()) {
        bool known = false;
        for (const Part& p : parts)
            known = known || name == p.name;
        if (!known) throw Failure{path() + "/" + name, "not a part of this tag's key"};
    }
    int64_t values[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        auto it = k.find(parts[i].name);
        if (it == k.end()) throw Failure{path(), std::string("missing \"") + parts[i].name + "\""};
        values[i] = Number(*it, parts[i].lo, parts[i].hi, [&] { return path() + "/" + parts[i].name; });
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

// A record's "bytes", decoded as the parser hands the string over, so the hex is never copied.
struct DecodedHex {
    bool read = false, ok = false;
    Bytes bytes;
};

template <typename Path>
Bytes ReadImage(const Json& r, EXTAG tag, const TagInfo& info, const Path& path, DecodedHex& hex) {
    auto fieldsAt = r.find("fields"), bytesAt = r.find("bytes");
    bool hasFields = fieldsAt != r.end(), hasBytes = bytesAt != r.end();
    if (hasFields == hasBytes) throw Failure{path(), "expected exactly one of \"fields\" and \"bytes\""};
    Bytes image;
    if (hasBytes) {
        const Json& b = *bytesAt;
        if (!b.is_string() || !hex.read || !hex.ok)
            throw Failure{path() + "/bytes", "expected a string of hex digit pairs"};
        image = std::move(hex.bytes);
        if (info.canonicalSize > 0 && image.size() != size_t(info.canonicalSize))
            throw Failure{path() + "/bytes",
                          "a record of this tag has " + std::to_string(info.canonicalSize) + " bytes"};
        return image;
    }
    if (info.canonicalSize <= 0)
        throw Failure{path() + "/fields", "this tag has no named fields; use \"bytes\""};
    const Json& fields = *fieldsAt;
    if (!fields.is_object()) throw Failure{path() + "/fields", "expected an object"};
    image.assign(size_t(info.canonicalSize), 0);
    const auto& all = CanonicalFields(tag);
    auto next = all.begin(); // fields are written in layout order: try the one after the last first
    for (const auto& item : fields.items()) {
        const std::string& name = item.key();
        const Json& v = item.value();
        auto f = next != all.end() && name == next->name
                     ? next
                     : std::find_if(all.begin(), all.end(), [&](const Field& x) { return name == x.name; });
        if (f != all.end()) next = std::next(f);
        auto at = [&] { return path() + "/fields/" + name; };
        if (f == all.end()) throw Failure{at(), "no such field"};
        if (!v.is_number_integer() ||
            !WriteField(image, f->offset, f->type, Number(v, INT64_MIN, INT64_MAX, at)))
            throw Failure{at(), "value does not fit the field"};
    }
    return image;
}

template <typename Path> void ReadRecord(const Json& r, const Path& path, DecodedHex& hex, Store& store) {
    for (const auto& [name, v] : r.items())
        if (name != "tag" && name != "key" && name != "fields" && name != "bytes")
            throw Failure{path() + "/" + name, "unknown member"};
    auto tagAt = r.find("tag");
    if (tagAt == r.end() || !tagAt->is_string()) throw Failure{path() + "/tag", "expected a tag text"};
    std::optional<EXTAG> tag = ParseTag(tagAt->get_ref<const std::string&>());
    if (!tag) throw Failure{path() + "/tag", "not a four-character tag"};
    TagInfo info = TagInfoOf(*tag);
    auto keyAt = r.find("key");
    if (keyAt == r.end()) throw Failure{path(), "missing \"key\""};
    RecordKey key = ReadKey(*keyAt, info.form, [&] { return path() + "/key"; });
    if (info.numberedFromOne && key.inci != 0) throw Failure{path() + "/key/inci", "must be 0 for this tag"};
    if (!store.Add(*tag, key, ReadImage(r, *tag, info, path, hex)))
        throw Failure{path() + "/key", "a second record with this tag and key"};
}

// The member names of one open object: a short list while it is short, a hash set beyond.
class MemberNames {
  public:
    void Clear() {
        few_.clear();
        many_.clear();
    }
    // False when the name is there already.
    bool Add(const std::string& name) {
        if (many_.empty()) {
            if (std::find(few_.begin(), few_.end(), name) != few_.end()) return false;
            few_.push_back(name);
            if (few_.size() <= kFew) return true;
            many_.insert(few_.begin(), few_.end());
            few_.clear();
            return true;
        }
        return many_.insert(name).second;
    }

  private:
    static constexpr size_t kFew = 16;
    std::vector<std::string> few_;
    std::unordered_set<std::string> many_;
};

// Where the parser has got to, and where the last value it handed over ended, so that one value
// (a long string or number) can be refused once it passes the limit, before the parser's buffer
// for it grows further.
struct Progress {
    const char* at = nullptr;
    const char* mark = nullptr;
    const char* limit = nullptr; // where a value that starts at `mark` becomes too long
};

struct ValueTooLong {
    const char* at;
};

[[noreturn, gnu::noinline]] void RefuseValue(const Progress& progress) {
    throw ValueTooLong{progress.mark};
}

// The text as the parser reads it, one character at a time, telling Progress as it goes.
class TrackedText {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedText(const char* p, Progress* progress) : p_(p), progress_(progress) {}
    reference operator*() const { return *p_; }
    TrackedText& operator++() {
        progress_->at = ++p_;
        if (p_ > progress_->limit) RefuseValue(*progress_);
        return *this;
    }
    TrackedText operator++(int) {
        TrackedText was = *this;
        ++*this;
        return was;
    }
    friend bool operator==(const TrackedText& a, const TrackedText& b) { return a.p_ == b.p_; }

    // A record's bytes as hex, with room for the quotes and the spaces around.
    static constexpr size_t kMaxValueText = 2 * kMaxRecordBytes + 64;

  private:
    const char* p_;
    Progress* progress_;
};

// The parser's events, turned into records. Depth 1 is the document's members, depth 2 the
// elements of "records", depth 3 and on the inside of one record.
class Reader {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Reader(std::string_view text, Store& store, Progress& progress)
        : text_(text), store_(store), progress_(progress) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(number_integer_t v) { return Value(v); }
    bool number_unsigned(number_unsigned_t v) { return Value(v); }
    bool number_float(number_float_t v, const string_t&) { return Value(v); }
    // Copied, not moved: the parser's buffer keeps its size for the next string.
    bool string(string_t& v) {
        if (depth_ == 3 && InRecords() && levels_[2].node && levels_[2].name == "bytes") {
            hex_.read = true;
            hex_.ok = ParseHex(v, hex_.bytes);
            return Value(string_t()); // the member stays, as a string, for the record's checks
        }
        return Value(static_cast<const string_t&>(v));
    }
    bool binary(binary_t&) { return Value(nullptr); } // text has none
    bool start_object(size_t) { return Open(true); }
    bool start_array(size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& name) {
        Heard();
        Level& level = levels_[depth_ - 1];
        if (!level.names.Add(name)) {
            error_ = Where(text_, NameStart()) + ": a second member named \"" + name + "\"";
            return false;
        }
        level.name = std::move(name);
        return true;
    }

    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        if (e.id / 100 == 4) {
            // A number too large for any field, told where it starts.
            size_t start = position >= token.size() ? position - token.size() : 0;
            size_t bracket = what.find("] ");
            error_ = "not a document: " + Where(text_, start) + ": " +
                     (bracket == std::string::npos ? what : what.substr(bracket + 2));
            return false;
        }
        // The parser's byte is one past the offending character.
        size_t colon = what.find(": ");
        error_ = Where(text_, position > 0 ? position - 1 : 0) + ": " +
                 (colon == std::string::npos ? what : what.substr(colon + 2));
        return false;
    }

    // After a parse that came to its end: the document's own checks, then the first bad record.
    bool Finish(std::string& error) {
        try {
            if (!documentIsObject_) throw Failure{"", "expected a document object"};
            if (!muvora_.is_string() || muvora_.get_ref<const std::string&>() != "document")
                throw Failure{"/muvora", "not a muvora document"};
            if (!format_.is_number_integer() || format_.get<int64_t>() != kDocumentFormat)
                throw Failure{"/format",
                              "unsupported format (expected " + std::to_string(kDocumentFormat) + ")"};
            if (!recordsIsArray_) throw Failure{"/records", "expected an array"};
            if (recordFailure_) throw *recordFailure_;
            const auto& measures = store_.Records(TAG_MEASURE_SPEC);
            if (measures.size() != size_t(store_.MeasureCount()))
                throw Failure{"/records", "measure specifications must be numbered 1, 2, ... without gaps"};
        } catch (const Failure& f) {
            error = (f.path.empty() ? std::string("/") : f.path) + ": " + f.what;
            return false;
        }
        return true;
    }

    const std::string& Error() const { return error_; }

  private:
    // A document needs five levels; the limit keeps a pathological file from costing memory per level.
    static constexpr size_t kMaxDepth = 64;

    struct Level {
        bool object = false;
        MemberNames names;
        std::string name; // the member being read, in an object
        size_t elements = 0;
        Json* node = nullptr; // the record's tree being built, null when not gathered
    };

    // Every event closes the gap that a single value may not exceed.
    void Heard() {
        progress_.mark = progress_.at;
        progress_.limit = size_t(text_.data() + text_.size() - progress_.at) > TrackedText::kMaxValueText
                              ? progress_.at + TrackedText::kMaxValueText
                              : text_.data() + text_.size();
    }

    // The member name just read ends at the parser's place; it starts at the quote before it.
    size_t NameStart() const {
        size_t end = size_t(progress_.at - text_.data());
        size_t i = end >= 2 ? end - 2 : 0;
        while (i > 0 && !(text_[i] == '"' && text_[i - 1] != '\\'))
            --i;
        return i;
    }

    // Where a new value goes in the record being gathered (null: not gathered), and what it is:
    // the document, a member of it, an element of "records", or part of a record.
    Json* Place() {
        if (depth_ < 3) return nullptr;
        Level& parent = levels_[depth_ - 1];
        if (!parent.node) return nullptr;
        if (parent.object) {
            // Names are known to be new (MemberNames), so append without the map's own search.
            auto& members = static_cast<Json::object_t::Container&>(parent.node->get_ref<Json::object_t&>());
            return &members.emplace_back(std::move(parent.name), Json()).second;
        }
        return &parent.node->emplace_back();
    }

    template <typename V> bool Value(V&& v) {
        Heard();
        if (depth_ == 0) return true; // a document that is not an object
        if (depth_ == 1) {
            const std::string& member = levels_[0].name;
            if (member == "muvora") muvora_ = std::forward<V>(v);
            if (member == "format") format_ = std::forward<V>(v);
            return true;
        }
        if (depth_ == 2 && InRecords()) {
            Fail(Failure{RecordPath(), "expected an object"});
            ++levels_[1].elements;
            return true;
        }
        if (Json* place = Place()) *place = std::forward<V>(v);
        return true;
    }

    bool InRecords() const { return recordsLevel_ && levels_[0].name == "records"; }

    std::string RecordPath() const { return "/records/" + std::to_string(levels_[1].elements); }

    void Fail(Failure f) {
        if (!recordFailure_) recordFailure_ = std::move(f);
    }

    bool Open(bool object) {
        Heard();
        if (depth_ >= kMaxDepth) {
            error_ = Where(text_, size_t(progress_.at - text_.data()) - 1) + ": nested deeper than " +
                     std::to_string(kMaxDepth) + " levels";
            return false;
        }
        Json* node = nullptr;
        if (depth_ == 0) {
            documentIsObject_ = object;
        } else if (depth_ == 1) {
            if (levels_[0].name == "records") {
                recordsIsArray_ = !object;
                recordsLevel_ = !object;
            }
        } else if (depth_ == 2 && InRecords()) {
            if (object && !recordFailure_) {
                record_ = Json::object();
                hex_.read = false;
                node = &record_;
            } else if (!object) {
                Fail(Failure{RecordPath(), "expected an object"});
            }
        } else if (Json* place = Place()) {
            *place = object ? Json::object() : Json::array();
            node = place;
        }
        if (depth_ == levels_.size()) levels_.emplace_back();
        Level& level = levels_[depth_++];
        level.object = object;
        level.names.Clear();
        level.elements = 0;
        level.node = node;
        return true;
    }

    bool Close() {
        Heard();
        --depth_;
        if (depth_ == 2 && InRecords()) {
            if (levels_[2].node && !recordFailure_) {
                try {
                    ReadRecord(
                        record_, [this] { return RecordPath(); }, hex_, store_);
                } catch (const Failure& f) {
                    Fail(f);
                }
            }
            record_ = Json();
            ++levels_[1].elements;
        } else if (depth_ == 1 && levels_[0].name == "records") {
            recordsLevel_ = false;
        }
        return true;
    }

    std::string_view text_;
    Store& store_;
    Progress& progress_;
    std::vector<Level> levels_;
    size_t depth_ = 0;
    bool documentIsObject_ = false, recordsIsArray_ = false, recordsLevel_ = false;
    Json muvora_, format_, record_;
    DecodedHex hex_;
    std::optional<Failure> recordFailure_;
    std::string error_;
};

} // namespace

bool ReadDocumentText(std::string_view text, Store& out, std::string& error) {
    if (text.size() > kMaxDocumentBytes) {
        error = "line 1, column 1: larger than a document may be (" + std::to_string(kMaxDocumentBytes) +
                " bytes)";
        return false;
    }
    Store store;
    Progress progress{text.data(), text.data(),
                      text.data() + std::min(text.size(), TrackedText::kMaxValueText)};
    Reader reader(text, store, progress);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(TrackedText(text.data(), &progress),
                                 TrackedText(text.data() + text.size(), &progress), &reader);
    } catch (const ValueTooLong& v) {
        // The value starts after the separators that followed the last one.
        size_t start = size_t(v.at - text.data());
        while (start < text.size() && std::strchr(":, \t\r\n", text[start]))
            ++start;
        error = Where(text, start) + ": a value longer than a record may be (" +
                std::to_string(kMaxRecordBytes) + " bytes, as hex)";
        return false;
    }
    if (!parsed) {
        error = reader.Error();
        return false;
    }
    if (!reader.Finish(error)) return false;
    out = std::move(store);
    return true;
}

} // namespace host
