// The suite's pseudo-random numbers: the minimal-standard Lehmer generator on a seed that starts
// at 7486 and is never reseeded, so each load of the suite gives the same sequence.
#pragma once

extern double RandomSeed;

// The next seed: 16807 * seed mod 2147483647.
double randomx(double* seed);
// A number in 0 ... n - 1 (0 when n is below 1).
int random(int n);
