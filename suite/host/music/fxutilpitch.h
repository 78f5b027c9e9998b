// The host utility library's pitch arithmetic: staff-transposition and key-signature words, intervals,
// diatonic pitches counted from middle C with their transposition, and the pitch texts ("C#4" or a
// MIDI key number) of its range fields.
#pragma once
#include <cstdint>

struct tDiaPitch {
    short step = 0;       // diatonic steps from middle C (7 = the C above)
    short alteration = 0; // +1 sharp, -1 flat
};
struct tDiaRange {
    tDiaPitch low, high;
};
// Steps and an alteration relative to the major or perfect interval of that size above C.
struct tInterval {
    short steps = 0;
    short alteration = 0;
};
struct tKeySigOffsets {
    short tonicStep = 0; // 0-6 from C
    short tonicAlteration = 0;
    short modeOffset = 0; // 0 major; 5 or -2 minor
};

// Errors of the pitch functions.
constexpr short FXUTIL_BAD_FORMAT = -101; // not a linear key, a range without '/', a bad preference
constexpr short FXUTIL_NO_PREFS = -7;
constexpr short FXUTIL_BAD_PITCH_NAME = -13;
constexpr short FXUTIL_BAD_MIDI_NUMBER = -14;

// Staff-transposition word (staff spec +20).
bool IsChromTrans(short word);     // bit 0x2000
short GetChromDia(short word);     // low byte, signed
short GetChromAlt(short word);     // bits 8-11, signed
short GetKeySigOffset(short word); // bits 0-5, signed
short GetIntAdj(short word);       // bits 6-11, signed
// Key-signature word.
bool IsLinearKey(short key);
short GetKeyMode(short key);       // the high byte of a linear key, else -1
short GetKeyAlteration(short key); // the signed low byte of a linear key, else the whole value

// a mod b in 0..b-1 for positive b (a for b 0); a / b rounded toward minus infinity (for b 0: 0, or
// -1 for negative a).
short UtilShortMod(short a, short b);
short UtilShortDiv(short a, short b);

void FXUtilStaffTransToInterval(short word, short key, tInterval* out);
short FXUtilIntervalToStaffTrans(tInterval interval, bool keyForm);
// The tonic and mode offset of a linear key in major or minor; FXUTIL_BAD_FORMAT otherwise.
short KeySigToOffsets(short key, tKeySigOffsets* out);

void FXUtilTranspose(tDiaPitch* pitch, const tInterval& interval);
void FXUtilInvertInterval(tInterval* interval);
// Written to sounding pitch and back, by a staff's transposition word.
void FXUtilAbsToStaffTCD(tDiaPitch* pitch, short word, short key);
void FXUtilStaffToAbsTCD(tDiaPitch* pitch, short word, short key);
// Between steps relative to the key's tonic and absolute steps; the key's error, nothing changed.
short FXUtilRelToAbsTCD(tDiaPitch* pitch, short key);
short FXUtilAbsToRelTCD(tDiaPitch* pitch, short key);
tDiaPitch FXUtilChromToAbsTCD(short semitonesFromMiddleC);
short FXUtilAbsTCDToChrom(const tDiaPitch& pitch);

// Pitch formatting: names with middle C in octave sMiddleCRef, or MIDI key numbers.
extern uint16_t sUsePitchNames;
extern uint16_t sMiddleCRef;
constexpr short FXUTIL_PITCH_FROM_PREFS = short(0x8000);
constexpr short FXUTIL_PITCH_MIDI = 0x7FFF;
// True only when the document's preferences were asked for and did not read.
bool FXUtilSetPitchFormatting(short mode);
short ReadPrefPitchFormat(uint16_t* useNames, uint16_t* middleC);
short ParsePC(char c);        // C = 0 ... B = 6, -1 for another character
short ParseAltSymbol(char c); // '#' +1, 'b' -1, else 0
short ParseOctave(char c);    // the digit's value, -1 for another character
short FXUtilParsePitch(char* text, tDiaPitch* out);
void FXUtilFormatPitch(tDiaPitch pitch, char* out, short size);
short FXUtilParseRange(const char* text, tDiaRange* out);
char* FXUtilFormatRange(const tDiaRange& range, char* out, short size);
