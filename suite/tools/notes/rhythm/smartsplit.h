// Smart Split Point: the notes of two adjacent staves (a keyboard part's hands) redistributed so
// that each lies in the staff a player would read it in, one note at a time.
#pragma once
#include <cstdint>
#include <vector>

// A note moved with its tie start: its continuation at `position` in the same measure moves too.
struct TTiedNote {
    int32_t measure = 0;
    int32_t position = 0;  // EDU where the tied continuation starts
    int32_t step = 0;      // staff step of the note
    int32_t direction = 0; // 1 moved down from the upper staff, 0 moved up
};
static_assert(sizeof(TTiedNote) == 16);
