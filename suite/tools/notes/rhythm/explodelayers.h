// Explode to Layers: the chords of a staff's layer 1 dealt out over voices, each a layer of the
// source staff or of a staff below it, by pitch range when a chord has fewer notes than voices.
#pragma once
#include "ansistring.h"

// The kind of voice (0 soprano, 1 alto, 2 tenor, 3 bass) that the configuration's letter for the
// voice (0-based) names; alto when there is no such letter or it is none of S, A, T, B.
int SATBOfs(int voice, const AnsiString& configuration);
