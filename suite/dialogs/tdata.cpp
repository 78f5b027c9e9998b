// The general options.
#include "tdata.h"

TData Options[kOptionValues];
