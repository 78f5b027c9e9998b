// The document of the fuzzers that run tools: built once from a score text and put back after each
// input from a copy of its store, which costs a fraction of building it again; the host's edit log,
// frames and alert transcript are emptied with it. What an input allocated is so freed before it
// ends (libFuzzer takes a run that ends with more allocations than frees for a leak, and checks),
// and memory stays flat over a long run.
#pragma once
#include <cstdlib>

#include "edits/edits.h"
#include "frames/entryframes.h"
#include "people/alerts.h"
#include "scoretext/scoretext.h"
#include "store/store.h"

namespace fuzzdoc {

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
