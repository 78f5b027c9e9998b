// The suite's own undo-edit calls: they keep the depth of host edits the suite has opened, so
// nested starts and ends balance and a command can close whatever is still open at its end.
#pragma once
#include <cstdint>

// Host edits started by the suite and not yet ended.
extern int HostEditDepth;

int32_t FX_StartHostEdit(const char* title, uint32_t version);
int32_t FX_StartHostEdit_UTF16(const uint16_t* title, uint32_t version);
// At depth 0 there is nothing to end: returns 1 without asking the host.
int16_t FX_EndHostEdit(uint32_t version);
void FX_CancelHostEdit(uint32_t version);
// Ends every edit the suite still has open.
void FX_EndAllHostEdit();
