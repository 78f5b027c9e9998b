// Human-playback markers: the "<HP off>" and "<HP on>" text expressions that keep the host's own
// interpretation off a region of a staff, and two document-wide playback settings.
#pragma once

// Whether the host's human playback applies to a playback kind (0, 1, 2); false before 2004.
bool IsHumanPlaybackOnFor(int kind);
// Deletes the off markers of the staff in the measure, asking `question` first, once per run
// (`asked` and `answer` are kept by the caller); true when one was deleted.
bool RemoveHPoffExpressions(int measure, int staff, bool& asked, bool& answer, const wchar_t* question);
// Adds an off marker unless human playback is already off there (looking up to 25 measures
// back); true when one was added.
bool TurnHumanPlaybackOff(int staff, int measure);
// Adds an on marker unless the measure already has a marker of the staff.
void TurnHumanPlaybackOn(int staff, int measure);
