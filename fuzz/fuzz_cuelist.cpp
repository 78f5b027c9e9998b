// Fuzzes the film-cue list reader and the import's planning: any bytes give placements inside the
// document, texts short enough for the catalogue, meters over real measure ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cuelist.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 2) return 0;
    TCueOptions options;
    options.improved = bytes[0] & 1;
    options.streamerLength = 1 + (bytes[0] >> 1) * 37;
    options.visuals = bytes[0] & 2 ? 30 : 0;
    options.streamers = bytes[0] & 4 ? 248 : 0;
    TCueDocument doc;
    doc.measureCount = 1 + bytes[1] % 40;
    doc.measureDuration = [](int measure) { return measure % 3 == 0 ? 3072 : 4096; };
    const auto lines = SplitCueList(reinterpret_cast<const char*>(bytes + 2), size - 2);
    for (const auto& line : lines) {
        Check(line.fields.size() >= 1 && line.fields.size() <= size_t(kCueFields));
        for (const auto& f : line.fields)
            Check(f.Length() <= kCueFieldRoom);
    }
    const TCuePlan plan = PlanCueImport(lines, options, doc);
    for (const auto& t : plan.texts) {
        Check(t.measure >= 1 && t.measure <= doc.measureCount);
        Check(t.position >= 0);
        Check(t.text.Length() < 1000);
    }
    for (const auto& m : plan.meters) {
        Check(m.first >= 1 && m.first <= m.last && m.last <= doc.measureCount);
        Check(m.beats >= 1 && m.beatDuration >= 1);
    }
    for (const auto& s : plan.streamers) {
        Check(s.startMeasure >= 1 && s.startMeasure <= s.measure && s.measure <= doc.measureCount);
        Check(s.startPosition >= 0);
    }
    return 0;
}
