// The document store and its journal.
#include "store.h"

#include <algorithm>
#include <iterator>

#include "tagregistry.h"

namespace host {

namespace {
const Store::RecordMap kNoRecords;
// A front delete of a list at least this long leaves the list shifted instead of moving its tail.
constexpr int32_t kShiftFrom = 16;
} // namespace

std::optional<RecordKey> Store::StoredKey(const Shifted& list, const RecordKey& key) {
    if (key.inci < list.first || int64_t(key.inci) >= int64_t(list.first) + list.count) return std::nullopt;
    return RecordKey{key.major, key.minor, key.inci + list.shift};
}

Store::ShiftedLists::iterator Store::ShiftedOf(EXTAG tag, const RecordKey& key) const {
    return shifted_.empty() ? shifted_.end() : shifted_.find(ListOf(tag, key));
}

void Store::SettleListOf(EXTAG tag, const RecordKey& key) {
    if (auto s = ShiftedOf(tag, key); s != shifted_.end()) Settle(s);
}

const Bytes* Store::Find(EXTAG tag, const RecordKey& key) const {
    auto t = tags_.find(tag);
    if (t == tags_.end()) return nullptr;
    RecordKey at = key;
    if (auto s = ShiftedOf(tag, key); s != shifted_.end()) {
        auto stored = StoredKey(s->second, key);
        if (!stored) return nullptr; // a shifted list holds nothing else
        at = *stored;
    }
    auto r = t->second.find(at);
    return r == t->second.end() ? nullptr : &r->second;
}

void Store::Settle(ShiftedLists::iterator list) const {
    const auto [tag, major, minor] = list->first;
    const Shifted shifted = list->second;
    shifted_.erase(list);
    generation_.value = Stamp::Next(); // the images stay where they are, iterators to them do not
    RecordMap& records = tags_.at(tag);
    auto pos = records.find({major, minor, shifted.first + shifted.shift});
    // In key order each record's real key falls just before the next stored one: nothing else of
    // the list lies between, so the hint is exact and the nodes (and their images) stay.
    for (int32_t i = 0; i < shifted.count; ++i) {
        auto next = std::next(pos);
        auto node = records.extract(pos);
        node.key().inci -= shifted.shift;
        records.insert(next, std::move(node));
        pos = next;
    }
}

void Store::SettleTag(EXTAG tag) const {
    for (auto s = shifted_.lower_bound({tag, 0, 0}); s != shifted_.end() && std::get<0>(s->first) == tag;
         s = shifted_.lower_bound({tag, 0, 0}))
        Settle(s);
}

void Store::SettleAll() const {
    while (!shifted_.empty())
        Settle(shifted_.begin());
}

void Store::Touch(EXTAG tag, const RecordKey& key, const Bytes* old) {
    if (levels_.empty()) return;
    auto& images = levels_.back().images;
    const FullKey full{tag, key};
    auto at = images.lower_bound(full);
    if (at != images.end() && at->first == full) return; // the first image is the one to restore
    images.emplace_hint(at, full, old ? std::optional<Bytes>(*old) : std::nullopt);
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
    RecordKey at = key;
    if (auto s = ShiftedOf(tag, key); s != shifted_.end()) {
        if (auto stored = StoredKey(s->second, key))
            at = *stored; // rewrites a record the list holds
        else
            Settle(s);
    }
    Touch(tag, key, Find(tag, key));
    PutRaw(tag, at, std::move(image));
}

bool Store::Add(EXTAG tag, const RecordKey& key, Bytes image) {
    SettleListOf(tag, key);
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
    SettleListOf(tag, key);
    const Bytes* old = Find(tag, key);
    if (!old) return false;
    Touch(tag, key, old);
    return EraseRaw(tag, key);
}

void Store::JournalInOrder(Images& images, Images::iterator& hint, const FullKey& key, const Bytes& image) {
    while (hint != images.end() && hint->first < key)
        ++hint;
    if (hint != images.end() && hint->first == key) return;
    // Placed before the hint, which stays the first entry above: no step back over the new entry
    // (a step from the last entry climbs the whole tree).
    images.emplace_hint(hint, key, std::optional<Bytes>(image));
}

void Store::JournalWholeList(const ListId& id, RecordMap::iterator from, int32_t count, int32_t shift) {
    Level& level = levels_.back();
    const EXTAG tag = std::get<0>(id);
    auto realKey = [&](const RecordKey& stored) {
        return RecordKey{stored.major, stored.minor, stored.inci - shift};
    };
    auto hint = level.images.lower_bound({tag, realKey(from->first)});
    for (int32_t i = 0; i < count; ++i, ++from)
        JournalInOrder(level.images, hint, {tag, realKey(from->first)}, from->second);
    level.wholeLists.insert(id);
}

bool Store::DeleteFromShifted(EXTAG tag, ShiftedLists::iterator list) {
    Shifted& shifted = list->second;
    const RecordKey front{std::get<1>(list->first), std::get<2>(list->first), shifted.first + shifted.shift};
    RecordMap& records = tags_.at(tag);
    if (!levels_.empty() && !levels_.back().wholeLists.count(list->first))
        JournalWholeList(list->first, records.find(front), shifted.count, shifted.shift);
    ++shifted.shift;
    if (--shifted.count == 0) shifted_.erase(list);
    return EraseRaw(tag, front);
}

bool Store::Delete(EXTAG tag, const RecordKey& keyGiven) {
    const RecordKey key = keyGiven; // the caller's key may live in the node erased
    if (!TagInfoOf(tag).listKind) return Erase(tag, key);
    if (auto s = ShiftedOf(tag, key); s != shifted_.end()) {
        if (key.inci == s->second.first) return DeleteFromShifted(tag, s);
        if (!StoredKey(s->second, key)) return false;
        Settle(s);
    }
    auto t = tags_.find(tag);
    if (t == tags_.end()) return false;
    RecordMap& records = t->second;
    auto at = records.find(key);
    if (at == records.end()) return false;
    auto sameList = [&](RecordMap::iterator it) {
        return it->first.major == key.major && it->first.minor == key.minor;
    };
    // The run of incis from the deleted one, each one above the last: every record of it changes, so
    // each is journaled as the walk meets it (a record the journal holds costs a step, not a search).
    auto* images = levels_.empty() ? nullptr : &levels_.back().images;
    Images::iterator hint;
    if (images) hint = images->lower_bound({tag, at->first});
    int32_t run = 0;
    auto last = at;
    for (auto it = at;; ++it) {
        if (images) JournalInOrder(*images, hint, {tag, it->first}, it->second);
        ++run;
        last = it;
        auto next = std::next(it);
        if (next == records.end() || !sameList(next) || next->first.inci != it->first.inci + 1) break;
    }
    const bool listStartsHere = at == records.begin() || !sameList(std::prev(at));
    const bool runEndsList = std::next(last) == records.end() || !sameList(std::next(last));
    if (run >= kShiftFrom && listStartsHere && runEndsList) {
        // A front delete of a long list: the rest stays where it is, one step above its incis, so
        // emptying a list from the front costs the list once, not once per delete. The run was the
        // whole list, and the journal now holds all of it.
        const ListId id = ListOf(tag, key);
        if (images) levels_.back().wholeLists.insert(id);
        shifted_.emplace(id, Shifted{key.inci, run - 1, 1});
        return EraseRaw(tag, key);
    }
    // Close the gap in one pass: each later inci hands its image down by one (a move, not a copy),
    // and only the last node goes.
    for (int32_t i = 1; i < run; ++i) {
        auto next = std::next(at);
        at->second = std::move(next->second);
        at = next;
    }
    return EraseRaw(tag, at->first);
}

const Store::Record* Store::After(EXTAG tag, const RecordKey& key) const {
    if (!shifted_.empty()) SettleTag(tag);
    auto t = tags_.find(tag);
    if (t == tags_.end()) return nullptr;
    auto r = t->second.upper_bound(key);
    return r == t->second.end() ? nullptr : &*r;
}

const Store::Record* Store::Before(EXTAG tag, const RecordKey& key) const {
    if (!shifted_.empty()) SettleTag(tag);
    auto t = tags_.find(tag);
    if (t == tags_.end()) return nullptr;
    auto r = t->second.lower_bound(key);
    if (r == t->second.begin()) return nullptr;
    return &*std::prev(r);
}

const Store::RecordMap& Store::Records(EXTAG tag) const {
    if (!shifted_.empty()) SettleTag(tag);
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
        const auto& images = levels_[i].images;
        for (auto it = images.lower_bound(FullKey{tag, RecordKey{0, 0, INT32_MIN}});
             it != images.end() && it->first.first == tag; ++it)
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

bool Store::ChangedFrom(size_t fromLevel) const {
    // A record's image before the levels is the one the oldest level that touched it keeps; a newer
    // level's image of it is one the older levels wrote.
    std::set<FullKey> seen;
    for (size_t i = fromLevel; i < levels_.size(); ++i)
        for (const auto& [full, image] : levels_[i].images) {
            if (!seen.insert(full).second) continue;
            const Bytes* now = Find(full.first, full.second);
            if (image ? !now || *now != *image : now != nullptr) return true;
        }
    return false;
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
    // The parent keeps its own older image where it has one, and so holds every record of a list
    // the child held whole.
    parent.images.merge(top.images);
    parent.wholeLists.merge(top.wholeLists);
}

void Store::Restore(EXTAG tag, const RecordKey& key, std::optional<Bytes> image) {
    if (image)
        PutRaw(tag, key, std::move(*image));
    else
        EraseRaw(tag, key);
}

void Store::RollBackLevel() {
    if (levels_.empty()) return;
    SettleAll(); // the journal knows records by their real keys
    Level top = std::move(levels_.back());
    levels_.pop_back();
    for (auto& [full, image] : top.images)
        Restore(full.first, full.second, std::move(image));
}

bool Store::SameRecords(const Store& other) const {
    SettleAll();
    other.SettleAll();
    return tags_ == other.tags_;
}

void Store::Clear() {
    tags_.clear();
    shifted_.clear();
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
