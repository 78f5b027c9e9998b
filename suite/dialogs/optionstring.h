// A tool's option set and the option string that keeps it in the preferences: one ":" token per
// existing item (a number in decimal, or a text with ":" as byte 3 and zero bytes dropped), then
// the window position ":X"x":Y"y and, for any page but 1, ":T" and the tab page.
#pragma once
#include "ansistring.h"
#include "ddef.h"
#include "tdata.h"

// Gives every existing item of the tool its default for the options variant.
void DataDefaults(ddef const* row, int tool, int optionsVariant, TData (&set)[kOptionValues]);

// Defaults, then the tool's saved option string. x and y receive the saved position only when
// both are given; tab (when given) the saved page, else 1. False when the string is malformed or
// holds a value out of range: the set then holds the defaults.
bool LoadOptions(ddef const* row, int tool, int optionsVariant, TData (&set)[kOptionValues], int* x, int* y,
                 int* tab);
// Reads an option string as LoadOptions reads the saved one.
bool ReadOptionString(const AnsiString& text, ddef const* row, int tool, int optionsVariant,
                      TData (&set)[kOptionValues], int* x, int* y, int* tab);

// The option string of a set: its items while they exist, the position text (empty without a
// window) and the page token.
AnsiString OptionString(ddef const* row, const TData (&set)[kOptionValues], const AnsiString& position,
                        int tab);
// Stores the option string of the tool's set in the slot of its options variant, replacing what
// was there. The kernel's SaveOptions passes its window's position text.
void SaveOptionsString(int tool, int optionsVariant, const TData (&set)[kOptionValues],
                       const AnsiString& position, int tab);
