// The suite-wide host version globals.
#include "hostyear.h"

uint32_t HostVersionWord = 0;
int HostYear = 1998;
