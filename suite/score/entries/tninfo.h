// The simultaneous-note grid of one staff and measure: one step per moment at which something
// starts, one row per strand (one note of a chord of one voice of one layer), built from the four
// layer frames over both voices of each layer; with the neighbouring-position and sounding tests
// that work on the frames of one or more staves.
#pragma once
#include <cstdint>
#include <vector>

#include "ansistring.h"
#include "entryframes.h"

constexpr int NINFO_MAX_STEPS = 200; // the end marker included
constexpr int NINFO_MAX_ROWS = 12;
constexpr uint8_t NINFO_END = 255; // row count of the step after the last
constexpr int NINFO_NO_EDU = 0x7fffffff;

// One strand of a step: which note of which entry. Rows are moved and exchanged whole.
struct TStepRow {
    int32_t entry = 0; // index of the entry in its layer frame
    uint8_t voice = 0; // 0 voice 1, 1 voice 2
    uint8_t layer = 0; // 0..3
    uint8_t note = 0;  // index of the note in the entry (0 for a rest)
    int32_t user = 0;  // left 0 by the grid, free for its users
};

struct TStepDesc {
    int32_t edu = 0;      // position from the measure start
    uint8_t rows = 0;     // 0..12; NINFO_END marks the end of the steps
    uint8_t noteRows = 0; // rows of rests and padding copies not counted
    uint8_t allRests = 0; // 1 while no note entry has been entered
    uint8_t mark = 0;     // never written by the grid; its users' own
    TStepRow row[NINFO_MAX_ROWS];
};

// An entry the grace rule moved one EDU behind the grace notes before it: where it stood.
struct TGraceMove {
    int layer = 0;
    int entry = 0; // index in its layer frame
    int32_t from = 0;
};

// A run of rows of one layer and voice over consecutive steps.
struct TNInfoPart {
    int layer = 0;
    int voice = 0;
    int rows = 0;  // last row - first row + 1
    int notes = 0; // note rows entered
    int firstStep = 0;
    int lastStep = 0;
    int firstRow = 0;
    int lastRow = 0;
    int allStemsUp = 1; // every note entry of the run has its stem-up bit
};

class TNInfo {
  public:
    TNInfo();
    ~TNInfo();
    void clear();

    int steps = 0;                        // index of the end marker
    int rows = 0;                         // the largest row count of any step
    uint8_t layerRows[FRAME_LAYERS] = {}; // rows of each layer, padding copies included
    TStepDesc step[NINFO_MAX_STEPS];
    std::vector<TNInfoPart> parts;      // in the order they were made
    std::vector<TGraceMove> graceMoves; // what the last FillNInfo moved, until UndoGraceMoves
};

// Builds the grid between fromEDU and toEDU from the frames (null = layer not loaded). The two
// plain ints are not used. A layer is skipped when its digit (layer + 1) occurs in `skip`. Moves
// the entries after grace notes (of the layers not skipped) one EDU behind them before the passes
// over the layers, so that every pass sees the same steps, and keeps in graceMoves where they
// stood. False when the positions need more steps than the grid holds.
bool FillNInfo(TNInfo& grid, int staff, int measure, int fromEDU, int toEDU,
               EXTGF2005a* (&frames)[FRAME_LAYERS], const AnsiString& skip, bool keepVoicesApart,
               bool keepLayersApart, bool dropRepeatedRows, bool leaveOutHidden);
// Puts the entries FillNInfo moved behind grace notes back where they stood, and gives each step
// the position its music has: a step of grace notes and the step of the notes after them then
// share one position. For a tool that writes durations or compares moments from the grid.
void UndoGraceMoves(TNInfo& grid, EXTGF2005a* (&frames)[FRAME_LAYERS]);
// Whether the step holds grace notes (grace and ordinary entries never share a step).
bool GraceStep(const TStepDesc& step, EXTGF2005a* const (&frames)[FRAME_LAYERS]);
// The entry a grace note leads to: the next entry of its voice that is no grace note; -1 when
// none follows in the frame.
int GraceMainEntry(const EXTGF2005a& frame, int grace);
// Whether run a of the grid is the lower voice of the two.
bool VoiceIsBelow(int a, int b, TNInfo& grid, EXTGF2005a* (&frames)[FRAME_LAYERS]);

// The smallest entry position after `edu`, NINFO_NO_EDU when none; newVoice2Run tells whether an
// entry there begins a new run of voice 2.
int nextEDU(EXTGF2005a* (&frames)[FRAME_LAYERS], int edu, bool& newVoice2Run);
// The same over strands: for each, the first entry after its index (in the frame of its layer).
int nextEDU(EXTGF2005a* (&frames)[FRAME_LAYERS], int* entryIndex, uint8_t* layer, int strands, int edu);
// The same over the frames of n staves.
int nextEDU(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n);
// The largest entry position before `edu` that is above 0, else 0.
int prevEDU(EXTGF2005a* (&frames)[FRAME_LAYERS], int edu);
int prevEDU(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n);
// False when an entry that started before `edu` still sounds after it.
bool AllNotesStart(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n);
// False when a note entry sounds at `edu`.
bool AllRests(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n);

// Orders the step's rows by ascending harmonic level. Always true.
bool SortStep(TStepDesc& step, EXTGF2005a* (&frames)[FRAME_LAYERS]);

// Loads the layers not named in `skip` (flag 1); returns how many loaded frames hold entries.
int LoadLayers(int staffList, int measure, int slot, EXTGF2005a* (&frames)[FRAME_LAYERS], AnsiString skip);
void FreeLayers(EXTGF2005a* (&frames)[FRAME_LAYERS]);

// A debugging hook; does nothing.
void LogN(const TNInfo& grid, EXTGF2005a* (&frames)[FRAME_LAYERS], const char* text);

// Whether two notes at most one staff step apart start at `edu`, at least one of them in an entry
// moved sideways.
bool GotMultiLayerPositioningAt(int staffList, int slot, int measure, int edu);
