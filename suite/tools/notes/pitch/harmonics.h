// Harmonics: written string harmonics (two-note chords a harmonic interval apart, or single notes
// with the harmonic-circle articulation) get a diamond head on the upper note, optional playback of
// the sounding pitch and an optional small note at that pitch. Not a kernel tool: each Go of its
// own dialog is one undo step, its settings live in preferences slot 72.
#pragma once
#include "ansistring.h"

constexpr int kHarmonicsSlot = 72;

// The dialog's settings as slot 72 keeps them.
struct THarmonicsSettings {
    bool playback = false, addSounding = false, parentheses = false, replaceHeads = false;
    int kind = 0; // 0..5
    int sizePercent = 60;
    int interval = 4; // kind 4's interval number
    int code4 = 79, code5 = 79;
    bool articulations = false;
    AnsiString windowPosition;
};
// Reads the settings text: a position that holds no digit leaves its control off (kind 0), a kind
// outside 0..5 reads 0, numbers that do not read take their defaults.
THarmonicsSettings ParseHarmonicsSettings(AnsiString text);
AnsiString HarmonicsSettingsText(const THarmonicsSettings& settings);

// Whether a two-note chord of this interval number and these semitones is a harmonic of the kind;
// `interval` is kind 4's interval number.
bool HarmonicAccepted(int kind, int intervalNumber, int semitones, int interval);
// Staff steps and semitones of a touch harmonic's sounding pitch above the lower note, by the
// chord's semitones; false when it has none.
bool SoundingPitch(int semitones, int& steps, int& soundingSemitones);

struct OpaqueCocoaWindow;
constexpr int kHarmonicsDialog = 20129;
// The open Harmonics dialog, null when closed.
extern OpaqueCocoaWindow* HarmDialog;
// Opens the modeless dialog unless it is open; 0.
int HarmonicsDialog(OpaqueCocoaWindow* window);
bool HarmonicsDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wParam, long lParam,
                         void* user);

// One run over the selection (its own undo step "MV Harmonics" and mass edit); the number of
// harmonics found, -1 without a region or when cancelled. Nothing found gives the message.
int HarmonicsKernel(int interval, int kind, short replaceHeads, int code4, short playback, short addSounding,
                    short parentheses, int sizePercent, int code5, short articulations);
