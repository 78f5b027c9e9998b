// Character set conversion over every raw text of a document holding N expression texts, each in a
// text font and long enough to need converting throughout (rolled back after each run).
#include <benchmark/benchmark.h>

#include <string>

#include "commandglobals.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "frames/entryframes.h"
#include "textservices.h"
#include "tmisckernel.h"

namespace {

void ConvertAllRawTexts(benchmark::State& state) {
    const int texts = int(state.range(0));
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    std::string text;
    for (int i = 1; i <= texts; ++i)
        text += "expression " + std::to_string(i) + " \"^font(Times)^size(12)Gr\xE2\x80\xB9n " +
                std::to_string(i) + std::string(200, 'a') + "\"\n";
    text += "staff 1\nmeasure 1\n";
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText(text, &error)) {
        state.SkipWithError("the document did not build");
        return;
    }
    _DocRegion = EREGION{};
    _DocRegion.start = {0, 1, 1, 0};
    _DocRegion.end = {0, 1, 1, 0x7FFFFFFF};
    PSelRegion = nullptr;
    TMiscKernel kernel;
    kernel.tool = 30;
    kernel.data[3].str = " ";
    for (auto _ : state) {
        host::TheStore().BeginLevel();
        const bool ok = ConvertCharacterSet(kernel);
        host::TheStore().RollBackLevel();
        if (!ok) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * texts);
}

} // namespace

BENCHMARK(ConvertAllRawTexts)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
