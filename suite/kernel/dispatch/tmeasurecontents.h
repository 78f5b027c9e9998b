// A per-staff, per-layer cache of measure frames loaded from the host, each with the measure's
// concert and displayed key, for tools that look at notes beyond the measure in hand.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "pdk_records_frames.h"

// The entries of a frame that may be read: none for a missing frame or one without entries.
int FrameEntryCount(const EXTGF2005a* frame);

// One cached measure; owns its frame (null when the host gave none, then nothing is read of it).
struct TMeasure {
    EXTGF2005a* frame = nullptr;
    int key = 0;        // concert key of the staff and measure
    int displayKey = 0; // the key as the score shows it
    int measure = 0;
    std::vector<std::array<int, 12>> scratch; // one zeroed list per entry when preloaded

    TMeasure() = default;
    ~TMeasure();
    TMeasure(const TMeasure&) = delete;
    TMeasure& operator=(const TMeasure&) = delete;

    // The frame's entries, or none for a measure without a usable frame.
    int Count() const;
    EXENTRY* Entries() const;
};

class TMeasureContents {
  public:
    // Preloads first..last in ascending order when both are nonzero; otherwise starts empty.
    TMeasureContents(int staff, int list, int slot, int layer, int first = 0, int last = 0);
    TMeasureContents(const TMeasureContents&) = delete;
    TMeasureContents& operator=(const TMeasureContents&) = delete;

    // The held measure with that number, else loaded and put at the front (below the first held
    // measure) or at the back. Never null.
    TMeasure* NeedMeasure(int measure);
    // Drops the first held measure with that number; nothing when none is held.
    void DisposeOfMeasure(int measure);

    std::vector<std::unique_ptr<TMeasure>> measures;
    int staff = 0;
    int list = 0;
    int slot = 0;
    int layer = 0;

  private:
    std::unique_ptr<TMeasure> Load(int measure) const;
};
