// Fuzzes the pattern language of Fill: patterns, permutation lists, initial orders and rotation
// settings from the input, turned into events and laid out in measures. Checks that every refusal
// says why and that what is laid out keeps the time the events give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fillpatterns.h"
#include "fuzzoptions.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr int kMeasures = 64; // the most measures laid out

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    // Eight bytes of settings, then '\n'-separated texts: nine patterns and the list.
    // Rotations, permutations and measures are kept to a few: each more repeats the same code, and a
    // run that spends its time repeating tries fewer inputs.
    TFillSettings s;
    s.rotate = data[0] & 1;
    s.rotations = 1 + data[1] % 3;
    s.rotateUnits = data[2] % 9;
    const int base = 1 + (data[3] | (data[4] << 8)) % 4196;
    const int measure = 1 + (data[5] | (data[6] << 8)) % 16384;
    const bool typed = data[7] & 1;
    std::vector<std::string> texts(1);
    for (size_t i = 8; i < size; ++i) {
        if (data[i] == '\n')
            texts.emplace_back();
        else
            texts.back() += char(data[i]);
    }
    for (size_t p = 0; p < 9 && p < texts.size(); ++p)
        s.patterns[p] = texts[p].substr(0, 24);
    const std::string list = texts.size() > 9 ? texts[9].substr(0, 48) : std::string();

    std::string events;
    int count = 0;
    TFillMessage message;
    bool ok = false;
    if (typed) {
        ok = ListEvents(list, s, events, count, message);
    } else {
        long long initial = 0;
        // At most six patterns: the walk to an initial order of nine passes up to 9! orders first.
        for (char c : list.substr(0, 6))
            if (c >= '0' && c <= '9') initial = initial * 10 + (c - '0');
        ok = PermutationEvents(initial, 1 + int(data[7] >> 1) % 6, s, events, count, message);
    }
    Check(ok || !message.english.empty());
    if (!ok) return 0;
    Check(count > 0);
    std::vector<TFillMeasure> measures;
    if (!LayOutFillEvents(events, base, measure, kMeasures, measures, message)) {
        Check(!message.english.empty());
        return 0;
    }
    Check(!measures.empty() && measures.size() <= size_t(kMeasures) + 1);
    for (size_t m = 0; m + 1 < measures.size(); ++m) {
        int64_t sum = 0;
        for (const TFillEntry& e : measures[m].entries) {
            Check(e.duration > 0);
            sum += e.duration;
        }
        Check(sum == measure);
    }
    return 0;
}
