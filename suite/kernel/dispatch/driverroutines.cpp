#include "driverroutines.h"

TDriverRoutines& DriverRoutines() {
    static TDriverRoutines routines;
    return routines;
}
