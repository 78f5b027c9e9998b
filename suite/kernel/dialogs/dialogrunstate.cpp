// The state a run and its options dialog share.
#include "dialogrunstate.h"

int InMisc[kInMiscSlots] = {};
TDialogRuns DialogRuns;
bool warnedEM = false;
TOptionsDialogRunner OptionsDialogRunner;
