// The suite-wide host version globals.
#include "finaleversion.h"

uint32_t FinVersion = 0;
int FinaleVersion = 1998;
