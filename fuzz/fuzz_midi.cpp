// Fuzzes the MIDI file reader: any bytes end in bounded time with an ordered queue of events placed
// in real measures, and a bounded number of messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tmidiread.h"
#include "fuzzoptions.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class QuietDocument : public TMidiDocument {
  public:
    void Alert(const AnsiString&, const AnsiString&) override { ++alerts; }
    bool MeasureLength(int measure, int& beats, int& beatDuration) override {
        if (measure > 40) return false;
        beats = measure % 7;
        beatDuration = measure % 3 == 0 ? 512 : 1024;
        return true;
    }
    int alerts = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    const int mode = bytes[0];
    QuietDocument doc;
    TMidiRead reader(reinterpret_cast<const char*>(bytes + 1), int(size - 1), &doc);
    reader.firstMeasure = 1 + (mode & 7);
    reader.lastMeasure = mode & 8 ? 99999 : reader.firstMeasure + 3;
    if (reader.ReadHeader()) {
        for (int t = 1; t <= reader.tracks; ++t)
            if (!reader.LoadTrack(t, mode & 16)) break;
    }
    for (size_t i = 0; i < reader.queue.size(); ++i) {
        const LEventRec& e = reader.queue[i];
        Check(e.measure >= 1 && e.measure <= TMidiRead::kLastMeasure);
        Check(e.text.Length() <= TMidiRead::kMetaRoom && e.marker.Length() <= TMidiRead::kMetaRoom);
        if (i > 0) Check(reader.queue[i - 1].tick <= e.tick);
    }
    // Each message at most once a file, never one per byte or event.
    Check(doc.alerts <= 20);
    return 0;
}
