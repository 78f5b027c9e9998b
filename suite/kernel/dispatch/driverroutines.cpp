// The one table of the tools' routines at the region drivers' hooks.
#include "driverroutines.h"

TDriverRoutines& DriverRoutines() {
    static TDriverRoutines routines;
    return routines;
}
