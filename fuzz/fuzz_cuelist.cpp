// Fuzzes the film-cue list reader and the import's planning: any bytes give placements inside the
// document, texts short enough for the catalogue, meters over real measure ranges. One input in
// 32 is also imported into a small document on the in-memory host, inside a mass edit that is
// rolled back: the import ends, and the document is the same afterwards. The document is put back
// from its snapshot after each import.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "commandglobals.h"
#include "cuelist.h"
#include "fxcalls.h"
#include "fuzzdocument.h"
#include "partservices.h"
#include "runreport.h"
#include "tmisckernel.h"
#include "ttextexpressions.h"
#include "fuzzoptions.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Imports are chosen by a hash of the whole input, so that the corpus cannot drift to inputs that
// all import (a mutation of one imports one time in 32), and only short lists are imported: each
// text placed searches the catalogue again.
constexpr size_t kImportedBytes = 384;

void Import(const uint8_t* bytes, size_t size) {
    // A definition in the catalogue, as in any real document: an empty one is read again at every text.
    static const fuzzdoc::Snapshot document("staff 1\nstaff 2\nmeasure 1-6\nmeasure 3 time 6/8\n"
                                            "expression 1 \"^font(Times)^size(12)dolce\"\n");
    static const std::string path = "/tmp/fuzz_cuelist_" + std::to_string(getpid()) + ".txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    _DocRegion = EREGION{};
    _DocRegion.start = {0, 1, 1, 0};
    _DocRegion.end = {0, 2, 6, 0x7FFFFFFF};
    _SelRegion = _DocRegion;
    PSelRegion = &_SelRegion;
    TMiscKernel kernel;
    kernel.tool = 59;
    kernel.page = 1;
    const int first = size > 0 ? bytes[0] : 0; // an empty input has no option byte
    const int options[] = {0, first & 1, 160, 169, -120, -176, 30, 248, 0, 12, 1 + first * 16};
    for (int k = 0; k < 11; ++k)
        kernel.data[k].val = options[k];
    kernel.data[0].str = AnsiString(path.c_str());
    kernel.data[8].str = "Courier";
    FXMassEditHandle edit = FX_StartMassEdit(&_DocRegion, 1, FX_VERSION);
    ImportAuricle(kernel);
    FX_EndMassEdit(edit, 1, FX_VERSION);
    Check(host::TheStore().SameRecords(document.Store()));
    PSelRegion = nullptr;
    // With the catalogue as read from the document as built: the definitions the import made are
    // freed in the run that made them.
    document.Restore();
    // The report names the list file this run read; the next input is a run of its own.
    ClearRunReport();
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
    if (size <= 2 + kImportedBytes && fuzzdoc::Hash(bytes, size) % 32 == 0) Import(bytes + 2, size - 2);
    return 0;
}
