// Fuzzes the host's syllabifier and the suite's syllable access: any UTF-16 lyric text gives
// syllables inside the text, answers that fit their buffers, and no syllable past the last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fxcalls.h"
#include "store/store.h"
#include "syllableaccess.h"
#include "fuzzoptions.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Every syllable is looked up from the text's start: 512 units hold every kind of syllable, and
    // longer texts only make each input slower.
    if (size < 1 || size > 1 + 2 * 512) return 0;
    const int16_t room = int16_t(1 + bytes[0] % 40);
    std::vector<uint16_t> text((size - 1) / 2 + 1, 0);
    if (size > 1) std::memcpy(text.data(), bytes + 1, (size - 1) / 2 * 2);
    host::Store& store = host::TheStore();
    store.Clear();
    host::Bytes raw(text.size() * 2);
    std::memcpy(raw.data(), text.data(), raw.size());
    store.Put(kLyricTextTags[0], {1, 0, 0}, raw);
    int count = 0;
    for (uint32_t i = 0;; ++i) {
        ETextStyle style;
        const uint16_t* at = FX_GetSyllable_UTF16(text.data(), i, kLyricTextTags[0], &style, FX_VERSION);
        if (!at) break;
        Check(at >= text.data() && at < text.data() + text.size());
        ++count;
        Check(count <= int(text.size()));
    }
    for (int s = 0; s <= count + 1; ++s) {
        char out[41];
        std::memset(out, 'x', sizeof out);
        int16_t length = 0, hyphen = 0;
        int32_t width = 0;
        const bool found = FX_SyllableInfo(kLyricAssignTags[0], 1, int16_t(s), out, room, &length, nullptr,
                                           &hyphen, &width, FX_VERSION) != 0;
        Check(found == (s >= 1 && s <= count));
        if (found) Check(std::memchr(out, 0, size_t(room)) != nullptr && out[room] == 'x');
        EDTLyric2011 lyric;
        lyric.textNumber = 1;
        lyric.syllable = int16_t(s);
        ETextStyle style;
        const eu16string syllable = GetSyllable(lyric, kLyricTextTags[0], style);
        Check(syllable.Length() <= int(text.size()));
    }
    return 0;
}
