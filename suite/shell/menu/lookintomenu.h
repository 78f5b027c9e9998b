// The suite's own menu: `LookIntoMenu` scans the host's main menu (a German title switches the
// suite to German) and, once the suite's commands show up in the host's plug-in menu, moves them
// into a menu "Muvora" of their own, grouped in submenus; `SearchMuvora` finds and takes them.
#pragma once

// lookOnly: only decide the language. now: no effect.
void LookIntoMenu(bool lookOnly, bool now);
// Finds the suite's commands in the menu tree below `menu`, keeps each host item in its record and
// removes it from the menu; true when at least one was found.
bool SearchMuvora(void* menu);
