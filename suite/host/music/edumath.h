// Duration arithmetic on EDU values (1024 per quarter): powers of two, dots, ratios and meters.
#pragma once

// floor(log2 n) for n >= 1.
int IntLog2(int n);
// Largest power of two not above d; 0 for d < 1.
int DotsBase(int d);
// Number of dots of a dotted value (set bits minus one); 0 for d <= 0.
int CountDots(int d);
// d = num x den with den a power of two of at most 2048; returns DotsBase(d).
int CalcNumDen(int d, int& num, int& den);
// A meter for a total duration: beats of beatDur, the beat made smaller until it divides the total.
void FindTimeSignature(int total, short& beats, short& beatDur);
