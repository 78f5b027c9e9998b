// The transposed-view switch.
#include "transposedview.h"

bool transposed = false;
