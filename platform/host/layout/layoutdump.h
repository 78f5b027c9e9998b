// The score's structure as text, for `muvora dump FILE --layout`: the staves of the score's staff
// list, the staff groups, the staff systems with their measures and staves, and the pages.
//
//   staff 1 "Flute" at 0
//   group 1 staves 1-2 "Woodwinds"
//   system 1 measures 1-4 staves 1 2@-432 margins 0 0 locked
//   page 1 systems 1-3 size 2448x3168
//
// Names are quoted as messages quote a text (texts/quotedtext.h): a control character as \xNN, and
// past the first 40 bytes "...". A system's staves are written as the score text writes them: a staff's
// position after "@" where the system's own differs from the score's list. A staff or group without a
// name shows none; a system not laid out shows
// "measures none"; a blank page shows "blank"; "locked" marks a system whose measures form one measure-group
// lock.
#pragma once
#include <string>

namespace host::layout {

std::string DumpLayout();

} // namespace host::layout
