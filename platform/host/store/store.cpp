// The document store and its journal.
#include "store.h"

#include <algorithm>
#include <iterator>

#include "tagregistry.h"

namespace host {

namespace {
const Store::RecordMap kNoRecords;
}

const Bytes* Store::Find(EXTAG tag, const RecordKey& key) const {
    auto t = tags_.find(tag);
    if (t == tags_.end()) return nullptr;
    auto r = t->second.find(key);
    return r == t->second.end() ? nullptr : &r->second;
}

void Store::Touch(EXTAG tag, const RecordKey& key, const Bytes* old) {
    if (levels_.empty()) return;
    Level& level = levels_.back();
    FullKey full{tag, key};
    if (level.find(full) != level.end()) return; // the first image is the one to restore
    level.emplace(full, old ? std::optional<Bytes>(*old) : std::nullopt);
}

void Store::Recount(EXTAG tag, const RecordKey& key, bool added) {
    if (tag != TAG_MEASURE_SPEC || key.inci != 0) return;
    if (added) {
        if (key.major != uint32_t(measureCount_) + 1) return;
        while (Find(tag, {uint32_t(measureCount_) + 1, 0, 0}))
            ++measureCount_;
    } else if (key.major >= 1 && key.major <= uint32_t(measureCount_)) {
        measureCount_ = int(key.major) - 1;
    }
}

void Store::PutRaw(EXTAG tag, const RecordKey& key, Bytes image) {
    auto [it, added] = tags_[tag].insert_or_assign(key, std::move(image));
    (void)it;
    generation_.value = Stamp::Next();
    if (added) {
        ++size_;
        Recount(tag, key, true);
    }
}

bool Store::EraseRaw(EXTAG tag, const RecordKey& keyGiven) {
    // A copy: the caller's key may be the one stored in the node this erases.
    const RecordKey key = keyGiven;
    auto t = tags_.find(tag);
    if (t == tags_.end() || t->second.erase(key) == 0) return false;
    if (t->second.empty()) tags_.erase(t);
    generation_.value = Stamp::Next();
    Freed(tag, key);
    --size_;
    Recount(tag, key, false);
    return true;
}

void Store::Put(EXTAG tag, const RecordKey& key, Bytes image) {
    Touch(tag, key, Find(tag, key));
    PutRaw(tag, key, std::move(image));
}

bool Store::Add(EXTAG tag, const RecordKey& key, Bytes image) {
    RecordMap& records = tags_[tag];
    if (records.empty() || std::prev(records.end())->first < key) {
        records.emplace_hint(records.end(), key, std::move(image));
    } else if (!records.try_emplace(key, std::move(image)).second) {
        return false;
    }
    Touch(tag, key, nullptr);
    generation_.value = Stamp::Next();
    ++size_;
    Recount(tag, key, true);
    return true;
}

bool Store::Erase(EXTAG tag, const RecordKey& key) {
    const Bytes* old = Find(tag, key);
    if (!old) return false;
    Touch(tag, key, old);
    return EraseRaw(tag, key);
}

bool Store::Delete(EXTAG tag, const RecordKey& keyGiven) {
    const RecordKey key = keyGiven; // the caller's key may live in the node erased
    if (!TagInfoOf(tag).listKind) return Erase(tag, key);
    auto t = tags_.find(tag);
    if (t == tags_.end()) return false;
    RecordMap& records = t->second;
    auto at = records.find(key);
    if (at == records.end()) return false;
    // Close the gap in one pass: each later inci of the same cmper(s) hands its image down by one
    // (a move, not a copy), and only the last node goes. The journal is walked beside the run, so a
    // record it already holds costs a step, not a search.
    Level* level = levels_.empty() ? nullptr : &levels_.back();
    Level::iterator hint = level ? level->lower_bound({tag, at->first}) : Level::iterator();
    auto touch = [&](const Record& record) {
        if (!level) return;
        const FullKey full{tag, record.first};
        while (hint != level->end() && hint->first < full)
            ++hint;
        if (hint != level->end() && hint->first == full) return; // the first image stays
        hint = level->emplace_hint(hint, full, std::optional<Bytes>(record.second));
    };
    touch(*at);
    for (;;) {
        auto next = std::next(at);
        if (next == records.end() || next->first.major != key.major || next->first.minor != key.minor ||
            next->first.inci != at->first.inci + 1)
            break;
        touch(*next);
        at->second = std::move(next->second);
        at = next;
    }
    return EraseRaw(tag, at->first);
}

const Store::Record* Store::After(EXTAG tag, const RecordKey& key) const {
    auto t = tags_.find(tag);
    if (t == tags_.end()) return nullptr;
    auto r = t->second.upper_bound(key);
    return r == t->second.end() ? nullptr : &*r;
}

const Store::Record* Store::Before(EXTAG tag, const RecordKey& key) const {
    auto t = tags_.find(tag);
    if (t == tags_.end()) return nullptr;
    auto r = t->second.lower_bound(key);
    if (r == t->second.begin()) return nullptr;
    return &*std::prev(r);
}

const Store::RecordMap& Store::Records(EXTAG tag) const {
    auto t = tags_.find(tag);
    return t == tags_.end() ? kNoRecords : t->second;
}

std::vector<EXTAG> Store::Tags() const {
    std::vector<EXTAG> tags;
    for (const auto& [tag, records] : tags_)
        tags.push_back(tag);
    return tags;
}

uint32_t Store::SearchFrom(EXTAG tag, uint64_t under) const {
    auto it = freeFrom_.find({tag, under});
    return it == freeFrom_.end() ? 1 : it->second;
}

void Store::Freed(EXTAG tag, const RecordKey& key) {
    for (auto [under, number] :
         {std::pair<uint64_t, uint32_t>{0, key.major}, {uint64_t(key.major) + 1, key.minor}}) {
        auto it = freeFrom_.find({tag, under});
        if (it != freeFrom_.end() && number < it->second) it->second = std::max<uint32_t>(number, 1);
    }
}

uint32_t Store::FreeMajor(EXTAG tag) const {
    const auto& records = Records(tag);
    uint32_t candidate = SearchFrom(tag, 0);
    for (auto it = records.lower_bound({candidate, 0, INT32_MIN});
         it != records.end() && it->first.major == candidate;
         it = records.lower_bound({candidate, 0, INT32_MIN})) {
        if (candidate == UINT32_MAX) return 0;
        ++candidate;
    }
    freeFrom_[{tag, 0}] = candidate;
    return candidate;
}

uint32_t Store::FreeMinor(EXTAG tag, uint32_t major) const {
    const auto& records = Records(tag);
    uint32_t candidate = SearchFrom(tag, uint64_t(major) + 1);
    for (auto it = records.lower_bound({major, candidate, INT32_MIN});
         it != records.end() && it->first.major == major && it->first.minor == candidate;
         it = records.lower_bound({major, candidate, INT32_MIN})) {
        if (candidate == UINT32_MAX) return 0;
        ++candidate;
    }
    freeFrom_[{tag, uint64_t(major) + 1}] = candidate;
    return candidate;
}

int32_t Store::NextInci(EXTAG tag, uint32_t major, uint32_t minor) const {
    const auto& records = Records(tag);
    auto it = records.lower_bound({major, minor + 1, INT32_MIN});
    if (minor == UINT32_MAX) it = records.lower_bound({major + 1, 0, INT32_MIN});
    if (it == records.begin()) return 0;
    --it;
    if (it->first.major != major || it->first.minor != minor || it->first.inci < 0) return 0;
    return it->first.inci + 1;
}

template <typename Visit> void Store::ForEachJournaled(EXTAG tag, size_t fromLevel, Visit visit) const {
    for (size_t i = fromLevel; i < levels_.size(); ++i) {
        const Level& level = levels_[i];
        for (auto it = level.lower_bound(FullKey{tag, RecordKey{0, 0, INT32_MIN}});
             it != level.end() && it->first.first == tag; ++it)
            visit(it->first.second, it->second);
    }
}

std::vector<const Bytes*> Store::JournaledImages(EXTAG tag) const {
    std::vector<const Bytes*> out;
    ForEachJournaled(tag, 0, [&](const RecordKey&, const std::optional<Bytes>& image) {
        if (image) out.push_back(&*image);
    });
    return out;
}

std::vector<RecordKey> Store::TouchedKeys(EXTAG tag, size_t fromLevel) const {
    std::vector<RecordKey> out;
    ForEachJournaled(tag, fromLevel,
                     [&](const RecordKey& key, const std::optional<Bytes>&) { out.push_back(key); });
    if (levels_.size() > fromLevel + 1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

void Store::BeginLevel() {
    levels_.emplace_back();
}

void Store::CommitLevel() {
    if (levels_.empty()) return;
    Level top = std::move(levels_.back());
    levels_.pop_back();
    if (levels_.empty()) return;
    Level& parent = levels_.back();
    // The parent keeps its own older image where it has one.
    parent.merge(top);
}

void Store::Restore(EXTAG tag, const RecordKey& key, std::optional<Bytes> image) {
    if (image)
        PutRaw(tag, key, std::move(*image));
    else
        EraseRaw(tag, key);
}

void Store::RollBackLevel() {
    if (levels_.empty()) return;
    Level top = std::move(levels_.back());
    levels_.pop_back();
    for (auto& [full, image] : top)
        Restore(full.first, full.second, std::move(image));
}

void Store::Clear() {
    tags_.clear();
    freeFrom_.clear();
    generation_.value = Stamp::Next();
    levels_.clear();
    size_ = 0;
    measureCount_ = 0;
}

Store& TheStore() {
    static Store store;
    return store;
}

} // namespace host
