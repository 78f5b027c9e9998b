// Messages of the note tools: one English and one German text, shown through the host's alert.
#pragma once
#include "ansistring.h"

// `quoted` is put in double quotes in front of both texts.
void NoteAlert(const AnsiString& quoted, const wchar_t* english, const wchar_t* german);
