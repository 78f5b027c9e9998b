// Playback-kind names by low byte in both languages.
#include <gtest/gtest.h>

#include "playbackname.h"
#include "suiteglobals.h"

// Looks up playback-kind names in English and German by the low byte of the code. The high byte
// does not count, so 0x0105 is found as 0x05, and a code without a name gives an empty text.
TEST(PlaybackName, ByLowByteInBothLanguages) {
    struct Case {
        unsigned short kind;
        const char* english;
        const char* german;
    } cases[] = {{0x0105, "Channel", "Kanal"},
                 {0x0002, "Key velocity", "Anschlagst."},
                 {0x0008, "Ignore Tempos", "Tempo ignor."},
                 {0x00B0, "Controller", "Controller"},
                 {0x00C3, "Patch", "Klang"},
                 {0x00EF, "Pitch", "H\xF6he"},
                 {0x0000, "", ""},
                 {0x0009, "", ""},
                 {0x000F, "", ""}};
    for (int lang : {0, 1}) {
        language = lang;
        for (const Case& c : cases)
            EXPECT_EQ(fx_playbackname(c.kind), AnsiString(lang ? c.german : c.english))
                << c.kind << " " << lang;
    }
    // The language is global, so it is set back for the tests that follow.
    language = 0;
}
