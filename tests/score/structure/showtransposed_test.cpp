// The transposed-display option read from the document's record.
#include "showtransposed.h"

#include "scorefixture.h"

namespace {

using ShowTransposedTest = ScoreTest;

// The option is on when the first word of the record under 0xFFFE is not zero. A cmper of 0 in the
// table means that nothing is stored, which reads as off, and a word of 1 under another key must
// not switch it on.
TEST_F(ShowTransposedTest, FirstWordOfTheDocumentRecord) {
    constexpr EXTAG kOptions = MAKETAG('o', 't', '1', '2');
    struct Case {
        const char* name;
        uint32_t cmper;
        int16_t word;
        bool shown;
    } cases[] = {
        {"no record", 0, 0, false},
        {"off", 0xFFFE, 0, false},
        {"on", 0xFFFE, 1, true},
        {"another record's word", 1, 1, false},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        if (c.cmper) {
            host::Bytes b(12, 0);
            host::WriteField(b, 0, host::FieldType::I16, c.word);
            host::TheStore().Put(kOptions, {c.cmper, 0, 0}, b);
        }
        EXPECT_EQ(FX_GetShowTransposed(), c.shown) << c.name;
    }
}

} // namespace
