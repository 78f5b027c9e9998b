// Records as they stand: the score text's lines that give a record whole, and the dump's reckoning
// of the records its words do not give.
#include <algorithm>

#include "layout/layout.h"
#include "scoretext/scoretext.h"
#include "scoretext/scorewords.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::scoretext {

namespace {

struct KeyPart {
    const char* name;
    long long high;
};

// The parts of a key form, in the order a record line writes them; none for a form not stored.
std::vector<KeyPart> KeyParts(KeyForm form) {
    switch (form) {
    case KeyForm::Other:
        return {{"cmper", 65535}, {"inci", 32767}};
    case KeyForm::Detail:
        return {{"cmper1", 65535}, {"cmper2", 65535}, {"inci", 32767}};
    case KeyForm::EntryDetail:
        return {{"entry", UINT32_MAX}, {"inci", 32767}};
    case KeyForm::Global:
        return {{"id", UINT32_MAX}};
    case KeyForm::StaffAt:
        break;
    }
    return {};
}

std::string RecordKeyText(KeyForm form, const RecordKey& key) {
    switch (form) {
    case KeyForm::Other:
    case KeyForm::EntryDetail:
        return std::to_string(key.major) + "/" + std::to_string(key.inci);
    case KeyForm::Detail:
        return std::to_string(key.major) + "/" + std::to_string(key.minor) + "/" + std::to_string(key.inci);
    default:
        return std::to_string(key.major);
    }
}

std::string RecordLine(EXTAG tag, const RecordKey& key, const Bytes* image) {
    std::string line = std::string(image ? "record " : "norecord ") + TagWord(tag) + " " +
                       RecordKeyText(TagInfoOf(tag).form, key);
    if (image) line += " " + (image->empty() ? std::string("empty") : HexText(*image));
    return line + "\n";
}

// The lines for every record `built` holds otherwise than `wanted`, by tag, then key.
std::string Differences(const Store& wanted, const Store& built) {
    std::vector<EXTAG> tags = wanted.Tags(), others = built.Tags();
    tags.insert(tags.end(), others.begin(), others.end());
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    std::string lines;
    for (EXTAG tag : tags) {
        const Store::RecordMap &want = wanted.Records(tag), &got = built.Records(tag);
        auto w = want.begin(), g = got.begin();
        while (w != want.end() || g != got.end()) {
            if (g == got.end() || (w != want.end() && w->first < g->first)) {
                lines += RecordLine(tag, w->first, &w->second);
                ++w;
            } else if (w == want.end() || g->first < w->first) {
                lines += RecordLine(tag, g->first, nullptr);
                ++g;
            } else {
                if (w->second != g->second) lines += RecordLine(tag, w->first, &w->second);
                ++w, ++g;
            }
        }
    }
    return lines;
}

// Takes the open document out for the time a scratch one is built, and puts it back whatever
// happens.
class Aside {
  public:
    Aside() : document_(std::move(TheStore())) { TheStore() = Store(); }
    ~Aside() { TheStore() = std::move(document_); }
    const Store& Document() const { return document_; }

  private:
    Store document_;
};

} // namespace

bool IsRecordKeyword(std::string_view word) {
    return word == "record" || word == "norecord";
}

bool ParseRecordLine(std::string_view keyword, const std::vector<std::string>& words, RawRecord& out,
                     size_t& at, std::string& error) {
    const bool present = keyword == "record";
    at = 0;
    std::optional<EXTAG> tag = words.empty() ? std::nullopt : ParseTag(words[0]);
    if (!tag) {
        error = "expected a tag of four characters (\\xNN for others)";
        return false;
    }
    const TagInfo info = TagInfoOf(*tag);
    const std::vector<KeyPart> parts = KeyParts(info.form);
    if (parts.empty() || info.viewOf || info.generate) {
        error = "records of this tag are a view and are not stored";
        return false;
    }
    at = 1;
    long long values[3] = {0, 0, 0};
    std::string expected = "expected the key as ";
    for (size_t i = 0; i < parts.size(); ++i)
        expected += std::string(i ? "/" : "") + parts[i].name;
    if (words.size() < 2) {
        error = expected;
        return false;
    }
    std::string_view key = words[1];
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t slash = i + 1 < parts.size() ? key.find('/') : std::string_view::npos;
        std::optional<long long> v = ReadInteger(key.substr(0, slash));
        if (!v || *v < 0 || *v > parts[i].high || (i + 1 < parts.size() && slash == std::string_view::npos)) {
            error = expected + " (" + parts[i].name + " 0 to " + std::to_string(parts[i].high) + ")";
            return false;
        }
        values[i] = *v;
        key = slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1);
    }
    out.tag = *tag;
    switch (info.form) {
    case KeyForm::Detail:
        out.key = {uint32_t(values[0]), uint32_t(values[1]), int32_t(values[2])};
        break;
    case KeyForm::Global:
        out.key = {uint32_t(values[0]), 0, 0};
        break;
    default:
        out.key = {uint32_t(values[0]), 0, int32_t(values[1])};
        break;
    }
    if (info.numberedFromOne && out.key.inci != 0) {
        error = "the inci must be 0 for this tag";
        return false;
    }
    out.image.reset();
    at = 2;
    if (!present) {
        if (words.size() == 2) return true;
        error = "expected the end of the line: norecord takes a tag and a key";
        return false;
    }
    Bytes image;
    if (words.size() < 3 || (words[2] != "empty" && !ParseHex(words[2], image))) {
        error = "expected the record's bytes as pairs of hex digits (empty for none)";
        return false;
    }
    if (info.canonicalSize > 0 && image.size() != size_t(info.canonicalSize)) {
        error = "a record of this tag has " + std::to_string(info.canonicalSize) + " bytes";
        return false;
    }
    if (words.size() > 3) {
        at = 3;
        error = "expected the end of the line: record takes a tag, a key and its bytes";
        return false;
    }
    out.image = std::move(image);
    return true;
}

void BuildRecords(const Score& score) {
    Store& store = TheStore();
    for (const RawRecord& r : score.records) {
        if (r.image)
            store.Put(r.tag, r.key, *r.image);
        else
            store.Erase(r.tag, r.key);
    }
}

namespace {

// Where line `line` (from 1) of the text starts; npos past its last line.
size_t LineStart(std::string_view text, int line) {
    size_t start = 0;
    for (int at = 1; at < line && start != std::string_view::npos; ++at) {
        const size_t end = text.find('\n', start);
        start = end == std::string_view::npos ? end : end + 1;
    }
    return start < text.size() ? start : std::string_view::npos;
}

} // namespace

std::string WithRecords(std::string words) {
    // A line that does not read back (a shape on a staff the score no longer lists, a record of an
    // entry no cell holds) is left out: its records come as record lines instead. Each try leaves
    // out one line; should that not end it, the words go and every record comes as a line.
    const size_t lines = size_t(std::count(words.begin(), words.end(), '\n'));
    std::optional<Score> score;
    for (size_t tries = 0; !score; ++tries) {
        ParseError error;
        score = Parse(words, &error);
        if (score) break;
        const size_t start = error.line < 1 ? std::string::npos : LineStart(words, error.line);
        if (start == std::string::npos || tries > lines) {
            words = "# muvora score\n";
            score = Parse(words, nullptr);
            break;
        }
        const size_t end = words.find('\n', start);
        words.erase(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    }
    std::string records;
    {
        Aside aside;
        if (score) {
            BuildWords(*score);
            layout::UpdateLayout();
        }
        records = Differences(aside.Document(), TheStore());
    }
    return words + records;
}

} // namespace host::scoretext
