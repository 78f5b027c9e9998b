// Entry frames as tools use them: the per-layer stem preferences, the four layer frames of a staff
// and measure, finding an entry over the layers with its stem direction and beaming, what sounds
// at a position, and clearing the notes of an entry.
#pragma once
#include "pdk_records_frames.h"

// Every frame array holds this many layers, whatever the host's layer count.
constexpr int FRAME_LAYERS = 4;

// The four layer preference records; loaded by the region drivers before a run.
extern EDTLayerPrefs LayerPrefs[FRAME_LAYERS];
void LoadLayerPrefs();

// Finds an entry over layers 0..3 of (staffList, slot, measure): mode 0 by entry number `target`,
// mode 1 the entry nearest to the EDU position `target`. With `save` the caller's entry is written
// over the match and the frame saved; otherwise the match is copied into `entry` and, when
// `stemUpOut` is given, its stem direction and beaming are worked out. Outputs are written only
// on a match.
bool FindEntry(int staffList, int slot, int measure, int target, EXENTRY& entry, int* layerOut,
               bool* otherLayersOut, bool save, bool* stemUpOut, int staff, int key, bool* beamedOut,
               int mode, bool transposed, int displayKey);
// The same on four frames already loaded (null layers are skipped); never frees them.
bool CalcEntryInfo(int staffList, int slot, int measure, int target, EXENTRY& entry,
                   EXTGF2005a* (&frames)[FRAME_LAYERS], int* layerOut, bool* otherLayersOut, bool save,
                   bool* stemUpOut, int staff, int key, bool* beamedOut, int mode, bool transposed,
                   int displayKey, bool* beamedToNextOut, bool* beamedFromPreviousOut);

// EDU position of an entry of a score staff; -1 when no layer holds it.
int GetEntryEDU(int staff, int measure, int entryNumber);

// Loads layers 0..3; returns how many loaded frames hold entries. A layer that does not load is null.
int LoadFourPTGFs(int staffList, int measure, int slot, EXTGF2005a* (&frames)[FRAME_LAYERS]);
void SaveFourPTGFs(EXTGF2005a* (&frames)[FRAME_LAYERS]);
// Frees the loaded frames and sets the array to null.
void FreeFourPTGFs(EXTGF2005a* (&frames)[FRAME_LAYERS]);

// What sounds at `edu`: 0 nothing, 1 an ordinary entry, 0x8001 a placeholder; its index to indexOut.
int HasOrIgnoreEntry(EXTGF2005a& frame, int edu, int* indexOut);

void ClearAllNotes(EXENTRY& entry);
// Keeps note 0 as it is; the count becomes 1.
void ClearAllNotesExceptOne(EXENTRY& entry);
void ClearOneNote(EXNOTE& note);
