// Reading a document file: simdjson's on-demand parser indexes the text, then one walk in text order
// takes every value once, building and checking each record as it closes and keeping its bytes; the
// text and its index are let go before the records go into the store. So a load holds the file text,
// its index and the records' bytes, then those bytes and the store, never a tree of the whole file.
//
// The parser checks only what a walk asks of it, so the walk asks everything: every value is read,
// members the format does not know included, so that a document loads only when it is sound JSON
// throughout; such a member is then refused by name, since the next save would drop it. Member names are
// checked for repeats here (the parser does not), and so are the depth and the length of single values. A
// failure names the line and column of its byte, counted from the start of the text only then.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>
#include <simdjson.h>
#include <span>
#include <stdlib.h>

#include "doc/document.h"
#include "doc/documentkeys.h"
#include "store/tagregistry.h"
#include "texts/macroman.h"
#include "texts/quotedtext.h"

namespace host {
namespace {

namespace od = simdjson::ondemand;
static_assert(kDocumentPadding >= simdjson::SIMDJSON_PADDING);

// A failure at a JSON path, found once the record or document it belongs to is whole.
struct Failure {
    std::string path;
    std::string what;
};

// A text that is not sound JSON, or breaks a limit, at a byte of it: the load ends there.
struct Malformed {
    const char* at;
    std::string what;
    bool overflow = false; // a number too large for any value: "not a document: ..."
};

std::string Where(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    size_t line = 1 + size_t(std::count(text.begin(), text.begin() + byte, '\n'));
    size_t lineStart = text.substr(0, byte).rfind('\n');
    size_t column = lineStart == std::string_view::npos ? byte + 1 : byte - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The token that starts at `at`, as a message quotes it: up to the next separator, at most 16 bytes.
std::string TokenAt(std::string_view text, size_t at) {
    auto separator = [&](size_t i) { return IsSpace(text[i]) || std::strchr(",:[]{}", text[i]); };
    size_t end = std::min(at + 1, text.size());
    while (end < text.size() && end - at < 16 && !separator(at) && !separator(end))
        ++end;
    return "'" + QuotedText(text.substr(at, end - at)) + "'";
}

// A number's text by JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsNumberText(std::string_view s, bool& integer) {
    size_t i = 0, n = s.size();
    auto digits = [&] {
        size_t from = i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i > from;
    };
    integer = true;
    if (i < n && s[i] == '-') ++i;
    if (i < n && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < n && s[i] == '.') {
        integer = false;
        ++i;
        if (!digits()) return false;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        integer = false;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == n;
}

// Where the indexing pass refused the text, which it does not say: the first byte that is not
// UTF-8, the first control character in a string, or else the quote of a string left open; `from`
// is where the string holding it starts (else the byte itself).
struct IndexFault {
    simdjson::error_code what = simdjson::SUCCESS;
    size_t at = 0, from = 0;
};

IndexFault FindIndexFault(std::string_view text) {
    bool inString = false;
    size_t opened = 0;
    auto fault = [&](simdjson::error_code what, size_t i) {
        return IndexFault{what, i, inString ? opened : i};
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = uint8_t(text[i]);
        if (c >= 0x80) {
            const size_t len = Utf8SequenceLength(text, i);
            if (len == 0) return fault(simdjson::UTF8_ERROR, i);
            i += len;
            continue;
        }
        // A backslash escapes the next character inside strings and out, as the indexing pass has it.
        if (c == '\\') {
            i += i + 1 < text.size() && uint8_t(text[i + 1]) < 0x80 ? 2 : 1;
            continue;
        }
        if (inString) {
            if (c < 0x20) return fault(simdjson::UNESCAPED_CHARS, i);
            if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
            opened = i;
        }
        ++i;
    }
    if (inString) return {simdjson::UNCLOSED_STRING, opened, opened};
    return {};
}

// A number as the document's checks see it: an integer (one beyond int64_t's range held as its
// nearest end), or any other number.
struct Number {
    bool integer = false;
    int64_t value = 0;
};

// A value as a record's checks see it: what kind of JSON value it was, and what it said.
struct Scalar {
    enum Kind : uint8_t { Integer, Text, Other } kind = Other;
    int64_t value = 0;
    std::string_view text; // of a string: points into the text or the parser's strings
};

// The names of an object of many members, each once: the names in blocks that never move, in the
// order they came, and an open-addressing table of 32-bit slots, each a name's number and four bits
// of its hash (so a probe seldom looks at a name that is not the one sought). An object of millions
// of short names costs some 32 bytes a name at the most, when the table grows, where a node-based
// set costs about 60.
class NameSet {
  public:
    // False when the name is there already.
    bool Insert(std::string_view name) {
        if (4 * (size_ + 1) > 3 * slots_.size()) Grow();
        const size_t hash = std::hash<std::string_view>()(name), mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = slots_[i];
            if (slot == 0) {
                if (size_ == kMaxNames) throw std::bad_alloc(); // past what any text under the limit holds
                slots_[i] = SlotOf(size_, hash);
                if (size_ % kBlock == 0 && size_ / kBlock == blocks_.size())
                    blocks_.push_back(std::make_unique<std::string_view[]>(kBlock));
                blocks_[size_ / kBlock][size_ % kBlock] = name;
                ++size_;
                return true;
            }
            if ((slot & kTagMask) == (SlotOf(0, hash) & kTagMask) && NameAt((slot >> kTagBits) - 1) == name)
                return false;
        }
    }
    // Empties it, keeping its room only while that is small: what a large object took is let go, so
    // that later objects neither pay to clear it nor keep it from others.
    void Clear() {
        if (slots_.size() > kKeptSlots) {
            slots_ = std::vector<uint32_t>();
            blocks_.clear();
        } else {
            std::fill(slots_.begin(), slots_.end(), 0);
        }
        size_ = 0;
    }

  private:
    static constexpr unsigned kTagBits = 4;
    static constexpr uint32_t kTagMask = (1u << kTagBits) - 1;
    static constexpr size_t kMaxNames = (size_t(1) << (32 - kTagBits)) - 2;
    static constexpr size_t kBlock = 4096;
    static constexpr size_t kKeptSlots = 4096;

    static uint32_t SlotOf(size_t index, size_t hash) {
        return uint32_t((index + 1) << kTagBits) | uint32_t(hash >> (8 * sizeof(size_t) - kTagBits));
    }
    std::string_view NameAt(size_t index) const { return blocks_[index / kBlock][index % kBlock]; }
    // Twice the room, every name placed again (their text read in the order it stands).
    void Grow() {
        std::vector<uint32_t> slots(std::max<size_t>(64, 2 * slots_.size()), 0);
        const size_t mask = slots.size() - 1;
        for (size_t n = 0; n < size_; ++n) {
            const size_t hash = std::hash<std::string_view>()(NameAt(n));
            size_t i = hash & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = SlotOf(n, hash);
        }
        slots_ = std::move(slots);
    }

    std::vector<uint32_t> slots_; // 0: empty; a power of two long, at most three quarters full
    std::vector<std::unique_ptr<std::string_view[]>> blocks_;
    size_t size_ = 0;
};

// The member names of one open object: a short list while it is short, a NameSet beyond. The names
// point into the text or the parser's strings, which outlive the walk. One is kept per depth and
// cleared for every object there, at the cost of what the object before put in it.
class MemberNames {
  public:
    void Clear() {
        if (count_ > kFew) many_.Clear();
        count_ = 0;
    }
    // False when the name is there already.
    bool Add(std::string_view name) {
        if (count_ < kFew) {
            for (size_t i = 0; i < count_; ++i)
                if (few_[i] == name) return false;
            few_[count_++] = name;
            return true;
        }
        if (count_ == kFew) {
            for (std::string_view n : few_)
                many_.Insert(n);
            ++count_;
        }
        return many_.Insert(name);
    }

  private:
    static constexpr size_t kFew = 16;
    std::array<std::string_view, kFew> few_;
    size_t count_ = 0;
    NameSet many_;
};

// One record as written, gathered while it is read and checked once it closes.
struct RecordText {
    std::string_view unknown; // the first member the format does not know
    bool hasUnknown = false;
    bool hasTag = false, hasKey = false, hasFields = false, hasBytes = false;
    Scalar tag;
    bool keyIsObject = false, fieldsIsObject = false, bytesIsString = false, bytesAreHex = false;
    // A key or fields object of more members than kMaxPairs keeps only the first of them (cut).
    bool keyCut = false, fieldsCut = false;
    std::vector<std::pair<std::string_view, Scalar>> key, fields;
    Bytes bytes;

    void Clear() {
        hasUnknown = hasTag = hasKey = hasFields = hasBytes = false;
        keyIsObject = fieldsIsObject = bytesIsString = bytesAreHex = keyCut = fieldsCut = false;
        key.clear();
        fields.clear();
        bytes.clear();
    }
};

// The members of a record's key or fields kept for its checks: more than any key or tag has, so that
// the first fault among them is the first of all (names are unique, so one at least is none of the
// tag's), and an object of millions of members costs no more than its names' check for repeats.
constexpr size_t kMaxPairs = 4096;

// `path()` spells out the JSON path, only when a failure needs it: most records have none.
template <typename Path> int64_t InRange(const Scalar& v, int64_t lo, int64_t hi, const Path& path) {
    if (v.kind != Scalar::Integer) throw Failure{path(), "expected an integer"};
    if (v.value < lo || v.value > hi)
        throw Failure{path(), "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")"};
    return v.value;
}

template <typename Path> RecordKey ReadKey(const RecordText& r, KeyForm form, const Path& path) {
    if (!r.keyIsObject) throw Failure{path(), "expected an object"};
    if (form == KeyForm::StaffAt) throw Failure{path(), "records of this tag are a view and are not stored"};
    const std::span<const DocumentKeyPart> parts = DocumentKeyParts(form);
    // The parts in the form's order, each found once: written in that order, each is the next one.
    const Scalar* found[3] = {nullptr, nullptr, nullptr};
    for (size_t m = 0; m < r.key.size(); ++m) {
        std::string_view name = r.key[m].first;
        size_t i = m < parts.size() && name == parts[m].name ? m : parts.size();
        for (size_t k = 0; i == parts.size() && k < parts.size(); ++k)
            if (name == parts[k].name) i = k;
        if (i == parts.size()) throw Failure{path() + "/" + QuotedText(name), "not a part of this tag's key"};
        found[i] = &r.key[m].second;
    }
    KeyPartValues values = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!found[i]) throw Failure{path(), std::string("missing \"") + parts[i].name + "\""};
        values[i] = InRange(*found[i], 0, parts[i].high, [&] { return path() + "/" + parts[i].name; });
    }
    if (r.keyCut) throw Failure{path(), "more members than this tag's key has"};
    return DocumentKeyOf(form, values);
}

template <typename Path> Bytes ReadImage(RecordText& r, EXTAG tag, const TagInfo& info, const Path& path) {
    if (r.hasFields == r.hasBytes) throw Failure{path(), "expected exactly one of \"fields\" and \"bytes\""};
    if (r.hasBytes) {
        if (!r.bytesIsString || !r.bytesAreHex)
            throw Failure{path() + "/bytes", "expected a string of hex digit pairs"};
        if (info.canonicalSize > 0 && r.bytes.size() != size_t(info.canonicalSize))
            throw Failure{path() + "/bytes",
                          "a record of this tag has " + std::to_string(info.canonicalSize) + " bytes"};
        return std::move(r.bytes);
    }
    if (info.canonicalSize <= 0)
        throw Failure{path() + "/fields", "this tag has no named fields; use \"bytes\""};
    if (!r.fieldsIsObject) throw Failure{path() + "/fields", "expected an object"};
    Bytes image(size_t(info.canonicalSize), 0);
    const auto& all = CanonicalFields(tag);
    auto next = all.begin(); // fields are written in layout order: try the one after the last first
    for (const auto& field : r.fields) {
        std::string_view name = field.first;
        const Scalar& v = field.second;
        auto f = next != all.end() && name == next->name
                     ? next
                     : std::find_if(all.begin(), all.end(), [&](const Field& x) { return name == x.name; });
        if (f != all.end()) next = std::next(f);
        auto at = [&] { return path() + "/fields/" + QuotedText(name); };
        if (f == all.end()) throw Failure{at(), "no such field"};
        if (v.kind != Scalar::Integer || !WriteField(image, f->offset, f->type, v.value))
            throw Failure{at(), "value does not fit the field"};
    }
    if (r.fieldsCut) throw Failure{path() + "/fields", "more fields than this tag has"};
    return image;
}

// The records read, each checked but against the others, kept as their bytes in large blocks until
// the text and its index are let go: a record in the store costs more than twice its bytes (a tree
// node and a vector of its own), which the text and the index need not be held beside.
class StagedRecords {
  public:
    void Add(EXTAG tag, const RecordKey& key, const Bytes& image) {
        const Header header{tag, key, uint32_t(image.size())};
        const size_t need = sizeof header + image.size();
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < need) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlock, need));
        }
        Bytes& block = blocks_.back();
        const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
        block.insert(block.end(), bytes, bytes + sizeof header);
        block.insert(block.end(), image.begin(), image.end());
    }
    // Puts them into `store` in the order they were read, each block let go once its records are in;
    // the index of the first record whose tag and key one before it has, if one has.
    std::optional<size_t> PutInto(Store& store) {
        size_t index = 0;
        for (Bytes& block : blocks_) {
            for (size_t at = 0; at < block.size(); ++index) {
                Header header;
                std::memcpy(&header, block.data() + at, sizeof header);
                at += sizeof header;
                const auto image = block.begin() + ptrdiff_t(at);
                at += header.size;
                if (!store.Add(header.tag, header.key, Bytes(image, image + header.size))) return index;
            }
            Bytes().swap(block);
        }
        return std::nullopt;
    }

  private:
    struct Header {
        EXTAG tag;
        RecordKey key;
        uint32_t size;
    };
    static constexpr size_t kBlock = size_t(1) << 20;
    std::vector<Bytes> blocks_;
};

// A record's tag and key may stand once in a document: a second one is refused as the record at fault.
Failure RepeatedRecord(size_t index) {
    return {"/records/" + std::to_string(index) + "/key", "a second record with this tag and key"};
}

template <typename Path> void CheckRecord(RecordText& r, const Path& path, StagedRecords& records) {
    if (r.hasUnknown) throw Failure{path() + "/" + QuotedText(r.unknown), "unknown member"};
    if (!r.hasTag || r.tag.kind != Scalar::Text) throw Failure{path() + "/tag", "expected a tag text"};
    std::optional<EXTAG> tag = ParseTag(r.tag.text);
    if (!tag) throw Failure{path() + "/tag", "not a four-character tag"};
    TagInfo info = TagInfoOf(*tag);
    if (!r.hasKey) throw Failure{path(), "missing \"key\""};
    RecordKey key = ReadKey(r, info.form, [&] { return path() + "/key"; });
    if (info.numberedFromOne && key.inci != 0) throw Failure{path() + "/key/inci", "must be 0 for this tag"};
    records.Add(*tag, key, ReadImage(r, *tag, info, path));
}

// A failure as a load's error names it: its JSON path, then what is wrong.
std::string FailureText(const Failure& f) {
    return (f.path.empty() ? std::string("/") : f.path) + ": " + f.what;
}

// The walk over the parsed text. Depth counts the open objects and arrays, the document's own 1.
class Reader {
  public:
    Reader(std::string_view text, od::document& doc, StagedRecords& records)
        : text_(text), doc_(doc), records_(records) {
        names_.resize(kMaxDepth + 1); // never moved while a walk holds one
    }

    // Where the text was found not to be sound JSON, or its size when it was.
    size_t MalformedAt() const { return malformedAt_; }

    // The first record refused as it was read (one whose tag and key an earlier one has is found only
    // as the records go into the store; it comes before this one).
    const std::optional<Failure>& RecordFailure() const { return recordFailure_; }

    // Reads the whole text, staging its records; false with `error` set when it is not sound JSON
    // or not a document's object.
    bool Read(std::string& error) {
        try {
            Walk();
            return Finish(error);
        } catch (const Malformed& m) {
            size_t at = m.at ? size_t(m.at - text_.data()) : text_.size();
            malformedAt_ = at;
            error = (m.overflow ? "not a document: " : "") + Where(text_, at) + ": " + m.what;
            return false;
        }
    }

  private:
    // A document needs five levels; the limit keeps a pathological file from costing memory per level.
    static constexpr int kMaxDepth = 64;
    // The longest value: a record's bytes as hex, in its quotes (the spaces after it not counted).
    static constexpr size_t kMaxValueText = 2 * kMaxRecordBytes + 2;

    // Where the parser's iteration stopped: on a failure, the token it refused (past the end of
    // the text: the text ended early).
    const char* Stopped() {
        const char* at = nullptr;
        if (doc_.current_location().get(at) != simdjson::SUCCESS || at < text_.data() ||
            at >= text_.data() + text_.size())
            return nullptr;
        return at;
    }

    [[noreturn]] void Fail(const char* at, simdjson::error_code code) {
        if (code == simdjson::MEMALLOC) throw std::bad_alloc();
        if (!at || at >= text_.data() + text_.size())
            throw Malformed{nullptr, "the text ends inside a value"};
        size_t offset = size_t(at - text_.data());
        std::string token = TokenAt(text_, offset);
        switch (code) {
        case simdjson::STRING_ERROR:
            throw Malformed{at, "a string with a bad escape: " + token};
        case simdjson::T_ATOM_ERROR:
        case simdjson::F_ATOM_ERROR:
        case simdjson::N_ATOM_ERROR:
            throw Malformed{at, "not a JSON value: " + token};
        default:
            throw Malformed{at, "unexpected " + token};
        }
    }

    // The text of the value `v`, its trailing spaces trimmed, checked against the limit.
    std::string_view Token(od::value& v) {
        std::string_view t = v.raw_json_token();
        while (!t.empty() && IsSpace(t.back()))
            t.remove_suffix(1);
        if (t.size() > kMaxValueText) throw Malformed{t.data(), ValueTooLong()};
        return t;
    }

    static std::string ValueTooLong() {
        return "a value longer than a record may be (" + std::to_string(kMaxRecordBytes) + " bytes, as hex)";
    }

    void Open(int depth, const char* at) {
        if (depth >= kMaxDepth)
            throw Malformed{at, "nested deeper than " + std::to_string(kMaxDepth) + " levels"};
    }

    // A string value: its text, unescaped only when it holds an escape.
    std::string_view String(od::value& v) {
        std::string_view t = Token(v);
        if (t.size() < 2 || t.back() != '"') Fail(t.data(), simdjson::TAPE_ERROR);
        std::string_view inner = t.substr(1, t.size() - 2);
        if (inner.find('\\') == std::string_view::npos) {
            od::raw_json_string raw;
            if (auto e = v.get_raw_json_string().get(raw)) Fail(t.data(), e);
            return inner;
        }
        std::string_view unescaped;
        if (auto e = v.get_string().get(unescaped)) Fail(t.data(), e);
        return unescaped;
    }

    // A number the parser refused: not a number at all, an integer beyond 64 bits (a number like
    // any other unless it has no finite value), or a number too large for any value.
    void RefusedNumber(std::string_view t) {
        bool integer = false;
        if (!IsNumberText(t, integer))
            throw Malformed{t.data(),
                            "not a JSON number: " + TokenAt(text_, size_t(t.data() - text_.data()))};
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (std::isinf(strtod_l(std::string(t).c_str(), nullptr, c)))
            throw Malformed{
                t.data(), "number overflow parsing " + TokenAt(text_, size_t(t.data() - text_.data())), true};
    }

    Number NumberOf(od::value& v) {
        std::string_view t = Token(v);
        od::number n;
        auto e = v.get_number().get(n);
        if (!e) {
            switch (n.get_number_type()) {
            case od::number_type::signed_integer:
                return {true, n.get_int64()};
            case od::number_type::unsigned_integer:
                return {true, n.get_uint64() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(n.get_uint64())};
            default:
                return {};
            }
        }
        RefusedNumber(t);
        double ignored; // moves past it where the parser can read it; the walk skips it otherwise
        if (v.get_double().get(ignored)) {
        }
        return {};
    }

    // Reads a value the format gives no meaning to, checking it as every value is checked.
    void Skip(od::value& v, int depth) {
        od::json_type type;
        const char* at = v.raw_json_token().data();
        if (auto e = v.type().get(type)) Fail(at, e);
        switch (type) {
        case od::json_type::object: {
            Open(depth, at);
            od::object object;
            if (auto e = v.get_object().get(object)) Fail(at, e);
            Members(object, [&](std::string_view, od::value& member) { Skip(member, depth + 1); });
            break;
        }
        case od::json_type::array: {
            Open(depth, at);
            od::array array;
            if (auto e = v.get_array().get(array)) Fail(at, e);
            Elements(array, [&](od::value& element) { Skip(element, depth + 1); });
            break;
        }
        case od::json_type::string:
            String(v);
            break;
        case od::json_type::number:
            NumberOf(v);
            break;
        case od::json_type::boolean: {
            bool b;
            if (v.get_bool().get(b)) Fail(at, simdjson::T_ATOM_ERROR);
            break;
        }
        case od::json_type::null: {
            bool null = false;
            if (v.is_null().get(null) || !null) Fail(at, simdjson::N_ATOM_ERROR);
            break;
        }
        }
    }

    Scalar ScalarOf(od::value& v, int depth) {
        od::json_type type;
        const char* at = v.raw_json_token().data();
        if (auto e = v.type().get(type)) Fail(at, e);
        Scalar s;
        if (type == od::json_type::number) {
            Number n = NumberOf(v);
            if (n.integer) s = {Scalar::Integer, n.value, {}};
        } else if (type == od::json_type::string) {
            s = {Scalar::Text, 0, String(v)};
        } else {
            Skip(v, depth);
        }
        return s;
    }

    // The name of a member, unescaped only when it holds an escape, checked against the limit.
    std::string_view Name(od::field& field) {
        const char* raw = field.key().raw(); // just past the opening quote
        const char* end = raw;
        bool escaped = false;
        while (*end != '"') {
            if (*end == '\\') {
                escaped = true;
                ++end;
            }
            ++end;
        }
        if (size_t(end - raw) + 2 > kMaxValueText) throw Malformed{raw - 1, ValueTooLong()};
        if (!escaped) return {raw, size_t(end - raw)};
        std::string_view name;
        if (auto e = field.unescaped_key().get(name)) Fail(raw - 1, e);
        return name;
    }

    // Each member of an open object in turn, its name checked for a repeat.
    template <typename OnMember> void Members(od::object& object, OnMember&& onMember) {
        MemberNames& names = names_[open_++];
        names.Clear();
        for (auto item : object) {
            if (item.error()) Fail(Stopped(), item.error());
            od::field field = std::move(item.value_unsafe());
            const char* quote = field.key().raw() - 1;
            std::string_view name = Name(field);
            if (!names.Add(name))
                throw Malformed{quote, "a second member named \"" + QuotedText(name) + "\""};
            onMember(name, field.value());
        }
        --open_;
    }

    template <typename OnElement> void Elements(od::array& array, OnElement&& onElement) {
        for (auto item : array) {
            if (item.error()) Fail(Stopped(), item.error());
            od::value element = std::move(item.value_unsafe());
            onElement(element);
        }
    }

    void Walk() {
        od::json_type type;
        const char* start = Stopped();
        if (auto e = doc_.type().get(type)) Fail(start, e);
        if (type != od::json_type::object && type != od::json_type::array) {
            SkipScalarDocument(start);
        } else {
            od::value root;
            if (auto e = doc_.get_value().get(root)) Fail(start, e);
            if (type == od::json_type::array) {
                Skip(root, 0);
            } else {
                documentIsObject_ = true;
                od::object object;
                if (auto e = root.get_object().get(object)) Fail(start, e);
                Members(object, [&](std::string_view name, od::value& v) { Member(name, v); });
            }
        }
        if (const char* rest = Stopped())
            throw Malformed{rest, "unexpected " + TokenAt(text_, size_t(rest - text_.data())) +
                                      " after the document"};
    }

    // A document that is one scalar: read for its soundness, refused as not an object after.
    void SkipScalarDocument(const char* at) {
        od::json_type type;
        if (auto e = doc_.type().get(type)) Fail(at, e);
        simdjson::error_code e = simdjson::SUCCESS;
        switch (type) {
        case od::json_type::string: {
            std::string_view s;
            e = doc_.get_string().get(s);
            break;
        }
        case od::json_type::number: {
            std::string_view t;
            if (doc_.raw_json_token().get(t)) Fail(at, simdjson::NUMBER_ERROR);
            while (!t.empty() && IsSpace(t.back()))
                t.remove_suffix(1);
            double d;
            if (doc_.get_double().get(d)) RefusedNumber(t);
            break;
        }
        case od::json_type::boolean: {
            bool b;
            if (doc_.get_bool().get(b)) e = simdjson::T_ATOM_ERROR;
            break;
        }
        case od::json_type::null: {
            bool null = false;
            if (doc_.is_null().get(null) || !null) e = simdjson::N_ATOM_ERROR;
            break;
        }
        default:
            break;
        }
        if (e) Fail(at, e);
    }

    // A member of the document.
    void Member(std::string_view name, od::value& v) {
        if (name == "muvora") {
            muvora_ = ScalarOf(v, 1);
        } else if (name == "format") {
            format_ = ScalarOf(v, 1);
        } else if (name == "records") {
            od::json_type type;
            const char* at = v.raw_json_token().data();
            if (auto e = v.type().get(type)) Fail(at, e);
            recordsIsArray_ = type == od::json_type::array;
            if (!recordsIsArray_) return Skip(v, 1);
            Open(1, at);
            od::array records;
            if (auto e = v.get_array().get(records)) Fail(at, e);
            size_t index = 0;
            Elements(records, [&](od::value& r) { Record(r, index++); });
        } else {
            if (!unknown_) unknown_ = std::string(name);
            Skip(v, 1);
        }
    }

    // An element of "records": gathered, then checked and stored; after the first bad record the
    // rest are only read.
    void Record(od::value& v, size_t index) {
        auto path = [index] { return "/records/" + std::to_string(index); };
        od::json_type type;
        const char* at = v.raw_json_token().data();
        if (auto e = v.type().get(type)) Fail(at, e);
        if (type != od::json_type::object) {
            Skip(v, 2);
            if (!recordFailure_) recordFailure_ = Failure{path(), "expected an object"};
            return;
        }
        if (recordFailure_) return Skip(v, 2);
        Open(2, at);
        od::object object;
        if (auto e = v.get_object().get(object)) Fail(at, e);
        RecordText& r = record_;
        r.Clear();
        Members(object, [&](std::string_view name, od::value& member) {
            if (name == "tag") {
                r.hasTag = true;
                r.tag = ScalarOf(member, 3);
            } else if (name == "key") {
                r.hasKey = true;
                r.keyIsObject = Pairs(member, r.key, r.keyCut);
            } else if (name == "fields") {
                r.hasFields = true;
                r.fieldsIsObject = Pairs(member, r.fields, r.fieldsCut);
            } else if (name == "bytes") {
                r.hasBytes = true;
                od::json_type t;
                const char* b = member.raw_json_token().data();
                if (auto e = member.type().get(t)) Fail(b, e);
                r.bytesIsString = t == od::json_type::string;
                if (r.bytesIsString)
                    r.bytesAreHex = ParseHex(String(member), r.bytes);
                else
                    Skip(member, 3);
            } else {
                if (!r.hasUnknown) r.unknown = name;
                r.hasUnknown = true;
                Skip(member, 3);
            }
        });
        try {
            CheckRecord(r, path, records_);
        } catch (const Failure& f) {
            recordFailure_ = f;
        }
    }

    // The members of a record's "key" or "fields", when it is an object (false otherwise).
    bool Pairs(od::value& v, std::vector<std::pair<std::string_view, Scalar>>& out, bool& cut) {
        od::json_type type;
        const char* at = v.raw_json_token().data();
        if (auto e = v.type().get(type)) Fail(at, e);
        if (type != od::json_type::object) {
            Skip(v, 3);
            return false;
        }
        Open(3, at);
        od::object object;
        if (auto e = v.get_object().get(object)) Fail(at, e);
        Members(object, [&](std::string_view name, od::value& member) {
            const Scalar value = ScalarOf(member, 4); // read and checked, kept or not
            if (out.size() < kMaxPairs)
                out.emplace_back(name, value);
            else
                cut = true;
        });
        return true;
    }

    // After a walk that came to its end: the document's own checks (its records' come after).
    bool Finish(std::string& error) {
        try {
            if (!documentIsObject_) throw Failure{"", "expected a document object"};
            if (muvora_.kind != Scalar::Text || muvora_.text != "document")
                throw Failure{"/muvora", "not a muvora document"};
            if (format_.kind != Scalar::Integer || format_.value != kDocumentFormat)
                throw Failure{"/format",
                              "unsupported format (expected " + std::to_string(kDocumentFormat) + ")"};
            // A member the format does not know would be lost by the next save: refused as in a record.
            if (unknown_) throw Failure{"/" + QuotedText(*unknown_), "unknown member"};
            if (!recordsIsArray_) throw Failure{"/records", "expected an array"};
        } catch (const Failure& f) {
            error = FailureText(f);
            return false;
        }
        return true;
    }

    std::string_view text_;
    od::document& doc_;
    StagedRecords& records_;
    std::vector<MemberNames> names_; // by depth, kept for their room
    size_t open_ = 0;
    bool documentIsObject_ = false, recordsIsArray_ = false;
    Scalar muvora_, format_;
    std::optional<std::string> unknown_; // the document's first member the format does not know
    RecordText record_;
    std::optional<Failure> recordFailure_;
    size_t malformedAt_ = text_.size();
};

std::string IndexError(std::string_view text, simdjson::error_code code, const IndexFault& fault) {
    switch (fault.what ? fault.what : code) {
    case simdjson::EMPTY:
        return Where(text, text.size()) + ": the text holds no JSON value";
    case simdjson::UTF8_ERROR:
        return Where(text, fault.at) + ": not UTF-8: '" + QuotedText(text.substr(fault.at, 1)) + "'";
    case simdjson::UNESCAPED_CHARS:
        return Where(text, fault.at) + ": a control character in a string: '" +
               QuotedText(text.substr(fault.at, 1)) + "'";
    case simdjson::UNCLOSED_STRING:
        return Where(text, fault.at) + ": a string without its closing quote";
    default:
        return Where(text, 0) + ": not JSON (" + simdjson::error_message(code) + ")";
    }
}

// A fault in the text before `end`, where the indexing pass refused the text, so that a file damaged
// early (a quote lost, which pairs every later quote the wrong way) is refused where it went wrong.
// The text up to `end` may itself be refused by the indexing pass: then up to where that is.
std::optional<std::string> EarlierFault(std::string_view text, size_t end) {
    for (int tries = 0; tries < 8 && end > 0; ++tries) {
        std::string prefix(text.substr(0, end));
        prefix.append(kDocumentPadding, '\0');
        od::parser parser;
        od::document doc;
        if (parser.iterate(prefix.data(), end, prefix.size()).get(doc)) {
            size_t before = FindIndexFault(text.substr(0, end)).from;
            if (before >= end) break;
            end = before;
            continue;
        }
        StagedRecords records;
        std::string error;
        Reader reader(std::string_view(prefix.data(), end), doc, records);
        if (reader.Read(error) || reader.MalformedAt() >= end) break;
        return error;
    }
    return std::nullopt;
}

bool TooLargeDocument(size_t size, std::string& error) {
    if (size <= kMaxDocumentBytes) return false;
    error =
        "line 1, column 1: larger than a document may be (" + std::to_string(kMaxDocumentBytes) + " bytes)";
    return true;
}

} // namespace

bool ReadPaddedDocumentText(std::string padded, Store& out, std::string& error) {
    StagedRecords records;
    std::optional<Failure> refused;
    {
        // The text and its index go before the records go into the store.
        const std::string held = std::move(padded);
        const std::string_view text(held.data(), held.size() - kDocumentPadding);
        if (TooLargeDocument(text.size(), error)) return false;
        od::parser parser(kMaxDocumentBytes);
        od::document doc;
        if (auto e = parser.iterate(text.data(), text.size(), held.size()).get(doc)) {
            if (e == simdjson::MEMALLOC) throw std::bad_alloc();
            IndexFault fault = e == simdjson::EMPTY ? IndexFault{} : FindIndexFault(text);
            std::optional<std::string> earlier = EarlierFault(text, fault.from);
            error = earlier ? *earlier : IndexError(text, e, fault);
            return false;
        }
        Reader reader(text, doc, records);
        if (!reader.Read(error)) return false;
        refused = reader.RecordFailure();
    }
    Store store;
    // A repeated key stands before the first record refused as it was read: only records before
    // that one were staged.
    if (std::optional<size_t> repeated = records.PutInto(store)) refused = RepeatedRecord(*repeated);
    if (!refused)
        if (std::optional<std::string> numbering = MeasureNumberingFault(store))
            refused = Failure{"/records", *numbering};
    if (refused) {
        error = FailureText(*refused);
        return false;
    }
    out = std::move(store);
    return true;
}

bool ReadDocumentText(std::string_view text, Store& out, std::string& error) {
    if (TooLargeDocument(text.size(), error)) return false;
    std::string padded;
    padded.reserve(text.size() + kDocumentPadding);
    padded.append(text);
    padded.append(kDocumentPadding, '\0');
    return ReadPaddedDocumentText(std::move(padded), out, error);
}

} // namespace host
