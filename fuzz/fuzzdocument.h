// The document of the fuzzers that run tools: built once from a score text and put back after each
// input from a copy of its store, which costs a fraction of building it again; the host's edit log,
// frames and alert transcript are emptied with it. What an input allocated is so freed before it
// ends (libFuzzer takes a run that ends with more allocations than frees for a leak, and checks),
// and memory stays flat over a long run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "edits/edits.h"
#include "frames/entryframes.h"
#include "people/alerts.h"
#include "scoretext/scoretext.h"
#include "store/store.h"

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
        host::alerts::SetUnanswered(host::alerts::Unanswered::Default);
    }
    // The document as built; questions nobody answers get their default button (from the start).
    void Restore() const {
        Forget();
        host::TheStore() = store_;
        host::alerts::SetUnanswered(host::alerts::Unanswered::Default);
    }
    const host::Store& Store() const { return store_; }

  private:
    static void Forget() {
        host::ResetEdits();
        host::frames::ForgetFrames();
        host::alerts::Reset();
    }
    host::Store store_;
};

} // namespace fuzzdoc
