// The simulated key presses of the kernel's host-selection methods: this build types nothing into
// the host, so each does nothing (keystring calls key for every character, in order).
#pragma once
#include "ansistring.h"

void key(char c);
void vkey(char c);
void down(int code);
void up(int code);
void ctrlkey(char c);
void keystring(AnsiString text);
