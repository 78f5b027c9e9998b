// Frame-level editing of layers and voices: deleting entries without losing the notes' spelling,
// moving one layer's entries into another's placeholders, removing empty layers and voice
// structures that carry nothing, merging and re-voicing voice-1/voice-2 chords. Every function works
// on frames the caller loaded and leaves saving and freeing to the caller.
#pragma once
#include "ansistring.h"
#include "pdk_records_frames.h"
#include "pdk_records_specs.h"

// Deletes `count` entries from `index` (through the frame guard); the notes of the remaining entries
// keep the level and alteration they had before. True when the host's delete succeeded.
bool FX_DeleteEXENTRY_PreservingEnharmonics(EXTGF2005a* frame, short index, short count);

// Moves entries of layer b into layer a: into a's placeholders under b's ordinary entries (fill), or
// after a's last entry (append). b's moved entries become placeholders. True when entries moved.
bool LayerOptimization(EXTGF2005a& a, EXTGF2005a& b);

// Removes voice structures that carry nothing: a rest launcher whose voice-2 run fills its time gives
// way to that run; a note launcher whose run holds no note loses the run. True when it changed.
bool ClearUnneededV1sV2s(EXTGF2005a* frame);

// Tidies the layers whose number (1-4) is not in keepLayers between fromEDU and toEDU: optionally
// drops voice 2, empties layers of placeholders, removes placeholders and overlapping entries and
// fills gaps with rests. False only when step one changed nothing and the tidy stopped early.
bool ClearEmptyLayersAndVoices(EXTGF2005a* (&frames)[4], int fromEDU, int toEDU, bool removeVoice2,
                               AnsiString keepLayers);

// Merges each voice-2 chord into its launcher when both sound alike; true when a pair was merged.
bool MergeV2WhereOK(EXTGF2005a* frame);

// Moves a short off-beat voice-1 note that follows a launcher's voice-2 run into that run, lengthening
// the launcher over it; true when it changed something.
bool HandleV1V2SpecialCase(EXTGF2005a* frame, EDTMeasureSpec2014 spec);

// Whether a voice-2 entry sounds at `edu`.
bool AnyV2PresentAtElldur(const EXTGF2005a* frame, int edu);

// Same chord (or both rests) with every note of a starting a tie.
bool TiedIdenticalEntries(const EXENTRY& a, const EXENTRY& b);

// Debug hooks; they do nothing.
void LogLayer(const EXTGF2005a* frame);
void LogLayers(EXTGF2005a** frames);
