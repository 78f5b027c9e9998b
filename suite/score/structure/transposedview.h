// Whether the score is shown in transposed view; set at the start of every run and read by the
// routines that place notes and rests for the eye.
#pragma once

extern bool transposed;
