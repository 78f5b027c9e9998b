// The document store: every record of the open document, by tag and key, in key order, with the
// journal that rolls edits back. Other host concerns (entry frames, layout, preferences...) keep
// their state here as records, so an undo or mass edit that is cancelled restores them too.
//
// Using it from another concern:
//   Store& s = TheStore();
//   const Bytes* r = s.Find(tag, key);          // the canonical image, or null; O(log n)
//   s.Put(tag, key, bytes);                      // writes or adds (journaled)
//   s.Erase(tag, key);                           // removes one record (journaled)
//   s.Delete(tag, key);                          // the kit's delete: a list kind closes the gap
//   s.After(tag, key) / s.Before(tag, key)       // neighbours strictly after/before any key
//   for (auto& [key, bytes] : s.Records(tag))    // one tag's records in key order
// Keys are RecordKey (recordkey.h); tags, key forms, lists and layouts are in tagregistry.h.
// Records are canonical images: layouts (older record sizes) are rendered by the kit calls only.
// Never keep a Bytes pointer across a write. Journal levels belong to the edits (edits/edits.h):
// BeginLevel at the start of an undo or mass edit, CommitLevel or RollBackLevel at its end; a
// level records the first image (or absence) of each record it touches and merges into its parent
// on commit, so rolling back costs the records touched, never the size of the document.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "pdk_types.h"
#include "recordkey.h"
#include "recordlayout.h"

namespace host {

class Store {
  public:
    using RecordMap = std::map<RecordKey, Bytes>;
    using Record = RecordMap::value_type;

    // Records.
    const Bytes* Find(EXTAG tag, const RecordKey& key) const;
    void Put(EXTAG tag, const RecordKey& key, Bytes image);
    bool Erase(EXTAG tag, const RecordKey& key);
    // Adds a record that is not there (journaled as absent before); false, changing nothing, when
    // one is. Records added in key order (a document being read) go in at the end without a search.
    bool Add(EXTAG tag, const RecordKey& key, Bytes image);
    // The kit's delete: for a list kind (tagregistry.h) the later incis of the same cmper(s) move
    // down by one. False when there is no such record.
    bool Delete(EXTAG tag, const RecordKey& key);
    // The first record strictly after / before `key` (which need not exist); null at the end.
    const Record* After(EXTAG tag, const RecordKey& key) const;
    const Record* Before(EXTAG tag, const RecordKey& key) const;
    // One tag's records in key order (empty when it has none).
    const RecordMap& Records(EXTAG tag) const;
    // Tags that hold records, in tag order.
    std::vector<EXTAG> Tags() const;
    size_t Size() const { return size_; }

    // Numbers the host chooses on create: the lowest cmper (cmper1) from 1 that no record uses;
    // the lowest cmper2 from 1 under a cmper1; the inci after the last of a cmper(s), 0 when none.
    uint32_t FreeMajor(EXTAG tag) const;
    uint32_t FreeMinor(EXTAG tag, uint32_t major) const;
    int32_t NextInci(EXTAG tag, uint32_t major, uint32_t minor) const;

    // Measures 1..n have a measure specification ('SOMS' {m, 0}).
    int MeasureCount() const { return measureCount_; }

    // Journal.
    void BeginLevel();
    void CommitLevel();   // merges the top level into its parent (or forgets it at the bottom)
    void RollBackLevel(); // restores every record the top level touched, byte for byte
    size_t Depth() const { return levels_.size(); }
    // The images the open levels keep of a tag's records as they were before the levels touched
    // them (records then absent left out), oldest level first.
    std::vector<const Bytes*> JournaledImages(EXTAG tag) const;
    // The keys of a tag's records that the open levels from `fromLevel` on have touched (written,
    // added or removed), in key order, each once: what an edit changed, at the cost of what it changed.
    std::vector<RecordKey> TouchedKeys(EXTAG tag, size_t fromLevel = 0) const;
    // Whether a record the levels from `fromLevel` on have touched differs now from its image before
    // them (other bytes, added or removed): whether they changed the document, at the cost of what
    // they touched; a record written back as it was is no change.
    bool ChangedFrom(size_t fromLevel) const;
    // Records the top level has touched so far.
    size_t Touched() const { return levels_.empty() ? 0 : levels_.back().images.size(); }

    // Changes with every change of a record, and on every copy or assignment of a store, so that a
    // Bytes pointer taken when it had a value is still good while it has that value.
    uint64_t Generation() const { return generation_.value; }

    // Empties records and journal.
    void Clear();
    // Same records (the journal is not compared).
    bool SameRecords(const Store& other) const;

  private:
    using FullKey = std::pair<EXTAG, RecordKey>;
    // One list of a list kind: its tag and cmper(s).
    using ListId = std::tuple<EXTAG, uint32_t, uint32_t>;
    using Images = std::map<FullKey, std::optional<Bytes>>;
    struct Level {
        Images images;
        // Lists each record of which (as it is now) has its first image in `images`: a front
        // delete of such a list has nothing to journal.
        std::set<ListId> wholeLists;
    };
    // A list emptied from the front: its records stay in their nodes at the keys they had, `shift`
    // above their incis, so a front delete is one erase. Real incis are first..first+count-1 and
    // the list holds nothing else. Whatever reads the tag in key order settles it first.
    struct Shifted {
        int32_t first = 0;
        int32_t count = 0;
        int32_t shift = 0;
    };
    using ShiftedLists = std::map<ListId, Shifted>;
    static ListId ListOf(EXTAG tag, const RecordKey& key) { return {tag, key.major, key.minor}; }
    // The key a record of a shifted list is stored under; null when it lies outside the list.
    static std::optional<RecordKey> StoredKey(const Shifted& list, const RecordKey& key);
    // The shifted list the key belongs to, or the end.
    ShiftedLists::iterator ShiftedOf(EXTAG tag, const RecordKey& key) const;
    void SettleListOf(EXTAG tag, const RecordKey& key);
    // Gives every record of a shifted list its real key again (the same nodes, so Bytes pointers
    // stay good; the generation moves on, since iterators to them do not), for one list, one tag's
    // or all.
    void Settle(ShiftedLists::iterator list) const;
    void SettleTag(EXTAG tag) const;
    void SettleAll() const;
    // Journals every record of a list in the top level, once per level.
    // Journals a record met in a walk in key order: `hint` is the first entry not below the record
    // the walk met before, and stays the first above this one. A record the journal holds keeps its
    // first image.
    static void JournalInOrder(Images& images, Images::iterator& hint, const FullKey& key,
                               const Bytes& image);
    // Journals, in the top level, the `count` records of a list from `from`, stored `shift` above
    // their incis, and marks the list whole there.
    void JournalWholeList(const ListId& id, RecordMap::iterator from, int32_t count, int32_t shift);
    // Deletes the first record of a shifted list.
    bool DeleteFromShifted(EXTAG tag, ShiftedLists::iterator list);
    void Touch(EXTAG tag, const RecordKey& key, const Bytes* old);
    void Restore(EXTAG tag, const RecordKey& key, std::optional<Bytes> image);
    void PutRaw(EXTAG tag, const RecordKey& key, Bytes image);
    bool EraseRaw(EXTAG tag, const RecordKey& key);
    void Recount(EXTAG tag, const RecordKey& key, bool added);
    // Calls visit(key, image before) for each record of the tag the levels from `fromLevel` on
    // journal, level by level, each level in key order.
    template <typename Visit> void ForEachJournaled(EXTAG tag, size_t fromLevel, Visit visit) const;

    struct Stamp {
        uint64_t value = Next();
        Stamp() = default;
        Stamp(const Stamp&) : value(Next()) {}
        Stamp& operator=(const Stamp&) {
            value = Next();
            return *this;
        }
        // Unique across every store of the process.
        static uint64_t Next() {
            static uint64_t last = 0;
            return ++last;
        }
    };

    // Where the searches for a free number may start: for (tag, 0) every cmper1 below the value
    // is in use, for (tag, cmper1 + 1) every cmper2 below it; so creating n records costs n steps,
    // not n^2. An erase below a value moves it back.
    using FreeFrom = std::map<std::pair<EXTAG, uint64_t>, uint32_t>;
    uint32_t SearchFrom(EXTAG tag, uint64_t under) const;
    void Freed(EXTAG tag, const RecordKey& key);

    // Settling changes no record, only where a node sits: reads may do it.
    mutable std::map<EXTAG, RecordMap> tags_;
    mutable ShiftedLists shifted_;
    mutable Stamp generation_;
    mutable FreeFrom freeFrom_;
    std::vector<Level> levels_;
    size_t size_ = 0;
    int measureCount_ = 0;
};

// The open document's store.
Store& TheStore();

} // namespace host
