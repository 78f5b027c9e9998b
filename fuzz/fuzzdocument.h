// The document of the fuzzers that run tools: built once from a score text, then each input runs
// inside a mass edit of its own that is rolled back after it, which costs the records the input
// touched, never the size of the document; the host's edit log, frames and alert transcript are
// emptied with it, and the suite's catalogue of text-expression definitions is put back as read
// from the document as built. What an input allocated is so freed before it ends (libFuzzer takes
// a run that ends with more allocations than frees for a leak, and runs it again to check), and
// memory stays flat over a long run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "edits/edits.h"
#include "frames/entryframes.h"
#include "people/alerts.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "ttextexpressions.h"

namespace fuzzdoc {

// An input's hash (FNV-1a), for choosing the costly deep runs among inputs: a mutation changes it,
// so the corpus cannot drift to inputs that all take the costly path.
inline uint32_t Hash(const uint8_t* bytes, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

class Snapshot {
  public:
    explicit Snapshot(const char* score) {
        Forget();
        host::TheStore().Clear();
        if (!host::scoretext::BuildFromText(score, nullptr)) std::abort();
        store_ = host::TheStore();
        TE.Load();
        Keep(TE, catalogue_);
        Open();
    }
    // The document as built; questions nobody answers get their default button (from the start).
    void Restore() const {
        // An input that emptied the store (a document loaded) took the journal with it.
        const bool journaled = Journaled();
        Forget();
        if (!journaled) host::TheStore() = store_;
        // Now and then the rollback is held against the copy: a record it missed is a host fault.
        if (journaled && ++restores_ % kCompareEvery == 0 && !host::TheStore().SameRecords(store_)) {
            std::fprintf(stderr, "fuzzdoc: rolling the input's edits back left the document changed\n");
            std::abort();
        }
        Keep(catalogue_, TE);
        Open();
    }
    const host::Store& Store() const { return store_; }
    // Whether the input may have changed the tag's records: it wrote to one of them.
    bool Changed(EXTAG tag) const {
        if (Journaled()) return !host::TheStore().TouchedKeys(tag).empty();
        return host::TheStore().Records(tag) != store_.Records(tag);
    }

  private:
    static constexpr unsigned kCompareEvery = 256;

    static bool Journaled() { return host::MassEditDepth() >= 1 && host::TheStore().Depth() >= 1; }
    static void Open() {
        host::alerts::SetUnanswered(host::alerts::Unanswered::Default);
        host::StartMassEdit(nullptr, 1);
    }
    static void Forget() {
        host::ResetEdits(); // rolls the input's mass edit back, and every edit opened inside it
        host::frames::ForgetFrames();
        host::alerts::Reset();
    }
    // Copies every member of the catalogue, each definition into a record of its own.
    static void Keep(const TTextExpressions& from, TTextExpressions& to) {
        to.records.clear();
        for (const auto& r : from.records)
            to.records.push_back(r ? std::make_unique<TTxtExprRec>(*r) : nullptr);
        to.removed.clear();
        to.shortcuts = from.shortcuts;
        to.title = from.title;
        to.highest = from.highest;
        to.count = from.count;
        to.usageCounted = from.usageCounted;
        to.hasEmpty = from.hasEmpty;
        to.reloadNeeded = from.reloadNeeded;
        to.sorted = from.sorted;
        to.titleChanged = from.titleChanged;
        to.sortKeysPrepared = from.sortKeysPrepared;
        to.someSaved = from.someSaved;
        to.loaded = from.loaded;
    }

    host::Store store_;
    TTextExpressions catalogue_;
    mutable unsigned restores_ = 0;
};

} // namespace fuzzdoc
