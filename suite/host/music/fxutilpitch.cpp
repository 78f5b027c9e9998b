// Transposition words, key offsets, diatonic pitches and pitch texts of the host utility library.
#include "fxutilpitch.h"

#include "fxgeneric.h"
#include "hvx_pstrings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// Converts pitches between diatonic steps with an alteration, semitones from middle C, and text.
// Transposition words and key signatures are first unpacked into a tInterval, which
// FXUtilTranspose then applies, so staff and key conversions share one correction table; the
// opposite direction inverts the interval first. Parsing and formatting of texts both depend on
// the two variables here, so the mode has to be chosen beforehand with FXUtilSetPitchFormatting,
// and a text has to be read back under the mode that wrote it.
uint16_t sUsePitchNames = 0;
uint16_t sMiddleCRef = 4;

namespace {

constexpr short kMajorToChromatic[7] = {0, 2, 4, 5, 7, 9, 11};
// Semitones above C as a step and an alteration: sharps, except B flat.
constexpr short kChromaticToMajor[12][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0},  {3, 0},
                                            {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, -1}, {6, 0}};
// Alteration corrections of an upward transposition by start degree (D..B) and interval steps (1..6).
constexpr short kTransposeUpAlts[6][6] = {
    {0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 1}, {0, 0, -1, 0, 0, 0},
    {0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 1}, {1, 1, 0, 1, 1, 1},
};

constexpr uint16_t CHROMATIC_WORD = 0x2000;
constexpr uint16_t KEEP_KEY = 0x4000;
constexpr short LOWEST_STEP = -28, HIGHEST_STEP = 39;
constexpr int WORK_BUFFER = 32;
constexpr unsigned int PFGP = MAKETAG('p', 'f', 'g', 'p');
constexpr int GENERAL_PREFS_SIZE = 66;

// Keeps the low bits of v and reads them as two's complement: with 6 bits, 63 has the sign bit 32
// set and becomes 63 - 64 = -1, while 31 stays 31.
short SignExtend(int v, int bits) {
    const int sign = 1 << (bits - 1);
    v &= (1 << bits) - 1;
    return short(v & sign ? v - (sign << 1) : v);
}

// A negative diatonic interval whose truncated remainder lies on these sizes is a step flatter
// than the major or perfect interval counted downward.
bool FlatterDownward(int r) {
    return r == -1 || r == -2 || r == -5 || r == -6;
}

} // namespace

bool IsChromTrans(short word) {
    return word & CHROMATIC_WORD;
}
short GetChromDia(short word) {
    return SignExtend(word, 8);
}
short GetChromAlt(short word) {
    return SignExtend(word >> 8, 4);
}
short GetKeySigOffset(short word) {
    return SignExtend(word, 6);
}
short GetIntAdj(short word) {
    return SignExtend(word >> 6, 6);
}

bool IsLinearKey(short key) {
    return (uint16_t(key) & 0xC000) == 0;
}
short GetKeyMode(short key) {
    return IsLinearKey(key) ? short(uint16_t(key) >> 8) : -1;
}
short GetKeyAlteration(short key) {
    return IsLinearKey(key) ? short(int8_t(key & 0xFF)) : key;
}

short UtilShortMod(short a, short b) {
    if (b == 0) return a;
    int r = a - (a / b) * b;
    // C++ division truncates toward zero, so a negative a can leave a negative remainder: -1 with
    // 7 gives r = -1, lifted to 6.
    if (r < 0) r += b;
    return short(r);
}

short UtilShortDiv(short a, short b) {
    if (b == 0) return a >= 0 ? 0 : -1;
    int q = a / b;
    // An inexact negative quotient was rounded up by truncation: -1 / 7 gives 0, lowered to -1,
    // which agrees with UtilShortMod since -1 = -1 * 7 + 6.
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return short(q);
}

void FXUtilStaffTransToInterval(short word, short key, tInterval* out) {
    if (!out) return;
    if (IsChromTrans(word)) {
        int steps = GetChromDia(word), alt = GetChromAlt(word);
        // A word with step -1 and alteration 0 is a major second down; from C that is B flat, so
        // the interval becomes {-1, -1}.
        if (steps < 0 && FlatterDownward(steps % 7)) --alt;
        *out = {short(steps), short(alt)};
        return;
    }
    int offset = GetKeySigOffset(word), adjustment = GetIntAdj(word);
    if (!(uint16_t(word) & KEEP_KEY)) {
        const int alt = GetKeyAlteration(key);
        // Respells the resulting key to at most six accidentals: offset 5 in a key of 4 sharps
        // would give 9, so the offset becomes -7 (3 flats in all) and the interval one step
        // larger. The KEEP_KEY bit suppresses this.
        while (offset + alt > 6) {
            offset -= 12;
            adjustment += 1;
        }
        while (offset + alt < -6) {
            offset += 12;
            adjustment -= 1;
        }
    }
    *out = {short(adjustment), UtilShortDiv(short(offset + 1), 7)};
}

short FXUtilIntervalToStaffTrans(tInterval interval, bool keyForm) {
    if (interval.steps == 0 && interval.alteration == 0) return 0;
    const int r = interval.steps % 7;
    if (keyForm) {
        const int d = r < 0 ? r + 7 : r;
        // The word stores the opposite of the interval, hence the negations. Up a major second,
        // {1, 0}, gives offset -2 and step bits of -1, which FXUtilStaffTransToInterval reads back
        // in a key of 0 as {-1, -1}, a major second down. The 6 added from a fourth upward keeps
        // the offset within -5..1 before the alteration is applied.
        const int offset = -kMajorToChromatic[d] + (d > 2 ? 6 : 0);
        return short(((offset - 7 * interval.alteration) & 63) | ((-interval.steps * 64) & 0xFC0));
    }
    int a = -interval.alteration;
    if (FlatterDownward(r)) --a;
    return short(((a << 8) & 0xF00) | CHROMATIC_WORD | (-interval.steps & 255));
}

short KeySigToOffsets(short key, tKeySigOffsets* out) {
    const short mode = GetKeyMode(key);
    if (!IsLinearKey(key) || (mode != 0 && mode != 1)) return FXUTIL_BAD_FORMAT;
    const short sharps = GetKeyAlteration(key);
    tKeySigOffsets k;
    // Each sharp moves the tonic up a fifth, four steps: 2 sharps give 8 mod 7 = 1, D. The tonic
    // itself is altered from 6 sharps (7 / 7 = 1, F sharp) and from 2 flats (-1 / 7 rounded down =
    // -1, B flat).
    k.tonicStep = UtilShortMod(short(4 * sharps), 7);
    k.tonicAlteration = UtilShortDiv(short(sharps + 1), 7);
    const int r = sharps % 7;
    // The minor tonic lies two steps below the major one. These three remainders are the keys
    // whose tonic step is 0 or 1, where going up 5 instead keeps the sum within 0..6: D at 1 leads
    // to B at 6.
    k.modeOffset = mode == 0 ? 0 : (r == -5 || r == 0 || r == 2) ? 5 : -2;
    if (out) *out = k;
    return 0;
}

void FXUtilTranspose(tDiaPitch* pitch, const tInterval& interval) {
    if (!pitch) return;
    const short degree = UtilShortMod(pitch->step, 7);
    const short steps = UtilShortMod(interval.steps, 7);
    // Intervals are measured from C, so other start degrees need a correction: E (2) up {1, 0}
    // adds 1 and gives F sharp. Both values are folded to 0..6, so octaves and downward steps use
    // the same table.
    if (degree != 0 && steps != 0)
        pitch->alteration = short(pitch->alteration + kTransposeUpAlts[degree - 1][steps - 1]);
    pitch->step = short(pitch->step + interval.steps);
    pitch->alteration = short(pitch->alteration + interval.alteration);
}

void FXUtilInvertInterval(tInterval* interval) {
    if (!interval) return;
    interval->steps = short(-interval->steps);
    const short r = UtilShortMod(interval->steps, 7);
    // Unisons, fourths and fifths mirror exactly; the other sizes lose a further semitone. {1, 0}
    // becomes {-1, -1}, which takes C down to B flat.
    interval->alteration =
        short(r == 0 || r == 3 || r == 4 ? -interval->alteration : -interval->alteration - 1);
}

void FXUtilAbsToStaffTCD(tDiaPitch* pitch, short word, short key) {
    tInterval i;
    FXUtilStaffTransToInterval(word, key, &i);
    FXUtilTranspose(pitch, i);
}

void FXUtilStaffToAbsTCD(tDiaPitch* pitch, short word, short key) {
    tInterval i;
    FXUtilStaffTransToInterval(word, key, &i);
    FXUtilInvertInterval(&i);
    FXUtilTranspose(pitch, i);
}

short FXUtilRelToAbsTCD(tDiaPitch* pitch, short key) {
    tKeySigOffsets k;
    if (short e = KeySigToOffsets(key, &k)) return e;
    if (!pitch) return 0;
    // The mode offset has to go on before the transposition, because FXUtilTranspose picks its
    // correction by the start degree. FXUtilAbsToRelTCD therefore takes it off last.
    pitch->step = short(pitch->step + k.modeOffset);
    FXUtilTranspose(pitch, tInterval{k.tonicStep, k.tonicAlteration});
    return 0;
}

short FXUtilAbsToRelTCD(tDiaPitch* pitch, short key) {
    tKeySigOffsets k;
    if (short e = KeySigToOffsets(key, &k)) return e;
    if (!pitch) return 0;
    tInterval tonic{k.tonicStep, k.tonicAlteration};
    FXUtilInvertInterval(&tonic);
    FXUtilTranspose(pitch, tonic);
    pitch->step = short(pitch->step - k.modeOffset);
    return 0;
}

tDiaPitch FXUtilChromToAbsTCD(short semitones) {
    short pc = 0, octave = 0;
    UtilModDiv(semitones, 12, &pc, &octave);
    return {short(kChromaticToMajor[pc][0] + 7 * octave), kChromaticToMajor[pc][1]};
}

short FXUtilAbsTCDToChrom(const tDiaPitch& pitch) {
    short degree = 0, octave = 0;
    UtilModDiv(pitch.step, 7, &degree, &octave);
    // Step 10 with a sharp is degree 3, octave 1: 5 + 12 + 1 = 18 semitones.
    return short(kMajorToChromatic[degree] + 12 * octave + pitch.alteration);
}

bool FXUtilSetPitchFormatting(short mode) {
    // A failed read leaves both settings as they were.
    if (mode == FXUTIL_PITCH_FROM_PREFS) return ReadPrefPitchFormat(&sUsePitchNames, &sMiddleCRef) != 0;
    if (mode == FXUTIL_PITCH_MIDI) {
        sUsePitchNames = 0;
    } else {
        sUsePitchNames = 1;
        sMiddleCRef = uint16_t(mode);
    }
    return false;
}

short ReadPrefPitchFormat(uint16_t* useNames, uint16_t* middleC) {
    uint8_t prefs[GENERAL_PREFS_SIZE];
    if (!fx_loadglobal(PFGP, 0, prefs, sizeof prefs)) return FXUTIL_NO_PREFS;
    int16_t names, transposeBy;
    std::memcpy(&names, prefs + 38, sizeof names);
    std::memcpy(&transposeBy, prefs + 40, sizeof transposeBy);
    if (names == 0) {
        if (useNames) *useNames = 0;
        return 0;
    }
    // Only whole octaves can be expressed as a middle C number: 12 gives 5 and -12 gives 3. The
    // check comes before either output is written.
    if (transposeBy % 12 != 0) return FXUTIL_BAD_FORMAT;
    if (middleC) *middleC = uint16_t(transposeBy / 12 + 4);
    if (useNames) *useNames = 1;
    return 0;
}

short ParsePC(char c) {
    static const char letters[] = "CDEFGAB";
    const char* at = std::strchr(letters, std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating zero, so a zero character must be excluded or it would
    // count as step 7.
    return c && at ? short(at - letters) : -1;
}

short ParseAltSymbol(char c) {
    return c == '#' ? 1 : c == 'b' ? -1 : 0;
}

short ParseOctave(char c) {
    return c >= '0' && c <= '9' ? short(c - '0') : -1;
}

short FXUtilParsePitch(char* text, tDiaPitch* out) {
    if (!text || !out) return sUsePitchNames ? FXUTIL_BAD_PITCH_NAME : FXUTIL_BAD_MIDI_NUMBER;
    if (!sUsePitchNames) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        // A text without a number is none, not key 0.
        if (end == text || v < 0 || v > 127) return FXUTIL_BAD_MIDI_NUMBER;
        *out = FXUtilChromToAbsTCD(short(v - 60));
        return 0;
    }
    if (std::strlen(text) < 2) return FXUTIL_BAD_PITCH_NAME;
    const short letter = ParsePC(text[0]);
    if (letter < 0) return FXUTIL_BAD_PITCH_NAME;
    const char* p = text + 1;
    const short alt = ParseAltSymbol(*p);
    if (alt) ++p;
    // Only one sign is consumed, so "C##4" fails here on the second one. Text after the octave
    // digit is ignored.
    const short octave = ParseOctave(*p);
    if (octave < 0) return FXUTIL_BAD_PITCH_NAME;
    // With middle C as C4, "D5" is 1 + (5 - 4) * 7 = 8, and the limits are C0 and G9. The
    // alteration tests stop a flat or sharp from reaching past either end.
    const int step = letter + (octave - int(sMiddleCRef)) * 7;
    if (step < LOWEST_STEP || step > HIGHEST_STEP || (step == LOWEST_STEP && alt < 0) ||
        (step == HIGHEST_STEP && alt > 0))
        return FXUTIL_BAD_PITCH_NAME;
    *out = {short(step), alt};
    return 0;
}

void FXUtilFormatPitch(tDiaPitch pitch, char* out, short size) {
    if (!out || size < 1) return;
    short degree = 0, octave = 0;
    UtilModDiv(pitch.step, 7, &degree, &octave);
    std::string text;
    if (sUsePitchNames) {
        text = "CDEFGAB"[degree];
        // Writes one sign per semitone of alteration, though FXUtilParsePitch reads back no more
        // than one.
        text.append(size_t(std::abs(pitch.alteration)), pitch.alteration > 0 ? '#' : 'b');
        text += std::to_string(octave + int(sMiddleCRef));
    } else {
        text = std::to_string(kMajorToChromatic[degree] + 60 + pitch.alteration + 12 * octave);
    }
    std::snprintf(out, size_t(size), "%s", text.c_str());
}

short FXUtilParseRange(const char* text, tDiaRange* out) {
    // From here on a failure leaves the full default range in out, since the parsed pair is stored
    // only at the very end.
    if (!out) return FXUTIL_BAD_FORMAT;
    *out = {{LOWEST_STEP, 0}, {HIGHEST_STEP, 0}};
    const char* slash = text ? std::strchr(text, '/') : nullptr;
    if (!slash) return FXUTIL_BAD_FORMAT;
    // Each side in a working buffer of its own, cut to fit.
    char low[WORK_BUFFER], high[WORK_BUFFER];
    // The low side is not terminated at the slash, so the precision both ends it there and limits
    // it to the buffer.
    std::snprintf(low, sizeof low, "%.*s", int(std::min<std::ptrdiff_t>(slash - text, WORK_BUFFER - 1)),
                  text);
    std::snprintf(high, sizeof high, "%s", slash + 1);
    tDiaPitch a, b;
    if (short e = FXUtilParsePitch(low, &a)) return e;
    if (short e = FXUtilParsePitch(high, &b)) return e;
    // Ordered by sound rather than by step, as an altered lower step can sound above its
    // neighbour.
    if (FXUtilAbsTCDToChrom(a) > FXUtilAbsTCDToChrom(b)) std::swap(a, b);
    *out = {a, b};
    return 0;
}

char* FXUtilFormatRange(const tDiaRange& range, char* out, short size) {
    if (!out || size < 1) return out;
    char low[WORK_BUFFER], high[WORK_BUFFER];
    FXUtilFormatPitch(range.low, low, sizeof low);
    FXUtilFormatPitch(range.high, high, sizeof high);
    std::snprintf(out, size_t(size), "%s/%s", low, high);
    return out;
}
