// New Spacing's two steps around the host's own note spacing: what is prepared before each step's
// entry pass and what follows it. From host year 2004 both steps run in one command (the host's
// spacing between them, step 2 by the kernel's restart); on older hosts step 2 waits for the
// dialog's OK.
#pragma once

class TMiscKernel;

// New Spacing lets the host's own note spacing run between its steps (hosts from year 2004).
extern bool useintegratedNoteSpacing;

// The lyric preparations before step 1 (melisma syllables, syllables on beat 1, punctuation after
// word extensions) come with the lyrics tools, which set this; nothing is prepared while it is null.
// False when the user cancelled one: the run stops and none of them stays.
extern bool (*NewSpacingLyricPreparations)(TMiscKernel& kernel);
// Runs a tool code without its dialog from inside a run (the plug-in's callform); set at load.
extern bool (*RunToolCodeQuietly)(int code);

// Before the entry pass of the step the kernel's step flag names; false when the user cancelled
// step 1's lyric preparations (the run stops, nothing changed).
bool NewSpacingBeforeRun(TMiscKernel& k);
// After the entry pass; `failed`: the pass was rolled back (cancelled), so nothing of the step is
// continued: the flag goes back to step 1 and what step 1 prepared is undone.
void NewSpacingAfterRun(TMiscKernel& k, bool failed);
// The run stopped after NewSpacingBeforeRun without its entry pass: step 1's preparations are rolled
// back as after a cancelled pass; step 2 has nothing open.
void NewSpacingRunStopped(TMiscKernel& k);
