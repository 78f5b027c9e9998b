// Loading, finding and dropping cached measures.
#include "tmeasurecontents.h"

#include "fxcalls.h"
#include "transposedview.h"

TMeasure::~TMeasure() {
    if (frame) FX_FreeTGF(frame, FX_VERSION);
}

int FrameEntryCount(const EXTGF2005a* frame) {
    // A negative count also becomes 0, so callers can use the result directly as a loop bound.
    return frame && frame->entries && frame->count > 0 ? frame->count : 0;
}

int TMeasure::Count() const {
    return FrameEntryCount(frame);
}

// A nonzero Count() already proves that the frame and its entries exist, so no further null check
// is needed.
EXENTRY* TMeasure::Entries() const {
    return Count() ? frame->entries : nullptr;
}

TMeasureContents::TMeasureContents(int staff_, int list_, int slot_, int layer_, int first, int last)
    : staff(staff_), list(list_), slot(slot_), layer(layer_) {
    if (first == 0 || last == 0) return;
    for (int m = first; m <= last; ++m) {
        std::unique_ptr<TMeasure> cached = Load(m);
        // Only preloaded measures get scratch lists; one loaded later by NeedMeasure has an empty
        // vector, so it must not be indexed there.
        cached->scratch.assign(size_t(cached->Count()), std::array<int, 12>{});
        measures.push_back(std::move(cached));
    }
}

std::unique_ptr<TMeasure> TMeasureContents::Load(int measure) const {
    auto cached = std::make_unique<TMeasure>();
    cached->frame =
        FX_LoadTGF(uint16_t(list), int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
    cached->key = int16_t(FX_GetKeySig(int16_t(measure), int16_t(staff), 0, nullptr, FX_VERSION));
    cached->displayKey =
        int16_t(FX_GetKeySig(int16_t(measure), int16_t(staff), transposed ? 1 : 0, nullptr, FX_VERSION));
    cached->measure = measure;
    return cached;
}

TMeasure* TMeasureContents::NeedMeasure(int measure) {
    for (const auto& held : measures) {
        if (held->measure == measure) return held.get();
        // Relies on ascending order: with 3 and 5 held, a search for 4 stops at 5.
        if (held->measure > measure) break;
    }
    std::unique_ptr<TMeasure> loaded = Load(measure);
    // Taken before the move empties `loaded`; the measure stays at its heap address when the
    // vector grows.
    TMeasure* result = loaded.get();
    if (!measures.empty() && measure < measures.front()->measure)
        measures.insert(measures.begin(), std::move(loaded));
    else
        measures.push_back(std::move(loaded));
    return result;
}

void TMeasureContents::DisposeOfMeasure(int measure) {
    for (auto it = measures.begin(); it != measures.end(); ++it) {
        if ((*it)->measure == measure) {
            // Erasing also frees the frame through the destructor, so entry and note pointers into
            // this measure end here; the iterator is invalid too, hence the immediate return.
            measures.erase(it);
            return;
        }
    }
}
