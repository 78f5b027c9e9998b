// Messages of the note tools: one English and one German text, shown through the host's alert.
#pragma once
#include "ansistring.h"

// `quoted` is put in double quotes in front of both texts.
void NoteAlert(const AnsiString& quoted, const wchar_t* english, const wchar_t* german);

// The grid of simultaneous notes of a staff's measure could not be built: the measure holds more
// positions at which entries start than the grid has steps.
void GridTooFineAlert(int measure);
