// Whether notes show an accidental, as the host's entry metrics report it.
#pragma once

// Bit 0 of the note's accidental byte in the entry's metrics; false without metrics or for a note
// index outside the entry's notes.
bool NoteHasAcci(short measure, short staff, int entryNumber, int noteIndex);
// Whether any of the first `count` notes shows an accidental; false without metrics.
bool AnyNoteHasAcci(short measure, short staff, int entryNumber, int count);
