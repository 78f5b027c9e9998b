// Laisser Vibrer (tool 61): every untied note gets a notehead character that draws it with a
// laissez-vibrer tie, by tie side, line or space and duration.
#pragma once

class TMiscKernel;
struct TEntryStep;

// The character's base for a notated duration.
int LaisserVibrerBase(int duration);
// The work on a note entry of the region driver; true when it wrote characters.
bool LaisserVibrerEntry(TMiscKernel& kernel, TEntryStep& step);
